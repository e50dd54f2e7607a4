#pragma once

// The end-of-battle messages built from the player register and the statistics: the
// game-over report, a team's end, the custom-map check value, the battle logs and the enemy
// list. The battle scene passes its flags in and sends what comes out; nothing here sends.
// Results are reported by the clients themselves: only the server can check them.

#include <cstdint>
#include <map>
#include <string>

namespace pto::room {
class CGameOver;
class PlayerResultInfo;
class TeamEndInfo;
class CBattleLogInfo;
class CAIBattleLogs;
}  // namespace pto::room
namespace pto::battle {
class CBattleTeamEnd;
}
namespace pto::friends {
class CSendEnemyInfo;
}
class PlayInfo;

namespace battle_reports {

// The method entry of the custom-map check text, agreed with the server. Read from the
// persisted setting of this name; the default is the value the server expects today.
inline constexpr const char* kMd5MethodSetting = "CUSTOM_MAP_CHECK_METHOD";
inline constexpr const char* kMd5MethodDefault = "method=gameover";
std::string md5Method();

// The scene's state at the end of a battle.
struct GameOverContext {
    bool singleMode = false;
    bool exerciseMode = false;
    bool spectating = false;
    int mapKind = 1;  // 1 official map, 2 custom map, 3 workshop level data
    int mapType = 0;
    uint64_t mapId = 0;
    uint64_t matchId = 0;
    int ownSeat = 0;
    int singleAiLevel = 0;
    // Custom-play rules: present, current level in victory mode, that level won.
    bool customPlay = false;
    bool victoryLevel = false;
    bool levelWon = false;
    bool rankingOpen = false;  // ranking open on the current workshop map
    int mapVersion = 0;        // newest released version of the workshop map
    int pveLevelIndex = 0;
    int pveStartLevelIndex = 0;
    std::string md5Method = kMd5MethodDefault;
};

enum class GameOverKind {
    kNothing,        // nothing is sent
    kUserStatus,     // a single game reports the user status (4, userStatusLevel) instead
    kObserveResult,  // a spectator reports only that it watched
    kReport,         // the game-over report
};

struct GameOverResult {
    GameOverKind kind = GameOverKind::kNothing;
    int userStatusLevel = -1;
};

// Fills `out` (cleared first) for kReport; `withLoot` decides whether the PvE loot is listed.
GameOverResult buildGameOver(const GameOverContext& ctx, bool withLoot, pto::room::CGameOver& out);
// One player's entry of the report.
void fillPlayerResult(const GameOverContext& ctx, const PlayInfo& p, pto::room::PlayerResultInfo& out,
                      bool withLoot = true);
// The achievement value of a player for its achievement kind.
float achievementValue(const PlayInfo& p);
// "userId=…&value=…&matchId=…&mapId=…&rank=…&<method>&version=…" and its MD5 in lowercase hex.
std::string md5CheckText(const std::string& accountId, int64_t value, uint64_t matchId, uint64_t mapId,
                         int rank, const std::string& method, int version);
std::string md5Hex(const std::string& text);

// A team's end on maps that report each team when it is out.
void buildTeamEndInfo(int camp, int rank, pto::room::TeamEndInfo& out);
void buildBattleTeamEnd(int camp, int rank, pto::battle::CBattleTeamEnd& out);

// The battle log of one player.
struct BattleLogContext {
    bool singleGame = false;
    uint64_t matchId = 0;
    int mapType = 0;
    int roomType = 0;
    int ownSeat = 0;
    int groupSize = 0;
    int fightLevel = 0;
    float pursueTime = 0.0f;
    // The server time in seconds minus the time the logic connection was found lost, for the
    // own player; negative when there is none.
    int64_t disconnectDuration = -1;
};
// False (nothing filled) when the seat has no player record.
bool updateCBattleLogInfo(const BattleLogContext& ctx, pto::room::CBattleLogInfo& log, int playerIndex,
                          bool settled, bool withCatchUpTime);
// Logs of the AI players (settled, without catch-up time), in the register's order; false
// when this client is not the one that sends them.
bool buildAIBattleLogs(const BattleLogContext& ctx, pto::room::CAIBattleLogs& out);
// The players who killed the own hero, by account id; false when there is nothing to send.
bool buildEnemyInfo(bool singleGame, const std::map<std::string, int>& enemies,
                    pto::friends::CSendEnemyInfo& out);
// The account id to record as an enemy when the own hero was killed, empty for none. Every
// human seat counts (seat 0 included); AI seats are negative and do not.
std::string enemyOfKill(int ownSeat, int killedKey, int killerKey);

}  // namespace battle_reports
