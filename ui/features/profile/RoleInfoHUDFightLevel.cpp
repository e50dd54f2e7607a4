// The fight level page of the profile window: one tier at a time with its badge, rules,
// protection bar and this month's rewards.
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "config/TableConfigs.h"
#include "config/fight/FightLevelRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/media/DrawNode.h"
#include "engine/media/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/profile/RoleInfoHUD.h"
#include "ui/features/profile/RoleInfoHUDText.h"
#include "ui/store/ItemCells.h"
#include "ui/store/RankTiers.h"
#include "util/TextFormatUtil.h"

namespace {

using nodes::child;
using zeph::xconf::TableConfigs;

constexpr int kTextFirstRule = 5006, kTextSecondRule = 5007, kTextRuleName = 5008, kTextNoLimit = 5009;
constexpr int kTextScoreRule = 5012;
// The limit is exclusive: an InfoNumber2 of 99 is still printed as a number, and 100 switches the
// second rule to the no-limit text.
constexpr int kNoLimitAbove = 99;
constexpr const char* kBarName = "EXPBAR";

// The month of the server clock read as the device's local time, January 0.
int currentMonth() {
    // GetCurTime is divided by 1000 because time_t counts whole seconds.
    const time_t now = static_cast<time_t>(CTimeMgr::Instance()->GetCurTime() / 1000);
    struct tm local {};
    localtime_r(&now, &local);
    // tm_mon runs from 0 to 11, so the caller can use it directly as an index into MonthRewards.
    return local.tm_mon;
}

}  // namespace

