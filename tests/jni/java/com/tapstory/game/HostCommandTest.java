package com.tapstory.game;

import java.util.List;

/** Checks the host's reading of the game's calls and its book of pending reminders. */
public final class HostCommandTest {
    private static int failures = 0;

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.err.println("FAILED: " + what);
        }
    }

    public static void main(String[] args) {
        HostCommand cancel = HostCommand.read("cancelLocalNotification", "", "", "", 0, 0, 0);
        check(cancel != null && cancel.kind == HostCommand.Kind.CANCEL_ALL, "cancel is read as cancel-all");

        String emoji = "\u4f60\u56de\u6765\u5566 \uD83D\uDE00";
        HostCommand one = HostCommand.read("onLocalNotification", emoji, emoji, "", 3600, 1767225601, 0);
        check(one != null && one.kind == HostCommand.Kind.SCHEDULE, "schedule is read as schedule");
        check(one.text.equals(emoji), "the text is kept whole");
        check(one.delaySeconds == 3600 && one.number == 1767225601, "delay and number are kept");
        check(one.fireAtMillis(1000L) == 1000L + 3600L * 1000L, "fire time is now plus the delay");

        HostCommand late = HostCommand.read("onLocalNotification", "x", "x", "", -5, 7, 0);
        check(late.delaySeconds == 0, "a negative delay shows at once");
        HostCommand big = HostCommand.read("onLocalNotification", "x", "x", "", 259200, 7, 0);
        check(big.fireAtMillis(0L) == 259200000L, "a 72-hour delay does not overflow");
        HostCommand fallback = HostCommand.read("onLocalNotification", "", "second", "", 1, 7, 0);
        check(fallback.text.equals("second"), "an empty first text falls back to the second");

        check(HostCommand.read("rebootPhone", "", "", "", 0, 0, 0) == null, "an unknown command is refused");
        check(HostCommand.read(null, null, null, null, 0, 0, 0) == null, "a null command is refused");

        ReminderBook book = new ReminderBook();
        book.add(11);
        book.add(12);
        book.add(11);
        check(book.size() == 2, "a number is kept once");
        ReminderBook again = ReminderBook.decode(book.encode());
        check(again.contains(11) && again.contains(12) && again.size() == 2, "the book survives encode and decode");
        List<Integer> taken = again.takeAll();
        check(taken.size() == 2 && taken.get(0) == 11 && again.size() == 0, "takeAll empties in order");
        ReminderBook damaged = ReminderBook.decode("5,,junk, 6 ,");
        check(damaged.size() == 2 && damaged.contains(5) && damaged.contains(6), "junk in a saved book is skipped");
        check(ReminderBook.decode(null).size() == 0, "no saved book is an empty one");

        if (failures > 0) {
            System.err.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("host command checks passed");
    }
}
