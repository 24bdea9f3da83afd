/* The INI reader of the page build, for when Debian's inih source package cannot be fetched:
 * the one call the settings use, with inih's interface and rules (sections in brackets, "name =
 * value" or "name: value", ';' and '#' comment lines, ';' after a blank ends a value, lines of at
 * most INI_MAX_LINE - 1 characters; the line number of the first error is returned, every other
 * line still counts). */
#ifndef TAPSTORY_WEB_INI_H
#define TAPSTORY_WEB_INI_H

#ifdef __cplusplus
extern "C" {
#endif

#define INI_MAX_LINE 200

typedef int (*ini_handler)(void* user, const char* section, const char* name, const char* value);

int ini_parse_string(const char* string, ini_handler handler, void* user);

#ifdef __cplusplus
}
#endif

#endif
