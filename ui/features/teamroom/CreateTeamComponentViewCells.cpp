// The team panel's three member cells: building them, ordering the members into them, filling
// them from the member list, the own cell, slot visibility and the cell presses.

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "config/TableConfigs.h"
#include "config/skill/EnhanceRecords.h"
#include "data/country/QuaryDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Node.h"
#include "engine/Timeline.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "room/room.pb.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/neighbours/EnhanceCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamPanelCalls.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/features/teamroom/CreateTeamComponentView.h"
#include "ui/store/CountryFlags.h"
#include "ui/store/RankTiers.h"
#include "util/KorvoSort.h"
#include "util/TextFormatUtil.h"
#include "ui/store/PlayerAsks.h"

namespace {

using ui::neighbours::Neighbour;
using TouchType = engine::ui::TouchEventType;

// An id of one character counts as no member, just like an empty one, so "0" fails and "10"
// passes.
bool realId(const std::string& id) { return id.size() > 1; }
const std::string& selfId() { return RoleInfoManager::s_Instance.m_selfInfo.userId; }
// Cells are numbered from 1 while slots and cellUserIds count from 0, so code that holds a slot
// passes slot + 1.
std::string cellPath(int n) { return "Party/Cell_" + std::to_string(n); }

// A path that finds no node, or a node that is not a widget, is skipped without a message, so a
// layout may leave a button out. A negative tag leaves the widget's own tag alone. The action runs
// only on Ended, so a cancelled touch does nothing.
void bindEnded(engine::Node* root, const char* path, int tag, std::function<void(engine::Ref*)> action) {
    auto* w = root != nullptr ? dynamic_cast<engine::ui::Widget*>(root->getChildByPath(path)) : nullptr;
    if (w == nullptr) return;
    if (tag >= 0) w->setTag(tag);
    w->addTouchEventListener([action = std::move(action)](engine::Ref* s, TouchType t) {
        if (t == TouchType::Ended) action(s);
    });
}

}  // namespace

void CreateTeamComponentView::initPlayerInfoLayerFor3P() {
    for (int i = 1; i <= 3; ++i) {
        engine::Node* cell = node(cellPath(i));
        if (cell == nullptr) continue;
        if (engine::Node* bar = cell->getChildByName("BtnBar")) {
            // Btn_1 and Btn_2 are bound without a tag of their own, and onCellPress reads the cell
            // number from their parent. The bar must therefore carry it.
            bar->setTag(i);
            bar->setVisible(false);
            bindEnded(bar, "Btn_1", -1,
                      [this](engine::Ref* s) { onCellPress(dynamic_cast<engine::Node*>(s), 1); });
            bindEnded(bar, "Btn_2", -1,
                      [this](engine::Ref* s) { onCellPress(dynamic_cast<engine::Node*>(s), 2); });
            bindEnded(bar, "Space", -1, [this](engine::Ref*) { closeAllBars(); });
        }
        // The cell node gets no tag here, so this button carries the cell number itself.
        bindEnded(cell, "Btn_Hot", i,
                  [this](engine::Ref* s) { onCellPress(dynamic_cast<engine::Node*>(s), 0); });
        if (engine::Node* prepare = cell->getChildByName("Btn_Prepare")) {
            prepare->setVisible(false);
            bindEnded(prepare, "Btn_Cancel", i, [](engine::Ref*) { SendReadyStatus(false); });
            bindEnded(prepare, "Btn_Ready", i, [](engine::Ref*) { SendReadyStatus(true); });
            // The timeline is found as an action on the effect node, under that node's own tag.
            // Without one the effect does not loop and the rest of the setup goes on.
            if (engine::Node* effect = prepare->getChildByPath("Btn_Ready/Effect"))
                if (auto* timeline =
                        dynamic_cast<engine::Timeline*>(effect->getActionByTag(effect->getTag())))
                    timeline->play("Loop", true);
        }
        nodes::showAt(cell, "State/Ready", false);
        nodes::showAt(cell, "State/Captain", false);
        nodes::showAt(cell, "BadNet", false);
    }
}

