#pragma once
// Reading typed values from text (tools set stored settings and player fields from text).
#include <optional>
#include <string>

std::optional<int> parseIntText(const std::string& text);
std::optional<double> parseDoubleText(const std::string& text);
// "true"/"false" or "1"/"0".
std::optional<bool> parseBoolText(const std::string& text);
