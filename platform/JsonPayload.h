#pragma once

// A host payload read member by member: it counts only when it parses and its root is an
// object; a missing member, or one of another type, reads as absent.

#include <rapidjson/document.h>

#include <optional>
#include <string>

namespace platform {

class JsonPayload {
public:
    explicit JsonPayload(const std::string& text);
    bool ok() const { return ok_; }
    // Null when absent.
    const rapidjson::Value* member(const char* name) const;
    // Empty when absent or not a string.
    std::string text(const char* name) const;
    std::optional<int> integer(const char* name) const;

private:
    rapidjson::Document doc_;
    bool ok_ = false;
};

}  // namespace platform
