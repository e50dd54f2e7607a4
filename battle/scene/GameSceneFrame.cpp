// The battle scene's render frame: how many logic frames each runs, from which source, the
// catch-up, the ready countdown and the physics debug drawing.

#include "battle/scene/GameScene.h"
#include "battle/scene/GameSceneParts.h"

#include <algorithm>
#include <memory>

#include "battle/battle.pb.h"
#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleFieldController.h"
#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/RandNum.h"
#include "battle/ui/BattleChatLines.h"
#include "battle/ui/BattleHUD_Ready.h"
#include "battle/ui/Stick.h"
#include "battle/view/ViewEntity.h"
#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/base/Log.h"
#include "engine/media/TiledMap.h"
#include "engine/render/GraphicsCalls.h"
#include "events/LogicEventSystem.h"
#include "net/ini/ReadIniConfig.h"
#include "session/BattleClock.h"
#include "session/BattleNet.h"
#include "session/Netpas.h"
#include "session/NetworkStatusManager.h"
#include "session/ReplaySystem.h"
#include "room/room.pb.h"
#include "ui/common/LoadingLayer.h"
#include "ui/scene/SceneManager.h"
#include "util/SaturatingCast.h"
#include "ui/neighbours/WindowOpening.h"

using pto::battle::SFrameUpdate_Impl;

using gamescene::logicUp;
using gamescene::mapInfo;
using gamescene::net;
using gamescene::replaying;
using gamescene::sendBattle;
using gamescene::spectating;
using gamescene::status;

// ---------------------------------------------------------------------------------------------
// The render frame

void GameScene::update(float dt) {
    // simulatePursueFrame arms this with the percentage at 50. Each update adds kLoadingRate * dt
    // until 100 is reached, and then afterPursueFrame closes the cover just as the end of a real
    // catch-up does.
    if (m_bLoadingAnimating) {
        m_fLoadingPercent += kLoadingRate * dt;
        showLoading(m_fLoadingPercent);
        if (m_fLoadingPercent >= 100.0f) {
            m_fLoadingPercent = 50.0f;
            afterPursueFrame();
            m_bLoadingAnimating = false;
        }
    }
    CommonScene::update(dt);
}

// One step of the scene, in a fixed order: HUD, pending game over, preloading, entry, connection
// checks, logic frames, then the world layer. The early returns decide how much of that order a
// stopped or still preloading battle gets.
void GameScene::step(float dt) {
    // Comes before the running check, so chat lines, the HUD and the stick go on being stepped
    // while the scene preloads and after the battle has stopped.
    if (m_pUILayer != nullptr) {
        BattleChatLines::get().step(dt);
        m_pUILayer->updateUILayer(dt);
        updateStick();
    }
    if (!m_bRunning) {
        // The end of the game waits here until logicUp() holds. The flag is cleared before the
        // notice goes out, so it goes out once; a replay clears the flag and tells the server
        // nothing.
        if (m_bGameOverPending && logicUp()) {
            m_bGameOverPending = false;
            if (!replaying()) notifyServerGameEnd(true, true);
        }
        return;
    }
    if (m_bPreloading) {
        updatePreload();
        return;
    }
    // The entry is moved out of the member first. The member is then empty while the handler runs,
    // so an entry stored during that call is kept for the next step and the same one is not
    // handled twice.
    if (m_pPendingEnterBattle) {
        std::unique_ptr<pto::room::SEnterBattle> entry = std::move(m_pPendingEnterBattle);
        processSEnterBattle_impl(*entry);
    }
    checkSelf();
    // The map layer scrolls, so the physics shapes take over its position in each step; with an
    // old offset they would be drawn away from the bodies they stand for.
    if (m_pDebugDraw && m_pGameLayer != nullptr && m_pGameLayer->tiledMap != nullptr) {
        const engine::Vec2 at = m_pGameLayer->tiledMap->getPosition();
        m_pDebugDraw->setOffset(at.x, at.y);
    }
    updateBgMusic(dt);
    if (m_pursue.pursuing) m_pursue.time += dt;
    checkBattleNetDisconnect(dt);
    checkFrameFrequency(dt);
    if (m_bBattleStarted) {
        updateLogicFrame(dt);
    } else {
        // Until the battle starts, the reset request is repeated. The timer is tested before dt is
        // added, so a request goes out in the step after the one in which the limit was passed.
        if (m_fNetResetTimer > kNetResetEvery) {
            m_fNetResetTimer = 0.0f;
            sendCNetReset();
        }
        m_fNetResetTimer += dt;
        // Only the entry and the other messages: a frame that comes with the entry waits for
        // the world the entry makes (run now, it would go into no world and be lost to it).
        if (BattleNet* n = net()) n->ProcessNonFrameProtocols();
    }
    updateConnectBNDirectly(dt);
    // Only the world layer's time is scaled. The logic frames above got the plain dt, so slowing
    // or speeding the view does not change how many of them run.
    if (m_pGameLayer != nullptr) m_pGameLayer->update(dt * m_fViewUpdateScale);
    // m_iLevelRequest holds a level from 0 up, -1 for no request and -2 for leaving the battle. A
    // level waits until m_bLevelChangeArmed is set, while -2 is carried out at once.
    if (m_iLevelRequest >= 0 && m_bLevelChangeArmed) {
        ChangeLevel(m_iLevelRequest);
        m_iLevelRequest = -1;
        m_bLevelChangeArmed = false;
    } else if (m_iLevelRequest == -2) {
        m_iLevelRequest = -1;
        ExitGameScene(false, true);
        sendLeaveBattle();
    }
}

