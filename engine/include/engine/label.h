#pragma once
// Text labels. Letters are the Unicode code points of the UTF-8 text, line breaks included (a
// line break has no picture). Every letter is a node that can be hidden, shown and animated.
#include "engine/node.h"
#include "engine/platform.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

class Label : public Node {
public:
    // A TrueType label by font file (asset path) and size. dimensions {0,0}: sized to the text.
    static Ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float size,
                                    Size dimensions = {}, HAlign h = HAlign::Left, VAlign v = VAlign::Top);
    // A label in the backend's default font.
    static Ptr<Label> createWithSystemFont(const std::string& text, float size, Size dimensions = {},
                                           HAlign h = HAlign::Left, VAlign v = VAlign::Top);
    Label();
    ~Label() override;
    bool init() override;
    const char* kind() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Number of letters (code points, line breaks included).
    int getStringLength() const;
    // The letter node at `index` (0-based), or null when out of range. Its opacity, visibility
    // and actions apply to that letter alone.
    Node* getLetter(int index);

    void setTextColor(Color4B c);
    Color4B getTextColor() const { return textColor_; }
    void enableOutline(Color4B c, float width);
    void disableOutline();
    void setDimensions(float w, float h);
    Size getDimensions() const { return dimensions_; }
    void setMaxLineWidth(float w);
    void setLineHeight(float h);       // 0: the font's own
    void setAlignment(HAlign h, VAlign v = VAlign::Top);
    void setHorizontalAlignment(HAlign h);
    void setVerticalAlignment(VAlign v);
    // Wrap between any two characters, not only at spaces and around wide characters.
    void setLineBreakWithoutSpace(bool on);
    const FontSpec& font() const { return font_; }
    void setFont(const std::string& fontFile, float size);

    // Layout results (design units, label space).
    int lineCount();
    // The box of letter `index`: its advance wide, one line high (empty when out of range).
    Rect letterBox(int index);
    void draw(Renderer& r, const DrawState& s) override;
    void visit(Renderer& r, const DrawState& parent) override;

    // Lays out now if something changed (called before drawing and by size queries).
    void updateLayout();

private:
    struct LetterInfo {
        Rect cell;            // advance by line height, in label space
        float baseline = 0;   // height of the baseline above the bottom of the cell
    };
    struct Layout;
    void markDirty();
    void placeLetter(int index);
    void drawPass(Renderer& r, const DrawState& s, Platform& platform, const FontSpec& spec, Color4B tint);

    std::string text_;
    std::u32string codepoints_;
    FontSpec font_;
    Color4B textColor_{255, 255, 255, 255};
    Color4B outlineColor_{0, 0, 0, 0};
    float outlineWidth_ = 0;
    FontSpec outlineFont_;             // the outline's style, made when first drawn
    Size dimensions_;
    float maxLineWidth_ = 0;
    float lineHeight_ = 0;
    HAlign hAlign_ = HAlign::Left;
    VAlign vAlign_ = VAlign::Top;
    bool breakAnywhere_ = false;
    bool dirty_ = true;
    int lines_ = 0;
    std::vector<Ptr<Node>> letters_;   // created on first access, kept while the text stays
    std::vector<LetterInfo> info_;
    std::unique_ptr<Layout> layout_;
};

// Splits UTF-8 into code points (bad bytes become U+FFFD) and back.
std::u32string utf8ToCodepoints(const std::string& s);
std::string codepointsToUtf8(const std::u32string& s);
// Unicode East Asian Width W or F.
bool isWideCodepoint(char32_t c);
// Unicode's default-ignorable code points (zero-width spaces and joiners, direction marks,
// variation selectors, the BOM, tags): drawn as nothing when the font has no glyph for them.
bool isDefaultIgnorable(char32_t c);
// Whether every letter of the UTF-8 `text` can be drawn in the font `fontFile` (asset path;
// empty: the system font) of the current engine's backend, rather than as the font's empty box.
// Line breaks and other control characters, and default-ignorable code points, need no glyph.
// The empty text is drawable.
bool canDrawText(const std::string& fontFile, const std::string& text);

} // namespace eng
