/*
 * Plays one chapter of the story, row by row, from the story table. setUpComment turns the current
 * row into a narration, a change effect, a name entry or a typed line, and storyState tells update
 * and the tap handler what is going on. The frame update types letters and counts down the holds;
 * a tap completes the line or calls nextRow. Past the last row endOfStory decides where to go, and
 * may have the following chapter loaded on this same screen. The scene the player came from
 * settles whether this is the running story or a gallery replay.
 */
#include "scenes/StoryScene.h"

#include "core/Assets.h"
#include "core/EventNames.h"
#include "core/SceneManager.h"
#include "core/SoundManager.h"
#include "core/Utility.h"
#include "data/AppData.h"
#include "data/PlayerData.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "nodes/Human.h"
#include "scenes/StoryText.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

constexpr const char* kNameFont = assets::path(assets::Font::NamePlate);
constexpr const char* kNarrationFont = assets::path(assets::Font::Narration);
constexpr const char* kNarratorBox = assets::path(assets::Picture::NarratorBox);
constexpr const char* kHeroBox = assets::path(assets::Picture::HeroBox);
constexpr const char* kHeroineBox = assets::path(assets::Picture::HeroineBox);
constexpr const char* kSkipButton = assets::path(assets::Picture::SkipButton);
constexpr const char* kChangeParticles = assets::path(assets::Particle::StoryChange);

constexpr float kHumanY = 250;
constexpr float kBoxY = 100;
constexpr float kBoxScaleY = 1.4f;
constexpr eng::Vec2 kLinePosition{70, 110};
// From (70, 110) this reaches to (570, 450), which keeps the text below the name plate at y 480.
constexpr eng::Size kLineBox{500, 340};
constexpr float kLineHeight = 44;
constexpr eng::Vec2 kNamePosition{10, 480};
constexpr float kNameWidth = 300;
constexpr eng::Vec2 kNextMarkPosition{550, 140};
constexpr eng::Vec2 kContinueHintPosition{320, 140};
constexpr eng::Vec2 kSkipPosition{20, 1100};

constexpr float kPictureFadeInSeconds = 1.0f;
constexpr float kPictureFadeOutSeconds = 1.5f;
constexpr float kBlackInSeconds = 1.0f;
constexpr float kBlackAwaySeconds = 2.0f;
constexpr float kNarrationAwaySeconds = 1.0f;
constexpr float kBlinkSeconds = 0.5f;
constexpr float kFlashHoldSeconds = 1.5f;
constexpr float kFlashFadeSeconds = 3.0f;
constexpr float kChangeParticleSeconds = 1.3f;
constexpr float kChangeParticleRate = 120;
// Lets fadeBlackLayer find and stop the fade that is still running.
constexpr int kFadeLayerActionTag = 1;

constexpr eng::Color3B kWhite{255, 255, 255};
constexpr eng::Color3B kPressedGrey{166, 166, 166};

// The running story offers the skip button for charaId 2 to 9, both included; a gallery replay has
// it for every character.
constexpr int kFirstSkippingChara = 2;
constexpr int kLastSkippingChara = 9;

// Builds a box that starts out transparent. The three boxes stay on the screen throughout, and
// switching speakers changes nothing but their opacity.
eng::Ptr<eng::Sprite> speechBox(const char* picture, float x) {
    auto box = eng::Sprite::create(picture);
    box->setScale(1.0f, kBoxScaleY);
    box->setAnchorPoint({0.5f, 0});
    box->setPosition(x, kBoxY);
    box->setOpacity(0);
    return box;
}

// Counts by visibility rather than by typeIndex, so the number is also right after a tap has
// revealed the whole line.
int shownLetters(eng::Label& label) {
    int shown = 0;
    for (int i = 0; i < label.getStringLength(); ++i)
        if (const eng::Node* letter = label.getLetter(i); letter && letter->isVisible()) ++shown;
    return shown;
}

} // namespace

eng::Ptr<eng::Scene> StoryScene::createScene() { return wrapInScene(create()); }

