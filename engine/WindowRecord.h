#pragma once

// How a window was opened, kept on its root: its class, who opened it and what it was opened on.
// The openers of ui/neighbours/WindowOpening.h write it; a fresh copy of the window is made
// again from it (same class, owner and arguments).

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Node;

struct WindowRecord {
    // An opening argument: an id, a number, an enum (by its value) or a text.
    using Value = std::variant<bool, int64_t, uint64_t, double, std::string>;
    struct Argument {
        std::string type;  // as written where the window was opened ("int", "ActivityType", "text")
        Value value;
        std::string text() const {
            if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
            if (const auto* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
            if (const auto* u = std::get_if<uint64_t>(&value)) return std::to_string(*u);
            if (const auto* d = std::get_if<double>(&value)) return std::to_string(*d);
            return "\"" + std::get<std::string>(value) + "\"";
        }
    };

    std::string className;
    // The window or scene that opened it: its class and name; its own record when it was opened
    // the same way (null for a scene, or an owner nobody recorded).
    std::string ownerClass;
    std::string ownerName;
    std::shared_ptr<const WindowRecord> ownerRecord;
    std::vector<Argument> arguments;
    // The frames' time when it opened (engine::Director::getElapsedMs): a fresh copy lives as
    // long before it takes its window's first press, wherever the window stands in the tree.
    int64_t openedAtMs = 0;
    // Opens the window again from this record, into nothing (the caller adds it); null when no
    // opener is known (a stand-in installed by name) or the opening is refused.
    Node* (*again)(const WindowRecord& record, const Node* owner) = nullptr;

    // "CStoreView(int 3, text \"gems\") by MainScene"
    std::string describe() const {
        std::string out = className + "(";
        for (size_t i = 0; i < arguments.size(); ++i)
            out += (i ? ", " : "") + arguments[i].type + " " + arguments[i].text();
        out += ")";
        if (!ownerClass.empty()) out += " by " + ownerClass;
        return out;
    }
};

}  // namespace engine
