// The game record pages of the profile window: totals and recent games per mode, the best
// tier and most played hero, the season history rows and the hero mastery grid.
#include <cstdio>

#include "config/TableConfigs.h"
#include "config/fight/FightLevelRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/role/RoleClamp.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableReload.h"
#include "ui/features/hero/HeroProficiencyView.h"
#include "ui/features/profile/RoleInfoHUD.h"
#include "ui/features/profile/RoleInfoHUDText.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/neighbours/WindowPlaces.h"
#include "util/TextFormatUtil.h"

namespace {

using nodes::child;
using zeph::xconf::TableConfigs;

constexpr int kTextMinute = 101, kTextHour = 102, kTextDay = 103, kTextYear = 104;
constexpr int kTextMinutesAgo = 5003, kTextHoursAgo = 5004, kTextDaysAgo = 5005;
constexpr int kTextSurvived = 5019;
constexpr int kTextMostPlayed = 15033;
// Lengths in seconds; a year is a flat 365 days, with no leap days.
constexpr uint32_t kHour = 3600, kDay = 86400, kYear = 31536000;

// Joins one or two amounts with their unit texts and no separator, so any space has to come from
// the texts themselves.
std::string unitsText(uint32_t big, int bigUnit, uint32_t small, int smallUnit, bool withSmall) {
    std::string s = std::to_string(big) + nodes::text(bigUnit);
    if (withSmall) s += std::to_string(small) + nodes::text(smallUnit);
    return s;
}

// Prints the 32 bits as unsigned, so a stored -1 shows as 4294967295 and no counter gets a minus
// sign.
std::string unsignedOf(int32_t v) { return std::to_string(static_cast<uint32_t>(v)); }

// Ties a window page to its game mode: mapLevel is the key into battleStats, and modText is the id
// of the mode's name in the recent games.
struct RecordPage {
    int mapLevel;
    int modText;
};

RecordPage recordPageOf(int page) {
    switch (page) {
        case 1: return {2, 5002};
        case 6: return {1, 5018};
        case 7: return {3, 5044};
        case 8: return {4, 5067};
        // A mapLevel of 0 marks a page without game records; updateGameInfos stops on it.
        default: return {0, 0};
    }
}

// Only the image whose number is the rank shows.
void showRankImage(engine::Node* item, int images, int32_t rank) {
    // A rank outside 1 to images hides them all: with two images, rank 3 shows none.
    for (int i = 1; i <= images; ++i) nodes::showAt(item, "Image_" + std::to_string(i), rank == i);
}

}  // namespace

// Gives the two largest units, rounded down, and drops the second when it is zero. 5400 seconds
// give 1 hour 30 minutes; 88200 give 1 day alone, as the remaining 1800 seconds are less than an
// hour; 59 give 0 minutes.
std::string RoleInfoHUD::durationText(uint32_t s) {
    if (s < kHour) return std::to_string(s / 60) + nodes::text(kTextMinute);
    if (s < kDay) return unitsText(s / kHour, kTextHour, (s % kHour) / 60, kTextMinute, s % kHour >= 60);
    if (s < kYear) return unitsText(s / kDay, kTextDay, (s % kDay) / kHour, kTextHour, s % kDay >= kHour);
    return unitsText(s / kYear, kTextYear, (s % kYear) / kDay, kTextDay, s % kYear >= kDay);
}

// Uses a single unit, rounded down: 7199 seconds are 1 hour ago. Days are the largest unit, so an
// old game can read 400 days.
std::string RoleInfoHUD::timeAgoText(uint32_t t) {
    if (t < kHour) return roleinfo::textWith(kTextMinutesAgo, t / 60);
    if (t < kDay) return roleinfo::textWith(kTextHoursAgo, t / kHour);
    return roleinfo::textWith(kTextDaysAgo, t / kDay);
}

