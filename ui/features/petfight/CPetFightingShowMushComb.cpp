#include "ui/features/petfight/CPetFightingShowMushComb.h"

#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/mushroomgod/MushRoomGodHUD.h"
#include "ui/features/petfight/CPetFightingIdle.h"
#include "ui/features/petfight/PetFightPopupLayout.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace {

using Phase = engine::ui::TouchEventType;

constexpr int kVioletGrade = 3;
constexpr int kOrangeGrade = 4;

ui::neighbours::LobbyMatchCalls& lobby() { return ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get(); }

// The key of the deferred ask: one per process, since the popup that scheduled it is gone.
const int g_nextTarget = 0;

}  // namespace

CPetFightingShowMushComb* CPetFightingShowMushComb::create() {
    return engine::createObject<CPetFightingShowMushComb>();
}


void CPetFightingShowMushComb::onEnter() {
    engine::Layer::onEnter();
    MushRoomGodItemDataManager::Instance()->combPopupShown(true);
}

void CPetFightingShowMushComb::onExit() {
    MushRoomGodItemDataManager::Instance()->combPopupShown(false);
    engine::Layer::onExit();
}

void CPetFightingShowMushComb::askForNext() {
    // A popup can go while the lobby is being torn down: the next one is asked for on the next
    // frame, and only when the lobby then runs and is the running scene.
    engine::Director::getInstance().getScheduler().scheduleOnce(
        [](float) {
            engine::Node* main = lobby().lobbyNode();
            if (main == nullptr || !main->isRunning()) return;
            if (engine::Director::getInstance().getRunningScene() != main) return;
            MushRoomGodItemDataManager::Instance()->showMushGodComb();
        },
        &g_nextTarget, 0.f, kNextTimer);
}

bool CPetFightingShowMushComb::initLayer(int componentUid) {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    m_uid = componentUid;
    m_wasHeld = MushRoomGodItemDataManager::Instance()->items.count(m_uid) != 0;
    nodes::bindTouchAt(rootNode, "Root/Space", [this](engine::Ref* s, Phase t) { onClickCloseButton(s, t); });
    nodes::bindTouchAt(rootNode, "Root/But_Go", [this](engine::Ref* s, Phase t) { onClickGotoButton(s, t); });
    // Whatever takes the component away says so on these sets: the popup has nothing left to show.
    m_notices.onStateEvent(&LogicEventSystem::MushRoomGodSlotChange, [this](const LogicEventArgs&) { closeWhenGone(); });
    m_notices.onStateEvent(&LogicEventSystem::EnhanceInfoUpdate, [this](const LogicEventArgs&) { closeWhenGone(); });
    m_redraw.open();
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
        rootNode->runAction(t);
        t->play("in", false);
    }
    ui::common::addBackKeyListener(this, [this] { close(); });
    return true;
}

void CPetFightingShowMushComb::refreshUI() {
    if (rootNode == nullptr) return;
    const MushRoomGodItemData* component = MushRoomGodItemDataManager::Instance()->getMushRoomGodItemByUid(m_uid);
    if (component == nullptr) return;
    nodes::setTextAt(rootNode, "Root/Name", component->name);
    nodes::loadFrame(nodes::child(rootNode, "Root/Item/Icon"), component->icon);
    MushRoomGodHUD::updateSkillPanel(nodes::child(rootNode, "Root/Skill"), component);
    showGlow("Root/Item/Effects_Violet", component->grade == kVioletGrade);
    showGlow("Root/Item/Effects_Orange", component->grade == kOrangeGrade);
}

void CPetFightingShowMushComb::showGlow(const char* path, bool on) {
    engine::Node* glow = nodes::child(rootNode, path);
    if (glow == nullptr) return;
    glow->setVisible(on);
    if (!on) return;
    if (auto* t = dynamic_cast<engine::Timeline*>(glow->getActionByTag(glow->getTag()))) t->play("animation0", true);
}

void CPetFightingShowMushComb::closeWhenGone() {
    if (!m_wasHeld || MushRoomGodItemDataManager::Instance()->items.count(m_uid) != 0) return;
    engine::log("%s: component %d is no longer held; the popup closes", kClassName, m_uid);
    close();
}

// Asked for in the press that closes it: a destructor also runs in the lobby's leave, which
// starts nothing.
void CPetFightingShowMushComb::close() {
    askForNext();
    removeFromParentAndCleanup(true);
}

void CPetFightingShowMushComb::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) close();
}

void CPetFightingShowMushComb::onClickGotoButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    // Kept alive across the button: removed first, touched no more after that.
    retain();
    close();
    ui::neighbours::LobbyMatchCalls& main = lobby();
    if (engine::Node* scene = main.lobbyNode()) {
        main.touchPetIdle();
        if (auto* hub = dynamic_cast<CPetFightingIdle*>(scene->getChildByName(kHubName))) hub->openMushGodUi();
    }
    release();
}
