/*
 * Runs the custom room window: team rows of three cells each, plus a spectator row. Two numberings
 * meet here: the server's positions, counted by the map's camp size, and the window's places,
 * counted by drawn cells. PlaceOf turns a position into a place when a member list is drawn, and
 * PosMapping goes back when a tap becomes a request. drawMembers refreshes positionUserIds through
 * drawPlace, and the tap handlers read it to tell who sits where. Buttons carry their place or row
 * as a node tag, set in initLayer or by showDetailPanel.
 */
#include "ui/features/rooms/CreateCustomTeam.h"

#include <array>

#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "room/room.pb.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/features/rooms/RoomPassward.h"
#include "ui/store/CountryFlags.h"
#include "ui/store/RankTiers.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"
#include "ui/store/PlayerAsks.h"

namespace {

using matchflow::find;

}  // namespace

// Head is left out on purpose of the list: on an empty team place it may show the locked picture,
// which drawMembers controls.
void setPlayerInfoVisible(engine::Node* player, bool visible) {
    if (player == nullptr) return;
    for (const char* n : {"Name", "Flag", "Time", "Tag", "Btn_Out"}) nodes::showAt(player, n, visible);
    nodes::showAt(player, "Btn_Swap", false);
}

void CreateCustomTeam::registerRoomMaker() {
    ui::neighbours::RoomMaker maker;
    maker.make = [](const pto::room::SGroupOpen& open, const std::string& layout) -> engine::Node* {
        // The check comes before anything is built, so an ended group gets no window and the
        // caller receives null.
        if (TeamRoomComms::groupEnded("CreateCustomTeam")) return nullptr;
        CreateCustomTeam* room = create();
        if (room != nullptr) room->initLayer(&open, layout.empty() ? std::string(kLayout) : layout);
        return room;
    };
    ui::neighbours::RoomMakers::install("CreateCustomTeam", std::move(maker));
}

// Virtual dispatch in a destructor stops at this class, and the qualified call says so plainly: an
// override further down would not run here.
CreateCustomTeam::~CreateCustomTeam() { CreateCustomTeam::deinit(); }

bool CreateCustomTeam::init() {
    if (!CreateTeamBase::init()) return false;
    // Another member asks to swap places with the player.
    m_notices.onStateAnswer<pto::room::SChangePos>([this](const pto::room::SChangePos& m) { processSChangePos(m); });
    return true;
}

void CreateCustomTeam::deinit() {
    // The custom room part stops before the base tears down what it was built on, the reverse of
    // the set-up order.
    stopCustomRoom();
    CreateTeamBase::deinit();
}

std::string CreateCustomTeam::placePath(int place) {
    // Places count from 1, three to a row: place 5 gives (5 - 1) / 3 + 1 = 2 and (5 - 1) % 3 + 1 =
    // 2, so Party_2/Cell_2. Spectator places follow the team places and restart at Cell_1. Any
    // other number gives an empty path.
    if (place >= 1 && place <= kMemberPlaces)
        return "Root/Wnd/Party_" + std::to_string((place - 1) / 3 + 1) + "/Cell_" + std::to_string((place - 1) % 3 + 1);
    if (place > kMemberPlaces && place <= kPlaces) return "Root/Wnd/Party_OB/Cell_" + std::to_string(place - kMemberPlaces);
    return std::string();
}

int CreateCustomTeam::campSize() const { return mapInfo.GetInt("V_I_Value_Camp1Count"); }
int CreateCustomTeam::allCampSize() const { return mapInfo.GetInt("V_I_Value_AllCampCount"); }

int CreateCustomTeam::PlaceOf(int p) const {
    const int c = campSize(), a = allCampSize();
    if (p < 1) return -1;
    if (p <= a) {
        // Without a camp size position p is place p; a row or cell past the third is drawn nowhere.
        if (c <= 0) return p <= kMemberPlaces ? p : -1;
        // With camps of 2 and 4 team positions in all, position 3 is row 1, cell 0 (both from
        // zero), hence place 1 * 3 + 0 + 1 = 4. Place 3 is skipped, because a row is drawn with
        // three cells whatever the camp size.
        const int row = (p - 1) / c, cell = (p - 1) % c;
        return row < kRows && cell < 3 ? row * 3 + cell + 1 : -1;
    }
    // The three positions after the camps are spectators: with 4 team positions, 5 to 7 become
    // kMemberPlaces + 1 to kMemberPlaces + 3. Later ones have no place.
    return p <= a + 3 ? p - a + kMemberPlaces : -1;
}