// A name that is still empty in the player data does not overwrite the one the screen starts with.
bool StoryScene::init() {
    if (!Base::init()) return false;
    const PlayerData* player = PlayerData::getInstance();
    if (!player->userName.empty()) userName = player->userName;
    if (!player->charaAName.empty()) charaAName = player->charaAName;
    if (!player->charaBName.empty()) charaBName = player->charaBName;
    // Must be read before setUpUi: the choice of chapter and the skip button both depend on where
    // the player came from.
    prevScene = AppData::getInt(SAVED_KEY_AGO_SCENE);
    // The scene manager has said so at info level already.
    eng::log::debug("oldScene:{}", prevScene);
    setUpUi();
    scheduleUpdate();
    return true;
}

// May run more than once for the same screen; a second listener would make one tap count twice.
void StoryScene::onEnter() {
    Base::onEnter();
    if (tapListener_) return; // the listener lives as long as the screen
    tapListener_ = eng::TouchListener::create();
    tapListener_->onBegan = [this](const eng::Touch& t) { return touchBegan(t); };
    eng::engine().director().touches().addListener(tapListener_, this);
}

bool StoryScene::isGalleryReplay() const { return prevScene == SceneManager::SCENE_GALLERY; }

// Read afresh from the player data on each call. That is how the continuation works: once the end
// of chapter 10 has raised the id to 11, the next loadRows picks up the rows of 11.
int StoryScene::chapterId() const {
    const PlayerData* player = PlayerData::getInstance();
    return isGalleryReplay() ? player->selectedGalleryIds : player->storyId;
}

// Keeps the rows of the current chapter in table order. No rows is a valid result, which update
// treats as a chapter that is already over.
void StoryScene::loadRows() {
    rows.clear();
    const int chapter = chapterId();
    for (CsvRow& row : CSVLoader::get(STORY_FILE)) {
        if (CSVLoader::cellInt(row, COL_STORY_ID) != chapter) continue;
        // A table saved with Windows line ends keeps a carriage return in its last cell.
        if (!row.empty() && !row.back().empty() && row.back().back() == '\r') row.back().pop_back();
        rows.push_back(std::move(row));
    }
    if (rows.empty()) eng::log::warn("story chapter {} has no rows in {}: it ends at once", chapter, STORY_FILE);
}

