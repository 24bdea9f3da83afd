// Labels: layout of UTF-8 text into lines with the backend's metrics, per-letter nodes, and
// drawing of the glyphs (outline first, then fill) as textured triangles.
#include "engine/label.h"

#include "engine/engine.h"
#include "ui/text_layout.h"

#include <algorithm>

namespace eng {

namespace {

// A letter's node: it carries the letter's own position, visibility, opacity, colour and actions.
// The label draws the glyph from it; the node itself draws nothing.
class LabelLetter : public Node {
public:
    const char* kind() const override { return "LabelLetter"; }
    // The empty override also means that nodes added under a letter are not drawn.
    void visit(Renderer&, const DrawState&) override {}
};

Affine translation(Vec2 p) { return {1, 0, 0, 1, p.x, p.y}; }

} // namespace

// Working buffers of the line breaker, kept between layouts.
struct Label::Layout {
    // places and advances run parallel to the code points; a line is a half-open range of code
    // point indexes, first up to but not including end.
    std::vector<text::LetterPlace> places;
    std::vector<text::LineRange> lines;
    std::vector<float> advances;
};

Ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float size, Size dimensions,
                                HAlign h, VAlign v) {
    // The style goes straight into the fields before setString(), so one layout takes it all in;
    // the setters would lay out once each.
    auto l = make<Label>();
    l->font_ = FontSpec{fontFile, size, 0};
    l->dimensions_ = dimensions;
    l->hAlign_ = h;
    l->vAlign_ = v;
    l->setString(text);
    l->updateLayout();
    return l;
}

Ptr<Label> Label::createWithSystemFont(const std::string& text, float size, Size dimensions, HAlign h, VAlign v) {
    // An empty file name in the FontSpec is how the platform is asked for the system font.
    return createWithTTF(text, std::string(), size, dimensions, h, v);
}

bool Label::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

Label::Label() = default;
Label::~Label() = default;

void Label::setString(const std::string& text) {
    // The second test lets an empty text through, so a fresh label given "" still gets its first
    // layout and content size.
    if (text == text_ && !codepoints_.empty()) return;   // same text: letters keep their state
    text_ = text;
    codepoints_ = utf8ToCodepoints(text);
    // A new text has new letters: the old letter nodes (and their actions) go.
    for (auto& letter : letters_)
        if (letter) removeChild(letter.get());
    // One slot for each code point, empty until getLetter() asks for it. This must precede
    // markDirty(), whose layout walks the slots and reads info_ at the same indexes.
    letters_.assign(codepoints_.size(), nullptr);
    markDirty();
}

int Label::getStringLength() const { return static_cast<int>(codepoints_.size()); }

// The index counts code points, line breaks included, not bytes. A node is made on first request
// and then reused, so plain labels carry no letter nodes. A different text removes the nodes, so
// don't keep the pointer across setString().
Node* Label::getLetter(int index) {
    if (index < 0 || index >= getStringLength()) return nullptr;
    updateLayout();
    auto& slot = letters_[static_cast<std::size_t>(index)];
    if (!slot) {
        slot = make<LabelLetter>();
        slot->setAnchorPoint({0.5f, 0.5f});
        // The layout is already up to date here and would not run again by itself, so the new node
        // has to be placed by hand.
        placeLetter(index);
        addChild(slot);
    }
    return slot.get();
}

void Label::setTextColor(Color4B c) { textColor_ = c; }

// Neither colour nor outline marks the layout dirty: letters are measured with font_, whose
// outline is 0, so an outline adds no width to the line.
void Label::enableOutline(Color4B c, float width) {
    outlineColor_ = c;
    outlineWidth_ = std::max(0.0f, width);
}

void Label::disableOutline() { outlineWidth_ = 0; }

void Label::setDimensions(float w, float h) {
    dimensions_ = {std::max(0.0f, w), std::max(0.0f, h)};
    markDirty();
}