int CreateCustomTeam::PosMapping(int place) const {
    // The inverse is found by trying PlaceOf on each position, so the two mappings cannot drift
    // apart. A cell the map does not use, such as place 3 with camps of 2, matches none and gives
    // -1.
    for (int p = 1; p <= kPlaces; ++p)
        if (PlaceOf(p) == place) return p;
    return -1;
}

bool CreateCustomTeam::initLayer(const pto::room::SGroupOpen* open, const std::string& layoutPath) {
    CreateTeamBase::initLayer(open, layoutPath);
    // The base call is what may set rootNode; without it there is nothing to bind, yet the result
    // is still true.
    if (rootNode == nullptr) return true;
    auto on = [this](void (CreateCustomTeam::*h)(engine::Ref*, TouchType)) {
        return [this, h](engine::Ref* s, TouchType t) { (this->*h)(s, t); };
    };
    openCustomRoomLayer(comms, showGroupId);
    for (int place = 1; place <= kPlaces; ++place)
        if (auto* hot = find<engine::ui::Widget>(rootNode, placePath(place) + "/Btn_Hot")) {
            // The tag is how the tap handler learns which place was pressed, so it must hold the
            // place number and not a server position.
            hot->setTag(place);
            hot->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickHotButton(s, t); });
        }
    scheduleUpdate();
    if (engine::Node* bar = find(rootNode, "Root/Wnd/BtnBar")) {
        InitBtnBar(bar, "Btn_1", "Btn_3");
        bar->setVisible(false);
    }
    // Space is shown together with the button bar, and a release on it closes the bar.
    matchflow::bind(rootNode, "Root/Wnd/Space", [this](engine::Ref*, TouchType t) {
        if (t == TouchType::Ended) showDetailPanel(false, 1);
    });
    nodes::showAt(rootNode, "Root/Wnd/Space", false);
    if (globalInviteButton != nullptr)
        HelpFunc::SetButtonBright(globalInviteButton, static_cast<int64_t>(RoleInfoManager::s_Instance.m_selfInfo.fightLevel) >= worldChatLevelLimit);
    for (int r = 1; r <= kRows; ++r)
        if (auto* ai = find<engine::ui::Widget>(rootNode, "Root/Wnd/Party_" + std::to_string(r) + "/Btn_Ai")) {
            // The tag is the row number from 1, which onClickAddAIButton reads back as the group
            // to fill.
            ai->setTag(r);
            ai->addTouchEventListener(on(&CreateCustomTeam::onClickAddAIButton));
        }
    nodes::showAt(rootNode, "Root/SwapWnd", false);
    openDrawn();
    return true;
}

void CreateCustomTeam::InitBtnBar(engine::Node* bar, const std::string& memberInfoPath, const std::string& quitPath) {
    matchflow::bind(bar, memberInfoPath, [this](engine::Ref* s, TouchType t) { onClickMemberInfoButton(s, t); });
    matchflow::bind(bar, quitPath, [this](engine::Ref* s, TouchType t) { onClickQuitGroupButton(s, t); });
    matchflow::bind(bar, "Btn_2", [this](engine::Ref* s, TouchType t) { onClickChangePositionButton(s, t); });
}

