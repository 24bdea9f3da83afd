// The settings reader on any bytes: the INI text merged, then every value read back as text, as
// a number, as the platform setting and as a web address.
#include "engine/application.h"
#include "engine/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    eng::Settings settings;
    settings.mergeIni(fuzz::text(data, size), "fuzz.ini");
    // A second file over the first, as the user's file goes over the shipped one.
    settings.mergeIni(fuzz::text(data, size / 2), "fuzz-user.ini");
    std::size_t sum = 0;
    for (const auto& [key, value] : settings.values()) {
        if (settings.get(key) != value) __builtin_trap(); // what was read is what is given back
        sum += static_cast<std::size_t>(settings.getInt(key, 7));
        sum += eng::isWebAddress(value);
    }
    sum += static_cast<std::size_t>(eng::targetPlatformSetting(settings));
    return static_cast<int>(sum & 0);
}
