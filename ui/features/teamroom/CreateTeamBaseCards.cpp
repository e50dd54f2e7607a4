// The three member cards of the team rooms: head, name, score, main cards, ready marks, the
// captain's kick bar.

#include <array>

#include "config/TableConfigs.h"
#include "config/skill/EnhanceRecords.h"
#include "data/country/QuaryDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Widget.h"
#include "room/room.pb.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/teamroom/CreateTeamBase.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/CountryFlags.h"
#include "ui/store/RankTiers.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"
#include "ui/store/PlayerAsks.h"

namespace {

using nodes::tagOf;
using matchflow::find;
using ui::neighbours::Neighbour;

const std::string& cardsSelfId() { return RoleInfoManager::s_Instance.m_selfInfo.userId; }
// An id of one character counts as no player too, so the press handlers treat it the same as an
// empty place.
bool cardsEmptyId(const std::string& id) { return id.size() <= 1; }

// The card number a bar button stands for: the tag of its bar.
int barCardOf(engine::Ref* sender) {
    // The tag read here is the one initPlayerInfoLayerFor3P puts on each card's "BtnBar"; the
    // pressed button must be a direct child of that bar.
    auto* n = dynamic_cast<engine::Node*>(sender);
    engine::Node* bar = n != nullptr ? n->getParent() : nullptr;
    const int number = bar != nullptr ? bar->getTag() : -1;
    // A missing sender, a missing parent or a tag outside 1..3 all end as -1, so a caller that
    // tests the sign can index positionUserIds with the result.
    return number >= 1 && number <= CreateTeamBase::kCards ? number : -1;
}

}  // namespace

// Wires the three cards once, before members are drawn. The card number is stored in node tags
// here and the press handlers read it back from there, so a card whose tag is not set cannot be
// resolved later. A card or child the layout lacks is passed over.
void CreateTeamBase::initPlayerInfoLayerFor3P() {
    for (int i = 1; i <= kCards; ++i) {
        engine::Node* card = find(rootNode, cardPath(i));
        if (card == nullptr) continue;
        if (engine::Node* bar = card->getChildByName("BtnBar")) {
            bar->setTag(i);
            InitBtnBar(bar, "Btn_1", "Btn_2");
            matchflow::bind(bar, "Space", [this](engine::Ref* s, TouchType t) { onClickInfoDetailSpaceButton(s, t); });
        }
        InitHotBtn(card, i);
        if (engine::Node* prepare = card->getChildByName("Btn_Prepare")) {
            prepare->setVisible(false);
            // The tag is set only when bind reports success, because the getChildByName result on
            // the next line is used without a null check.
            if (matchflow::bind(prepare, "Btn_Cancel", [this](engine::Ref* s, TouchType t) { onClickCancelReadyButton(s, t); }))
                prepare->getChildByName("Btn_Cancel")->setTag(i);
            if (matchflow::bind(prepare, "Btn_Ready", [this](engine::Ref* s, TouchType t) { onClickReadyButton(s, t); }))
                prepare->getChildByName("Btn_Ready")->setTag(i);
            if (engine::Node* effect = find(prepare, "Btn_Ready/Effect")) {
                // A timeline that came with the layout is looked up on the effect node under the
                // node's own tag.
                auto* timeline = dynamic_cast<engine::Timeline*>(effect->getActionByTag(effect->getTag()));
                if (timeline == nullptr) {
                    // The layout did not bring the effect's timeline along: load it.
                    timeline = engine::LayoutLoader::createTimeline(kReadyEffect);
                    // Only a timeline loaded here has to be attached; one found by tag is already
                    // an action of the node and would otherwise be run twice.
                    if (timeline != nullptr) effect->runAction(timeline);
                }
                if (timeline != nullptr) timeline->play("Loop", true);
            }
        }
        // Both marks start hidden and appear only when a drawn member calls for them.
        nodes::showAt(card, "Img_Wait", false);
        nodes::showAt(card, "BadNet", false);
    }
}

// Hides the bar and binds its two buttons; onClickHotButton_impl is what shows it. The names are
// parameters because the bar's children may differ by layout. The bound handlers forward to the
// virtual _impl methods, so an override in a derived room takes effect without binding again.
void CreateTeamBase::InitBtnBar(engine::Node* bar, const std::string& infoPath, const std::string& quitPath) {
    if (bar == nullptr) return;
    bar->setVisible(false);
    matchflow::bind(bar, infoPath, [this](engine::Ref* s, TouchType t) { onClickMemberInfoButton(s, t); });
    matchflow::bind(bar, quitPath, [this](engine::Ref* s, TouchType t) { onClickQuitGroupButton(s, t); });
}

