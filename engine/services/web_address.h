#pragma once
// The one check every address opener makes before it opens anything.
#include <string>

namespace eng {

// isWebAddress(url), with a log line when the address is refused.
bool acceptWebAddress(const std::string& url);

} // namespace eng
