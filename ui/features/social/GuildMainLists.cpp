// The own-guild window's three lists (members, log, applicants) and the member menu with the
// appoint window.

#include <cmath>

#include "config/hero/HeroRosterRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/country/QuaryDataManager.h"
#include "data/friend/CFriendDataMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/ui/Controls.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/common/TableReload.h"
#include "ui/features/social/GuildMainHUD.h"
#include "ui/features/social/GuildShared.h"
#include "ui/store/CountryFlags.h"
#include "ui/store/RoleWidgets.h"
#include "ui/store/PlayerAsks.h"

using engine::ui::TouchEventType;
using namespace guildui;

namespace {

// Absent optional fields become neutral values: no viplevel counts as 0, and a record without the
// frozen flag counts as not frozen.
void headCell(engine::Node* head, const pto::guild::PBGuildPlayerBaseInfo& p) {
    storeview::setHeadIcon(RoleInfoManager::s_Instance, head, p.headicon(), p.userid(), p.customheadicon(), 1, false,
                           p.has_viplevel() ? static_cast<int>(p.viplevel()) : 0, p.has_frozen() && p.frozen());
}

// Both labels get the shortened name and one of them is shown, by the monthly card. A recycled row
// may change from one kind of player to the other, so each visibility is written on every fill.
void namePair(engine::Node* plain, engine::Node* vip, const pto::guild::PBGuildPlayerBaseInfo& p) {
    const std::string name = RoleInfoManager::getSimpleName(p.nickname());
    nodes::setText(plain, name);
    nodes::setText(vip, name);
    nodes::show(plain, !p.monthlycard());
    nodes::show(vip, p.monthlycard());
}

// The lookups that guildrules::actionLine() uses to turn the ids in a log entry into names. An id
// with no config row gives nullopt rather than an empty name, so a missing row can be told from a
// row whose name is blank.
guildrules::LogNames logNames() {
    guildrules::LogNames n;
    n.fightLevel = [](int id) -> std::optional<std::string> {
        const auto* r = row<config::fight::FightLevelConfig>(id);
        if (r == nullptr) return std::nullopt;
        return r->Name;
    };
    n.enhance = [](int id) -> std::optional<std::string> {
        const auto* r = row<config::skill::EnhanceConfig>(id);
        if (r == nullptr) return std::nullopt;
        return r->Name;
    };
    n.post = [](int id) { return postName(id); };
    n.hero = [](int id) -> std::optional<std::string> {
        const auto* r = row<config::hero::HeroSelectConfig>(id);
        if (r == nullptr) return std::nullopt;
        return r->Name;
    };
    return n;
}

}  // namespace

// The layout node that a table's rows are copied from. The applicants' one lies in the application
// pop-up, not under m_root, so it can be found only while that pop-up is built. A tag that is
// neither the log's nor the applicants' gets the member row.
const engine::Node* GuildMainHUD::rowTemplate(int tag) const {
    if (tag == kLogTable) return nodes::child(m_root, "Root/Guild_Info/Guild_Info_2/Cell");
    if (tag == kApplicantTable) return nodes::child(m_applicationRoot, "Root/Guild_Applicaiton/Cell_1");
    return nodes::child(m_root, "Root/Guild_Main/Guild_Main_2/Cell");
}

// Every row of a table has the size of its template, so the index plays no part. A template that
// is not found gives an empty size.
engine::Size GuildMainHUD::tableCellSizeForIndex(engine::ui::TableView* table, long) {
    const engine::Node* t = rowTemplate(table != nullptr ? table->getTag() : kMemberTable);
    return t != nullptr ? t->getContentSize() : engine::Size();
}

long GuildMainHUD::numberOfCellsInTableView(engine::ui::TableView* table) {
    return table != nullptr ? rowsOf(table->getTag()) : 0;
}