// The tag set here is the number onClickHotButton_impl uses to find the pressed card's player.
void CreateTeamBase::InitHotBtn(engine::Node* card, int number) {
    if (matchflow::bind(card, "Btn_Hot", [this](engine::Ref* s, TouchType t) { onClickHotButton(s, t); }))
        card->getChildByName("Btn_Hot")->setTag(number);
}

// Works in two passes: members are first sorted into places by position, then every card is drawn,
// with or without a member. With members on positions 1 and 3, places[2] stays null, so card 2 is
// drawn empty and whoever stood there before disappears. memberCount, selfIsCaptain and
// groupMatchArea must be up to date before this call, as the drawing reads them.
void CreateTeamBase::drawMembersFor3P(const pto::room::SGroupMemberInfo& members) {
    const pto::room::SGroupMemberInfo* m = &members;
    // One slot more than there are cards, so that positions 1..3 index directly; slot 0 is unused.
    std::array<const pto::room::MemberInfo*, kCards + 1> places{};
    // Bounded by both counts: memberCount belongs to the room and could differ from the size of
    // the list passed in.
    for (int k = 0; k < memberCount && k < m->members_size(); ++k) {
        const auto& member = m->members(k);
        // A later member on a taken position is the one shown.
        if (member.position() >= 1 && member.position() <= static_cast<uint32_t>(kCards))
            places[member.position()] = &member;
    }
    const int limit = GetMaxMemberCount();
    for (int i = 1; i <= kCards; ++i) {
        const pto::room::MemberInfo* member = places[static_cast<size_t>(i)];
        // Written before the card is looked up, so the id is right even where the layout has no
        // such card. An empty place gets an empty string, which the press handlers refuse.
        positionUserIds[static_cast<size_t>(i)] = member != nullptr ? member->userid() : std::string();
        engine::Node* card = find(rootNode, cardPath(i));
        if (card == nullptr) continue;
        // With a limit of 2, card 3 is locked while cards 1 and 2 are open places.
        const bool locked = i > limit;
        UpdatePlayerLayerFor3P(card, member, locked);
        UpdateBtnBarFor3P(card, member, locked);
        UpdatePrepareUIFor3P(card, member);
        UpdateEquipFor3P(card, member);
        nodes::showAt(card, "Captain", member != nullptr && member->iscaptain());
        // Compared in 64 bits, where the initial groupMatchArea of -1 stays negative and cannot
        // equal a large unsigned area.
        nodes::showAt(card, "BadNet", member != nullptr && static_cast<int64_t>(member->matcharea()) != groupMatchArea);
    }
}

// Three cases: a member fills all parts, a locked place without a member shows just the locked
// head, and an open place without a member hides the whole node. A member takes precedence over
// the lock.
void CreateTeamBase::UpdatePlayerLayerFor3P(engine::Node* card, const pto::room::MemberInfo* m, bool locked) {
    engine::Node* player = find(card, "Player");
    if (player == nullptr) return;
    player->setVisible(m != nullptr || locked);
    if (m == nullptr && !locked) return;
    if (engine::Node* head = player->getChildByName("Head")) {
        if (m != nullptr)
            storeview::setHeadIcon(RoleInfoManager::s_Instance, head, m->headicon(), std::string(),
                                   m->customheadicon(), 1, false,
                                   m->has_viplevel() ? static_cast<int>(m->viplevel()) : 0,
                                   m->has_frozen() && m->frozen());
        else
            storeview::setHeadIcon(RoleInfoManager::s_Instance, head, kLockedHead, 0, std::string(), 1, false,
                                   false, 0, false);
    }
    // From here m may still be null, for a locked card, so each part tests it before reading a
    // field.
    nodes::showAt(player, "Name", m != nullptr);
    if (m != nullptr) matchflow::setText(player, "Name", RoleInfoManager::getSimpleName(m->nickname()));
    if (engine::Node* flag = player->getChildByName("Flag")) {
        flag->setVisible(m != nullptr);
        if (m != nullptr)
            storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, flag, m->nationalflag());
    }
    nodes::showAt(player, "Certify", m != nullptr && m->officialverify());
    engine::Node* info = player->getChildByName("Info");
    if (info != nullptr) {
        info->setVisible(m != nullptr);
        // Type 1 formats the score with kTextScore and type 4 with kTextRankScore; for other types
        // the text is not written.
        const int type = mapInfo.GetMapType();
        if (m != nullptr && (type == 1 || type == 4))
            matchflow::setText(player, "Info",
                               TextFormatUtil::getSingleton()->formatText(matchflow::text(type == 1 ? kTextScore : kTextRankScore),
                                                                          m->commonscore()));
    }
    if (engine::Node* rank = player->getChildByName("Rank")) {
        // The rank badge stands in for the score line: it is drawn only in layouts that have no
        // "Info" node.
        rank->setVisible(info == nullptr && m != nullptr);
        if (info == nullptr && m != nullptr)
            storeview::setFightLevel(RoleInfoManager::s_Instance, rank, static_cast<int>(m->fightlevel()), 0,
                                     1, 0, false);
    }
}

