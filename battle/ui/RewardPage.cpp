/*
 * Draws the rewards of a finished match: the item cells, the own row's mastery change and the
 * experience bar. attach has to come first, because the other methods look up their nodes under
 * the two layouts it stores. show draws the summary and, when the bar is wanted, plays a timeline
 * whose last frame starts playExpBarAnim; from then on update moves the bar until it reaches its
 * target. onGetExp supplies the gained experience and levels, which must have arrived by that last
 * frame to count in the text and the speed. initExpBar finds the bars that the animation moves.
 */
#include "battle/ui/RewardPage.h"

#include <algorithm>
#include <cmath>

#include "battle/ui/ResultSupport.h"
#include "common/common.pb.h"
#include "config/Role/ProfileRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleClamp.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventArgs.h"
#include "ui/neighbours/BattleResultCalls.h"
#include "ui/store/ItemCells.h"
#include "util/TextFormatUtil.h"

using engine::ui::TouchEventType;
using resultui::child;
using resultui::text;

namespace {
std::string format(int textId, int64_t value) { return TextFormatUtil::getSingleton()->formatText(text(textId), value); }
// The role's fill of its current level, 0..1; false when a level row is missing.
bool levelFill(float* out) {
    const RoleInfo& role = RoleInfoManager::s_Instance.m_selfInfo;
    const auto* here = zeph::xconf::TableConfigs::get<config::Role::LevelConfig>(data::levelRowId(role.userLevel, 100));
    const auto* next = zeph::xconf::TableConfigs::get<config::Role::LevelConfig>(data::levelRowId(role.userLevel, 10100));
    // Two rows with the same total would divide by zero below. On false the output is left
    // untouched, so callers keep their own default.
    if (here == nullptr || next == nullptr || next->TotalExp == here->TotalExp) return false;
    // With totals 1000 here and 1500 at the next row, 1250 experience gives 250 / 500 = 0.5.
    float f = static_cast<float>(role.userExp - here->TotalExp) / static_cast<float>(next->TotalExp - here->TotalExp);
    *out = f < 0.f ? 0.f : (f > 1.f ? 1.f : f);
    return true;
}
}  // namespace

namespace battleresult {

void RewardPage::attach(engine::Node* gameOverLayout, engine::Node* layout) {
    m_gameOverLayout = gameOverLayout;
    m_layout = layout;
}

bool RewardPage::onGetExp(const LogicEventArgs& args) {
    // The cast is unchecked, so this handler may only be bound to an event that carries Int2Args.
    const auto& a = static_cast<const Int2Args&>(args);
    m_increasedExp = a.value1;
    m_increasedLevel = a.value2;
    return false;
}

void RewardPage::show(const pto::common::SSyncGameOverInfo* summary, bool withExpBar) {
    engine::Node* area = child(m_gameOverLayout, "Root/NewItem");
    if (summary != nullptr && itemCount(*summary) > 0 && area != nullptr) {
        if (engine::Node* coin = area->getChildByName("Jinbi")) {
            // The coin's running timeline is looked up under the node's own tag.
            if (auto* t = dynamic_cast<engine::Timeline*>(coin->getActionByTag(coin->getTag()))) t->play("animation0", false);
        }
        // The callback holds the area as a bare pointer, so the layout must still exist 0.3
        // seconds later.
        m_screen.scheduleOnce(
            [area](float) {
                if (auto* star = dynamic_cast<engine::ParticleSystem*>(area->getChildByName("Star"))) star->resetSystem();
            },
            0.3f, "ParticleStar");
    }
    draw(summary);
    if (withExpBar && m_gameOverLayout != nullptr) {
        // If the timeline cannot be created, neither the bar animation nor the refresh of the
        // double-reward icon is started from here.
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline("Gui/GameOver_1.csb")) {
            t->setLastFrameCallFunc([this, t] {
                t->setLastFrameCallFunc(nullptr);
                playExpBarAnim();
                refreshDoubelReward();
            });
            m_gameOverLayout->runAction(t);
            t->play("animation0", false);
        }
    }
}

