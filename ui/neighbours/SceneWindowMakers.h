#pragma once

// The windows a scene builds itself rather than through the window makers (a popup the lobby
// makes by its own class, a battle's result screen): each listed by class name with the scene
// that builds it (declared at start-up), and made through that scene's own opener while the scene
// runs (installed on its entering, removed on its leaving), then found on the scene once what
// its opener asked is answered. What must meet every window the app can open (the fresh-open
// check) lists and opens them here.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Node;
}

namespace ui::neighbours {

class SceneWindows {
public:
    // The scene's opener (its press, or the answer that makes the window due), and the window it
    // opened once what it asked is answered (already on the scene), or null.
    using Open = std::function<void()>;
    using Shown = std::function<engine::Node*()>;

    // A class the scene of that type (the scene manager's scene types) builds itself.
    static void declare(const std::string& className, int sceneType) { table()[className].sceneType = sceneType; }
    static void install(const std::string& className, Open open, Shown shown) {
        Entry& e = table()[className];
        e.open = std::move(open);
        e.shown = std::move(shown);
    }
    static void uninstall(const std::string& className) {
        if (auto it = table().find(className); it != table().end()) it->second.open = nullptr, it->second.shown = nullptr;
    }
    // Every class declared, in name order.
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& [name, entry] : table())
            if (entry.sceneType != 0) out.push_back(name);
        return out;
    }
    // The type of the scene that builds the class; 0 for one not declared.
    static int sceneOf(const std::string& className) {
        auto it = table().find(className);
        return it != table().end() ? it->second.sceneType : 0;
    }
    // Whether its scene runs and can open it now.
    static bool openable(const std::string& className) {
        auto it = table().find(className);
        return it != table().end() && it->second.open && it->second.shown;
    }
    // Runs its scene's opener; false when that scene does not run.
    static bool open(const std::string& className) {
        auto it = table().find(className);
        if (it == table().end() || !it->second.open) return false;
        it->second.open();
        return true;
    }
    // The window its scene shows of the class; null when none is up or the scene does not run.
    static engine::Node* shown(const std::string& className) {
        auto it = table().find(className);
        return it != table().end() && it->second.shown ? it->second.shown() : nullptr;
    }

private:
    struct Entry {
        int sceneType = 0;
        Open open;
        Shown shown;
    };
    static std::map<std::string, Entry>& table() {
        static std::map<std::string, Entry> t;
        return t;
    }
};

}  // namespace ui::neighbours
