/*
 * Lists the live matches held by SpectatorInfoManager, two to a table row, and turns taps into a
 * profile request or a request to watch. show() builds the nodes once and opens the redraw door,
 * which runs drawList() for later changes. The table calls back here for its row count and cells,
 * and the count is zero while a chosen tab's list is awaited. Panels carry their match's list
 * index as a tag, which the clock tick and the touch handler check against the current list. The
 * confirm box holds the match id instead, as an index may shift with a refresh.
 */
#include "ui/features/profile/SpectatorHUD.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "data/LogicLink.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "data/spectator/SpectatorInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Sprite.h"
#include "events/LogicEventSystem.h"
#include "room/room.pb.h"
#include "ui/common/AskKinds.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableRows.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetCalls.h"
#include "ui/neighbours/SceneManagerCalls.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"
#include "ui/store/PlayerAsks.h"

namespace {

using engine::ui::TouchEventType;
using nodes::child;
using pto::room::SMatchObListResponse_OBInfo;
using ui::neighbours::Neighbour;

// A reference to the store's own list, not a copy: its size and order can change between calls, so
// a kept index has to be checked again before use.
const std::vector<SMatchObListResponse_OBInfo>& liveMatches() { return SpectatorInfoManager::s_Instance.m_obList; }
long liveMatchCount() { return static_cast<long>(liveMatches().size()); }

std::string liveTabPath(int n) { return "Root/TabBar/Tab_" + std::to_string(n); }

// The touch is inside the node's box, its origin taken to world space through its parent.
bool liveHit(const engine::Node* n, const engine::Vec2& at) {
    // A bounding box is in the parent's space and the touch in world space, so a node without a
    // parent cannot be compared and counts as not hit.
    if (n == nullptr || n->getParent() == nullptr) return false;
    engine::Rect box = n->getBoundingBox();
    box.origin = n->getParent()->convertToWorldSpace(box.origin);
    return box.containsPoint(at);
}

// Level 3, for example, gives text 20102, while a level without a case, such as 2, falls back to
// the general text 20100.
int liveGameTypeText(int mapLevel) {
    switch (mapLevel) {
        case 1: return 20101;
        case 3: return 20102;
        case 4: return 20111;
        default: return SpectatorHUD::kTextGameType;
    }
}

// The picture of the last enabled roster row linked to the hero's entity.
void loadLiveHeroPicture(engine::Node* hero, uint32_t heroId) {
    // The table is looked up by int; an id above 2147483647 does not fit the cast below and ends
    // the search here.
    if (heroId > static_cast<uint32_t>(std::numeric_limits<int>::max())) return;
    const auto* entity = zeph::xconf::TableConfigs::get<config::hero::EntityConfig>(static_cast<int>(heroId));
    if (entity == nullptr) return;
    const auto& roster = zeph::xconf::TableConfigs::getTableConf_internal(config::hero::HeroSelectConfig::runtime_typeid());
    for (const auto& [id, conf] : roster) {
        const auto* row = static_cast<const config::hero::HeroSelectConfig*>(conf);
        // The entity is compared by address, so the roster's link and the looked-up row must be
        // the same loaded object. The loop does not stop at a hit, so a later matching row loads
        // its picture over the earlier one.
        if (row != nullptr && row->Entity == entity && row->Enabled) nodes::loadFrame(hero, row->Icon);
    }
}

// How long the match has been played, as its clock shows it now.
std::string liveClockText(const SMatchObListResponse_OBInfo& match) {
    // With the clock at 1000000 ms and a start at 875000 ms this gives 125 seconds, shown as
    // 02:05.
    const int64_t seconds = SpectatorHUD::elapsedSeconds(CTimeMgr::Instance()->GetCurTime(), match.starttime());
    char clock[32];
    std::snprintf(clock, sizeof clock, "%.2d:%.2d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
    return clock;
}

// The log names the message that failed, while the player sees the general tip. It returns void so
// that a void callback can leave with it in one statement, as askToWatch() does.
void refusedLiveSend(const char* what) {
    engine::log("SpectatorHUD: %s not sent", what);
    MessageTip::CreateTips(nodes::text(SpectatorHUD::kTextNotSent));
}

}  // namespace

SpectatorHUD* SpectatorHUD::create() { return engine::createObject<SpectatorHUD>(); }

int64_t SpectatorHUD::elapsedSeconds(int64_t nowMs, uint64_t startMs) {
    // A start past the signed range is in the future of any clock.
    if (startMs > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return 0;
    // The check above guarantees that the value fits, so the cast cannot turn a huge start into a
    // negative one.
    const int64_t start = static_cast<int64_t>(startMs);
    if (nowMs < start) return 0;
    // Whole seconds, rounded down: 1999 ms played gives 1, and 400000 ms would give 400 but is cut
    // to 390.
    return std::min<int64_t>((nowMs - start) / 1000, kMaxGameSeconds);
}

void SpectatorHUD::show() {
    // The build runs only while there is no root, so a failed load is tried again on the next
    // call. Every call that has a root plays the opening animation and opens the door.
    if (m_root == nullptr) {
        m_root = HelpFunc::CreateUINode(kLayout, true);
        if (m_root == nullptr) {
            engine::log("SpectatorHUD: %s does not load; the window stays empty", kLayout);
            return;
        }
        addChild(m_root, 0, kClassName);
        m_timeline = engine::LayoutLoader::createTimeline(kLayout);
        if (m_timeline != nullptr) {
            m_root->runAction(m_timeline);
            // The end of the closing animation removes the window, so playOut() only has to start
            // it.
            m_timeline->setAnimationEndCallFunc("all_out", [this] { hide(); });
        }
        nodes::bindTouchAt(m_root, "Root/_Title/Btn_Close",
                           [this](engine::Ref* s, TouchEventType t) { onClickButtonBack(s, t); });
        for (int n = 1; n <= 3; ++n) {
            engine::Node* tab = child(m_root, liveTabPath(n));
            if (tab == nullptr) continue;
            nodes::bindTouch(tab, [this](engine::Ref* s, TouchEventType t) { onClickTab(s, t); });
            // Tab_1 to Tab_3 carry 0 to 2, the same numbering as m_tab: onClickTab() stores the
            // tag there and checkTabBtn() compares against it.
            tab->setTag(n - 1);
        }
        engine::Node* page = child(m_root, "Root/Page/PageLayout_1");
        nodes::show(child(m_root, "Root/Page/PageLayout_2"), false);
        // The layout's List serves as a placeholder: the table takes over its size, anchor and
        // position, and the node itself stays hidden.
        m_list = child(page, "List");
        nodes::show(m_list, false);
        if (page != nullptr && m_list != nullptr) {
            m_table = engine::ui::TableView::create(this, m_list->getContentSize());
            m_table->setTag(0);
            m_table->setIgnoreAnchorPointForPosition(false);
            m_table->setAnchorPoint(m_list->getAnchorPoint());
            m_table->setPosition(m_list->getPosition());
            m_table->setDirection(engine::ui::TableView::Direction::Vertical);
            m_table->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
            m_table->setDelegate(this);
            m_table->setCascadeOpacityEnabled(true);
            m_table->reloadData();
            page->addChild(m_table);
            page->setVisible(true);
            // A sheet frame when the sheets hold it, the file itself otherwise.
            m_empty = engine::Sprite::createWithSpriteFrameName(kEmptyPicture);
            if (m_empty == nullptr) m_empty = engine::Sprite::create(kEmptyPicture);
            if (m_empty != nullptr) {
                const engine::Vec2& p = m_list->getPosition();
                const engine::Size& s = m_list->getContentSize();
                m_empty->setPosition(engine::Vec2(p.x + s.width / 2, p.y + s.height / 2));
                // Hidden until numberOfCellsInTableView() counts no rows.
                m_empty->setVisible(false);
                page->addChild(m_empty);
            }
        } else {
            engine::log("SpectatorHUD: %s has no Root/Page/PageLayout_1/List; no table", kLayout);
        }
        m_cellTemplate = child(page, "Cell");
        nodes::show(m_cellTemplate, false);
        // tableCellTouched() works out the tapped match from the touch position, so the template
        // takes no touches of its own.
        nodes::disableTouch(m_cellTemplate);
        nodes::disableTouch(child(m_cellTemplate, "Player_1"));
        ui::common::addBackKeyListener(this, [this] { playOut(); });
        // Scheduled inside the build branch, so showing the window again does not add a second
        // tick.
        schedule([this](float) { tickClocks(); }, 1.0f, "clocks");
    }
    m_root->setVisible(true);
    if (m_timeline != nullptr) m_timeline->play("all_in", false);
    // Opened last, when the tabs and the table that drawList() works on have been built.
    m_redraw.open();
}

void SpectatorHUD::updateMatchOBList() { m_redraw.redraw(); }

// Rounded up so that an odd match gets a row of its own: 5 matches give (5 + 1) / 2 = 3 rows, and
// an empty list gives 0.
long SpectatorHUD::rowCount() const { return m_awaitingTab ? 0 : (liveMatchCount() + 1) / 2; }

void SpectatorHUD::drawList() {
    checkTabBtn();
    if (m_table != nullptr) m_table->reloadData();
}

void SpectatorHUD::hide() {
    // Removal may drop the last reference; this one delays the destruction until the call has
    // returned.
    engine::RefPtr<SpectatorHUD> keep(this);
    removeFromParentAndCleanup(true);
}

void SpectatorHUD::playOut() {
    // Without the closing animation no end callback would come to remove the window, so it is
    // removed directly.
    if (m_timeline != nullptr && m_timeline->hasAnimation("all_out"))
        m_timeline->play("all_out", false);
    else
        hide();
}

void SpectatorHUD::checkTabBtn() {
    for (int n = 1; n <= 3; ++n) {
        engine::Node* tab = child(m_root, liveTabPath(n));
        const bool current = n - 1 == m_tab;
        nodes::setBright(tab, !current);
        if (engine::Node* label = child(tab, "Tag"))
            label->setColor(current ? engine::Color3B(0, 0, 0) : engine::Color3B(255, 255, 255));
    }
}

void SpectatorHUD::onClickButtonBack(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) playOut();
}

void SpectatorHUD::onClickTab(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const int tag = nodes::tagOf(sender);
    if (tag == m_tab) return;
    const int previous = m_tab;
    m_tab = tag;
    // The rows' rank marks follow the tab: the rows are drawn again for it, whichever it is.
    if (tag == 0 || tag == 1) {
        pto::room::CMatchObListRequire ask;
        // The numbers run crosswise, tab 0 asking for type 1 and tab 1 for type 0, so the tag
        // cannot simply be cast to the list type.
        ask.set_listtype(tag == 0 ? pto::room::EOBLISTTYPE_1 : pto::room::EOBLISTTYPE_0);
        // The tab's list is drawn once its own answer came; a closed connection ends the ask, and the
        // store's list (a logout's clear) is drawn again.
        auto arrived = [this] {
            // Cleared before the redraw, because rowCount() answers 0 while it is set and the new
            // list would be laid out as empty.
            m_awaitingTab = false;
            m_redraw.redraw();
        };
        if (!ui::common::liveListAsk().ask(m_asker, tag, ask, [arrived](const LogicEventArgs&) { arrived(); },
                                           {.wait = nodes::text(kTextWaiting),
                                            .waitHidesItself = true,
                                            .ended = arrived})) {
            // Nothing will answer: the rows stay as they are, and the old tab stays current so
            // that the chosen one can be tapped again.
            m_tab = previous;
        } else {
            // No rows until the tab's list arrives: the table is laid out for what it now counts.
            m_awaitingTab = true;
        }
    } else {
        // A tab that asks for nothing waits for nothing: it draws the store's list, whatever an
        // earlier tab still has out.
        m_awaitingTab = false;
    }
    // Reached after an accepted ask, a refused one and a tab that asks nothing: drawList() then
    // marks whichever tab ended up current and lays out the rows that rowCount() now allows.
    m_redraw.redraw();
}

engine::Size SpectatorHUD::tableCellSizeForIndex(engine::ui::TableView*, long) {
    // The size is empty while the template is not set, as in the first reloadData() of show(),
    // which runs before the template is looked up.
    return m_cellTemplate != nullptr ? m_cellTemplate->getContentSize() : engine::Size();
}

long SpectatorHUD::numberOfCellsInTableView(engine::ui::TableView*) {
    const long rows = rowCount();
    // The picture follows the row count and not the store's list, so it also shows while a tab's
    // answer is awaited.
    nodes::show(m_empty, rows == 0);
    return rows;
}

engine::ui::TableViewCell* SpectatorHUD::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::Node* row = nullptr;
    engine::ui::TableViewCell* cell = nodes::rowCell(table, m_cellTemplate, row);
    // The index is checked against the list as it is now, which may be shorter than when the table
    // counted its rows.
    if (row == nullptr || idx >= (liveMatchCount() + 1) / 2) return cell;
    cell->setTag(static_cast<int>(idx));
    for (int k = 0; k < 2; ++k) {
        engine::Node* panel = child(row, "Player_" + std::to_string(k + 1));
        if (panel == nullptr) continue;
        // Row 2 holds matches 4 and 5. With 5 matches in the list, its second panel gets tag 5 and
        // is hidden, since 5 is not below the count.
        const long i = 2 * idx + k;
        panel->setTag(static_cast<int>(i));
        panel->setVisible(i < liveMatchCount());
        if (i < liveMatchCount()) fillMatch(panel, liveMatches()[static_cast<size_t>(i)]);
    }
    return cell;
}

