// The battle scene's end-of-battle reports, and the battle events that lead to them.

#include "battle/scene/GameScene.h"
#include "battle/scene/GameSceneParts.h"

#include <algorithm>
#include <memory>
#include <cJSON.h>

#include "battle/battle.pb.h"
#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/BattleReports.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/ui/BattleResult2.h"
#include "battle/ui/BattleResultBase.h"
#include "battle/ui/BattleResult_Activity.h"
#include "battle/ui/BattleResult_PUBG.h"
#include "battle/ui/BattleResult_PVE.h"
#include "battle/ui/ResultScreenChoice.h"
#include "config/Role/RewardRecords.h"
#include "config/TableConfigs.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "friends/friends.pb.h"
#include "session/BattleNet.h"
#include "session/NetworkStatusManager.h"
#include "room/room.pb.h"
#include "room2/room2.pb.h"
#include "ui/scene/SceneManager.h"
#include "util/JsonValue.h"
#include "util/SaturatingCast.h"
#include "ui/neighbours/WindowOpening.h"

using gamescene::exiting;
using gamescene::logicUp;
using gamescene::mapInfo;
using gamescene::net;
using gamescene::netErrorBox;
using gamescene::replaying;
using gamescene::role;
using gamescene::sendBattle;
using gamescene::sendLogic;
using gamescene::spectating;
using gamescene::status;

// ---------------------------------------------------------------------------------------------
// End-of-battle reports

namespace {

// Copies into one struct what buildGameOver is given to decide on, apart from the result itself.
// The ranking flag and the map version are asked only for maps of kind 2; for other kinds both
// fields keep the values the struct starts with.
battle_reports::GameOverContext gameOverContext(bool single, bool exercise) {
    battle_reports::GameOverContext c;
    const SMapInfo& map = mapInfo();
    c.singleMode = single;
    c.exerciseMode = exercise;
    c.spectating = spectating();
    c.mapKind = map.kind;
    c.mapType = map.GetMapType();
    // The clamp comes before the widening: a map id of -1 cast straight to uint64_t would become
    // 18446744073709551615, while here it becomes 0.
    c.mapId = static_cast<uint64_t>(std::max(0, map.mapId));
    c.matchId = status()->m_ullMatchId;
    c.ownSeat = status()->m_iPlayerIndex;
    c.singleAiLevel = role().m_difficulty;
    c.md5Method = battle_reports::md5Method();
    if (c.mapKind == 2) {
        c.rankingOpen = SceneWorkshops::get().curOpenRanking();
        c.mapVersion = static_cast<int>(SceneWorkshops::get().curNewestReleaseMapVersion());
    }
    return c;
}

// Shared by the player log and the AI logs, so both describe the match alike. The map and room
// types come from the running BattleManager, and from the map info when there is none.
battle_reports::BattleLogContext logContext(bool single, float pursueTime) {
    battle_reports::BattleLogContext c;
    const BattleManager* bm = BattleManager::ConstInstance();
    c.singleGame = single;
    c.matchId = status()->m_ullMatchId;
    c.mapType = bm != nullptr ? bm->getMapType() : mapInfo().GetMapType();
    c.roomType = bm != nullptr ? bm->getRoomType() : mapInfo().GetRoomType();
    c.ownSeat = status()->m_iPlayerIndex;
    c.groupSize = role().m_groupSize;
    c.fightLevel = role().m_roomFightLevel;
    c.pursueTime = pursueTime;
    return c;
}

}  // namespace