// Makes or reuses a cell holding a copy of the table's template, then fills it from the store by
// the table's tag. An index past the store's list still returns a cell, only without filling it.
engine::ui::TableViewCell* GuildMainHUD::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    const int tag = table->getTag();
    const engine::Node* t = rowTemplate(tag);
    engine::ui::TableViewCell* cell = ui::common::cellWithCopyOf(table, t, t != nullptr ? t->getName() : "Cell");
    const int i = static_cast<int>(idx);
    // The index is checked against the store's list: the copied count may be ahead of it.
    if (tag == kMemberTable && i >= 0 && i < ownGuild().memberlist_size()) fillMemberRow(cell, i);
    else if (tag == kLogTable && i >= 0 && i < static_cast<int>(clans().logList.size())) fillLogRow(cell, i);
    else if (tag == kApplicantTable && i >= 0 && i < clans().applyInfo.applylist_size()) fillApplicantRow(cell, i);
    // Done after the copy is in place, so that a fade applied to the cell reaches the widgets
    // inside it.
    cell->setCascadeOpacityEnabledRecursively(true);
    return cell;
}

// The caller has checked the index against the member list. The cell may have served another
// member before, so the highlights, the card mark and the badge parts are switched both on and off
// here.
void GuildMainHUD::fillMemberRow(engine::Node* row, int i) {
    const auto& m = ownGuild().memberlist(i);
    const auto& p = m.baseinfo();
    row->setTag(i);
    namePair(nodes::child(row, "Cell/Name"), nodes::child(row, "Cell/Name_VIP"), p);
    headCell(nodes::child(row, "Cell/Head"), p);
    nodes::showAt(row, "Cell/VIP", p.monthlycard());
    // The test for an empty id matters: with nothing selected, a member record without a user id
    // would otherwise equal the empty selection and light up.
    const bool selected = !m_selectedMemberId.empty() && p.userid() == m_selectedMemberId;
    // The two highlights exclude each other: a selected member with a monthly card lights
    // Light_VIP, one without it lights Light.
    nodes::showAt(row, "Cell/Light", selected && !p.monthlycard());
    nodes::showAt(row, "Cell/Light_VIP", selected && p.monthlycard());
    engine::Node* badge = nodes::child(row, "Cell/GuildRank/Back");
    nodes::show(badge, true);
    const std::optional<std::string> post = postName(guildrules::postRow(m.post()));
    // The badge holds one background and one tag for each post from 0 to 3, told apart by the
    // suffix. For post 2, Back_2 and Tag_2 are shown and the other three pairs hidden; a post
    // outside the range shows no pair. The name goes on all four tags, as only the matching one is
    // seen.
    for (int k = 0; k <= 3; ++k) {
        nodes::showAt(badge, "Back_" + std::to_string(k), k == m.post());
        nodes::showAt(badge, "Tag_" + std::to_string(k), k == m.post());
        if (post) nodes::setTextAt(badge, "Tag_" + std::to_string(k), *post);
    }
    if (const auto* level = fightLevelRow(p.fightlevel())) nodes::loadFrame(nodes::child(row, "Cell/Rank/Cell_Small/Icon"), level->Icon);
    nodes::setTextAt(row, "Cell/Soul", std::to_string(m.totalexp()));
    nodes::setTextAt(row, "Cell/Num", "Lv." + std::to_string(p.level()));
    storeview::setOnlineState(RoleInfoManager::s_Instance, nodes::child(row, "Cell/State"), p.status(), false);
}

// Rows follow the order of the store's log list; the caller has checked the index.
void GuildMainHUD::fillLogRow(engine::Node* row, int i) {
    const auto& e = clans().logList[static_cast<size_t>(i)];
    const auto& p = e.baseinfo();
    row->setTag(i);
    headCell(nodes::child(row, "Cell/News/Head"), p);
    // The age is worked out when the row is filled, from the clock and the entry's time, and comes
    // back as a text id with its number. A row left on the screen keeps its wording until it is
    // filled again.
    const guildrules::Age age = guildrules::logAge(CTimeMgr::Instance()->GetCurTime(), e.logtime());
    nodes::setTextAt(row, "Cell/News/Time", textOf(age.textId, age.value));
    namePair(nodes::child(row, "Cell/News/Name"), nodes::child(row, "Cell/News/Name_VIP"), p);
    nodes::showAt(row, "Cell/News/VIP", p.monthlycard());
    const guildrules::ActionLine line = guildrules::actionLine(e, logNames());
    // A line that cannot be built shows nothing rather than a recycled row's text.
    nodes::setTextAt(row, "Cell/News/Action",
                     line.built ? TextFormatUtil::getSingleton()->formatTextList(nodes::text(line.textId), line.args) : "");
}