void Label::setMaxLineWidth(float w) {
    maxLineWidth_ = std::max(0.0f, w);
    markDirty();
}

void Label::setLineHeight(float h) {
    lineHeight_ = std::max(0.0f, h);
    markDirty();
}

void Label::setAlignment(HAlign h, VAlign v) {
    hAlign_ = h;
    vAlign_ = v;
    markDirty();
}

void Label::setHorizontalAlignment(HAlign h) {
    hAlign_ = h;
    markDirty();
}

void Label::setVerticalAlignment(VAlign v) {
    vAlign_ = v;
    markDirty();
}

void Label::setLineBreakWithoutSpace(bool on) {
    breakAnywhere_ = on;
    markDirty();
}

void Label::setFont(const std::string& fontFile, float size) {
    font_ = FontSpec{fontFile, size, 0};
    markDirty();
}

int Label::lineCount() {
    updateLayout();
    return lines_;
}

// The cell is in the label's own coordinates, as wide as the letter's advance and as high as the
// line; a line break has width 0. An index out of range gives an empty rectangle.
Rect Label::letterBox(int index) {
    updateLayout();
    if (index < 0 || index >= getStringLength()) return {};
    return info_[static_cast<std::size_t>(index)].cell;
}

// Every setter lays out at once, so that the content size is right as soon as it is asked for;
// drawing only lays out when something changed.
void Label::markDirty() {
    dirty_ = true;
    updateLayout();
}

void Label::updateLayout() {
    if (!dirty_) return;
    // Cleared before the work, so a call that comes back here during the layout returns at once
    // instead of recursing.
    dirty_ = false;
    Platform& platform = engine().platform();
    const std::size_t n = codepoints_.size();

    if (!layout_) layout_ = std::make_unique<Layout>();
    auto& advances = layout_->advances;
    advances.resize(n);
    // A line break keeps its slot with width 0, and the font is not asked about it.
    for (std::size_t i = 0; i < n; ++i)
        advances[i] = codepoints_[i] == U'\n' ? 0.0f : platform.advance(font_, codepoints_[i]);

    const FontMetrics fm = platform.metrics(font_);
    const float lineH = lineHeight_ > 0 ? lineHeight_ : fm.lineHeight;
    float wrap = dimensions_.width;
    // The narrower of the two positive limits wins: a box of 200 with a maximum of 150 wraps at
    // 150, and a box of 0 with the same maximum also wraps at 150.
    if (maxLineWidth_ > 0 && (wrap <= 0 || maxLineWidth_ < wrap)) wrap = maxLineWidth_;
    text::breakLines(codepoints_, advances, wrap, breakAnywhere_, layout_->places, layout_->lines);
    const auto& lines = layout_->lines;
    lines_ = static_cast<int>(lines.size());

    float textW = 0;
    for (const auto& line : lines) textW = std::max(textW, line.width);
    const float textH = lineH * static_cast<float>(lines.size());
    // A dimension of 0 means the box fits the text on that axis.
    const float boxW = dimensions_.width > 0 ? dimensions_.width : textW;
    const float boxH = dimensions_.height > 0 ? dimensions_.height : textH;

    // y grows upwards, and top is the upper edge of the first line. For a box 100 high and text 40
    // high it is 100 at the top, (100 + 40) / 2 = 70 centred and 40 at the bottom. Centred text
    // taller than the box sticks out equally above and below.
    float top = boxH;
    if (vAlign_ == VAlign::Center) top = (boxH + textH) / 2;
    else if (vAlign_ == VAlign::Bottom) top = textH;

    // The font's own line box sits in the middle of a taller or shorter fixed line.
    const float ascent = fm.ascent > 0 ? fm.ascent : fm.lineHeight * 0.8f;
    // Height of the baseline above the bottom of the line. With a fixed line of 30, a font line of
    // 20 and an ascent of 16, it is 30 - 5 - 16 = 9.
    const float baseline = lineH - (lineH - fm.lineHeight) / 2 - ascent;

    info_.resize(n);
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        float offset = 0;
        if (hAlign_ == HAlign::Center) offset = (boxW - line.width) / 2;
        else if (hAlign_ == HAlign::Right) offset = boxW - line.width;
        const float lineBottom = top - lineH * static_cast<float>(li + 1);
        for (int k = line.first; k < line.end; ++k) {
            auto& info = info_[static_cast<std::size_t>(k)];
            info.cell = Rect(offset + layout_->places[static_cast<std::size_t>(k)].x, lineBottom,
                             advances[static_cast<std::size_t>(k)], lineH);
            info.baseline = baseline;
        }
    }
    setContentSize({boxW, boxH});
    // Letter nodes already handed out are moved to their new cells, which overwrites a position
    // that an action or a caller gave them.
    for (std::size_t i = 0; i < letters_.size(); ++i)
        if (letters_[i]) placeLetter(static_cast<int>(i));
}

