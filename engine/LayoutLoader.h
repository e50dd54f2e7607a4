#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Node;
class Timeline;

// Read access to the fields of one node of a layout file, for the factories of node kinds.
// A field of the wrong type makes the whole file fail to load.
class LayoutFields {
public:
    explicit LayoutFields(const void* object) : object_(object) {}
    std::optional<std::string> getString(const char* key) const;
    std::optional<double> getNumber(const char* key) const;
    std::optional<int> getInt(const char* key) const;
    std::optional<bool> getBool(const char* key) const;
    // An array of exactly n numbers.
    std::optional<std::vector<float>> getNumbers(const char* key, size_t n) const;

private:
    const void* object_;
};

// Builds node trees and timelines from layout files (format: LayoutFormat.md beside this
// file). A layout path such as "Gui/Tips.csb" names the file at that path under the resource
// root and search paths; when there is none, the same path with ".json" appended.
// A missing or malformed file gives null and a log line.
class LayoutLoader {
public:
    // The root node, autoreleased.
    static Node* createNode(const std::string& path);
    // The root node built as a part of the scene that adds it straight to itself (its own
    // layout, a box's, a bar's): of type engine::ScenePart, a Node, Layer or Layout as the file
    // says. A root of another kind, or an embedded one, fails to load.
    static Node* createScenePart(const std::string& path);
    // The layout's timeline, autoreleased; null also when the file has none.
    static Timeline* createTimeline(const std::string& path);

    // The same from a document in memory; `source` names it in log lines.
    static Node* createNodeFromString(const std::string& json, const std::string& source);
    static Node* createScenePartFromString(const std::string& json, const std::string& source);
    static Timeline* createTimelineFromString(const std::string& json, const std::string& source);

    // Adds (or replaces) a node kind: the factory returns a new autoreleased node from the
    // node's fields; the common fields (name, geometry, children...) are applied afterwards.
    using KindFactory = std::function<Node*(const LayoutFields&)>;
    static void registerKind(const std::string& kind, KindFactory factory);
};

}  // namespace engine