// Redraws the record page that is open, as told by m_currentPage. Page 9 is the mastery grid;
// pages 1, 6, 7 and 8 read one record for both their totals and their recent games, so the two
// parts agree.
void RoleInfoHUD::updateGameInfos(int) {
    if (m_root == nullptr) return;
    const int page = m_currentPage;
    if (page == 9) {
        fillMasteryGrid();
        return;
    }
    if (recordPageOf(page).mapLevel == 0) return;
    const RoleInfo record = shownRecord();
    fillRecordTotals(page, record);
    fillRecentGames(page, record);
}

// Fills the total cells of pages 1, 6 and 7; page 8 has no branch here and gets recent games
// alone. A mode without an entry in battleStats writes zeros, which clears the figures of an
// earlier profile.
void RoleInfoHUD::fillRecordTotals(int page, const RoleInfo& r) {
    const auto it = r.battleStats.find(recordPageOf(page).mapLevel);
    const RoleInfoInBattle* e = it != r.battleStats.end() ? &it->second : nullptr;
    auto set = [](engine::Node* panel, int cell, const std::string& s) {
        nodes::setTextAt(panel, "Cell_" + std::to_string(cell) + "/Num", s);
    };
    if (page == 1) {
        engine::Node* panel = m_page2Tables[0];
        set(panel, 1, e ? unsignedOf(e->playTimes) : "0");
        set(panel, 2, e ? durationText(static_cast<uint32_t>(e->playDuration)) : "0");
        set(panel, 3, e ? unsignedOf(e->killNum) : "0");
        set(panel, 4, e ? unsignedOf(e->deadNum) : "0");
        set(panel, 5, e ? unsignedOf(e->maxScore) : "0");
        set(panel, 6, (e ? roleinfo::percentOf(e->firstRankTimes, e->playTimes) : "0") + "%");

        // Starts at 1, so a player without season history gets the name of tier 1.
        uint32_t best = 1;
        for (const HistoryLevelInfo& h : r.historyLevels)
            if (static_cast<uint32_t>(h.level) > best) best = static_cast<uint32_t>(h.level);
        const auto* tier = TableConfigs::get<config::fight::FightLevelConfig>(data::levelRowId(best, 220));
        set(panel, 7, tier != nullptr ? std::string(tier->Name) : "");

        // Ties keep the smallest card id: only a strictly larger count takes over.
        const std::map<int, HeroInfoKDA> heroes = RoleInfoManager::s_Instance.getPlayerKDAByHero(m_ownProfile ? std::string() : m_viewedUserId);
        // Points into the local map above, so that map has to stay alive until cell 8 is written.
        // With no heroes it stays null and the cell is emptied.
        const std::pair<const int, HeroInfoKDA>* most = nullptr;
        for (const auto& h : heroes)
            if (most == nullptr || h.second.chooseTimes > most->second.chooseTimes) most = &h;
        // A conf that is not null implies that most is not null either, which lets the next line
        // read most->second with no test of its own.
        const auto* conf = most != nullptr ? TableConfigs::get<config::skill::EnhanceConfig>(most->first) : nullptr;
        set(panel, 8, conf != nullptr ? roleinfo::textWith(kTextMostPlayed, std::string(conf->Name), most->second.chooseTimes) : "");
    } else if (page == 6) {
        // Two cells here pack a pair into one text: cell 3 holds first places and their share,
        // cell 5 kills and deaths.
        engine::Node* panel = m_page7Tables[0];
        set(panel, 1, e ? unsignedOf(e->playTimes) : "0");
        set(panel, 2, e ? unsignedOf(e->maxScore) : "0");
        set(panel, 3, e ? unsignedOf(e->firstRankTimes) + "/" + roleinfo::percentOf(e->firstRankTimes, e->playTimes) + "%" : "0/0%");
        set(panel, 4, e ? unsignedOf(e->amongBestTimes) : "0");
        set(panel, 5, e ? unsignedOf(e->killNum) + "/" + unsignedOf(e->deadNum) : "0/0");
    } else if (page == 7) {
        engine::Node* panel = m_page8Tables[0];
        set(panel, 1, e ? unsignedOf(e->playTimes) : "0");
        set(panel, 2, (e ? roleinfo::percentOf(e->firstRankTimes, e->playTimes) : "0") + "%");
        set(panel, 3, e ? unsignedOf(e->killNum) : "0");
    }
}

