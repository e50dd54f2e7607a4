/*
 * Plays a rank change on the result screen: stars first, then the protect-score gauge. A sync
 * message is stored and drawn in its before state, then updateFightLevelAni walks from step 0
 * (stars) through 1 (first gauge run), 2 (draining a full gauge) and 3 (the star that earns) to 4,
 * which ends it. Steps advance by direct calls, by skeleton callbacks, or from update, when
 * runGauge reaches its target. attach must have found the panel before a message can be shown. The
 * star card methods overwrite the shown level, star and step.
 */
#include "battle/ui/FightLevelPanel.h"

#include <algorithm>

#include "battle/ui/ResultSupport.h"
#include "battle/view/ViewLinks.h"
#include "config/fight/FightLevelRecords.h"
#include "data/role/RoleClamp.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/media/DrawNode.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/media/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "ui/common/BackKeyListener.h"
#include "ui/store/RankTiers.h"
#include "util/TextFormatUtil.h"

using engine::ui::TouchEventType;
using resultui::child;
using resultui::show;
using resultui::text;

namespace {
const config::fight::FightLevelConfig* tierRow(int64_t level) {
    return zeph::xconf::TableConfigs::get<config::fight::FightLevelConfig>(data::levelRowId(level, 220));
}
const config::fight::ProtectScoreConfig* scoreRow(int64_t level) {
    return zeph::xconf::TableConfigs::get<config::fight::ProtectScoreConfig>(data::levelRowId(level, 222));
}
const std::vector<int>& openedLevels() { return RoleInfoManager::s_Instance.m_openFightLevels; }
// Reports at most one milestone per message, and from silver up only when the change lands exactly
// on the level: 19 to 21 counts as silver201, 20 to 22 does not.
void trackMilestones(const pto::common::SSyncFightLevel& m) {
    const uint32_t bl = m.beforefightlevel(), al = m.afterfightlevel();
    const uint32_t bs = m.beforefightstar(), as = m.afterfightstar();
    const char* name = nullptr;
    if (bl == 1 && al == 1 && bs == 0 && as == 1) name = "bronze201";
    else if (bl == 1 && al == 1 && bs < 2 && as == 2) name = "bronze202";
    else if (bl < 21 && al == 21) name = "silver201";
    else if (bl < 41 && al == 41) name = "gold301";
    else if (bl < 61 && al == 61) name = "diamond401";
    else if (bl < 64 && al == 64) name = "Diamond1";
    if (name != nullptr) scene().trackEvent(name, "");
}
}  // namespace

namespace battleresult {

engine::Node* FightLevelPanel::fightPanelChild(const std::string& path) const { return child(m_fightLevelPanel, path); }

void FightLevelPanel::setFightLevelWidget(int level, int stars) {
    storeview::setFightLevel(RoleInfoManager::s_Instance, fightPanelChild("Rank"), level, stars, 0, 0, false);
}

bool FightLevelPanel::attach(engine::Node* pageRoot, engine::Node* layout) {
    m_layout = layout;
    if (pageRoot == nullptr) return false;
    m_fightLevelPanel = pageRoot->getChildByName("RankChange");
    if (m_fightLevelPanel == nullptr) return false;
    m_fightLevelPanel->setVisible(false);
    if (auto* close = dynamic_cast<engine::ui::Widget*>(m_fightLevelPanel->getChildByName("Btn_Close"))) {
        // The close handler refuses to act while this button is hidden, so the back key, which
        // shares the handler, cannot close the panel either until the button is shown.
        close->setVisible(false);
        close->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickHideFightLevel(s, t); });
    }
    ui::common::addBackKeyListener(m_fightLevelPanel,
                                   [this] { onClickHideFightLevel(nullptr, TouchEventType::Ended); });
    return true;
}

// Lifts the deferral and restarts the close lock but does not start the animation; that takes a
// separate call to updateFightLevelAni.
void FightLevelPanel::reveal() {
    m_fightLevelAniDeferred = false;
    m_fightLevelCloseLock = kFightLevelCloseLock;
}