void RewardPage::draw(const pto::common::SSyncGameOverInfo* summary) {
    engine::Node* area = child(m_gameOverLayout, "Root/NewItem");
    // Hidden before the summary is looked at, so that without one the tip does not stay up;
    // showItems sets it again from the summary.
    resultui::show(child(area, "Tips"), false);
    if (summary != nullptr) showItems(area, *summary);
    showMastery(summary);
}

// Counts entries, not quantities, and leaves out experience: an experience entry and two items of
// 5 pieces each give 2. showItems must skip the same entries, or its cell numbers would no longer
// fit the chosen layout.
int RewardPage::itemCount(const pto::common::SSyncGameOverInfo& info) {
    int count = 0;
    for (const auto& award : info.awardinfolist())
        for (const auto& item : award.iteminfo())
            if (static_cast<int>(item.itemid()) != EXP_ITEM_ID) ++count;
    return count;
}

void RewardPage::showItems(engine::Node* area, const pto::common::SSyncGameOverInfo& info) {
    resultui::show(child(area, "Tips"), info.has_coinoverlimit() && info.coinoverlimit());
    const int count = itemCount(info);
    if (count > 0 && area != nullptr) {
        area->setVisible(true);
        // The page has layouts for up to six items: more are not shown.
        const int shown = count < kRewardLayouts ? count : kRewardLayouts;
        if (count > kRewardLayouts)
            engine::log("BattleResult2: %d reward items, the page shows the first %d\n", count, kRewardLayouts);
        // Each item count has its own child layout, named by the number: with 4 items only "4" is
        // visible, and its cells are "1" to "4".
        for (int i = 1; i <= kRewardLayouts; ++i) resultui::show(area->getChildByName(std::to_string(i)), i == shown);
        engine::Node* layout = area->getChildByName(std::to_string(shown));
        int k = 0;
        for (const auto& award : info.awardinfolist()) {
            for (const auto& item : award.iteminfo()) {
                if (static_cast<int>(item.itemid()) == EXP_ITEM_ID) continue;
                // The break leaves only the inner loop. The counter stays past the limit, so the
                // first counted item of a later award breaks out again and nothing more is drawn.
                if (++k > shown) break;
                engine::Node* cell = child(layout, std::to_string(k));
                if (cell == nullptr) continue;
                cell->setVisible(true);
                engine::Node* tag = child(cell, "Title/Tag");
                // The award type picks the tag: type 4 a fixed text, type 2 a text chosen by the
                // value (3 gives text 153), type 1 a text with the value put in. Other types leave
                // the tag as it was.
                switch (award.awardtype()) {
                    case 4: resultui::setText(tag, text(180)); break;
                    case 2: {
                        // Counted wide: cut to an int, a value near 2^32 named a text below 150. Past
                        // the ids whose rows an int holds there is no tag.
                        const int64_t id = int64_t{150} + award.value();
                        resultui::setText(tag, data::levelRowId(id, 180) != 0 ? text(static_cast<int>(id)) : "");
                        break;
                    }
                    case 1: resultui::setText(tag, format(171, award.value())); break;
                    default: break;
                }
                const int id = static_cast<int>(item.itemid());
                // An entry with quantity 0 is drawn as item 0 with count -1, while the name below
                // still comes from its real id.
                if (item.itemnum() == 0)
                    storeview::setItemView(ItemManager::s_pItemManager, child(cell, "Item"), 0, -1, true);
                else
                    storeview::setItemView(ItemManager::s_pItemManager, child(cell, "Item"), id, item.itemnum(), true);
                if (const auto* row = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(id))
                    resultui::setTextAt(cell, "Name", row->Name);
            }
        }
    }
}