// Rebuilds the list of recent games for one mode, in the order the record holds them.
void RoleInfoHUD::fillRecentGames(int page, const RoleInfo& r) {
    // The last choice stands for page 8: updateGameInfos lets just 1, 6, 7 and 8 through, so a new
    // record page needs its own case here.
    engine::Node* panel = page == 1 ? m_page2Tables[1] : page == 6 ? m_page7Tables[1] : page == 7 ? m_page8Tables[1] : m_page9Table;
    auto* list = nodes::childAs<engine::ui::ListView>(panel, "List");
    if (list == nullptr) return;
    // Cleared before the lookup, so a mode without records shows an empty list and not the games
    // drawn earlier.
    list->removeAllItems();
    const RecordPage kind = recordPageOf(page);
    const auto it = r.battleStats.find(kind.mapLevel);
    if (it == r.battleStats.end()) return;
    for (const GameInfo& g : it->second.games) {
        list->pushBackDefaultItem();
        if (list->getItems().empty()) return;
        engine::ui::Widget* item = list->getItems().back();
        item->setVisible(true);
        nodes::setTextAt(item, "Time", timeAgoText(g.timeFromNow));
        nodes::setTextAt(item, "Mod", nodes::text(kind.modText));
        char buf[64];
        // The row layouts differ by mode: page 1 has kills, deaths, assists and three rank images,
        // page 6 prints the rank as a number, and pages 7 and 8 have two rank images.
        if (page == 1) {
            std::snprintf(buf, sizeof buf, "%d/%d/%d", g.killNum, g.deadNum, g.assistNum);
            nodes::setTextAt(item, "KDA", buf);
            showRankImage(item, 3, g.rank);
        } else if (page == 6) {
            nodes::setTextAt(item, "Kill", std::to_string(g.killNum));
            nodes::setTextAt(item, "Win", std::to_string(g.rank));
            const uint32_t lived = static_cast<uint32_t>(g.playDuration);
            // Survival time goes in as minutes and seconds: 125 seconds give 2 and 5.
            nodes::setTextAt(item, "Lived", roleinfo::textWith(kTextSurvived, lived / 60, lived % 60));
        } else {
            std::snprintf(buf, sizeof buf, "%d/%d", g.killNum, g.deadNum);
            nodes::setTextAt(item, "KDA", buf);
            showRankImage(item, 2, g.rank);
        }
    }
}

