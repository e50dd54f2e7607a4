// The watch windows only watch: a scripted battle gives the same digests with both windows
// seating its heroes, updated every frame and touched now and then, as without them.

#include "tests/battle_ui/WatchFixture.h"

#include "battle/match/ScriptedBattle.h"

using namespace watchtest;

namespace {

class WatchBattleTest : public WatchTest {
protected:
    // Plays one battle and returns an entry per progress record: its frame number, then its
    // digest. Seed, hero count, map and time limit are fixed here, so the windows are the one
    // thing two calls vary, provided the player records are cleared before each.
    std::vector<std::string> run(bool windows) {
        battletest::addMapRow(battletest::kMatchMap, 2, "{}");
        ScriptedBattle::Config c;
        c.seed = 777;
        c.heroes = 6;
        c.heroEntity = battletest::kFreeHero;
        c.mapId = battletest::kMatchMap;
        c.gameLimit = 8.0f;
        BattleHUD_OB* ob = nullptr;
        BattleHUD_Spectator* live = nullptr;
        if (windows) {
            ob = make<BattleHUD_OB>();
            live = make<BattleHUD_Spectator>();
        }
        ScriptedBattle battle;
        EXPECT_TRUE(battle.start(c));
        // The cap of 5000 frames ends the loop even if the battle never reports its end.
        for (int frame = 0; !battle.gameOver() && frame < 5000; ++frame) {
            tresk::testsupport::asSceneStep([&] { battle.logicFrame(); });
            if (!windows) continue;
            tresk::testsupport::asTimerOf(ob, [&] { ob->updateOB(1.f / 30.f); });
            tresk::testsupport::asTimerOf(live, [&] { live->updateOB(1.f / 30.f); });
            // Touches come on frames 0, 60, 120 and so on, after both windows had that frame's
            // update.
            if (frame % 60 == 0) {
                tresk::testsupport::asPressOf(live, [&] { live->openLineChart(); });
                engine::Node* head = at(ob, std::string(BattleHUD_OB::kTeams) + "1/P1/Head");
                tresk::testsupport::asPressOf(head, [&] { ob->onClickPlayerHead(head, T::Ended); });
                tresk::testsupport::asPressOf(live, [&] { live->playBar().onClickFast(nullptr, T::Ended); });
                // A head touch that the observer HUD acts on lands in watch.followed; its latest
                // key becomes the spectator HUD's main hero, or 0 while none is recorded.
                tresk::testsupport::asSceneStep(
                    [&] { live->setMainHero(watch.followed.empty() ? 0 : watch.followed.back()); });
            }
        }
        std::vector<std::string> out;
        for (const auto& p : battle.progress()) out.push_back(std::to_string(p.frame) + " " + p.digest);
        if (windows) {
            // With no hero seated, equal digests would say nothing about the windows.
            EXPECT_FALSE(ob->getPlayerSlots().empty());
            tresk::testsupport::asSceneStep([&] { live->endSpectator(); });
            harness->frames(2);
        }
        battle.stop();
        // As the next battle's entry takes the last one's HUDs down.
        tresk::testsupport::asSceneEntry([&] {
            if (ob) ob->removeFromParent();
            if (live) live->removeFromParent();
        });
        return out;
    }
};

TEST_F(WatchBattleTest, TheWindowsNeverChangeTheModel) {
    // SetUp already built a match world. It is taken down before the scripted battle starts, and
    // bm is cleared because it would dangle.
    bm->deInit();
    BattleManager::destroyInstance();
    bm = nullptr;
    PlayerInfoManager::Instance().clearPlayerData();
    const std::vector<std::string> want = run(false);
    // Guards the comparison below against passing on two empty lists.
    ASSERT_GE(want.size(), 2u);
    PlayerInfoManager::Instance().clearPlayerData();
    EXPECT_EQ(run(true), want);
}

}  // namespace
