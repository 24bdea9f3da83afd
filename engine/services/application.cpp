// The target platform setting and the rule for which addresses may be opened.
#include "engine/application.h"

#include "engine/log.h"
#include "engine/settings.h"
#include "services/web_address.h"

#include <algorithm>
#include <cctype>

namespace eng {
namespace {

struct PlatformName {
    const char* name;
    TargetPlatform platform;
};
// Read in both directions, by parseTargetPlatform and targetPlatformName. Names must be in lower
// case, because startsWithNoCase lowers only the text it is given.
constexpr PlatformName kPlatforms[] = {{"android", TargetPlatform::Android},
                                       {"iphone", TargetPlatform::IPhone},
                                       {"ipad", TargetPlatform::IPad},
                                       {"desktop", TargetPlatform::Desktop}};

// std::tolower is undefined for negative values other than EOF, which a plain char above 0x7f can
// be; hence the cast.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The prefix must already be lower case. The size test comes first because std::equal would
// otherwise read past the end of a shorter s.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(), [](char p, char c) { return lower(c) == p; });
}

} // namespace

std::optional<TargetPlatform> parseTargetPlatform(std::string_view name) {
    for (const auto& p : kPlatforms) {
        // Equal length turns the prefix test into a whole match: "iPad" is accepted, "ipad2" is
        // not.
        if (name.size() == std::char_traits<char>::length(p.name) && startsWithNoCase(name, p.name)) return p.platform;
    }
    return std::nullopt;
}

const char* targetPlatformName(TargetPlatform platform) {
    for (const auto& p : kPlatforms) {
        if (p.platform == platform) return p.name;
    }
    return "unknown";
}

TargetPlatform targetPlatformSetting(const Settings& settings) {
    std::string value = settings.get("platform.target");
    // A missing key and an empty value both arrive here as an empty string and give Android
    // without a warning; only an unknown name is logged.
    if (value.empty()) return TargetPlatform::Android;
    if (auto p = parseTargetPlatform(value)) return *p;
    log::warn("settings: platform.target is \"{}\", which names no platform (android, iphone, ipad or desktop); "
              "android is used",
              value);
    return TargetPlatform::Android;
}

bool isWebAddress(std::string_view url) {
    size_t schemeEnd;
    if (startsWithNoCase(url, "https://")) schemeEnd = 8;
    else if (startsWithNoCase(url, "http://")) schemeEnd = 7;
    else return false;
    if (url.size() == schemeEnd || url[schemeEnd] == '/') return false; // no host
    return std::none_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        // Blanks, control characters and DEL are refused anywhere in the address. Bytes from 0x80
        // up pass, so UTF-8 letters are allowed.
        return u <= 0x20 || u == 0x7f;
    });
}

bool acceptWebAddress(const std::string& url) {
    if (isWebAddress(url)) return true;
    log::warn("urls: refused to open \"{}\": only http and https addresses are opened", url);
    return false;
}

} // namespace eng