// The builder both fills the message and says through r.kind what is to be done with it. Only
// kReport gives up the unique_ptr, so on the other paths the filled message is freed on return.
void GameScene::sendCGameOver(bool result) {
    auto over = std::make_unique<pto::room::CGameOver>();
    const battle_reports::GameOverResult r =
        battle_reports::buildGameOver(gameOverContext(m_bSingleMode, m_bExerciseMode), result, *over);
    switch (r.kind) {
        case battle_reports::GameOverKind::kNothing:
            return;
        case battle_reports::GameOverKind::kUserStatus:
            if (SceneManager* sm = SceneManager::Instance()) sm->sendUpdateUserStatus(4, r.userStatusLevel);
            return;
        case battle_reports::GameOverKind::kObserveResult: {
            // A watched match is answered with its match id alone, in a message of its own; the
            // one built above is dropped.
            auto* watched = new pto::room::CMatchObserveResult();
            watched->set_matchid(status()->m_ullMatchId);
            sendLogic(watched);
            return;
        }
        case battle_reports::GameOverKind::kReport:
            // The result screens opened after it take its answers: they join this request.
            BattleResultBase::askMatchEnd(m_matchEndAsker, [&over] {
                sendLogic(over.release());
                return true;
            });
            return;
    }
}

// Sends the reports of a finished battle. The game-over report goes first and only when settled is
// true; onTeamOut passes false, so a team end sends the logs and the enemy counts without it.
void GameScene::notifyServerGameEnd(bool settled, bool result) {
    if (settled) sendCGameOver(result);
    sendAIBattleLog();
    sendBattleLog(ownIndex(), 0, true, true);
    sendEnemyInfo();
}

// The second argument is ignored. When the builder returns false nothing is sent and the
// unique_ptr frees the log; sendAIBattleLog and sendEnemyInfo follow the same pattern.
void GameScene::sendBattleLog(int playerIndex, int, bool settled, bool withCatchUpTime) {
    auto log = std::make_unique<pto::room::CBattleLogInfo>();
    if (!battle_reports::updateCBattleLogInfo(logContext(m_bSingleMode, m_pursue.time), *log, playerIndex, settled,
                                              withCatchUpTime))
        return;
    sendLogic(log.release());
}

void GameScene::sendAIBattleLog() {
    auto logs = std::make_unique<pto::room::CAIBattleLogs>();
    if (!battle_reports::buildAIBattleLogs(logContext(m_bSingleMode, m_pursue.time), *logs)) return;
    sendLogic(logs.release());
}

void GameScene::sendEnemyInfo() {
    auto info = std::make_unique<pto::friends::CSendEnemyInfo>();
    if (!battle_reports::buildEnemyInfo(m_bSingleMode, role().m_enemies, *info)) return;
    // The counts gathered by onHeroKilled are dropped only once they are in a built message, so
    // they are not reported twice. When the builder declines, they stay for a later call.
    role().m_enemies.clear();
    sendLogic(info.release());
}

// Takes a zero-based level and sends it one-based: level 0 goes out as 1. PlayerInfoManager adds
// the saved data to the message, which is sent only if its list has at least one entry.
void GameScene::uploadSaveData(int level) {
    auto* upload = new pto::room2::CUploadLevelData();
    auto* data = upload->mutable_savedata();
    data->set_mapid(mapInfo().mapId);
    data->set_level(level + 1);
    PlayerInfoManager::Instance().savePlayerData(upload);
    // With no entries the message never reaches sendBattle, so it has to be deleted here.
    if (data->datalist_size() < 1) {
        delete upload;
        return;
    }
    sendBattle(upload, true);
    // Listeners hear of the save right after the send; nothing here waits for an answer from the
    // server.
    if (LogicEventSystem* es = events()) {
        IntArgs a;
        a.value = 1;
        es->LevelSaveState->FireEvent(a, true);
    }
}

// Prepares the players' order and then announces the end by event; it builds no screen itself. The
// sort comes before the event, so handlers of MatchToGameOver find the players already in order. A
// spectator gets the spectator view ended instead of the event.
void GameScene::openBattleResult() {
    m_barPool.clear();
    PlayerInfoManager::Instance().sortAllInfos();
    if (spectating()) {
        if (m_pUILayer != nullptr) m_pUILayer->endSpectator();
        return;
    }
    // Without an own record a result makes sense only for someone who is just watching; for others
    // no event is fired.
    if (PlayerInfoManager::Instance().getPlayInfoByIndex(ownIndex()) != nullptr || watchOnly()) {
        if (LogicEventSystem* es = events()) {
            LogicEventArgs a;
            es->MatchToGameOver.FireEvent(a, true);
        }
    }
}

