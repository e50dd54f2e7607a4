/*
 * Runs the city scene from its loading screen to its exit and links the player's input with the
 * server. onEnter subscribes to server messages and city events and fills a preload list, which
 * step works off before initCityLayer builds the map and the HUD. From then on step drives the
 * throttle, CityManager, HUD, stick and map in that order. Own moves, stops and actions arrive as
 * events, become numbered messages and wait in m_throttle, which hands them to sendPending; server
 * messages go straight to CityManager. onExit undoes the subscriptions before it takes down the
 * layers and the manager.
 */
#include "GameCity/Scene/CityScene.h"

#include <cmath>

#include "GameCity/HUD/CityHUDLayer.h"
#include "GameCity/HUD/CityStick.h"
#include "GameCity/Manager/CityManager.h"
#include "GameCity/Map/CityLayer.h"
#include "city/city.pb.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/Armature.h"
#include "session/LogicNet.h"
#include "ui/common/LoadingLayer.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/neighbours/CityCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "util/SaturatingCast.h"
#include "ui/neighbours/WindowOpening.h"

using ui::neighbours::Neighbour;

namespace {


constexpr float kCityPi = 3.1415927f;

void setPoint(pto::city::Point* p, CityVec2 v) {
    p->set_x(v.x);
    p->set_y(v.y);
}

template <class T>
bool sendAs(std::unique_ptr<google::protobuf::MessageLite> message, const char* what) {
    // The cast is unchecked: T must be the type the message was built as. release gives up the
    // pointer before the result is known, so the message cannot be used again after a refusal.
    if (LogicNet::Instance()->SendCmd(static_cast<T*>(message.release()), false)) return true;
    engine::log("CityScene: %s not sent, the logic connection refused it", what);
    return false;
}

}  // namespace

// The settings panel's shadow switch reaches the map while the scene runs.
struct CityScene::ShadowCalls : ui::neighbours::CityCalls {
    // Keeps a plain pointer to the scene, so it must be removed from the neighbour before the
    // scene goes; onExit does that.
    explicit ShadowCalls(CityScene* s) : scene(s) {}
    void setBodyShadowVisible(bool visible) override {
        // There is no map layer during the preload, and a switch made then is not remembered here.
        if (scene->m_cityLayer != nullptr) scene->m_cityLayer->setBodyShadowVisible(visible);
    }
    CityScene* scene;
};

// Answered by the city scene while it runs.
struct CitySceneSeams {
    // Nothing needs to read the value: initialising the static member is what makes the
    // declaration, before any scene exists.
    static inline const bool declared = Neighbour<ui::neighbours::CityCalls>::answeredWhile<CityScene::ShadowCalls>(
        "CityScene", {SEAM_ANSWERS(CityScene::ShadowCalls, setBodyShadowVisible)});
};

CityScene* CityScene::create() {
    auto* scene = engine::createObject<CityScene>();
    if (scene != nullptr) scene->setName(scene->getKind());
    return scene;
}

// sendPending uses no member of the scene, so the throttle needs just its address and no scene
// pointer.
CityScene::CityScene() : m_throttle(&CityScene::sendPending) {}

// Frees entries left over when the scene is destroyed without onExit; after onExit the list is
// already empty.
CityScene::~CityScene() {
    clearCityPreload();
}

// The type tag selects the cast in sendAs, so it must match the class of the message it was queued
// with.
void CityScene::sendPending(city_pto_type type, std::unique_ptr<google::protobuf::MessageLite> message) {
    switch (type) {
        case CityPto_Move:
            sendAs<pto::city::CMove>(std::move(message), "CMove");
            break;
        case CityPto_Stop:
            sendAs<pto::city::CStop>(std::move(message), "CStop");
            break;
        case CityPto_Action:
            // An action is a tap of the player's: a refused one says so (moves and stops stream on).
            if (!sendAs<pto::city::CAction>(std::move(message), "CAction"))
                MessageTip::CreateTips(nodes::text(CityHUDLayer::kSendRefusedText));
            break;
        case CityPto_None:
            break;
    }
}

