#pragma once
// The gallery: one page per character of the story (eleven), each showing her in her room, paged
// by swiping or with the arrows. "查看故事" replays the chapter of the page's character once she
// has been reached; characters not reached yet are black silhouettes. A replay comes back to the
// page of its chapter.
#include "core/Assets.h"
#include "engine/touch.h"
#include "engine/widgets.h"
#include "scenes/Base.h"

class Gallery : public Base {
public:
    static eng::Ptr<Gallery> create() { return eng::make<Gallery>(); }
    static eng::Ptr<eng::Scene> createScene();
    ~Gallery() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    const char* screenName() const override { return "Gallery"; }
    // Escape: the close button, back home.
    void closeByKey() override { pressCloseItem(this, CLOSE_ITEM_TAG); }
    // Also: page, prevVisible, nextVisible, silhouettes (pages drawn black) and locked (pages
    // whose story cannot be opened yet).
    void dumpScreen(nlohmann::json& out) const override;

    // The close button: home.
    void menu1Callback(eng::Node* sender);
    // "查看故事": the story of the current page, or the popup that it is still locked.
    void menu2Callback(eng::Node* sender);
    // The two arrows.
    void touchEvent(eng::Node* sender, eng::ui::TouchPhase type);

    // Whether page i is drawn as a silhouette (body and face), and its alpaca.
    static bool isSilhouette(int page);
    static bool isAlpacaSilhouette(int page);
    // Whether the story of page i can be replayed.
    static bool isUnlocked(int page);

    static constexpr int PAGE_COUNT = assets::kGalleryPages;
    static constexpr int NEXT_TAG = 504;
    static constexpr int PREV_TAG = 503;
    static constexpr int CLOSE_ITEM_TAG = 230;

    eng::Weak<eng::ui::PageView> pageView;
    eng::Weak<eng::ui::Button> nextButton;
    eng::Weak<eng::ui::Button> prevButton;
    int lastPage = PAGE_COUNT - 1;

private:
    void setUpUi();
    // A page's pictures, built as it comes into view and let go as it leaves.
    void showPage(int page, bool shown);
    void fillPage(eng::ui::Layout& layout, int page) const;
    // Turns to `page` (kept within the pages) and shows or hides the arrows at the ends.
    void turnTo(int page);
    void removeSparkleListener();
    // The sparkle of every touch, page swipes included.
    eng::Ptr<eng::TouchListener> sparkleListener_;
};