// Picks the result screen from the room type, the map type and the own record, then shows it. A
// hook set in GameSceneHooks replaces all of this, the fallback below included.
bool GameScene::onHeroMatch2GameOver(const LogicEventArgs&) {
    if (auto& open = GameSceneHooks::get().openBattleResult) {
        open();
        return true;
    }
    const SMapInfo& map = mapInfo();
    battleresult::ResultChoice choice =
        battleresult::chooseGameOverScreen(map.GetRoomType(), map.GetMapType(), ownResultRecord());
    // A match of the team-out kind that ends on time or by the server's room end had no
    // team-out of the own camp, so no screen is open: without one the player would be left in
    // a finished battle with no way back, so the own camp's screen opens now.
    const std::optional<battleresult::OwnPlayer> own = ownResultRecord();
    // The name check matters because showResultScreen removes a child of the same name first:
    // without it, a result already on screen would be torn down and built again.
    if (choice.screen == battleresult::ResultScreen::None && map.GetMapType() == 1 && own &&
        getChildByName("BattleResult") == nullptr) {
        choice.screen = battleresult::ResultScreen::BattleRoyale;
        choice.entityKey = getMainHeroKey();
        // A team rank of 0 or less is shown as 1, while a rank of 3 stays 3.
        choice.rank = own->teamRank > 0 ? own->teamRank : 1;
        choice.zOrder = 0;
        choice.childName = "BattleResult";
    }
    showResultScreen(choice);
    return true;
}

bool GameScene::hasCommentViewInBattleResult() const {
    const engine::Node* result = getChildByName("BattleResult");
    return result != nullptr && result->getChildByName("CTextValueEditPanelForComment") != nullptr;
}

// Returns copies of the three fields the screen choice needs, so callers keep no pointer into the
// player table. Empty means that the own seat has no record, which callers must allow for.
std::optional<battleresult::OwnPlayer> GameScene::ownResultRecord() const {
    const PlayInfo* own = PlayerInfoManager::Instance().getPlayInfoByIndex(ownIndex());
    if (own == nullptr) return std::nullopt;
    battleresult::OwnPlayer p;
    p.entityKey = own->common.key;
    p.camp = own->common.camp;
    p.teamRank = own->teamRank;
    return p;
}