// Fills one application from the store. The index is checked by the caller, and the user id put on
// the buttons is what ties a later press to the applicant.
void GuildMainHUD::fillApplicantRow(engine::Node* row, int i) {
    const auto& p = clans().applyInfo.applylist(i).baseinfo();
    // The buttons carry the applicant, so a press after a re-sort still answers this one.
    for (const char* path : {"Cell_1/Btn_Yes", "Cell_1/Btn_No"})
        if (engine::Node* b = nodes::child(row, path)) {
            b->setTag(i);
            b->setStringTag(p.userid());
        }
    headCell(nodes::child(row, "Cell_1/Head"), p);
    storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, nodes::child(row, "Cell_1/Flag"), p.nationalflag());
    namePair(nodes::child(row, "Cell_1/Name"), nodes::child(row, "Cell_1/Name_VIP"), p);
    nodes::loadFrame(nodes::child(row, "Cell_1/Sex"), p.sex() == 0 ? "sex_0.png" : "sex_1.png");
    // Status 4 is drawn as offline and every other value as online, so exactly one of the two
    // marks is asked for.
    nodes::showAt(row, "Cell_1/Online/On", p.status() != 4);
    nodes::showAt(row, "Cell_1/Online/Off", p.status() == 4);
    nodes::showAt(row, "Cell_1/VIP", p.monthlycard());
    if (const auto* level = fightLevelRow(p.fightlevel())) {
        nodes::loadFrame(nodes::child(row, "Cell_1/Rank/Cell_Small/Icon"), level->Icon);
        nodes::setTextAt(row, "Cell_1/Rank/Cell_Small/Name", level->Name);
    }
}

// Left empty because the overload that also takes the touch does the picking; acting in both could
// pick twice for one tap.
void GuildMainHUD::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) {}

// Only member rows react to a touch; log and applicant rows are ignored here.
void GuildMainHUD::tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch*) {
    if (table == nullptr || cell == nullptr || table->getTag() != kMemberTable) return;
    const int index = static_cast<int>(cell->getIdx());
    // The cell may be older than the store's list. If its index no longer names a member, the
    // selection is dropped and a tip shown, rather than reading past the end.
    if (index < 0 || index >= ownGuild().memberlist_size()) {
        m_selectedMemberId.clear();
        m_redraw.redraw();
        return toast("Size Error");
    }
    pickMember(ownGuild().memberlist(index).baseinfo().userid());
}

// Shared by a touch on a row and by pressMeaning(), so a repeated press goes through the same
// steps as the first one.
void GuildMainHUD::pickMember(const std::string& userId) {
    // A member record without a user id names no one: no menu acts on it.
    if (userId.empty()) {
        engine::log("GuildMainHUD: a member row without a user id; nothing selected");
        m_selectedMemberId.clear();
        m_redraw.redraw();
        return;
    }
    // The member is kept by id: a refresh that moves the rows keeps the selection on it.
    m_selectedMemberId = userId;
    // Redrawn after the id is stored, since fillMemberRow() takes the highlight from it. The own
    // row therefore stays highlighted too, though it gets a tip instead of a menu.
    m_redraw.redraw();
    if (m_selectedMemberId == RoleInfoManager::s_Instance.m_selfInfo.userId) return toastId(15005);
    showMemberOperateWindow();
}

namespace {
// These pieces form the text that meaningOfPress() writes and pressMeaning() reads back, so both
// must change together. The spaces are part of them: they separate the user id from the words
// around it.
constexpr const char* kMemberMeaning = "member ";
constexpr const char* kMenuMeaning = " menu";
// Does not begin with the member prefix, so the prefix test in pressMeaning() cannot take it for a
// user id.
constexpr const char* kNoMemberMeaning = "no member";
constexpr const char* kApplicationsMeaning = "applications";
}  // namespace

