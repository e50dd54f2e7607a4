// Feeds arbitrary bytes as a downloaded workshop document: its play data is loaded into the
// rule manager (levels switched, entries edited, saved and loaded again) and its map-editor
// data lays out a world that then plays 30 frames under those rules, with the end checks,
// camp scores and area events driven directly as well.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleManager.h"
#include "battle/match/CustomTimer.h"
#include "battle/match/LogicPlayMgr.h"
#include "battle/match/LogicWorkshopMgr.h"
#include "battle/match/MatchHooks.h"
#include "battle/match/MatchRules.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/RandNum.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/map/MapRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "events/LogicEventSystem.h"
#include "fuzz/BattleFuzzWorld.h"
#include "fuzz/FuzzSupport.h"
#include "mapeditor/mapeditor.pb.h"

namespace {

namespace cfg = config::mapeditor;
using LP = LogicPlayMgr;

// Only the Id is set before the row is registered. Callers fill in the rest through the returned
// pointer, which is the same object the table was given.
template <class T>
T* addRow(int id) {
    auto* r = new T();
    r->Id = id;
    zeph::xconf::TableConfigs::registerConf(T::runtime_typeid(), r);
    return r;
}

// Builds one play row whose Params keep the order of the given ids. An id may itself name a play,
// as 190361 does inside 120361.
void play(int id, std::initializer_list<int> params) {
    auto* p = addRow<cfg::PlayEditorConfig>(id);
    for (int pid : params) {
        auto pc = std::make_unique<cfg::ParamConfig>();
        pc->ParamId = pid;
        p->Params.push_back(std::move(pc));
    }
}

// Both plays are looked up here and kept as links, so their rows must be registered before the
// classification that names them. A constPlay of 0 means the type has no fixed play.
void classification(int id, int constPlay, int addPlay) {
    auto* c = addRow<cfg::PlayEditorClassificationConfig>(id);
    if (constPlay) c->Plays.push_back(zeph::xconf::TableConfigs::get<cfg::PlayEditorConfig>(constPlay));
    c->DefaultPlay = zeph::xconf::TableConfigs::get<cfg::PlayEditorConfig>(addPlay);
}

// Fills the config tables on the first document that parses; later inputs reuse the rows. The
// order inside matters: parameters, then plays, then the classifications that look the plays up.
void registerContent() {
    static const bool done = [] {
        for (int id : {LP::PARAM_TEAM_MAX_MEMBER_NUM, LP::PARAM_TEAM_INITIAL_SCORE, LP::PARAM_TIME_LIMIT,
                       LP::PARAM_COMPARE_VALUE, LP::PARAM_AREA_SCORE}) {
            auto* r = addRow<cfg::ValueTypeParamConfig>(id);
            r->Min = -1000.0f;
            r->Max = 1000.0f;
            r->VisibleMask = 4;
        }
        for (int id : {LP::PARAM_TEAM_SCORE_SOURCE, LP::PARAM_RANK_MODE, LP::PARAM_RANK_END_ACTION,
                       LP::PARAM_RANK_COMBINE, LP::PARAM_RANKING_ORDER, LP::PARAM_RANK_TARGET_CAMP,
                       LP::PARAM_VICTORY_TARGET_CAMP, LP::PARAM_COMPARE, LP::PARAM_VICTORY_RESULT,
                       LP::PARAM_TIMEOUT_RESULT, LP::PARAM_AREA_CAMP, LP::PARAM_AREA_INDEX, LP::PARAM_AREA_TRIGGER,
                       LP::PARAM_AREA_ENTITY_KINDS, LP::PARAM_AREA_SCORE_TARGET, LP::PARAM_AREA_EFFECT}) {
            auto* r = addRow<cfg::EnumTypeParamConfig>(id);
            // Gives every enum parameter the same 28 choices, the texts "-5" to "22", so negative
            // values are on offer as well.
            for (int v = -5; v <= 22; ++v) {
                auto c = std::make_unique<cfg::EnumTypeParamConfig::EnumValueConfig>();
                c->Value = std::to_string(v);
                r->Choices.push_back(std::move(c));
            }
            r->VisibleMask = 4;
        }
        auto* text = addRow<cfg::TextTypeParamConfig>(50020384);
        text->VisibleMask = 4;
        text->AppendIndex = true;
        play(190361, {LP::PARAM_TIME_LIMIT});
        play(120361, {LP::PARAM_TEAM_MAX_MEMBER_NUM, LP::PARAM_TEAM_SCORE_SOURCE, LP::PARAM_TEAM_INITIAL_SCORE,
                      50020384, 190361});
        play(LP::RANK_RULE_SETTING_ENTRY, {LP::PARAM_RANK_MODE, LP::PARAM_TIME_LIMIT, LP::PARAM_RANK_END_ACTION,
                                           LP::PARAM_RANK_COMBINE, LP::PARAM_RANKING_ORDER});
        play(150361, {LP::PARAM_RANK_TARGET_CAMP, LP::PARAM_COMPARE, LP::PARAM_COMPARE_VALUE});
        play(170361, {LP::PARAM_AREA_CAMP, LP::PARAM_AREA_INDEX, LP::PARAM_AREA_TRIGGER, LP::PARAM_AREA_ENTITY_KINDS,
                      LP::PARAM_AREA_SCORE, LP::PARAM_AREA_SCORE_TARGET, LP::PARAM_AREA_EFFECT});
        play(LP::VICTORY_RULE_SETTING_ENTRY, {LP::PARAM_TIME_LIMIT, LP::PARAM_TIMEOUT_RESULT});
        play(180361, {LP::PARAM_VICTORY_TARGET_CAMP, LP::PARAM_COMPARE, LP::PARAM_COMPARE_VALUE, LP::PARAM_VICTORY_RESULT});
        classification(LP::PLAY_TYPE_TEAM, 0, 120361);
        classification(LP::PLAY_TYPE_RANK_RULE, LP::RANK_RULE_SETTING_ENTRY, 150361);
        classification(LP::PLAY_TYPE_AREA_EVENT, 0, 170361);
        classification(LP::PLAY_TYPE_VICTORY_RULE, LP::VICTORY_RULE_SETTING_ENTRY, 180361);

        // These rows chain by id: editor entity 1 points to entity 1001, whose ConfigId 100 is the
        // id of the hero row with the collision shape.
        auto* e = addRow<config::hero::EntityConfig>(1001);
        e->EntityType = 1;
        e->ConfigId = 100;
        e->Layer = 3;
        e->AreaEventMask = 1;
        addRow<cfg::MapEditorEntityConfig>(1)->EntityId = 1001;
        auto* hero = addRow<config::hero::HeroConfig>(100);
        hero->Collidable = hero->BodyActive = true;
        hero->Collision = std::make_unique<config::hero::CollisionConfig>();
        hero->Collision->Shape = 1;
        auto* s = addRow<config::map::SceneInitConfig>(config::map::kFallbackSceneId);
        // Equal minimum and maximum leave no spread in the block size or the block counts of the
        // fallback scene.
        s->BlockSizeMin = s->BlockSizeMax = 3;
        s->BlocksAcrossMin = s->BlocksAcrossMax = 4;
        s->BlocksDownMin = s->BlocksDownMax = 4;
        return true;
    }();
    (void)done;
}

// Edits driven by the document's own numbers, the way the editor would make them.
void edit(LogicPlayMgr& mgr, const pto::mapeditor::WorkshopData& doc) {
    LP::LevelData* level = mgr.curLevel();
    // The last slot is deliberately none of the four named types, so one number in five by
    // remainder tries an edit with a type outside them.
    const int types[] = {LP::PLAY_TYPE_TEAM, LP::PLAY_TYPE_RANK_RULE, LP::PLAY_TYPE_AREA_EVENT,
                         LP::PLAY_TYPE_VICTORY_RULE, -1};
    int step = 0;
    for (uint32_t n : doc.playeditordata().levellist()) {
        // Only the first 16 numbers are used, which bounds the work a long level list can cause.
        if (++step > 16) break;
        const int type = types[n % 5];
        // Entry and param each run from -1 to 6, so indexes below and beyond the lists are tried
        // too. For n = 5200: n % 5 = 0 picks the team type, 650 % 8 - 1 gives entry 1, 81 % 8 - 1
        // gives param 0, and 10 % 7 = 3 picks the bool edit, with value true because bit 0x1000 is
        // set.
        const int entry = static_cast<int>(n >> 3) % 8 - 1;
        const int param = static_cast<int>(n >> 6) % 8 - 1;
        switch ((n >> 9) % 7) {
            case 0: mgr.AddPlayData(level, type); break;
            case 1: mgr.DelPlayData(level, type, entry); break;
            // This case and the next two differ in the value's type, which selects the int, bool
            // or float overload. The type is chosen without regard to what kind of parameter is
            // hit, and the numbers can lie far outside the registered range of -1000 to 1000.
            case 2: mgr.SetParamData(level, type, entry, param, static_cast<int>(n >> 12)); break;
            case 3: mgr.SetParamData(level, type, entry, param, (n & 0x1000) != 0); break;
            case 4: mgr.SetParamData(level, type, entry, param, static_cast<float>(n) / 7.0f); break;
            case 5: mgr.ResetAllParamDataInOnePlay(level, type, entry); break;
            // The level pointer is fetched again after a switch, so that later edits go to the
            // level that is now current.
            default: mgr.ChangeLevel(static_cast<int>(n % 4)); level = mgr.curLevel(); break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size > (1u << 16)) return 0;
    pto::mapeditor::WorkshopData doc;
    // A document that doesn't parse leaves here, before any hooks, players or battle state exist
    // that would need undoing.
    if (!doc.ParseFromArray(data, static_cast<int>(size))) return 0;
    registerContent();
    // Declared outside the inner block so that the bus outlives the rule managers and the battle.
    auto events = std::make_unique<LogicEventSystem>();
    match_rules::install();
    match_rules::beginBattle();
    // The seed depends only on the input's length, so replaying an input repeats its random
    // sequence. Adding 1 keeps the seed above zero for an empty document.
    RandNum::Instance().Initialize(static_cast<int>(size) + 1, false);
    {
        auto mgr = std::make_unique<LogicPlayMgr>();
        mgr->Init();
        mgr->installHooks();
        mgr->LoadDataFromProto(doc.playeditordata(), 1);
        mgr->ChangeLevel(0);
        edit(*mgr, doc);

        // Save, then load the saved form on a fresh manager.
        pto::mapeditor::WorkshopData saved;
        // The saved form includes the edits made above. The second manager doesn't install hooks,
        // so the battle below still runs under the first one.
        mgr->SaveDataToProto(&saved);
        LogicPlayMgr again;
        again.Init();
        again.LoadDataFromProto(saved.playeditordata(), 0);
        again.ChangeLevel(static_cast<int>(size % 3));

        // One player per camp, with keys 9001 to 9003 and the seat equal to the camp.
        for (int camp = 1; camp <= 3; ++camp) {
            PlayInfo::DataForInit d;
            d.common.seatIndex = camp;
            d.common.key = 9000 + camp;
            d.common.camp = camp;
            PlayerInfoManager::Instance().addPlayer(d);
        }
        CBattleSceneManager* scene = CBattleSceneManager::Instance();
        // The map level of the first play position, when the document names one that exists.
        const auto& maps = doc.mapeditordata();
        const pto::mapeditor::MapEditorLevelData* mapLevel = nullptr;
        // The level list holds indexes into the data list. The unsigned comparison rejects an
        // index past the end before it is cast to int: with two data entries, index 2 leaves
        // mapLevel null and the default scene is used.
        if (maps.levellist_size() > 0 && maps.levellist(0) < static_cast<uint32_t>(maps.datalist_size()))
            mapLevel = &maps.datalist(static_cast<int>(maps.levellist(0)));
        const bool laidOut = mapLevel ? scene->InitBattleScene(*mapLevel) : scene->InitBattleScene(nullptr, 1, false);
        if (laidOut) {
            SMapInfo custom(std::string(), false);
            BattleManager::InitData init;
            init.mapInfo = &custom;
            BattleManager* bm = BattleManager::create(init);
            bm->init();
            battlefuzz::checkTreeOrder(bm);
            bm->setLogicPlayMgr(mgr.get());
            LP::LevelData* level = mgr->curLevel();
            for (int f = 0; f < 30; ++f) {
                bm->updateSingleFrame();
                // True at frames 0, 10 and 20. The area effect calls then get the pairs 0 and 0, 2
                // and 1, 0 and 2 from f % 4 and f % 3.
                if (f % 10 == 0) {
                    mgr->CheckGameEndByVictoryRule(level);
                    mgr->CheckGameEndByRankRule_ConstTime(level);
                    mgr->CheckGameEndByKDAChange(true);
                    mgr->CalculateScoreByDeath(level);
                    mgr->CalculateScoreByRevive(level);
                    // Keys are copied first so that the entity map isn't being iterated while area
                    // effects run, as an effect could change it.
                    std::vector<int> keys;
                    for (const auto& ke : bm->getEntityMap()) keys.push_back(ke.key);
                    for (int key : keys) mgr->DoAreaEffect(level, f % 4, key, f % 3);
                }
            }
            (void)mgr->GetTimeLimit(level);
            (void)mgr->GetRankingOrder(level);
            // The battle holds a plain pointer to the manager that this block owns, so it is
            // detached before the battle is taken down.
            bm->setLogicPlayMgr(nullptr);
            battlefuzz::expectTreeWalkAnswers(bm);
            bm->deInit();
        }
        // Runs even when no scene was laid out, and while the rule manager is still alive.
        BattleManager::destroyInstance();
        CustomTimer::s_Instance.Clear();
    }
    // The remaining state is process-wide. The players added above are cleared and both hook
    // tables return to their defaults, so the next input starts without hooks or players from this
    // one.
    match_rules::endBattle();
    PlayerInfoManager::Instance().clearPlayerData();
    MatchHooks::get() = MatchHooks{};
    BattleManager::hooks() = BattleWorldHooks{};
    return 0;
}
