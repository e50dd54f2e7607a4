// The battle scene's entry (the server's and the simulated one of local games), its exit with
// the rebattle and the room messages that end it, and the login results.

#include "battle/scene/GameScene.h"
#include "battle/scene/GameSceneParts.h"

#include <algorithm>
#include <memory>

#include "battle/battle.pb.h"
#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/CustomTimer.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Entity.h"
#include "battle/model/RandNum.h"
#include "battle/view/ViewEntity.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "data/role/RoleInfoManager.h"
#include "data/vip/VIPDataMgr.h"
#include "engine/Director.h"
#include "engine/base/Acts.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "events/LogicEventSystem.h"
#include "net/ini/ReadIniConfig.h"
#include "session/BattleClock.h"
#include "session/BattleNet.h"
#include "session/LogicNet.h"
#include "session/NetworkStatusManager.h"
#include "session/ReplaySystem.h"
#include "platform/VoiceMgr.h"
#include "room/room.pb.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/scene/SceneManager.h"
#include "util/SaturatingCast.h"

using gamescene::exiting;
using gamescene::leaving;
using gamescene::mapInfo;
using gamescene::net;
using gamescene::netErrorBox;
using gamescene::replaying;
using gamescene::role;
using gamescene::rulesTimeLimit;
using gamescene::sendBattle;
using gamescene::sendLogic;
using gamescene::spectating;
using gamescene::status;

