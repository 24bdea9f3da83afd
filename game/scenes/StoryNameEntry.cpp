// Name entry: a story row with speaker -1 stops the story and asks for the hero's name or one of
// the two women's. The name is saved as soon as it is typed and then shown for confirmation;
// "更正" asks again and the next name overwrites it. A replay from the gallery asks nothing. A
// name with a letter the game's fonts cannot draw (an emoji) would show as empty boxes on every
// plate: it is not taken, and the box keeps it with a line that says why.
#include "core/Assets.h"
#include "core/EventNames.h"
#include "core/PopupParams.h"
#include "core/Utility.h"
#include "data/PlayerData.h"
#include "engine/label.h"
#include "engine/log.h"
#include "scenes/StoryScene.h"

namespace {

struct NameVariant {
    const char* event;                       // what the popup's "确认" sends
    std::string PlayerData::*stored;
    std::string StoryScene::*shown;          // the screen's copy, used by the texts
    const char* askMessage;
    const char* confirmMessage;              // "%s" is the typed name
};

constexpr int kHumanHeroOrA = 21;
constexpr int kHumanCharaB = 22;
constexpr const char* kHeroMark = "主角";

const NameVariant kVariants[] = {
    {events::EDIT_USER_NAME, &PlayerData::userName, &StoryScene::userName,
     "请输入主角(男性)的姓名(无需姓氏，只要名字・昵称，8个字以内)\n\n※如果你是女性的话，请输入喜欢的男性的姓名",
     "将主角(男性)命名为\n\n %s \n\n请问您确定吗？"},
    {events::EDIT_CHARA_A_NAME, &PlayerData::charaAName, &StoryScene::charaAName,
     "请输入喜欢的女性的姓名(无需姓氏，只要名字・昵称，8个字以内)\n\n※如果你是女性的话，请输入你的姓名",
     "喜欢的女性的\n名字是\n\n %s \n\n请问您确定吗？"},
    {events::EDIT_CHARA_B_NAME, &PlayerData::charaBName, &StoryScene::charaBName,
     "请输入过去曾经喜欢的女性的姓名(无需姓氏，只要名字・昵称，8个字以内)\n\n※如果你是女性的话，请输入亲友的姓名",
     "曾经喜欢的女性的名字是\n\n %s \n\n请问您确定吗？"},
};
const NameVariant& kHero = kVariants[0];
const NameVariant& kCharaA = kVariants[1];
const NameVariant& kCharaB = kVariants[2];

// The name a row asks for, by its human id and text; null for a row of no variant.
const NameVariant* variantOfRow(int humanId, const std::string& text) {
    if (humanId == kHumanHeroOrA) return text.find(kHeroMark) != std::string::npos ? &kHero : &kCharaA;
    if (humanId == kHumanCharaB) return &kCharaB;
    return nullptr;
}

const NameVariant* variantOfEvent(const std::string& event) {
    for (const NameVariant& v : kVariants)
        if (event == v.event) return &v;
    return nullptr;
}

constexpr const char* kUndrawableNote = "有些字显示不出来，请换成别的字";

} // namespace

void StoryScene::startNameEntry(int humanId, const std::string& text) {
    if (isGalleryReplay()) {
        nextRow(); // the names were given the first time through
        return;
    }
    const NameVariant* variant = variantOfRow(humanId, text);
    if (!variant) {
        eng::log::warn("story row {} of chapter {} asks for a name of human id {}, which has none: row skipped",
                       rowIndex, chapterId(), humanId);
        nextRow();
        return;
    }
    askForName(variant->event, {}, {});
}

void StoryScene::askForName(const std::string& eventName, const std::string& typed, const std::string& note) {
    const NameVariant* variant = variantOfEvent(eventName);
    if (!variant) return;
    auto popup = PopupParams::create();
    popup->isEdit = true;
    popup->buttonCount = 1;
    popup->title = "输入姓名";
    popup->message = variant->askMessage;
    popup->positiveLabel = "确认";
    popup->positiveEvent = variant->event;
    popup->placeholder = "姓名或者昵称";
    popup->editText = typed;
    popup->editNote = note;
    showPopup(popup);
    storyState = STATE_NAMING;
}

void StoryScene::confirmName(const std::string& eventName) {
    const NameVariant* variant = variantOfEvent(eventName);
    if (!variant) return;
    if (Utility::isBlank(editText)) {
        // Spaces or invisible characters alone would show as a blank plate.
        editText.clear();
        auto refusal = PopupParams::create();
        refusal->buttonCount = 1;
        refusal->message = "请指定1个字以上的姓名";
        refusal->positiveLabel = "OK";
        refusal->positiveEvent = events::EDIT_NAME_RE_EDIT;
        showPopup(refusal);
        return;
    }
    if (!Utility::fontsDraw(editText)) {
        eng::log::info("name not taken: a letter of it has no glyph in the game's fonts");
        // The box offers the rest again: a letter without a glyph would show as an empty box.
        const std::string drawable = Utility::drawableLetters(editText);
        editText.clear();
        askForName(eventName, drawable, kUndrawableNote);
        return;
    }
    // Saved before the player confirms: "更正" leads to a new entry that overwrites it.
    PlayerData* player = PlayerData::getInstance();
    player->*(variant->stored) = editText;
    PlayerData::save();
    this->*(variant->shown) = editText;

    auto confirmation = PopupParams::create();
    // The name goes in as text, never as a format, and is not searched again.
    confirmation->message = Utility::replace(variant->confirmMessage, "%s", editText);
    confirmation->positiveLabel = "确定";
    confirmation->positiveEvent = events::EDIT_NAME_SUBMIT;
    confirmation->negativeLabel = "更正";
    confirmation->negativeEvent = events::EDIT_NAME_RE_EDIT;
    showPopup(confirmation);
    editText.clear();
}
