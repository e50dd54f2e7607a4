/*
 * Fills the window of the current ranked season from the role store and the reward table. init
 * asks for the past seasons if none are held, and initLayer, which create() does not call itself,
 * builds the nodes and the table and then opens the redraw. From then on updateSeasonInfo writes
 * the texts and has drawBands rebuild m_rows, the list of bands that the table callbacks read by
 * index. m_rows holds plain pointers to config records, which the window does not own.
 */
#include "ui/features/season/SeasonDetail.h"

#include <ctime>
#include <string>

#include "config/TableConfigs.h"
#include "config/fight/FightLevelRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "rank/rank.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableReload.h"
#include "ui/common/TableRows.h"
#include "ui/common/TouchHit.h"
#include "ui/features/activities/ActivityCommon.h"
#include "ui/features/season/SeasonHistory.h"
#include "ui/features/season/SeasonWindowParts.h"
#include "ui/store/ItemCells.h"
#include "ui/store/RankTiers.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"

using engine::ui::TouchEventType;
using config::fight::FightLevelRewardConfig;

namespace seasondetail {

RoleInfoManager& roles() { return RoleInfoManager::s_Instance; }

// The calendar month (0 to 11) of the server time in local time.
int serverMonth() {
    // The division takes the clock from milliseconds to the seconds that localtime_r expects.
    const std::time_t t = static_cast<std::time_t>(CTimeMgr::Instance()->GetCurTime() / 1000);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_mon;
}

}  // namespace seasondetail

using namespace seasondetail;

SeasonDetail* SeasonDetail::create() { return engine::createObject<SeasonDetail>(); }

bool SeasonDetail::init() {
    if (!engine::Layer::init()) return false;
    if (roles().m_historySeasons.empty()) {
        pto::rank::CSeasonInfo ask;
        ask.set_pageindex(0);
        // A refused ask leaves the past seasons' button hidden; the player hears why.
        activities::sendOrTip(ask, "SeasonDetail", "CSeasonInfo");
    }
    return true;
}

bool SeasonDetail::initLayer() {
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("SeasonDetail: %s does not load; the window stays empty\n", kLayout);
        return true;
    }
    addChild(m_root, 0, kName);
    nodes::bindTouchAt(m_root, "Root/Btn_Close", this, &SeasonDetail::onClickHomeButton);
    nodes::bindTouchAt(m_root, "Root/Time/TopPlayer/Btn_Open", this, &SeasonDetail::onSeasonHistoryButton);
    initRewardPanel();
    // Opened only after the nodes and the table exist, because updateSeasonInfo fills both. With
    // no layout the method has already returned, and the redraw stays closed.
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { season::closeWindow(this); });
    return true;
}

void SeasonDetail::updateSeasonInfo() {
    if (m_root == nullptr) return;
    const unsigned s = roles().m_curSeasonRemainTime;
    unsigned shown = s;
    int tag = 100;
    // The largest unit that fits is shown, rounded down, with its own label text: 90000 seconds
    // give 1 with tag 103, 7199 give 1 with tag 102, and below 60 the seconds stay with tag 100.
    if (s >= 86400) {
        shown = s / 86400;
        tag = 103;
    } else if (s >= 3600) {
        shown = s / 3600;
        tag = 102;
    } else if (s >= 60) {
        shown = s / 60;
        tag = 101;
    }
    nodes::setTextAt(m_root, "Root/Time/Endtime", std::to_string(shown));
    nodes::setTextAt(m_root, "Root/Time/EndTime_Tag", nodes::text(tag));
    nodes::setTextAt(m_root, "Root/Title/Tag", activities::textOf(591, roles().m_curSeasonId));
    nodes::showAt(m_root, "Root/Time/TopPlayer/Btn_Open", !roles().m_historySeasons.empty());
    drawBands();
}

void SeasonDetail::initRewardPanel() {
    engine::Node* list = nodes::child(m_root, "Root/Reward/List");
    if (list == nullptr || list->getParent() == nullptr) return;
    m_table = season::tableInPlaceOf(list, this, this);
    // The template stays hidden and serves as the model and the size of the rows. If the list node
    // is absent, m_table stays null and drawBands does nothing.
    m_rowTemplate = nodes::child(m_root, "Root/Reward/Cell");
    nodes::show(m_rowTemplate, false);
    list->getParent()->addChild(m_table);
}