void CreateTeamComponentView::showDetailPanel(bool visible, int) {
    // Only hiding has an effect: a bar left open would still be there when the panel is shown
    // again.
    if (!visible && isThreePlayer) closeAllBars();
}

void CreateTeamComponentView::closeAllBars() {
    for (int i = 1; i <= 3; ++i) nodes::showAt(node(cellPath(i)), "BtnBar", false);
}

// which: 0 the cell itself ("Btn_Hot"), 1 member info, 2 remove member.
void CreateTeamComponentView::onCellPress(engine::Node* pressed, int which) {
    if (!isThreePlayer || pressed == nullptr) return;
    // The cell number sits on the pressed node for the cell itself and on its parent, the bar, for
    // the bar buttons. Pressing Btn_2 in the third cell reads tag 3 from the bar and so takes
    // cellUserIds[2]. A missing parent gives 0, which the range check below rejects.
    const int i = which == 0 ? pressed->getTag()
                             : (pressed->getParent() != nullptr ? pressed->getParent()->getTag() : 0);
    if (i < 1 || i > 3) return;
    const std::string id = cellUserIds[static_cast<size_t>(i - 1)];
    switch (which) {
        case 0:
            // An empty cell and the own cell open no bar. The return comes before the loop, so a
            // bar open on another cell stays open.
            if (!realId(id) || id == selfId()) return;
            // Walking all three cells makes opening one bar close the other two, so at most one is
            // open. The id is stored on each bar, including the hidden ones.
            for (int k = 1; k <= 3; ++k) {
                engine::Node* bar = node(cellPath(k) + "/BtnBar");
                if (bar == nullptr) continue;
                bar->setVisible(k == i);
                bar->setStringTag(id);
            }
            break;
        case 1:
            if (realId(id)) storeview::askRoleCard(m_asker, id);
            break;
        case 2: {
            pto::room::CQuitGroup m;
            // The captain removes another member; on the own cell the player leaves.
            if (realId(id) && id != selfId()) m.set_userid(id);
            // The bars close whether or not the message went out. The cells themselves change only
            // when a new member list is filled in.
            matchflow::sendOrTip(m);
            closeAllBars();
            break;
        }
        default:
            break;
    }
}

// The result is used as a count of usable cells: the fill locks every slot j with j >= limit, so a
// limit of 2 locks only the third cell.
int CreateTeamComponentView::GetMaxMemberCount() const {
    if (!isThreePlayer) return kUnthreeMaxMembers;
    // For a map file the first team's size decides. A negative size is raised to 0, which locks
    // all three cells.
    if (mapInfo.kind == SMapInfo::kMapFile)
        return std::max(0, Neighbour<ui::neighbours::TeamRoomCalls>::get().playLevelFirstTeamMax());
    const SParseValueInfo* camp = mapInfo.GetParseValue("V_I_Value_Camp1Count");
    // A missing value is recognised by the address of the shared empty object, not by its content.
    // A value that is present is therefore returned as it reads, even when it is 0.
    if (camp == &SParseValueInfo::ParseValueEmpty) return kDefaultMemberLimit;
    return camp->GetValue(nullptr);
}