// Keeps an open bar in step with its card. It never opens the bar; it closes it when the place
// becomes free, since its buttons would then concern nobody.
void CreateTeamBase::UpdateBtnBarFor3P(engine::Node* card, const pto::room::MemberInfo* m, bool locked) {
    engine::Node* bar = find(card, "BtnBar");
    if (bar == nullptr) return;
    if (m != nullptr) {
        if (engine::Node* kick = bar->getChildByName("Btn_2")) {
            // Kicking is offered to the captain alone, and not on the captain's own card.
            kick->setVisible(m->userid() != cardsSelfId() && selfIsCaptain);
            kick->setStringTag(m->userid());
        }
    } else if (!locked) {
        bar->setVisible(false);
    }
}

// Chooses between the own card's ready buttons and the waiting mark on other members' cards. Both
// container nodes and both buttons must exist, or the member's marks are left as they are.
void CreateTeamBase::UpdatePrepareUIFor3P(engine::Node* card, const pto::room::MemberInfo* m) {
    engine::Node* prepare = find(card, "Btn_Prepare");
    engine::Node* wait = find(card, "Img_Wait");
    if (prepare == nullptr || wait == nullptr) return;
    if (m == nullptr) {
        prepare->setVisible(false);
        wait->setVisible(false);
        return;
    }
    engine::Node* cancel = prepare->getChildByName("Btn_Cancel");
    engine::Node* ready = prepare->getChildByName("Btn_Ready");
    if (cancel == nullptr || ready == nullptr) return;
    prepare->setVisible(false);
    if (!m->has_readystatus()) {
        wait->setVisible(true);
        return;
    }
    // The captain gets neither button; the container was hidden just above.
    if (m->iscaptain()) return;
    const int status = static_cast<int>(m->readystatus());
    if (m->userid() == cardsSelfId()) {
        // On the own card status 0 offers Btn_Cancel and status 1 offers Btn_Ready, so at most one
        // of the two is visible.
        prepare->setVisible(true);
        cancel->setVisible(status == 0);
        ready->setVisible(status == 1);
        return;
    }
    // For another member, status 1 shows kTextWaitReady, status 2 shows kTextWaitOther, and any
    // other value hides the mark.
    wait->setVisible(status == 1 || status == 2);
    if (status == 1 || status == 2) matchflow::setText(wait, "Tag", matchflow::text(status == 1 ? kTextWaitReady : kTextWaitOther));
}

void CreateTeamBase::GetEnhanceInfo(std::vector<std::unique_ptr<SEnhanceInfoWithConfig>>& slots,
                                    const pto::room::MemberEnhanceInfo& info) {
    slots.clear();
    // Three null slots, so that callers can index 0..2 however few cards the member carries.
    slots.resize(3);
    for (const auto& entry : info.echanceinfo()) {
        if (!entry.mainchoose()) continue;
        const auto* row = zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(static_cast<int>(entry.id()));
        if (row == nullptr) continue;
        int slot = -1;
        switch (row->CardType) {
        case 100: slot = 0; break;
        case 105:
        case 115: slot = 1; break;
        case 106: slot = 2; break;
        // This continue belongs to the for loop, not the switch: a card of another type is skipped
        // and never reaches the store below with slot -1.
        default: continue;
        }
        auto record = std::make_unique<SEnhanceInfoWithConfig>();
        record->config = row;
        record->info.set_uid(entry.id());
        record->info.set_level(entry.level());
        record->info.set_unlocked(true);
        record->info.set_choosedsite(-1);
        // The move assignment frees an earlier record of the slot. If a 105 card is followed by a
        // 115 card, slot 1 ends up holding the 115 card.
        slots[static_cast<size_t>(slot)] = std::move(record);
    }
}