void StoryScene::setUpUi() {
    storyState = STATE_STARTING;
    // In STATE_STARTING this counter is the delay before the first row; later the same field paces
    // the letters.
    typeCounter = START_DELAY_FRAMES;
    typeInterval = TYPE_INTERVAL_FRAMES;
    rowIndex = 0;
    loadRows();

    const float w = visibleSize.width, h = visibleSize.height;
    auto figure = Human::create();
    figure->setPosition(w / 2, kHumanY);
    figure->owner = this;
    human = figure;
    addChild(figure, HUMAN_Z, HUMAN_TAG);
    figure->setFace(0);

    auto black = eng::LayerColor::create({0, 0, 0, 255}, w, h);
    // The narration text is a child of this layer, so with cascading opacity the two fade in and
    // out together.
    black->setCascadeOpacityEnabled(true);
    black->setOpacity(0);
    fadeLayer = black;
    addChild(black, FADE_Z);

    auto narration = eng::Label::createWithTTF("", kNarrationFont, 50, {}, eng::HAlign::Center, eng::VAlign::Top);
    narration->setTextColor({255, 255, 255, 255});
    narration->setPosition(w / 2, h / 2 + 50);
    narrationLabel = narration;
    black->addChild(narration, NARRATION_Z);

    auto narrator = speechBox(kNarratorBox, w / 2);
    auto hero = speechBox(kHeroBox, w / 2);
    auto heroine = speechBox(kHeroineBox, w / 2);
    narratorBox = narrator;
    heroBox = hero;
    heroineBox = heroine;
    addChild(narrator, BOX_Z);
    addChild(hero, BOX_Z);
    addChild(heroine, BOX_Z);

    auto mark = Utility::getSystemLbl(20);
    mark->setString("▼");
    mark->setTextColor({255, 255, 255, 255});
    mark->setHorizontalAlignment(eng::HAlign::Left);
    mark->setAnchorPoint({0, 0});
    mark->setPosition(kNextMarkPosition);
    mark->setOpacity(0);
    // Blinks from the start but is not seen while its opacity is 0; refreshNextMark sets that
    // opacity on each frame.
    mark->runAction(eng::act::repeatForever(eng::act::blink(kBlinkSeconds, 1)));
    nextMark = mark;
    addChild(mark, NEXT_MARK_Z);

    auto hint = Utility::getSystemLbl(24);
    hint->setString(CONTINUE_HINT);
    hint->setTextColor({255, 255, 255, 255});
    hint->setIgnoreAnchorPointForPosition(false);
    hint->setAnchorPoint({0.5f, 0});
    hint->setPosition(kContinueHintPosition);
    hint->setOpacity(0);
    continueHint = hint;
    addChild(hint, NEXT_MARK_Z);

    auto plate = eng::Label::createWithTTF("", kNameFont, 24, {kNameWidth, 0}, eng::HAlign::Center, eng::VAlign::Top);
    plate->setTextColor({0, 0, 0, 255});
    plate->enableOutline({255, 255, 255, 255}, 3);
    plate->setAnchorPoint({0, 0});
    plate->setPosition(kNamePosition);
    plate->setOpacity(0);
    nameLabel = plate;
    addChild(plate, NAME_Z);

    const int charaId = PlayerData::getInstance()->charaId;
    // Decided once, while the screen is built: a chapter that runs on here keeps the button, or
    // the lack of it, from the chapter before.
    if ((charaId >= kFirstSkippingChara && charaId <= kLastSkippingChara) || isGalleryReplay()) {
        auto skip = eng::ui::Button::create(kSkipButton, kSkipButton);
        skip->setAnchorPoint({0, 1});
        skip->setPosition(kSkipPosition);
        skip->addTouchEventListener([this](eng::Node* sender, eng::ui::TouchPhase phase) { touchEvent(sender, phase); });
        skipButton_ = skip;
        addChild(skip, SKIP_Z);
    }
}

// Uses the screen's own copies of the names, which confirmName updates, so rows after a name entry
// show the new name at once.
std::string StoryScene::displayText(const std::string& text) const {
    return storyDisplayText(text, {userName, charaAName, charaBName});
}

// Null when no line is up. The pointer does not keep the label alive, so fetch it again after a
// row change instead of storing it.
eng::Label* StoryScene::lineLabel() const { return lineLabel_.lock().get(); }

// Shows the given box and hides the other two. An empty reference matches none of them and so
// hides all three.
void StoryScene::showBox(const eng::Weak<eng::Sprite>& box) {
    const auto shown = box.lock();
    for (const auto* each : {&narratorBox, &heroBox, &heroineBox})
        if (auto b = each->lock()) b->setOpacity(b == shown ? BOX_OPACITY : 0);
}

// A null name leaves the old text in place and changes just the opacity, which is how the plate is
// hidden.
void StoryScene::showName(const std::string* name, uint8_t opacity) {
    auto plate = nameLabel.lock();
    if (!plate) return;
    if (name) plate->setString(*name);
    plate->setOpacity(opacity);
}

// Stops the previous fade first: two fades at once would both write the layer's opacity, and the
// layer could end up dark and block taps.
void StoryScene::fadeBlackLayer(eng::Ptr<eng::Action> fade) {
    auto black = fadeLayer.lock();
    if (!black) return;
    black->stopActionsByTag(kFadeLayerActionTag);
    black->runAction(eng::act::tagged(std::move(fade), kFadeLayerActionTag));
}

void StoryScene::hideBoxesAndMark() {
    showBox({});
    if (auto mark = nextMark.lock()) mark->setOpacity(0);
}

