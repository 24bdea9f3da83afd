#pragma once
// User-interface widgets: buttons, image views, layouts, page views, bars, nine-slice sprites
// and the one-line edit box. A widget hears a touch only while it and every ancestor is visible,
// it is enabled, and the touch is inside its transformed box.
#include "engine/label.h"
#include "engine/node.h"
#include "engine/touch.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Sprite;

namespace ui {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Widget : public Node {
public:
    const char* kind() const override { return "Widget"; }
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // Whether a touch this widget claims is kept from the listeners behind it (default: yes).
    void setSwallowTouches(bool on);
    // Touch inside the transformed box of this widget (design coordinates).
    bool hitTest(Vec2 world) const;
    using TouchCallback = std::function<void(Node* sender, TouchPhase phase)>;
    void addTouchEventListener(TouchCallback cb) { touchCallback_ = std::move(cb); }
    bool isHighlighted() const { return highlighted_; }
    void onEnter() override;

protected:
    virtual bool onTouchBegan(const Touch& t);
    virtual void onTouchMoved(const Touch& t);
    virtual void onTouchEnded(const Touch& t);
    virtual void onTouchCancelled(const Touch& t);
    virtual void setHighlighted(bool h) { highlighted_ = h; }
    bool canTouch(Vec2 world) const;
    // Tells the listener; the listener may remove this widget.
    void sendTouchEvent(TouchPhase phase);
    TouchCallback touchCallback_;
    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool swallow_ = true;
    Ptr<TouchListener> listener_;
};

class Button : public Widget {
public:
    static Ptr<Button> create(const std::string& normal, const std::string& pressed = {},
                              const std::string& disabled = {});
    bool initWith(const std::string& normal, const std::string& pressed, const std::string& disabled);
    const char* kind() const override { return "Button"; }
    void setFlippedX(bool f);
    bool isFlippedX() const { return flipX_; }
    // Tints the button's pictures.
    void setColor(Color3B c) override;
    // Optional caption.
    void setTitleText(const std::string& text, const std::string& font = {}, float size = 24);
    Label* getTitleLabel() const { return title_; }
    void setEnabled(bool on) override;

protected:
    void setHighlighted(bool h) override;

private:
    void refresh();
    Sprite* normal_ = nullptr;
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    Label* title_ = nullptr;
    bool flipX_ = false;
};

class ImageView : public Widget {
public:
    static Ptr<ImageView> create(const std::string& path = {});
    bool initWith(const std::string& path);
    const char* kind() const override { return "ImageView"; }
    void loadTexture(const std::string& path);
    Sprite* sprite() const { return sprite_; }

private:
    Sprite* sprite_ = nullptr;
};

// A plain container widget (anchor (0, 0)).
class Layout : public Widget {
public:
    static Ptr<Layout> create();
    bool init() override;
    const char* kind() const override { return "Layout"; }
};

// Pages side by side, each the view's size; a horizontal swipe beyond the threshold turns the page.
class PageView : public Layout {
public:
    static Ptr<PageView> create();
    bool init() override;
    const char* kind() const override { return "PageView"; }
    void addPage(Ptr<Layout> page);
    void insertPage(Ptr<Layout> page, int index);
    void removeAllPages();
    std::size_t pageCount() const { return pages_.size(); }
    Layout* getPage(int index) const;
    int getCurrentPageIndex() const { return current_; }
    // Sets the current page at once and slides there.
    void scrollToPage(int index);
    void setCurrentPageIndex(int index); // jumps without sliding
    void setCustomScrollThreshold(float t) { threshold_ = t; }
    float getCustomScrollThreshold() const { return threshold_; }
    // Called whenever the current page changes.
    void addEventListener(std::function<void(PageView* sender)> cb) { pageCallback_ = std::move(cb); }
    // Called with (index, shown) whenever a page comes into view or leaves it, and once for each
    // page when set: a view of many big pictures can build a page as it comes into view and let
    // its pictures go when it leaves, instead of holding them all.
    void setPageShownListener(std::function<void(int index, bool shown)> cb);
    void setContentSize(Size s) override;
    void update(float dt) override;
    void onEnter() override;
    // Horizontal offset of the pages (0 on the first page, -width per page turned).
    float getScrollOffset() const { return offset_; }
    bool isScrolling() const { return sliding_; }

protected:
    bool onTouchBegan(const Touch& t) override;
    void onTouchMoved(const Touch& t) override;
    void onTouchEnded(const Touch& t) override;
    void onTouchCancelled(const Touch& t) override;

private:
    void layoutPages();
    void changePage(int index, bool slide);
    void applyOffset();
    Node* inner_ = nullptr;
    std::vector<Layout*> pages_;
    int current_ = 0;
    float threshold_ = 100;
    float offset_ = 0;      // current horizontal scroll offset of the inner container
    float target_ = 0;
    float slideFrom_ = 0;
    float slideTime_ = 0;
    float dragStartOffset_ = 0;
    bool sliding_ = false;
    bool dragging_ = false;
    std::function<void(PageView*)> pageCallback_;
    std::function<void(int, bool)> pageShown_;
};

// A bar that shows the left `percent` (0..100, clamped) of its picture, cropped rather than
// squeezed, so it fills from the picture's left end. Content size: the whole picture. It takes no
// touches unless touch is enabled.
class LoadingBar : public Widget {
public:
    static Ptr<LoadingBar> create(const std::string& path, float percent = 0);
    bool initWith(const std::string& path, float percent);
    const char* kind() const override { return "LoadingBar"; }
    void setPercent(float p);
    float getPercent() const { return percent_; }
    void draw(Renderer& r, const DrawState& s) override;

private:
    Ptr<Texture> texture_;
    float percent_ = 0;
};

} // namespace ui