// Works in two passes: first each position in the list gets a slot, then each cell is filled from
// its slot. The own member goes to slot 0 and the others follow by ascending position. With the
// own member at position 2 and others at 1 and 3, position 2 gets slot 0, position 1 slot 1 and
// position 3 slot 2.
void CreateTeamComponentView::onGroupMemberInfoFor3P(const pto::room::SGroupMemberInfo& m) {
    // The pointers refer to members inside the message, so they must not be kept after this call.
    // Positions outside 1 to 3 are dropped, and when two members give the same position the later
    // one wins.
    std::map<int, const pto::room::MemberInfo*> byPosition;
    for (const auto& member : m.members()) {
        const int pos = static_cast<int>(member.position());
        if (pos >= 1 && pos <= 3) byPosition[pos] = &member;
    }
    int own = 0;
    std::vector<int> others;
    for (const auto& [pos, member] : byPosition) {
        if (member->userid() == selfId())
            own = pos;
        else
            others.push_back(pos);
    }
    korvo_util::sort(others.begin(), others.end(), std::less<int>());
    // Without an own member in the three places cell 1 still shows the own data; the others
    // follow from cell 2.
    positionToSlot.clear();
    slotToPosition.clear();
    int slot = 0;
    if (own != 0) {
        positionToSlot[own] = 0;
        slotToPosition[0] = own;
    }
    slot = 1;
    for (int pos : others) {
        // Without an own member all three positions can be in this list while only slots 1 and 2
        // are open to them. The highest position then gets no cell.
        if (slot > 2) break;
        positionToSlot[pos] = slot;
        slotToPosition[slot] = pos;
        ++slot;
    }

    // The copy has to be taken before the loop overwrites cellUserIds. Both the new member tip and
    // the closing of the bars compare against the old ids.
    const std::array<std::string, 12> previous = cellUserIds;
    std::set<std::string> previousIds;
    for (const std::string& id : previous)
        if (!id.empty()) previousIds.insert(id);
    const int limit = GetMaxMemberCount();

    for (int j = 0; j < 3; ++j) {
        const auto js = static_cast<size_t>(j);
        const bool locked = j >= limit;
        const pto::room::MemberInfo* member = nullptr;
        // slotToPosition was filled only from keys of byPosition, so this lookup finds an existing
        // entry and does not insert a null one.
        if (auto it = slotToPosition.find(j); it != slotToPosition.end()) member = byPosition[it->second];
        if (member != nullptr) {
            // When no ids were held before, nobody counts as new, so a first fill brings no tips.
            // The test looks in the whole set of old ids rather than at the same slot, so a member
            // who only moves to another cell is not announced.
            if (!previousIds.empty() && member->userid() != selfId() &&
                previousIds.count(member->userid()) == 0)
                matchflow::tip(TextFormatUtil::getSingleton()->formatText(matchflow::text(kTextNewMember),
                                                                          member->nickname()));
            cellUserIds[js] = member->userid();
        } else {
            cellUserIds[js].clear();
        }
        engine::Node* cell = node(cellPath(j + 1));
        // The id of the slot is already stored at this point, so cellUserIds follows the list even
        // where the layout lacks the cell.
        if (cell == nullptr) continue;
        if (j == 0 && member == nullptr && own == 0) {
            // The own data in cell 1 when the list does not place the own member.
            cellUserIds[0] = selfId();
            // This refreshes the cards, rank and name only. The model of slot 0 is not rebuilt on
            // this path; the next call merely makes an existing one visible.
            freshSelfInfo();
            setPlayerNodeShow(0, true);
        } else {
            fillCell(j, cell, member, locked);
            // The bar closes when another member takes the cell.
            if (member != nullptr && member->userid() != previous[js]) nodes::showAt(cell, "BtnBar", false);
            // Comes before setPlayerNodeShow, which looks the model up by name and would otherwise
            // act on the one about to be replaced.
            UpdateModelFor3P(j, member);
            setPlayerNodeShow(j, member != nullptr);
        }
        // Set after the cell is filled, because freshSelfInfo hides this mark. In a group of one
        // neither the captain mark nor the ready mark is shown, so the next line also overrides a
        // ready mark that fillCell has just set.
        nodes::showAt(cell, "State/Captain", member != nullptr && member->iscaptain() && memberCount > 1);
        if (memberCount <= 1) nodes::showAt(cell, "State/Ready", false);
        // Written for empty cells too, so the mark of a member who left does not stay on the cell.
        nodes::showAt(cell, "BadNet",
             member != nullptr && static_cast<int32_t>(member->matcharea()) != groupMatchArea);
    }
    // Has to follow the loop, since fillCell may have set the captain or a member state, and
    // precede showPlayerBtnState. A captain alone in the group thus ends as solo.
    if (memberCount == 1) playerState = PLAYER_STATE_SOLO;
    showPlayerBtnState();
}

