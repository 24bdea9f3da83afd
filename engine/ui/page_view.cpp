// Page views: pages side by side in an inner container that slides; a swipe beyond the
// threshold turns to the neighbouring page, a shorter one slides back.
#include "engine/widgets.h"

#include <algorithm>

namespace eng::ui {

namespace {
constexpr float kSlideSeconds = 0.3f;
} // namespace

Ptr<PageView> PageView::create() { return make<PageView>(); }

bool PageView::init() {
    Layout::init();
    touchEnabled_ = true;
    auto inner = Node::create();
    // pages_ and inner_ are bare pointers; the nodes belong to the child lists, so pages must be
    // added and removed through this class to keep both in step.
    inner_ = inner.get();
    addChild(std::move(inner));
    return true;
}

void PageView::onEnter() {
    Layout::onEnter();
    scheduleUpdate();
}

void PageView::addPage(Ptr<Layout> page) { insertPage(std::move(page), static_cast<int>(pages_.size())); }

void PageView::insertPage(Ptr<Layout> page, int index) {
    if (!page) return;
    index = std::clamp(index, 0, static_cast<int>(pages_.size()));
    // The bare pointer is stored before the page is moved into the child list, which would leave
    // the local pointer empty.
    pages_.insert(pages_.begin() + index, page.get());
    inner_->addChild(std::move(page));
    // A page inserted before the current one keeps the same page in view.
    if (pages_.size() > 1 && index <= current_) ++current_;
    layoutPages();
}

// Goes back to page 0 without calling the page callback.
void PageView::removeAllPages() {
    inner_->removeAllChildren();
    pages_.clear();
    current_ = 0;
    layoutPages();
}

Layout* PageView::getPage(int index) const {
    if (index < 0 || index >= static_cast<int>(pages_.size())) return nullptr;
    return pages_[static_cast<std::size_t>(index)];
}

void PageView::scrollToPage(int index) { changePage(index, true); }

void PageView::setCurrentPageIndex(int index) { changePage(index, false); }

void PageView::setContentSize(Size s) {
    Layout::setContentSize(s);
    layoutPages();
}

void PageView::layoutPages() {
    const Size size = getContentSize();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->setContentSize(size);
        pages_[i]->setPosition(size.width * static_cast<float>(i), 0);
    }
    // A new layout ends a running slide and jumps straight to the current page.
    sliding_ = false;
    // The container moves left by whole pages: with width 300 and current page 2 the offset is
    // -600, which brings the page placed at 600 to 0.
    target_ = offset_ = -size.width * static_cast<float>(current_);
    applyOffset();
}

// An index out of range goes to the nearest page. The page callback runs when the index changes,
// which for a slide is at its start, not on arrival.
void PageView::changePage(int index, bool slide) {
    if (pages_.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(pages_.size()) - 1);
    const bool changed = index != current_;
    current_ = index;
    target_ = -getContentSize().width * static_cast<float>(current_);
    if (slide) {
        sliding_ = true;
        // Starting from the present offset lets a slide take over smoothly from a drag or from
        // another slide.
        slideFrom_ = offset_;
        slideTime_ = 0;
    } else {
        sliding_ = false;
        offset_ = target_;
        applyOffset();
    }
    if (changed && pageCallback_) {
        auto keep = self();   // the listener may remove the view
        // Copied so that a listener replacing pageCallback_ does not destroy the function while it
        // runs.
        auto cb = pageCallback_;
        cb(this);
    }
}

// Moves the pages and hides those wholly out of the view, so that they neither draw outside
// it nor take touches there.
void PageView::applyOffset() {
    inner_->setPosition(offset_, 0);
    const float w = getContentSize().width;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        const float left = offset_ + w * static_cast<float>(i);
        // Pages that merely touch the edge are hidden: with width 300 and offset -300, page 0 ends
        // at 0 and page 2 starts at 300, so page 1 alone is shown.
        const bool shown = left < w && left + w > 0;
        if (shown == pages_[i]->isVisible()) continue;
        pages_[i]->setVisible(shown);
        if (pageShown_) pageShown_(static_cast<int>(i), shown);
    }
}

// A new listener first hears the state of each page, since applyOffset() reports changes and
// nothing else. An empty function removes the listener.
void PageView::setPageShownListener(std::function<void(int index, bool shown)> cb) {
    pageShown_ = std::move(cb);
    if (!pageShown_) return;
    for (std::size_t i = 0; i < pages_.size(); ++i)
        pageShown_(static_cast<int>(i), pages_[i]->isVisible());
}

void PageView::update(float dt) {
    if (!sliding_) return;
    slideTime_ += dt;
    const float p = std::min(1.0f, slideTime_ / kSlideSeconds);
    // Fast at first, then slowing down: halfway through the time, p = 0.5 gives 0.75, so a slide
    // from 0 to -300 is already at -225.
    const float eased = 1 - (1 - p) * (1 - p);
    offset_ = slideFrom_ + (target_ - slideFrom_) * eased;
    if (p >= 1) {
        offset_ = target_;
        sliding_ = false;
    }
    applyOffset();
}

bool PageView::onTouchBegan(const Touch& t) {
    if (pages_.empty() || dragging_) return false;   // one finger turns the pages
    dragging_ = true;
    // The finger catches a sliding page where it is, and the drag goes on from that offset.
    sliding_ = false;
    dragStartOffset_ = offset_;
    Widget::onTouchBegan(t);
    return true;
}

void PageView::onTouchMoved(const Touch& t) {
    if (!dragging_) return;
    // Measured in the view's own coordinates, so the pages keep up with the finger when the view
    // is scaled. The clamp below stops the drag at the first and last page.
    const float dx = convertToNodeSpace(t.getLocation()).x - convertToNodeSpace(t.getStartLocation()).x;
    const float lowest = -getContentSize().width * static_cast<float>(pages_.size() - 1);
    offset_ = std::clamp(dragStartOffset_ + dx, lowest, 0.0f);
    applyOffset();
    Widget::onTouchMoved(t);
}

void PageView::onTouchEnded(const Touch& t) {
    if (!dragging_) return;
    dragging_ = false;
    // The threshold is in design units, measured on the screen.
    const float dx = t.getLocation().x - t.getStartLocation().x;
    int next = current_;
    if (dx < -threshold_) next = current_ + 1;
    else if (dx > threshold_) next = current_ - 1;
    // Beyond either end changePage() clamps the index, so a swipe past the last page slides back
    // and calls no page callback.
    changePage(next, true);
    Widget::onTouchEnded(t);
}

void PageView::onTouchCancelled(const Touch& t) {
    if (!dragging_) return;
    dragging_ = false;
    // A cancelled touch turns no page, however far it went; the view slides back to the current
    // one.
    changePage(current_, true);
    Widget::onTouchCancelled(t);
}

} // namespace eng::ui