void CreateCustomTeam::drawPlace(int place, const pto::room::MemberInfo* m) {
    engine::Node* cell = find(rootNode, placePath(place));
    // Indexed by the place itself, counted from 1. This is a reference, so assigning to slot
    // updates the id the tap handlers read.
    std::string& slot = positionUserIds[static_cast<size_t>(place)];
    // The id is recorded even when the layout lacks the cell, so the handlers still know the place
    // is taken.
    if (cell == nullptr) {
        slot = m != nullptr ? m->userid() : std::string();
        return;
    }
    const bool spectator = place > kMemberPlaces;
    engine::Node* player = cell->getChildByName("Player");
    // An empty spectator cell hides its whole Player node. A team cell hides just the details,
    // since its Player/Head may have to show the locked picture.
    if (spectator)
        nodes::showAt(cell, "Player", m != nullptr);
    else
        setPlayerInfoVisible(player, m != nullptr);
    // Both are hidden before the branches below, because a redraw may follow another member here,
    // and an empty place or an AI does not set them again.
    nodes::showAt(cell, "NotRedy", false);
    if (!spectator) nodes::showAt(cell, "Player/Equip", false);
    if (m == nullptr) {
        slot.clear();
        nodes::showAt(cell, "Captain", false);
        return;
    }
    slot = m->userid();
    const bool ai = isAI(m->userid());
    if (engine::Node* head = find(cell, "Player/Head")) head->setVisible(true);
    drawMember(find(cell, "Player"), *m, !spectator);
    if (spectator) {
        // A spectator is marked at status 1 alone, a team member at any status but 0; the captain
        // gets no mark in either case.
        nodes::showAt(cell, "NotRedy", m->readystatus() == 1 && !m->iscaptain());
    } else if (!ai) {
        nodes::showAt(cell, "NotRedy", m->readystatus() != 0 && !m->iscaptain());
        nodes::showAt(cell, "Player/Equip", true);
        DrawEnhanceCells(find(cell, "Player/Equip"), m->echanceinfo(), 2);
        const bool own = m->userid() == selfId();
        nodes::showAt(cell, "Player/Equip/Btn_Change", own);
        if (own) {
            matchflow::bind(cell, "Player/Equip/Btn_Change",
                            [this](engine::Ref* s, TouchType t) { onClickSwitchEquipButton(s, t); });
            selfMemberCard = find(cell, "Player/Equip");
        }
    }
    if (!spectator)
        if (engine::Node* rank = find(cell, "Player/Rank"))
            storeview::setFightLevel(RoleInfoManager::s_Instance, rank, static_cast<int>(m->fightlevel()), 0,
                                     1, 0, false);
    nodes::showAt(cell, "Captain", m->iscaptain());
}

void CreateCustomTeam::drawMembers(const pto::room::SGroupMemberInfo& members) {
    // The base sees the list first, even when there is no window to draw into.
    CreateTeamBase::drawMembers(members);
    const pto::room::SGroupMemberInfo* m = &members;
    if (rootNode == nullptr) return;
    const int c = campSize(), a = allCampSize();
    // Camps of 2 with 4 positions in all use 2 rows, so the third cell of each row and every cell
    // of later rows are locked below. Camp size 0 avoids the division and locks every team cell.
    const int rowsInUse = c > 0 ? a / c : 0;
    for (int r = 1; r <= kRows; ++r)
        for (int k = 1; k <= 3; ++k) {
            engine::Node* head = find(rootNode, placePath((r - 1) * 3 + k) + "/Player/Head");
            if (head == nullptr) continue;
            const bool locked = r > rowsInUse || k > c;
            // This has to precede drawPlace, which shows the head again on an occupied place and
            // leaves it as set here on an empty one.
            head->setVisible(locked);
            if (locked) setFrame(head, kLockedHead);
        }
    // These point into the message, so they are good for this call only. Slot 0 stays unused, and
    // a place without a member stays null and is drawn empty.
    std::array<const pto::room::MemberInfo*, kPlaces + 1> places{};
    // Reset on each list, so a captaincy that has passed to someone else is dropped.
    // selfReadyStatus is not reset and keeps its last value if the player is not listed.
    selfIsCaptain = false;
    for (const auto& member : m->members()) {
        // The position is unsigned; capping it at 1048576 keeps the cast to int from turning a
        // huge value negative. Should two members map to one place, the later one is drawn.
        const int place = PlaceOf(static_cast<int>(std::min<uint32_t>(member.position(), 1u << 20)));
        if (place >= 1) places[static_cast<size_t>(place)] = &member;
        if (member.userid() == selfId()) {
            if (member.iscaptain()) selfIsCaptain = true;
            selfReadyStatus = static_cast<int32_t>(member.readystatus());
        }
    }
    for (int place = 1; place <= kPlaces; ++place) drawPlace(place, places[static_cast<size_t>(place)]);
    nodes::showAt(rootNode, "Root/Wnd/Btn_Play", selfIsCaptain);
    drawRoomInfo(selfReadyStatus, m->has_passwd());
    const bool hasAI = mapInfo.GetInt("V_I_Bool_HasAI") != 0;
    for (int r = 1; r <= kRows; ++r) nodes::showAt(rootNode, "Root/Wnd/Party_" + std::to_string(r) + "/Btn_Ai", hasAI && selfIsCaptain);
    showShuffleMode(m->shufflemode());
}

void CreateCustomTeam::onClickHotButton_impl(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* n = dynamic_cast<engine::Node*>(sender);
    const int place = n != nullptr ? n->getTag() : -1;
    if (place < 1 || place > kPlaces) return;
    const std::string& id = positionUserIds[static_cast<size_t>(place)];
    if (id.empty()) {
        // Requests speak in server positions, so the place is mapped back first. A cell the map
        // does not use gives -1 and the tap does nothing.
        const int position = PosMapping(place);
        if (position < 1) return;
        requestPosition(position);
        return;
    }
    if (id == selfId()) return;
    showDetailPanel(true, place);
}