// Starts the battle track once, when m_fMusicDelay seconds have been counted with the music
// pending. Steps spent preloading do not count, because step returns before it gets here.
void GameScene::updateBgMusic(float dt) {
    if (!m_bMusicPending || m_bMusicStarted) return;
    m_fMusicTimer += dt;
    if (m_fMusicTimer >= m_fMusicDelay) {
        if (SceneManager* sm = SceneManager::Instance()) {
            // playMusic is not given a track here, so the name has to be in place before the call.
            sm->m_strBGMName = m_strBattleMusic;
            sm->playMusic();
        }
        m_fMusicTimer = 0.0f;
        m_fMusicDelay = 0.1f;
        m_bMusicStarted = true;
    }
}

// Joins the stick and the direction keys into one direction and sends it only when it differs from
// the last one sent. A stick held steady therefore costs no messages.
void GameScene::updateStick() {
    if (m_pUILayer == nullptr) return;
    const Stick* stick = m_pUILayer->stick;
    const bool held = stick != nullptr && !stick->m_isIdle;
    // The HUD's key slots hold 0°, 90°, 180° and 270° in that order.
    const auto& keys = m_pUILayer->heldDirectionKeys;
    // The slots go in as 0, 2, 1, 3, which pairs opposite directions: 0° with 180°, then 90° with
    // 270°. An idle or missing stick is passed as idle with angle 0.
    const int q = pacing::stickDirection(keys[0], keys[2], keys[1], keys[3], !held, held ? stick->m_angle : 0.0f);
    if (q == s_iLastThumbnailDir) return;
    s_iLastThumbnailDir = q;
    auto* move = new pto::battle::COperateMessage__ThumbnailMove();
    move->set_thumbnaildir(q);
    sendBattle(move, false);
    // The view is turned at once, without waiting for the message to come back in a frame. It
    // takes four times the number sent: 10 in the message is 40 here.
    if (ViewEntity* view = getViewEntityByKey(getMainHeroKey())) view->setHandleDir(q * 4);
}

// Closes a connection that still counts as connected but brings no frames. m_dead judges that from
// the last window of render frames, the empty queue and the two configured limits; while there is
// no connection it is not fed at all.
void GameScene::checkBattleNetDisconnect(float dt) {
    BattleNet* n = net();
    if (n == nullptr || !n->IsConnected()) return;
    if (m_dead.check(dt, m_window.lastWindowEmpty, m_vecFrameUnits.empty(), ReadIniConfig::BATTLENET_DISCONNECT_FRAMES,
                     ReadIniConfig::BATTLENET_DISCONNECT_TIME)) {
        n->Close(1, false);
    }
}

