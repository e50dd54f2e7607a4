// One update of the live-spectating HUD over 9 players with nothing changing (team rows, the
// player list, the followed player's panel and the chart's open player page) against setting
// the same texts and images on the same rows once. The update should cost at most 3 times that.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/DoorKeyRing.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/ui/BattleHUD_Spectator.h"
#include "battle/ui/ResultSupport.h"
#include "battle/ui/WatchLinks.h"
#include "bench/BattleBenchWorld.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "testkit/AppWays.h"

namespace {

// Fixed answers for what the HUD asks about the battle around it. The server frame stays at 2700,
// so nothing derived from it changes between updates.
struct Links : WatchLinks {
    bool isBattleScene() const override { return true; }
    bool hasWorldLayer() const override { return true; }
    bool isDemonKing(int) const override { return false; }
    int serverFrame() const override { return 2700; }
};

// A running battle with nine heroes and an open spectator HUD, built and torn down by each
// benchmark call. The library may call a benchmark several times while it settles the iteration
// count, so the destructor has to leave the globals ready for another start.
struct Bench {
    // Declared first, so the event system exists before the constructor body fires events and is
    // destroyed after the other members.
    std::unique_ptr<LogicEventSystem> events = std::make_unique<LogicEventSystem>();
    Links links;
    SMapInfo map;
    BattleManager* bm = nullptr;
    BattleHUD_Spectator* hud = nullptr;
    std::vector<int> keys;

    Bench() {
        // Drops the log lines, so that writing them does not count in the time.
        engine::setLogSink([](const std::string&) {});
        auto& fu = engine::FileUtils::getInstance();
        fu.setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        fu.setSearchPaths({std::string(TRESK_SOURCE_DIR) + "/res"});
        battlebench::addWorldRows();
        bm = battlebench::startWorld(map);
        Watch::swap(&links);
        auto& director = engine::Director::getInstance();
        auto* stage = engine::Scene::create();
        tresk::testsupport::asLaunchOf(stage, [&] { director.runWithScene(stage); });
        // The watch HUD the battle scene builds on entering, and the heroes it enters with.
        const engine::acts::Scope entry(engine::doors::key(), engine::acts::Context::Opening, stage->windowName(), stage->serial());
        // Created inside the Opening scope above, which lasts to the end of the constructor and so
        // also covers the heroes, the chart and the first update.
        hud = BattleHUD_Spectator::create();
        stage->addChild(hud);
        PlayerInfoManager& pm = PlayerInfoManager::Instance();
        for (int i = 0; i < 9; ++i) {
            // Three heroes to a camp: i = 0 to 2 go to camp 1, 3 to 5 to camp 2 and 6 to 8 to camp
            // 3. They stand 40 apart, from x = 300 to 620.
            Entity* e = battlebench::addHero(bm, 1 + i / 3, 300.f + static_cast<float>(i) * 40.f, 300.f);
            PlayInfo::DataForInit d;
            d.common.seatIndex = i + 1;
            // The player's record carries the key of its hero's entity, which is what ties the two
            // together.
            d.common.key = e->getKey();
            d.common.camp = 1 + i / 3;
            d.common.nickName = "player" + std::to_string(i + 1) + "#1";
            d.common.accountId = "acc" + std::to_string(i);
            pm.addPlayer(d);
            // Fired after addPlayer, so a listener can already find the record of the new hero's
            // player.
            CreateEntityEventArgs a;
            a.entity = e;
            events->EntityCreate.FireEvent(a, true);
            // Kept in creation order, camp by camp; setSame works out its index from that order.
            keys.push_back(e->getKey());
        }
        // Sorted once, when all nine players are in.
        pm.sortAllInfos();
        // The fifth hero, in seat 5, is the middle one of camp 2.
        hud->setMainHero(keys[4]);
        hud->openLineChart();
        // One update and one frame of zero length run here, so the first filling of the widgets is
        // not measured.
        hud->updateOB(0.f);
        director.mainLoop(0.f);
    }
    ~Bench() {
        // The HUD leaves first, while the director, the players and the world it shows still
        // exist. The link pointer is cleared in this body because links is a member and is gone
        // soon after it.
        tresk::testsupport::asSceneLeave([this] { hud->removeFromParent(); });
        engine::Director::getInstance().reset();
        Watch::install(nullptr);
        PlayerInfoManager::Instance().clearPlayerData();
        battlebench::stopWorld(bm);
    }
    // The same texts and images the update writes, each set once.
    void setSame() {
        using resultui::child;
        // If every widget is found, one call sets 113 texts and 95 icons: five of each on 18 rows,
        // two texts on each of nine list entries, and five of each on the panel.
        for (int t = 1; t <= 3; ++t)
            for (int p = 1; p <= 3; ++p) {
                // Team 2, place 3 gives index 5, the sixth hero added.
                const int key = keys[static_cast<size_t>((t - 1) * 3 + p - 1)];
                // Each player has two rows with the same inner layout, one in the HUD's team list
                // and one on the chart's player page.
                for (engine::Node* row : {child(hud->getRootNode(), std::string(BattleHUD_Spectator::kTeams) + std::to_string(t) + "/P" + std::to_string(p)),
                                          child(hud->getLineChartWnd(), "Wnd/Playerinfo/Team_" + std::to_string(t) + "/P" + std::to_string(p))}) {
                    resultui::setText(child(row, "Name"), "player");
                    resultui::setText(child(row, "Scroce_0/Num"), "0");
                    resultui::setText(child(row, "Scroce_1/Num"), "0");
                    resultui::setText(child(row, "KDA"), "0/0/0");
                    resultui::setText(child(row, "Head/Lv/Num"), "1");
                    for (int i = 1; i <= 5; ++i) resultui::loadFrame(child(row, "Skill/Icon_" + std::to_string(i)), BattleHUD_View_Base::kEmptySkillIcon);
                }
                // The list numbers its entries 1 to 9 straight through the teams, so team 2, place
                // 3 is entry 6.
                engine::Node* entry = child(hud->getRootNode(), "Root/Node_LT/Player_List/PlayerName/" + std::to_string((t - 1) * 3 + p));
                entry->setTag(key);
                resultui::setText(child(entry, "Name"), "player");
                resultui::setText(child(entry, "Name_View"), "player#1");
            }
        engine::Node* panel = child(hud->getRootNode(), "Root/Node_MB/Bottom/SelectPlayer");
        for (const char* path : {"Name", "Scroce_0/Num", "Scroce_1/Num", "KDA", "Head/Lv/Num"}) resultui::setText(child(panel, path), "0");
        for (int i = 1; i <= 5; ++i) resultui::loadFrame(child(panel, "Skill/Icon_" + std::to_string(i)), BattleHUD_View_Base::kEmptySkillIcon);
    }
};

// The step is zero, so no time passes for the HUD from one update to the next.
void BM_SpectatorUpdate9Players(benchmark::State& state) {
    Bench b;
    // The HUD's update is a timer of the battle scene.
    for (auto _ : state) tresk::testsupport::asTimerOf(b.hud, [&] { b.hud->updateOB(0.f); });
}
void BM_SetTheSameWidgetsOnce(benchmark::State& state) {
    Bench b;
    // Looking up each widget by path and building the path strings are timed along with the
    // setting.
    for (auto _ : state) b.setSame();
}
BENCHMARK(BM_SpectatorUpdate9Players);
BENCHMARK(BM_SetTheSameWidgetsOnce);

}  // namespace

BENCHMARK_MAIN();
