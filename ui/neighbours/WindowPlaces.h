#pragma once

// Where the app adds a window it opens by name: into the lobby, into an owner window or into the
// running scene, under a child name and z, and the lobby opener a player's tap runs to open it.
// The site that opens the window declares its place once and adds the window by it:
//
//   const ui::neighbours::WindowPlace kBagPlace = ui::neighbours::lobbyPlace("CBagView", "BagView", 0, "touchBag");
//   lobby::openWindow(this, kBagPlace, panelInit("CBagView"));
//
// and whatever must open a window as the app does (the monkey, the fresh-open check) reads the
// place from here: there is no list of the app's windows to keep beside the code.

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ui/neighbours/WindowOpening.h"

namespace ui::neighbours {

struct WindowPlace {
    enum Holder { kLobby, kOwner, kScene };
    std::string className;
    Holder holder = kLobby;
    std::string owner;  // kOwner: the class of the window that adds it
    std::string name;   // the child name it is added under ("" none)
    int z = 0;
    // A lobby opener a tap runs that opens it (GuiJumpManager::runOpener), with its button's tag.
    struct Opener {
        std::string name;
        int tag = 0;
        bool operator<(const Opener& o) const { return std::tie(name, tag) < std::tie(o.name, o.tag); }
        bool operator==(const Opener& o) const { return name == o.name && tag == o.tag; }
    };
    std::vector<Opener> openers;  // the first is a tap's usual way; none for a window no tap opens

    bool operator<(const WindowPlace& o) const {
        return std::tie(className, holder, owner, name, z, openers) <
               std::tie(o.className, o.holder, o.owner, o.name, o.z, o.openers);
    }
    bool operator==(const WindowPlace& o) const { return !(*this < o) && !(o < *this); }
};

class WindowPlaces {
public:
    // Registers a place (a second declaration of the same is one) and answers it.
    static WindowPlace declare(WindowPlace place) {
        std::vector<WindowPlace>& places = table()[place.className];
        if (std::find(places.begin(), places.end(), place) == places.end()) {
            places.push_back(place);
            std::sort(places.begin(), places.end());
        }
        return place;
    }
    // The place a window of the class opens in: the one a lobby opener opens, else the least
    // declared (the same whatever order the sites registered in); null for a class none declares.
    static const WindowPlace* of(const std::string& className) {
        auto it = table().find(className);
        if (it == table().end() || it->second.empty()) return nullptr;
        for (const WindowPlace& p : it->second)
            if (!p.openers.empty()) return &p;
        return &it->second.front();
    }
    static std::vector<WindowPlace> placesOf(const std::string& className) {
        auto it = table().find(className);
        return it == table().end() ? std::vector<WindowPlace>{} : it->second;
    }
    // Every declared class, in name order.
    static std::vector<std::string> classes() {
        std::vector<std::string> out;
        for (const auto& [name, places] : table()) out.push_back(name);
        return out;
    }
    // The classes a lobby opener opens, in name order: with any tag, or (`tag` given) run with
    // that tag, as the battle button's tag picks the page whose match it opens.
    static std::vector<std::string> openedBy(const std::string& opener, std::optional<int> tag = std::nullopt) {
        std::vector<std::string> out;
        for (const auto& [name, places] : table()) {
            bool opens = false;
            for (const WindowPlace& p : places)
                for (const WindowPlace::Opener& o : p.openers)
                    opens = opens || (o.name == opener && (!tag || o.tag == *tag));
            if (opens) out.push_back(name);
        }
        return out;
    }

private:
    static std::map<std::string, std::vector<WindowPlace>>& table() {
        static std::map<std::string, std::vector<WindowPlace>> t;
        return t;
    }
};

// A window the lobby adds as its child; `openers` are the lobby openers whose tap opens it.
inline WindowPlace lobbyPlace(const char* className, const char* name, int z,
                              std::vector<WindowPlace::Opener> openers = {}) {
    return WindowPlaces::declare({className, WindowPlace::kLobby, "", name, z, std::move(openers)});
}
inline WindowPlace lobbyPlace(const char* className, const char* name, int z, const char* opener, int tag = 0) {
    return lobbyPlace(className, name, z, {{opener, tag}});
}

// A window a window of class Owner adds as its child.
template <class Owner>
WindowPlace ownerPlace(const char* className, const char* name, int z) {
    return WindowPlaces::declare({className, WindowPlace::kOwner, windowClassName<Owner>(), name, z, {}});
}

// A window added to whatever scene runs.
inline WindowPlace scenePlace(const char* className, const char* name, int z) {
    return WindowPlaces::declare({className, WindowPlace::kScene, "", name, z, {}});
}

}  // namespace ui::neighbours