void CityScene::onEnter() {
    // The base comes first because the check below looks at the loading layer it made.
    CommonScene::onEnter();
    // Without the app's cover maker (a bare scene in tests) the base made a plain layer; the
    // city shows its progress, so it makes the loading layer itself.
    if (dynamic_cast<LoadingLayer*>(m_pLoadingLayer) == nullptr) {
        if (m_pLoadingLayer != nullptr) m_pLoadingLayer->removeFromParent();
        LoadingLayer::startLoading();
        LoadingLayer* loading = ui::neighbours::openWindow<LoadingLayer>(
            this,
            [](const std::string& tip) {
                LoadingLayer* layer = LoadingLayer::create();
                if (layer != nullptr) layer->initLayer(tip);
                return layer;
            },
            LoadingLayer::pickTip());
        if (loading != nullptr) addChild(loading, kTopLayerZOrder, -1, "LoadingLayer");
        // May be null when the window did not open. cityLoadingLayer then gives null too, and the
        // preload runs on without showing progress.
        m_pLoadingLayer = loading;
    }

    // The server's city messages are the scene's notices: a move, stop or action answers the
    // player's own and tells the city of everyone's, so each is heard whoever sent it.
    CityManager* city = CityManager::Instance();
    m_notices.onMessage<pto::city::SPlayerEnter>([city](const pto::city::SPlayerEnter& m) { city->processSCityPlayerEnter(m); });
    m_notices.onMessage<pto::city::SPlayerLeave>([city](const pto::city::SPlayerLeave& m) { city->processSCityPlayerLeave(m); });
    m_notices.onStateAnswer<pto::city::SMove>([city](const pto::city::SMove& m) { city->processSCityMove(m); });
    m_notices.onStateAnswer<pto::city::SStop>([city](const pto::city::SStop& m) { city->processSCityStop(m); });
    m_notices.onStateAnswer<pto::city::SAction>([city](const pto::city::SAction& m) { city->processSCityPlayAction(m); });

    if (CityEventSystem* events = cityEvents()) {
        // The scene's address is the key of these callbacks; onExit must pass the same one, or the
        // event system would keep calling a scene that has gone.
        events->CitySendCityMove.RegisterCallback(this, [this](const CityEventArgs& a) { return onSendCityMove(a); });
        events->CitySendCityStop.RegisterCallback(this, [this](const CityEventArgs& a) { return onSendCityStop(a); });
        events->CitySendPlayAction.RegisterCallback(this, [this](const CityEventArgs& a) { return onSendCityPlayAction(a); });
    } else {
        engine::log("CityScene: no city event system; own moves are not sent");
    }
    m_shadowCalls = std::make_unique<ShadowCalls>(this);
    Neighbour<ui::neighbours::CityCalls>::install(m_shadowCalls.get());
    // Comes last, so messages and events are already heard while the preload runs.
    loadCityPreRes();
}

void CityScene::onExit() {
    CommonScene::onExit();
    // Closed before CityManager is shut down below, so that no server message is passed to it
    // through this scene afterwards.
    m_notices.close();
    if (CityEventSystem* events = cityEvents()) {
        events->CitySendCityMove.UnRegisterCallback(this);
        events->CitySendCityStop.UnRegisterCallback(this);
        events->CitySendPlayAction.UnRegisterCallback(this);
    }
    if (m_shadowCalls) {
        // Removed before the reset, since the neighbour was given the bare pointer and would be
        // left with a destroyed object.
        Neighbour<ui::neighbours::CityCalls>::remove(m_shadowCalls.get());
        m_shadowCalls.reset();
    }
    clearCityPreload();
    if (m_hudLayer != nullptr) {
        // The HUD goes before the map because setCityLayer gave it a pointer to that layer. The
        // members are set to null so that a late call finds no layer.
        m_hudLayer->deInit();
        m_hudLayer = nullptr;
    }
    if (m_cityLayer != nullptr) {
        m_cityLayer->deInit();
        m_cityLayer = nullptr;
    }
    CityManager::Instance()->deInit();
    m_throttle.clear();
}

