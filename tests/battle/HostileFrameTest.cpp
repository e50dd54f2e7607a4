// The relay hands one player's operations to every client as they came. A frame whose every
// operation has every field at the edges of its type (seats nobody holds, directions past a
// turn, levels past any row, saved data at the limits of int), applied to the sample root's
// networked battle with four heroes seated, must play alike on two clients: a fresh one, and
// one whose process played a battle before with its heap laid out otherwise. The golden
// digests pin what every build makes of it.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "battle/battle.pb.h"
#include "battle/match/BattleFieldController.h"
#include "battle/match/BattleManager.h"
#include "battle/match/CustomTimer.h"
#include "battle/match/MatchRules.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/match/ScriptedBattle.h"
#include "battle/match/StateDigest.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/RandNum.h"
#include "config/InitConfigData.h"
#include "config/Role/RewardRecords.h"
#include "engine/base/FileUtils.h"
#include "equip/equip.pb.h"
#include "events/LogicEventSystem.h"
#include "mapinfo/SMapInfo.h"
#include "room2/room2.pb.h"
#include "tests/config/ConfigTestUtil.h"

// Named: the unity build puts this file beside others with names of their own.
namespace hostile_frame {

using namespace pto::battle;

constexpr int kMap = 1001;
constexpr uint32_t kHero = 3000000;
constexpr int kSeats = 4;
constexpr int kEdges = 7;
const uint32_t kU[kEdges] = {0u, 1u, 89u, 90u, 0x7fffffffu, 0x80000000u, 0xffffffffu};
const int32_t kS[kEdges] = {INT32_MIN, -2, -1, 0, 89, 90, INT32_MAX};
// Seated players first, then seats nobody holds.
const uint32_t kSeat[kEdges] = {1u, 2u, 3u, 4u, 0u, 0x80000000u, 0xffffffffu};
const char* const kText[kEdges] = {"",     "7", "2147483648", "-2147483649", "-teamend 2147483647", "-addskill 99999999999",
                                   "-end"};

template <class Op>
Op* keyed(Op* op, int i) {
    op->set_number(kU[(i + 3) % kEdges]);
    op->set_playerindex(kSeat[i]);
    return op;
}

void effects(pto::room::Enhance* e, int i) {
    for (int k = 0; k < 3; ++k) {
        auto* x = e->add_enhanceeffect();
        x->set_effectid(kU[(i + k) % kEdges]);
        x->set_effectper(kS[(i + k) % kEdges]);
    }
}

std::string levelData(int i) {
    pto::room2::LevelSaveData d;
    const int32_t v = kS[i];
    d.set_entityindex(v);
    d.set_camp(v);
    d.set_level(i % 2 == 0 ? 1 : v);  // an even one joins
    d.set_exp(v);
    d.set_dropexp(v);
    d.set_scorelevel(v);
    d.set_score(v);
    d.set_maxblood(v);
    d.set_blood(v);
    d.set_speed(v);
    d.set_energy(v);
    d.set_maxenergy(v);
    d.set_maxexp(v);
    d.set_itemskill(v);
    d.set_bodyscale(v);
    d.set_mushroomscope(v);
    d.set_damage(v);
    d.set_damagescope(v);
    d.add_customvaluelist(v);
    d.add_itembufflist(v);
    d.mutable_skillconfig()->set_configid(v);
    d.mutable_skillconfig()->add_selectedskilllist(v);
    d.mutable_skillconfig()->add_canselectskilllist(v);
    d.set_kill(v);
    return d.SerializeAsString();
}

std::string bringData(int i) {
    pto::equip::SPVEBringInfo b;
    auto* item = b.add_bringinfos();
    item->set_id(kU[i]);
    item->set_equipskillid(kU[i]);
    auto* p = item->mutable_proinfos()->add_proinfos();
    p->set_protype(kU[i]);
    p->set_provalue(kU[i]);
    return b.SerializeAsString();
}

// Every kind of operation, kEdges of each, every field at an edge; leaving only when told.
// The seated players (i below kSeats) take the values past every range, the others the
// values inside them: those join with valid teams and their saved data at the limits of int.
void hostile(SFrameUpdate* f, bool leave) {
    for (int i = 0; i < kEdges; ++i) {
        const int e = (i + kSeats) % kEdges;
        keyed(f->add_cmdmove(), i)->set_thumbnaildir(kS[e]);
        keyed(f->add_cmdnormalattack(), i);
        auto* skill = keyed(f->add_cmdskill(), i);
        skill->set_skillindex(kU[e]);
        skill->set_thumbnaildir(kS[e]);
        auto* aimed = keyed(f->add_cmdskill(), i);  // a button that exists, aimed past a turn
        aimed->set_skillindex(static_cast<uint32_t>(2 + i));
        aimed->set_thumbnaildir(kS[e]);
        keyed(f->add_cmdaddskill(), i)->set_skillid(kU[e]);
        keyed(f->add_gmcommand(), i)->set_commandstring(kText[e]);
        keyed(f->add_disconnectevent(), i)->set_disconnect(i % 2 == 0);
        auto* chat = keyed(f->add_cmdbattlechat(), i);
        chat->set_chatmsg(kText[e]);
        chat->set_camp(kU[e]);
        chat->set_chattype(static_cast<ChatType>(1 + i % 3));
        chat->set_fasttipstype(kU[e]);
        chat->set_extramparm(std::string(static_cast<std::size_t>(i), '\xff'));
        auto* hero = keyed(f->add_cmdaddhero(), i);
        hero->set_heroid(i % 2 == 0 ? kHero : kU[e]);
        hero->set_teamindex(kU[e]);
        hero->set_herolv(kU[i]);
        effects(hero->add_enhance(), i);
        effects(hero->add_choosepet(), i);
        effects(hero->mutable_chooseskill(), i);
        auto* info = hero->mutable_playerinfo();
        info->set_nickname(kText[i]);
        info->set_accountid(kText[i]);
        info->set_headicon(kU[i]);
        info->set_nationalflag(kS[i]);
        info->set_viplvl(kS[i]);
        hero->set_pvedata(levelData(i));
        hero->set_pvebringdata(bringData(i));
        keyed(f->add_cmdrevive(), i);
        keyed(f->add_cmdenternextbattle(), i);
        if (leave) keyed(f->add_cmdleavebattle(), i);
        keyed(f->add_cmdenterroomlimit(), i);
        keyed(f->add_cmdroomend(), i);
        keyed(f->add_cmdprepareend(), i)->set_lastpreparetime(kU[e]);
        keyed(f->add_cmdroominvalid(), i);
        auto* pick = keyed(f->add_cmdselecthero(), i);
        pick->set_heroselectid(kU[e]);
        pick->set_herolv(kU[e]);
        pick->set_nickname(kText[e]);
        pick->set_teamindex(kU[e]);
        pick->set_chooseskillid(kU[e]);
        pick->add_choosepetid(kU[e]);
        keyed(f->add_cmdopenmic(), i)->set_camp(kU[e]);
        keyed(f->add_cmdchangepet(), i)->set_petindex(kU[e]);
    }
}

// The seated players' own moves and presses, as the bots make them.
void plain(SFrameUpdate* f, int frame) {
    for (int seat = 1; seat <= kSeats; ++seat) {
        const uint32_t number = static_cast<uint32_t>(frame * 2);
        if ((frame + seat) % 6 == 0) {
            auto* op = f->add_cmdmove();
            op->set_number(number);
            op->set_playerindex(static_cast<uint32_t>(seat));
            op->set_thumbnaildir((frame * 7 + seat * 13) % 90);
        }
        if ((frame + seat) % 10 == 0) {
            auto* op = f->add_cmdskill();
            op->set_number(number + 1);
            op->set_playerindex(static_cast<uint32_t>(seat));
            op->set_skillindex(static_cast<uint32_t>(2 + seat % 3));
        }
    }
}

// The hostile frame at frames 31 and 61 of a networked battle of 120: the digests after each,
// between them and at the end.
std::vector<std::string> play() {
    auto events = std::make_unique<LogicEventSystem>();
    match_rules::install();
    match_rules::beginBattle();
    RandNum::Instance().Initialize(424243, false);
    SMapInfo map(kMap);
    EXPECT_TRUE(CBattleSceneManager::Instance()->InitBattleScene(map.GetParseValue("A_I_SceneList"), 1, false));
    BattleManager::InitData init;
    init.isSingleGame = false;
    init.mapInfo = &map;
    BattleManager* bm = BattleManager::create(init);
    bm->init();
    std::vector<pto::room::AIInfo> ai;
    bm->enterBattle(nullptr, ai, map.GetMapType(), map.GetRoomType(), 1);
    MatchClock::Instance().setTime(0.0f, 0.0f, 60.0f, 0.0f);

    BattleFieldController controller;
    std::vector<std::string> digests;
    for (int frame = 1; frame <= 120; ++frame) {
        SFrameUpdate_Impl unit;
        SFrameUpdate* f = unit.add_frames();
        if (frame == 1) {
            for (int seat = 1; seat <= kSeats; ++seat) {
                auto* op = f->add_cmdaddhero();
                op->set_number(0);
                op->set_playerindex(static_cast<uint32_t>(seat));
                op->set_heroid(kHero);
                op->set_teamindex(static_cast<uint32_t>(1 + seat % 2));
                op->mutable_playerinfo()->set_nickname("p" + std::to_string(seat));
                op->mutable_playerinfo()->set_accountid("a" + std::to_string(seat));
            }
        } else {
            plain(f, frame);
        }
        if (frame == 31 || frame == 61) hostile(unit.add_frames(), frame == 61);
        controller.handleFrameUpdate(unit);
        bm->updateSingleFrame();
        PlayerInfoManager& pm = PlayerInfoManager::Instance();
        if (frame == 1) {
            EXPECT_EQ(bm->getCharacterMap().size(), static_cast<std::size_t>(kSeats));
        }
        // Two seats nobody held joined with saved data at the limits, and stayed to play.
        if (frame == 31) {
            EXPECT_NE(pm.getPlayInfoByIndex(0), nullptr);
            EXPECT_NE(pm.getPlayInfoByIndex(-1), nullptr);
            EXPECT_NE(pm.getPlayInfoByIndex(1), nullptr);
        }
        if (frame == 61) {
            EXPECT_EQ(pm.getPlayInfoByIndex(1), nullptr);
        }
        if (frame == 31 || frame == 45 || frame == 61 || frame == 120)
            digests.push_back(std::to_string(frame) + " " + std::to_string(RandNum::Instance().drawCount()) + " " +
                              std::to_string(RandNum::Instance().lastCallMark()) + " " +
                              FormatDigest(ComputeStateDigest(*bm)));
    }
    bm->deInit();
    BattleManager::destroyInstance();
    CustomTimer::s_Instance.Clear();
    match_rules::endBattle();
    PlayerInfoManager::Instance().clearPlayerData();
    return digests;
}

// Frames 31, 45, 61 and 120: frame, draws, last draw mark, digest.
const char* const kGolden[] = {
    "31 1786 1192227 world=ee11aece0929fceb entities=5a730a222bf9f30b physics=c80e4325edca6490 "
    "states=8bb900751ba6feaf objects=cbf29ce484222325 skills=88e49dfe91b5992f heroes=ff92dc8e992cb01c "
    "area=43820797564753bf match=cdc60e192d22e836",
    "45 1786 1192227 world=011f78e88ad6a48f entities=e47c53155ce8159a physics=feb6b589b2d3de76 "
    "states=fe1bf24fd3d05bd1 objects=cbf29ce484222325 skills=28117a27ba363f3e heroes=7d43cd4063951ec5 "
    "area=43820797564753bf match=d5740b41b4293e66",
    "61 1790 0 world=e3c188253582a64f entities=f4f39382da0529cb physics=50e2cf465ea21a0e "
    "states=373f655dc6942830 objects=cbf29ce484222325 skills=1286c03807d78b4f heroes=7806be21ac673759 "
    "area=a9b7b406569e2dca match=4961b2cce630c1b1",
    "120 1835 0 world=620ccd991e0efa9c entities=f4f39382da0529cb physics=50e2cf465ea21a0e "
    "states=373f655dc6942830 objects=cbf29ce484222325 skills=9cec3ff8308efd4f heroes=7806be21ac673759 "
    "area=cb4fc9418e3f7fb9 match=4961b2cce630c1b1",
};

class HostileFrame : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        ASSERT_TRUE(InitConfigData::init()) << log.all();
    }
    void TearDown() override { config::Role::RewardModule::maxScoreReward = nullptr; }
    configtest::ScratchRoot scratch;  // restores the root and the registry afterwards
    configtest::LogCapture log;
};

TEST_F(HostileFrame, EveryFieldAtItsEdgesPlaysAlikeOnTwoClients) {
    const std::vector<std::string> first = play();
    ASSERT_EQ(first.size(), 4u);

    // The second client played a battle before, and its heap is laid out otherwise.
    {
        LogicEventSystem events;
        ScriptedBattle before;
        ScriptedBattle::Config c;
        c.seed = 9;
        c.frameLimit = 90;
        ASSERT_TRUE(before.start(c));
        before.runToEnd();
        before.stop();
    }
    std::mt19937 gen(3);
    std::vector<std::unique_ptr<char[]>> junk;
    for (int i = 0; i < 1000; ++i) junk.emplace_back(new char[1 + gen() % 2048]);
    EXPECT_EQ(play(), first);

    const std::size_t n = sizeof kGolden / sizeof kGolden[0];
    if (n != first.size() || first[0] != kGolden[0]) {
        for (const auto& d : first) std::printf("    \"%s\",\n", d.c_str());
        FAIL() << "golden list has " << n << " entries";
    }
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(first[i], kGolden[i]) << "entry " << i;
}

}  // namespace hostile_frame