void FightLevelPanel::update(float dt) {
    if (m_fightLevelCloseLock > 0.0f) m_fightLevelCloseLock -= dt;
    if (m_protectScoreAniMode != 0) runGauge(dt);
}

void FightLevelPanel::processSSyncFightLevel(pto::Message* message, zeph::net::PtoWatcher*) {
    const auto* m = pto::message_cast<pto::common::SSyncFightLevel>(message);
    if (m == nullptr) return;
    m_fightLevelInfo.CopyFrom(*m);
    const auto& f = m_fightLevelInfo;
    // Level counts before stars: from level 21 with 0 stars to level 20 with 3 is a loss, although
    // the star number rose.
    m_fightLevelDown = f.afterfightlevel() < f.beforefightlevel() ||
                       (f.afterfightlevel() == f.beforefightlevel() && f.afterfightstar() < f.beforefightstar());
    const pto::common::ProtectScoreInfo& score = f.protectscoreinfo();
    const bool unchanged = f.afterfightlevel() == f.beforefightlevel() && f.afterfightstar() == f.beforefightstar();
    // The score was used up while the rank stayed the same. runGauge reads this flag to pick its
    // faster rates.
    if (unchanged && score.afterscore() == 0 && score.beforescore() != 0) m_protectScoreSpent = true;
    resultui::showAt(m_fightLevelPanel, "SaveSatrCard/Tips", m_fightLevelDown);
    const int before = static_cast<int>(f.beforefightlevel());
    const auto* tier = tierRow(before);
    const auto* capacityRow = scoreRow(before);
    // The message is already stored at this point, but without both table rows and the panel
    // nothing is drawn and no step runs.
    if (tier == nullptr || capacityRow == nullptr || m_fightLevelPanel == nullptr) return;
    if (!unchanged && f.starchange() != 3) trackMilestones(f);

    // The shown values start from the state before the match, and the animation steps move them
    // from there. The index into the opened levels must match the shown level, since promotion and
    // demotion step along that list; it keeps its old value when the level is not in it.
    m_showFightLevel = before;
    const auto& opened = openedLevels();
    if (auto it = std::find(opened.begin(), opened.end(), before); it != opened.end())
        m_showFightLevelIndex = static_cast<int>(it - opened.begin());
    m_showFightStar = static_cast<int>(f.beforefightstar());
    m_protectScoreMax = capacityRow->MaxScore;

    m_fightLevelPanel->setVisible(true);
    setFightLevelWidget(before, m_showFightStar);
    engine::Node* scoreNode = fightPanelChild("Score");
    resultui::setTextAt(scoreNode, "Num", std::to_string(score.beforescore()) + "/" + std::to_string(m_protectScoreMax));
    if (scoreNode != nullptr) {
        // A gauge left by an earlier message is removed by name, so that a repeated message does
        // not stack a second one on top.
        if (engine::Node* old = scoreNode->getChildByName("ProtectScoreProgress")) old->removeFromParentAndCleanup(true);
        if (auto* progress = engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName("Ver_5/Sliced/jiazai_1.png"))) {
            progress->setType(engine::ProgressTimer::Type::Radial);
            // A maximum of 0 would divide by zero. The score is widened to 64 bits because a
            // 32-bit product would wrap from 42,949,673 on. The integer division drops the
            // fraction: 50 of 120 gives 41 percent.
            if (m_protectScoreMax != 0)
                progress->setPercentage(static_cast<float>(uint64_t{score.beforescore()} * 100 / static_cast<uint32_t>(m_protectScoreMax)));
            progress->setPosition(resultui::centreOf(scoreNode));
            scoreNode->addChild(progress, 0, "ProtectScoreProgress");
        }
        if (auto* info = dynamic_cast<engine::ui::Widget*>(scoreNode->getChildByName("Btn_Info")))
            info->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickFightLevelInfo(s, t); });
    }
    engine::Node* tips = fightPanelChild("Score/Tips");
    show(tips, false);
    auto* list = dynamic_cast<engine::ui::ListView*>(child(tips, "List"));
    auto* model = dynamic_cast<engine::ui::Widget*>(child(tips, "Cell"));
    uint64_t sum = 0;  // of server values: two of them may pass 32 bits
    if (list != nullptr && model != nullptr) {
        model->setVisible(false);
        list->setItemModel(model);
        list->removeAllItems();
        for (const auto& reason : score.scoreinfos()) {
            list->pushBackDefaultItem();
            engine::ui::Widget* row = list->getItems().back();
            // The model was hidden above, so a row made from it is shown explicitly.
            row->setVisible(true);
            resultui::setTextAt(row, "Tag", text(7000 + static_cast<int>(reason.changereason())));
            resultui::setTextAt(row, "Num", "+" + std::to_string(reason.changescore()));
        }
    }
    // Summed apart from the rows, so the total is right even when the list or its model is absent
    // from the layout.
    for (const auto& reason : score.scoreinfos()) sum += reason.changescore();
    resultui::setTextAt(scoreNode, "ChangeValue", "+" + std::to_string(sum));
    // The total stays hidden, like the tips, until step 1 starts the gauge.
    resultui::showAt(scoreNode, "ChangeValue", false);

    m_fightLevelCloseLock = kFightLevelCloseLock;
    // Runs only after the level, star and gauge maximum are set, since the steps read them. When
    // deferred, the panel stays in its before state.
    if (!m_fightLevelAniDeferred) updateFightLevelAni(0.f);

    if (f.has_crossarea() && f.crossarea()) {
        engine::Node* note = child(tips, "Text");
        show(note, false);
        const int limit = config::fight::FightLevelModule::crossFightlevelLimit;
        // Step 0 may already have run and moved the shown level, so after an immediate demotion
        // the limit is compared with the lower level.
        if (m_showFightLevel >= limit) {
            if (const auto* limitRow = tierRow(limit)) {
                resultui::setText(note, TextFormatUtil::getSingleton()->formatText(text(40104), limitRow->Name));
                show(note, true);
            }
        }
    }
}