void SpectatorHUD::fillMatch(engine::Node* panel, const SMatchObListResponse_OBInfo& match) {
    const pto::room::OBPlayerInfo& player = match.playerinfo();
    nodes::setTextAt(panel, "HotNum", std::to_string(player.obpraisecount()));
    loadLiveHeroPicture(child(panel, "Hero"), match.useheroinfo().heroid());
    // A value other than 0 or 1 shows neither of the two marks.
    nodes::show(child(panel, "Type_Man"), player.sex() == 1);
    nodes::show(child(panel, "Type_Woman"), player.sex() == 0);
    // Five points make one star, rounded down: 17 gives 3, so Star/1 to Star/3 show and the other
    // two are hidden. Values above 25 still show five, as the loop ends there.
    const uint32_t stars = match.useheroinfo().herostar() / 5;
    for (uint32_t n = 1; n <= 5; ++n) nodes::show(child(panel, "Star/" + std::to_string(n)), n - 1 < stars);
    nodes::setTextAt(panel, "GameType", nodes::text(liveGameTypeText(match.maplevel())));
    nodes::setTextAt(panel, "WatchingNum", std::to_string(match.obnumber()));
    nodes::setTextAt(panel, "GameTime", liveClockText(match));
    engine::Node* view = child(panel, "Player");
    storeview::setRoleInfoView(RoleInfoManager::s_Instance, view, player.userid(), player.nickname(), player.headicon(),
                               player.customheadicon(), player.monthlycard(), static_cast<int>(player.sex()),
                               player.nationalflag(), static_cast<int>(player.fightlevel()),
                               static_cast<int>(player.fightstar()), 1, static_cast<int>(player.status()), false,
                               false, static_cast<int>(player.viplevel()), player.frozen());
    auto& pets = Neighbour<ui::neighbours::PetCalls>::get();
    for (int j = 0; j < 3; ++j) {
        engine::Node* pet = child(view, "Pet_" + std::to_string(j + 1));
        // Hidden first and shown again only when the match has a pet for this place: one pet id
        // shows Pet_1 and leaves the other two hidden.
        nodes::show(pet, false);
        if (pet == nullptr || j >= match.usepetid_size()) {
            // An unused panel of a reused row keeps nothing of the match before.
            nodes::show(child(pet, "Item/Slot_1"), false);
            nodes::show(child(pet, "Item/Slot_2"), false);
            continue;
        }
        pet->setVisible(true);
        pets.setPetIcon(pet, static_cast<int>(match.usepetid(j)));
        // A live match's pets show no slots, whatever the icon drew.
        nodes::show(child(pet, "Item/Slot_1"), false);
        nodes::show(child(pet, "Item/Slot_2"), false);
    }
    engine::Node* rank = child(view, "RankNum");
    nodes::show(rank, false);
    // Every rank kind drawn hidden first, so a reused row keeps nothing of the match before.
    const char* kinds[] = {"Ranklist", "Herolist", "Petlist"};
    for (const char* k : kinds) nodes::show(child(rank, k), false);
    // Ranks are drawn for tab 0 only; on the other tabs the rank node stays hidden as set above.
    if (m_tab != 0 || rank == nullptr) return;
    rank->setVisible(true);
    // Rank type 28 with rank 7, for example, shows Herolist and writes 7 into Herolist/Num. A type
    // other than these three leaves every kind hidden.
    const char* shown = match.ranktype() == 14 ? kinds[0] : match.ranktype() == 28 ? kinds[1]
                        : match.ranktype() == 31                           ? kinds[2]
                                                                           : nullptr;
    if (shown == nullptr) return;
    nodes::show(child(rank, shown), true);
    nodes::setTextAt(rank, std::string(shown) + "/Num", std::to_string(match.rank()));
}

