#pragma once

// The battle world: one per battle. It owns the physics world, every entity (in a vector
// sorted by key: every walk is in ascending key order, every lookup a binary search) and every
// custom object, the caches built from the tables, the map parameters, the match state, the
// logic frame counter and time. Nothing in it reads a clock, an address or an unordered
// container's order: every client steps it to the same state.

#include <box2d/box2d.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mapinfo/SMapInfo.h"
#include "battle/model/Entity.h"
#include "battle/model/TreeOrder.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"

namespace config::ai {
struct AIRandomConfig;
}
namespace pto::room {
class SEnterBattle;
class AIInfo;
class _HeroInit;
}  // namespace pto::room
class CFunction;
class CSkill;
class CConditionManager;
class LogicPlayMgr;

// What the world asks of the parts of the battle that are built on top of it (players and
// camps, AI, custom-play rules). Each is empty until its part installs it; an
// empty hook does nothing.
struct BattleWorldHooks {
    std::function<void()> makeUpAI;
    std::function<void()> initAIInfo;
    std::function<void(const EntityFunctionEventArgs&)> onPlayerData;
    std::function<void()> playerPass;
    std::function<void()> logicPlayUpdate;
    std::function<void(int key)> removePlayerByKey;
    std::function<bool(int playerIndex)> hasPlayer;
    std::function<bool()> checkTeamNumAll;
    // {camp, basic + area score}, best camp first.
    std::function<std::vector<std::pair<int, int>>()> availableCamps;
    // The custom-play rules' area query: does the current level react to this entity
    // entering, leaving or staying in an area (-1: the whole map)? Empty: no custom play.
    enum AreaTrigger { kAreaEnter = 1, kAreaLeave = 2, kAreaStay = 3 };
    std::function<bool(const Entity* entity, int area, int trigger)> findAreaEvent;
    // The player register's score and old score of a hero (by key), and the statistics' frame
    // of its first arrival at the last score level. Empty: no register, nothing recorded.
    std::function<void(int key, int score)> setPlayScore;
    std::function<void(int key, int score)> setPlayOldScore;
    std::function<void(int key, int frame)> onTopLevel;

    template <class F>
    void forEachSlot(F&& f) const {
        f("makeUpAI", makeUpAI);
        f("initAIInfo", initAIInfo);
        f("onPlayerData", onPlayerData);
        f("playerPass", playerPass);
        f("logicPlayUpdate", logicPlayUpdate);
        f("removePlayerByKey", removePlayerByKey);
        f("hasPlayer", hasPlayer);
        f("checkTeamNumAll", checkTeamNumAll);
        f("availableCamps", availableCamps);
        f("findAreaEvent", findAreaEvent);
        f("setPlayScore", setPlayScore);
        f("setPlayOldScore", setPlayOldScore);
        f("onTopLevel", onTopLevel);
    }
};

class korvoContactListener : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override;
};

class BattleManager : public ILogicEventHandler {
    friend class AIPlayers;

public:
    enum MatchState { kWaitPrepare = 0, kPrepare = 1, kRunning = 2, kLast = 3 };

    struct InitData {
        bool isSingleGame = true;
        bool isExerciseMode = false;
        bool hasAI = true;
        bool needPrepare = false;
        const SMapInfo* mapInfo = nullptr;
        int roomFightLevel = 0;
    };

    struct KeyEntity {
        int32_t key = 0;
        // The entity is at rest (Entity::atRest): the frame passes it by. Read from the entry, so
        // that an entity at rest costs the pass nothing of its own memory.
        bool atRest = false;
        Entity* entity = nullptr;
        KeyEntity() = default;
        KeyEntity(int32_t k, Entity* e) : key(k), entity(e) {}
    };
    struct CampRevivePoints {
        int32_t nextIndex = 0;
        std::vector<b2Vec2> points;
    };
    struct PendingCampRemoval {
        int32_t camp;
        int32_t frame;
    };

    static constexpr float kFrameDelta = 1.0f / 30.0f;
    static constexpr int kVelocityIterations = 10;
    static constexpr int kPositionIterations = 10;
    static constexpr int kBirthPlaceDrawLimit = 10000;
    static constexpr int kCampCount = 102;
    // The delayed casts all entities start in a frame stay bounded together as well: summons
    // multiply the entities, each with a bound of its own (Entity::kMaxDelayedCastsPerFrame),
    // and rows that summon from delayed casts fan out over every one of them. Sixteen entities
    // at their own bound; past it the frame's further delayed casts are refused before they
    // are built, with one log line.
    static constexpr int kMaxDelayedCastsPerFrame = 1024;

