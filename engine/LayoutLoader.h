#pragma once

#include <string>

namespace engine {

class Node;
class Timeline;

// Builds node trees and timelines from layout files (format: LayoutFormat.md beside this
// file). A layout path such as "Gui/Tips.csb" names the file at that path under the resource
// root and search paths; when there is none, the same path with ".json" appended.
// A missing or malformed file gives null and a log line.
class LayoutLoader {
public:
    // The root node, autoreleased.
    static Node* createNode(const std::string& path);
    // The layout's timeline, autoreleased; null also when the file has none.
    static Timeline* createTimeline(const std::string& path);

    // The same from a document in memory; `source` names it in log lines.
    static Node* createNodeFromString(const std::string& json, const std::string& source);
    static Timeline* createTimelineFromString(const std::string& json, const std::string& source);
};

}  // namespace engine
