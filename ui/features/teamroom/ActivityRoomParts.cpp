/*
 * Draws and answers for a room passed in as a node, through free functions that keep no state
 * between calls. An open group message gives a map id, the id gives the mode record, and the room
 * hands that record's team size to showSeats. Windows are found again by their fixed child names,
 * so the check in addCoinBar and the removal in matchingWindowOnCode keep one copy under a room.
 */
#include "ui/features/teamroom/ActivityRoomParts.h"

#include <climits>
#include <cstdio>

#include "config/activity/ActivityRecords.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Node.h"
#include "room/room.pb.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/features/matchflow/MatchingView.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/MatchServiceCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/store/RoleWidgets.h"
#include "ui/neighbours/WindowOpening.h"

namespace rooms::activity {

using ui::neighbours::Neighbour;

// An unset map info reads as protobuf's default message, so the chain of getters yields 0 rather
// than failing.
uint64_t mapIdOf(const pto::room::SGroupOpen* open) {
    return open != nullptr ? open->mapinfo().systemmapinfo().mapid() : 0;
}

const config::activity::ActivityGameOpenConfig* modeConfigOf(uint64_t mapId) {
    // Ids that do not fit an int are refused before the cast: 4294967297 would otherwise narrow to
    // 1 and look up another map's record.
    if (mapId > static_cast<uint64_t>(INT_MAX)) return nullptr;
    return Neighbour<ui::neighbours::MatchServiceCalls>::get().gameOpenConfigByMapId(static_cast<int>(mapId));
}

void addCoinBar(engine::Node* layoutRoot, int a, int b, int c) {
    engine::Node* root = matchflow::find(layoutRoot, "Root");
    if (root == nullptr || root->getChildByName(kCoinBarName) != nullptr) return;
    engine::Node* bar = Neighbour<ui::neighbours::ActivityRoomCalls>::get().createCoinBar(a, b, c);
    if (bar == nullptr) return;
    const engine::Size& size = root->getContentSize();
    bar->setPosition(engine::Vec2(size.width, size.height));
    root->addChild(bar, kCoinBarZOrder, kCoinBarName);
}

namespace {

void showMemberParts(engine::Node* cell, bool visible) {
    if (engine::Node* player = cell->getChildByName("Player"))
        for (const char* name : {"Flag", "Name", "Rank", "Equip"}) matchflow::setVisible(player, name, visible);
    for (const char* name : {"Captain", "Btn_Hot", "BadNet", "BtnBar", "Btn_Prepare"})
        matchflow::setVisible(cell, name, visible);
}

engine::Node* cellAt(engine::Node* layoutRoot, int i) {
    return matchflow::find(layoutRoot, "Root/Wnd/Party/Cell_" + std::to_string(i));
}

}  // namespace

// The closed-seat picture stays in view because "Head" is in neither list of showMemberParts.
void closeSeat(engine::Node* cell) {
    if (cell == nullptr) return;
    storeview::setHeadIcon(RoleInfoManager::s_Instance, matchflow::find(cell, "Player/Head"),
                           kClosedSeatPicture, 0, std::string(), 1, false, false, 0, false);
    showMemberParts(cell, false);
}

void showSeats(engine::Node* layoutRoot, int size) {
    for (int i = 1; i <= 3; ++i) {
        engine::Node* cell = cellAt(layoutRoot, i);
        if (cell == nullptr) continue;
        // Cells count from 1, seats from 0: with size 2, Cell_3 is seat 2 and is closed, while
        // Cell_1 and Cell_2 show their parts.
        const int seat = i - 1;
        if (seat >= size)
            closeSeat(cell);
        else
            showMemberParts(cell, true);
        matchflow::setVisible(cell, "Player/Info", false);
    }
}

void hideCellInfo(engine::Node* layoutRoot) {
    for (int i = 1; i <= 3; ++i) matchflow::setVisible(cellAt(layoutRoot, i), "Player/Info", false);
}

bool matchingWindowOnCode(engine::Node* room, const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const PointEventArgs*>(&args);
    // The cast from the event's pointer is unchecked, so this must be fed by an event that carries
    // an SErrorCode.
    const auto* message = a != nullptr ? static_cast<const pto::room::SErrorCode*>(a->pointer) : nullptr;
    if (message == nullptr || room == nullptr) return false;
    const int code = static_cast<int>(message->errorcode());
    if (code == kMatchCancelled) {
        if (auto* wait = dynamic_cast<MatchingView*>(room->getChildByName(kMatchingName))) wait->searchEnded(args);
        // The code counts as handled even when no wait window is open.
        return true;
    }
    if (code != kMatchStarted) return false;
    if (engine::Node* old = room->getChildByName(kMatchingName)) old->removeFromParentAndCleanup(true);
    // The expected wait is shown in seconds; the server's 64-bit value is held to an int.
    const int64_t value = message->value();
    // For example, -5 becomes 0 and 3000000000 becomes 2147483647.
    if (MatchingView* wait = ui::neighbours::openWindow<MatchingView>(
            room, [](bool withReturn, int expected) { return MatchingView::createOn(withReturn, expected); }, true,
            static_cast<int>(value < 0 ? 0 : value > INT_MAX ? INT_MAX : value)))
        room->addChild(wait, 0, kMatchingName);
    return true;
}

std::string hoursClock(int64_t secs) {
    if (secs < 0) secs = 0;
    char buf[32] = {};
    // 90061 seconds give 25:01:01. Even the largest 64-bit count needs 16 hour digits, 22
    // characters in all, which fits the buffer.
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(secs / 3600),
                  static_cast<long long>((secs / 60) % 60), static_cast<long long>(secs % 60));
    return buf;
}

bool openRules(engine::Node* room, int rulesId, const char* name) {
    if (room == nullptr) return false;
    // The old popup goes before the new one is made, so a failed creation leaves none open;
    // without a name nothing is replaced.
    if (name != nullptr)
        if (engine::Node* old = room->getChildByName(name)) old->removeFromParentAndCleanup(true);
    engine::Node* view = Neighbour<ui::neighbours::TeamRoomCalls>::get().createRuleTips(rulesId);
    if (view == nullptr) return false;
    if (name != nullptr)
        room->addChild(view, 0, name);
    else
        room->addChild(view, 0);
    return true;
}

}  // namespace rooms::activity