// Builds the chosen screen and adds it to the scene under the name and z-order of the choice.
// Standard and PvE give up when initLayer fails; Activity and BattleRoyale log it and show the
// screen all the same. The match id is 0 when there is no network manager.
void GameScene::showResultScreen(const battleresult::ResultChoice& choice) {
    // The room-invalid notice shows only while the battle runs, and it has ended here.
    switch (choice.screen) {
    case battleresult::ResultScreen::None: return;
    case battleresult::ResultScreen::Standard: {
        // The old screen goes before the new one is built, so two of one name never stand
        // together; if the build fails, none is left.
        removeChildByName(choice.childName, true);
        // This local hides the function gamescene::net inside the case; the other cases do the
        // same.
        const NetworkStatusManager* net = NetworkStatusManager::getSingleton();
        BattleResult2* screen = ui::neighbours::openWindow<BattleResult2>(
            this,
            [](bool showExpBar, uint64_t matchId) -> BattleResult2* {
                BattleResult2* made = BattleResult2::create();
                // A failed initLayer is turned into null, so the check below treats it like a
                // failed create.
                return made != nullptr && made->initLayer(showExpBar, matchId) ? made : nullptr;
            },
            choice.showExpBar, net != nullptr ? net->m_ullMatchId : uint64_t{0});
        if (screen == nullptr) {
            engine::log("battle scene: the result screen did not build");
            return;
        }
        addChild(screen, choice.zOrder, choice.childName);
        return;
    }
    case battleresult::ResultScreen::PvE: {
        removeChildByName(choice.childName, true);
        const NetworkStatusManager* net = NetworkStatusManager::getSingleton();
        BattleResult_PVE* screen = ui::neighbours::openWindow<BattleResult_PVE>(
            this,
            [](uint64_t matchId) -> BattleResult_PVE* {
                BattleResult_PVE* made = BattleResult_PVE::create();
                return made != nullptr && made->initLayer(matchId) ? made : nullptr;
            },
            net != nullptr ? net->m_ullMatchId : uint64_t{0});
        if (screen == nullptr) {
            engine::log("battle scene: the PvE result screen did not build");
            return;
        }
        addChild(screen, choice.zOrder, choice.childName);
        return;
    }
    case battleresult::ResultScreen::Activity: {
        removeChildByName(choice.childName, true);
        // A screen without the own record still shows its layout and leaves by its buttons.
        const NetworkStatusManager* net = NetworkStatusManager::getSingleton();
        BattleResult_Activity* screen = ui::neighbours::openWindow<BattleResult_Activity>(
            this,
            [](uint64_t matchId, int entityKey, int rank) {
                BattleResult_Activity* made = BattleResult_Activity::create();
                // A false from initLayer is only logged and the screen is still returned; null
                // comes back only when create fails.
                if (made != nullptr && !made->initLayer(matchId, entityKey, rank))
                    engine::log("battle scene: the activity result screen has no record of key %d", entityKey);
                return made;
            },
            net != nullptr ? net->m_ullMatchId : uint64_t{0}, choice.entityKey, choice.rank);
        if (screen == nullptr) return;
        addChild(screen, choice.zOrder, choice.childName);
        return;
    }
    case battleresult::ResultScreen::BattleRoyale: {
        removeChildByName(choice.childName, true);
        // On the seat, not the key: a player who comes back is seated again under a new key.
        const int seat = PlayerInfoManager::Instance().getPlayInfoByKey(choice.entityKey) != nullptr
                             ? PlayerInfoManager::Instance().findIndexByKey(choice.entityKey)
                             : BattleResult_PUBG::kNoSeat;
        const NetworkStatusManager* net = NetworkStatusManager::getSingleton();
        BattleResult_PUBG* screen = ui::neighbours::openWindow<BattleResult_PUBG>(
            this,
            [](uint64_t matchId, int seatIndex, int rank, int livedSeconds) {
                BattleResult_PUBG* made = BattleResult_PUBG::create();
                if (made != nullptr && !made->initLayer(matchId, seatIndex, rank, livedSeconds))
                    engine::log("battle scene: the battle-royale result screen has no record at seat %d", seatIndex);
                return made;
            },
            net != nullptr ? net->m_ullMatchId : uint64_t{0}, seat, choice.rank, BattleResult_PUBG::fightingSeconds());
        if (screen == nullptr) return;
        addChild(screen, choice.zOrder, choice.childName);
        return;
    }
    }
}

// With the logic connection up, the reports go at once, except in a replay, which reports nothing.
// With it down, a reconnect is started and m_bGameOverPending records that the game over is still
// owed.
void GameScene::endOfMatchReports(bool result) {
    if (logicUp()) {
        if (!replaying()) notifyServerGameEnd(true, result);
    } else {
        if (auto& reconnect = GameSceneHooks::get().reconnectLogic) reconnect();
        m_bGameOverPending = true;
    }
}

bool GameScene::onRoomEnd(const LogicEventArgs&) {
    if (!m_bRunning) return true;  // one end per battle: a second end rule on the same death changes nothing
    // With neither an own record nor a watcher's role there is no result to show, so the end goes
    // to processSBattleGameOver with no message, and the steps below are skipped.
    if (PlayerInfoManager::Instance().getPlayInfoByIndex(ownIndex()) == nullptr && !watchOnly()) {
        processSBattleGameOver(nullptr, nullptr);
        return true;
    }
    // Cleared before openBattleResult, which fires events: a room end raised from one of their
    // handlers then stops at the check at the top instead of ending the battle again.
    m_bRunning = false;
    // The titles are worked out before the result opens, so a screen opened by the event can
    // already read them.
    BattleDataManager::Instance().calcTitle();
    openBattleResult();
    endOfMatchReports(true);
    m_bMusicPending = false;
    if (SceneManager* sm = SceneManager::Instance()) sm->stopMusic(true);
    // The battle connection is closed last, after the result has been opened and the reports
    // handed on.
    if (BattleNet* n = net()) n->Close(0, true);
    return true;
}