// Asks the server for another sending rate when the frame windows call for one. An answer of 0
// means no change; any other is cast straight to SendFrequencyEnum, so check must return that
// enum's values. Spectators do not ask.
void GameScene::checkFrameFrequency(float dt) {
    BattleNet* n = net();
    if (n == nullptr || !n->IsConnected() || spectating()) return;
    const int ask = m_frequency.check(dt, m_window.lastWindowEmpty, ReadIniConfig::HIGH_FRENQUENCY_FRAMES,
                                      ReadIniConfig::HIGH_FRENQUENCY_TIME, ReadIniConfig::LOW_FRENQUENCY_FRAMES,
                                      ReadIniConfig::LOW_FRENQUENCY_TIME);
    if (ask != 0) {
        auto* m = new pto::battle::COperateMessage__SendFrequency();
        m->set_esendfrequency(static_cast<pto::battle::SendFrequencyEnum>(ask));
        sendBattle(m, true);
    }
}

// Falls back from the accelerator to the battle server's direct address when no entry has come
// within kDirectRouteWait seconds. m_bDirectTried limits this to one attempt.
void GameScene::updateConnectBNDirectly(float dt) {
    if (!m_bUseNetpas || m_bDirectTried || m_bEnterBattleReceived) return;
    m_fDirectTimer += dt;
    if (m_fDirectTimer < kDirectRouteWait) return;
    NetworkStatusManager* s = status();
    // Match, player and team are read before the old connection is closed and handed back
    // unchanged below, so the direct route asks for the same seat in the same match.
    const uint64_t match = s->m_ullMatchId;
    const int player = s->m_iPlayerIndex;
    const int team = s->m_iTeamIndex;
    if (BattleNet* n = net()) {
        n->Close(0, true);
        n->tryResume(m_strDirectAddress);
    }
    s->setBattleServer(m_strDirectAddress.c_str(), m_iDirectPort, static_cast<unsigned long>(match), player, team);
    s->connectBattleNet(false, 0);
    sendCNetReset();
    m_bDirectTried = true;
    Netpas::setIsNetpasIPFail(true);
    engine::log("GameScene: no battle entry through the accelerator, direct route %s:%d tried",
                m_strDirectAddress.c_str(), m_iDirectPort);
}

// The order of the tests matters: spectating wins over replaying, and both win over the single
// game mode. Without a battle manager the source counts as the network.
GameScene::Source GameScene::currentSource() const {
    if (spectating()) return Source::kSpectator;
    if (replaying()) return Source::kReplay;
    const BattleManager* bm = BattleManager::ConstInstance();
    if (bm != nullptr && bm->isSingleGameMode()) return Source::kLocal;
    return Source::kNetwork;
}

// Moves fetched units to the back of the queue, so they keep the order in which they came. The
// size test also guards the subtraction below: with a queue above the limit, the unsigned
// difference would wrap to a huge number.
void GameScene::drainUnits() {
    BattleNet* n = net();
    if (n == nullptr || m_vecFrameUnits.size() >= kMaxBufferedUnits) return;
    std::vector<zeph::net::PtoWatcher::PtoUnit> fetched;
    n->FetchProtocols(fetched, kMaxBufferedUnits - m_vecFrameUnits.size());
    m_vecFrameUnits.insert(m_vecFrameUnits.end(), fetched.begin(), fetched.end());
}