    static BattleManager* create(const InitData& data);
    static BattleManager* Instance() { return s_pBattleManager; }
    static const BattleManager* ConstInstance() { return s_pBattleManager; }
    static void destroyInstance();
    // Inline and without a first-use guard: asked by every entity on every frame.
    static BattleWorldHooks& hooks() { return s_hooks; }
    static korvoContactListener s_listener;

    ~BattleManager() override;

    void init();
    void deInit();
    void enterBattle(const pto::room::SEnterBattle* msg, std::vector<pto::room::AIInfo>& aiInfos, int mapType,
                     int roomType, int difficulty);
    void setRoomFightLevel(int level);

    // ---- Frame step and match states.
    void updateSingleFrame();
    // Counts one delayed cast of any entity in `frame`; false once the frame's bound is spent.
    bool takeDelayedCast(int frame) {
        if (frame != delayedCastFrame_) {
            delayedCastFrame_ = frame;
            delayedCasts_ = 0;
        }
        if (delayedCasts_ < kMaxDelayedCastsPerFrame) [[likely]] {
            ++delayedCasts_;
            return true;
        }
        return refuseDelayedCast();
    }
    void EnterMatchState(int state);
    void EnterNextMatchState();
    void SetReadyForBattleTime(int seconds) { readyFrames = seconds * 30; }
    void TransferHeros();
    bool checkBattleEnd();
    bool isCountDownMode() const;
    int getCDTargetScore() const;
    int getMaxCDBreakTimes() const;
    bool canBreakCD() const;
    float getCountDownTime(int n) const;
    bool getIsFirstBloodAndSetFalse();
    void addFirstBloodSkill(int key, int skillId);

    // ---- Creation and destruction.
    Entity* createEntity(Entity::DataForInit& d);
    Entity* createHero(Entity::DataForInit& d);
    Entity* createItem(Entity::DataForInit& d);
    void createRebornPoint(int rebornPointConfigId, int ignored, const b2Vec2& position);
    Entity* createHeroForSingleGame(const pto::room::_HeroInit& h, int camp);
    // Takes a custom object (chain, mist, border), gives it the next key; returns the key.
    int addCustomObject(std::unique_ptr<CCustomObject> object);
    // The mist and the moving border of a row id and level; null without a row.
    CCustomObject* createMist(int configId, int level);
    CCustomObject* createMoveEdge(int configId, int level);
    // A chain between keyA and keyB; the creator key is not kept. Returns the chain.
    CChain* createChain(const config::hero::ChainConfig* config, int keyA, int stateA, int keyB, int stateB,
                        int creatorKey, const config::skill::FunctionChain* function);
    b2Vec2 GetRandomBirthPlace(int camp);
    void RemoveInValidRandomBirthPlaceIn(const b2AABB& box);
    void RemoveInValidRandomBirthPlaceOut(const b2AABB& box);
    void destroyEntity(int key);
    // An entity that was at rest is awake again: its entry is passed by no more.
    void noteAwake(const Entity* e);
    void destoryCustomObject(int key);
    void delayDestoryHerosByCamp(int camp);
    void destoryHerosByCamp();
    void onActionRemoveBornPoint(const EntityFunctionEventArgs& args);

