#include "workshop/ui/WorkshopEditorScene.h"

#include <limits>

#include "data/clock/CTimeMgr.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrame.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "user/user.pb.h"
#include "ui/common/HelpFunc.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/scene/SceneManager.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/ui/EditorPartsCalls.h"
#include "workshop/ui/WorkshopEditorUILayer.h"

WorkshopEditorScene* WorkshopEditorScene::create() {
    auto* scene = engine::createObject<WorkshopEditorScene>();
    if (scene == nullptr) return nullptr;
    scene->setName(scene->getKind());
    // Its leave tells the server the editor was left: the map operation and the user status.
    scene->setLeaveMessages({pto::mapeditor::CCustomMapOperation().GetTypeName(), pto::user::CUpdateUserStatus().GetTypeName()});
    return scene;
}

int64_t WorkshopEditorScene::nowSeconds() { return CTimeMgr::Instance()->GetCurTime() / 1000; }

int32_t WorkshopEditorScene::costTime(int64_t enterTime, int64_t now) {
    const int64_t spent = now - enterTime;
    if (spent < 0) return 0;
    if (spent > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(spent);
}

void WorkshopEditorScene::onEnter() {
    CommonScene::onEnter();
    if (!engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSpriteSheet))
        engine::log("WorkshopEditorScene: %s does not load\n", kSpriteSheet);
    WorkshopMgr& workshop = WorkshopMgr::Instance();
    workshop.InitGameData();
    // The map view is made below, after the switch: every visit starts with the lines off.
    workshop.m_bShowReferenceLines = 0;
    if (auto* bus = events(); bus != nullptr && bus->RefLinesSwitch != nullptr) bus->RefLinesSwitch->FireEvent(LogicEventArgs());
    initLayer();
    m_iEnterTime = nowSeconds();
    SceneManager::Instance()->sendUpdateUserStatus(kStatusInEditor, -1);
}

void WorkshopEditorScene::initLayer() {
    m_pMapEditorLayer = workshop::EditorParts::get().makeMapView(this);
    if (m_pMapEditorLayer != nullptr) addChild(m_pMapEditorLayer, 0);
    m_pEditorUILayer =
        ui::neighbours::openWindow<WorkshopEditorUILayer>(this, [] { return WorkshopEditorUILayer::create(); });
    if (m_pEditorUILayer != nullptr) addChild(m_pEditorUILayer, 1);
    // Seeded by the app's clock, the device's in the app: a run whose clock is stepped rolls its own numbers.
    HelpFunc::SetRandSeed(static_cast<unsigned>(nowSeconds()));
}

void WorkshopEditorScene::step(float dt) {
    // The map view steps itself, after this: it scrolls in the frame the stick turned.
    if (m_pEditorUILayer != nullptr) m_pEditorUILayer->update(dt);
}

void WorkshopEditorScene::onExit() {
    CommonScene::onExit();
    if (m_pEditorUILayer != nullptr) m_pEditorUILayer->deInit();
    if (m_pMapEditorLayer != nullptr) m_pMapEditorLayer->deInit();
    SceneManager* scenes = SceneManager::Instance();
    scenes->stopMusic(false);
    scenes->setMicOpen(false, false);
    WorkshopMgr& workshop = WorkshopMgr::Instance();
    const uint64_t mapId = workshop.m_pCurMapInfo != nullptr ? workshop.m_pCurMapInfo->mapid() : 0;
    workshop.SendCustomMapOperationCmd(kActLeaveEditor, mapId, workshop.GetCurMapLocalFileName(),
                                       costTime(m_iEnterTime, nowSeconds()));
    scenes->sendUpdateUserStatus(kStatusLeftEditor, -1);
}
