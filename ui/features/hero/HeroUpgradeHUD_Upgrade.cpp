// The upgrade page's flow and its guide: the material bar, attempts and go-on runs, the result
// frame events, the tips and links, the skill-point badge, the double-reward mark and the
// upgrade tutorial.

#include <cstdint>
#include <cstdio>

#include "config/TableConfigs.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/item/ItemRecords.h"
#include "config/resource/ResourceRecords.h"
#include "data/StoreSlots.h"
#include "data/activity/ActivityDataManager.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/item/ItemManager.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "net/ini/ReadIniConfig.h"
#include "common/common.pb.h"
#include "engine/media/Particles.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/hero/HeroUpgradeCost.h"
#include "ui/features/hero/HeroUpgradeHUD.h"
#include "ui/features/hero/HeroUpgradeProgress.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/features/hero/HeroWindowParts.h"
#include "ui/neighbours/EnhanceCalls.h"
#include "ui/neighbours/LobbyGuideCalls.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"

using engine::ui::TouchEventType;
using herowindow::ended;
using herowindow::models;

namespace {

// Style played on a press, before it is known whether the press is allowed. The next two are
// played by modelReaction once the result is in.
constexpr int kStyleTouched = 0;
constexpr int kStyleFailed = 18;
constexpr int kStyleSucceeded = 17;
// Hero levels at which a successful attempt also plays the hero's voice: this one for single
// attempts, the next for the end of a go-on run.
constexpr int kVoicePlain = 5;
constexpr int kVoiceGoOn = 25;
constexpr int kDoubleRewardType = 6;

void heroSound(int id) { data::StoreSlots::sceneManager().playSoundEffect(id); }

// Looks for the action whose tag equals the node's own tag. The result is null if the node is
// null, has no such action or has one of another type, so callers test it.
engine::Timeline* timelineOf(engine::Node* n) {
    return n != nullptr ? dynamic_cast<engine::Timeline*>(n->getActionByTag(n->getTag())) : nullptr;
}

void playOnce(engine::Node* n, const std::string& name) {
    if (n == nullptr) return;
    // The node becomes visible even if it has no timeline to play.
    n->setVisible(true);
    if (engine::Timeline* t = timelineOf(n)) t->play(name, false);
}

ui::neighbours::LobbyGuideCalls& lobbyGuide() {
    return ui::neighbours::Neighbour<ui::neighbours::LobbyGuideCalls>::get();
}

}  // namespace

// The window whose callbacks currently fill the overlay's slots. It is static because two windows
// can overlap while one is reopened, and the older must not empty the newer one's slots.
HeroUpgradeHUD* HeroUpgradeHUD::s_guideSlotsOwner = nullptr;

void HeroUpgradeHUD::setGoOnFace(const char* face) {
    engine::Node* b = nodes::child(rootNode, "Root/Page/Enhance/Btn_Enhance");
    // Shows the face with the given name and hides the others. Wrapping the name in std::string
    // compares the text; comparing the bare pointers would not.
    for (const char* f : {"Tag", "Tag_go", "Tag_stop"}) nodes::showAt(b, f, std::string(f) == face);
}

// A run goes on while the hero has not risen above the level it started from. With a target of 7,
// level 7 or a drop to 6 continues and level 8 ends it. A requested stop or a missing hero ends it
// too.
bool HeroUpgradeHUD::runContinues(const HeroUpgradeInfo* hero) const {
    return hero != nullptr && hero->totalLv <= goOnTargetLevel && !goOnStopRequested && goOnRunning;
}

void HeroUpgradeHUD::endGoOnRun(const HeroUpgradeInfo* hero) {
    goOnStopRequested = false;
    goOnRunning = false;
    // The level reached becomes the new target, so the next run again aims for one level more.
    if (hero != nullptr) goOnTargetLevel = hero->totalLv;
    setGoOnFace("Tag_go");
}

// Settles the go-on run once a result has been fully shown. It ends a run that reached its level
// or was stopped, and stops one that can no longer pay, with a box saying so. An incomplete cost
// leaves the run as it is.
void HeroUpgradeHUD::goOnBookkeeping() {
    const HeroUpgradeInfo* hero = shownHero();
    if (!goOnSelected || hero == nullptr) return;
    if (!runContinues(hero)) {
        endGoOnRun(hero);
        return;
    }
    const herowindow::UpgradeCost cost = herowindow::upgradeCostOf(hero, false);
    if (!cost.complete() || herowindow::canAfford(cost, true)) return;
    herowindow::boxShortGoOn(this, hero->heroId);
    goOnStopRequested = false;
    goOnRunning = false;
    setGoOnFace("Tag_go");
}

