package com.tapstory.game;

import java.util.ArrayList;
import java.util.List;

/**
 * Stands in for the Android activity in the JVM tests: the same class name and nativeLaunch
 * signature, reading each call with the real HostCommand and remembering what arrived.
 */
public final class AppActivity {
    private static final List<String> calls = new ArrayList<>();
    private static final ReminderBook book = new ReminderBook();
    /** Set by the tests: the next call throws, as a host in trouble would. */
    static boolean throwNext = false;

    private AppActivity() {}

    public static void nativeLaunch(String command, String text, String sameText, String empty,
                                    int delaySeconds, int number, int unused) {
        if (throwNext) {
            throwNext = false;
            throw new IllegalStateException("the host failed");
        }
        if ("throw".equals(command)) {
            throw new IllegalStateException("the host refused");
        }
        HostCommand c = HostCommand.read(command, text, sameText, empty, delaySeconds, number, unused);
        if (c != null && c.kind == HostCommand.Kind.CANCEL_ALL) {
            book.takeAll();
        } else if (c != null) {
            book.add(c.number);
        }
        // Fields joined by U+001F; the last one is Java's own count of code points in the text,
        // so that a character outside the BMP is seen as one letter on this side too.
        calls.add(String.join("\u001f", command, text, sameText, empty, Integer.toString(delaySeconds),
                Integer.toString(number), Integer.toString(unused),
                Integer.toString(text.codePointCount(0, text.length()))));
    }

    /** The calls since the last take, each as its fields joined by U+001F. */
    public static String[] takeCalls() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    /** How many reminders the book holds after the calls so far. */
    public static int pendingReminders() {
        return book.size();
    }
}
