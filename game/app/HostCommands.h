#pragma once
// The commands the game sends the host through nativeLaunch, and that every host (the Android
// activity, the desktop's) answers.
namespace hostcommands {
inline constexpr const char* CANCEL_NOTIFICATIONS = "cancelLocalNotification"; // drop every reminder
inline constexpr const char* SCHEDULE_NOTIFICATION = "onLocalNotification";    // one reminder, due after a delay
} // namespace hostcommands
