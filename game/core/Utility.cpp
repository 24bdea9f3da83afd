/*
 * Shared helpers for the screens: ready-styled labels, the room background, a close button and a
 * pointing hand, then text, time and platform queries. The label getters differ only in the font,
 * size, line height and alignment they choose; the caller sets the text. The text helpers work on
 * UTF-8, and where single characters matter they decode to code points first. Nothing is cached
 * here: player data, clock, settings and platform are read anew on each call.
 */
#include "core/Utility.h"

#include "core/Assets.h"
#include "data/PlayerData.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/label.h"
#include "engine/settings.h"

#include <cmath>
#include <fmt/format.h>

namespace {

// Common base of the TTF labels: white, top-aligned and created empty. With the anchor ignored, a
// position means the label's bottom-left corner, so text set later does not shift that corner.
eng::Ptr<eng::Label> gameLabel(const std::string& fontFile, int size, float lineHeight, eng::HAlign align) {
    auto label = eng::Label::createWithTTF("", fontFile, static_cast<float>(size));
    label->setTextColor({255, 255, 255, 255});
    label->setLineHeight(lineHeight);
    label->setIgnoreAnchorPointForPosition(true);
    label->setAlignment(align, eng::VAlign::Top);
    return label;
}

} // namespace

eng::Ptr<eng::Label> Utility::getCommonLbl(int size) {
    return gameLabel(FONT_ROUNDED, size, 44, eng::HAlign::Left);
}

eng::Ptr<eng::Label> Utility::getLargeTitleLbl() {
    return gameLabel(FONT_ROUNDED, 34, 50, eng::HAlign::Center);
}

eng::Ptr<eng::Label> Utility::getPopupMesLbl() {
    return gameLabel(FONT_ROUNDED, 28, 36, eng::HAlign::Left);
}

eng::Ptr<eng::Label> Utility::getFontWithLabelName(int size, const std::string& fontFile) {
    return gameLabel(fontFile, size, 50, eng::HAlign::Left);
}

eng::Ptr<eng::Label> Utility::getSystemLbl(int size) {
    auto label = eng::Label::createWithSystemFont("", static_cast<float>(size));
    label->setTextColor({0, 0, 0, 255});
    label->setIgnoreAnchorPointForPosition(true);
    label->setAlignment(eng::HAlign::Left, eng::VAlign::Top);
    return label;
}

void Utility::showBg(eng::Node* layer, int z) {
    // Removing the old background by its tag lets this be called again, for instance after charaId
    // changes, without stacking sprites.
    if (layer->getChildByTag(BG_TAG)) layer->removeChildByTag(BG_TAG);
    auto bg = eng::Sprite::create(assets::roomPicture(PlayerData::getInstance()->charaId));
    bg->setAnchorPoint({0, 0});
    bg->setPosition(0, 0);
    layer->addChild(bg, z, BG_TAG);
}

// `tag` goes on the item, which the callback can receive as sender, while the menu itself is found
// under CLOSE_MENU_TAG. The returned pointer is non-owning: it relies on the parent keeping the
// menu.
eng::Menu* Utility::createCloseButton(eng::Node* parent, const std::string& normal,
                                      const std::string& pressed, eng::MenuItem::Callback callback, int z,
                                      int tag) {
    auto item = eng::MenuItemImage::create(normal, pressed, std::move(callback));
    item->setTag(tag);
    auto menu = eng::Menu::create({item});
    menu->setAnchorPoint({0.5f, 0});
    menu->setPosition(eng::engine().director().getVisibleSize().width / 2, 35);
    parent->addChild(menu, z, CLOSE_MENU_TAG);
    return menu.get();
}

eng::Ptr<eng::Sprite> Utility::createTutorialNavi(eng::Vec2 position, float rotation, bool horizontal) {
    auto navi = eng::Sprite::create(assets::path(assets::Picture::PointingHand));
    navi->setPosition(position);
    navi->setScale(0.5f);
    navi->setRotation(rotation);
    const eng::Vec2 away = horizontal ? eng::Vec2{-30, 0} : eng::Vec2{0, -30};
    // The second move is the exact opposite of the first, so the hand returns to `position` every
    // two seconds and does not drift.
    navi->runAction(eng::act::repeatForever(
        eng::act::sequence({eng::act::moveBy(1.0f, away), eng::act::moveBy(1.0f, -away)})));
    return navi;
}