// Tells a press by the state it left, the selected id and whether the menu is up, not by the row
// number. An empty string means that this window has no meaning to give for the widget.
std::string GuildMainHUD::meaningOfPress(const engine::Node* widget) const {
    // The applications' button opens the list: told by that, so a sync that took the list away
    // since (its right gone, if back by now) leaves nothing of the press for a copy to make.
    if (widget != nullptr && widget == nodes::child(m_infoPage, "Btn_Apply")) return kApplicationsMeaning;
    // A touch at a point that the list took itself is its row's press as much as a tap on the row:
    // told by its place, a copy on a list that moved would pick whoever stands there now.
    if (m_memberTable == nullptr || (widget != m_memberTable && !ui::common::inRowOf(widget, m_memberTable))) return "";
    // Also the case when an id is still stored but its member has left the guild, since
    // selectedMember() looks in the store.
    if (selectedMember() == nullptr) return kNoMemberMeaning;
    return kMemberMeaning + m_selectedMemberId + (nodes::shown(m_operateRoot) ? kMenuMeaning : "");
}

// Only the applications' meaning depends on what is open now: it holds while the pop-up exists and
// turns empty once it is gone. The others pass through unchanged.
std::string GuildMainHUD::meaningNow(const std::string& meaning) const {
    if (meaning == kApplicationsMeaning) return m_applicationRoot != nullptr ? meaning : "";
    return meaning;
}