// Only records the run; update moves the gauge frame by frame. Mode 1 rises, 2 falls and 0 is
// idle. The direction comes from the mode and not from the two values.
void FightLevelPanel::startGauge(float from, float to, int mode) {
    m_showProtectScore = from;
    m_targetProtectScore = to;
    m_protectScoreAniMode = mode;
}

void FightLevelPanel::updateGaugeDisplay() {
    engine::Node* scoreNode = fightPanelChild("Score");
    // The cast drops the fraction, so 12.9 of 100 reads "12/100" while the radial gauge still uses
    // the exact value.
    resultui::setTextAt(scoreNode, "Num",
                        std::to_string(static_cast<long long>(m_showProtectScore)) + "/" + std::to_string(m_protectScoreMax));
    if (m_protectScoreMax == 0) return;
    if (auto* progress = dynamic_cast<engine::ProgressTimer*>(child(scoreNode, "ProtectScoreProgress")))
        progress->setPercentage(m_showProtectScore * 100.f / static_cast<float>(m_protectScoreMax));
}

void FightLevelPanel::runGauge(float dt) {
    const bool rising = m_protectScoreAniMode == 1;
    // Points per second. At the normal falling rate a gauge of 100 empties in two seconds, and in
    // one when the score was spent.
    const float rate = rising ? (m_protectScoreSpent ? 80.f : 15.f) : (m_protectScoreSpent ? 100.f : 50.f);
    const float next = m_showProtectScore + (rising ? rate * dt : -rate * dt);
    // Past about 2^24 a frame's step is lost in the float: the gauge would stop short for good.
    const bool stuck = next == m_showProtectScore && rate * dt > 0.f;
    m_showProtectScore = next;
    const bool reached =
        stuck || (rising ? m_showProtectScore >= m_targetProtectScore : m_showProtectScore <= m_targetProtectScore);
    if (reached) {
        // Snaps to the target, as the last step may have passed it.
        m_showProtectScore = m_targetProtectScore;
        m_protectScoreAniMode = 0;
        if (!rising) m_protectScoreDrained = true;
    }
    updateGaugeDisplay();
    // Called last, with the mode already 0 and the final value drawn: the next step may start
    // another gauge run, and clearing the mode afterwards would cancel it.
    if (reached) updateFightLevelAni(0.f);
}

