package com.tapstory.game;

import java.util.ArrayList;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Set;

/**
 * The numbers of the notifications scheduled and not yet cancelled, kept between runs as one
 * line of text (the numbers separated by commas), so that a cancel reaches the alarms of an
 * earlier run too. Plain Java, so that it is tested off the device.
 */
public final class ReminderBook {
    private final Set<Integer> numbers = new LinkedHashSet<>();

    /** The book saved as {@link #encode()}; anything that is not a number is skipped. */
    public static ReminderBook decode(String saved) {
        ReminderBook book = new ReminderBook();
        if (saved == null) {
            return book;
        }
        for (String part : saved.split(",")) {
            String p = part.trim();
            if (p.isEmpty()) {
                continue;
            }
            try {
                book.numbers.add(Integer.parseInt(p));
            } catch (NumberFormatException e) {
                // a damaged entry names no alarm of ours
            }
        }
        return book;
    }

    public String encode() {
        StringBuilder out = new StringBuilder();
        for (int n : numbers) {
            if (out.length() > 0) {
                out.append(',');
            }
            out.append(n);
        }
        return out.toString();
    }

    public void add(int number) {
        numbers.add(number);
    }

    public boolean contains(int number) {
        return numbers.contains(number);
    }

    public int size() {
        return numbers.size();
    }

    /** Every number, in the order they were added, leaving the book empty. */
    public List<Integer> takeAll() {
        List<Integer> all = new ArrayList<>(numbers);
        numbers.clear();
        return all;
    }
}