    // ---- Lookups.
    // By the key's slot; the sorted search only while some live entity lost its slot to another.
    // Inline: asked on every hit.
    Entity* findEntityByKey(int key) {
        const KeyEntity& s = keySlots[static_cast<uint32_t>(key) & (kKeySlots - 1)];
        if (s.key == key) return s.entity;
        return displacedKeys == 0 ? nullptr : searchEntityByKey(key);
    }
    const Entity* findEntityByKey(int key) const { return const_cast<BattleManager*>(this)->findEntityByKey(key); }
    // Slots of the key table, a power of two; a key shares its slot with those kKeySlots apart.
    static constexpr uint32_t kKeySlots = 8192;
    int displacedEntityCount() const { return displacedKeys; }
    Entity* findHeroByKey(int key);
    const Entity* findHeroByKey(int key) const;
    CCustomObject* findCustomObjectByKey(int key);
    const std::vector<KeyEntity>& getEntityMap() const { return entityMap; }
    const std::vector<KeyEntity>& getCharacterMap() const { return characterMap; }
    const std::map<int32_t, std::unique_ptr<CCustomObject>>& getCustomObjectMap() const { return customObjectMap; }
    std::vector<pto::room::AIInfo>& getAIInfoList();
    int getSkillKeyIndex() { return skillKeyCounter++; }
    int getSkillKeyCounter() const { return skillKeyCounter; }
    // The function template of a kind (1..23) at a row band, or null.
    CFunction* getFunctionTemplate(int kind, int index) const;
    // The skill template of a row band, or null (asked by every cast, so inline).
    CSkill* getSkillTemplate(int index) const {
        if (index < 0 || index >= static_cast<int>(skillCache.size())) return nullptr;
        return skillCache[static_cast<std::size_t>(index)].get();
    }
    void checkFunctionChche() {}

    b2World* getB2World() const { return world.get(); }
    // The physics tree's leaves in query order, for the area selectors.
    TreeOrder& treeOrder() { return treeOrder_; }
    float getLogicTime() const { return logicTime; }
    float getFrameDelta() const { return frameDelta; }
    int getFrameCount() const { return frameCount; }
    int getMatchState() const { return matchState; }
    int getMatchStartFrame() const { return matchStartFrame; }
    int getReadyFrames() const { return readyFrames; }
    int getMapType() const { return mapType; }
    int getNextKey() const { return nextKey; }
    int getRandomVariant() const { return randomVariant; }
    int getPrepareEntityKey() const { return prepareEntityKey; }
    int getDemonKingKey() const { return demonKingKey; }
    int getTopScorerKey() const { return topScorerKey; }
    int getCountDownRemaining() const { return countDownRemaining; }
    int getCountDownBreaks() const { return countDownBreaks; }
    // The camp that leads the running countdown, -1 when none.
    int getCountDownCamp() const { return countDownLeader; }
    uint32_t getRankingFlags() const { return rankingFlags; }
    int getBossKey() const { return bossKey; }
    bool isSingleGameMode() const { return isSingleGame; }
    bool isExercise() const { return isExerciseMode; }
    bool hasAIPlayers() const { return hasAI; }
    void setRoomEntryClosed(bool v) { roomEntryClosed = v; }
    bool isRoomEntryClosed() const { return roomEntryClosed; }
    bool isAutoRevive() const { return autoRevive; }
    const config::ai::AIRandomConfig* getRankAIConfig() const { return rankAIConfig; }
    int getRoomType() const { return roomType; }
    bool isBornFromOnePoint() const { return bornFromOnePoint; }
    std::size_t skillCacheSize() const { return skillCache.size(); }
    std::size_t functionKindCount() const { return functionCache.size(); }
    std::size_t functionSlots(int kind) const { return functionCache.at(static_cast<std::size_t>(kind - 1)).size(); }
    const SMapInfo& getMapInfo() const { return mapInfo; }
    const std::vector<b2Vec2>& getBirthPlaces() const { return birthPlaces; }
    const std::list<int32_t>& getRecentBirthPlaces() const { return recentBirthPlaces; }
    std::size_t graveyardSize() const { return graveyard.size(); }
    const std::vector<int32_t>& getScoreLevels() const { return scoreLevels; }
    void setLogicPlayMgr(LogicPlayMgr* m) { logicPlayMgr = m; }
    const LogicPlayMgr* getLogicPlayMgr() const { return logicPlayMgr; }
    LogicPlayMgr* getLogicPlayMgr() { return logicPlayMgr; }
    CConditionManager* getConditionManager() const { return conditionManager; }
    int getMaxHighFrequencyBuffIndex() const { return maxHighFrequencyBuffIndex; }

private:
    static BattleWorldHooks s_hooks;
    BattleManager();