// The own row's mastery change.
void RewardPage::showMastery(const pto::common::SSyncGameOverInfo* info) {
    engine::Node* panel = child(m_layout, "Root/Page/Table/Cell_Slef/Mastery_Panel");
    if (panel == nullptr) return;
    // The panel needs both the change and the map level in the summary, and map levels 4 and 101
    // never show it.
    if (info == nullptr || !info->has_changeproficiency() || !info->has_maplevel() || info->maplevel() == 4 ||
        info->maplevel() == 101) {
        panel->setVisible(false);
        return;
    }
    panel->setVisible(true);
    const auto& change = info->changeproficiency();
    resultui::setTextAt(panel, "Mastery", std::to_string(change.afterproficiency()));
    resultui::showAt(panel, "Tips", false);
    int heroId = change.heroorskinid();
    // The id may belong to a card row instead of a hero. For card class 3 it is turned into the
    // hero's id first, because the records searched below are keyed by hero.
    if (const auto* card = zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(heroId)) {
        if (card->CardClass == 3) heroId = ui::neighbours::BattleResults::get().enhanceHeroId(card->CardType);
    }
    const auto heroes = RoleInfoManager::s_Instance.getPlayerKDAByHero();
    if (auto it = heroes.find(heroId); it != heroes.end()) {
        // The row id is built from the mastery level: level 3 gives 30284. For a hero without a
        // record, or a missing row, the icon stays as it is.
        if (const auto* row = zeph::xconf::TableConfigs::get<config::hero::HeroProficiencyConfig>(
                it->second.masteryLevel * 10000 + 284))
            resultui::loadFrame(child(panel, "Mastery_Icon"), row->Icon);
    }
    if (auto* tipsButton = dynamic_cast<engine::ui::Widget*>(child(panel, "Btn_Tips"))) {
        tipsButton->addTouchEventListener([panel](engine::Ref*, TouchEventType t) {
            if (t == TouchEventType::Began) resultui::showAt(panel, "Tips", true);
            else if (t == TouchEventType::Ended || t == TouchEventType::Canceled) resultui::showAt(panel, "Tips", false);
        });
    }
    // Counted wide: two server values far apart overflowed an int and turned a gain into a loss.
    const int64_t d = int64_t{change.afterproficiency()} - change.beforeproficiency();
    resultui::showAt(panel, "Mastery_plus", d >= 0);
    resultui::showAt(panel, "Mastery_minus", d < 0);
    // A negative number brings its own sign, so only the gain gets one added: 120 to 95 shows
    // "-25", and no change shows "+0".
    if (d < 0) resultui::setTextAt(panel, "Mastery_minus", std::to_string(d));
    else resultui::setTextAt(panel, "Mastery_plus", "+" + std::to_string(d));
}

void RewardPage::refreshDoubelReward() {
    if (m_gameOverLayout == nullptr) return;
    resultui::showAt(m_gameOverLayout, "Root/NewItem/Icon_Anniversary",
                  ui::neighbours::BattleResults::get().isDoubleRewardOpen(7));
}

void RewardPage::initExpBar() {
    engine::Node* exp = child(m_gameOverLayout, "Root/Exp");
    resultui::showAt(exp, "Exp", false);
    m_expLevelText = child(exp, "Level");
    resultui::setText(m_expLevelText, format(12021, RoleInfoManager::s_Instance.m_selfInfo.userLevel));
    m_expBarOld = dynamic_cast<engine::ui::LoadingBar*>(child(exp, "Jdt_di/Exp_old"));
    m_expBarNew = dynamic_cast<engine::ui::LoadingBar*>(child(exp, "Jdt_di/Exp_new"));
    float f = 1.f;
    // When a level row is missing, both bars are drawn full.
    if (!levelFill(&f)) f = 1.f;
    if (m_expBarOld != nullptr) m_expBarOld->setPercent(f * 100.f);
    if (m_expBarNew != nullptr) m_expBarNew->setPercent(f * 100.f);
}

void RewardPage::redrawExpBar() {
    // Once the animation has started, a redraw would put both bars at the role's current fill in
    // the middle of the run. A missing level label means initExpBar has not found its nodes yet,
    // so there is nothing to redraw.
    if (m_gameOverLayout == nullptr || m_expBarRun || m_expLevelText == nullptr) return;
    initExpBar();
}