void CreateTeamComponentView::fillCell(int, engine::Node* cell, const pto::room::MemberInfo* member,
                                       bool locked) {
    const bool self = member != nullptr && member->userid() == selfId();
    engine::Node* player = cell->getChildByName("Player");
    // An empty cell that is not locked keeps its old name, flag and rank, as the caller hides the
    // whole cell. A locked one has them hidden one by one.
    if (player != nullptr && (member != nullptr || locked)) {
        const bool has = member != nullptr;
        if (auto* name = dynamic_cast<engine::ui::Text*>(player->getChildByName("Name"))) {
            name->setVisible(has);
            if (has) name->setString(RoleInfoManager::getSimpleName(member->nickname()));
        }
        if (engine::Node* flag = player->getChildByName("Flag")) {
            flag->setVisible(has);
            if (has)
                storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, flag, member->nationalflag());
        }
        nodes::showAt(player, "Certify", has && member->officialverify());
        engine::Node* info = player->getChildByName("Info");
        if (auto* text = dynamic_cast<engine::ui::Text*>(info)) {
            text->setVisible(has);
            const int type = mapInfo.GetMapType();
            // Only map types 1 and 4 have a score line. For other types id stays 0 and the text
            // keeps the string it already had.
            const int id = type == 1 ? kTextScoreMode1 : type == 4 ? kTextScoreMode4 : 0;
            if (has && id != 0)
                text->setString(TextFormatUtil::getSingleton()->formatText(
                    matchflow::text(id), static_cast<int64_t>(member->commonscore())));
        }
        if (engine::Node* rank = player->getChildByName("Rank")) {
            // Info and Rank exclude each other: a layout that has an Info node never shows the
            // rank, whatever the member's level.
            if (info != nullptr) {
                rank->setVisible(false);
            } else {
                rank->setVisible(has);
                if (has)
                    storeview::setFightLevel(RoleInfoManager::s_Instance, rank,
                                             static_cast<int>(member->fightlevel()), 0, 1,
                                             RoleInfoManager::kKeepColor, false);
            }
        }
    }
    if (engine::Node* bar = cell->getChildByName("BtnBar")) {
        if (member != nullptr) {
            if (engine::Node* remove = bar->getChildByName("Btn_2")) {
                // The button shows only on the cells of others and only while the own player is
                // captain. selfIsCaptain is just read here, so it has to be current before the
                // list is filled.
                remove->setVisible(!self && selfIsCaptain);
                remove->setStringTag(member->userid());
            }
        } else if (!locked) {
            bar->setVisible(false);
        }
    }
    // Without the status field neither playerState nor the ready mark is touched. A status of 0
    // means ready and 1 not ready: an own member who is not captain and sends 0 gets
    // PLAYER_STATE_MEMBER_READY and the mark, while 2 gives PLAYER_STATE_MEMBER_OTHER without it.
    // Other members change only their mark, never playerState.
    if (member != nullptr && member->has_readystatus()) {
        const int ready = static_cast<int>(member->readystatus());
        if (member->iscaptain()) {
            if (self) playerState = PLAYER_STATE_CAPTAIN;
        } else if (self) {
            playerState = ready == 1   ? PLAYER_STATE_MEMBER_NOT_READY
                          : ready == 0 ? PLAYER_STATE_MEMBER_READY
                                       : PLAYER_STATE_MEMBER_OTHER;
            nodes::showAt(cell, "State/Ready", ready == 0);
        } else {
            nodes::showAt(cell, "State/Ready", ready == 0);
        }
    }
    if (member != nullptr) {
        if (engine::Node* equip = cell->getChildByPath("Player/Equip")) fillEnhanceCards(equip, *member);
    }
}