void CreateCustomTeam::showDetailPanel(bool showBar, int place) {
    engine::Node* bar = find(rootNode, "Root/Wnd/BtnBar");
    if (bar != nullptr) bar->setVisible(showBar);
    nodes::showAt(rootNode, "Root/Wnd/Space", showBar);
    // When hiding, place is ignored and the bar's tag is left as it was.
    if (!showBar || bar == nullptr) return;
    if (engine::Node* cell = find(rootNode, placePath(place))) {
        const engine::Vec2 parent = cell->getParent() != nullptr ? cell->getParent()->getPosition() : engine::Vec2();
        const float right = place > kMemberPlaces ? 50.f : 70.f;
        // A cell's position is relative to its row, while the bar lies beside the rows under
        // Root/Wnd, so the row's offset is added. A team cell at (100, 200) in a row at (300, 400)
        // puts the bar at (470, 500).
        bar->setPosition({cell->getPosition().x + parent.x + right, cell->getPosition().y + parent.y - 100.f});
    }
    const std::string id = place >= 1 && place <= kPlaces ? positionUserIds[static_cast<size_t>(place)] : std::string();
    if (auto* info = find<engine::ui::Widget>(bar, "Btn_1")) {
        info->setBright(!isAI(id));
        info->setEnabled(!isAI(id));
    }
    // barPlace reads this tag when one of the bar's buttons is pressed, so it must be set each
    // time the bar opens.
    bar->setTag(place);
    if (auto* quit = find<engine::ui::Widget>(bar, "Btn_3")) {
        quit->setBright(selfIsCaptain);
        quit->setEnabled(selfIsCaptain);
    }
}

int CreateCustomTeam::barPlace(engine::Ref* sender) {
    auto* n = dynamic_cast<engine::Node*>(sender);
    // The sender is a button directly under the bar, so its parent's tag is the place. A tag
    // outside the range gives -1, and callers test for that before they index positionUserIds.
    const int place = n != nullptr && n->getParent() != nullptr ? n->getParent()->getTag() : -1;
    return place >= 1 && place <= kPlaces ? place : -1;
}

void CreateCustomTeam::onClickMemberInfoButton_impl(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    const int place = barPlace(sender);
    if (place > 0 && positionUserIds[static_cast<size_t>(place)].size() > 1)
        storeview::askRoleCard(m_roleCardAsker, positionUserIds[static_cast<size_t>(place)]);
    showDetailPanel(false, 1);
}

void CreateCustomTeam::onClickChangePositionButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    const int place = barPlace(sender);
    const int position = place > 0 ? PosMapping(place) : -1;
    // The place may have emptied since the bar opened, so the occupant is checked again. The tip
    // appears only when requestPosition reports success.
    if (position >= 1 && !positionUserIds[static_cast<size_t>(place)].empty())
        if (requestPosition(position)) matchflow::tipText(kTextSwapAsked);
    showDetailPanel(false, 1);
}

void CreateCustomTeam::onClickQuitGroupButton_impl(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    const int place = barPlace(sender);
    const std::string id = place > 0 ? positionUserIds[static_cast<size_t>(place)] : std::string();
    // The second argument is the row, counted from 1: place 5 gives (5 - 1) / 3 + 1 = 2.
    removeMember(id, (place - 1) / 3 + 1);
    showDetailPanel(false, 1);
}

void CreateCustomTeam::onClickPlayerInfoButton_impl(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* n = dynamic_cast<engine::Node*>(sender);
    // The member's id is read from the sender's string tag here, not from positionUserIds, so no
    // place is needed.
    if (n != nullptr && !n->getStringTag().empty()) storeview::askRoleCard(m_roleCardAsker, n->getStringTag());
}

void CreateCustomTeam::onClickAddAIButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* n = dynamic_cast<engine::Node*>(sender);
    const int g = n != nullptr ? n->getTag() : 0;
    if (g < 1 || g > kRows) return;
    bool free = false;
    // Row g covers places 3g - 2 to 3g, so row 2 checks places 4 to 6. One empty id among them is
    // enough for the request to go out.
    for (int place = 3 * g - 2; place <= 3 * g; ++place) free = free || positionUserIds[static_cast<size_t>(place)].empty();
    if (!free) return;
    sendAIRequest(g, true);
}