// Redraws the page for tier a. The badge, rules and protection bar use the remembered tier, which
// changes when a is in the list; the arrows and the choice of reward row compare a itself. Without
// a window root or this page nothing happens, the remembered tier included.
void RoleInfoHUD::updateFightLevel(int a) {
    engine::Node* p4 = m_pages[4];
    if (m_root == nullptr || p4 == nullptr) return;
    RoleInfoManager& roles = RoleInfoManager::s_Instance;
    const std::vector<int>& ids = roles.m_fightLevels;
    // The last id serves as the top of the range, so the list has to end with its highest tier. An
    // empty list gives 0, and the range test below then fails for any a.
    const int last = ids.empty() ? 0 : ids.back();
    // An id that the list lacks counts as one outside the range: taking it would keep the old
    // index and make the arrows step from another tier.
    const auto at = std::find(ids.rbegin(), ids.rend(), a);
    if (a >= 1 && a <= last && at != ids.rend()) {
        m_shownFightLevel = a;
        // Turns the reverse iterator into a forward index. With ids 1, 2, 3 and a = 2, rend - at
        // is 2, so the index is 1.
        m_shownFightLevelIndex = static_cast<int>(ids.rend() - at) - 1;
    }
    const int shown = m_shownFightLevel;
    // The row id joins level and table suffix: tier 3 reads row 30220. A missing row hides the
    // arrows, tips, buttons and score below.
    const auto* tier = TableConfigs::get<config::fight::FightLevelConfig>(shown * 10000 + 220);

    nodes::showAt(p4, "Btn_L", tier != nullptr && a > 1);
    nodes::showAt(p4, "Btn_R", tier != nullptr && a < last);

    const RoleInfo record = shownRecord();
    const uint32_t own = record.fightLevel, s = static_cast<uint32_t>(shown);
    // Drawn in every state, a tier above the own one with no row too: the badge never keeps the
    // tier an earlier draw showed.
    const int stars = own == s ? static_cast<int>(record.fightStar) : own > s && tier != nullptr ? tier->StarCount : 0;
    // The star count follows the tier's place against the record's own: the own tier shows
    // fightStar, a lower one its full StarCount, a higher one 0. With own tier 5, tier 3 is full
    // and tier 7 empty.
    storeview::setFightLevel(roles, child(p4, "Rank_Back/Rank"), shown, stars, 0, RoleInfoManager::kKeepColor, false);
    nodes::showAt(p4, "Title", own == s);
    nodes::showAt(p4, "Tips", tier != nullptr);

    // Both rule lines go to two places, the short tips and the rule window, so a change to one
    // text has to reach both labels.
    if (tier != nullptr) {
        const std::string first = roleinfo::textWith(kTextFirstRule, tier->InfoNumber1);
        const std::string second =
            tier->InfoNumber2 > kNoLimitAbove ? nodes::text(kTextNoLimit) : roleinfo::textWith(kTextSecondRule, tier->InfoNumber2);
        nodes::setTextAt(p4, "Tips/1", first);
        nodes::setTextAt(p4, "Rule_Rank/Wnd/Main/1-2", first);
        nodes::setTextAt(p4, "Tips/2", second);
        nodes::setTextAt(p4, "Rule_Rank/Wnd/Main/1-3", second);
        nodes::setTextAt(p4, "Rule_Rank/Wnd/Main/1-1", roleinfo::textWith(kTextRuleName, std::string(tier->Name)));
    }

    // Both popups close on each redraw, so one opened for a tier does not stay open over the next.
    nodes::showAt(p4, "Btn_ScoreRule/Tips", false);
    nodes::showAt(p4, "Btn_Reward/Tips", false);
    for (const char* path : {"Btn_ScoreRule", "Btn_Reward", "Score"}) nodes::showAt(p4, path, tier != nullptr);

    // The protection data sits in its own row, 30222 for tier 3, and is looked up apart from the
    // tier row; either can exist without the other.
    if (const auto* protect = TableConfigs::get<config::fight::ProtectScoreConfig>(shown * 10000 + 222)) {
        const int cap = protect->MaxScore;
        char score[48];
        std::snprintf(score, sizeof score, "%d/%d", static_cast<int>(record.protectScore), cap);
        nodes::setTextAt(p4, "Score/Num", score);
        if (engine::Node* bar = child(p4, "Score/Bar")) {
            // The radial bar is created on the first draw and found again by name later, so
            // redraws move one bar instead of stacking new ones.
            auto* timer = dynamic_cast<engine::ProgressTimer*>(bar->getChildByName(kBarName));
            if (timer == nullptr) {
                timer = engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName(kBarFrame));
                if (timer != nullptr) {
                    timer->setType(engine::ProgressTimer::Type::Radial);
                    const engine::Size& size = bar->getContentSize();
                    timer->setPosition(engine::Vec2(size.width / 2, size.height / 2));
                    bar->addChild(timer, 0, kBarName);
                }
            }
            // In 64 bits: a large score times 100 overflows 32.
            const uint32_t c = static_cast<uint32_t>(cap);
            // Division drops the fraction: 150 of 400 gives 37. A cap of 0 counts as full, which
            // also avoids dividing by zero.
            const uint64_t percent = c != 0 ? static_cast<uint64_t>(record.protectScore) * 100 / c : 100;
            if (timer != nullptr) timer->setPercentage(static_cast<float>(percent));
        }
        nodes::setTextAt(p4, "Btn_ScoreRule/Tips/Text", roleinfo::textWith(kTextScoreRule, protect->TipNumber, cap));
    }

    engine::Node* tips = child(p4, "Btn_Reward/Tips");
    auto* list = nodes::childAs<engine::ui::ListView>(tips, "List");
    auto* cell = nodes::childAs<engine::ui::Widget>(tips, "Cell");
    // The reward part comes last, so a layout without these nodes still gets everything drawn
    // above.
    if (list == nullptr || cell == nullptr) {
        engine::log("RoleInfoHUD: %s lacks the reward list or its cell", kLayout);
        return;
    }
    // The cell is only the model for the rows. It is hidden here, which is why each new row is
    // made visible explicitly below.
    cell->setVisible(false);
    list->setItemModel(cell);
    list->removeAllItems();
    const size_t month = static_cast<size_t>(currentMonth());
    const auto& rewards = TableConfigs::getTableConf_internal(config::fight::FightLevelRewardConfig::runtime_typeid());
    for (const auto& [id, rec] : rewards) {
        const auto* r = static_cast<const config::fight::FightLevelRewardConfig*>(rec);
        // The row must cover tier a and hold an entry for this month: in December the index is 11,
        // so a row with fewer than 12 entries is passed over and the search goes on.
        if (r == nullptr || a < r->MinLevel || a > r->MaxLevel || r->MonthRewards.size() <= month) continue;
        // Once a row matches, a null month ends the search with an empty list; later rows are not
        // tried.
        if (r->MonthRewards[month] == nullptr) break;
        for (const auto& item : r->MonthRewards[month]->Items) {
            if (item == nullptr) continue;
            list->pushBackDefaultItem();
            // back() on an empty list is undefined, so the loop stops if the push added nothing.
            if (list->getItems().empty()) break;
            engine::ui::Widget* entry = list->getItems().back();
            entry->setVisible(true);
            storeview::setItemView(ItemManager::s_pItemManager, child(entry, "Item"), item->Item != nullptr ? item->Item->Id : 0,
                                   item->Count, true);
        }
        // The first matching row wins; overlapping level ranges do not add their rewards together.
        break;
    }
}
