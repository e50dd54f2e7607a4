#pragma once

// The room lobby and matchmaking screens as the lobby opens them: the difficulty window, the
// matching wait window, the invitation list and the room lobby. Windows are made by class name
// ("DifficultyHUD", "MatchingView", "GroupInvite", "GameLobby", ...) through WindowMakers; the
// operations on a made window go through this interface. Until their issue lands no maker is
// installed and nothing opens.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ui/neighbours/WindowOpening.h"
#include "util/Seams.h"

namespace engine {
class Node;
}
namespace pto::room {
class SGroupInvite;
}

namespace ui::neighbours {

// Windows by class name: a maker answers a new, autoreleased window that has run its engine
// init, or null when that failed. Each class's maker opens it the one way (WindowOpening.h), so
// its class is registered and its record made. On the ledger as a holder of slots by name: every
// class installed, and every class asked for that nobody installed, whose null is a default that
// ran.
class WindowMakers {
public:
    using Maker = std::function<engine::Node*(const engine::Node* owner)>;
    // The class's maker, under the class's name; `make` captures nothing.
    template <class Window, class Make>
    static void install(Make) {
        (void)declared_;
        table()[windowClassName<Window>()] = [](const engine::Node* owner) -> engine::Node* {
            return openWindow<Window>(owner, Make{});
        };
    }
    // A stand-in by name (a test's double): its openings are recorded, but no copy is made from
    // the record.
    static void install(const std::string& className, std::function<engine::Node*()> standIn) {
        (void)declared_;
        table()[className] = [className, standIn = std::move(standIn)](const engine::Node* owner) {
            return openAsWindow(className, standIn, owner);
        };
    }
    static void remove(const std::string& className) { table().erase(className); }
    // Null for a class nobody installed, and for an opening refused where it runs. `owner` is a
    // node of the window or scene that opens it (null: the window whose press or answer runs it).
    static engine::Node* make(const std::string& className, const engine::Node* owner = nullptr) {
        (void)declared_;
        auto it = table().find(className);
        if (it != table().end() && it->second) return it->second(owner);
        missed().insert(className);
        korvo_util::seams::ranDefault(
            korvo_util::seams::noteNamedDefault(korvo_util::seams::typeName(typeid(WindowMakers)) + "::" + className));
        return nullptr;
    }
    // Every class name installed now, in name order.
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& [name, maker] : table())
            if (maker) out.push_back(name);
        return out;
    }

private:
    static std::map<std::string, Maker>& table() {
        static std::map<std::string, Maker> t;
        return t;
    }
    static std::set<std::string>& missed() {
        static std::set<std::string> m;
        return m;
    }
    static std::vector<korvo_util::seams::Slot> slots() {
        std::vector<korvo_util::seams::Slot> out;
        for (const auto& [name, maker] : table())
            if (maker) out.push_back({name, true});
        for (const std::string& name : missed())
            if (auto it = table().find(name); it == table().end() || !it->second) out.push_back({name, false});
        return out;
    }
    static const bool declared_;
};
inline const bool WindowMakers::declared_ = korvo_util::seams::declareSlots(typeid(WindowMakers), &WindowMakers::slots);

class MatchScreensCalls {
public:
    virtual ~MatchScreensCalls() = default;
    // DifficultyHUD::show.
    virtual bool showDifficulty(engine::Node* hud) { SEAM_DEFAULT(); return true; }
    // MatchingView::initLayer(typePanel, expected seconds); false when it failed.
    virtual bool initMatchingView(engine::Node* view, bool typePanel, int expectedSeconds) {
        SEAM_DEFAULT();
        return true;
    }
    // MatchingView::closeView (the default removes it).
    virtual void closeMatchingView(engine::Node* view);
    // GroupInvite::initLayer and addInviteCell.
    virtual bool initGroupInvite(engine::Node* list) { SEAM_DEFAULT(); return true; }
    virtual void addInviteCell(engine::Node* list, const pto::room::SGroupInvite& invite) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours

#include "engine/Node.h"

inline void ui::neighbours::MatchScreensCalls::closeMatchingView(engine::Node* view) {
    SEAM_DEFAULT();
    if (view != nullptr) view->removeFromParentAndCleanup(true);
}