// Works in three stages: the source fills the queue and sets how many frames are planned, the
// catch-up is judged, and then up to that many units are applied, each followed by one world step.
void GameScene::updateLogicFrame(float dt) {
    BattleManager* bm = BattleManager::Instance();
    BattleNet* n = net();
    if (bm == nullptr) return;
    const int frameBefore = bm->getFrameCount();
    int planned = 0;
    bool paused = false;
    switch (currentSource()) {
        case Source::kSpectator: {
            SpectatorSystem* spec = SpectatorSystem::getInstance();
            const int r = spec->GetRunFrameCount();
            if (n != nullptr) {
                n->ProcessNonFrameProtocols();
                n->UpdatePing();
            }
            drainUnits();
            bool slow = false;
            paused = spec->IsPaused();
            // The plan depends on the frames wanted, the units waiting, the speed and the pause.
            // slow is set by the call, and then the speed goes back to 1.0 and the player gets a
            // tip.
            planned = pacing::spectatorFrames(r, static_cast<int>(m_vecFrameUnits.size()), spec->GetPlaySpeed(), paused, slow);
            if (slow) {
                spec->SetPlaySpeed(1.0f);
                if (auto& tip = GameSceneHooks::get().tip) tip(kTextSpectatorSlow);
            }
            break;
        }
        case Source::kReplay: {
            ReplaySystem* replay = ReplaySystem::getInstance();
            const int r = replay->GetRunFrameCount();
            const int c = static_cast<int>(m_vecFrameUnits.size());
            // Reads only what the queue lacks: with 5 frames wanted and 2 waiting, three are
            // fetched. A null frame ends the reading early, and the plan below shrinks to what is
            // there.
            for (int i = 0; i < r - c; ++i) {
                SFrameUpdate_Impl* unit = replay->GetFrame();
                if (unit == nullptr) break;
                m_vecFrameUnits.push_back({BattleNet::kFrameUnitId, unit});
            }
            drainUnits();
            // The replay ends only when its last queued unit has been run as well. The room end
            // event goes out before the game over handling, and the return skips the catch-up and
            // the frame counting.
            if (m_vecFrameUnits.empty() && replay->isPlayFinished()) {
                if (LogicEventSystem* es = events()) {
                    LogicEventArgs a;
                    es->RoomEnd.FireEvent(a, true);
                }
                processSBattleGameOver(nullptr, nullptr);
                return;
            }
            planned = std::min(r, static_cast<int>(m_vecFrameUnits.size()));
            break;
        }
        case Source::kLocal: {
            planned = m_local.step(dt, ReadIniConfig::AUTO_RUN);
            if (n != nullptr) {
                // One call for each planned frame, made before the queue is filled, so units that
                // result from them can still run in this render frame.
                for (int i = 0; i < planned; ++i) n->ProcessLocalProtocol();
            }
            drainUnits();
            break;
        }
        case Source::kNetwork: {
            if (n != nullptr) {
                n->ProcessNonFrameProtocols();
                n->UpdatePing();
            }
            drainUnits();
            const int c = static_cast<int>(m_vecFrameUnits.size());
            // Battle time in milliseconds. The conversion saturates, because casting a double that
            // does not fit the integer type would be undefined.
            const int64_t now = korvo_util::saturatingToInt(
                static_cast<double>(SysTime::Instance()->getTimeSinceBattleStart()) * 1000.0);
            const int64_t start = n != nullptr ? n->m_minLag.load() : 0;
            const int elapsed = static_cast<int>(std::clamp<int64_t>(now - start, INT32_MIN, INT32_MAX));
            const int received = n != nullptr ? n->m_logicFramesBuilt.load() : 0;
            // Before the connection has timed its first frame its start is a sentinel far ahead,
            // and the difference can leave the int range (the receive thread counts frames first).
            const int lag = static_cast<int>(std::clamp<int64_t>(
                static_cast<int64_t>(elapsed) - pacing::unitTimeMs(received), INT32_MIN, INT32_MAX));
            // m_lag turns the raw samples into the delay used for pacing. With elapsed at 1000 ms
            // and the built frames worth 940 ms, the sample is 60; a negative one means more
            // frames have been built than the clock asks for.
            m_iRespDelay = m_lag.sample(lag);
            // dueFrames says how many frames the clock calls for after the delay is taken into
            // account, and networkFrames weighs that against the units actually waiting.
            planned = pacing::networkFrames(c, pacing::dueFrames(elapsed, frameBefore, m_iRespDelay));
            break;
        }
    }
    // Judged before this render frame's units run, so frames stepped below count as caught up only
    // in the next call. The difference is taken in 64 bits and clamped, as two ints far apart
    // could overflow.
    processPursueFrame(static_cast<int>(std::clamp<int64_t>(
        static_cast<int64_t>(m_iServerFrame) - bm->getFrameCount(), INT32_MIN, INT32_MAX)));
    for (int i = 0; i < planned && !m_vecFrameUnits.empty(); ++i) {
        // A dropped unit still uses up one of the planned turns.
        if (!ProcessProtcol()) continue;  // a dropped unit steps nothing
        // Applying the unit can stop the battle or open a skill choice. The loop then ends before
        // the world steps, and the remaining units stay queued.
        if (!m_bRunning || m_bSkillChoicePause) break;
        // Looked up again for each frame, since applying a unit may have changed the answer since
        // bm was read; a null one skips the step.
        if (BattleManager* world = BattleManager::Instance()) {
            world->updateSingleFrame();
            if (onLogicFrame) onLogicFrame(world->getFrameCount());
        }
    }
    // A paused spectator runs nothing on purpose, so the pause must not enter the windows, where
    // it would look like frames failing to arrive.
    if (paused) return;
    m_iLastRunFrames = planned;
    // Both counters take the planned number, which can be higher than the number run when units
    // were dropped or the loop ended early. The window feeds the connection and frequency checks
    // of later steps.
    m_window.count(planned);
}

