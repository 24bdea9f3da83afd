/* See ini.h. */
#include "ini.h"

#include <ctype.h>
#include <string.h>

/* Cuts a string into lines, copying each into a stack buffer so that the caller's text stays
   untouched. A section header is remembered for the lines below it, and each pair goes to the
   handler, whose pointers hold only during that call. A bad line does not stop the parse: the
   first one's number is returned, or 0. */
#define MAX_SECTION 50
#define MAX_NAME 50

static char* rstrip(char* s) {
    char* p = s + strlen(s);
    while (p > s && isspace((unsigned char)p[-1])) *--p = '\0';
    return s;
}

static char* lskip(char* s) {
    while (*s && isspace((unsigned char)*s)) ++s;
    return s;
}

/* The first of `chars` in s, or of ';' after a blank when `inline_comment`; else the end. */
static char* find_either(char* s, const char* chars, int inline_comment) {
    int was_space = 0;
    /* With empty `chars` only a comment can stop this: "b;c ;d" stops at the second ';', as the
       first follows no blank. */
    while (*s && !strchr(chars, *s) && !(inline_comment && was_space && *s == ';')) {
        was_space = isspace((unsigned char)*s);
        ++s;
    }
    return s;
}

static void copy_cut(char* dest, const char* src, size_t size) {
    /* strncpy leaves no terminator when src fills the space, so the next line adds it. */
    strncpy(dest, src, size - 1);
    dest[size - 1] = '\0';
}

int ini_parse_string(const char* string, ini_handler handler, void* user) {
    char line[INI_MAX_LINE];
    char section[MAX_SECTION] = "";
    int lineno = 0, error = 0;
    const char* at = string;
    if ((unsigned char)at[0] == 0xEF && (unsigned char)at[1] == 0xBB && (unsigned char)at[2] == 0xBF) at += 3;
    while (*at) {
        const char* end = strchr(at, '\n');
        size_t len = end ? (size_t)(end - at) : strlen(at);
        size_t keep = len < sizeof line - 1 ? len : sizeof line - 1;
        memcpy(line, at, keep);
        line[keep] = '\0';
        /* Steps over the full length, so the tail of an overlong line is dropped, not parsed as
           another line. */
        at += len + (end ? 1 : 0);
        ++lineno;

        char* start = lskip(rstrip(line));
        if (*start == ';' || *start == '#' || *start == '\0') continue;
        if (*start == '[') {
            char* close = find_either(start + 1, "]", 0);
            if (*close == ']') {
                *close = '\0';
                copy_cut(section, start + 1, sizeof section);
            } else if (!error) {
                error = lineno;
            }
            continue;
        }
        /* Only the first separator splits: "a = b=c" gives "a" and "b=c". */
        char* sep = find_either(start, "=:", 1);
        if (*sep == '=' || *sep == ':') {
            *sep = '\0';
            char name[MAX_NAME];
            copy_cut(name, rstrip(start), sizeof name);
            char* value = lskip(sep + 1);
            char* comment = find_either(value, "", 1);
            *comment = '\0';
            rstrip(value);
            if (!handler(user, section, name, value) && !error) error = lineno;
        } else if (!error) {
            error = lineno;
        }
    }
    return error;
}