// Sends one attempt and ties its answer to this window through m_asker. The hero id is captured by
// value, so that onUpgradeAnswered can tell whether the page has since moved to another hero.
// Callers start or continue a run only when this returns true.
bool HeroUpgradeHUD::sendAttempt(int heroId, bool canBuy) {
    return herowindow::upgradeAsk().ask(
        m_asker, heroId, [heroId, canBuy] { return herowindow::sendHeroUpgrade(heroId, canBuy); },
        [this, heroId](const Int2Args&) { onUpgradeAnswered(heroId); }, {.sayRefused = false});
}

bool HeroUpgradeHUD::isUpgradeAwaiting() const { return herowindow::upgradeAsk().out(m_asker); }

void HeroUpgradeHUD::onClickUpgrade(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    // A press during a run means stop. It has to be tested before the awaiting check, because a
    // run usually has an attempt out and the busy notice would swallow the press. That attempt is
    // not called back; its answer still plays.
    if (goOnSelected && goOnRunning) {
        goOnStopRequested = true;
        goOnRunning = false;
        setGoOnFace("Tag_go");
        return;
    }
    if (isUpgradeAwaiting()) {
        herowindow::toast(herowindow::kTextBusy);
        return;
    }
    if (currentHeroIndex < 0 || static_cast<size_t>(currentHeroIndex) >= heroList.size()) return;
    if (engine::Node* model = currentModel()) playStyle(model, kStyleTouched);
    const HeroUpgradeInfo* hero = shownHero();
    if (!herowindow::pressAllowed(this, hero, goOnSelected)) return;
    if (!sendAttempt(hero->heroId, goOnSelected)) return;
    if (goOnSelected) {
        // Set only after the attempt went out, since a run without one would have no answer to
        // carry it on.
        goOnRunning = true;
        setGoOnFace("Tag_stop");
    }
    heroSound(herowindow::kSoundSent);
}

void HeroUpgradeHUD::onClickGoonUntilNextLevel(engine::Ref*, engine::ui::CheckBox::EventType type) {
    if (type == engine::ui::CheckBox::EventType::Unselected) {
        goOnSelected = false;
        // Only the stop is requested here. goOnRunning is left alone until frame event "2" finds
        // the box unticked and clears both flags.
        goOnStopRequested = true;
        setGoOnFace("Tag");
    } else if (type == engine::ui::CheckBox::EventType::Selected) {
        PopBoxesManager::Instance()->showSingleButtonBox(nodes::text(herowindow::kTextGoOn).c_str());
        if (const HeroUpgradeInfo* hero = shownHero()) {
            goOnSelected = true;
            goOnStopRequested = false;
            goOnTargetLevel = hero->totalLv;
        }
        setGoOnFace("Tag_go");
    }
}

// Plays the model's success or failure style; results 0 and -1 both count as failure. The voice
// needs a success that lands exactly on voiceLevel, so with 5 it is heard on reaching 5 but not 6.
void HeroUpgradeHUD::modelReaction(int voiceLevel) {
    engine::Node* model = currentModel();
    if (model == nullptr) return;
    const int style = lastUpgradeResult < 1 ? kStyleFailed : kStyleSucceeded;
    models().resetPlayAction(model, true, style, false);
    models().resetPlayAction(model, false, style, false);
    if (lastUpgradeResult < 1) return;
    const HeroUpgradeInfo* hero = shownHero();
    if (hero == nullptr || hero->totalLv != voiceLevel) return;
    const auto* row = zeph::xconf::TableConfigs::get<config::hero::HeroSelectConfig>(hero->heroId);
    // The sound number is the row's id without its last four digits: 1234567 gives 123.
    if (row != nullptr && row->Sound2 != nullptr) heroSound(row->Sound2->Id / 10000);
}

