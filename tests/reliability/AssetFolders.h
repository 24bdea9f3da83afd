#pragma once
// Asset folders made for a test: the shipped assets linked in, but for the parts the test makes
// itself (damaged or shortened copies).
#include <string>
#include <vector>

namespace rel {

// Links every entry of the shipped asset folder into `root` except those named in `except`.
void linkShippedAssets(const std::string& root, const std::vector<std::string>& except);

} // namespace rel
