package com.tapstory.game;

import android.Manifest;
import android.app.Activity;
import android.app.AlarmManager;
import android.content.Context;
import android.content.SharedPreferences;
import android.content.pm.PackageManager;
import android.os.Build;
import android.os.Bundle;
import android.util.Log;

/**
 * The host activity: it loads the game library and, on the game's request, schedules and cancels
 * the reminder notifications that show while the game is closed. The game calls
 * {@link #nativeLaunch} through JNI on its main thread.
 */
public class AppActivity extends Activity {
    private static final String TAG = "tapstory";
    private static final String PREFS = "tapstory.reminders";
    private static final String PREF_PENDING = "pending";

    private static final int REQUEST_NOTIFICATIONS = 1;

    // Written on the UI thread, read on the game's thread.
    private static volatile Context appContext;

    static {
        System.loadLibrary("tapstory");
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        appContext = getApplicationContext();
        ReminderReceiver.createChannel(appContext);
        askForNotifications();
    }

    /** From Android 13 on, reminders show only once the player has allowed notifications. */
    private void askForNotifications() {
        if (Build.VERSION.SDK_INT < Build.VERSION_CODES.TIRAMISU) return;
        if (checkSelfPermission(Manifest.permission.POST_NOTIFICATIONS) == PackageManager.PERMISSION_GRANTED) return;
        requestPermissions(new String[] {Manifest.permission.POST_NOTIFICATIONS}, REQUEST_NOTIFICATIONS);
    }

    /** The game's one call into the host (see HostCommand for the arguments). */
    public static void nativeLaunch(String command, String text, String sameText, String empty,
                                    int delaySeconds, int number, int unused) {
        HostCommand c = HostCommand.read(command, text, sameText, empty, delaySeconds, number, unused);
        if (c == null) {
            Log.w(TAG, "nativeLaunch: unknown command " + command);
            return;
        }
        Context context = appContext;
        if (context == null) {
            Log.w(TAG, "nativeLaunch before the activity exists: " + c);
            return;
        }
        SharedPreferences prefs = context.getSharedPreferences(PREFS, Context.MODE_PRIVATE);
        ReminderBook book = ReminderBook.decode(prefs.getString(PREF_PENDING, ""));
        AlarmManager alarms = (AlarmManager) context.getSystemService(Context.ALARM_SERVICE);
        if (c.kind == HostCommand.Kind.CANCEL_ALL) {
            for (int n : book.takeAll()) {
                alarms.cancel(ReminderReceiver.pendingIntent(context, n, ""));
            }
        } else {
            alarms.set(AlarmManager.RTC_WAKEUP, c.fireAtMillis(System.currentTimeMillis()),
                    ReminderReceiver.pendingIntent(context, c.number, c.text));
            book.add(c.number);
        }
        // Written through before the game goes on: a kill right after an apply() would lose the
        // list, and the reminders it names could then never be cancelled.
        if (!prefs.edit().putString(PREF_PENDING, book.encode()).commit()) {
            Log.w(TAG, "nativeLaunch: the list of pending reminders could not be written");
        }
    }
}