// A camp has left the match: value1 is the camp and value3 its rank. On map type 1 this handler
// reports the team end and opens the own result itself; on other map types it only decides whether
// to raise RoomEnd, which leads to the common end.
bool GameScene::onTeamOut(const LogicEventArgs& base) {
    const auto& a = static_cast<const Int3Args&>(base);
    const int camp = a.value1;
    const int rank = a.value3;
    const BattleManager* bm = BattleManager::ConstInstance();
    if (bm == nullptr) return true;
    PlayerInfoManager& players = PlayerInfoManager::Instance();
    const SMapInfo& map = mapInfo();
    if (bm->getMapType() != 1) {
        const PlayInfo* own = players.getPlayInfoByKey(getMainHeroKey());
        if (map.kind == 2 || map.kind == 3 || map.GetMapType() == 7) {
            // The match is over for the own player when the own camp goes out, or when a camp goes
            // out second and so leaves one winner. With own camp 1, camp 3 out at rank 4 changes
            // nothing, but at rank 2 it ends the match.
            if (own != nullptr && (own->common.camp == camp || rank == 2)) {
                showLoading(100.0f);
                if (LogicEventSystem* es = events()) {
                    LogicEventArgs end;
                    es->RoomEnd.FireEvent(end, true);
                }
            }
        } else if (m_bRunning) {
            sendLeaveBattle();
            m_bRunning = true;  // the leave cleared it: the match end runs, once
            if (LogicEventSystem* es = events()) {
                LogicEventArgs end;
                es->RoomEnd.FireEvent(end, true);
            }
        }
        return true;
    }
    // Each team end on map type 1 is reported, before the own record is looked up and even when
    // the own result is already shown.
    auto* teamEnd = new pto::battle::CBattleTeamEnd();
    battle_reports::buildBattleTeamEnd(camp, rank, *teamEnd);
    sendBattle(teamEnd, true);
    const PlayInfo* own = players.getPlayInfoByIndex(ownIndex());
    if (own == nullptr) return true;
    const bool ownCamp = own->common.camp == camp;
    // Whether this event settles the own result. With own camp 2: camp 2 at rank 5 is out, so
    // true; camp 3 at rank 4 does not concern it, so false; camp 2 at rank 2 waits, so false,
    // until the rank 1 event of the winner gives true, whichever camp that is.
    const bool ownEnd = (ownCamp && rank != 2) || (!ownCamp && rank == 1);
    // One result per battle: several leaves in one frame after the match is decided (or a
    // replay's repeated team end) name the winner again.
    if (ownEnd && !m_bRunning)
        engine::log("GameScene: camp %d out at rank %d after the battle ended; no second result", camp, rank);
    if (ownEnd && m_bRunning) {
        if (m_pUILayer != nullptr) m_pUILayer->setVisible(false);
        showLoading(100.0f);
        // Puts the game layer back on the hero of the own seat before the result opens. The key is
        // looked up from the seat, and a watcher's view is left as it is.
        if (!role().m_watching && m_pGameLayer != nullptr) {
            m_pGameLayer->setMainHeroKey(players.findKeyByIndex(ownIndex()));
            if (m_pUILayer != nullptr) m_pUILayer->CheckMainInMap(true);
        }
        if (auto& open = GameSceneHooks::get().openBattleResult)
            open();
        else
            showResultScreen(battleresult::chooseTeamOutScreen(bm->getMapType(), ownResultRecord(), camp, rank, getMainHeroKey()));
        // From here a further team end that would settle the own result is only logged, and
        // onRoomEnd returns at its first check.
        m_bRunning = false;
        m_bMusicPending = false;
        if (SceneManager* sm = SceneManager::Instance()) sm->stopMusic(true);
        if (logicUp()) {
            notifyServerGameEnd(false, true);
        } else {
            if (auto& reconnect = GameSceneHooks::get().reconnectLogic) reconnect();
            m_bGameOverPending = true;
        }
    }
    // Rank 1 names the winner, so the match is decided for everyone, whether or not the own result
    // opened just now. The connection may close only here, after the team end has been handed to
    // sendBattle.
    if (rank == 1) {
        setViewUpdateScale(0.1f);
        if (BattleNet* n = net()) n->Close(0, true);
    }
    return true;
}