// Shows the row at rowIndex and sets the state that fits it. Calling it again with the same index
// repeats the row, which is how a name is asked for anew.
void StoryScene::setUpComment() {
    if (rowIndex < 0 || rowIndex >= static_cast<int>(rows.size())) {
        // Past the last row (or a chapter without rows): the chapter has been read.
        storyState = STATE_READING;
        // STATE_READING is needed before this call, because the wait for a continuing chapter is
        // counted in updateReading. More taps may lead here again; isEnding makes endOfStory
        // ignore them.
        endOfStory();
        return;
    }
    if (getChildByTag(LINE_TAG)) removeChildByTag(LINE_TAG);
    lineLabel_.reset();
    typeIndex = 0;
    // A full counter lets the first letter appear on the next update instead of after a whole
    // interval.
    typeCounter = typeInterval;
    typeSoundToggle = true;

    const CsvRow& row = rows[static_cast<std::size_t>(rowIndex)];
    const int bg = CSVLoader::cellInt(row, COL_BG);
    const int humanId = CSVLoader::cellInt(row, COL_HUMAN);
    const int face = CSVLoader::cellInt(row, COL_FACE);
    const int speaker = CSVLoader::cellInt(row, COL_SPEAKER);
    const std::string& text = CSVLoader::cell(row, COL_TEXT);

    // An unchanged picture is left alone, so it does not fade in again on each row. Narration goes
    // through even when it follows narration, because its text is new.
    if (bg != currentBg || bg == BG_NARRATION) {
        if (bg == BG_NARRATION) {
            if (auto narration = narrationLabel.lock()) {
                narration->setString(displayText(text));
                narration->setVisible(true);
            }
            hideBoxesAndMark();
            // The plate of the last speaker would float on its own once the black layer is gone.
            showName(nullptr, 0);
            isNarrating = true;
            // 1 starts the hold counter; 0 means that no hold is running.
            narrationFrames = 1;
        } else if (auto box = narratorBox.lock(); box && box->getOpacity() == 0) {
            box->setOpacity(BOX_OPACITY);
        }
        // Comes after the comparison above, since changeBg overwrites currentBg.
        changeBg(bg);
    }
    // Done before the branches below, so rows of narration, change and name entry update the
    // figure too.
    if (auto figure = human.lock()) {
        figure->setFace(face);
        figure->setHumanId(humanId);
    }

    if (bg == BG_NARRATION) {
        storyState = STATE_READING; // narration types nothing: its text is on the black layer at once
        return;
    }
    if (text == CHANGE_TEXT) {
        showChange();
        storyState = STATE_READING;
        return;
    }
    if (speaker == SPEAKER_NAME_ENTRY) {
        // Sets the next state itself. A row that asks for nothing moves straight on through
        // nextRow, so this call may already have set up a later row, and nothing may follow it
        // here.
        startNameEntry(humanId, text);
        return;
    }
    setUpLine(speaker, text);
}

// The hero has a box of his own, the two women share one, and another speaker value gets the
// narrator's box without a name plate.
void StoryScene::setUpLine(int speaker, const std::string& text) {
    const std::string* name = nullptr;
    switch (speaker) {
    case SPEAKER_HERO:
        name = &userName;
        showBox(heroBox);
        break;
    case SPEAKER_CHARA_B:
        name = &charaBName;
        showBox(heroineBox);
        break;
    case SPEAKER_CHARA_A:
        name = &charaAName;
        showBox(heroineBox);
        break;
    default:
        showBox(narratorBox);
        break;
    }
    showName(name, name ? 255 : 0);
    if (auto mark = nextMark.lock()) mark->setOpacity(255);

    auto line = Utility::getLargeTitleLbl();
    line->setString(displayText(text));
    line->setAlignment(eng::HAlign::Left, eng::VAlign::Top);
    line->setTextColor({255, 255, 255, 255});
    line->enableOutline({0, 0, 0, 255}, 2);
    line->setAnchorPoint({0, 0});
    line->setPosition(kLinePosition);
    line->setLineHeight(kLineHeight);
    // Text written without spaces, such as Chinese, needs this to wrap inside the 500 wide box.
    line->setLineBreakWithoutSpace(true);
    line->setMaxLineWidth(kLineBox.width);
    line->setDimensions(kLineBox.width, kLineBox.height);
    // The complete text is laid out before its letters are hidden, so words already shown do not
    // jump while the rest appears.
    for (int i = 0; i < line->getStringLength(); ++i)
        if (eng::Node* letter = line->getLetter(i)) letter->setVisible(false);
    lineLabel_ = line;
    addChild(line, LINE_Z, LINE_TAG);
    storyState = STATE_TYPING;
}