void CreateTeamBase::DrawEnhanceCells(engine::Node* equip, const pto::room::MemberEnhanceInfo& info, int cells) {
    if (equip == nullptr) return;
    std::vector<std::unique_ptr<SEnhanceInfoWithConfig>> slots;
    GetEnhanceInfo(slots, info);
    auto& enhance = Neighbour<ui::neighbours::EnhanceCalls>::get();
    // The slot count caps `cells`, so asking for more than three is harmless; asking for two
    // leaves out the slot of type 106.
    for (int k = 0; k < cells && k < static_cast<int>(slots.size()); ++k) {
        engine::Node* cell = equip->getChildByName("Cell_" + std::to_string(k + 1));
        if (cell == nullptr) continue;
        // The slots vector owns the record, so this pointer is good only until the function
        // returns.
        const SEnhanceInfoWithConfig* record = slots[static_cast<size_t>(k)].get();
        cell->setVisible(record != nullptr);
        if (record == nullptr) continue;
        // The cell's tag is the shown card, which the carried-card check compares.
        cell->setTag(record->config->Id);
        enhance.setEnhanceItemView(cell, record->config->Id, false, true, false);
    }
}

void CreateTeamBase::UpdateEquipFor3P(engine::Node* card, const pto::room::MemberInfo* m) {
    engine::Node* equip = find(card, "Player/Equip");
    if (equip == nullptr) return;
    equip->setVisible(m != nullptr);
    if (m == nullptr) return;
    // These cards have room for two cells: the slot of type 100 and the shared slot of types 105
    // and 115.
    DrawEnhanceCells(equip, m->echanceinfo(), 2);
    const bool own = m->userid() == cardsSelfId();
    if (engine::Node* change = equip->getChildByName("Btn_Change")) {
        change->setVisible(own);
        if (own) {
            matchflow::bind(equip, "Btn_Change", [this](engine::Ref* s, TouchType t) { onClickSwitchEquipButton(s, t); });
            // Keeps the parent of the "Cell_n" nodes, whose tags hold the shown card ids. It is
            // set again on each draw because the player may have moved to another position.
            selfMemberCard = equip;
        }
    }
}

// Only hides: a call with true does nothing, and the place is ignored because all three bars close
// together.
void CreateTeamBase::showDetailPanel(bool showBar, int) {
    if (showBar || !threePlayerLayout) return;
    for (int i = 1; i <= kCards; ++i) nodes::showAt(rootNode, cardPath(i) + "/BtnBar", false);
}

void CreateTeamBase::onClickInfoDetailSpaceButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) showDetailPanel(false, 1);
}

void CreateTeamBase::onClickHotButton_impl(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended || !threePlayerLayout) return;
    const int n = tagOf(sender);
    if (n < 1 || n > kCards) return;
    const std::string& id = positionUserIds[static_cast<size_t>(n)];
    // An empty place and the player's own card open no bar, and a bar that is already open stays.
    if (cardsEmptyId(id) || id == cardsSelfId()) return;
    for (int i = 1; i <= kCards; ++i)
        if (engine::Node* bar = find(rootNode, cardPath(i) + "/BtnBar")) {
            // One pass opens the pressed card's bar and closes the others: pressing card 2 shows
            // bar 2 and hides bars 1 and 3.
            bar->setVisible(i == n);
            bar->setStringTag(id);
        }
}

void CreateTeamBase::onClickMemberInfoButton_impl(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended || !threePlayerLayout) return;
    const int n = barCardOf(sender);
    if (n < 0) return;
    // The player is looked up by place at the moment of the press, so the request concerns whoever
    // stands there now, even if the bar was opened for someone else.
    const std::string& id = positionUserIds[static_cast<size_t>(n)];
    if (!cardsEmptyId(id)) storeview::askRoleCard(m_asker, id);
}

void CreateTeamBase::onClickQuitGroupButton_impl(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended || !threePlayerLayout) return;
    const int n = barCardOf(sender);
    // A press that maps to no card gives an empty id and ends in the log branch below.
    const std::string id = n > 0 ? positionUserIds[static_cast<size_t>(n)] : std::string();
    // A CQuitGroup without a user id means leaving oneself: a kick whose member is gone by now
    // (or is the player) sends nothing rather than that.
    if (!cardsEmptyId(id) && id != cardsSelfId()) {
        pto::room::CQuitGroup m;
        m.set_userid(id);
        matchflow::sendOrTip(m);
    } else {
        engine::log("CreateTeamBase: no member on card %d to remove\n", n);
    }
    // The bars close whether or not a request went out; the card itself changes only with the next
    // member list.
    showDetailPanel(false, 1);
}