// Makes a told press again on the present list. Returns true when the meaning was carried out, and
// false when it is not one of this window's or its member is no longer in the guild.
bool GuildMainHUD::pressMeaning(const std::string& meaning) {
    if (meaning == kApplicationsMeaning) {
        onClickApply(nullptr, TouchEventType::Ended);
        return true;
    }
    if (meaning == kNoMemberMeaning) {
        m_selectedMemberId.clear();
        m_redraw.redraw();
        return true;
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (meaning.rfind(kMemberMeaning, 0) != 0) return false;
    // For "member m12 menu" the first 7 characters go, leaving "m12 menu". Its last 5 are " menu",
    // so the menu is wanted and the id is cut to 3 characters, "m12". For "member m12" the id is
    // "m12" at once, with no menu.
    std::string id = meaning.substr(std::string(kMemberMeaning).size());
    // The length must be strictly greater than the suffix, so that at least one character is left
    // for the id.
    const bool menu = id.size() > std::string(kMenuMeaning).size() &&
                      id.compare(id.size() - std::string(kMenuMeaning).size(), std::string::npos, kMenuMeaning) == 0;
    if (menu) id.resize(id.size() - std::string(kMenuMeaning).size());
    // Checked before anything is changed: a member who has left leaves the present selection as it
    // is.
    if (id.empty() || memberOf(ownGuild(), id) == nullptr) return false;
    if (menu) {
        pickMember(id);
        return true;
    }
    // Picked without its menu (the own row then, or the menu closed since).
    m_selectedMemberId = id;
    m_redraw.redraw();
    return true;
}

// Shared by the window's pop-ups. Closing takes two steps: the close button or back key plays
// "all_out", and the end of that clip calls onHidden, which is where the pop-up is taken down.
engine::Node* GuildMainHUD::buildPopup(const char* layout, const char* name, const char* closePath,
                                       engine::Timeline*& timeline,
                                       void (GuildMainHUD::*onClose)(engine::Ref*, TouchEventType),
                                       void (GuildMainHUD::*onHidden)()) {
    engine::Node* root = HelpFunc::CreateUINode(layout, true);
    if (root == nullptr) {
        // The caller's root stays null after a failure, so its next showing tries to load the
        // layout again.
        engine::log("GuildMainHUD: %s does not load; that window stays closed", layout);
        return nullptr;
    }
    addChild(root, 0, name);
    timeline = engine::LayoutLoader::createTimeline(layout);
    if (timeline != nullptr) {
        root->runAction(timeline);
        // Runs at the end of the closing clip, from inside the timeline itself, so the handler may
        // remove the very timeline that is calling it; dropPopup() is written for that.
        timeline->setAnimationEndCallFunc("all_out", [this, onHidden] { (this->*onHidden)(); });
    }
    if (closePath != nullptr)
        nodes::bindTouchAt(root, closePath, this, onClose);
    // The address is kept, not the timeline, so the back key reads whatever the field holds when
    // pressed. Callers must therefore pass a member of the window; the address of a local variable
    // would dangle once the caller returned.
    engine::Timeline** clip = &timeline;
    ui::common::addBackKeyListener(root, [clip] { playOnce(*clip, "all_out"); });
    return root;
}

// --- member menu ---

void GuildMainHUD::showMemberOperateWindow() {
    // Built at the first showing and whenever the last one was dropped. The buttons are bound only
    // then, so showing a menu that is still up does not bind them twice.
    if (m_operateRoot == nullptr) {
        // The close path is the whole Root node, so a touch that lands on it rather than on a
        // button closes the menu.
        m_operateRoot = buildPopup(kOperateLayout, "MemberOperate", "Root", m_operateTimeline,
                                   &GuildMainHUD::onClickMemberOperateWindowBack, &GuildMainHUD::hideMemberOperateWindow);
        if (m_operateRoot == nullptr) return;
        nodes::bindTouchAt(m_operateRoot, "Root/Guild_Tab/Btn_1", this, &GuildMainHUD::onClickInfo);
        nodes::bindTouchAt(m_operateRoot, "Root/Guild_Tab/Btn_2", this, &GuildMainHUD::onClickFollow);
        nodes::bindTouchAt(m_operateRoot, "Root/Guild_Tab/Btn_3", this, &GuildMainHUD::onClickExpel);
        nodes::bindTouchAt(m_operateRoot, "Root/Guild_Tab/Btn_4", this, &GuildMainHUD::onClickAppoint);
    }
    m_operateRoot->setVisible(true);
    playOnce(m_operateTimeline, "all_in");
    // Comes last because it may take the menu away again, when the selected member has left or is
    // the player; m_operateRoot is null after that.
    initMemberOperateHUD();
}

const pto::guild::PBGuildMemberInfo* GuildMainHUD::menuMember() const {
    const pto::guild::PBGuildMemberInfo* member = selectedMember();
    // The player's own row opens no menu: a role sync that names the player by that member's id
    // takes it as a member who left does.
    if (member == nullptr || member->baseinfo().userid() == RoleInfoManager::s_Instance.m_selfInfo.userId) return nullptr;
    return member;
}

// Chooses the buttons for the selected member and closes the gaps between them. It works from the
// store's present state, so it can be run again on a menu that is already open.
void GuildMainHUD::initMemberOperateHUD() {
    const pto::guild::PBGuildMemberInfo* member = menuMember();
    if (m_operateRoot == nullptr) return;
    // The menu of a member who left (or of a guild that went) names no one: it goes.
    if (member == nullptr) return hideMemberOperateWindow();
    const int post = member->post();
    const int own = ownPost();
    const std::string& id = member->baseinfo().userid();
    // In the order of Btn_1 to Btn_4: card, follow, expel, appoint. Following is offered only for
    // someone not followed yet. The last two need both the right and a post that may act on the
    // member's, so holding the right alone does not show them.
    const bool shown[4] = {true, !CFriendDataMgr::Instance()->IsMyFriend(1, id),
                           has(2) && guildrules::mayActOn(own, post),
                           has(11) && guildrules::mayActOn(own, post)};
    engine::Node* buttons[4];
    int n = 0;
    // The first pass hides every button and counts those wanted, because the panel's height and
    // the places depend on the total. A followed member seen by a player with neither right gives
    // 1, the card button alone.
    for (int k = 0; k < 4; ++k) {
        buttons[k] = nodes::child(m_operateRoot, "Root/Guild_Tab/Btn_" + std::to_string(k + 1));
        nodes::show(buttons[k], false);
        n += shown[k];
    }
    engine::Node* panel = nodes::child(m_operateRoot, "Root/Guild_Tab");
    const float b = buttons[0] != nullptr ? buttons[0]->getContentSize().height : 0.f;
    const guildrules::MenuLayout layout = guildrules::menuLayout(n, b);
    if (panel != nullptr) panel->setContentSize(engine::Size(panel->getContentSize().width, layout.height));
    size_t slot = 0;
    // k walks the buttons and slot the places, which advance only for a shown button. With follow
    // hidden and the rest shown, Btn_1, Btn_3 and Btn_4 take places 0, 1 and 2, leaving no hole at
    // the second.
    for (int k = 0; k < 4; ++k) {
        if (!shown[k]) continue;
        nodes::show(buttons[k], true);
        if (buttons[k] != nullptr && slot < layout.ys.size()) buttons[k]->setPositionY(layout.ys[slot]);
        ++slot;
    }
}

// Takes the caller's fields by reference and clears both, so the next showing builds the pop-up
// anew. A second call finds a null root and does nothing, which lets a redraw and the closing clip
// both ask for it.
void GuildMainHUD::dropPopup(engine::Node*& root, engine::Timeline*& timeline) {
    if (root == nullptr) return;
    // Held through the removal: it may end inside the pop-up's own timeline.
    engine::RefPtr<engine::Node> keep(root);
    engine::RefPtr<engine::Timeline> keepTimeline(timeline);
    root->removeFromParentAndCleanup(true);
    root = nullptr;
    timeline = nullptr;
}

// Taken away whole, built again at its next showing: a window that shows no menu holds none, as
// one opened now, whichever way it went (closed, or its member gone).
void GuildMainHUD::hideMemberOperateWindow() { dropPopup(m_operateRoot, m_operateTimeline); }

// Only starts the closing clip; the menu is removed by hideMemberOperateWindow() when the clip
// ends.
void GuildMainHUD::onClickMemberOperateWindowBack(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) playOnce(m_operateTimeline, "all_out");
}