// Fades out the old picture whatever comes next: black for narration, the black layer lifted for
// no background, or a new picture for a positive id. Another id is merely recorded.
void StoryScene::changeBg(int bg) {
    if (eng::Node* old = getChildByTag(BG_TAG)) {
        // The tag goes to the new picture at once, so a quick next change finds the right one.
        old->setTag(-1);
        // An unfinished fade-in would otherwise work against the fade-out.
        old->stopAllActions();
        old->runAction(eng::act::sequence({eng::act::fadeOut(kPictureFadeOutSeconds), eng::act::removeSelf()}));
    }
    if (bg == BG_NARRATION) {
        // Already dark after a previous narration row: the layer then stays as it is and only the
        // text has changed.
        if (auto black = fadeLayer.lock(); black && black->getOpacity() == 0)
            fadeBlackLayer(eng::act::fadeIn(kBlackInSeconds));
    } else if (bg == BG_NONE) {
        fadeBlackLayer(eng::act::fadeOut(kBlackAwaySeconds));
    } else if (bg > 0) {
        auto picture = eng::Sprite::create(assets::storyBackground(bg));
        picture->setPosition(visibleSize.width / 2, visibleSize.height / 2);
        picture->setOpacity(0);
        addChild(picture, BG_Z, BG_TAG);
        // The new picture needs 1.0 second to appear and the old one 1.5 to go, so the two
        // overlap.
        picture->runAction(eng::act::fadeIn(kPictureFadeInSeconds));
    }
    currentBg = bg;
}

// Plays the white flash (1.5 seconds held, 3.0 fading) with particles and sound. Taps are blocked
// by the frame count started here, not by the end of these actions.
void StoryScene::showChange() {
    const float w = visibleSize.width, h = visibleSize.height;
    showName(nullptr, 0);

    auto flash = eng::LayerColor::create({255, 255, 255, 255}, w, h);
    flash->setPosition(0, 0);
    flash->runAction(eng::act::sequence({eng::act::delay(kFlashHoldSeconds), eng::act::fadeTo(kFlashFadeSeconds, 0)}));
    addChild(flash, CHANGE_LAYER_Z);

    auto particles = eng::ParticleSystem::create(kChangeParticles);
    particles->setAutoRemoveOnFinish(true);
    particles->setPosition(w / 2, h / 2);
    particles->setLife(kChangeParticleSeconds);
    particles->setDuration(kChangeParticleSeconds);
    particles->setEmissionRate(kChangeParticleRate);
    addChild(particles, CHANGE_PARTICLE_Z);

    SoundManager::playSE(assets::Sound::StoryChange);
    hideBoxesAndMark();
    isChanging = true;
    changeFrames = 1;
}

// Advances the chapter by one frame. A start delay of 2 means two updates that count down and a
// third that sets up the first row.
void StoryScene::update(float /*dt*/) {
    switch (storyState) {
    case STATE_STARTING:
        if (rows.empty()) setUpComment(); // nothing to wait for: the chapter ends at once
        else if (typeCounter > 0) --typeCounter;
        else setUpComment();
        break;
    case STATE_TYPING: {
        // With an interval of 2, two updates count up and the third reveals a letter, so letters
        // come every interval + 1 frames.
        if (typeCounter < typeInterval) {
            ++typeCounter;
            break;
        }
        eng::Label* line = lineLabel();
        const int letters = line ? line->getStringLength() : 0;
        // A position without a letter node still takes its turn, but makes no sound and leaves the
        // toggle alone.
        if (eng::Node* letter = line && typeIndex < letters ? line->getLetter(typeIndex) : nullptr) {
            letter->setVisible(true);
            if (typeSoundToggle) SoundManager::playSE(assets::Sound::Talk);
            typeSoundToggle = !typeSoundToggle;
        }
        ++typeIndex;
        // A line with no letters ends here on its first turn, since typeIndex is then 1 and the
        // count 0.
        if (typeIndex < letters) typeCounter = 0;
        else storyState = STATE_READING;
        break;
    }
    case STATE_READING:
        updateReading();
        break;
    default:
        break;
    }
    // Comes last, so the mark reflects the state this frame has ended in.
    refreshNextMark();
}

