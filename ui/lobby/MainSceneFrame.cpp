// The lobby's frame step and the small shared operations other screens use.

#include <array>
#include <cstdio>

#include "data/LobbyNeighbours.h"
#include "data/clock/CTimeMgr.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/item/ItemManager.h"
#include "data/pve/CPveStageDataMgr.h"
#include "data/role/RoleInfoManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/base/Log.h"
#include "engine/media/Texture.h"
#include "engine/ui/Text.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/neighbours/WorkshopScreensCalls.h"
#include "ui/scene/SceneManager.h"
#include "util/Neighbour.h"

namespace {

// isOtherPanelCoverTheMainScene looks these names up among the lobby's direct children. A window
// added under a name that is not listed holds the entry popups back only if PopBoxesManager
// reports a box.
const std::array<const char*, 16>& coveringWindows() {
    static const std::array<const char*, 16> names = {
        "ActivityPanel", "cadpictureview", "SevenDays",        "NewItemHUD",      "GetItemPanel", "ShowSkillGet",
        "CNewPetShowView", "NewJewelBoxKey", "JewelBox",       "SeasonResult",    "ReadStoryTipsHUD",
        "SharePanel",    "BackGiftLayer",  "UserGetMonthCard", "GuildReward",     "bagforsell"};
    return names;
}

}  // namespace

// Two kinds of time run here: dt adds up seconds for the countdown, the popup gate and the waits,
// while the idle checks subtract the last touch from the clock in milliseconds.
void MainScene::step(float dt) {
    // A room left on its own is let go: held, it would live on the member-list events.
    if (m_pRoomWindow && m_pRoomWindow->getParent() == nullptr) m_pRoomWindow = nullptr;

    if (m_fReloginCountdown != kReloginOff) {
        // The countdown passes zero in one frame and is acted on in the next: 0.01 left with a dt
        // of 0.02 gives -0.01, and the following step enters the start scene.
        if (m_fReloginCountdown > 0.f) {
            m_fReloginCountdown -= dt;
        } else {
            // Switched off before the scene change, so a further step of this lobby does not ask
            // for the start scene again.
            m_fReloginCountdown = kReloginOff;
            SceneManager::Instance()->enterStartScene(false);
        }
    }

    updateTimeLimitGiftItemsTime();
    updateJewelBoxResetTime();
    updatePiecesAnims(dt);
    updateReadStoryGetTipsHUD(dt);
    korvo_util::Neighbour<data::EnhanceStoreNeighbour>::get().UpdateEnhanceOpenInfo(true);

    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    auto& role = RoleInfoManager::s_Instance;
    // This only brings the hint up; a touch restarts the idle time in onTouchBegan but does not
    // hide it there.
    if (m_pBattleGuide != nullptr && role.m_selfInfo.level <= kNewPlayerLevel && now - m_nLastTouchTime >= kIdleHintMs)
        m_pBattleGuide->setVisible(true);
    updateGrowupEnterBtnAnim(now - m_nLastTouchTime);

    updateLotteryPoint();
    updateStayingFlag();

    // Popup gate: the time counts while no tutorial holds the screen.
    if (tutorialLetsPopupsShow(*this)) m_fTimeSinceEnter += dt;
    if (m_fTimeSinceEnter >= kPopupGateSeconds) {
        const bool backGift = ItemManager::s_pItemManager.m_backGiftPending;
        // The back gift goes first when both are pending, and the tier change is left for a later
        // frame. While a window covers the lobby neither starts and neither flag is touched here,
        // so they wait.
        if ((backGift || role.m_fightTierChanged) && !isOtherPanelCoverTheMainScene()) {
            if (backGift)
                ItemManager::s_pItemManager.showBackGiftLayer();
            else
                updateFightLevelChangeAnim();
        }
    }
    CStoreDataInfoMgr::Instance()->checkAllRechargeGiftPackage();

    if (m_nSmallMatchType >= 0 && m_pSmallMatching != nullptr && m_pSmallMatching->isVisible() &&
        m_pSmallMatchingTime != nullptr) {
        m_fSmallMatchSeconds += dt;
        // Cut down to whole seconds: 75.9 becomes 75 and reads 01:15.
        const int s = static_cast<int>(m_fSmallMatchSeconds);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
        m_pSmallMatchingTime->setString(buf);
        // Cancelled as if by the player, once: the clock goes on until the server confirms.
        if (m_fSmallMatchSeconds >= kSmallMatchCancelSeconds && !m_bSmallMatchCancelSent) {
            m_bSmallMatchCancelSent = true;
            onClickMatchCancel(nullptr, engine::ui::TouchEventType::Ended);
        }
    }

    // The map waits give up after a while; what comes for them later is used up unseen.
    if (waitingForMapInfo()) {
        m_fWaitMapInfoTime += dt;
        if (m_fWaitMapInfoTime > MAX_WAIT_TIME_FOR_OPEN_MAP_INFO_HUD) endMapInfoWait();
    }
    if (waitingForMapDetail()) {
        m_fWaitMapDetailTime += dt;
        if (m_fWaitMapDetailTime > MAX_WAIT_TIME_FOR_OPEN_MAP_DETAIL_INFO_HUD) endMapDetailWait();
    }
    if (m_bOpenMapInfoReady) {
        // The flag drops before the opening and the remembered values are cleared after it,
        // because the call still reads them.
        m_bOpenMapInfoReady = false;
        OpenCustomMapInfoHud(m_nPendingMapInfoId, m_strPendingMapInfoText, m_pendingMapInfoMap, nullptr);
        m_nPendingMapInfoId = -1;
        m_strPendingMapInfoText.clear();
        m_pendingMapInfoMap = {};
    }
    if (m_bOpenMapDetailReady) {
        m_bOpenMapDetailReady = false;
        // At most one page: the open one goes, the new one opens under the remembered parent
        // (none: the top window). A parent closed during the wait takes the opening with it.
        const engine::RefPtr<engine::Node> parent = std::move(m_pPendingMapDetailParent);
        // The local reference keeps the parent alive through the opening, while the emptied member
        // leaves nothing behind for the next request.
        m_pPendingMapDetailParent.reset();
        if (parent && !parent->isRunning()) {
            engine::log("MainScene: the page that asked for the map detail has closed; not opened\n");
        } else {
            ui::neighbours::WorkshopScreensCalls& screens = ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::get();
            screens.closeCustomMapDetailInfo();
            screens.openCustomMapDetailInfo(parent.get());
        }
    }

    setPveActiveNode(false);
    updateActiveGameImage(dt);
    updateMatchButton();
    updateHeroLuckBuff(dt);

    if (m_pMoreModePoint != nullptr) {
        bool any = false;
        // One non-zero entry lights the point. Entry 1 is the growth road's count, written by
        // updateGrowupInfo.
        for (uint32_t v : m_vecMoreModeRedPoints) any = any || v != 0;
        m_pMoreModePoint->setVisible(any);
    }
    if (m_pTeamPanel != nullptr) m_pTeamPanel->updateBoxRestTime(dt);
    if (m_pPveMainPoint != nullptr) {
        const CPveStageDataMgr* pve = CPveStageDataMgr::Instance();
        m_pPveMainPoint->setVisible(CPveStageDataMgr::mallHasFree() || pve->talentCanUp() || pve->equipCanCompose());
    }
    updateAnniversaryPoint(dt);
    updateSevenDaysActivity();
}