// Adds one star to the shown rank of a tier with starCount stars. With 8 or more on either side
// the widget is just redrawn with the higher number. Below that, a free star cell glows and its
// completion calls the next step, while a full tier turns into the next opened level with 1 star.
// More stars than the tier has changes nothing.
void FightLevelPanel::runStarGain(int starCount, bool promotionSound) {
    const int n = starCount;
    int& s = m_showFightStar;
    if (n >= 8 || s >= 8) {
        ++s;
        setFightLevelWidget(m_showFightLevel, s);
        return;
    }
    if (s < n) {
        ++s;
        // The path names the tier's star layout, then the star: with 3 stars in the tier and 2
        // shown, s is now 3 and the cell is "3/3".
        auto* ani = dynamic_cast<engine::SkeletonAnimation*>(
            fightPanelChild("Rank/Cell/Star/" + std::to_string(n) + "/" + std::to_string(s) + "/StarAni"));
        if (ani != nullptr) {
            engine::TrackEntry* e = ani->setAnimation(0, "star_glow2", false);
            ani->setTrackCompleteListener(e, [this](engine::TrackEntry*) { updateFightLevelAni(0.f); });
        }
        return;
    }
    if (s == n) {
        s = 1;
        const auto& opened = openedLevels();
        // At the end of the opened list the level stays as it is, though the star has already gone
        // back to 1.
        if (static_cast<size_t>(m_showFightLevelIndex + 1) < opened.size()) m_showFightLevel = opened[++m_showFightLevelIndex];
        setFightLevelWidget(m_showFightLevel, s);
        storeview::playFightLevelAnim(RoleInfoManager::s_Instance, fightPanelChild("Rank"), m_showFightLevel,
                                      true);
        if (promotionSound) scene().playSoundById(175);
    }
}