// A picture stretched by nine slices: corners keep their size, edges and middle stretch.
class Scale9Sprite : public Node {
public:
    // insets: left, top, right, bottom margins in picture pixels (0: a third of each side).
    static Ptr<Scale9Sprite> create(const std::string& path, float left = 0, float top = 0, float right = 0,
                                    float bottom = 0);
    bool initWith(const std::string& path, float l, float t, float r, float b);
    const char* kind() const override { return "Scale9Sprite"; }
    void draw(Renderer& r, const DrawState& s) override;
    const Ptr<Texture>& texture() const { return texture_; }

private:
    Ptr<Texture> texture_;
    float l_ = 0, t_ = 0, r_ = 0, b_ = 0;
};

namespace ui {

class EditBox;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxEditingDidEnd(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string&) {}
    virtual void editBoxReturn(EditBox* box) = 0;
};

enum class ReturnType { Default, Done, Send, Search, Go };

// A one-line text field. Opened by a touch or from code; takes the platform's text input.
class EditBox : public Widget {
public:
    static Ptr<EditBox> create(Size size, const std::string& background);
    bool initWith(Size size, const std::string& background);
    const char* kind() const override { return "EditBox"; }
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setFont(const std::string& fontFile, float size);
    void setFontColor(Color3B c);
    void setPlaceholderFontColor(Color3B c);
    // At most n letters (code points); 0 or less: no limit.
    void setMaxLength(int n) { maxLength_ = n; }
    int getMaxLength() const { return maxLength_; }
    void setReturnType(ReturnType t) { returnType_ = t; }
    void setDelegate(EditBoxDelegate* d) { delegate_ = d; }
    // Opens the box for typing (as a touch on it would).
    void openKeyboard();
    // Confirms and closes: reports return, then end.
    void closeKeyboard();
    // Confirms the text (reports return) and stays open, as Enter does.
    void confirm();
    bool isEditing() const { return editing_; }
    // Platform text input while open.
    void insertText(const std::string& utf8);   // refused past the limit
    void deleteBackward();
    void setComposition(const std::string& utf8); // IME text being composed (shown, not committed)
    // The open box, if any (the director routes text input to it).
    static EditBox* active();
    void onExit() override;
    // The label that shows the text (or the placeholder), and the caret (shown while open).
    Label* label() const { return label_; }
    const Node* caret() const { return caret_; }
    ReturnType getReturnType() const { return returnType_; }
    const std::string& getComposition() const { return composition_; }

protected:
    bool onTouchBegan(const Touch& t) override;
    void onTouchEnded(const Touch& t) override;

private:
    void refreshLabel();
    void refreshCaret(float textWidth);
    // Platform input while open; false for what it leaves to the game's keys.
    bool handleInput(const InputEvent& e);
    void finish(bool confirmed);
    std::string text_;
    std::string placeholder_;
    std::string composition_;
    int maxLength_ = 0;
    ReturnType returnType_ = ReturnType::Default;
    EditBoxDelegate* delegate_ = nullptr;
    bool editing_ = false;
    Scale9Sprite* background_ = nullptr;
    Label* label_ = nullptr;
    LayerColor* caret_ = nullptr;
    Color3B fontColor_{255, 255, 255};
    Color3B placeholderColor_{160, 160, 160};
    Ptr<TouchListener> outsideListener_;   // closes the box on a touch elsewhere
};

} // namespace ui
} // namespace eng
