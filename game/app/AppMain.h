#pragma once
// The application object the engine drives: the launch sequence (title, player data, story
// repairs, first screen), and what happens when the app leaves and returns to the foreground.
#include "engine/application.h"

class AppMain : public eng::AppDelegate {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Cancels the pending reminders and, once the story has begun, schedules four new ones.
    static void checkLocalNotifications();

    // The launch steps after the title scene, one by one (each saved at once).
    static void repairStory();
    // True when a name is missing: the progress is reset and the story screen opens.
    static bool isFreshStart();
    // True when a cycle ended but the app closed before the new cycle's opening chapter granted
    // its clear bonus: the story screen opens on that chapter again.
    static bool owesClearBonus();
    // What the last run earned and did not finish giving: experience whose particles had not
    // landed, a level-up whose target was reached (stored with its chapter owed) and a heart
    // that had not landed.
    static void giveWhatIsOwed();
    // True when a chapter was unlocked and not read to its end: the story screen opens on it.
    static bool owesChapter();
};
