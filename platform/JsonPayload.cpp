/*
 * Parses a host payload once, in the constructor; the typed readers go through member, so a
 * payload that failed to parse, or whose root is no object, reads as absent everywhere.
 */
#include "platform/JsonPayload.h"

namespace platform {

JsonPayload::JsonPayload(const std::string& text) {
    // Iterative parsing: a deeply nested payload must not exhaust the stack.
    doc_.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    ok_ = !doc_.HasParseError() && doc_.IsObject();
}

const rapidjson::Value* JsonPayload::member(const char* name) const {
    // FindMember may only be called on an object, which ok_ guarantees.
    if (!ok_) return nullptr;
    auto it = doc_.FindMember(name);
    return it == doc_.MemberEnd() ? nullptr : &it->value;
}

std::string JsonPayload::text(const char* name) const {
    const rapidjson::Value* v = member(name);
    if (!v || !v->IsString()) return std::string();
    // The explicit length keeps a text with an embedded NUL whole.
    return std::string(v->GetString(), v->GetStringLength());
}

std::optional<int> JsonPayload::integer(const char* name) const {
    const rapidjson::Value* v = member(name);
    if (!v || !v->IsInt()) return std::nullopt;
    return v->GetInt();
}

}  // namespace platform