void SeasonDetail::drawBands() {
    if (m_table == nullptr) return;
    m_rows.clear();
    for (const auto& [id, rec] : zeph::xconf::TableConfigs::getTableConf_internal(FightLevelRewardConfig::runtime_typeid())) {
        const auto* band = static_cast<const FightLevelRewardConfig*>(rec);
        if (band == nullptr || !roles().IsFightLevelOpen(band->MinLevel)) continue;
        // Of the top level, a band that starts at 491 stars is kept and one that starts at 492 is
        // left out.
        if (band->MinLevel == kTopLevel && band->MinStar > kTopStars) continue;
        m_rows.push_back(band);
    }
    // The rows in view stay in view.
    ui::common::reloadTable(m_table, false);
}

engine::Size SeasonDetail::tableCellSizeForIndex(engine::ui::TableView*, long) {
    return m_rowTemplate != nullptr ? m_rowTemplate->getContentSize() : engine::Size();
}

engine::ui::TableViewCell* SeasonDetail::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::Node* row = nullptr;
    engine::ui::TableViewCell* cell = nodes::rowCell(table, m_rowTemplate, row);
    if (row == nullptr || idx < 0 || static_cast<size_t>(idx) >= m_rows.size()) return cell;
    fillRow(row, *m_rows[static_cast<size_t>(idx)]);
    return cell;
}

void SeasonDetail::fillRow(engine::Node* row, const FightLevelRewardConfig& band) {
    const RoleInfo& self = roles().m_selfInfo;
    storeview::setFightLevel(roles(), nodes::child(row, "Cell_Small"), band.MinLevel, band.MinStar, 2,
                             RoleInfoManager::kKeepColor, false);
    const auto u = [](int v) { return static_cast<unsigned>(v); };
    // At the top level the stars decide, since the level alone cannot tell its bands apart; below
    // it the level range does. With level 100 and 60 stars, a band of 50 to 99 stars lights up.
    // Both ends belong to the band.
    const bool inside = self.fightLevel == u(kTopLevel)
                            ? u(band.MinStar) <= self.fightStar && self.fightStar <= u(band.MaxStar)
                            : u(band.MinLevel) <= self.fightLevel && self.fightLevel <= u(band.MaxLevel);
    nodes::showAt(row, "Light", inside);
    const int month = serverMonth();
    if (month < 0 || static_cast<size_t>(month) >= band.MonthRewards.size() || band.MonthRewards[static_cast<size_t>(month)] == nullptr)
        return;
    const auto& items = band.MonthRewards[static_cast<size_t>(month)]->Items;
    const int n = static_cast<int>(items.size());
    for (int i = 1; i <= kSlots; ++i) {
        engine::Node* slot = nodes::child(row, "Cell_" + std::to_string(i));
        if (slot == nullptr) continue;
        // Fills the slots from the end: with 3 items and 5 slots, Cell_1 and Cell_2 get -2 and -1
        // and are hidden, and Cell_3 to Cell_5 show items 0 to 2. With 7 items the first two are
        // not shown.
        const int at = n - kSlots + (i - 1);
        const auto* entry = at >= 0 ? items[static_cast<size_t>(at)].get() : nullptr;
        if (entry == nullptr || entry->Item == nullptr) {
            slot->setVisible(false);
            // tableCellTouched takes the tag as the item to open and 0 as none, so a reused slot
            // must lose the tag of its old item.
            if (engine::Node* hot = nodes::child(slot, "ItemCell/Btn_Hot")) hot->setTag(0);
            continue;
        }
        slot->setVisible(true);
        storeview::setItemView(ItemManager::s_pItemManager, slot, entry->Item->Id, entry->Count, false);
    }
}

void SeasonDetail::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    if (cell == nullptr || touch == nullptr) return;
    for (int i = 1; i <= kSlots; ++i) {
        engine::Node* slot = cell->getChildByPath("Cell/Cell_" + std::to_string(i));
        if (!nodes::touchInBox(slot, touch)) continue;
        engine::Node* hot = nodes::child(slot, "ItemCell/Btn_Hot");
        if (hot != nullptr && hot->getTag() != 0)
            ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().openItemDetail(hot->getTag());
        // The first slot under the touch ends the search, even if it has no item to open.
        return;
    }
}

void SeasonDetail::onClickHomeButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) season::closeWindow(this);
}

void SeasonDetail::onSeasonHistoryButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    SeasonHistory* history = ui::neighbours::openWindow<SeasonHistory>(this, [] {
        SeasonHistory* made = SeasonHistory::create();
        if (made != nullptr) made->initLayer();
        return made;
    });
    // initLayer has already run in the maker; only a window that was really made is added here.
    if (history == nullptr) return;
    addChild(history, 0, SeasonHistory::kName);
}