// Sends the next attempt of a run, or stops the run with a box if the cost cannot be met.
// onFrameEvent calls it only after runContinues, which has ruled out a null hero.
void HeroUpgradeHUD::nextGoOnAttempt() {
    const HeroUpgradeInfo* hero = shownHero();
    const herowindow::UpgradeCost cost = herowindow::upgradeCostOf(hero, false);
    if (!cost.complete()) return;
    if (herowindow::canAfford(cost, true)) {
        // A refused automatic attempt ends the run: nothing would ever answer it.
        if (!sendAttempt(hero->heroId, true)) {
            engine::log("HeroUpgradeHUD: the go-on run ends, its next attempt was not sent");
            endGoOnRun(hero);
        }
        return;
    }
    herowindow::boxShortGoOn(this, hero->heroId);
    goOnStopRequested = false;
    goOnRunning = false;
    setGoOnFace("Tag_go");
}

// Gives the holder that changeModel put on the page, not the model inside it. The frame events
// hide and show this holder. Null if the index has no entry.
engine::Node* HeroUpgradeHUD::shownPageModelNode() const {
    if (currentHeroIndex < 0 || static_cast<size_t>(currentHeroIndex) >= pageModelNodes.size()) return nullptr;
    return pageModelNodes[static_cast<size_t>(currentHeroIndex)];
}

// Steps through the result display as the hit effect's timeline fires its events: "1" hides the
// model, "2" brings it back and decides on the next attempt, "3" plays the banners, "4" moves the
// astrolabe. Each step reads lastUpgradeResult or the run flags left by the earlier ones, so the
// order of the events matters.
void HeroUpgradeHUD::onFrameEvent(const std::string& event) {
    if (event == "1") {
        nodes::show(shownPageModelNode(), false);
    } else if (event == "2") {
        engine::Node* page = shownPageModelNode();
        if (page == nullptr) return;
        page->setVisible(true);
        const HeroUpgradeInfo* hero = shownHero();
        if (!goOnSelected) {
            // Without the box ticked, any leftover of a run is cleared, so an untick in mid-run
            // takes effect here.
            goOnStopRequested = false;
            goOnRunning = false;
            modelReaction(kVoicePlain);
        } else if (hero != nullptr) {
            if (!runContinues(hero)) {
                // The run is over, but its flags stay as they are for now; goOnBookkeeping resets
                // them after event "4".
                modelReaction(kVoiceGoOn);
            } else {
                nextGoOnAttempt();
                // Must follow nextGoOnAttempt, which may have just ended the run and cleared
                // goOnRunning.
                updateHUD(false, goOnRunning);
            }
        } else {
            updateHUD(false, goOnRunning);
        }
    } else if (event == "3") {
        // A run that goes on skips the banners and their sounds. If event "2" has just stopped it,
        // they play after all.
        if (goOnSelected && runContinues(shownHero())) return;
        if (lastUpgradeResult == 1) {
            playOnce(successBannerNode, "Play");
            playOnce(successHeroEffectNode, "Play");
            heroSound(341);
        } else {
            playOnce(failureBannerNode, "Play");
            playOnce(failureHeroEffectNode, "Play");
            heroSound(342);
        }
    } else if (event == "4") {
        // With no change of level the astrolabe does not move, so the bookkeeping is done now.
        // Otherwise it waits for onAstrolabeEnd.
        if (lastUpgradeResult == 0) {
            goOnBookkeeping();
            updateHUD(false, goOnRunning);
            return;
        }
        const HeroUpgradeInfo* hero = shownHero();
        if (hero == nullptr) return;
        std::string name;
        if (lastUpgradeResult == -1) {
            // The server's top level has no next one to name, but must not overflow.
            name = "Fail_" + std::to_string(static_cast<int64_t>(hero->totalLv) + 1);
            heroSound(344);
        } else if (lastUpgradeResult == 1) {
            // The animation is named after the level gained or lost. A hero now at level 6 after a
            // success plays Secc_6; one now at 5 after a drop plays Fail_6, which is why the
            // failure name above adds 1.
            name = "Secc_" + std::to_string(hero->totalLv);
            heroSound(343);
        }
        if (engine::Timeline* t = timelineOf(astrolabeNode)) {
            // Set before play, so that the callback is in place when the last frame comes.
            t->setLastFrameCallFunc([this] { onAstrolabeEnd(); });
            t->play(name, false);
        }
    } else if (event.size() == 10 && event.compare(0, 9, "Particle_") == 0 && event[9] >= '1' && event[9] <= '5') {
        // The prefix has 9 characters, so the digit sits at index 9: "Particle_3" restarts the
        // system at Fail/3/Particle. "Particle_6" and "Particle_12" fail the test above and are
        // ignored.
        const std::string path = std::string("Fail/") + event[9] + "/Particle";
        if (auto* p = dynamic_cast<engine::ParticleSystem*>(nodes::child(astrolabeNode, path))) p->resetSystem();
    }
}