// Rewrites only the time texts of cells the table already has, so the list is not reloaded every
// second.
void SpectatorHUD::tickClocks() {
    if (m_table == nullptr) return;
    const long rows = rowCount();
    for (long r = 0; r < rows; ++r) {
        engine::ui::TableViewCell* cell = m_table->cellAtIndex(r);
        engine::Node* row = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
        for (int k = 1; k <= 2 && row != nullptr; ++k) {
            engine::Node* panel = child(row, "Player_" + std::to_string(k));
            // The tag set by tableCellAtIndex() leads back to the match. The range check below
            // covers a list that became shorter after the row was drawn, and -1 stands for a
            // missing panel.
            const int i = panel != nullptr ? panel->getTag() : -1;
            if (panel == nullptr || !panel->isVisible() || i < 0 || i >= liveMatchCount()) continue;
            nodes::setTextAt(panel, "GameTime", liveClockText(liveMatches()[static_cast<size_t>(i)]));
        }
    }
}

void SpectatorHUD::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    engine::Node* row = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    if (row == nullptr || touch == nullptr) return;
    const engine::Vec2 at = touch->getLocation();
    engine::Node* panel = nullptr;
    // The table reports only the cell, so the touch position decides which of its two matches was
    // meant. The hidden second panel of an odd last row is passed over, and a touch outside both
    // does nothing.
    for (int k = 1; k <= 2 && panel == nullptr; ++k) {
        engine::Node* p = child(row, "Player_" + std::to_string(k));
        if (p != nullptr && p->isVisible() && liveHit(p, at)) panel = p;
    }
    if (panel == nullptr) return;
    const int i = panel->getTag();
    // The list may have changed since the row was drawn, so the tag must be in range before it is
    // used as an index.
    if (i < 0 || i >= liveMatchCount()) return;
    const SMatchObListResponse_OBInfo& match = liveMatches()[static_cast<size_t>(i)];
    // The head is tested first and returns, otherwise the same tap would go on to the watch
    // question.
    if (liveHit(child(panel, "Player/Head"), at)) {
        storeview::askRoleCard(m_asker, match.playerinfo().userid());
        return;
    }
    askToWatch(match);
}

