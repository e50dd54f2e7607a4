#include "util/JsonValue.h"

#include <cstring>

#include "util/SaturatingCast.h"

namespace korvo_util {

JsonDoc jsonParse(const std::string& text) {
    if (text.empty()) return nullptr;
    return JsonDoc(cJSON_ParseWithLength(text.data(), text.size()));
}

const cJSON* jsonMember(const cJSON* object, const char* name) {
    if (!object || !cJSON_IsObject(object)) return nullptr;
    const cJSON* found = nullptr;
    for (const cJSON* c = object->child; c; c = c->next)
        if (c->string && std::strcmp(c->string, name) == 0) found = c;
    return found;
}

int jsonNumberToInt(const cJSON* number) {
    if (!number || !cJSON_IsNumber(number)) return 0;
    return saturatingToInt(number->valuedouble);
}

std::optional<int> jsonInt(const cJSON* object, const char* name) {
    const cJSON* m = jsonMember(object, name);
    if (!m || !cJSON_IsNumber(m)) return std::nullopt;
    return jsonNumberToInt(m);
}

std::optional<std::string> jsonString(const cJSON* object, const char* name) {
    const cJSON* m = jsonMember(object, name);
    if (!m || !cJSON_IsString(m) || !m->valuestring) return std::nullopt;
    return std::string(m->valuestring);
}

const cJSON* jsonArray(const cJSON* object, const char* name) {
    const cJSON* m = jsonMember(object, name);
    return (m && cJSON_IsArray(m)) ? m : nullptr;
}

const cJSON* jsonObject(const cJSON* object, const char* name) {
    const cJSON* m = jsonMember(object, name);
    return (m && cJSON_IsObject(m)) ? m : nullptr;
}

}  // namespace korvo_util