void HeroUpgradeHUD::onAstrolabeEnd() {
    // Drops the callback first, so that another play of this timeline does not run the bookkeeping
    // again unless event "4" asks for it.
    if (engine::Timeline* t = timelineOf(astrolabeNode)) t->setLastFrameCallFunc(nullptr);
    goOnBookkeeping();
    updateHUD(false, goOnRunning);
}

bool HeroUpgradeHUD::onUpgradeListUpdate(const LogicEventArgs&) {
    drawHUD(false, goOnRunning);
    return true;
}

// Only the answer to this page's own attempt plays, and only while its hero is shown: the late
// answer to a page closed or reopened since is not this page's.
void HeroUpgradeHUD::onUpgradeAnswered(int heroId) {
    const HeroUpgradeInfo* hero = shownHero();
    if (hero == nullptr || hero->heroId != heroId) return;
    // Has to be stored before the effect starts, because its frame events read it. The handlers
    // use 1 for a level gained, 0 for no change and -1 for a level lost.
    lastUpgradeResult = HeroUpgradeDataManager::s_Instance.lastAnswer().lvAdd;
    // The hit effect's timeline carries the frame events that drive the result display.
    playOnce(hitEffectNode, "Play");
}

// Stops a run the same way a press on the button does, and does nothing if none is running. An
// attempt already sent is still answered.
void HeroUpgradeHUD::stopGoonUpgrade() {
    if (!goOnSelected || !goOnRunning) return;
    goOnStopRequested = true;
    goOnRunning = false;
    setGoOnFace("Tag_go");
}

void HeroUpgradeHUD::showCoinBar() {
    if (rootNode == nullptr) return;
    engine::Node* bar = nodes::child(rootNode, "Root/Coin/Bar");
    // The bar is emptied first, so an incomplete cost leaves it at 0. Past the check below,
    // cost.item may be read.
    nodes::setPercent(bar, 0);
    engine::Node* icon = nodes::child(bar, "Icon");
    engine::Node* num = nodes::child(bar, "Num");
    const herowindow::UpgradeCost cost = herowindow::upgradeCostOf(shownHero(), true);
    if (!cost.complete()) return;
    nodes::loadFrame(icon, cost.item->Icon);
    nodes::setText(num, std::to_string(ItemManager::s_pItemManager.getItemNum(cost.item->Id)));
    // The tip's texts are filled in along with the bar, so onClickCoinTip only has to show them.
    nodes::setTextAt(coinTips, "Name", cost.item->Name);
    nodes::showAt(coinTips, "Limit", false);
    nodes::setTextAt(coinTips, "Info", cost.item->Description);
}

void HeroUpgradeHUD::onClickCoinTip(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    nodes::show(coinTips, true);
    nodes::show(spaceCatcher, true);
}

void HeroUpgradeHUD::onClickRule(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    nodes::show(ruleTips, true);
    if (windowTimeline != nullptr) windowTimeline->play("out_tips", false);
    nodes::show(spaceCatcher, true);
}

void HeroUpgradeHUD::onClickAddCoin(engine::Ref*, TouchEventType type) {
    if (ended(type)) herowindow::openHeroStore(1, 6, -1);
}

void HeroUpgradeHUD::onClickTrain(engine::Ref*, TouchEventType type) {
    if (ended(type)) ui::neighbours::Neighbour<ui::neighbours::EnhanceCalls>::get().openEnhancePanel(0, 0, 0, -1, nullptr);
}

// onUserGuideUpdate also calls this, with a null sender, so the sender must stay unused.
void HeroUpgradeHUD::onClickGoToUpgrade(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    if (currentHeroIndex < 0 || static_cast<size_t>(currentHeroIndex) >= heroList.size()) return;
    // The awaken line is a window of its own over the page, closed by its own button.
    const int heroId = heroList[static_cast<size_t>(currentHeroIndex)];
    engine::Node* line = ui::neighbours::openWindow<HeroUpgradeProgress>(
        this,
        [](int id) -> engine::Node* {
            HeroUpgradeProgress* made = HeroUpgradeProgress::create();
            if (made != nullptr) made->initWithInfo(HeroUpgradeDataManager::s_Instance.findHero(id));
            return made;
        },
        heroId);
    if (line != nullptr) addChild(line, 0, "HeroUpgradeProgress");
}