std::string Utility::trim(const std::string& text) {
    constexpr const char* blanks = " \t\v\r\n";
    const auto first = text.find_first_not_of(blanks);
    // Text of blanks alone, or empty text, ends here; past this point both searches are sure to
    // find a character.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

namespace {

// Nothing is drawn for Unicode's white space, control characters or the default-ignorable code
// points (the engine knows the last).
bool isInvisible(char32_t c) {
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    const bool whiteSpace = c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
                            c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
    return control || whiteSpace || eng::isDefaultIgnorable(c);
}

} // namespace

// Empty text counts as blank, since the loop finds nothing visible.
bool Utility::isBlank(const std::string& text) {
    for (char32_t c : eng::utf8ToCodepoints(text))
        if (!isInvisible(c)) return false;
    return true;
}

// True only if every font in the catalogue can draw the whole text, so one font lacking a letter
// is enough to refuse it.
bool Utility::fontsDraw(const std::string& text) {
    for (const assets::FontRow& font : assets::kFonts)
        if (!eng::canDrawText(font.path, text)) return false;
    return true;
}

// Tests each code point by itself and keeps the order of those that pass.
std::string Utility::drawableLetters(const std::string& text) {
    std::string out;
    for (char32_t c : eng::utf8ToCodepoints(text)) {
        const std::string letter = eng::codepointsToUtf8(std::u32string(1, c));
        if (fontsDraw(letter)) out += letter;
    }
    return out;
}

std::string Utility::replace(const std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern would match at every position without moving `start` forward, and the loop
    // would not end.
    if (from.empty()) return text;
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out += to;
        // The search resumes in the source after the match, so inserted text is not searched
        // again: replacing "a" with "aa" in "aba" gives "aabaa" and stops.
        start = at + from.size();
    }
    out.append(text, start);
    return out;
}

std::string Utility::getTimeFormat(double seconds) {
    // A negative time (a clock set back) or an unreadable one shows as nothing left.
    if (!std::isfinite(seconds) || seconds <= 0) return "0:00";
    double rest = seconds;
    // Exactly 3600 is not reduced and shows as "60:00", while 3725 leaves 125 and shows as "2:05".
    // Fractions of a second are dropped.
    if (rest > 3600) rest = std::fmod(rest, 3600); // only the part below the hour
    int minutes = 0;
    if (rest >= 60) {
        minutes = static_cast<int>(std::floor(rest / 60));
        rest -= minutes * 60;
    }
    return fmt::format("{}:{:02d}", minutes, static_cast<int>(std::floor(rest)));
}

int Utility::timeZoneOfHour(int h) {
    // This range wraps past midnight, so it is tested first; the later tests then need only an
    // upper bound. Hours 6 to 10 give 1, 11 to 16 give 2, and 17 and 18 give 3.
    if (h >= 19 || h <= 5) return 0;
    if (h <= 10) return 1;
    if (h <= 16) return 2;
    return 3;
}

int Utility::getTimeZone() {
    return timeZoneOfHour(eng::engine().clock().localHour());
}

// Empty on platforms other than Android and iOS, so callers must handle having no page to open.
std::string Utility::storePageUrl() {
    const char* setting = isIos() ? STORE_PAGE_IOS_SETTING : isAndroid() ? STORE_PAGE_ANDROID_SETTING : nullptr;
    return setting ? trim(eng::engine().settings().get(setting)) : std::string{};
}

std::string Utility::recommendUrl() {
    return trim(eng::engine().settings().get(isIos() ? RECOMMEND_IOS_SETTING : RECOMMEND_SETTING));
}

int Utility::getPlatForm() {
    return static_cast<int>(eng::engine().targetPlatform());
}

bool Utility::isAndroid() {
    return eng::engine().targetPlatform() == eng::TargetPlatform::Android;
}

bool Utility::isIos() {
    const eng::TargetPlatform p = eng::engine().targetPlatform();
    return p == eng::TargetPlatform::IPhone || p == eng::TargetPlatform::IPad;
}
