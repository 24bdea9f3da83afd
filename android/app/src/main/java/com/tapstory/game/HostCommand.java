package com.tapstory.game;

/**
 * One request of the game to the host activity, read from the seven arguments of
 * {@code nativeLaunch}: the command word, the notification text twice, an empty text, the delay
 * in seconds, the notification number and an unused 0. Plain Java, so that it is tested off the
 * device.
 */
public final class HostCommand {
    public static final String CANCEL_WORD = "cancelLocalNotification";
    public static final String SCHEDULE_WORD = "onLocalNotification";

    public enum Kind { CANCEL_ALL, SCHEDULE }

    public final Kind kind;
    /** The notification text (empty for CANCEL_ALL). */
    public final String text;
    /** Seconds until the notification shows, never below 0. */
    public final int delaySeconds;
    /** The notification number: it names the notification, so a later one of the same number replaces it. */
    public final int number;

    private HostCommand(Kind kind, String text, int delaySeconds, int number) {
        this.kind = kind;
        this.text = text;
        this.delaySeconds = delaySeconds;
        this.number = number;
    }

    /** The command of one call, or null for a command word the host does not know. */
    public static HostCommand read(String command, String text, String sameText, String empty,
                                   int delaySeconds, int number, int unused) {
        if (CANCEL_WORD.equals(command)) {
            return new HostCommand(Kind.CANCEL_ALL, "", 0, 0);
        }
        if (SCHEDULE_WORD.equals(command)) {
            String shown = text != null && !text.isEmpty() ? text : (sameText != null ? sameText : "");
            return new HostCommand(Kind.SCHEDULE, shown, Math.max(0, delaySeconds), number);
        }
        return null;
    }

    /** When the notification is due, given the current time in milliseconds. */
    public long fireAtMillis(long nowMillis) {
        return nowMillis + delaySeconds * 1000L;
    }

    @Override
    public String toString() {
        return kind == Kind.CANCEL_ALL ? CANCEL_WORD
                : SCHEDULE_WORD + " #" + number + " in " + delaySeconds + " s: " + text;
    }
}