bool HeroUpgradeHUD::onUpdateSkillPoint(const LogicEventArgs&) {
    engine::Node* point = nodes::child(rootNode, "Root/Btn_Camp/Point");
    const int points = ItemManager::s_pItemManager.getSkillPointNum();
    // A count of 0 or below hides the badge and leaves its old number in place.
    if (points < 1) {
        nodes::show(point, false);
    } else {
        nodes::show(point, true);
        nodes::setTextAt(point, "Num", std::to_string(points));
    }
    return true;
}

void HeroUpgradeHUD::refreshDoubelReward() {
    if (rootNode == nullptr) return;
    nodes::show(nodes::child(rootNode, "Root/Page/Enhance/Icon_Anniversary"),
                ActivityDataManager::Instance()->isDoubleRewardOpen(kDoubleRewardType));
}

// ------------------------------------------------------------------ the tutorials

void HeroUpgradeHUD::showGuide() {
    // The guide belongs to step 3 alone, and the guideNode test keeps a second call from adding
    // another one on top.
    if (!ReadIniConfig::OPEN_USER_GUIDE || CUserGuideMgr::Instance()->heroUpgradeStep != 3 || guideNode != nullptr)
        return;
    guideNode = HelpFunc::CreateUINode("Gui/EnhanceGuide.csb", true);
    if (guideNode == nullptr) return;
    addChild(guideNode, 0, "EnhanceGuide");
    bindTouch(nodes::child(guideNode, "Root/Enhance/Click"), &HeroUpgradeHUD::onClickGoToUpgradeGuide);
}

void HeroUpgradeHUD::onClickGoToUpgradeGuide(engine::Ref*, TouchEventType type) {
    // Asks for step 4 and, on the answer, enters the same handler as the guide event, with empty
    // arguments.
    if (ended(type)) herowindow::askGuideStep(m_asker, 4, [this] { onUserGuideUpdate(LogicEventArgs()); });
}

bool HeroUpgradeHUD::onUserGuideUpdate(const LogicEventArgs&) {
    if (CUserGuideMgr::Instance()->heroUpgradeStep != 4) return true;
    // The zero delay hands the work to the scheduler, so the guide node is not destroyed while the
    // caller reporting the step is still running. The pointer is cleared with it, as showGuide and
    // a repeated run both test it.
    scheduleOnce(
        [this](float) {
            if (guideNode != nullptr) {
                guideNode->removeFromParentAndCleanup(true);
                guideNode = nullptr;
            }
            onClickGoToUpgrade(nullptr, TouchEventType::Ended);
        },
        0.f, "touchTrain");
    return true;
}

void HeroUpgradeHUD::initUserGuide() {
    if (!ReadIniConfig::OPEN_USER_GUIDE || CUserGuideMgr::Instance()->mainStep > 99) return;
    engine::Node* overlay = ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().lobbyChild("UserGuide");
    if (overlay == nullptr) return;
    using Guide = ui::neighbours::LobbyGuideCalls;
    // Both actions capture this window, so they must be emptied before it is destroyed.
    lobbyGuide().setAction(overlay, Guide::ChooseWawali, [this](engine::Ref*, TouchEventType) { userGuideSelectWawali(); },
                           nullptr);
    lobbyGuide().setAction(overlay, Guide::ChooseHero, [this](engine::Ref* s, TouchEventType t) { onClickSelect(s, t); },
                           nullptr);
    // The overlay outlives the window; the destructor empties the slots while they are ours.
    guideOverlay = engine::RefPtr<engine::Node>(overlay);
    s_guideSlotsOwner = this;
}

void HeroUpgradeHUD::clearGuideSlots() {
    // Suppose a second window has filled the slots since: the owner is then that window, and this
    // one must leave its callbacks alone.
    if (s_guideSlotsOwner != this) return;
    s_guideSlotsOwner = nullptr;
    if (guideOverlay.get() == nullptr) return;
    using Guide = ui::neighbours::LobbyGuideCalls;
    lobbyGuide().setAction(guideOverlay.get(), Guide::ChooseWawali, nullptr, nullptr);
    lobbyGuide().setAction(guideOverlay.get(), Guide::ChooseHero, nullptr, nullptr);
    // Gives up the reference that kept the overlay alive until its slots could be emptied.
    guideOverlay = engine::RefPtr<engine::Node>();
}

void HeroUpgradeHUD::userGuideSelectWawali() { showSeleceHeroInfo(1, false, true); }