LoadingLayer* CityScene::cityLoadingLayer() const { return dynamic_cast<LoadingLayer*>(m_pLoadingLayer); }

void CityScene::loadCityPreRes() {
    // Layout entries load nothing in updateCityPreload; they just count toward the percentage,
    // which spreads the progress over several frames.
    for (int i = 0; i < kPreloadEntries; ++i) addCityResource(kPreloadLayout, CityRes_Layout);
    if (LoadingLayer* loading = cityLoadingLayer()) {
        loading->show();
        loading->updatePercent(0.0f);
    }
    m_preloading = true;
}

void CityScene::addCityResource(const std::string& path, city_resource_type type) {
    // The list owns the entry. It is deleted either when updateCityPreload has handled it or by
    // clearCityPreload.
    m_preloadList.push_back(new city_resource_data{path, type});
    ++m_preloadTotal;
}

// Handles at most kPreloadPerFrame entries, taken from the back, so that the loading layer can
// redraw in between. The call that empties the list also builds the city.
void CityScene::updateCityPreload() {
    for (int i = 0; i < kPreloadPerFrame && !m_preloadList.empty(); ++i) {
        city_resource_data* entry = m_preloadList.back();
        m_preloadList.pop_back();
        if (entry->type == CityRes_Armature && !entry->path.empty()) {
            // An armature whose file cannot be found is skipped but still counted, so a missing
            // file does not hold up the loading.
            const std::string full = engine::FileUtils::getInstance().fullPathForFilename(entry->path);
            if (!full.empty()) engine::ArmatureDataManager::getInstance().addArmatureFileInfo(entry->path);
        }
        delete entry;
        ++m_preloadDone;
    }
    if (m_preloadList.empty()) m_preloadDone = m_preloadTotal;
    // Integer division keeps an unfinished load below 100: 3 of 8 gives 37, and 199 of 200 gives
    // 99. An empty list counts as finished and also avoids dividing by zero.
    const int percent = m_preloadTotal != 0 && m_preloadDone < m_preloadTotal ? m_preloadDone * 100 / m_preloadTotal : 100;
    if (LoadingLayer* loading = cityLoadingLayer()) loading->updatePercent(static_cast<float>(percent));
    if (percent == 100) {
        initCityLayer();
        // Ends the preload branch of step, so initCityLayer runs once per preload and the new
        // layers get their first update in the next frame.
        m_preloading = false;
    }
}

void CityScene::clearCityPreload() {
    for (auto* entry : m_preloadList) delete entry;
    m_preloadList.clear();
    // The counters go back to zero with the list, or entering again would count the new entries on
    // top of the old ones.
    m_preloadTotal = 0;
    m_preloadDone = 0;
}

void CityScene::initCityLayer() {
    m_cityLayer = CityLayer::create();
    if (m_cityLayer != nullptr) addChild(m_cityLayer, 0, -1, "CityLayer");
    m_hudLayer = ui::neighbours::openWindow<CityHUDLayer>(this, [] { return CityHUDLayer::create(); });
    if (m_hudLayer != nullptr) addChild(m_hudLayer, 1, -1, "CityHUDLayer");
    // Both layers must exist before they are linked. If one could not be created, the other is
    // handed null for it.
    if (m_hudLayer != nullptr) m_hudLayer->setCityLayer(m_cityLayer);
    if (m_cityLayer != nullptr) m_cityLayer->setHUDLayer(m_hudLayer);
}