// The menu closes whether or not the member is still there; the card is asked only for a member
// the store still holds.
void GuildMainHUD::onClickInfo(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    playOnce(m_operateTimeline, "all_out");
    if (!hasSelection()) return;
    const std::string& id = m_selectedMemberId;
    // An id shorter than two characters is not asked for.
    if (id.size() >= 2) storeview::askRoleCard(m_asker, id);
}

void GuildMainHUD::onClickFollow(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    playOnce(m_operateTimeline, "all_out");
    if (!hasSelection()) return;
    const std::string& id = m_selectedMemberId;
    // Asked again at the press, because the follow list may have changed since the button was
    // drawn.
    if (!CFriendDataMgr::Instance()->IsMyFriend(1, id)) CFriendDataMgr::Instance()->OperateFriend(1, id);
}

void GuildMainHUD::onClickExpel(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    playOnce(m_operateTimeline, "all_out");
    const pto::guild::PBGuildMemberInfo* member = selectedMember();
    if (member == nullptr) return;
    // The box acts on the member it names, whatever a refresh does to the list meanwhile.
    const std::string target = member->baseinfo().userid();
    const uint64_t guildId = ownGuild().guildid();
    // The check looks up the guild and the member anew through memberGone(), so it notices a
    // changed guild as well as a member who left it.
    PopBoxesManager::Instance()->showConfirmBox(
        {this, "targetid", target, [guildId, target] { return memberGone(guildId, target); }},
        textOf(15017, RoleInfoManager::getSimpleName(member->baseinfo().nickname())).c_str(),
        [target, guildId] {
            // The request is built only on confirmation, from the guild and member ids taken when
            // the box was opened.
            pto::guild::CGuildOperationRequire m;
            m.set_optype(pto::guild::GuildOpType_5);
            m.set_guildid(guildId);
            m.set_targetid(target);
            sendOrTip(m, kMainWindow);
        },
        nullptr);
}

// The menu's closing does not clear the selection, and the appoint window takes its member from
// that same stored id.
void GuildMainHUD::onClickAppoint(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    playOnce(m_operateTimeline, "all_out");
    showMemberAppointWindow();
}

