#pragma once

// The team and room screens as the lobby and the windows beside the rooms reach them: the room windows made by class name
// from a group-open message and a layout, and the lobby's embedded team panel. Each room
// issue installs its window's maker; until then a room opens nothing (as a failed init).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/neighbours/WindowOpening.h"
#include "util/Neighbour.h"
#include "util/Seams.h"

namespace engine {
class Node;
}
class CSaveStarCardNewView;
class CreateRoomHUD;
namespace pto::room {
class SGroupOpen;
}

namespace ui::neighbours {

// One room window class.
struct RoomMaker {
    // A new, autoreleased window already built from the message and layout (`init` and
    // `initLayer` run), or null when it could not be built.
    std::function<engine::Node*(const pto::room::SGroupOpen& open, const std::string& layout)> make;
    // The window answers the matching-started and matching-cancelled codes itself.
    bool handlesMatchCodes = false;
};

// Room windows by class name: "CreateTeam", "CreateTeamActivity", "CreateTeamRedPacket",
// "CreateTeamThreeHero", "CreateTeam_PUBG", "MatchBattle1v1View", "CreateCustomTeam",
// "CreateCustomTeam2".
class RoomMakers {
public:
    // The maker makes its window as an opener does (ui/neighbours/WindowOpening.h).
    static void install(const std::string& className, RoomMaker maker) {
        if (maker.make)
            maker.make = [className, make = std::move(maker.make)](const pto::room::SGroupOpen& open,
                                                                   const std::string& layout) {
                return openAsWindow(className, [&] { return make(open, layout); });
            };
        table()[className] = std::move(maker);
    }
    static void remove(const std::string& className) { table().erase(className); }
    static const RoomMaker* find(const std::string& className) {
        auto it = table().find(className);
        return it != table().end() && it->second.make ? &it->second : nullptr;
    }
    // Every class installed now, in name order.
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& [name, maker] : table())
            if (maker.make) out.push_back(name);
        return out;
    }

private:
    static std::map<std::string, RoomMaker>& table() {
        static std::map<std::string, RoomMaker> t;
        return t;
    }
};

// The room windows other screens open themselves, as their issue installs them (a null
// maker opens nothing): the room creation window on a page and map, opened in the window
// handed in (none: the lobby's own), and the battle lobby mode chooser. Each answers a new,
// autoreleased, initialised window the caller adds.
struct RoomWindows {
    std::function<engine::Node*(OpenedIn<CreateRoomHUD> in, int roomType, uint64_t mapId)> createRoomHUD;
    std::function<engine::Node*()> createBattleLobby;

    template <class F>
    void forEachSlot(F&& f) const {
        f("createRoomHUD", createRoomHUD);
        f("createBattleLobby", createBattleLobby);
    }
    static RoomWindows& get() { return korvo_util::Slots<RoomWindows>::get(); }
};

// The lobby's team panel of the new layout. The default does nothing.
class TeamPanel {
public:
    virtual ~TeamPanel() = default;
    // Builds the panel inside the container ("Root/Team/Hero_Info").
    virtual void initLayer(engine::Node* container) { SEAM_DEFAULT(); }
    virtual void groupOpenCallback() { SEAM_DEFAULT(); }
    virtual void resetInitView() { SEAM_DEFAULT(); }
    virtual void resetTeamExistTime() { SEAM_DEFAULT(); }
    virtual void setNewSelectHeroFlag(bool flag) { SEAM_DEFAULT(); }
    virtual void updateSelfModel(bool flag) { SEAM_DEFAULT(); }
    virtual void updateSelfGroupUpdate() { SEAM_DEFAULT(); }
    virtual void showYulePoint(bool show) { SEAM_DEFAULT(); }
    virtual void freshSelfInfo() { SEAM_DEFAULT(); }
    virtual void playGame() { SEAM_DEFAULT(); }
    virtual void initBox() { SEAM_DEFAULT(); }
    virtual void updateBoxRestTime(float dt) { SEAM_DEFAULT(); }
};

// The maker of the real team panel, installed by its layer; empty: the do-nothing panel.
struct TeamPanelSlot {
    std::function<TeamPanel*()> maker;
    template <class F>
    void forEachSlot(F&& f) const {
        f("maker", maker);
    }
};
inline std::function<TeamPanel*()>& teamPanelMaker() { return korvo_util::Slots<TeamPanelSlot>::get().maker; }

class TeamRoomCalls {
public:
    virtual ~TeamRoomCalls() = default;
    // A new team panel owned by the caller (the lobby deletes it); the default is the do-nothing one.
    virtual TeamPanel* createTeamPanel() {
        SEAM_DEFAULT();
        return new TeamPanel();
    }
    // CreateTeamBase::CheckAndSendCGroupUpdate: sends the group update when the abilities shown
    // under the node differ from the ones carried; false when an update was due and not sent.
    virtual bool checkAndSendCGroupUpdate(engine::Node* equipNode, int groupId) {
        SEAM_DEFAULT();
        return true;
    }
    // CreateTeamBase::SendReadyStatus; false when not sent.
    virtual bool sendReadyStatus(bool ready) { SEAM_DEFAULT(); return false; }
    // The team maximum of the first team of the workshop play editor's current level; 0 without
    // an editor, a current level or a maximum.
    virtual int playLevelFirstTeamMax() { SEAM_DEFAULT(); return 0; }
    // A new, autoreleased CSaveStarCardNewView after initLayer(a, b, c), opened in the window
    // handed in, or null.
    virtual engine::Node* createSaveStarCardView(OpenedIn<CSaveStarCardNewView> in, bool a, bool b, bool c) {
        SEAM_DEFAULT();
        return nullptr;
    }
    // A new, autoreleased CommonRulerTipsView after initLayer(ruleId), or null.
    virtual engine::Node* createRuleTips(int ruleId) { SEAM_DEFAULT(); return nullptr; }
    // A new, autoreleased CommonRulerTipsView after initLayer(0), with its title and description
    // set; null when it cannot be made.
    virtual engine::Node* createRuleTipsWithText(const std::string& title, const std::string& description) {
        SEAM_DEFAULT();
        return nullptr;
    }
    // The lobby's tutorial overlay takes the start handler and the start button; false when
    // there is no overlay.
    virtual bool setGameBeginFunc(std::function<void()> onStart, engine::Node* startButton) {
        SEAM_DEFAULT();
        return false;
    }
};

}  // namespace ui::neighbours
