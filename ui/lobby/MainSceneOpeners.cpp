// The lobby's panel openers of the battle area and the left bar: the first-win tips, the jewel
// box, the season map, the enhance collection, the hero upgrade (gated on the role's level), the
// bag and the luck-bag layer; of the right bar the ranking list, the seven days, first pay and
// share. Each acts on the released touch only.

#include <string>

#include "common/common.pb.h"
#include "data/ServerSettings.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/EventListener.h"
#include "engine/base/Log.h"
#include "engine/ui/Widget.h"
#include "session/LogicNet.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/lobby/MainScene.h"
#include "ui/lobby/MainSceneNeighbours.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/SceneManager.h"

namespace {

using lobby::features;

using Phase = engine::ui::TouchEventType;

constexpr int kTipBoxLocked = 10220;
constexpr int kTipLevelTooLow = 60004;
constexpr int kHeroUpgradeLevelRow = 6000240;
constexpr const char* kLuckBagLayout = "Gui/Anniversary_Share.csb";

using lobby::panelInit;

// The anniversary luck bag's popup: a window of the lobby holding its layout. It wires its own
// presses as it opens, so a copy made again from its record presses as it does: its close and
// the back key close it, its Go runs the lobby's opener of the share page, which opens over it.
class LuckBagLayer : public engine::Layer {
public:
    // Null when its layout does not load.
    static LuckBagLayer* create() {
        engine::Node* layout = HelpFunc::CreateUINode(kLuckBagLayout, true);
        if (layout == nullptr) {
            engine::log("MainScene: %s is missing; no luck bag\n", kLuckBagLayout);
            return nullptr;
        }
        LuckBagLayer* layer = engine::createObject<LuckBagLayer>();
        if (layer == nullptr) return nullptr;
        layer->addChild(layout, 0, "Layout");
        layer->wire(layout);
        return layer;
    }

private:
    void wire(engine::Node* layout) {
        if (auto* close = dynamic_cast<engine::ui::Widget*>(layout->getChildByPath("Root/Wnd/Title/Btn_Close"))) {
            close->addTouchEventListener([this](engine::Ref*, Phase t) {
                if (t == Phase::Ended) removeFromParentAndCleanup(true);
            });
            ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
        }
        if (auto* go = dynamic_cast<engine::ui::Widget*>(layout->getChildByPath("Root/Wnd/Btn_Go")))
            go->addTouchEventListener([](engine::Ref*, Phase t) {
                if (t == Phase::Ended)
                    ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().touchOpener("touchLuckBagWeb", 0);
            });
    }
};

}  // namespace

// --- battle area

void MainScene::onClickFirstWin(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended || m_pFirstWinTips == nullptr) return;
    if (m_pFirstWinTips->isVisible()) {
        m_pFirstWinTips->setVisible(false);
        return;
    }
    m_pFirstWinTips->setVisible(true);
    if (m_pSpaceMask != nullptr) m_pSpaceMask->setVisible(true);
}

void MainScene::onClickJewelBox(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    // The box counts as open until a sync says otherwise.
    if (RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0].unlockState != 0)
        showJewelBox();
    else
        lobby::showTip(kTipBoxLocked);
}

void MainScene::initNewBoxButton() {
    for (const char* path : {"Root/Box/Box_1", "Root/Box/Box_2"}) {
        if (auto* box = dynamic_cast<engine::ui::Widget*>(widget(path)))
            box->addTouchEventListener([this](engine::Ref* s, Phase t) { onClickJewelBox(s, t); });
    }
}

const lobby::Place kJewelBoxPlace = ui::neighbours::lobbyPlace("JewelBox", "JewelBox", 300);

void MainScene::showJewelBox() { lobby::openWindow(this, kJewelBoxPlace, panelInit("JewelBox")); }

const lobby::Place kSeasonMapInfoPlace = ui::neighbours::lobbyPlace("SeasonMapInfoHUD", "", 0);

void MainScene::onClickOpenSeasonMapInfo(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    lobby::addWindow(this, kSeasonMapInfoPlace, panelInit("SeasonMapInfoHUD"));
    if (widget("Root/Battle/Btn_5/Point") == nullptr) return;
    auto& role = RoleInfoManager::s_Instance;
    const int level = static_cast<int>(role.m_selfInfo.fightLevel);
    auto* ack = new pto::common::CReachLevelACK();
    ack->set_fightlevel(static_cast<uint32_t>(level));
    // Acknowledged only once the server is told.
    if (!LogicNet::Instance()->SendCmd(ack)) {
        lobby::refusedSend("CReachLevelACK");
        return;
    }
    role.m_ackFightLevel = level;
}

