#include "testkit/MonkeyOpeners.h"

#include <algorithm>
#include <vector>

#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/OpeningWays.h"
#include "ui/neighbours/SceneWindowMakers.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/neighbours/WindowNames.h"
#include "ui/scene/CommonScene.h"

namespace tresk::testkit {

using ui::neighbours::WindowPlace;
using ui::neighbours::WindowPlaces;

WindowPlace placeOf(const std::string& className, int sceneZ) {
    if (const WindowPlace* declared = WindowPlaces::of(className)) return *declared;
    WindowPlace p;
    p.className = className;
    p.holder = WindowPlace::kScene;
    p.name = className;
    p.z = sceneZ;
    return p;
}

std::string wayTo(const std::string& className, std::set<std::string>& asked) {
    if (!asked.insert(className).second) return "";
    if (const WindowPlace* place = WindowPlaces::of(className)) {
        if (!place->openers.empty()) return "its lobby opener " + place->openers.front().name;
        if (place->holder == WindowPlace::kOwner) {
            const std::string owner = wayTo(place->owner, asked);
            return owner.empty() ? "" : "at its place in " + place->owner + " (" + owner + ")";
        }
        return place->holder == WindowPlace::kLobby ? "at its place in the lobby" : "at its place in the scene";
    }
    const std::vector<std::string> makers = ui::neighbours::WindowMakers::names();
    if (std::find(makers.begin(), makers.end(), className) != makers.end()) return "its maker, in the scene";
    if (ui::neighbours::RoomMakers::find(className) != nullptr) return "its room maker";
    if (ui::neighbours::SceneWindows::sceneOf(className) != 0) return "its scene's own opener";
    // The app's way to the code that opens it, else a press of a window that opens it.
    std::vector<std::string> owners;
    for (const ui::neighbours::WindowClasses::Maker& m : ui::neighbours::WindowClasses::makersOf(className)) {
        const std::vector<ui::neighbours::OpeningWays::Way> ways = ui::neighbours::OpeningWays::waysTo(m.site);
        if (!ways.empty()) return "the app's way " + ways.front().function;
        owners.push_back(classOfSite(m.site));
    }
    for (const std::string& owner : ui::neighbours::WindowClasses::ownersOf(className)) owners.push_back(owner);
    for (const std::string& owner : owners) {
        if (owner.empty() || owner == className) continue;
        if (const std::string way = wayTo(owner, asked); !way.empty()) return "a press of " + owner + " (" + way + ")";
    }
    return "";
}

std::vector<std::string> classesWithNoWay() {
    std::vector<std::string> out;
    for (const std::string& cls : ui::neighbours::WindowClasses::names()) {
        std::set<std::string> asked;
        if (wayTo(cls, asked).empty()) out.push_back(cls);
    }
    return out;
}

std::string classOfSite(std::string site) {
    for (size_t at = site.find("(anonymous namespace)"); at != std::string::npos;
         at = site.find("(anonymous namespace)"))
        site.replace(at, 21, "anonymous");
    site = site.substr(0, site.find('('));
    // A function template's arguments ("Owner::open<ns::Popup>") are no part of its class.
    if (!site.empty() && site.back() == '>') {
        int open = 0;
        size_t at = site.size();
        while (at > 0) {
            const char c = site[--at];
            open += c == '>' ? 1 : c == '<' ? -1 : 0;
            if (open == 0) break;
        }
        site.resize(at);
    }
    const size_t last = site.rfind("::");
    if (last == std::string::npos) return "";
    site = site.substr(0, last);
    const size_t before = site.rfind("::");
    return before == std::string::npos ? site : site.substr(before + 2);
}

bool sceneOwnWindow(const std::string& className) { return className == CommonScene::kPlayTimeOverlayName; }

std::set<std::string> jumpTargets(const GuiJumpManager::Plan& plan) {
    using Plan = GuiJumpManager::Plan;
    switch (plan.kind) {
        case Plan::Enhance:
            return {ui::neighbours::windows::kEnhancePanel};
        case Plan::Store:
            return {ui::neighbours::windows::kStore};
        case Plan::None:
        case Plan::CloseNode: return {};
        case Plan::Opener:
        case Plan::Anniversary:
        case Plan::BattlePage: break;
    }
    const std::vector<std::string> opened = plan.kind == Plan::BattlePage
                                                ? WindowPlaces::openedBy(plan.opener, plan.tag)
                                                : WindowPlaces::openedBy(plan.opener);
    return {opened.begin(), opened.end()};
}

}  // namespace tresk::testkit