// Takes one unit off the queue and applies it. True tells the caller that the world has its
// commands and may step; false means there was no usable unit.
bool GameScene::ProcessProtcol() {
    if (m_vecFrameUnits.empty()) return false;
    zeph::net::PtoWatcher::PtoUnit unit = m_vecFrameUnits.front();
    m_vecFrameUnits.pop_front();
    // A fetched unit is the scene's: it goes once the world has applied (or dropped) it.
    const std::unique_ptr<pto::Message> owned(unit.message);
    const BattleManager* bm = BattleManager::ConstInstance();
    const int f = bm != nullptr ? bm->getFrameCount() : 0;
    // impl points into the message that owned holds, so it is valid only until this method
    // returns.
    auto* impl = pto::message_cast<SFrameUpdate_Impl>(unit.message);
    if (impl == nullptr || impl->frames_size() == 0) {
        // The intake only makes units with frames; anything else never steps the world.
        engine::log("GameScene: frame unit %d without frames dropped at frame %d", unit.id, f);
        return false;
    }
    // Sent before the unit is applied, so the random draw count and call mark describe the world
    // exactly after f frames. Frame 0 passes the test too, as 0 leaves no remainder.
    if (f % pacing::kSyncEvery == 0) {
        auto* sync = new pto::battle::COperateMessage__Sync();
        const RandNum& rn = RandNum::Instance();
        sync->set_frame(static_cast<uint32_t>(f));
        sync->set_randomnum(static_cast<uint32_t>(rn.drawCount()));
        sync->set_randomcallmark(rn.lastCallMark());
        sendBattle(sync, true);
    }
    // The connection works on impl before the field controller reads it. The list is empty because
    // the scene has no local commands to add at this point.
    if (BattleNet* n = net()) {
        std::vector<BattleNet::LocalCommand> none;
        n->CombineAndRealeaseSubProtocols(impl, none);
    }
    m_pFieldController->handleFrameUpdate(*impl);
    return true;
}

// Carries out what m_pursue decides from the number of frames the world is behind the server.
// Replays and spectators are passed on as watching, so the decision can differ for them.
void GameScene::processPursueFrame(int behind) {
    const bool watching = replaying() || spectating();
    switch (m_pursue.decide(behind, watching)) {
        case pacing::Pursue::Act::kStart:
            // The catch-up shows the cover, whether or not the entry's is still up.
            if (LoadingLayer* loading = getLoadingLayer()) loading->show();
            showLoading(50.0f);
            // The first catch-up step is a progress step too: it sends the same message and moves
            // the cover on from 50 to the current percentage.
            [[fallthrough]];
        case pacing::Pursue::Act::kProgress: {
            auto* reset = new pto::battle::COperateMessage__ResetPurseFrame();
            reset->set_start(true);
            sendBattle(reset, true);
            showLoading(m_pursue.coverPercent());
            break;
        }
        // Tells the server the catch-up goes on, but leaves the cover's percentage where it is.
        case pacing::Pursue::Act::kHold: {
            auto* reset = new pto::battle::COperateMessage__ResetPurseFrame();
            reset->set_start(true);
            sendBattle(reset, true);
            break;
        }
        case pacing::Pursue::Act::kEnd:
            afterPursueFrame();
            break;
        case pacing::Pursue::Act::kLoadingOnly:
            simulatePursueFrame();
            break;
        case pacing::Pursue::Act::kNone:
            break;
    }
}

