#pragma once

// Named map parameters: V_ single values and A_ per-camp arrays, from a map record's JSON text
// or from a custom map's data-editor document. Lookups never fail through SMapInfo: a missing
// parameter reads as the shared empty value.

#include <cjson/cJSON.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class Entity;
namespace config::skill {
struct ParseValue;
}

struct SParseValueInfo {
    enum Kind { kEmpty = 0, kInt = 1, kArray = 2 };

    SParseValueInfo() = default;
    explicit SParseValueInfo(const cJSON* item);
    static SParseValueInfo makeInt(int v);
    static SParseValueInfo makeArray(std::vector<int> values);

    // kInt: the value; kArray: the element of the entity's camp c (1-based), else 0.
    // Inline for the plain value: skill values read it on every use.
    int GetValue(const Entity* entity) const { return kind == kInt ? value : arrayValue(entity); }
    // The same with the camp given directly (the battle entity gives its own camp).
    int GetValueForCamp(int camp) const;

    int kind = kEmpty;
    int value = 0;
    std::unique_ptr<std::vector<int>> array;

    static const SParseValueInfo ParseValueEmpty;

private:
    int arrayValue(const Entity* entity) const;
};

// How the value of an entity's camp is read; set by the entity layer (the map layer sits
// below it). Unset: every entity reads camp 0.
using EntityCampReader = int (*)(const Entity*);
void setEntityCampReader(EntityCampReader reader);

class ParseValueMgr {
public:
    ParseValueMgr() = default;
    ~ParseValueMgr() = default;
    ParseValueMgr(const ParseValueMgr&) = delete;
    ParseValueMgr& operator=(const ParseValueMgr&) = delete;

    // JSON: the members of a root object. Level data: a serialized data-editor document.
    // Text that does not have that shape adds nothing (with a log line).
    void init(const std::string& text, bool isJson);
    void deinit();

    const SParseValueInfo* GetParseValue(const std::string& name) const;
    const SParseValueInfo* GetParseValue(const config::skill::ParseValue* pv, int campIndex);
    bool GetIsCampDiff() const;
    const std::string& mapPath() const { return mapPath_; }
    const std::map<std::string, std::unique_ptr<SParseValueInfo>>& values() const { return values_; }

private:
    const SParseValueInfo* constant(int n);
    void store(const std::string& name, std::unique_ptr<SParseValueInfo> v);

    std::map<std::string, std::unique_ptr<SParseValueInfo>> values_;
    std::map<int, std::unique_ptr<SParseValueInfo>> constants_;
    std::string mapPath_;
};