void Label::placeLetter(int index) {
    const auto& info = info_[static_cast<std::size_t>(index)];
    Node* letter = letters_[static_cast<std::size_t>(index)].get();
    letter->setContentSize(info.cell.size);
    // The middle of the cell matches the node's centred anchor, so a letter scales and turns about
    // its own centre.
    letter->setPosition({info.cell.midX(), info.cell.midY()});
}

void Label::visit(Renderer& r, const DrawState& parent) {
    updateLayout();
    Node::visit(r, parent);
}

void Label::draw(Renderer& r, const DrawState& s) {
    updateLayout();
    if (codepoints_.empty()) return;
    Platform& platform = engine().platform();
    if (outlineWidth_ > 0 && outlineColor_.a > 0) {
        // Kept between frames: building it anew would copy the font's path every frame.
        if (outlineFont_.file != font_.file || outlineFont_.size != font_.size || outlineFont_.outline != outlineWidth_)
            outlineFont_ = FontSpec{font_.file, font_.size, outlineWidth_};
        drawPass(r, s, platform, outlineFont_, outlineColor_);
    }
    drawPass(r, s, platform, font_, textColor_);
}

// One pass over the letters with one style.
void Label::drawPass(Renderer& r, const DrawState& s, Platform& platform, const FontSpec& spec, Color4B tint) {
    for (std::size_t i = 0; i < codepoints_.size(); ++i) {
        const char32_t cp = codepoints_[i];
        if (cp == U'\n') continue;
        const Node* letter = letters_[i].get();
        if (letter && !letter->isVisible()) continue;
        const Glyph g = platform.glyph(spec, cp);
        // A glyph with no texture or no area has nothing to draw; its advance already counted in
        // the layout.
        if (!g.texture || g.width <= 0 || g.height <= 0) continue;

        const auto& info = info_[i];
        Affine m;
        // Opacities multiply: a tint alpha of 128 and a letter opacity of 128 under an opaque
        // label give about 0.25.
        float alpha = s.opacity * static_cast<float>(tint.a) / 255.0f;
        Color3B color = mulColor(Color3B(tint.r, tint.g, tint.b), s.color);
        if (letter) {
            m = s.transform * letter->nodeToParentTransform();
            alpha *= static_cast<float>(letter->getOpacity()) / 255.0f;
            color = mulColor(color, letter->getColor());
        } else {
            // Both branches put the origin at the lower left of the cell, so asking for a letter's
            // node does not shift its glyph. The node's branch adds the letter's own movement,
            // scale and rotation.
            m = s.transform * translation(info.cell.origin);
        }
        if (alpha <= 0) continue;
        const Color4B vc(color, unitToByte(alpha));

        // bearingY is counted from the baseline, so the baseline's height within the cell is added
        // to it.
        drawQuad(r, g.texture, m, Rect(g.bearingX, info.baseline + g.bearingY, g.width, g.height),
                 {g.uv.minX(), g.uv.minY()}, {g.uv.maxX(), g.uv.maxY()}, vc);
    }
}

} // namespace eng