void RewardPage::playExpBarAnim() {
    m_expBarRun = true;
    engine::Node* exp = child(m_gameOverLayout, "Root/Exp");
    resultui::showAt(exp, "Exp", true);
    resultui::setTextAt(exp, "Exp", "+" + std::to_string(m_increasedExp));
    const RoleInfoManager& role = RoleInfoManager::s_Instance;
    resultui::showAt(exp, "ExpLimitTips", role.m_weekExpLimit <= role.m_weekExpNum);
    float t = 0.f;
    // If the fill cannot be computed, the target keeps its earlier value.
    if (levelFill(&t)) m_expBarTarget = t * 100.f;
    const float now = m_expBarNew != nullptr ? m_expBarNew->getPercent() : 0.f;
    const float old = m_expBarOld != nullptr ? m_expBarOld->getPercent() : 0.f;
    // The whole way the bar travels, in percent: the rest of the current level, 100 for each full
    // level between, then the target. With the bar at 60, two levels gained and a target of 30
    // that is 40 + 100 + 30 = 170. Without a new level it is just the step from the old fill to
    // the target.
    const float distance = m_increasedLevel >= 1
                               ? (100.f - now) + 100.f * static_cast<float>(m_increasedLevel - 1) + m_expBarTarget
                               : m_expBarTarget - old;
    const float speed = distance / static_cast<float>(EXP_BAR_ANIM_TIME);
    // The lower limit also covers a distance of zero or less, which would otherwise leave the bar
    // standing still or running backwards and never pass its target.
    m_expBarSpeed = speed < MIN_EXP_BAR_ANIM_SPEED ? MIN_EXP_BAR_ANIM_SPEED : speed;
    m_expBarAnimating = true;
}

void RewardPage::update(float dt) {
    if (m_expBarAnimating) updateExpBarAnim(dt);
}

void RewardPage::updateExpBarAnim(float dt) {
    float p = (m_expBarNew != nullptr ? m_expBarNew->getPercent() : 0.f) + m_expBarSpeed * dt;
    RoleInfoManager& role = RoleInfoManager::s_Instance;
    if (p > 100.f && m_expBarLevelsShown < m_increasedLevel) {
        // Every level the frame's step passed: at one a frame, a jump of a million levels ran for hours.
        const int64_t passed = std::min<int64_t>(int64_t{m_increasedLevel} - m_expBarLevelsShown,
                                                 static_cast<int64_t>(std::ceil(p / 100.f)) - 1);
        m_expBarLevelsShown += static_cast<int>(passed);
        // The role already holds its new level, so the label counts up from the old one: now level
        // 12 with 3 gained, it reads 10 after the first passed level.
        resultui::setText(m_expLevelText,
                          format(12021, data::clampToInt32(int64_t{role.m_selfInfo.userLevel} - m_increasedLevel +
                                                           m_expBarLevelsShown)));
        p = std::max(0.f, p - 100.f * static_cast<float>(passed));
        // The old bar marks the fill within the level just left, so it goes once a level has been
        // passed.
        if (m_expBarOld != nullptr && m_expBarOld->isVisible()) m_expBarOld->setVisible(false);
    }
    // The target belongs to the last level, so being past it ends the run only when all gained
    // levels have been shown; before that the bar runs on to 100.
    if (m_expBarLevelsShown >= m_increasedLevel && p > m_expBarTarget) {
        p = m_expBarTarget;
        m_expBarAnimating = false;
        // The level-up popup waits for the bar to finish. Its second argument is the number of
        // levels gained: 11 to 14 passes 14 and 3.
        if (role.m_levelUpPending) {
            if (engine::Node* popup = ui::neighbours::BattleResults::get().createUserLevelUp(
                    role.m_newLevel, role.m_newLevel - role.m_oldLevel))
                m_screen.addChild(popup, 200, "UserLevelUp");
            // Cleared even when no popup was created, so the same level-up is not announced again.
            role.m_levelUpPending = false;
            role.m_oldLevel = -1;
            role.m_newLevel = -1;
        }
    }
    if (m_expBarNew != nullptr) m_expBarNew->setPercent(p);
}

}  // namespace battleresult
