// Settings from INI files, read with inih: "section.key" values, later files win.
#include "engine/settings.h"

#include "engine/files.h"
#include "engine/log.h"

#include <ini.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace eng {
namespace {

// inih calls this for each name and value; returning 0 would mark the line as an error. "target"
// under [platform] is stored as "platform.target", and a name before any section keeps its bare
// name.
int onValue(void* user, const char* section, const char* name, const char* value) {
    auto& values = *static_cast<std::map<std::string, std::string>*>(user);
    std::string key = *section ? std::string(section) + "." + name : std::string(name);
    // Assignment replaces an earlier value, which is what lets a later line or file win.
    values[key] = value;
    return 1;
}

} // namespace

std::string Settings::get(const std::string& sectionKey, const std::string& fallback) const {
    auto it = values_.find(sectionKey);
    // The fallback is for a missing key only; a key with an empty value returns the empty string.
    return it == values_.end() ? fallback : it->second;
}

int Settings::getInt(const std::string& sectionKey, int fallback) const {
    auto it = values_.find(sectionKey);
    if (it == values_.end()) return fallback;
    const std::string& s = it->second;
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole value must be used up: "12px" stops at "p" and is rejected, as are an empty value,
    // a leading "+" and a number too big for int. "-5" is fine.
    if (ec != std::errc() || end != s.data() + s.size()) {
        log::warn("settings: {} is \"{}\", not a whole number; {} is used", sectionKey, s, fallback);
        return fallback;
    }
    return v;
}

bool Settings::mergeIni(const std::string& text, const std::string& sourceName) {
    // inih cuts lines at INI_MAX_LINE and reads an indented line as the continuation of the value
    // before it; our values are single lines, so leading blanks go and an overlong line is
    // reported and left out rather than split into two wrong ones.
    std::string clean;
    clean.reserve(text.size());
    bool ok = true;
    int lineNo = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ++lineNo;
        size_t first = text.find_first_not_of(" \t", start);
        // The search stops at a newline by itself, so this matters only when the text ends in
        // blanks and npos comes back.
        if (first > end) first = end;
        // The longest line kept has INI_MAX_LINE - 2 characters, leaving room for its newline and
        // the closing NUL.
        if (end - first >= INI_MAX_LINE - 1) {
            log::error("settings: {}:{}: line longer than {} characters; it is ignored", sourceName, lineNo,
                       INI_MAX_LINE - 2);
            ok = false;
        } else {
            clean.append(text, first, end - first);
        }
        // Written for dropped lines too, so that the line number inih reports matches the source
        // text.
        clean += '\n';
        start = end + 1;
    }
    // Values go straight into values_ as they are parsed, so a false result can still have merged
    // the good lines. A positive rc is the first line in error.
    int rc = ini_parse_string(clean.c_str(), onValue, &values_);
    if (rc > 0) {
        log::error("settings: {}:{}: syntax error; the line is ignored", sourceName, rc);
        ok = false;
    } else if (rc < 0) {
        log::error("settings: {}: could not be parsed", sourceName);
        ok = false;
    }
    return ok;
}

bool Settings::mergeFile(const std::string& path) {
    std::error_code ec;
    // A file that does not exist is normal and counts as success.
    if (!std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::error("settings: cannot read {}", path);
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return mergeIni(text, path);
}

void Settings::load(Files& assets, const std::string& userFolder) {
    // The shipped file goes first so that the user's file overrides it key by key. Failures are
    // logged by the merge and do not stop the load.
    if (auto shipped = assets.readText("settings.ini")) mergeIni(*shipped, assets.fullPath("settings.ini"));
    if (!userFolder.empty()) mergeFile((std::filesystem::path(userFolder) / "settings.ini").string());
}

} // namespace eng
