#pragma once
// Reading typed values from text: tools set stored settings and player fields from text.
#include "data/SavedKeys.h"
#include "engine/store.h"

#include <optional>
#include <string>

// `text` read as a value of `type`: a whole number in the int range, a finite number, "true" or
// "false" ("1" or "0"), or any text. Nothing when it does not read as that type.
std::optional<eng::StoreValue> parseTypedText(SavedType type, const std::string& text);
// What a value of `type` looks like, for messages ("a whole number").
const char* describeType(SavedType type);