// --- left bar

void MainScene::touchCollect(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (!barButtonReleased(sender, type)) return;
    features().openEnhancePanel(1, 0, 0, -1);
    features().clearEnhanceRedPointFlag();
    freshEnhanceRedPointUpdate();
}

const lobby::Place kHeroUpgradePlace =
    ui::neighbours::lobbyPlace("HeroUpgradeHUD", "HeroUpgradeHUD", 100, "touchTrain");

void MainScene::touchTrain(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (!barButtonReleased(sender, type)) return;
    // A missing or unreadable row is level 0.
    const int needed = data::serverSettingInt(kHeroUpgradeLevelRow, 0);
    if (static_cast<int64_t>(RoleInfoManager::s_Instance.m_selfInfo.level) > needed)
        lobby::openWindow(this, kHeroUpgradePlace, panelInit("HeroUpgradeHUD"));
    else
        lobby::showTip(kTipLevelTooLow);
}

const lobby::Place kBagPlace = ui::neighbours::lobbyPlace("CBagView", "BagView", 0, "touchBag");

void MainScene::touchBag(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (!barButtonReleased(sender, type)) return;
    lobby::openWindow(this, kBagPlace, panelInit("CBagView"));
}

void MainScene::touchLuckBag(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    removeChildByName("LuckBagLayer", true);
    LuckBagLayer* window = ui::neighbours::openWindow<LuckBagLayer>(this, [] { return LuckBagLayer::create(); });
    if (window != nullptr) CommonScene::addChild(window, 100, engine::Node::kInvalidTag, "LuckBagLayer");
}

engine::Node* MainScene::luckBagWebNode() const {
    const engine::Node* layer = getChildByName("LuckBagLayer");
    return layer != nullptr ? layer->getChildByName("Layout") : nullptr;
}

void MainScene::onTouchLuckBagBack(engine::Ref*, engine::ui::TouchEventType type) {
    if (type == Phase::Ended) removeChildByName("LuckBagLayer", true);
}

const lobby::Place kAnniversaryWebSharePlace =
    ui::neighbours::lobbyPlace("AnniversaryWebShare", "AnniversaryWebShare", 100);

void MainScene::touchLuckBagWeb(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    // The page (the anniversary configuration's share address) is the window's own to load;
    // the luck-bag layer stays below it.
    lobby::openWindow(this, kAnniversaryWebSharePlace, panelInit("AnniversaryWebShare"));
}

// --- right bar

const lobby::Place kRankingListPlace =
    ui::neighbours::lobbyPlace("RankingListHUD", "RankingListHUD", 0, "touchRankingList");

void MainScene::touchRankingList(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    // Shown in its opening, so a copy opened again from its record shows too.
    lobby::openWindow(this, kRankingListPlace, panelInit("RankingListHUD"));
}

const lobby::Place kSevenDaysPlace = ui::neighbours::lobbyPlace("SevenDaysHUD", "SevenDays", 500, "touchSevenDays");

void MainScene::touchSevenDays(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    if (engine::Node* open = getChildByName("SevenDays")) {
        features().refreshPanel("SevenDaysHUD", open);
        return;
    }
    lobby::addWindow(this, kSevenDaysPlace, panelInit("SevenDaysHUD"));
}

void MainScene::openSevenDaysAfterPictures() {
    drawSevenDaysPoint();
    if (tutorialLetsPopupsShow(*this)) touchSevenDays(nullptr, Phase::Ended);
}

const lobby::Place kFirstPayPlace = ui::neighbours::lobbyPlace("FirstPayHUD", "FirstPayHUD", 0, "touchFirstPay");

void MainScene::touchFirstPay(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (!barButtonReleased(sender, type)) return;
    lobby::openWindow(this, kFirstPayPlace, panelInit("FirstPayHUD"));
}

const lobby::Place kSharePlace = ui::neighbours::lobbyPlace("SharePanel", "SharePanel", 200, "touchShare");

void MainScene::touchShare(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (!barButtonReleased(sender, type)) return;
    lobby::addWindow(this, kSharePlace, panelInit("SharePanel"));
}

const lobby::Place kCoursePlace = ui::neighbours::lobbyPlace("CourseHUD", "CourseHUD", 0);

void MainScene::touchCourse(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    lobby::openWindow(this, kCoursePlace, panelInit("CourseHUD"));
}

const lobby::Place kShareLinkPlace = ui::neighbours::lobbyPlace("SharePanel", "SharePanel", 0);

void MainScene::updateGetShorLink(const std::string& reply) {
    lobby::addWindow(this, kShareLinkPlace, [reply](engine::Node* w) { return features().initSharePanel(w, reply); });
}