    // init's set-up steps, in init's order.
    void initSkillChche();
    void initFunctionChche();
    void initConditionMgr();
    void initPhysics();
    void initScoreLevelConfig();
    void initMapInfo();
    void initFlowController();
    void initRankingAndEndCondition();
    void initRegisterEvent();
    void deInitRegisterEvent();
    void destroyAllEntity();
    void destroyAllCustomEntity();
    void deInitFunctionChche();
    void deInitSkillChche();
    void deInitConditionMgr();
    void addEdge(const b2Vec2& a, const b2Vec2& b);
    int takeKey() { return ++nextKey; }
    std::size_t lowerBound(int key) const;
    Entity* searchEntityByKey(int key) const;
    // entityMap's entries enter and leave only through these two, which keep the key table.
    void addToEntityMap(int key, Entity* e);
    void eraseFromEntityMap(std::size_t i);
    void clearKeySlot(int key);  // the slot, if the key holds it
    void onEntityLogicFunctionEvent(const EntityFunctionEventArgs& a);
    void onHeroScoreChange(const HeroScoreChangeEventArgs& a);
    void onReadyToCountDown();
    void onStopCountDown() { countDownRemaining = -1; }
    void onLogicItem(const EntityFunctionEventArgs& a);
    void fireMatchState();
    // takeDelayedCast past the bound: logs the frame once, refuses.
    bool refuseDelayedCast();

    static BattleManager* s_pBattleManager;

    std::unique_ptr<b2World> world;
    TreeOrder treeOrder_;
    std::vector<KeyEntity> entityMap;
    // entityMap's entries by key modulo kKeySlots: an entry finds its slot free or counts as
    // displaced. Empty slots hold key 0 (never taken) and no entity.
    std::unique_ptr<KeyEntity[]> keySlots;
    int32_t displacedKeys = 0;
    // The keys an entity pass found destroyed; kept between frames so a removal allocates once.
    std::vector<int> frameRemovals_;
    std::vector<KeyEntity> characterMap;
    std::map<int32_t, std::unique_ptr<CCustomObject>> customObjectMap;
    float logicTime = 0.0f;
    float frameDelta = 0.0f;
    float lastMakeUpAITime = 0.0f;
    int32_t frameCount = 0;
    // The frame the delayed casts are counted for, and their count (takeDelayedCast).
    int32_t delayedCastFrame_ = INT32_MIN;
    int32_t delayedCasts_ = 0;
    int32_t matchStartFrame = 0;
    int32_t readyFrames = 0;
    int32_t roomType = -1;
    int32_t mapType = -1;
    uint32_t rankingFlags = 0;
    int32_t difficulty = 0;
    int32_t maxHighFrequencyBuffIndex = 0;
    int32_t maxBuffIndex = 0;
    int32_t randomVariant = 0;
    int32_t nextKey = 0;
    int32_t roomFightLevel = 0;
    int32_t aiMakeUpIndex = 0;
    int32_t demonKingKey = -1;
    int32_t topScorerKey = -1;
    int32_t prepareEntityKey = -1;
    int32_t skillKeyCounter = 0;
    bool isSingleGame = true;
    bool isExerciseMode = false;
    bool roomEntryClosed = false;
    bool hasAI = true;
    bool autoRevive = false;
    bool firstBloodPending = true;
    bool aiMakeUpStarted = false;
    bool aiMakeUpDone = false;
    bool bornFromOnePoint = false;
    int32_t matchState = kWaitPrepare;
    b2Vec2 birthOrigin{-0.25f, -0.25f};
    const config::ai::AIRandomConfig* rankAIConfig = nullptr;
    std::unique_ptr<std::vector<pto::room::AIInfo>> aiInfoList;
    std::vector<const config::ai::AIRandomConfig*> aiConfigList;
    std::vector<int32_t> usedNicknameIds;
    std::vector<int32_t> scoreLevels;
    std::vector<b2Vec2> birthPlaces;
    std::vector<CampRevivePoints> campRevivePoints;
    std::vector<Entity*> graveyard;
    std::list<int32_t> recentBirthPlaces;
    std::vector<PendingCampRemoval> pendingCampRemovals;
    SMapInfo mapInfo;
    int32_t demonScore = 0;  // the map's, from create()
    CConditionManager* conditionManager = nullptr;
    std::vector<std::vector<std::unique_ptr<CFunction>>> functionCache;
    std::vector<std::unique_ptr<CSkill>> skillCache;
    bool skillCacheBuilt = false;
    LogicPlayMgr* logicPlayMgr = nullptr;
    int32_t countDownLeader = -1;
    int32_t countDownBreaks = -1;
    int32_t countDownRemaining = -1;
    int32_t countDownLength = -1;
    int32_t bossKey = -1;
};