// Counts the holds that follow narration and change rows. A counter starting at 1 with a hold of 3
// goes to 2, 3, 4 and ends on the third update. It relies on those rows having set STATE_READING.
void StoryScene::updateReading() {
    if (narrationFrames > 0 && ++narrationFrames > HOLD_FRAMES) {
        // Clearing isNarrating does not yet free the taps: takesTaps also waits until this fade
        // has brought the layer to 0.
        fadeBlackLayer(eng::act::fadeOut(kNarrationAwaySeconds));
        narrationFrames = 0;
        isNarrating = false;
    }
    if (changeFrames > 0 && ++changeFrames > HOLD_FRAMES) {
        changeFrames = 0;
        isChanging = false;
        if (auto box = narratorBox.lock(); box && box->getOpacity() == 0) box->setOpacity(255);
    }
    if (isContinuing) {
        eng::log::debug("3");
        // This counter starts at 0, not 1, so the wait lasts one update longer than
        // CONTINUE_FRAMES.
        if (++continueFrames > CONTINUE_FRAMES) continueChapter();
    }
}

// Starts the following chapter on the same screen. startContinuation has already cleared isEnding,
// so this chapter can reach its own end.
void StoryScene::continueChapter() {
    eng::log::info("4");
    isContinuing = false;
    continueFrames = 0;
    loadRows(); // the end-of-story step has moved the chapter on
    storyState = STATE_STARTING;
    rowIndex = 0;
    // Called directly, so the first row appears without the start delay, and the state set above
    // is replaced at once.
    setUpComment();
}

// The black layer blocks taps at any opacity above 0, so also during its fades. The start delay
// and name entry take none either.
bool StoryScene::takesTaps() const {
    if (auto black = fadeLayer.lock(); (black && black->getOpacity() != 0) || isContinuing) return false;
    if (storyState == STATE_NAMING || isNarrating || isChanging) return false;
    return storyState == STATE_TYPING || storyState == STATE_READING;
}

void StoryScene::refreshNextMark() {
    // The ▼ shows whenever a tap moves the story on (after a narration row or a change effect
    // too, where nothing else is on the screen), and never while taps are ignored.
    const bool cue = takesTaps() && !isPopup && !SceneManager::isChangePending();
    // Worked out from scratch, so it overrides the opacity that setUpLine or hideBoxesAndMark gave
    // the mark earlier.
    if (auto mark = nextMark.lock()) mark->setOpacity(cue ? 255 : 0);
    // With no speech box up (a narration row or a change effect before), a line says it too.
    bool boxShown = false;
    for (const auto* each : {&narratorBox, &heroBox, &heroineBox})
        if (auto b = each->lock()) boxShown |= b->getOpacity() != 0;
    if (auto hint = continueHint.lock()) hint->setOpacity(cue && !boxShown ? 255 : 0);
}

// The first tap on a line still typing reveals the rest, the next one moves on. Leaving
// STATE_TYPING is what stops update from typing further.
bool StoryScene::touchBegan(const eng::Touch& /*touch*/) {
    eng::log::debug("touch1");
    if (!takesTaps()) return false;
    eng::log::debug("touch2");
    if (storyState == STATE_TYPING) {
        if (eng::Label* line = lineLabel()) {
            for (int i = 0; i < line->getStringLength(); ++i)
                if (eng::Node* letter = line->getLetter(i)) letter->setVisible(true);
        }
        storyState = STATE_READING;
    } else if (storyState == STATE_READING) {
        nextRow();
    }
    return false; // the story never claims a touch
}