// Lays out one cell per hero, five to a row, in the map's order of card ids. All cells are rebuilt
// on each call.
void RoleInfoHUD::fillMasteryGrid() {
    engine::Node* page = m_pages[9];
    engine::Node* cellTemplate = child(page, "Cell");
    auto* scroll = nodes::childAs<engine::ui::ScrollView>(page, "ScrollView");
    if (cellTemplate == nullptr || scroll == nullptr) {
        engine::log("RoleInfoHUD: %s lacks the mastery grid's template or scroll view", kLayout);
        return;
    }
    // Makes a position mean the lower left corner, which the cell arithmetic below assumes. It is
    // set on the template so that the clones take it over.
    cellTemplate->setAnchorPoint(engine::Vec2(0, 0));
    const float w = cellTemplate->getContentSize().width, h = cellTemplate->getContentSize().height;
    const std::map<int, HeroInfoKDA> heroes = RoleInfoManager::s_Instance.getPlayerKDAByHero(m_ownProfile ? std::string() : m_viewedUserId);
    const int n = static_cast<int>(heroes.size());
    scroll->removeAllChildrenWithCleanup(true);
    const float width = scroll->getContentSize().width;
    // Shares the leftover width among the four gaps between five cells: width 540 with cells of
    // 100 leaves gaps of 10. The same gap separates the rows.
    const float g = (width - 5 * w) / 4;
    // Rounds up: 12 heroes need 12 / 5 = 2 full rows and one more.
    const int rows = n / 5 + (n % 5 != 0 ? 1 : 0);
    // No heroes: an empty grid of height 0 rather than a negative one.
    const float height = rows == 0 ? 0.f : rows * h + (rows - 1) * g;
    scroll->setInnerContainerSize(engine::Size(scroll->getInnerContainerSize().width, height));

    int k = 0;
    for (const auto& [cardId, kda] : heroes) {
        engine::Node* cell = cellTemplate->clone();
        if (cell == nullptr) break;
        scroll->addChild(cell);
        cell->setVisible(true);
        const int col = k % 5, row = k / 5;
        // Y grows upwards, so rows are counted down from the top. With w 100, h 120, g 10 and
        // three rows the height is 380; hero 7 is in column 2, row 1, at x 220, y 130, and the
        // last row ends at y 0.
        cell->setPosition(engine::Vec2((w + g) * col, height - h * (row + 1) - g * row));
        ++k;
        const auto* card = TableConfigs::get<config::skill::EnhanceConfig>(cardId);
        const auto* hero =
            card != nullptr ? TableConfigs::get<config::hero::HeroSelectConfig>(CEnhanceMgr::HeroId(card->CardType)) : nullptr;
        // The hero is reached in two steps, from the card row and then through its CardType. If
        // either row is missing, the cell keeps the template's icon and name but still shows its
        // mastery and takes clicks.
        if (hero != nullptr) {
            nodes::loadFrame(child(cell, "Icon"), hero->Icon);
            nodes::setTextAt(cell, "Name", std::string(hero->Name));
        } else {
            engine::log("RoleInfoHUD: hero card %d has no hero record", cardId);
        }
        nodes::setTextAt(cell, "Mastery/Text_Mastery", std::to_string(kda.proficiency));
        // Mastery level 3 reads row 30284; with no such row the cell keeps the template's image.
        if (const auto* level = TableConfigs::get<config::hero::HeroProficiencyConfig>(kda.masteryLevel * 10000 + 284))
            nodes::loadFrame(child(cell, "Mastery/Image_Mastery"), level->Icon);
        if (auto* select = nodes::childAs<engine::ui::Widget>(cell, "Btn_Select")) {
            // The tag carries the card id to ShowHeroKDADetails, which gets nothing but the
            // clicked node.
            select->setTag(cardId);
            select->addClickEventListener([this](engine::Ref* s) { ShowHeroKDADetails(s); });
        }
    }
}

void RoleInfoHUD::updateHistoryList() {
    if (m_root == nullptr) return;
    // Three seasons share a table row, rounded up: 7 seasons give 3 rows. The count is set before
    // reloadData, so the new value is in place when the table reloads.
    m_historyRowCount = static_cast<int>((shownRecord().historyLevels.size() + 2) / 3);
    if (m_historyTable != nullptr) m_historyTable->reloadData();
}

const ui::neighbours::WindowPlace kProficiencyPlace =
    ui::neighbours::ownerPlace<RoleInfoHUD>("HeroProficiencyView", "", 0);

// Opens the mastery details for the hero whose cell was clicked, for the same player the grid was
// built from. The sender must carry the card id as its tag, as fillMasteryGrid sets it.
void RoleInfoHUD::ShowHeroKDADetails(engine::Ref* sender) {
    HeroProficiencyView* view = ui::neighbours::openWindow<HeroProficiencyView>(
        this,
        [](int enhanceId, const std::string& userId) {
            HeroProficiencyView* made = HeroProficiencyView::create();
            // The view is initialised inside the factory, before it is added to this window, and a
            // failed create is passed on as null.
            if (made != nullptr) made->initHeroProficiency(enhanceId, userId);
            return made;
        },
        nodes::tagOf(sender), m_ownProfile ? std::string() : m_viewedUserId);
    // With no view there is nothing to attach, and the profile window stays as it is.
    if (view == nullptr) return;
    addChild(view, kProficiencyPlace.z, kProficiencyPlace.name);
}