bool GameScene::onRoomInvalid(const LogicEventArgs&) {
    // Once the battle has ended the notice is dropped, so it cannot cover the result screen.
    if (m_bRunning) {
        auto exit = [this] { ExitGameScene(false, false); };
        netErrorBox(kTextRoomInvalid, exiting(this), exit, nullptr);
    }
    return true;
}

// Reacts to the own hero alone and returns false for other heroes, unlike the other handlers here,
// which return true even when they do nothing.
bool GameScene::onHeroReborn(const LogicEventArgs& base) {
    const auto& a = static_cast<const HeroRebornEventArgs&>(base);
    if (a.entityKey != getMainHeroKey()) return false;
    if (!m_bSingleMode) {
        if (SceneManager* sm = SceneManager::Instance()) sm->startRepick();
    }
    const int count = mapInfo().GetInt("V_I_Value_ReviveCount");
    const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByKey(a.entityKey);
    // A revive count of -1 means no limit. Otherwise the deaths so far decide, and a hero without
    // a record has no revives left.
    const bool remain = count == -1 || (p != nullptr && revivesRemain(count, p->deaths));
    if (m_pUILayer != nullptr) m_pUILayer->setRespawnPanelDisableRevive(true);
    if (!watchOnly()) {
        // The hook takes the place of the HUD's own respawn panel, so only one of the two is told.
        // Someone who only watches gets neither.
        if (auto& panel = GameSceneHooks::get().respawnPanel)
            panel(remain);
        else if (m_pUILayer != nullptr)
            m_pUILayer->setRespawnPanel(remain, false);
    }
    return true;
}

// Does two separate things: counts the enemy of a kill for sendEnemyInfo, then, if the own hero
// was the one killed, may announce a high score. An empty name from enemyOfKill means that the
// kill is not counted.
bool GameScene::onHeroKilled(const LogicEventArgs& base) {
    const auto& a = static_cast<const KillEventArgs&>(base);
    const std::string enemy = battle_reports::enemyOfKill(ownIndex(), a.killedKey, a.killerKey);
    if (!enemy.empty()) role().m_enemies[enemy] += 1;
    // The own hero fell with a score at or above the row below the top score reward.
    PlayerInfoManager& players = PlayerInfoManager::Instance();
    if (players.findIndexByKey(a.killedKey) != ownIndex()) return true;
    const PlayInfo* p = players.getPlayInfoByKey(a.killedKey);
    const auto* top = config::Role::RewardModule::maxScoreReward;
    // The row is found by its id, 10000 less than that of the top reward: a top id of 30000 would
    // look up 20000. Without a top reward or such a row, no event is fired.
    const auto* row = top != nullptr ? zeph::xconf::TableConfigs::get<config::Role::ScoreRewardConfig>(top->Id - 10000)
                                     : nullptr;
    LogicEventSystem* es = events();
    // The threshold itself counts: with a row score of 1000, a hero on 999 fires nothing and one
    // on 1000 fires the event.
    if (p == nullptr || row == nullptr || es == nullptr || p->score < row->Score) return true;
    std::vector<int32_t> skills;
    p->skillRandom.GetSelectedSkillsID(&skills);
    HeroLeaveForOverScoreArgs over(p->kills, p->assists, p->deaths, p->score, 0, p->maxKillStreak, &skills);
    es->HeroLeaveForOverScore.FireEvent(over, true);
    return true;
}