// May step past the last row; setUpComment recognises that index as the end of the chapter.
void StoryScene::nextRow() {
    ++rowIndex;
    setUpComment();
}

// Acts on release: a touch that is cancelled just restores the colour and skips nothing.
void StoryScene::touchEvent(eng::Node* sender, eng::ui::TouchPhase type) {
    auto* button = dynamic_cast<eng::ui::Button*>(sender);
    switch (type) {
    case eng::ui::TouchPhase::Began:
        eng::log::debug("TouchEventType::BEGAN");
        if (button) button->setColor(kPressedGrey);
        break;
    case eng::ui::TouchPhase::Moved:
        eng::log::debug("TouchEventType::MOVED");
        break;
    case eng::ui::TouchPhase::Ended:
        if (button) button->setColor(kWhite);
        skipStory();
        break;
    case eng::ui::TouchPhase::Cancelled:
        eng::log::debug("TouchEventType::CANCELED");
        if (button) button->setColor(kWhite);
        break;
    }
}

// Leaves without going through endOfStory, so neither the chapter id nor exp changes. A replay
// returns to the gallery and leaves the owed mark untouched.
void StoryScene::skipStory() {
    SoundManager::playSE(assets::Sound::ButtonNegative);
    // The player has declined the chapter: no launch brings it back (the gallery still does).
    if (!isGalleryReplay()) PlayerData::setOwed(PlayerData::Owed::Chapter, false);
    SceneManager::gotoScene(isGalleryReplay() ? SceneManager::SCENE_GALLERY : SceneManager::SCENE_MAIN,
                            SceneManager::SCENE_STORY);
}

void StoryScene::eventFromView(const std::string& name, eng::Node* /*object*/) {
    // Sent by the clear bonus popup. It is handled before the state check because the chapter has
    // ended in STATE_READING by then.
    if (name == events::GOTO_MAIN) {
        SceneManager::gotoScene(SceneManager::SCENE_MAIN, SceneManager::SCENE_BATTLE);
        return;
    }
    // The name-entry popups are the only senders of the rest.
    if (storyState != STATE_NAMING) return;
    // The event name tells confirmName which of the three names was typed. The state remains
    // STATE_NAMING until the player confirms, and asking again works because rowIndex has not
    // moved.
    if (name == events::EDIT_USER_NAME || name == events::EDIT_CHARA_A_NAME || name == events::EDIT_CHARA_B_NAME)
        confirmName(name);
    else if (name == events::EDIT_NAME_SUBMIT) nextRow();
    else if (name == events::EDIT_NAME_RE_EDIT) setUpComment();
}

void StoryScene::dumpScreen(nlohmann::json& out) const {
    Base::dumpScreen(out);
    out["chapter"] = chapterId();
    out["storyState"] = storyState;
    out["rowIndex"] = rowIndex;
    out["rows"] = rows.size();
    out["line"] = nullptr;
    if (eng::Label* line = lineLabel()) out["line"] = {{"text", line->getString()}, {"shown", shownLetters(*line)}};
    auto plate = nameLabel.lock();
    // The plate and the narration label keep their last text while hidden, so opacity decides
    // whether it is reported or null.
    out["speaker"] =
        plate && plate->getOpacity() > 0 ? nlohmann::json(plate->getString()) : nlohmann::json(nullptr);
    auto black = fadeLayer.lock();
    auto narration = narrationLabel.lock();
    out["narration"] = black && narration && black->getOpacity() > 0 ? nlohmann::json(narration->getString())
                                                                     : nlohmann::json(nullptr);
    out["isNarrating"] = isNarrating;
    out["isChanging"] = isChanging;
    out["isContinuing"] = isContinuing;
    out["isEnding"] = isEnding;
    out["isNameEntry"] = storyState == STATE_NAMING;
    auto skip = skipButton_.lock();
    // False also when this chapter was built without a skip button.
    out["skip"] = skip && skip->isVisible();
}
