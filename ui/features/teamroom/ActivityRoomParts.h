#pragma once

// Steps the activity team rooms share: the currency bar, seats closed beyond the mode's team
// size, the matching wait window on the room codes 0 and 16 and the refresh countdown's clock.

#include <cstdint>
#include <string>
#include <utility>

#include "events/LogicEventSystem.h"
#include "ui/features/teamroom/TeamRoomComms.h"
#include "ui/neighbours/TeamRoomCalls.h"

namespace engine {
class Node;
}
namespace config::activity {
struct ActivityGameOpenConfig;
}
namespace pto::room {
class SGroupOpen;
}

namespace rooms::activity {

constexpr const char* kCoinBarName = "CoinBar";
constexpr int kCoinBarZOrder = 999;
constexpr const char* kClosedSeatPicture = "head_anti.png";
constexpr const char* kMatchingName = "SennaruMatchingView";
constexpr const char* kRulesName = "CommonRulerTipsView";
constexpr int kMatchStarted = 0;
constexpr int kMatchCancelled = 16;

// The group's map id: the system map id of the message's map info (0 when absent).
uint64_t mapIdOf(const pto::room::SGroupOpen* open);
// The activity-mode record of a map, or null.
const config::activity::ActivityGameOpenConfig* modeConfigOf(uint64_t mapId);

// Adds a currency bar of the three kinds at the top right of "Root" unless it has one.
void addCoinBar(engine::Node* layoutRoot, int a, int b, int c);
// Shows the closed-seat picture in the cell's head and hides its member parts.
void closeSeat(engine::Node* cell);
// Cells "Root/Wnd/Party/Cell_1..3": seats at or beyond `size` are closed, the others show
// their member parts; every cell's "Player/Info" is hidden.
void showSeats(engine::Node* layoutRoot, int size);
// Hides "Player/Info" in the three cells.
void hideCellInfo(engine::Node* layoutRoot);
// The matching wait window under the room on code 0 (replacing an open one) and its close on
// code 16; false for any other code or an event without its message.
bool matchingWindowOnCode(engine::Node* room, const LogicEventArgs& args);
// "%02d:%02d:%02d" of whole hours (not wrapped at a day), minutes and seconds; a count below
// zero (a refresh stamp already passed) shows 00:00:00.
std::string hoursClock(int64_t seconds);
// Adds a rules popup of that rules id to the room (unnamed); false when none can be made.
bool openRules(engine::Node* room, int rulesId, const char* name = nullptr);

// Puts a room class in the lobby's room makers: made by class name, its own layout unless the
// group names one.
template <class Room>
void installRoomMaker(bool handlesMatchCodes) {
    ui::neighbours::RoomMaker maker;
    maker.make = [](const pto::room::SGroupOpen& open, const std::string& layout) -> engine::Node* {
        if (TeamRoomComms::groupEnded(Room::kClassName)) return nullptr;
        Room* room = Room::create();
        if (room != nullptr) room->initLayer(&open, layout.empty() ? std::string(Room::kLayout) : layout);
        return room;
    };
    maker.handlesMatchCodes = handlesMatchCodes;
    ui::neighbours::RoomMakers::install(Room::kClassName, std::move(maker));
}

}  // namespace rooms::activity
