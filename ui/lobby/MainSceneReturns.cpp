// What the lobby does when a popup closes (the key banner, the level-up window, a guild reward
// banner) and the popups it opens when a store reports something: the packages, the preorder
// gift, the anniversary web share and the new growth-task tip.

#include <string>

#include "data/ServerSettings.h"
#include "data/role/RoleInfoManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/media/Skeleton.h"
#include "platform/ShareMgr.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/lobby/MainScene.h"
#include "ui/lobby/MainSceneNeighbours.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/LobbyStoreCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/SceneManager.h"
#include "ui/store/SalePopups.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

using lobby::features;

constexpr int kTextOpenBox = 10206;
constexpr int kSoundUnlock = 213;
constexpr int kPetPveLevelRow = 6770240;
constexpr const char* kPetPveTimeline = "Gui/MainScene_PetPVETips.csb";
// Kept in the user settings, so a changed string would let the gift window open by itself once
// more.
constexpr const char* kTomorrowShownKey = "SHOW_TOMORROW_GIFT";

engine::SkeletonAnimation* spine(engine::Node* n) { return dynamic_cast<engine::SkeletonAnimation*>(n); }

// Plays once on track 0, replacing what runs there. A null node or one that is no skeleton is
// passed over, so callers need not test their slots.
void play(engine::Node* n, const char* animation) {
    if (auto* s = spine(n)) s->setAnimation(0, animation, false);
}

}  // namespace

// The closed popup is known only by the name in the event, so these strings have to match what the
// popups send. Other names, and events carrying another kind of argument, do nothing.
bool MainScene::onPanelClosed(const LogicEventArgs& args) {
    auto* a = dynamic_cast<const StringArgs*>(&args);
    if (a == nullptr) return true;
    if (a->text == "NewKey")
        onKeyBannerClosed();
    else if (a->text == "UserLevelUp")
        onLevelUpClosed();
    else if (a->text == "GuildReward")
        showGuildReward();
    else if (a->text == "ChatPanel" || a->text == "EmailPanel")
        showUnreadMessages();
    else if (a->text == TomorrowGiftView::kName)
        showTomorrowBox();
    return true;
}

void MainScene::onKeyBannerClosed() {
    auto& role = RoleInfoManager::s_Instance;
    JewelBoxData& box = role.m_selfInfo.jewelBoxes[0];
    // boxKeyNums is a running total, so the keys already spent on the boxes opened so far come off
    // it: 8 collected with 5 spent leaves 3 held.
    const int64_t held = static_cast<int64_t>(box.boxKeyNums) - role.spentJewelBoxKeys(box.openBoxTimes);
    // Captures nothing and reads the role afresh on each call, because it is asked again after the
    // confirm box is up, when the keys or the opened count may have changed.
    auto openable = [] {
        auto& now = RoleInfoManager::s_Instance;
        const JewelBoxData& b = now.m_selfInfo.jewelBoxes[0];
        const int64_t held = static_cast<int64_t>(b.boxKeyNums) - now.spentJewelBoxKeys(b.openBoxTimes);
        // The next box must be within the limit and paid for. With 2 of 3 opened and 3 keys held,
        // a price of 3 passes and a price of 4 does not.
        return b.openBoxTimes < b.openBoxLimit && held >= now.getJewelBoxKeys(b.openBoxTimes);
    };
    if (openable()) {
        // The Yes only opens the chest's window, while the keys still open it.
        PopBoxesManager::Instance()->showConfirmBox(
            BoxSubject::opening(this, "JewelBox",
                                [openable]() -> std::string { return openable() ? "" : "the keys no longer open the chest"; }),
            lobby::text(kTextOpenBox).c_str(), [this] { showJewelBox(); }, nullptr);
    }
    // Goes on whether or not the confirm box was shown. A pending unlock comes first; only without
    // one does the number of held keys choose a slot to animate.
    if (m_bKeyAnimPending && box.unlockState > 0) {
        for (engine::Node* slot : m_pChestKeySpines) play(slot, "jiesuosuo");
        if (auto* first = spine(m_pChestKeySpines[0])) {
            // The listener stays on the slot: only the end of the unlock itself moves on.
            first->setCompleteListener([this](engine::TrackEntry* e) {
                // The listener also hears the end of "yaoshi3", which it starts itself. Without
                // the name test that end would be taken for another unlock.
                if (e == nullptr || e->animation != "jiesuosuo" || !m_bKeyAnimPending) return;
                m_bKeyAnimPending = false;
                play(m_pChestKeySpines[0], "yaoshi3");
            });
        }
        SceneManager::Instance()->playSoundEffect(kSoundUnlock);
        // box is a reference, so this clears the mark in the role's own data.
        box.newlyUnlocked = false;
    } else if (held == 3) {
        // The key just gained sits in the slot one below the count: 3 held plays slot 2, and 2
        // held plays slot 1. Other counts play nothing.
        play(m_pChestKeySpines[2], "yaoshi3");
    } else if (held == 2) {
        play(m_pChestKeySpines[1], "yaoshi3");
    }
    showChestKeys(true);
}

