/*
 * Steps a popup through a season settlement: the rank before, the chest when there are rewards,
 * then the rank after. A tap raises the step and passes it to showPage, which does the one-time
 * work and asks the redraw door for a draw. drawPage changes neither the step nor the settlement,
 * so it can be repeated. Step 3 is a passage, not a page: it hands over the rewards and moves on
 * to 4, while 5 closes the window.
 */
#include "ui/features/season/SeasonResult.h"

#include <string>

#include "backpack/backpack.pb.h"
#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/fight/FightLevelRecords.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/media/Skeleton.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/UiEvents.h"
#include "ui/features/season/SeasonWindowParts.h"
#include "ui/store/RankTiers.h"

using engine::ui::TouchEventType;

SeasonResult* SeasonResult::create() { return engine::createObject<SeasonResult>(); }

SeasonResult::SeasonResult() = default;

// Announced to the windows that wait for the popup; not while the event system shuts down.
SeasonResult::~SeasonResult() {
    StringArgs closed;
    closed.text = kName;
    ui::common::fireUi(&LogicEventSystem::PanelClosed, closed);
}

bool SeasonResult::holdsRewards() const {
    const pto::common::SSeasonFightLevel* settlement = RoleInfoManager::s_Instance.shownSeasonResult();
    return settlement != nullptr && settlement->has_items();
}

bool SeasonResult::initLayer() {
    if (RoleInfoManager::s_Instance.shownSeasonResult() == nullptr)
        engine::log("SeasonResult: no settlement shown; the ranks stay empty\n");
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("SeasonResult: %s does not load; the popup stays empty\n", kLayout);
        // True even without a layout: the popup then exists with m_root null, and drawPage returns
        // at once.
        return true;
    }
    addChild(m_root, 0, kName);
    nodes::bindTouchAt(m_root, "Root/Space", this, &SeasonResult::onClickNextButton);
    m_chest = engine::SkeletonAnimation::createWithJsonFile("Spine/Chest.json", "Spine/Chest.atlas", 1.0f);
    engine::Node* holder = nodes::child(m_root, "Root/Page_2/Chest");
    // m_chest is kept only when it hangs in its holder, at the middle: a holder of 200 by 100 puts
    // it at (100, 50).
    if (m_chest != nullptr && holder != nullptr) {
        holder->addChild(m_chest, 0);
        const engine::Size& s = holder->getContentSize();
        m_chest->setPosition(engine::Vec2(s.width / 2, s.height / 2));
        m_chest->setAnimation(0, "birth", false);
    } else {
        m_chest = nullptr;
    }
    m_redraw.open();
    return true;
}

void SeasonResult::showPage(int step) {
    // A further tap after step 5 gives 6, which is dropped here, so closeWindow is not called a
    // second time.
    if (step < 1 || step > 5) return;
    if (step == 5) {
        season::closeWindow(this);
        return;
    }
    m_step = step;
    if (step == 3) {
        RoleInfoManager& roles = RoleInfoManager::s_Instance;
        // The rewards reach the item manager as the player leaves the chest, not when it is shown.
        // Step 3 is also reached without rewards, which the null check allows for.
        if (const pto::backpack::SOptItemNotice* rewards = roles.takeSeasonRewards())
            ItemManager::s_pItemManager.processSOptItemNotice(*rewards);
        m_step = 4;
    }
    m_redraw.redraw();
}

void SeasonResult::drawPage() {
    if (m_root == nullptr) return;
    // The chest only while the settlement holds rewards: once the store dropped them (a logout's
    // clear) the popup is at the rank after, where the same tap takes a popup opened now.
    const int step = m_step == 2 && !holdsRewards() ? 4 : m_step;
    if (step < 1 || step > 4) return;
    const int page = PAGE_INDEX[static_cast<size_t>(step)];
    for (int p = 1; p <= 3; ++p) nodes::showAt(m_root, "Root/Page_" + std::to_string(p), page == p);
    engine::Node* rank = nodes::child(m_root, "Root/Rank");
    nodes::show(rank, page != 2);
    RoleInfoManager& roles = RoleInfoManager::s_Instance;
    // Stands in when there is no settlement, so the reads below get default values. It has to live
    // as long as the reference bound to it.
    const pto::common::SSeasonFightLevel none;
    const pto::common::SSeasonFightLevel* shown = roles.shownSeasonResult();
    const pto::common::SSeasonFightLevel& settlement = shown != nullptr ? *shown : none;
    if (step == 1) {
        storeview::setFightLevel(roles, rank, static_cast<int>(settlement.beforefightlevel()),
                                 static_cast<int>(settlement.beforefightstar()), 0, RoleInfoManager::kKeepColor, false);
    }
    if (step == 4) {
        storeview::setFightLevel(roles, rank, static_cast<int>(settlement.afterfightlevel()),
                                 static_cast<int>(settlement.afterfightstar()), 0, RoleInfoManager::kKeepColor, false);
        // The level is the server's: a row id beyond the ids is no row.
        const int64_t wideId = static_cast<int64_t>(settlement.afterfightlevel()) * 10000 + 220;
        // Level 5 gives 50220. The product is formed in 64 bits: level 214748 gives 2147480220,
        // which still fits an int, while 214749 gives 2147490220 and becomes id 0.
        const int id = wideId >= 0 && wideId <= INT32_MAX ? static_cast<int>(wideId) : 0;
        const auto* row = zeph::xconf::TableConfigs::get<config::fight::FightLevelConfig>(id);
        // The name needs the record of the rank after; without it the name stays empty.
        if (row == nullptr) engine::log("SeasonResult: no fight level record %d; the new rank has no name\n", id);
        nodes::setTextAt(m_root, "Root/Page_3/RankName", row != nullptr ? std::string(row->Name) : std::string());
    }
}

void SeasonResult::onClickNextButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    ++m_step;
    // With rewards the taps lead from 1 to 2, then to 3, which showPage turns into 4, then to 5.
    // Without them the tap on step 1 goes straight to 3 and so also ends at 4.
    if (m_step == 2 && !holdsRewards()) ++m_step;
    showPage(m_step);
}

void SeasonResult::onClickJewelBox(engine::Ref*, TouchEventType) {}