// The box names one match: OK watches that match while the list still holds it, whatever
// refresh came in between.
void SpectatorHUD::askToWatch(const SMatchObListResponse_OBInfo& match) {
    // Id and user id are copied because the callbacks run later, when the list entry behind the
    // reference may have been replaced.
    const uint64_t matchId = match.playerinfo().matchid();
    const std::string userId = match.playerinfo().userid();
    const std::string text =
        TextFormatUtil::getSingleton()->formatText(nodes::text(kTextConfirmWatch), match.playerinfo().nickname());
    PopBoxesManager::Instance()->showConfirmBox(
        {this, "matchid", std::to_string(matchId),
         [matchId]() -> std::string {
             // The list is read again at each call and searched by id, since the position the
             // match had at the tap may by then belong to another one.
             const auto& list = liveMatches();
             const bool held = std::any_of(list.begin(), list.end(), [&](const SMatchObListResponse_OBInfo& m) {
                 return m.playerinfo().matchid() == matchId;
             });
             return held ? "" : "match " + std::to_string(matchId) + " left the live list";
         }},
        text.c_str(),
        [matchId, userId] {
            pto::room::CMatchObserve watch;
            watch.set_matchid(matchId);
            watch.set_obuserid(userId);
            watch.set_version(Neighbour<ui::neighbours::LobbyMatchCalls>::get().matchVersion());
            // The return target is set only after the request went out; a refused send ends with
            // the tip and leaves the target as it was.
            if (!data::LogicLink::send(watch)) return refusedLiveSend("CMatchObserve");
            Neighbour<ui::neighbours::SceneManagerCalls>::get().setLobbyReturnTarget(kReturnAfterWatching);
        },
        nullptr);
}
