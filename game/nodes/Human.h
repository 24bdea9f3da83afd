#pragma once
// The character figure: a body picture with a face picture on top, shown by the home screen and
// the story screen. The screen picks the character (setHumanId), the expression (setFace) and
// makes it bounce when touched (touchChara).
//
// Once its frame update is started (scheduleUpdate), the figure on the home screen lives on its
// own: every 302 frames it may ask the screen for a line ("onTalking"); in heaven mode (the
// player's charaId is 11) translucent visitors, characters 2 to 9 picked at random, fade in,
// may speak, fade out and are followed by the next one, without end.
#include "engine/node.h"

#include <string>

class Screen;

class Human : public eng::Node {
public:
    static eng::Ptr<Human> create() { return eng::make<Human>(); }
    bool init() override;
    const char* kind() const override { return "Human"; }

    // Shows character `id` (ignored when it is already shown). On the story screen 0 means
    // nobody: the figure fades out. Only characters 3 to 8 show a face. 11 starts a shake of the
    // body that only 24 stops.
    void setHumanId(int id);
    // 0 fades the face out over 1 s; any other number shows that face picture.
    void setFace(int face);
    // A short bounce of the body.
    void touchChara();
    // Picks the next heaven visitor (2 to 9) and shows it.
    void changeHChara();

    virtual int getHeavenCharaId() const { return heavenCharaId; }
    virtual void setHeavenCharaId(int id) { heavenCharaId = id; }
    virtual int getTimerHeaven() const { return timerHeaven; }
    virtual void setTimerHeaven(int t) { timerHeaven = t; }

    // The talk cycle, or the heaven visitor cycle when the player's charaId is 11.
    void update(float dt) override;

    static std::string bodyPicture(int id);   // the catalogue's body picture
    static std::string facePicture(int face); // the catalogue's face picture
    static bool hasFace(int id) { return id >= 3 && id <= 8; }

    static constexpr int HEAVEN_CHARA_ID = 11;
    static constexpr int SHAKE_START_ID = 11;
    static constexpr int SHAKE_STOP_ID = 24;
    static constexpr int SHAKE_TAG = 999;
    static constexpr int FADE_TAG = 998;         // the fades of setHumanId and setFace
    static constexpr int BODY_LAYER_TAG = 3;
    static constexpr int TALK_FRAMES = 300;      // a talk attempt once the timer passes this
    // Heaven cycle, in frames of the current visitor.
    static constexpr int HEAVEN_FADE_IN_END = 119;
    static constexpr int HEAVEN_HIDE_SERIF = 380;
    static constexpr int HEAVEN_VISIBLE_END = 600;
    static constexpr int HEAVEN_TALK_EVERY = 100;
    static constexpr int HEAVEN_FADE_OUT_STEP = 2;

    Screen* owner = nullptr;       // the screen showing the figure (not owned)
    int heavenCharaId = -1;      // the current heaven visitor
    int timerHeaven = 0;         // frames since the visitor was chosen
    int humanId = -1;            // the character shown
    int talkTimer = 0;           // frames since the last talk attempt
    // Children of the figure, held weakly: with a picture gone the figure shows and does nothing.
    eng::Weak<eng::LayerColor> bodyLayer; // holds both pictures; what bounces
    eng::Weak<eng::Sprite> bodySprite;
    eng::Weak<eng::Sprite> faceSprite;

private:
    void updateTalk();
    void updateHeaven();
    // A random bit is 0 and the owner is the home screen: ask it for a line.
    void tryToTalk();
    bool ownerIs(const char* screenName) const;
};