void CityScene::step(float dt) {
    // During the preload neither the throttle nor CityManager is updated, so time does not advance
    // for them.
    if (m_preloading) {
        updateCityPreload();
        return;
    }
    // Runs before the manager and the stick, so a message queued by either in this frame gets its
    // next attempt in the next step.
    trySendProtoBuffer(dt);
    CityManager::Instance()->update(dt);
    if (m_hudLayer != nullptr) {
        m_hudLayer->update(dt);
        updateStick();
    }
    if (m_cityLayer != nullptr) m_cityLayer->update(dt);
}

void CityScene::updateStick() {
    CityStick* stick = m_hudLayer != nullptr ? m_hudLayer->getStick() : nullptr;
    if (stick == nullptr) return;
    // -1 stands for a stick at rest, which no angle can give because negative degrees are turned
    // into 0 to 359 below. An angle of -1 radian becomes -57 and then 303.
    int d = -1;
    if (!stick->isAtRest()) {
        d = korvo_util::saturatingToInt(stick->getAngle() * 180.0f / kCityPi);
        if (d < 0) d += 360;
    }
    // Fires on a change of whole degrees, not every frame; letting go of the stick is a change to
    // -1 and so is reported once.
    if (d == s_lastDirection) return;
    s_lastDirection = d;
    CityThumbnailMoveArgs args;
    args.dir = d;
    if (CityEventSystem* events = cityEvents()) events->CityThumbnailMove.FireEvent(args, true);
}

// Moves, stops and actions share this one counter. The number is taken when the message is built,
// not when it is sent: with the counter at 7 the next message gets 8.
uint32_t CityScene::nextNumber() {
    CityManager* city = CityManager::Instance();
    city->setMsgNumber(city->getMsgNumber() + 1);
    return static_cast<uint32_t>(city->getMsgNumber());
}

bool CityScene::onSendCityMove(const CityEventArgs& a) {
    const auto* args = dynamic_cast<const CitySendCityMoveArgs*>(&a);
    // Arguments of another type are passed over without using up a number.
    if (args == nullptr) return true;
    auto msg = std::make_unique<pto::city::CMove>();
    msg->set_number(nextNumber());
    setPoint(msg->mutable_curpos(), args->curPos);
    // The points are added in the order of the line, which is the order in which they are to be
    // walked.
    for (const CityVec2& p : args->targetLine) setPoint(msg->add_targetline(), p);
    setNewPtoBuffer(std::move(msg), CityPto_Move);
    return true;
}

bool CityScene::onSendCityStop(const CityEventArgs& a) {
    const auto* args = dynamic_cast<const CitySendCityStopArgs*>(&a);
    if (args == nullptr) return true;
    auto msg = std::make_unique<pto::city::CStop>();
    msg->set_number(nextNumber());
    setPoint(msg->mutable_curpos(), args->curPos);
    // Goes through saturatingToInt because converting a float outside the range of int directly is
    // undefined.
    msg->set_curdir(static_cast<uint32_t>(korvo_util::saturatingToInt(args->dir)));
    setNewPtoBuffer(std::move(msg), CityPto_Stop);
    return true;
}

bool CityScene::onSendCityPlayAction(const CityEventArgs& a) {
    const auto* args = dynamic_cast<const CitySendPlayActionArgs*>(&a);
    if (args == nullptr) return true;
    auto msg = std::make_unique<pto::city::CAction>();
    msg->set_number(nextNumber());
    msg->set_action(static_cast<uint32_t>(args->actionId));
    setPoint(msg->mutable_curpos(), args->curPos);
    // The tag matters beyond the cast: for CityPto_Action, sendPending tells the player when the
    // connection refuses the message.
    setNewPtoBuffer(std::move(msg), CityPto_Action);
    return true;
}

// Takes over the message; the caller's pointer is empty afterwards. Sending is left to
// trySendProtoBuffer, which step calls with the frame time.
void CityScene::setNewPtoBuffer(std::unique_ptr<google::protobuf::MessageLite> message, city_pto_type type) {
    m_throttle.setNewPtoBuffer(std::move(message), type);
}

void CityScene::trySendProtoBuffer(float dt) { m_throttle.trySendProtoBuffer(dt); }
