#pragma once

// Pieces the battle controls share: the guide armature made from a path, and a checked
// reader of the entity-function parameter texts.

#include <rapidjson/document.h>

#include <string>

namespace engine {
class Armature;
class Node;
}  // namespace engine

namespace controls {

// A path is an armature name already loaded (neither "/" nor "."), or an armature file whose
// base name names the armature. A directory without extension, an absolute path or one
// holding ".." makes nothing (the last two logged). Null when no armature could be made.
engine::Armature* makeGuideArmature(const std::string& path);
// Adds the guide under `name` to `parent`, centred and scaled, and loops `action`.
bool playGuideOn(engine::Node* parent, const std::string& path, const std::string& action, float scale = 1.f);
void stopGuideOn(engine::Node* parent, const std::string& name);

// The parameter text of an entity function: an object with an array "opt". Members read
// through the accessors; a member of the wrong type counts as absent.
class FuncParams {
public:
    explicit FuncParams(const std::string& text);
    bool ok() const { return m_ok; }
    const rapidjson::Value& opts() const { return m_doc["opt"]; }

    static bool has(const rapidjson::Value& v, const char* key);
    static bool isTrue(const rapidjson::Value& v, const char* key);
    // Null when absent or not a string.
    static const char* str(const rapidjson::Value& v, const char* key);
    static bool number(const rapidjson::Value& v, const char* key, double& out);
    static bool integer(const rapidjson::Value& v, const char* key, int& out);

private:
    rapidjson::Document m_doc;
    bool m_ok = false;
};

}  // namespace controls
