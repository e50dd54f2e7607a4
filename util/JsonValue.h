#pragma once

// Checked accessors over cJSON documents from outside (map parameters, skill parameter
// texts): a member of the wrong type reads as absent, never as a zero that looks real.

#include <cjson/cJSON.h>

#include <memory>
#include <optional>
#include <string>

namespace korvo_util {

struct JsonDeleter {
    void operator()(cJSON* j) const { cJSON_Delete(j); }
};
using JsonDoc = std::unique_ptr<cJSON, JsonDeleter>;

// The parsed document, or null when the text does not parse. Bounded by the text's length
// (embedded zero bytes end nothing early and do not read past the end).
JsonDoc jsonParse(const std::string& text);

// The last member of that name of an object (later members win), or null; null for a
// non-object.
const cJSON* jsonMember(const cJSON* object, const char* name);

// A member of the wanted type, or nullopt / null.
std::optional<int> jsonInt(const cJSON* object, const char* name);
std::optional<std::string> jsonString(const cJSON* object, const char* name);
const cJSON* jsonArray(const cJSON* object, const char* name);
const cJSON* jsonObject(const cJSON* object, const char* name);

// A number's value as an int, truncated and saturated as every battle conversion is.
int jsonNumberToInt(const cJSON* number);

}  // namespace korvo_util