// Compares the level before the rise, m_oldLevel, with the present one, and shows each hint only
// when the rise crossed its threshold. A rise over several levels still counts: 1 to 4 passes the
// guild test just as 2 to 3 does.
void MainScene::onLevelUpClosed() {
    auto& role = RoleInfoManager::s_Instance;
    const int p = role.m_oldLevel;
    const int64_t level = static_cast<int64_t>(role.m_selfInfo.level);
    if ((p == 1 || p == 2) && level >= 3 && role.m_selfInfo.guildId <= 0) {
        if (engine::Node* tips = widget("Root/BtnBar_1/Btn_5/Tips")) {
            // An earlier showing may still be fading or have ended at opacity 0. Without stopping
            // it and restoring 255, the bubble would be visible yet transparent, or fade out
            // early.
            tips->stopAllActions();
            tips->setOpacity(255);
            tips->setVisible(true);
            scheduleOnce(
                [this](float) {
                    // The bubble may have gone with a layout change; look it up again.
                    engine::Node* t = widget("Root/BtnBar_1/Btn_5/Tips");
                    if (t != nullptr)
                        t->runAction(engine::Sequence::create({engine::FadeOut::create(kGuildTipFadeSeconds),
                                                               engine::Hide::create()}));
                },
                kGuildTipSeconds, "hideGuildTips");
        } else {
            engine::log("MainScene: the guild button has no tip bubble\n");
        }
    }
    if (engine::Node* pet = widget("Root/PetPVETips")) {
        const int needed = data::serverSettingInt(kPetPveLevelRow, 0);
        // Plays once, on crossing the level: with 10 needed, 9 to 10 plays and 10 to 11 does not.
        // A missing row gives 0, and no p is both above 0 and below 0, so nothing plays.
        if (level >= needed && p > 0 && p < needed) {
            if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kPetPveTimeline)) {
                pet->runAction(t);
                t->play("animation0", false);
            }
        }
    }
    // Marks the rise as dealt with. Both hints need an old level of at least 1, so closing the
    // window again without a new one shows neither.
    role.m_oldLevel = -1;
}

const lobby::Place kRestrictionPlace = ui::neighbours::lobbyPlace("RestrictionView", "RestrictionView", 100);

bool MainScene::onShowRestrictionView(const LogicEventArgs& args) {
    auto* a = dynamic_cast<const Int2Args*>(&args);
    if (a == nullptr) return true;
    // Popups stack under one name; each shows on its own clock, so a second package neither
    // replaces the first's showing nor shows the first in its place.
    lobby::addWindow(this, kRestrictionPlace,
                     lobby::panelInit2("RestrictionView", a->value1, a->value2, kRestrictionShowSeconds));
    return true;
}