void CreateTeamComponentView::fillEnhanceCards(engine::Node* equip, const pto::room::MemberInfo& member) {
    struct Card {
        int id = 0, level = 0;
    };
    std::array<std::optional<Card>, 3> places;
    for (const auto& e : member.echanceinfo().echanceinfo()) {
        // Only cards flagged as main choice compete for a place; the rest of the carried cards are
        // passed over.
        if (!e.mainchoose()) continue;
        const auto* row =
            zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(static_cast<int>(e.id()));
        if (row == nullptr) continue;
        const int type = row->CardType;
        // Types 105 and 115 share one place, and a later card replaces an earlier one there. If a
        // list holds a 105 card and then a 115 card, the second cell shows the 115 card.
        const int place = type == 100 ? 0 : (type == 105 || type == 115) ? 1 : type == 106 ? 2 : -1;
        if (place >= 0)
            places[static_cast<size_t>(place)] = Card{static_cast<int>(e.id()), static_cast<int>(e.level())};
    }
    auto& calls = Neighbour<ui::neighbours::TeamPanelCalls>::get();
    for (int k = 0; k < 2; ++k) {
        engine::Node* cell = equip->getChildByName("Cell_" + std::to_string(k + 1));
        if (cell == nullptr) continue;
        const auto& card = places[static_cast<size_t>(k)];
        cell->setVisible(card.has_value());
        if (card) calls.setEnhanceRecordView(cell, card->id, card->level, false, true, false);
    }
    // The node is remembered only for the own member and only where the layout has the change
    // button.
    if (member.userid() == selfId() && equip->getChildByName("Btn_Change") != nullptr) ownEquipNode = equip;
}

// Reads the player's own current choice rather than the member list, so the cards can be refreshed
// before a new list arrives. Only the first chosen card of each type is shown.
void CreateTeamComponentView::freshOwnCards() {
    engine::Node* equip = node("Party/Cell_1/Player/Equip");
    if (equip == nullptr) return;
    auto& enhance = Neighbour<ui::neighbours::EnhanceCalls>::get();
    auto& calls = Neighbour<ui::neighbours::TeamPanelCalls>::get();
    // The order matters: index 0 fills Cell_1 and index 1 fills Cell_2, matching the places that
    // fillEnhanceCards gives to these types.
    static constexpr int kTypes[2] = {100, 105};
    for (int k = 0; k < 2; ++k) {
        const std::vector<int> chosen = calls.chosenEnhanceIds(kTypes[k]);
        engine::Node* cell = equip->getChildByName("Cell_" + std::to_string(k + 1));
        engine::Node* back = equip->getChildByName("CellBack_" + std::to_string(k + 1));
        if (cell != nullptr) {
            cell->setVisible(!chosen.empty());
            if (!chosen.empty()) enhance.setEnhanceItemView(cell, chosen.front(), false, true, false);
        }
        // The backing is the exact opposite of the card, so an empty choice shows the back alone.
        if (back != nullptr) back->setVisible(chosen.empty());
    }
}

void CreateTeamComponentView::freshSelfInfo() {
    engine::Node* cell = node(cellPath(1));
    engine::Node* player = cell != nullptr ? cell->getChildByName("Player") : nullptr;
    if (player == nullptr) return;
    freshOwnCards();
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    if (engine::Node* rank = player->getChildByName("Rank"))
        storeview::setFightLevel(RoleInfoManager::s_Instance, rank, static_cast<int>(self.fightLevel), 0, 1,
                                 RoleInfoManager::kKeepColor, false);
    if (auto* name = dynamic_cast<engine::ui::Text*>(player->getChildByName("Name"))) {
        name->setVisible(true);
        name->setString(RoleInfoManager::getSimpleName(self.nickName));
    }
    // Marks left from an earlier list are cleared here, as fillCell does not run for the cell in
    // this case.
    nodes::showAt(cell, "State/Ready", false);
    nodes::showAt(cell, "State/Captain", false);
}

// Switches all parts of a slot together: the placeholder image shows exactly when the cell, its
// model and its base are hidden. Slot 1 uses Image_2, Cell_2 and Di_2, but its model is named with
// the slot number itself, HeroModel_1.
void CreateTeamComponentView::setPlayerNodeShow(int slot, bool visible) {
    if (slot < 0 || slot > 2) return;
    const std::string n = std::to_string(slot + 1);
    matchflow::setVisible(rootNode, "Party/Image_" + n, !visible);
    matchflow::setVisible(rootNode, "Party/Cell_" + n, visible);
    if (engine::Node* model = modelOf(slot)) model->setVisible(visible);
    matchflow::setVisible(rootNode, "Party/Model/Di/Di_" + n, visible);
}