// Runs the current step and sets the following one. Each case stores the next step before it
// starts anything that can call back here, so a nested or later call continues the sequence
// instead of repeating a step. The float is unused; it fits the callers that pass a time.
void FightLevelPanel::updateFightLevelAni(float) {
    const auto* tier = tierRow(m_showFightLevel);
    if (tier == nullptr || scoreRow(m_showFightLevel) == nullptr || m_fightLevelPanel == nullptr ||
        fightPanelChild("Rank") == nullptr || m_fightLevelAniStep == 4)
        return;
    const int n = tier->StarCount;
    int& s = m_showFightStar;
    const pto::common::ProtectScoreInfo& score = m_fightLevelInfo.protectscoreinfo();
    switch (m_fightLevelAniStep) {
        case 0: {
            // Set before the nested calls below, which therefore enter step 1.
            m_fightLevelAniStep = 1;
            bool next = false;
            const int change = m_fightLevelInfo.starchange();
            if (change == 2) {
                // Here no star moves, and step 1 goes on to drain the gauge for the same reason
                // value.
                if (m_fightLevelInfo.has_protectscoreinfo() && score.has_changereason() && score.changereason() == 2) {
                    updateFightLevelAni(0.f);  // the protect score took the loss
                    return;
                }
                // Moves to the previous opened level and one star below its full count: a lower
                // tier of 5 stars shows 4. The index is lowered before it is used, so a value
                // equal to the list's size is still in range. At index 0 the level stays.
                auto demote = [&] {
                    const auto& opened = openedLevels();
                    if (m_showFightLevelIndex > 0 && static_cast<size_t>(m_showFightLevelIndex) <= opened.size())
                        m_showFightLevel = opened[--m_showFightLevelIndex];
                    const auto* lower = tierRow(m_showFightLevel);
                    s = lower != nullptr ? lower->StarCount - 1 : 7;
                    setFightLevelWidget(m_showFightLevel, s);
                    storeview::playFightLevelAnim(RoleInfoManager::s_Instance, fightPanelChild("Rank"),
                                                  m_showFightLevel, false);
                };
                if (n < 8 && s > 0) {
                    auto* ani = dynamic_cast<engine::SkeletonAnimation*>(
                        fightPanelChild("Rank/Cell/Star/" + std::to_string(n) + "/" + std::to_string(s) + "/StarAni"));
                    if (ani != nullptr) {
                        // Position and parent are kept for the particle, which the "hit" event
                        // spawns later, in the middle of the animation.
                        m_starLosePos = ani->getPosition();
                        m_starLoseParent = ani->getParent();
                        engine::TrackEntry* e = ani->setAnimation(0, "star_black2", false);
                        ani->setTrackEventListener(e, [this](engine::TrackEntry*, const engine::SkeletonEvent& ev) {
                            if (ev.name == "hit") playStarLoseParticle();
                        });
                        ani->setTrackCompleteListener(e, [this](engine::TrackEntry*) { updateFightLevelAni(0.f); });
                    } else {
                        next = true;  // no cell to animate: go on without it
                    }
                    // Lowered only after the path above has used the old value: losing the third
                    // star animates cell 3 and leaves 2 shown. The completion callback later runs
                    // with the new count.
                    --s;
                } else if (n < 8 && s == 0) {
                    demote();
                    scene().playSoundById(176);
                    // next stays false, so a demotion does not go on to the gauge from here; the
                    // delayed callback sets step 4, which ends the sequence.
                    m_screen.scheduleOnce([this](float) { m_fightLevelAniStep = 4; }, kDemotionWait, "jiangduan");
                } else if (n < 8) {
                    next = true;  // nothing to move
                } else {
                    // A tier of 8 or more stars has no cell animation to wait for, so the number
                    // is redrawn and the gauge follows at once.
                    if (s >= 1) {
                        --s;
                        setFightLevelWidget(m_showFightLevel, s);
                    } else {
                        demote();
                    }
                    next = true;
                }
                const int roomLevel = RoleInfoManager::s_Instance.m_roomFightLevel;
                // Compared after the loss was applied: the text depends on whether the level now
                // shown is under the room's.
                playFightLevelTips(m_fightLevelPanel, m_showFightLevel < roomLevel ? 20509 : 20508);
                scene().playSoundById(178);
            } else if (change == 1) {
                if (n < 8 && s < 8 && s > n) {
                    next = true;  // nothing to move
                } else {
                    // Must be worked out before runStarGain raises s. With 3 stars in the tier and
                    // 1 shown it looks for cell "3/2", the one about to glow; afterwards the same
                    // expression would look for "3/3".
                    const bool cellGlow = n < 8 && s < 8 && s < n &&
                                          fightPanelChild("Rank/Cell/Star/" + std::to_string(n) + "/" +
                                                          std::to_string(s + 1) + "/StarAni") != nullptr;
                    const bool viaCell = n < 8 && s < 8 && s < n;
                    runStarGain(n, false);
                    // With a cell to glow, its completion callback continues to step 1. In the
                    // other cases no callback comes, so the step is called directly.
                    next = !viaCell || !cellGlow;
                }
                playFightLevelTips(m_fightLevelPanel, 20507);
                scene().playSoundById(177);
            } else {
                next = true;
            }
            if (next) updateFightLevelAni(0.f);
            return;
        }
        case 1: {
            resultui::showAt(m_fightLevelPanel, "Score/ChangeValue", true);
            resultui::showAt(m_fightLevelPanel, "Score/Tips", true);
            const float before = static_cast<float>(score.beforescore());
            // Without a reason the gauge runs from the old score to the new one as a rise. A new
            // score under the old one, say 40 to 10, counts as reached on the first frame and
            // snaps to 10.
            if (!score.has_changereason()) {
                startGauge(before, static_cast<float>(score.afterscore()), 1);
                m_fightLevelAniStep = 4;
            } else if (score.changereason() == 2) {
                startGauge(before, 0.f, 2);
                m_fightLevelAniStep = 4;
            } else if (score.changereason() == 1) {
                // Fills to the maximum first and leaves step 2 to empty it, so the gauge is seen
                // full before it pays out a star.
                startGauge(before, static_cast<float>(m_protectScoreMax), 1);
                m_fightLevelAniStep = 2;
            } else {
                m_fightLevelAniStep = 4;  // a reason without a meaning moves nothing
            }
            scene().playSoundById(179);
            return;
        }
        case 2: {
            startGauge(static_cast<float>(m_protectScoreMax), 0.f, 2);
            m_fightLevelAniStep = 3;
            if (engine::Node* scoreNode = fightPanelChild("Score")) {
                for (const char* file : {"Particle/baohufen/yuanquan.plist", "Particle/baohufen/lizi_glow.plist"}) {
                    if (auto* p = engine::ParticleSystem::create(file)) {
                        p->setPosition(resultui::centreOf(scoreNode));
                        scoreNode->addChild(p);
                    }
                }
            }
            return;
        }
        case 3: {
            // Already 4 when the star's completion callback arrives, so that call returns at the
            // guard above.
            m_fightLevelAniStep = 4;
            if (!(n < 8 && s < 8 && s > n)) runStarGain(n, true);
            scene().playSoundById(177);
            return;
        }
        default:
            return;
    }
}