// --- appoint window ---

void GuildMainHUD::showMemberAppointWindow() {
    // The boxes and buttons are wired once for each build; the posts and ticks are filled at every
    // showing.
    if (m_appointRoot == nullptr) {
        m_appointRoot = buildPopup(kAppointLayout, "GuildMemberOperate", "Root/Guild_Member/Btn_Close", m_appointTimeline,
                                   &GuildMainHUD::onClickMemberAppointBack, &GuildMainHUD::hideMemberAppointWindow);
        if (m_appointRoot == nullptr) return;
        nodes::bindTouchAt(m_appointRoot, "Root/Guild_Member/Btn_No",
                           [this](engine::Ref* s, TouchEventType t) { onClickMemberAppointBack(s, t); });
        nodes::bindTouchAt(m_appointRoot, "Root/Guild_Member/Btn_Yes",
                           [this](engine::Ref* s, TouchEventType t) { onClickMemberAppointOK(s, t); });
        for (int k = 1; k <= 4; ++k) {
            auto* box = nodes::childAs<engine::ui::CheckBox>(
                m_appointRoot, "Root/Guild_Member/GuildRank_" + std::to_string(k) + "/CheckBox");
            if (box == nullptr) continue;
            // The tag is the post the box stands for. Boxes 1 to 3 stand for posts 1 to 3 and the
            // fourth for post 0, an ordinary member's place at the end; drawMemberAppoint() and
            // selectPost() use the same mapping and must agree with it.
            box->setTag(k == 4 ? 0 : k);
            box->addEventListener(
                [this](engine::Ref* s, engine::ui::CheckBox::EventType e) { selectedPostEvent(s, static_cast<int>(e)); });
        }
    }
    m_appointRoot->setVisible(true);
    initMemberAppointHUD();
    playOnce(m_appointTimeline, "all_in");
}

// For the opening only: it ticks the post the member holds now. Later redraws call
// drawMemberAppoint() alone, so they do not undo a choice the player has made.
void GuildMainHUD::initMemberAppointHUD() {
    const pto::guild::PBGuildMemberInfo* member = selectedMember();
    // With no member there is nothing to tick; the draw is still called because it takes the
    // window away in that case.
    if (member == nullptr || m_appointRoot == nullptr) return drawMemberAppoint();
    selectPost(member->post());
    drawMemberAppoint();
}

// Writes the four posts with their holders and marks the member's present one. It leaves the ticks
// alone, as they show the player's choice and not the store's state.
void GuildMainHUD::drawMemberAppoint() {
    const pto::guild::PBGuildMemberInfo* member = menuMember();
    if (m_appointRoot == nullptr) return;
    // The appointment of a member who left names no one: it goes.
    if (member == nullptr) return hideMemberAppointWindow();
    const int current = member->post();
    // Indexed by post. A member whose post lies outside 0 to 3 is not counted, which keeps the
    // index inside the array.
    int holders[4] = {0, 0, 0, 0};
    for (const auto& m : ownGuild().memberlist())
        if (m.post() >= 0 && m.post() <= 3) ++holders[m.post()];
    // The limits stay 0 when the guild's level has no config row or its list of limits is too
    // short.
    int limits[4] = {0, 0, 0, 0};
    if (const auto* L = rowOfCount<config::guild::GuildLevelConfig>(ownGuild().levelinfo().level(), 300))
        for (int k = 2; k <= 3; ++k)
            if (static_cast<size_t>(k) < L->PostLimits.size()) limits[k] = L->PostLimits[static_cast<size_t>(k)];
    for (int k = 1; k <= 4; ++k) {
        const int post = k == 4 ? 0 : k;
        engine::Node* r = nodes::child(m_appointRoot, "Root/Guild_Member/GuildRank_" + std::to_string(k));
        // Each row has two labels, and the one called Name_Now replaces the other on the post the
        // member already holds.
        nodes::showAt(r, "Name", post != current);
        nodes::showAt(r, "Name_Now", post == current);
        const std::optional<std::string> name = postName(guildrules::postRow(post));
        if (!name) continue;
        std::string text = *name;
        // Only posts 2 and 3 show their numbers: with 3 holders and a limit of 5, "(3/5)" is added
        // to the name. The holders include the member being appointed if that post is theirs.
        if (post == 2 || post == 3)
            text += "(" + std::to_string(holders[post]) + "/" + std::to_string(limits[post]) + ")";
        nodes::setTextAt(r, "Name", text);
        nodes::setTextAt(r, "Name_Now", text);
    }
}