// Walks down from the scene, taking at each level the last child whose order is at most z; with z
// = 100 a child at 400 is passed over. The walk never turns back: if the chosen branch ends
// without a layout root, the scene itself is returned, even when a lower sibling holds one.
engine::Node* MainScene::GetTopWin(int z) {
    engine::Node* scene = SceneManager::Instance()->getMainScene();
    if (scene == nullptr) return nullptr;
    engine::Node* current = scene;
    for (;;) {
        const auto& children = current->getChildren();
        engine::Node* next = nullptr;
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if ((*it)->getLocalZOrder() <= z) {
                next = *it;
                break;
            }
        }
        if (next == nullptr) return scene;
        // The tagged node is the loaded layout, so the window is the node that holds it, not the
        // layout itself.
        if (next->getTag() == HelpFunc::kLayoutRootTag) return current;
        current = next;
    }
}

// Looks at direct children only; a listed window opened deeper down is not found by the name
// check.
bool MainScene::isOtherPanelCoverTheMainScene() {
    for (const char* name : coveringWindows())
        if (getChildByName(name) != nullptr) return true;
    return PopBoxesManager::Instance()->isExistShowingBox();
}

void MainScene::clearUnusedTextures() {
    // The unused textures are judged when the delay ends, not at the call, so those whose last
    // user goes in the meantime are dropped as well.
    scheduleOnce([](float) { engine::TextureCache::getInstance().removeUnusedTextures(); }, kTextureClearDelay,
                 "clearUnusedTextures");
}

// Restarts the idle time that step measures for the battle hint and for the growth road's button.
// Returning true claims the touch.
bool MainScene::onTouchBegan(engine::Touch*, engine::Event*) {
    m_nLastTouchTime = CTimeMgr::Instance()->GetCurTime();
    return true;
}

// The tutorial's NewBattle action comes through here too; without a team panel the call does
// nothing.
void MainScene::playGame() {
    if (m_pTeamPanel != nullptr) m_pTeamPanel->playGame();
}