namespace {

// The box comes from a hook that may be unset. Then nothing is shown and the button callbacks are
// dropped without running, so a caller can't count on an answer.
void confirmBox(int id, BoxSubject subject, GameSceneHooks::Button sure, GameSceneHooks::Button cancel) {
    if (auto& box = GameSceneHooks::get().confirmBox) box(id, std::move(subject), std::move(sure), std::move(cancel));
}

// The setting is stored as text: "600" gives 600, and text that doesn't start with a number gives
// 0. The default stands in only for a missing row, not for a bad value.
int gameLimitSetting() {
    const auto* row = zeph::xconf::TableConfigs::get<config::common::SvrGameConfig>(GameScene::kGameLimitSettingRow);
    if (row == nullptr) return GameScene::kDefaultGameLimit;
    return std::atoi(row->Value.c_str());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Entry

void GameScene::initBattleGame() {
    sendCNetReset();
    auto* freq = new pto::battle::COperateMessage__SendFrequency();
    freq->set_esendfrequency(static_cast<pto::battle::SendFrequencyEnum>(1));
    m_frequency.high = false;
    sendBattle(freq, true);
}

// Builds the entry message a server would send and passes it to the same handler, so a local game
// is set up along the network path. The world isn't built here: the handler only leaves the entry
// pending.
void GameScene::initSingleGame() {
    // A local game has no server entry to keep apart from, and a stage an earlier battle left
    // (a network battle replaced by a forced logout) would refuse this entry.
    resetBattleStage();
    status()->setBattleServer("", 0, 0, 1, 1);
    pto::room::SEnterBattle enter;
    auto& now = GameSceneHooks::get().nowSeconds;
    enter.set_seed(now ? now() : 1u);
    enter.set_battlestage(1);
    enter.set_serverframe(0);
    // A rate of 30 or more makes processSEnterBattle_impl take the server frame as its catch-up
    // target; with frame 0 there is nothing to catch up.
    enter.set_framepersecond(90);
    enter.set_preparetime(0);
    enter.set_lastpreparetime(0);
    // The limit comes from the map's rules when roomFlag is set, otherwise from the settings
    // table. The clamp below matters because the field is unsigned: -5 would turn into 4294967291
    // seconds.
    const int limit = mapInfo().roomFlag ? korvo_util::saturatingToInt(rulesTimeLimit()) : gameLimitSetting();
    enter.set_gamelimittime(static_cast<uint32_t>(std::max(0, limit)));
    pto::StockMessage<pto::room::SEnterBattle> wrapped(new pto::room::SEnterBattle(enter));
    processSEnterBattle(&wrapped, nullptr);
}

void GameScene::sendCNetReset() {
    auto* reset = new pto::battle::CNetReset();
    NetworkStatusManager* s = status();
    // The stage is -1 until a battle entry is accepted, so resets sent after that, as on a later
    // connection, no longer count as first.
    reset->set_isfirst(battleStage() == -1);
    reset->set_matchid(s->m_ullMatchId);
    reset->set_teamindex(static_cast<uint32_t>(s->m_iTeamIndex));
    session::RoleProfileLink& profile = session::RoleProfileLink::get();
    auto* info = reset->mutable_playerinfo();
    info->set_nickname(profile.nickname());
    info->set_accountid(profile.accountId());
    info->set_headicon(profile.headIcon());
    info->set_customheadicon(profile.customHeadIcon());
    info->set_nationalflag(profile.nationalFlag());
    // The microphone counts as open only if voice, talking and the player's saved setting are all
    // on; a setting never saved reads as off.
    info->set_openmic(CVoiceMgr::s_bOpen && CVoiceMgr::s_bOpenTalking &&
                      engine::UserDefault::getInstance().getBoolForKey("STRING_OPEN_MIC", false));
    info->set_monthlycard(profile.monthCardLeftTime() > 0);
    const VIPDataMgr* vip = VIPDataMgr::s_pInstance;
    // -1 covers both missing VIP data and a frozen VIP, which keeps them apart from a real level
    // 0.
    info->set_viplvl(vip == nullptr || vip->m_frozen ? -1 : vip->m_vipLevel);
    RoleInfoManager& r = role();
    if (!r.m_matchEnhanceInfo.empty()) reset->set_enhanceinfo(r.m_matchEnhanceInfo);
    if (!BattleDataManager::Instance().getMapInfo().empty())
        reset->set_definemapinfo(BattleDataManager::Instance().getMapInfo());
    reset->set_frameip(r.m_frameIp);
    // The port is a signed int here and unsigned in the message, so a negative one is sent as 0
    // rather than as a huge number.
    reset->set_frameport(static_cast<uint32_t>(std::max(0, r.m_framePort)));
    if (r.m_mapInfo.GetMapType() == 7) {
        reset->set_pvedata(r.m_pveData);
        reset->set_pvebringdata(r.m_pveBringData);
    }
    const std::string& frameName = SpectatorSystem::getInstance()->GetFrameName();
    if (!frameName.empty()) reset->mutable_obplayerinfo()->set_framename(frameName);
    sendBattle(reset, true);
}

// Checks an entry and stores it; processSEnterBattle_impl does the building from such an entry.
// Server entries and the one made by initSingleGame both come through here.
void GameScene::processSEnterBattle(pto::Message* msg, zeph::net::PtoWatcher*) {
    const pto::room::SEnterBattle* enter = nullptr;
    if (auto* stock = dynamic_cast<pto::StockMessage<pto::room::SEnterBattle>*>(msg)) enter = stock->get();
    if (enter == nullptr) {
        engine::log("GameScene: battle entry of the wrong kind ignored");
        return;
    }
    // Both stages are widened to 64 bits because one is unsigned and the other may be -1. Compared
    // as 32-bit values, -1 would become 4294967295 and stage 1 would be refused. An equal stage is
    // refused too, so a repeated entry doesn't replace the pending one.
    if (static_cast<int64_t>(enter->battlestage()) > static_cast<int64_t>(battleStage())) {
        // The entry is copied because the message belongs to the caller; initSingleGame's wrapper
        // is a local that is gone once it returns.
        m_pPendingEnterBattle = std::make_unique<pto::room::SEnterBattle>(*enter);
        // A stage above INT32_MAX is capped before the cast, which could otherwise make it
        // negative and let a lower stage pass the test above.
        BattleDataManager::Instance().setBattleStage(static_cast<int>(std::min<uint32_t>(enter->battlestage(), INT32_MAX)));
        SysTime::Instance()->resetBattleStartTime();
        // The minimum restarts from the largest int, so a low value from an earlier stage doesn't
        // carry over.
        if (BattleNet* n = net()) n->m_minLag.store(INT32_MAX);
    } else {
        engine::log("GameScene: battle entry of stage %u not above %d ignored", enter->battlestage(), battleStage());
    }
    // Set for a refused stage as well: it tells that an entry arrived, not that it was accepted.
    m_bEnterBattleReceived = true;
    const SMapInfo& map = mapInfo();
    const int type = map.GetMapType();
    // No recording is started for spectators, for map types 4 and 7, for map kinds 2 and 3, or
    // during a replay, which would otherwise record its own playback.
    if (!spectating() && type != 4 && type != 7 && map.kind != 2 && map.kind != 3 && !replaying()) {
        ReplaySystem::getInstance()->StartRecord(enter, m_bSingleMode);
    }
}

// Builds the battle from an entry. The order matters: an earlier world goes first, then the random
// numbers are seeded, and the terrain and the battle manager are ready before enterBattle uses the
// message.
void GameScene::processSEnterBattle_impl(const pto::room::SEnterBattle& msg) {
    // The flag is set near the end of this method, so the first entry skips the teardown and a
    // later one goes through it.
    if (m_bBattleStarted) {
        // A later stage of the same match starts a fresh world and fresh layers.
        deinitLevel();
        PlayerInfoManager::Instance().clear();
        createBattleMgr();
        initGameAndUILayer();
    }
    CustomTimer::s_Instance.UnFreezeTimer();
    // Seeding comes before the terrain and the battle are set up, so random numbers they draw from
    // here follow the match's seed. A seed above INT32_MAX becomes negative in the cast, but equal
    // seeds still give equal ints.
    RandNum::Instance().Initialize(static_cast<int>(msg.seed()), false);
    if (msg.framepersecond() >= 30) {
        int32_t frame = 0;
        // On a frame out of range m_iServerFrame keeps its previous value, while the pursuit check
        // below is still requested.
        if (BattleNet::serverLogicFrame(msg.serverframe(),
                                        BattleNet::framesPerLogicFrame(msg.framepersecond()), frame))
            m_iServerFrame = frame;
        else
            engine::log("GameScene: battle entry at server frame %u is past any battle; no catch-up target",
                        msg.serverframe());
        m_pursue.checkPending = true;
    }
    initTerrain();
    BattleManager* bm = BattleManager::Instance();
    // Leaving here skips m_bBattleStarted, so a first entry without a manager doesn't count as a
    // started battle.
    if (bm == nullptr) return;
    bm->init();
    // Map type 7 takes its limit from the rules and ignores the times in the message; other types
    // use the message's preparation, limit and extra times.
    if (mapInfo().GetMapType() == 7) {
        setHudTime(0.0f, 0.0f, rulesTimeLimit(), 0.0f);
    } else {
        setHudTime(static_cast<float>(msg.preparetime()), static_cast<float>(msg.lastpreparetime()),
                   static_cast<float>(msg.gamelimittime()), static_cast<float>(msg.extratime()));
    }
    if (ReadIniConfig::OPEN_B2WORLD) setDebugDraw();
    bm->enterBattle(&msg, role().m_aiInfos, mapInfo().GetMapType(), mapInfo().GetRoomType(), role().m_difficulty);
    ReplaySystem::getInstance()->setMapType(mapInfo().GetMapType());
    checkSelf();
    m_bBattleStarted = true;
    if (BattleNet* n = net()) n->setHasSendCBattleReady(true);
    if (SceneManager* sm = SceneManager::Instance()) sm->stopMusic(false);
    // Track 1 is picked when the match state is not 0, otherwise track 0. Here the old music is
    // stopped and the new name stored; no playback is started.
    m_strBattleMusic = battleMusic(bm->getMatchState() != 0 ? 1 : 0);
    if (SceneManager* sm = SceneManager::Instance()) sm->m_strBGMName = m_strBattleMusic;
}

// ---------------------------------------------------------------------------------------------
// Exit

void GameScene::sendLeaveBattle() {
    // Cleared first because others read it: ExitGameScene reports an observer's end from it, and
    // processSRoomInexistence stays silent once it is false.
    m_bRunning = false;
    sendBattle(new pto::battle::COperateMessage__LeaveBattle(), true);
    sendBattleLog(ownIndex(), 1, false, true);
    sendEnemyInfo();
    const SMapInfo& map = mapInfo();
    // Status 3 is reported under the same conditions as status 2 for login code 15 in
    // OnLoginSuccess; a change to one condition likely belongs in both.
    if (m_bSingleMode && !m_bExerciseMode && map.kind != 2 && map.kind != 3 && map.GetMapType() != 7) {
        if (SceneManager* sm = SceneManager::Instance()) sm->sendUpdateUserStatus(3, -1);
    }
}

// Starts the exit but doesn't switch scenes itself. The two flags are kept in members because
// performExit reads them later, after this call has returned.
void GameScene::ExitGameScene(bool toRebattle, bool toMain) {
    if (auto& box = GameSceneHooks::get().linkingBox) box(kTextLinking);
    // With 1, the first update lowers the count to 0 and returns, and the second finds 0 and
    // performs the exit.
    m_iExitCountdown = 1;
    m_bExitToRebattle = toRebattle;
    m_bExitToMain = toMain;
    m_bResetStageOnExit = true;
    if (spectating() && !replaying()) {
        auto* over = new pto::room::CMatchObserveOver();
        over->set_matchid(status()->m_ullMatchId);
        over->set_isobend(!m_bRunning);
        sendLogic(over);
    }
    // The exit is decided: nothing of the battle runs from here but its leave messages. The
    // switch follows two frames later, as the exit's wait shows and the battle connection sends
    // what the exit queued; the clock that counts them is no part of the battle.
    engine::Director& director = engine::Director::getInstance();
    if (director.getRunningScene() == this) director.cutRunningScene();
    // The counter's address serves as the scheduler key, so this update is separate from any
    // registered under the scene itself. performExit must unschedule with the same address.
    director.getScheduler().scheduleUpdate(
        &m_iExitCountdown, kStepPriority, false,
        [this](float) {
            if (m_iExitCountdown > 0) {
                --m_iExitCountdown;
                return;
            }
            // The switch is the battle's leave, which the exit began.
            performExitAsLeave();
        },
        false);
}

// Unscheduling comes first, so the update doesn't fire the switch again. Without a scene manager
// the exit stops there.
void GameScene::performExit() {
    m_iExitCountdown = -1;
    engine::Director::getInstance().getScheduler().unscheduleUpdate(&m_iExitCountdown);
    SceneManager* sm = SceneManager::Instance();
    if (sm == nullptr) return;
    const bool wasReplay = replaying();
    const bool autoRun = ReadIniConfig::AUTO_RUN;
    // The order of the branches decides the target. A requested rebattle wins over the rest, and a
    // single game without login goes to the start scene even with AUTO_RUN on. A plain network
    // battle with no flags set reaches the last branch.
    if (m_bExitToRebattle) {
        m_bExitToRebattle = false;
        sm->enterMainSceneForRebattle(autoRun && !wasReplay);
    } else if (m_bSingleMode && !sm->m_bLoggedIn) {
        sm->enterStartScene(false);
    } else if (autoRun) {
        sm->enterMainSceneForRebattle(!wasReplay);
    } else if (mapInfo().roomFlag) {
        sm->enterCreativeWorkshopEditor(false);
    } else if (wasReplay || m_bSingleMode || m_bExitToMain) {
        sm->enterMainScene(false);
    } else {
        sm->enterMainSceneForRebattle(false);
    }
}

// Leaves at once, without the countdown of ExitGameScene. A single game without login returns to
// the start scene and sends no leave message, even when sendLeave is true.
void GameScene::leaveFromGameScene(bool sendLeave) {
    SceneManager* sm = SceneManager::Instance();
    if (m_bSingleMode && sm != nullptr && !sm->m_bLoggedIn) {
        m_bResetStageOnExit = true;
        deInitUILayer();
        sm->enterStartScene(false);
        return;
    }
    if (sendLeave) sendLeaveBattle();
    m_bResetStageOnExit = true;
    deInitUILayer();
    if (sm != nullptr) sm->enterMainScene(false);
}

// Shows the notice only for a player of the main hero's camp whose entity is still in the battle.
// Without a main view the camp compared is -1.
void GameScene::playerLeaveBattle(int playerIndex) {
    if (m_bSingleMode) return;
    const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByIndex(playerIndex);
    const BattleManager* bm = BattleManager::ConstInstance();
    if (p == nullptr || bm == nullptr || bm->findEntityByKey(p->common.key) == nullptr) return;
    const ViewEntity* main = getViewEntityByKey(getMainHeroKey());
    const int mainCamp = main != nullptr ? main->getCamp() : -1;
    if (bm->findEntityByKey(p->common.key)->getCamp() != mainCamp) return;
    if (m_pUILayer != nullptr) {
        // The copy gives the HUD a writable buffer of its own, since the player record is const.
        std::string name = p->common.nickName;
        m_pUILayer->setTeamMemberLeaveBattle(name.data());
    }
}

bool GameScene::onHeroDisconnected(const LogicEventArgs& base) {
    if (m_bSingleMode) return true;
    const int index = static_cast<const IntArgs&>(base).value;
    playerLeaveBattle(index);
    // The own seat is never logged here, and CanSendLogInfo decides whether this pair of seats may
    // still send a log.
    if (index != ownIndex() && PlayerInfoManager::Instance().CanSendLogInfo(ownIndex(), index))
        sendBattleLog(index, 2, false, false);
    return true;
}

// Ends a local game through the server message's handler, which ignores both arguments, so null is
// fine. RoomEnd is fired first, so its listeners run before any box is asked for.
void GameScene::SingleGameOver() {
    if (LogicEventSystem* es = events()) {
        LogicEventArgs a;
        es->RoomEnd.FireEvent(a, true);
    }
    processSBattleGameOver(nullptr, nullptr);
}

void GameScene::processSBattleGameOver(pto::Message*, zeph::net::PtoWatcher*) {
    const bool hasOwn = PlayerInfoManager::Instance().getPlayInfoByIndex(ownIndex()) != nullptr;
    // Outside pursuit, a player with an own record or a pure watcher gets no box from here. During
    // pursuit the box is asked for in either case.
    if (!m_pursue.pursuing && (hasOwn || watchOnly())) return;
    auto leave = [this] {
        // Leaving must come before the exit: it clears m_bRunning, which ExitGameScene reads.
        sendLeaveBattle();
        ExitGameScene(false, false);
    };
    // The leave sends the own seat's battle log (a single game's names match 0): none without
    // an own record.
    confirmBox(kTextBattleOver, leaving(this, hasOwn, m_bSingleMode ? 0 : status()->m_ullMatchId), leave, leave);
}

void GameScene::processSRoomInexistence(pto::Message*, zeph::net::PtoWatcher*) {
    if (spectating() && SpectatorSystem::getInstance()->IsStreamEnded()) return;
    // After sendLeaveBattle the battle no longer runs, so a room that vanishes during the exit
    // raises no second box.
    if (!m_bRunning) return;
    // Unlike the game-over box, this exits without a leave message, as the room is already gone.
    auto exit = [this] { ExitGameScene(false, false); };
    netErrorBox(spectating() ? kTextRoomGoneWatching : kTextRoomGone, exiting(this), exit, exit);
}

void GameScene::ReviveSelf() {
    sendBattle(new pto::battle::COperateMessage__Revive(), true);
    if (SceneManager* sm = SceneManager::Instance()) sm->stopRepick();
}

// Returns the text number for a login result. 0 means no tip, and a code without a case, such as
// 16 or 18, gets the general 3009.
int GameScene::loginTip(int code) {
    switch (code) {
        case 1: case 15: return 0;
        case 2: return 3003;
        case 3: return 3005;
        case 4: case 5: return 3017;
        case 6: return 3001;
        case 7: return 3006;
        case 8: return 3004;
        case 9: case 13: return 3012;
        case 10: return 3002;
        case 11: return 3008;
        case 12: return 3014;
        case 14: return 3015;
        case 17: return 3019;
        case 19: return 3093;
        default: return 3009;
    }
}

// Despite its name it handles failed logins too, chosen by code. It returns true on each path.
bool GameScene::OnLoginSuccess(const LogicEventArgs& base) {
    const auto& a = static_cast<const LoginCodeEventArgs&>(base);
    const int code = a.code;
    // A value of -1 carries no area, so the saved one is kept.
    if ((code == 1 || code == 17) && a.value != -1) engine::UserDefault::getInstance().setIntegerForKey("area_id", a.value);
    if (code == 6 || code == 10) {
        if (BattleNet* n = net()) n->Close(1, false);
        auto leave = [] {
            SceneManager* sm = SceneManager::Instance();
            // Checked when the button is pressed, not when the box opens: by then another scene
            // may be showing, and it must not be replaced.
            if (sm != nullptr && sm->getSceneType() == Scene_Game) {
                sm->enterStartScene(false);
                LogicNet::Instance()->Close();
            }
        };
        // Either button leaves, while the connection is still given up (nothing took it back).
        // Reconnects wait while the box is up: it keeps their hold, and lets it go when it goes,
        // answered or taken down with the battle.
        BoxSubject subject{this, []() -> std::string {
                               return status()->m_bReconnectEnabled ? "the connection was taken back" : "";
                           }};
        subject.keeps = status()->holdReconnects();
        netErrorBox(code == 6 ? 3001 : 3002, std::move(subject), leave, leave);
    } else if (code == 14) {
        if (auto& box = GameSceneHooks::get().confirmInfo) box(3015);
    } else if (code == 15) {
        const SMapInfo& map = mapInfo();
        if (m_bSingleMode && !m_bExerciseMode && map.kind != 2 && map.kind != 3 && map.GetMapType() != 7) {
            if (SceneManager* sm = SceneManager::Instance()) sm->sendUpdateUserStatus(2, -1);
        }
    }
    // The tip comes on top of the boxes above, with the same text: code 6 gives 3001, code 10
    // gives 3002 and code 14 gives 3015 in both places.
    const int tip = loginTip(code);
    if (tip != 0) {
        if (auto& show = GameSceneHooks::get().tip) show(tip);
    }
    return true;
}