void FightLevelPanel::playFightLevelTips(engine::Node* panel, int textId) {
    const SMapInfo& map = RoleInfoManager::s_Instance.m_mapInfo;
    if (map.GetRoomType() != 2 || map.GetMapType() != 2) return;
    RoleInfoManager& role = RoleInfoManager::s_Instance;
    // The name comes from the role's own stored level, not from the level the panel is showing at
    // this moment.
    const std::string tip = TextFormatUtil::getSingleton()->formatText(
        text(textId), role.getFightLevelName(static_cast<int>(role.m_selfInfo.fightLevel)));
    resultui::setTextAt(panel, "Tips", tip);
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline("Gui/BattleResult_0.csb")) {
        m_layout->runAction(t);
        t->play("RankTip", false);
    }
}

void FightLevelPanel::playStarLoseParticle() {
    // Null until a star loss has stored the parent.
    if (m_starLoseParent == nullptr) return;
    if (auto* p = engine::ParticleSystem::create("Particle/xingxingbaozha/xingxingbaozha.plist")) {
        p->setPosition(m_starLosePos);
        m_starLoseParent->addChild(p);
    }
}

void FightLevelPanel::onClickFightLevelInfo(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended || m_fightLevelPanel == nullptr) return;
    if (engine::Node* tips = fightPanelChild("Score/Tips")) tips->setVisible(!tips->isVisible());
}

void FightLevelPanel::onClickHideFightLevel(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The lock is set when a message is drawn and again by reveal, and update counts it down, so
    // an early tap or back key does nothing.
    if (!resultui::isVisible(fightPanelChild("Btn_Close")) || m_fightLevelCloseLock > 0.f) return;
    m_fightLevelPanel->setVisible(false);
    scene().playSoundById(183);
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline("Gui/BattleResult_0.csb")) {
        m_layout->runAction(t);
        t->play("BubbleBirth", false);
    }
}

// Stores the rank after the card but draws the one before it, so that restoreStarsByCard can later
// show the change. Step 4 keeps a late animation callback from moving the stars meanwhile.
void FightLevelPanel::holdForStarCard(const StarCardResult& card) {
    m_showFightLevel = card[kNewLevel];
    m_showFightStar = card[kNewStar];
    m_fightLevelAniStep = 4;
    storeview::setFightLevel(RoleInfoManager::s_Instance, fightPanelChild("Rank"), card[kOldLevel],
                             card[kOldStar], 0, 0, false);
}