void GuildMainHUD::hideMemberAppointWindow() { dropPopup(m_appointRoot, m_appointTimeline); }

void GuildMainHUD::onClickMemberAppointBack(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) playOnce(m_appointTimeline, "all_out");
}

// Makes the four check boxes work as one choice. The kind of event is ignored: pressing the ticked
// box again would untick it, and selectPost() ticks it once more.
void GuildMainHUD::selectedPostEvent(engine::Ref* sender, int) {
    const int p = nodes::tagOf(sender);
    // Checked against the player's post as the store holds it now, not as it was when the window
    // opened.
    if (!guildrules::mayAppointTo(ownPost(), p)) {
        toastId(kTextNoRight);
        // The touched box has already changed its own tick, so the earlier choice is drawn again
        // over it.
        selectPost(m_selectedPost);
        return;
    }
    selectPost(p);
}

// Ticks the box of one post and clears the others; for post 0 that is the fourth box. A post
// outside 0 to 3, or a window that is not built, changes neither the ticks nor the stored choice.
void GuildMainHUD::selectPost(int post) {
    if (post < 0 || post > 3 || m_appointRoot == nullptr) return;
    for (int k = 1; k <= 4; ++k)
        if (auto* box = nodes::childAs<engine::ui::CheckBox>(
                m_appointRoot, "Root/Guild_Member/GuildRank_" + std::to_string(k) + "/CheckBox"))
            box->setSelected((k == 4 ? 0 : k) == post);
    m_selectedPost = post;
}

void GuildMainHUD::onClickMemberAppointOK(engine::Ref*, TouchEventType type) {
    const pto::guild::PBGuildMemberInfo* member = selectedMember();
    if (type != TouchEventType::Ended || member == nullptr) return;
    // Choosing the post already held asks nothing of the server and just closes the window.
    if (m_selectedPost == member->post()) {
        playOnce(m_appointTimeline, "all_out");
        return;
    }
    std::string text;
    // Text 15036 is used when a player of post 1 gives post 1 to the member, and 15016 for every
    // other appointment. A post without a name leaves the text empty.
    if (const std::optional<std::string> name = postName(guildrules::postRow(m_selectedPost)))
        text = textOf(m_selectedPost == 1 && ownPost() == 1 ? 15036 : 15016,
                      RoleInfoManager::getSimpleName(member->baseinfo().nickname()), *name);
    // The member and the post the box names, whatever changes while it is open.
    const std::string target = member->baseinfo().userid();
    const int post = m_selectedPost;
    const uint64_t guildId = ownGuild().guildid();
    PopBoxesManager::Instance()->showConfirmBox(
        {this, "targetid", target,
         [guildId, target, post]() -> std::string {
             // Must come first: the lookup below is used without a null test and relies on an
             // absent member having been reported here.
             if (std::string gone = memberGone(guildId, target); !gone.empty()) return gone;
             const auto* m = memberOf(ownGuild(), target);
             // A sync may have given the member this post while the box was open. The check then
             // returns a reason, as it does for a member who is gone; an empty string means the
             // appointment still has a point.
             return m->post() == post ? "the member holds that post already" : "";
         }},
        text.c_str(),
        [this, target, post] {
            // The appoint window closes only on confirmation, so declining the box leaves it open
            // with the choice kept.
            playOnce(m_appointTimeline, "all_out");
            pto::guild::CGuildAppointRequire m;
            m.set_targetid(target);
            m.set_post(post);
            sendOrTip(m, kMainWindow);
        },
        nullptr);
}