const lobby::Place kHeroExpPlace = ui::neighbours::lobbyPlace("Recharge_HeroExpView", "Recharge_HeroExpView", 100);

bool MainScene::onShowHeroExpView(const LogicEventArgs& args) {
    auto* a = dynamic_cast<const Int2Args*>(&args);
    if (a == nullptr) return true;
    // Shown explicitly once it is in the lobby; a window that could not be made is skipped.
    if (engine::Node* view =
            lobby::addWindow(this, kHeroExpPlace, lobby::panelInit2("Recharge_HeroExpView", a->value1, a->value2)))
        view->setVisible(true);
    return true;
}

// Follows the gift's status: 5 closes the window, 4 refreshes an open one, 2 and 3 refresh it and
// may open it for the first time. Other values change nothing, the box included.
void MainScene::onShowTomorrowGiftView() {
    const int s = CStoreDataInfoMgr::Instance()->m_tomorrowStatus;
    auto* open = dynamic_cast<TomorrowGiftView*>(getChildByName("TomorrowGiftView"));
    switch (s) {
    case 5:
        // With no window to close, this leaves before showTomorrowBox, so the box is redrawn for
        // status 5 only when a window was really taken down.
        if (open == nullptr) return;
        removeChildByName("TomorrowGiftView", true);
        break;
    case 4:
        if (open != nullptr) open->updateGiftData();
        break;
    case 2:
    case 3: {
        // The offer sent again (a reconnect's sync, or bought meanwhile) is what an open window
        // shows; only a window never shown before opens by itself.
        if (open != nullptr) open->updateGiftData();
        auto& settings = engine::UserDefault::getInstance();
        if (!settings.getBoolForKey(kTomorrowShownKey, false)) {
            // Stored before the window is built, so the opening by itself is tried once and not
            // again after a failed build.
            settings.setBoolForKey(kTomorrowShownKey, true);
            // After this, open may point to a destroyed window, so the code below works with the
            // new view only.
            removeChildByName("TomorrowGiftView", true);
            if (TomorrowGiftView* view =
                    ui::neighbours::openWindow<TomorrowGiftView>(this, [] { return TomorrowGiftView::create(); })) {
                // The name has to stay the one looked up and removed above, or later updates would
                // miss this window.
                CommonScene::addChild(view, 100, engine::Node::kInvalidTag, "TomorrowGiftView");
                view->updateGiftData();
            } else {
                engine::log("MainScene: the preorder window could not be built\n");
            }
        }
        break;
    }
    default:
        return;
    }
    showTomorrowBox();
}

bool MainScene::onAnniversaryWebShare(const LogicEventArgs& args) {
    auto* a = dynamic_cast<const AnniversaryWebShareArgs*>(&args);
    if (a == nullptr) return true;
    // The fields go in as 4, 1, 3, 2, not in the order of their numbers; whoever fills the event
    // has to keep to that.
    ShareMgr::getInstance()->shareLink(a->text4, a->text1, a->text3, a->text2);
    return true;
}

bool MainScene::onUpdateTaskInfo(const LogicEventArgs&) {
    updateGrowupInfo();
    // The flag is read when the delay ends, not now, so news that is gone by then shows no tip.
    // The callback holds no pointer to this scene and asks for the running one instead.
    scheduleOnce(
        [](float) {
            auto& tasks = ui::neighbours::Neighbour<ui::neighbours::LobbyStoreCalls>::get();
            if (!tasks.hasNewRewardTask()) return;
            // Lowered before the lobby is looked for, so the tip counts as given even if another
            // scene is running by then.
            tasks.setNewRewardTask(false);
            if (auto* lobby = dynamic_cast<MainScene*>(SceneManager::Instance()->getMainScene()))
                lobby->showNewGrowupTaskTip();
        },
        kNewGrowupTipSeconds, "ShowNewGrowupTaskTip");
    return true;
}