// Stands in for a catch-up when only the cover has to finish. It just arms the animation; update
// does the climbing and calls afterPursueFrame at the end.
void GameScene::simulatePursueFrame() {
    m_fLoadingPercent = 50.0f;
    m_bLoadingAnimating = true;
}

// Both the real and the simulated catch-up end here: the cover is filled, and the countdown or the
// panels follow.
void GameScene::afterPursueFrame() {
    showLoading(100.0f);
    showReadyCountdown();
    if (m_pUILayer != nullptr) m_pUILayer->bestPlayerTimer = kBestPlayerInterval;
}

// Picks the countdown from the kind of map and room. readyStep runs when the overlay reports its
// end, at once for CompleteNow or an overlay that failed to load, and not at all for Nothing.
void GameScene::showReadyCountdown() {
    const SMapInfo& map = mapInfo();
    const ReadyCountdown ready = chooseReadyCountdown(watchOnly(), map.GetMapType(), map.GetRoomType(), map.mapId);
    BattleHUD_ReadyCountdown* overlay = nullptr;
    const char* name = nullptr;
    switch (ready) {
        case ReadyCountdown::Nothing:
        case ReadyCountdown::CompleteNow:
            break;
        case ReadyCountdown::FootBall:
            overlay = ui::neighbours::openWindow<BattleHUD_FootBallReady>(
                this, [] { return BattleHUD_FootBallReady::create(); });
            name = "FootBallReady";
            break;
        case ReadyCountdown::RedPacket:
            overlay = ui::neighbours::openWindow<BattleHUD_RedPacketReady>(
                this, [] { return BattleHUD_RedPacketReady::create(); });
            name = "RedPacketReady";
            break;
    }
    if (overlay != nullptr) {
        // In the scene before it starts: a countdown without its animations ends at once.
        addChild(overlay, 12, name);
        overlay->show([this] { readyStep(); });
    } else if (ready != ReadyCountdown::Nothing) {
        // Also when the countdown's layout did not load: the player still gets the panels.
        readyStep();
    }
}

// Opens the panel the player needs after the countdown. A living hero needs none, a player whose
// hero is not alive gets the respawn panel, and one with no entry yet gets the hero selection.
void GameScene::readyStep() {
    const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByIndex(ownIndex());
    if (p != nullptr && p->live) return;
    // The repick is not started in a single game, but the panels below are shown there as well.
    if (!m_bSingleMode) {
        if (SceneManager* sm = SceneManager::Instance()) sm->startRepick();
    }
    if (m_pUILayer == nullptr) return;
    if (p != nullptr)
        m_pUILayer->setRespawnPanel(true, false);
    else
        m_pUILayer->showSelectHero(false);
}


// May be called again: an existing drawer is kept and only its flags and its link to the world are
// renewed. Without a physics world nothing is made, and visit then skips the extra drawing.
void GameScene::setDebugDraw() {
    BattleManager* bm = BattleManager::Instance();
    b2World* world = bm != nullptr ? bm->getB2World() : nullptr;
    if (world == nullptr) return;
    if (!m_pDebugDraw) m_pDebugDraw = std::make_unique<GLESDebugDraw>(100.0f);
    m_pDebugDraw->SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit | b2Draw::e_aabbBit | b2Draw::e_pairBit |
                           b2Draw::e_centerOfMassBit);
    // Box2D keeps this bare pointer and does not own the drawer, so m_pDebugDraw has to stay alive
    // for as long as the world may draw.
    world->SetDebugDraw(m_pDebugDraw.get());
}

void GameScene::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) {
    CommonScene::visit(renderer, parentTransform);
    if (m_pDebugDraw) onAfterDraw();
}

void GameScene::onAfterDraw() {
    engine::gl::enableVertexAttribs(engine::gl::kAttribPosition);
    drawB2World();
}

void GameScene::drawB2World() {
    BattleManager* bm = BattleManager::Instance();
    b2World* world = bm != nullptr ? bm->getB2World() : nullptr;
    // Reads the bodies only: the drawing never touches the simulation.
    if (m_pDebugDraw && world != nullptr) world->DebugDraw();
}