bool GameScene::onHeroScoreLevelup(const LogicEventArgs&) {
    // Negative requests are codes rather than levels, so they have nothing to save under.
    if (mapInfo().GetMapType() == 7 && m_iLevelRequest >= 0) uploadSaveData(m_iLevelRequest);
    return true;
}

// Outside single mode, the leave of one player either ends the whole match or is passed to
// playerLeaveBattle. The camp is counted while the leaver still has a record, so a size of 1 means
// that nobody else is left in it.
bool GameScene::onPlayerLeaveBattle(const LogicEventArgs& base) {
    if (m_bSingleMode) return true;
    const auto& a = static_cast<const LeaveBattleEventArgs&>(base);
    PlayerInfoManager& players = PlayerInfoManager::Instance();
    const PlayInfo* p = players.getPlayInfoByIndex(a.playerIndex);
    if (p == nullptr) return true;
    const BattleManager* bm = BattleManager::ConstInstance();
    std::vector<const PlayInfo*> camp;
    players.getPlayersInfoByCamp(p->common.camp, &camp);
    if (bm != nullptr && (bm->getRankingFlags() & 0x20000u) != 0 && camp.size() <= 1) {
        // The match ends once: another lone leaver of the frame that ended it ends nothing.
        if (!m_bRunning) return true;
        sendLeaveBattle();
        m_bRunning = true;  // the leave cleared it: the match end below runs, once
        LogicEventArgs end;
        // Called directly rather than through the RoomEnd event. It needs m_bRunning to be true,
        // hence the line that sets it again.
        onRoomEnd(end);
    } else {
        playerLeaveBattle(a.playerIndex);
    }
    return true;
}

// Reads a level request from the JSON parameter of entity event 21 and keeps it in m_iLevelRequest
// for onHeroScoreLevelup. Input that does not parse, is not an object or has no integer level is
// dropped without changing anything.
bool GameScene::onEntityFunctionEvent(const LogicEventArgs& base) {
    const auto& a = static_cast<const EntityFunctionEventArgs&>(base);
    if (a.eventId != 21 || a.param.empty()) return true;
    const BattleManager* bm = BattleManager::ConstInstance();
    const Entity* e = bm != nullptr ? bm->findEntityByKey(a.entityKey) : nullptr;
    if (e == nullptr) return true;
    korvo_util::JsonDoc doc = korvo_util::jsonParse(a.param);
    if (!doc || !cJSON_IsObject(doc.get())) return true;
    const std::optional<int> level = korvo_util::jsonInt(doc.get(), "level");
    if (!level) return true;
    if (*level >= 0) {
        // A level of 0 or more is not the level itself but selects a value of the entity, which
        // counts from one: a value of 3 is stored as 2, and uploadSaveData turns it back into 3.
        // The saturating cast keeps a value too large for int within range.
        m_iLevelRequest = korvo_util::saturatingToInt(e->getValueByType(*level, 100.0f, nullptr) - 1.0f);
    } else if (*level == -4) {
        // Code -4 leaves m_iLevelRequest as it was, so a save asked for in the same event uses the
        // level requested earlier.
        m_bLevelChangeArmed = true;
    } else {
        m_iLevelRequest = *level;
    }
    if (m_iLevelRequest == -3) m_iLevelRequest = 0;  // the current level of a map without workshop levels
    const cJSON* save = korvo_util::jsonMember(doc.get(), "saveData");
    // Only a JSON true asks for the save; the number 1 or the string "true" does not.
    if (save != nullptr && cJSON_IsTrue(save) && m_iLevelRequest >= 0) uploadSaveData(m_iLevelRequest);
    return true;
}

bool GameScene::onPVEReviveAdCallBack(const LogicEventArgs& base) {
    const auto& a = static_cast<const Int2Args&>(base);
    // A value2 of 0 is reported as a result of true and other values as false. Events with another
    // value1 are ignored.
    if (a.value1 == 5) notifyServerGameEnd(true, a.value2 == 0);
    return true;
}