void FightLevelPanel::emptyGaugeForStarCard(const StarCardResult& card) {
    // Stops a running gauge; otherwise the next update would write its own value over the zero.
    m_protectScoreAniMode = 0;
    resultui::setTextAt(m_fightLevelPanel, "Score/Num", "0/" + std::to_string(m_protectScoreMax));
    if (m_protectScoreMax != 0) {
        if (auto* progress = dynamic_cast<engine::ProgressTimer*>(fightPanelChild("Score/ProtectScoreProgress")))
            progress->setPercentage(0.f);
    }
    m_showFightLevel = card[kNewLevel];
    m_showFightStar = card[kNewStar];
    m_fightLevelAniStep = 4;
}

// Expects the shown level and star to hold the card's new values already, as holdForStarCard and
// emptyGaugeForStarCard leave them. The tier row is therefore that of the new level.
void FightLevelPanel::restoreStarsByCard(const StarCardResult& card) {
    const auto* tier = tierRow(m_showFightLevel);
    if (tier == nullptr) return;
    const int n = tier->StarCount;
    const int s = m_showFightStar;
    if (s >= 8 || n >= 8) {
        setFightLevelWidget(m_showFightLevel, s);
        updateFightLevelAni(0.f);
    } else if (card[kOldLevel] == card[kNewLevel] && s <= n && card[kOldStar] < card[kNewStar]) {
        if (auto* ani = dynamic_cast<engine::SkeletonAnimation*>(
                fightPanelChild("Rank/Cell/Star/" + std::to_string(n) + "/" + std::to_string(s) + "/StarAni")))
            ani->setAnimation(0, "star_glow3", false);
    } else if (card[kNewLevel] > card[kOldLevel]) {
        // Back up the opened list from the lower tier the loss left.
        const auto& opened = openedLevels();
        // The index is set to the card's old level, then moved one up: with opened levels 11, 12
        // and 13 and an old level of 12, the index goes from 1 to 2 and level 13 is shown.
        if (auto it = std::find(opened.begin(), opened.end(), card[kOldLevel]); it != opened.end())
            m_showFightLevelIndex = static_cast<int>(it - opened.begin());
        if (static_cast<size_t>(m_showFightLevelIndex + 1) < opened.size()) m_showFightLevel = opened[++m_showFightLevelIndex];
        setFightLevelWidget(m_showFightLevel, s);
        storeview::playFightLevelAnim(RoleInfoManager::s_Instance, fightPanelChild("Rank"), m_showFightLevel,
                                      true);
    }
    scene().playSoundById(177);
}

// Rewrites the stored message from the card and replays only the gauge part, so the steps can be
// reused without a new server message.
void FightLevelPanel::refillGaugeByCard(const StarCardResult& card) {
    m_fightLevelInfo.set_beforefightlevel(static_cast<uint32_t>(card[kOldLevel]));
    m_fightLevelInfo.set_beforefightstar(static_cast<uint32_t>(card[kOldStar]));
    m_fightLevelInfo.set_afterfightlevel(static_cast<uint32_t>(card[kNewLevel]));
    m_fightLevelInfo.set_afterfightstar(static_cast<uint32_t>(card[kNewStar]));
    pto::common::ProtectScoreInfo* score = m_fightLevelInfo.mutable_protectscoreinfo();
    score->set_beforescore(0);
    // Points above the maximum take the fill, drain and star route: with a maximum of 100, 130 old
    // points do, while exactly 100 rises plainly from 0 to the new points.
    if (m_protectScoreMax < card[kOldPoint]) {
        score->set_afterscore(static_cast<uint32_t>(card[kOldPoint]));
        score->set_changereason(pto::common::ProtectScoreChange_1);
    } else {
        score->set_afterscore(static_cast<uint32_t>(card[kNewPoint]));
        // A reason left from the last message would send step 1 down another branch than the plain
        // rise.
        score->clear_changereason();
    }
    // Leaves step 4, at which updateFightLevelAni would return at once, and skips the star step 0.
    // Level and star go back to the old values so that step 3 can add the star on top of them.
    m_fightLevelAniStep = 1;
    m_showFightLevel = card[kOldLevel];
    m_showFightStar = card[kOldStar];
    updateFightLevelAni(0.f);
}

}  // namespace battleresult
