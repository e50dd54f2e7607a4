// The pet fighting model: its ten handlers and what each fires, the lookups over its state and
// the tables, team arrangement and the two sends, the limits read from server settings, the
// activities, the guide step and the story red points kept in the persisted settings.
#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "common/common.pb.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/pet/PetRecords.h"
#include "config/petfight/PveStageRecords.h"
#include "config/task/TaskRecords.h"
#include "testkit/AppWays.h"
#include "tests/data/PetFightFixture.h"

namespace {

using namespace enhancetest;
using namespace petfighttest;

TEST_F(PetFightModelTest, HandlersKeepWhatTheirMessageCarriesAndFireTheirEvent) {
    struct Case {
        const char* name;
        // The case gets the fixture itself, whose members are public, so a lambda without captures
        // can still plant values in t.model before it delivers its message.
        std::function<void(PetFightModelTest&)> send;
        std::function<void(const CPetFightingModel&)> check;
        // The exact events in order. An empty list means the message must fire none of the watched
        // ones.
        std::vector<std::string> fired;
    };
    const std::vector<Case> cases = {
        {"array info without sub-messages",
         [](PetFightModelTest& t) { tresk::testsupport::deliverEncoded(pto::logic::SPetFightArrayInfo()); },
         [](const CPetFightingModel& m) {
             EXPECT_TRUE(m.arrayInfos.empty());
             // An assertion that stops the case, because the loop after it indexes the list by
             // difficulty minus one. With nothing sent, difficulties 1 to 3 each start at map 1,
             // stage 0.
             ASSERT_EQ(m.PveProgress.size(), 3u);
             for (int d = 1; d <= 3; ++d) EXPECT_EQ(m.PveProgress[d - 1], (PetFightingCheckpoint{1, 0, d, 0}));
             EXPECT_EQ(m.PveStayStage, (PetFightingCheckpoint{1, 0, 1, 0}));
             EXPECT_EQ(m.lastUseBuffItem, -1);
             EXPECT_EQ(m.UseTeamIdx, 0);
         },
         {"PVEArrayedChange"}},
        {"array info: later progress of a difficulty wins, the stay, search, extras and team index",
         [](PetFightModelTest& t) {
             pto::logic::SPetFightArrayInfo m;
             // Difficulty 2 comes twice, and the second entry, 3 and 7, is the one expected to
             // stand. Difficulty 1 is not sent and keeps its start of map 1, stage 0.
             stage(m.add_pveprogress(), 2, 5, 2);
             stage(m.add_pveprogress(), 3, 7, 2);
             stage(m.add_pveprogress(), 4, 1, 3);
             stage(m.mutable_pvestaystage(), 2, 4, 1);
             m.set_pvestaystamp(5000);
             stage(m.mutable_searchstage(), 2, 6, 1);
             m.set_startsearchstamp(6000);
             // What the model keeps of these is their number, so two entries give an
             // unlockSiteCount of 2.
             m.add_unlockpositions(1);
             m.add_unlockpositions(2);
             // Two buff items are sent and the model keeps the first.
             m.add_lastusebuffitems(910020110);
             m.add_lastusebuffitems(910030110);
             m.mutable_petexpstayinfo()->set_petexpstamp(7000);
             m.mutable_petexpstayinfo()->set_petexpextranum(3);
             m.mutable_petexpstayinfo()->set_goldextranum(4);
             m.set_useteamidx(2);
             m.set_dailymushroomgodpvpnum(6);
             // Sent as 30 and then 10, but compared as a set, so the message order does not matter
             // here.
             m.add_mushroomgodstage(30);
             m.add_mushroomgodstage(10);
             tresk::testsupport::deliverEncoded(m);
         },
         [](const CPetFightingModel& m) {
             EXPECT_EQ(m.getHurdlesProgress(1), (PetFightingCheckpoint{1, 0, 1, 0}));
             EXPECT_EQ(m.getHurdlesProgress(2), (PetFightingCheckpoint{3, 7, 2, 0}));
             EXPECT_EQ(m.getHurdlesProgress(3), (PetFightingCheckpoint{4, 1, 3, 0}));
             EXPECT_EQ(m.PveStayStage, (PetFightingCheckpoint{2, 4, 1, 0}));
             EXPECT_EQ(m.PveStayStamp, 5000);
             EXPECT_EQ(m.SearchStage, (PetFightingCheckpoint{2, 6, 1, 0}));
             EXPECT_EQ(m.StartSearchStamp, 6000);
             EXPECT_EQ(m.unlockSiteCount, 2);
             EXPECT_EQ(m.lastUseBuffItem, 910020110);
             EXPECT_EQ(m.PetExpStamp, 7000);
             EXPECT_EQ(m.PetExpExtraNum, 3);
             EXPECT_EQ(m.GoldExtraNum, 4);
             EXPECT_EQ(m.UseTeamIdx, 2);
             EXPECT_EQ(m.DailyMushroomGodPvpNum, 6);
             EXPECT_EQ(m.MushroomGodStage, (std::set<int32_t>{10, 30}));
         },
         {"PVEArrayedChange"}},
        {"array info: trigger rate read per team, the first mushroom-god stage record wins",
         [](PetFightModelTest& t) {
             pto::logic::SPetFightArrayInfo m;
             auto* a = m.add_infos();
             a->set_idx(1);
             a->set_firstroundpettriggerrate(40);
             // 12.5 has an exact float form, so the check can compare with plain equality.
             a->set_hp(12.5f);
             auto* rule = a->add_firstroundtriggerlist();
             rule->set_rate(7);
             rule->add_mustpetids(kPetA);
             rule->add_otherpetids(kPetC);
             // The second team carries nothing but its index. Its rate and hp must read 0, not the
             // values of the team before it.
             m.add_infos()->set_idx(2);
             // Both records name stage 5. The first, with 1 and 2, stays, and the second, with 9
             // and 9, is ignored. Asking for stage 6, which has no record, gives stage id -1 with
             // zeros.
             auto* s1 = m.add_mushroomgodpvestageinfo();
             s1->set_stageid(5);
             s1->set_dailynum(1);
             s1->set_progress(2);
             auto* s2 = m.add_mushroomgodpvestageinfo();
             s2->set_stageid(5);
             s2->set_dailynum(9);
             s2->set_progress(9);
             tresk::testsupport::deliverEncoded(m);
         },
         [](const CPetFightingModel& m) {
             ASSERT_EQ(m.arrayInfos.size(), 2u);
             EXPECT_EQ(m.arrayInfos[0].firstRoundPetTriggerRate, 40);
             EXPECT_EQ(m.arrayInfos[0].hp, 12.5f);
             ASSERT_EQ(m.arrayInfos[0].firstRoundTriggerList.size(), 1u);
             EXPECT_EQ(m.arrayInfos[0].firstRoundTriggerList[0].rate, 7);
             EXPECT_EQ(m.arrayInfos[0].firstRoundTriggerList[0].mustPetIds, std::vector<int32_t>{kPetA});
             EXPECT_EQ(m.arrayInfos[1].firstRoundPetTriggerRate, 0);
             EXPECT_EQ(m.arrayInfos[1].hp, 0.f);
             EXPECT_EQ(m.getMushGodStageData(5), (MushGodStageInfo{5, 1, 2}));
             EXPECT_EQ(m.getMushGodStageProgress(6), (MushGodStageInfo{-1, 0, 0}));
         },
         {"PVEArrayedChange"}},
        {"stay keeps the fourth int; extras only when present",
         [](PetFightModelTest& t) {
             // Planted here because the loop clears the model just before send. The message writes
             // the three stage ints and the stamp; the spare 9 and the extra count 5 have to
             // survive it.
             t.model.PveStayStage.spare = 9;
             t.model.PetExpExtraNum = 5;
             pto::logic::SPetFightStayPve m;
             stage(m.mutable_stage(), 3, 2, 3);
             m.set_startstamp(900);
             tresk::testsupport::deliverEncoded(m);
         },
         [](const CPetFightingModel& m) {
             EXPECT_EQ(m.PveStayStage, (PetFightingCheckpoint{3, 2, 3, 9}));
             EXPECT_EQ(m.PveStayStamp, 900);
             EXPECT_EQ(m.PetExpExtraNum, 5);
         },
         {"PetFightHurdlesUpdate"}},
        {"search without its stage reads the empty stage",
         [](PetFightModelTest& t) {
             // With no stage set, the message's default stage is read: map 0, stage 0 and
             // difficulty 1. That differs from the model's own starting stage, which has map 1.
             pto::logic::SPetFightSearch m;
             m.set_startsearchstamp(77);
             tresk::testsupport::deliverEncoded(m);
         },
         [](const CPetFightingModel& m) {
             EXPECT_EQ(m.SearchStage, (PetFightingCheckpoint{0, 0, 1, 0}));
             EXPECT_EQ(m.StartSearchStamp, 77);
         },
         {"PetFightHurdlesUpdate"}},
        {"position unlock counts the entries",
         [](PetFightModelTest& t) {
             pto::logic::SPetFightPositionUnlock m;
             // Position 4 comes twice and the count is still 3, so entries are counted and not
             // distinct positions.
             for (uint32_t i : {4u, 4u, 9u}) m.add_unlockpositions(i);
             tresk::testsupport::deliverEncoded(m);
         },
         [](const CPetFightingModel& m) { EXPECT_EQ(m.getPetUnlockSiteCount(), 3); },
         {"UnlockSite"}},
        {"stay prize taken empties the box items",
         [](PetFightModelTest& t) {
             // A box item is planted so that the check can tell an emptied list from one that
             // never held anything.
             t.model.stayLootItems = {{kPetA, 2}};
             pto::logic::SGetPetFightStayPrize m;
             m.set_staystamp(1234);
             tresk::testsupport::deliverEncoded(m);
         },
         [](const CPetFightingModel& m) {
             EXPECT_EQ(m.PveStayStamp, 1234);
             EXPECT_TRUE(m.stayLootItems.empty());
         },
         {"PetFightHurdlesUpdate"}},
        {"box items replace the last list, in message order, counts past an int whole",
         [](PetFightModelTest& t) {
             t.model.stayLootItems = {{kPetA, 2}};
             pto::logic::SShowPetFightStayPrize m;
             // 4294967295 is the largest 32-bit unsigned count. It needs the int64 of
             // stayLootItems, as an int32 would turn it into -1. Id 7 comes before 3 to show that
             // the list is not sorted by id.
             for (const auto& [id, n] : {std::pair{7u, 4294967295u}, std::pair{3u, 1u}}) {
                 auto* e = m.add_list();
                 e->set_itemid(id);
                 e->set_count(n);
             }
             tresk::testsupport::deliverEncoded(m);
         },
         [](const CPetFightingModel& m) {
             EXPECT_EQ(m.stayLootItems, (std::vector<std::pair<int32_t, int64_t>>{{7, 4294967295}, {3, 1}}));
         },
         {"PetFightHurdlesUpdate"}},
        {"an empty box item list empties them",
         [](PetFightModelTest& t) {
             // An empty message counts as a full replacement, so the planted item has to go.
             t.model.stayLootItems = {{kPetA, 2}};
             tresk::testsupport::deliverEncoded(pto::logic::SShowPetFightStayPrize());
         },
         [](const CPetFightingModel& m) { EXPECT_TRUE(m.stayLootItems.empty()); },
         {"PetFightHurdlesUpdate"}},
        {"lost-battle counter",
         [](PetFightModelTest& t) {
             // The counter and its stamp are stored without any of the watched events being fired.
             pto::logic::SResetPetFightPveLoseNum m;
             m.set_num(4);
             m.set_refreshstamp(8888);
             tresk::testsupport::deliverEncoded(m);
         },
         [](const CPetFightingModel& m) {
             EXPECT_EQ(m.loseNum, 4);
             EXPECT_EQ(m.RefreshStamp, 8888);
         },
         {}},
        {"an empty prize list empties the list and still fires",
         [](PetFightModelTest& t) {
             // Planted so that an ignored empty message would leave one entry behind and fail the
             // check.
             t.model.unReceivePrizeList = {{1, 2, 1, 0}};
             tresk::testsupport::deliverEncoded(pto::logic::SPetFightStayPrizeList());
         },
         [](const CPetFightingModel& m) { EXPECT_TRUE(m.unReceivePrizeList.empty()); },
         {"StayPrizeListUpdate"}},
        {"prize list in message order",
         [](PetFightModelTest& t) {
             pto::logic::SPetFightStayPrizeList m;
             stage(m.add_stage(), 2, 3, 1);
             stage(m.add_stage(), 1, 9, 3);
             tresk::testsupport::deliverEncoded(m);
         },
         [](const CPetFightingModel& m) {
             EXPECT_EQ(m.unReceivePrizeList, (std::vector<PetFightingCheckpoint>{{2, 3, 1, 0}, {1, 9, 3, 0}}));
             // The match uses map, stage and difficulty and skips the fourth int, so 42 there
             // still finds the entry that holds 0. Another difficulty finds nothing.
             EXPECT_TRUE(m.inUnReceivePrizeList({1, 9, 3, 42}));
             EXPECT_FALSE(m.inUnReceivePrizeList({1, 9, 2, 0}));
         },
         {"StayPrizeListUpdate"}},
        {"pet exp prize zeroes both extras and fires nothing",
         [](PetFightModelTest& t) {
             // Both extras start above zero and the message carries just a stamp, so the zeros
             // come from the handler itself. PetFightHurdlesUpdate is expected once.
             t.model.PetExpExtraNum = 5;
             t.model.GoldExtraNum = 6;
             pto::logic::SGetPetExpStayPrize m;
             m.set_petexpstamp(321);
             tresk::testsupport::deliverEncoded(m);
         },
         [](const CPetFightingModel& m) {
             EXPECT_EQ(m.PetExpExtraNum, 0);
             EXPECT_EQ(m.GoldExtraNum, 0);
             EXPECT_EQ(m.PetExpStamp, 321);
         },
         {"PetFightHurdlesUpdate"}},
        {"team index",
         [](PetFightModelTest& t) {
             // The model has no teams at this point, and the index is stored all the same.
             pto::logic::SUpdateUseTeamIdx m;
             m.set_value(3);
             tresk::testsupport::deliverEncoded(m);
         },
         // The team in use is what the hub and the team screen draw.
         [](const CPetFightingModel& m) { EXPECT_EQ(m.UseTeamIdx, 3); },
         {"PVEArrayedChange"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clear removes what the last case left, and the recorder is emptied after it because
        // Clear can fire events of its own, such as for a guide it ends.
        model.Clear();
        recorder.take();
        c.send(*this);
        c.check(model);
        EXPECT_EQ(recorder.take(), c.fired);
    }
}

TEST_F(PetFightModelTest, ActivitiesAreNumberedAcrossMessagesWithStagesMapOutermost) {
    // Both activities of a message run from start to start + 1000, and the second alone gets an
    // item. That difference decides which one counts as running further down.
    auto send = [this](int64_t start) {
        pto::logic::SPetFightArrayInfo m;
        for (int i = 0; i < 2; ++i) {
            auto* a = m.add_activstayprize();
            a->set_starttime(static_cast<uint64_t>(start));
            a->set_endtime(static_cast<uint64_t>(start + 1000));
            // Two maps, one stage and two difficulties multiply out to 2 * 1 * 2 = 4 checkpoints.
            // The difficulty changes fastest: 1/5/1, 1/5/3, 2/5/1, 2/5/3.
            a->add_stageid(1);
            a->add_stageid(2);
            a->add_substageid(5);
            a->add_diff(1);
            a->add_diff(3);
            if (i == 1) a->add_itemids(77);
        }
        deliver(m);
    };
    send(0);
    ASSERT_EQ(model.activStayprizes.size(), 2u);
    EXPECT_EQ(model.activStayprizes[0].number, 0);
    EXPECT_EQ(model.activStayprizes[1].number, 1);
    EXPECT_EQ(model.activStayprizes[0].stages,
              (std::vector<PetFightingCheckpoint>{{1, 5, 1, 0}, {1, 5, 3, 0}, {2, 5, 1, 0}, {2, 5, 3, 0}}));
    // A logout's or a reconnect's clear between: the numbers go on, so a popup up on number 1
    // finds no other activity under it.
    model.Clear();
    // Read once, so that the start sent and the start compared below are the same number.
    const int64_t now = nowMs();
    send(now);
    EXPECT_EQ(model.activStayprizes[0].number, 2);
    EXPECT_EQ(model.activStayprizes[1].number, 3);

    // Both run now; the first has no items and is skipped.
    EXPECT_EQ(model.inPetFightingActive().number, 3);
    // The lookup goes by number and not by place in the list: 2 is now the first entry. Number 0
    // went with the clear and gives the record whose number is -1.
    EXPECT_EQ(model.getPetFightingActivePrize(2).startTime, now);
    EXPECT_EQ(model.getPetFightingActivePrize(0).number, -1);
    // Starting now and ending now both count as running; past its end, none runs.
    model.activStayprizes[1].startTime = now;
    model.activStayprizes[1].endTime = now;
    EXPECT_EQ(model.inPetFightingActive().number, 3);
    // The first activity is still inside its time here, but having no items it cannot step in, so
    // the answer is the empty record.
    model.activStayprizes[1].endTime = now - 1;
    const PetFightActivity none = model.inPetFightingActive();
    EXPECT_EQ(none.number, -1);
    EXPECT_TRUE(none.stages.empty());
    EXPECT_TRUE(none.itemIds.empty());
}

TEST_F(PetFightModelTest, LookupsFallBackAndKeepTheLowerId) {
    // A difficulty from 1 to 3 without progress starts at stage 0 and keeps its own number. One
    // outside that range falls back to map 1, stage 1, difficulty 1.
    EXPECT_EQ(model.getHurdlesProgress(2), (PetFightingCheckpoint{1, 0, 2, 0}));
    EXPECT_EQ(model.getHurdlesProgress(7), (PetFightingCheckpoint{1, 1, 1, 0}));
    EXPECT_EQ(model.getHurdlesProgress(0), (PetFightingCheckpoint{1, 1, 1, 0}));

    // The second entry of the group has a null Pet. The lookup has to skip it, and the list then
    // holds kPetA alone.
    auto* group = row<config::petfight::StagePetGroupConfig>(500);
    auto entry = std::make_unique<config::petfight::StagePetGroupConfig::PetData>();
    entry->Pet = cards[kPetA];
    group->Pets.push_back(std::move(entry));
    group->Pets.push_back(std::make_unique<config::petfight::StagePetGroupConfig::PetData>());  // no pet
    // Row 902 is made first and both rows describe 2, 3, 1. The pet group hangs on 901 alone, so
    // the id and the pet list each show that the lower id won, whatever the order of creation.
    for (int id : {902, 901}) {
        auto* s = row<config::petfight::PveStageConfig>(id);
        s->StageId = 2;
        s->SubStageId = 3;
        s->Difficulty = 1;
        if (id == 901) s->PetGroups.push_back(group);
    }
    auto* mush = row<config::petfight::MushroomGodPveStageConfig>(950);
    mush->StageId = 7;
    mush->SubStageId = 1;
    mush->Difficulty = 2;
    // The fourth int, 5 here, takes no part in the match.
    EXPECT_EQ(model.getHurdlesConfigId({2, 3, 1, 5}), 901);
    EXPECT_EQ(model.getHurdlesPets({2, 3, 1, 0}), std::vector<int32_t>{kPetA});
    EXPECT_EQ(model.getHurdlesConfigId({2, 3, 2, 0}), -1);
    EXPECT_TRUE(model.getHurdlesPets({9, 9, 9, 0}).empty());
    // Mushroom-god stages are looked up in their own table, where 7, 1 exists with difficulty 2
    // and not with 1.
    EXPECT_EQ(model.getMushGodHurdlesConfigId({7, 1, 2, 0}), 950);
    EXPECT_EQ(model.getMushGodHurdlesConfigId({7, 1, 1, 0}), -1);

    // There are 15 buff items, so the indexes run from 0 to 14, and an id outside the list gives
    // -1.
    EXPECT_EQ(model.getBuffToIndex(910010110), 0);
    EXPECT_EQ(model.getBuffToIndex(910430110), 14);
    EXPECT_EQ(model.getBuffToIndex(910440110), -1);
    // The number in an icon's file name is not its index: index 8 holds number 23.
    EXPECT_EQ(model.buffIcons[8], "buff_icon_23.png");
}

// A server's stage names a row only by its own map, stage and difficulty: a map 2^26 past a real
// one (the same key in 32 bits) or a stage or difficulty past its three digits (the next stage's
// or map's key) names none.
TEST_F(PetFightModelTest, AStageFarPastTheTablesNamesNoRow) {
    auto* group = row<config::petfight::StagePetGroupConfig>(501);
    auto entry = std::make_unique<config::petfight::StagePetGroupConfig::PetData>();
    entry->Pet = cards[kPetA];
    group->Pets.push_back(std::move(entry));
    // Rows 912 and 913 sit exactly where the two overlong stages below would land if the parts ran
    // into each other, so a mixed-up key would return one of them and not -1.
    const struct {
        int id, map, stage, difficulty;
    } rows[] = {{911, 2, 3, 1}, {912, 3, 0, 1}, {913, 2, 4, 0}};
    for (const auto& r : rows) {
        auto* s = row<config::petfight::PveStageConfig>(r.id);
        s->StageId = r.map;
        s->SubStageId = r.stage;
        s->Difficulty = r.difficulty;
        if (r.id == 911) s->PetGroups.push_back(group);
    }
    auto* mush = row<config::petfight::MushroomGodPveStageConfig>(951);
    mush->StageId = 2;
    mush->SubStageId = 3;
    mush->Difficulty = 1;
    // Why 2^26 maps matter: 1,000,000 is 64 * 15,625, so they add 2^32 * 15,625 to a key of map *
    // 1,000,000. In 32 bits that whole amount vanishes, and map 67,108,866 would look like map 2.
    const int32_t far = 2 + (1 << 26);
    EXPECT_EQ(model.getHurdlesConfigId({2, 3, 1, 0}), 911);
    EXPECT_EQ(model.getHurdlesConfigId({far, 3, 1, 0}), -1);
    EXPECT_TRUE(model.getHurdlesPets({far, 3, 1, 0}).empty());
    EXPECT_EQ(model.getMushGodHurdlesConfigId({far, 3, 1, 0}), -1);
    EXPECT_EQ(model.getHurdlesConfigId({2, 1000, 1, 0}), -1);  // 3 * 1,000,000 + 0 + 1 in the old key
    EXPECT_EQ(model.getHurdlesConfigId({2, 3, 1000, 0}), -1);  // 2 * 1,000,000 + 4,000 + 0
    // A negative map is refused in the same way and must not wrap round to a real row.
    EXPECT_EQ(model.getHurdlesConfigId({-1, 3, 1, 0}), -1);
}

TEST_F(PetFightModelTest, ResetPricesNeedExactlyTwoNumbers) {
    struct Case {
        const char* text;
        int a, b;
    };
    for (const Case& c : {Case{"20110|50", 20110, 50}, Case{"20110|", 0, 0}, Case{"x|5", 0, 0}, Case{"7", 0, 0}}) {
        SCOPED_TRACE(c.text);
        // A new model for each case, because the info carries a loaded flag and a model that has
        // read its settings once need not read them again.
        CPetFightingModel fresh;
        setting(7210240, "3");
        setting(7220240, "60");
        setting(7230240, c.text);
        const auto info = fresh.getPetFightingResetTableInfo();
        EXPECT_TRUE(info.loaded);
        EXPECT_EQ(info.loseLimit, 3);
        // The setting is 60 and the field is in milliseconds, so 60 * 1000 = 60000.
        EXPECT_EQ(info.resetIntervalMs, 60000);
        // The two prices stand or fall together: "x|5" gives 0 and 0 although its second half is a
        // number, and so does "20110|" although its first half is.
        EXPECT_EQ(info.resetPriceA, c.a);
        EXPECT_EQ(info.resetPriceB, c.b);
    }
    // A separator at the end yields one more, empty piece, while an empty text yields no pieces at
    // all. Callers that count pieces depend on both.
    EXPECT_EQ(CPetFightingModel::splitStr("a;b;", ";"), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_TRUE(CPetFightingModel::splitStr("", ";").empty());
}

TEST_F(PetFightModelTest, AutoArrangementTakesTheStrongestOwnedPetsUpToTheLimits) {
    ownFive();
    // The team starts with the weakest pet and has three open positions. Filling it takes the
    // powers 50, 40 and 30, so kPetS has to make way; the hero card stays as it was.
    teams({{kPetS}}, 3);
    ASSERT_TRUE(model.setPetAutoArrayed(0));
    EXPECT_EQ(uids(model.team(0)->pets), (std::vector<int>{kPetE, kPetD, kPetC}));
    EXPECT_EQ(model.team(0)->petIds, (std::vector<int32_t>{kPetE, kPetD, kPetC}));
    EXPECT_EQ(uids(model.team(0)->heros), std::vector<int>{kHeroCard});
    // There is one team, at index 0, so both 1 and -1 are outside and are refused.
    EXPECT_FALSE(model.setPetAutoArrayed(1));
    EXPECT_FALSE(model.setPetAutoArrayed(-1));

    // 50 unlocked sites stop at 40 pets; equal powers keep the card store's order.
    std::vector<pto::logic::EnhanceInfo> many;
    // 45 pets of the same power 5 are more than the cap of 40, so both the cap and the order among
    // equals show in the result.
    for (int i = 0; i < 45; ++i) {
        pet(4000170 + i * 10000, 2, 100 + i);
        many.push_back(powered(4000170 + i * 10000, 5));
    }
    // Rebuilt after the new pet rows are added, as the fixture's constructor also does. The store
    // pointer has to be fetched again, since the old instance is gone.
    CEnhanceMgr::destroyInstance();
    store = CEnhanceMgr::Instance();
    sync(many);
    teams({{}}, 50);
    ASSERT_TRUE(model.setPetAutoArrayed(0));
    EXPECT_EQ(model.team(0)->pets.size(), 40u);
    std::vector<int> storeOrder;
    // Pets that are not owned are left out, as the arrangement does. What is left of the store's
    // own order is the expected result.
    for (const auto* r : *store->GetEnhanceInfosByType(105))
        if (CPetFightingModel::ownsCard(r)) storeOrder.push_back(static_cast<int>(r->info.uid()));
    // Without this stop, resize(40) on a shorter list would pad it with zeros and the comparison
    // would fail in a confusing way.
    ASSERT_GE(storeOrder.size(), 40u);
    storeOrder.resize(40);
    EXPECT_EQ(uids(model.team(0)->pets), storeOrder);
}

TEST_F(PetFightModelTest, PetListsFollowPowerChangesAcrossCardUpdates) {
    ownFive();
    EXPECT_EQ(uids(model.getOwnedPets()), (std::vector<int>{kPetE, kPetD, kPetC, kPetA, kPetS}));
    // An update that changes nothing keeps the order; one that changes a power reorders.
    sync({powered(kPetS, 10), powered(kPetA, 20), powered(kPetC, 30), powered(kPetD, 40), powered(kPetE, 50)});
    EXPECT_EQ(uids(model.getOwnedPets()), (std::vector<int>{kPetE, kPetD, kPetC, kPetA, kPetS}));
    sync({powered(kPetS, 99), powered(kPetA, 20), powered(kPetC, 30), powered(kPetD, 40), powered(kPetE, 50, 0)});
    // kPetS rises to 99 and comes first. kPetE is sent with level 0 and so no longer counts as
    // owned, although its power is still 50.
    EXPECT_EQ(uids(model.getOwnedPets()), (std::vector<int>{kPetS, kPetD, kPetC, kPetA}));
    EXPECT_EQ(uids(model.getAllPets()).front(), kPetS);
    // The list of all pets keeps the one that is not owned, kPetE, which makes it one longer.
    EXPECT_EQ(model.getAllPets().size(), model.getOwnedPets().size() + 1);
}

TEST_F(PetFightModelTest, EditsStayInsideTheTeamAndOnlyTheSendReachesTheServer) {
    ownFive();
    teams({{kPetA, kPetC, 99999}}, 5);
    // The same pointer is read after every edit below, which shows that the edits change the
    // model's own team in place.
    OneArrayInfo* t = model.team(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(uids(t->pets), (std::vector<int>{kPetA, kPetC}));  // the unknown id is left out

    // The team has two pets, so position 2 equals the count and appends. That is the highest
    // position accepted.
    model.addPetIntoArrayed(true, 0, kPetD, 2);  // at the count: the end
    EXPECT_EQ(uids(t->pets), (std::vector<int>{kPetA, kPetC, kPetD}));
    // The count is 3 by now, so 4 is one too far. The call still returns true, as it does for
    // position -1 and for an unknown pet: the result does not tell whether the team changed.
    EXPECT_TRUE(model.addPetIntoArrayed(true, 0, kPetE, 4));  // count + 1: nothing
    EXPECT_TRUE(model.addPetIntoArrayed(true, 0, kPetE, -1));
    EXPECT_TRUE(model.addPetIntoArrayed(true, 0, 12345, 0));
    EXPECT_EQ(uids(t->pets), (std::vector<int>{kPetA, kPetC, kPetD}));
    // Inserting at 0 gives kPetE, kPetA, kPetC, kPetD. The removal then also passes position 0,
    // but kPetC goes and not the first pet, so removing works by id.
    model.addPetIntoArrayed(true, 0, kPetE, 0);
    model.addPetIntoArrayed(false, 0, kPetC, 0);
    EXPECT_EQ(uids(t->pets), (std::vector<int>{kPetE, kPetA, kPetD}));

    // The rows run in turn on the same team, so each `after` is the start of the next. The result
    // is the pet's new position, or -1 if nothing moved.
    struct Sort {
        bool up;
        int position;
        int result;
        std::vector<int> after;
    };
    // The first pet cannot go up, the last cannot go down, and 3 and -1 lie outside, so four rows
    // change nothing. Up from 2 then swaps with 1, and down from 0 swaps with 1; both return 1.
    for (const Sort& s : {Sort{true, 0, -1, {kPetE, kPetA, kPetD}}, Sort{false, 2, -1, {kPetE, kPetA, kPetD}},
                          Sort{true, 3, -1, {kPetE, kPetA, kPetD}}, Sort{false, -1, -1, {kPetE, kPetA, kPetD}},
                          Sort{true, 2, 1, {kPetE, kPetD, kPetA}}, Sort{false, 0, 1, {kPetD, kPetE, kPetA}}}) {
        EXPECT_EQ(model.changePetSort(0, s.up, s.position), s.result);
        EXPECT_EQ(uids(t->pets), s.after);
    }
    // An unknown hero id returns 0 and leaves the team's hero in place.
    EXPECT_EQ(model.changeHeroArrayed(0, 12345), 0);
    EXPECT_EQ(uids(t->heros), std::vector<int>{kHeroCard});

    // Indexes outside the teams change nothing and send nothing.
    EXPECT_EQ(model.team(1), nullptr);
    EXPECT_EQ(model.changePetSort(1, true, 1), -1);
    // True again for a team that does not exist, so this result cannot serve as a check of the
    // index either.
    EXPECT_TRUE(model.addPetIntoArrayed(true, 1, kPetA, 0));
    EXPECT_FALSE(pressAsking("CPetFightingNewArrayed", [this] { return model.sendSeverData(1); }));
    EXPECT_FALSE(pressAsking("CPetFightingNewArrayed", [this] { return model.sendSeverData(-1); }));
    EXPECT_TRUE(sent.empty());

    ASSERT_TRUE(pressAsking("CPetFightingNewArrayed", [this] { return model.sendSeverData(0); }));
    auto saved = takeSent<pto::logic::CSavePetFightArray>();
    ASSERT_EQ(saved.size(), 1u);
    const auto& a = saved[0].array();
    // The message carries the team's own idx of 10 as the server sent it, not its place 0 in the
    // model's list.
    EXPECT_EQ(a.idx(), 10);
    // This is the order the last two sorts left, so the edits reach the message exactly as made on
    // the model.
    EXPECT_EQ(std::vector<int>(a.petids().begin(), a.petids().end()), (std::vector<int>{kPetD, kPetE, kPetA}));
    EXPECT_EQ(std::vector<int>(a.heroids().begin(), a.heroids().end()), std::vector<int>{kHeroCard});
    // Saving sends the index, the heroes and the pets. The other fields of a team stay unset, not
    // sent as zeros.
    EXPECT_FALSE(a.has_hp());
    EXPECT_FALSE(a.has_speed());
    EXPECT_FALSE(a.has_firstroundpettriggerrate());
    EXPECT_EQ(a.firstroundtriggerlist_size(), 0);
    EXPECT_FALSE(a.has_mushroomgodhp());

    EXPECT_FALSE(pressAsking("CPetFightingNewArrayed",
                             [this] { return model.setCurArrayedIndex(0); }));  // already in use
    EXPECT_TRUE(sent.empty());
    ASSERT_TRUE(pressAsking("CPetFightingNewArrayed", [this] { return model.setCurArrayedIndex(2); }));
    auto switched = takeSent<pto::logic::CUpdateUseTeamIdx>();
    ASSERT_EQ(switched.size(), 1u);
    EXPECT_EQ(switched[0].value(), 2u);
    EXPECT_EQ(model.UseTeamIdx, 0);  // only the server's answer moves it

    // Without a connection the sends are refused, and say so.
    data::LogicLink::setSendSink(nullptr);
    EXPECT_FALSE(pressAsking("CPetFightingNewArrayed", [this] { return model.sendSeverData(0); }));
    EXPECT_FALSE(pressAsking("CPetFightingNewArrayed", [this] { return model.setCurArrayedIndex(3); }));
}

TEST_F(PetFightModelTest, ReplacedCardRecordsLeaveNoTeamPointingAtTheOldOnes) {
    // Puts the hero card into the class that getAllHeros is expected to list; this has to come
    // before the lists are built.
    cards[kHeroCard]->CardClass = CPetFightingModel::kHeroClass;
    ownFive();
    teams({{kPetA, kPetC}}, 5);
    // Called for its effect: it builds the hero list before the sync, so the later call shows that
    // an already built list follows the replaced records.
    model.getAllHeros();
    ASSERT_EQ(model.team(0)->pets.size(), 2u);
    // A full card sync replaces every record (and fires the card update).
    sync({powered(kPetA, 5), info(kHeroCard, 1)});
    // kPetC is not in the sync, so it leaves the resolved records. Its id stays in petIds, and
    // that is how it can come back with a later sync.
    const OneArrayInfo* t = model.team(0);
    EXPECT_EQ(uids(t->pets), std::vector<int>{kPetA});
    // Compares the pointers and not just the ids, since a record from before the sync could have
    // the same id and still be the wrong object.
    EXPECT_EQ(t->pets[0], store->FindEnhanceInfoByID(kPetA));
    EXPECT_EQ(t->petIds, (std::vector<int32_t>{kPetA, kPetC}));
    EXPECT_EQ(uids(model.getOwnedPets()), std::vector<int>{kPetA});
    ASSERT_EQ(uids(model.getAllHeros()), std::vector<int>{kHeroCard});
    EXPECT_EQ(model.getAllHeros()[0], store->FindEnhanceInfoByID(kHeroCard));
    // The pet comes back with the next sync.
    sync({powered(kPetA, 5), powered(kPetC, 6)});
    EXPECT_EQ(uids(model.team(0)->pets), (std::vector<int>{kPetA, kPetC}));
}

TEST_F(PetFightModelTest, PrizeCapAddsTheCardRowOnlyWhileACardRuns) {
    // The VIP limit gives 2 and the weapon row 1. With a base of 5 the cap is 5 + 2 + 1 = 8, and a
    // running card adds 3 for 11. With no base row it is 6. Both data managers outlive the test,
    // so the fixture's destructor resets them.
    VIPDataMgr::Instance()->m_vipLevel = 1;
    VIPDataMgr::Instance()->m_petHangLimits[1] = 2;
    auto* weapon = row<config::pet::PetWeaponLevelConfig>(10394);
    weapon->SpecClassType = 404;
    weapon->SpecValue = 1;
    struct Case {
        const char* name;
        // Null means that no row is added for this case; one added by an earlier case stays, which
        // is why the later cases still count the base of 5.
        const char* base;  // the row to add before the case; null: none
        const char* card;
        bool monthCard;
        int cap;
    };
    // Rows only come in, so the cases without them go first.
    for (const Case& c : {Case{"no rows", nullptr, nullptr, false, 6}, Case{"no rows, a card", nullptr, nullptr, true, 6},
                          Case{"no card", "5", nullptr, false, 8}, Case{"card without its row", nullptr, nullptr, true, 8},
                          Case{"card", nullptr, "3", true, 11}, Case{"card row, no card", nullptr, nullptr, false, 8}}) {
        SCOPED_TRACE(c.name);
        if (c.base != nullptr) setting(6700240, c.base);
        if (c.card != nullptr) setting(6710240, c.card);
        // An end time 100 seconds ahead of the fake clock makes the card run, and 0 means there is
        // none. A running card whose row does not exist adds nothing.
        RechargeManager::s_Instance.m_rechargeData.monthCardEnd = c.monthCard ? storetest::FakeClock::seconds + 100 : 0;
        EXPECT_EQ(CPetFightingModel::getPrizeMaxCount(), c.cap);
    }
}

TEST_F(PetFightModelTest, SettingsLimitsAndOpenMaps) {
    // Without its row the time is 0, but that 0 is not kept: once the row exists, 2 hours give 2 *
    // 3600 = 7200. A value that was read is kept, so the later 5 has no effect on this model.
    EXPECT_EQ(model.getMaxStayingTime(), 0);
    setting(7260240, "2");
    EXPECT_EQ(model.getMaxStayingTime(), 7200);
    setting(7260240, "5");
    EXPECT_EQ(model.getMaxStayingTime(), 7200);  // kept

    EXPECT_EQ(model.getMapOpenCount(), 0);
    int id = 1;
    // The open rows come to 3 for difficulty 1 and 2 each for 2 and 3, the closed row left out.
    // The expected answer is 2, not the total of 7.
    for (auto [diff, open] : std::vector<std::pair<int, bool>>{{1, true}, {1, true}, {2, true}, {2, true}, {3, true},
                                                                {3, true}, {3, false}, {1, true}}) {
        auto* r = row<config::petfight::PetFightPveStageInfo>(id++);
        r->Difficulty = diff;
        r->Open = open;
    }
    EXPECT_EQ(model.getMapOpenCount(), 2);

    struct Times {
        const char* text;
        std::vector<std::pair<int, int>> limits;
    };
    // "103" has no limit after it and "101:x" has one that is no number, so both give -1, the same
    // as a stage not named at all. If a stage is named twice, the first limit, 2, stands.
    for (const Times& c : {Times{"101:2;102:5;103", {{101, 2}, {102, 5}, {103, -1}}}, Times{"", {{101, -1}}},
                           Times{"a:1;101:x", {{101, -1}, {1, -1}}}, Times{"101:2;101:9", {{101, 2}}}}) {
        SCOPED_TRACE(c.text);
        // The text is set before the first question to a new model, so each case reads its own
        // text and not what an earlier case left in memory.
        CPetFightingModel fresh;
        setting(8110240, c.text);
        for (auto [stageId, limit] : c.limits) EXPECT_EQ(fresh.getMushGodOpenStageMaxTimes(stageId), limit);
    }

    // Stage 0 is allowed with nothing unlocked. Stage 4 is allowed once it is in MushroomGodStage.
    EXPECT_TRUE(model.checkOpenStageLegitimacy(0));
    EXPECT_FALSE(model.checkOpenStageLegitimacy(4));
    model.MushroomGodStage = {4};
    EXPECT_TRUE(model.checkOpenStageLegitimacy(4));
}

TEST_F(PetFightModelTest, GuideAsksForItsStepOnceAndHoldsItPassedFromThen) {
    // The hub asks whether its guide runs as it opens.
    auto opened = [this] {
        // The question is asked as part of opening CPetFightingIdle, because it can send a step
        // and not just read a flag.
        return tresk::testsupport::asOpeningOf("CPetFightingIdle",
                                               [this] { return model.getPetFightGuide(); });
    };
    // True means there is no guide to show. With guides switched off that is the answer at once,
    // and no step is sent. The switch is static, and the fixture's destructor turns it on again.
    ReadIniConfig::OPEN_USER_GUIDE = false;
    EXPECT_TRUE(opened());
    EXPECT_TRUE(sent.empty());

    ReadIniConfig::OPEN_USER_GUIDE = true;
    EXPECT_FALSE(opened()) << "the first hub shows the guide";
    EXPECT_TRUE(opened()) << "a second hub, or a copy of the first, begins none of its own";
    // Two questions were asked and one message went out: the first answer already marks the guide
    // as passed, without waiting for the server.
    auto steps = takeSent<pto::common::CUpdateGuideStep>();
    ASSERT_EQ(steps.size(), 1u) << "the step the store told is the store's";
    EXPECT_EQ(steps[0].step(), 1u);
    EXPECT_EQ(steps[0].type(), pto::common::CUpdateGuideStep_GuideType_PET_FIGHT);
    EXPECT_EQ(steps[0].guideversion(), 3u);

    // The server's step as the tutorial store reports it: a 0 after a step seen undoes nothing.
    model.Clear();
    model.heardGuideStep(true);
    model.heardGuideStep(false);
    EXPECT_TRUE(opened());
    EXPECT_TRUE(sent.empty());

    // A logout forgets it: the next account is asked again.
    model.Clear();
    EXPECT_FALSE(opened());
    // The new question sends its step once more, so the report is tied to the account's session
    // and not to the life of the model.
    EXPECT_EQ(takeSent<pto::common::CUpdateGuideStep>().size(), 1u);
}

TEST_F(PetFightModelTest, TheGuidesStepMovesOnlyByItsCallsAndTellsEachMoveOnce) {
    // The fixture watches four other events, so this one has to be added here, and the recorder is
    // emptied before the steps begin.
    recorder.watch(events.PetFightingGuideStep, "Guide");
    recorder.take();
    // The steps run in order on one model. `told` says whether the step must fire the guide event,
    // which should happen exactly when the step or the hidden flag changes.
    struct Step {
        const char* what;
        std::function<void()> act;
        int step;
        bool hidden;
        bool told;
    };
    // beginGuide starts at 1 only when no guide runs. moveGuide ends the guide, step 0, for a step
    // past the last or below the first, and an ended guide is never hidden. handGuideBack returns
    // true just while the guide is hidden; it keeps step 6 and clears the flag.
    const Step steps[] = {
        {"begun", [&] { model.beginGuide(); }, 1, false, true},
        {"begun again: it runs", [&] { model.beginGuide(); }, 1, false, false},
        {"moved on", [&] { model.moveGuide(3, false); }, 3, false, true},
        {"the same again", [&] { model.moveGuide(3, false); }, 3, false, false},
        {"a hub opened while it runs", [&] { model.beginGuide(); }, 3, false, false},
        {"no hero choice awaited", [&] { EXPECT_FALSE(model.handGuideBack()); }, 3, false, false},
        {"waits for the hero choice", [&] { model.moveGuide(6, true); }, 6, true, true},
        {"handed back", [&] { EXPECT_TRUE(model.handGuideBack()); }, 6, false, true},
        {"handed back once", [&] { EXPECT_FALSE(model.handGuideBack()); }, 6, false, false},
        {"past the last", [&] { model.moveGuide(CPetFightingModel::kGuideSteps + 1, false); }, 0, false, true},
        {"ended, hidden asked", [&] { model.moveGuide(0, true); }, 0, false, false},
        {"begun anew", [&] { model.beginGuide(); }, 1, false, true},
        {"below the first", [&] { model.moveGuide(-2, false); }, 0, false, true},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(model.guideStep, s.step) << s.what;
        EXPECT_EQ(model.guideHidden, s.hidden) << s.what;
        const std::vector<std::string> told = recorder.take();
        // Counts just the guide's label, so other events do not disturb the check, while firing
        // the guide event twice for one move would fail it.
        EXPECT_EQ(std::count(told.begin(), told.end(), "Guide"), s.told ? 1 : 0) << s.what;
    }
    // A logout's clear ends a running guide and tells it.
    model.moveGuide(2, false);
    // Throws away the event of the move to step 2, so the one found after Clear must come from
    // Clear.
    recorder.take();
    model.Clear();
    EXPECT_EQ(model.guideStep, 0);
    const std::vector<std::string> told = recorder.take();
    EXPECT_NE(std::find(told.begin(), told.end(), "Guide"), told.end());
}

TEST_F(PetFightModelTest, TableLookupsOfSitesHeroesAndPetRows) {
    // Row 2 is made before row 1 and both are for three pets, so getting 7 and not 1, 5, 9 shows
    // that the id decides and not the order of creation.
    for (auto [id, count, own] : std::vector<std::tuple<int, int, const char*>>{{2, 3, "1|5|9"}, {1, 3, "7"}, {3, 1, "4"}}) {
        auto* r = row<config::petfight::PetFightSite>(id);
        r->PetCount = count;
        r->OwnSites = own;
        r->EnemySites = std::string(own) + "|x";
    }
    EXPECT_EQ(model.getPetSiteMapForCount(true, 3), std::vector<int32_t>{7});  // the lower id wins
    EXPECT_EQ(model.getPetSiteMapForCount(false, 1), std::vector<int32_t>{4});  // "x" skipped
    EXPECT_TRUE(model.getPetSiteMapForCount(true, 2).empty());

    // The fixture's hero has 26 upgrade levels without level links: no pet-fight row.
    EXPECT_EQ(model.getHeroConfigForEnhance(kHeroCard, 0), 0);
    EXPECT_EQ(model.getHeroConfigForEnhance(12345, 0), 0);
    // A second model, because the first has already been asked about this hero before the link was
    // set and might answer from what it found then.
    CPetFightingModel fresh;
    auto* level = row<EnhanceLevelConfig>(7770019);
    level->HeroConfigId = 4242;
    // The table hands out const rows. The cast changes the table's own row, so the model's lookup
    // sees the new link.
    auto* hero = const_cast<config::hero::HeroSelectConfig*>(
        zeph::xconf::TableConfigs::get<config::hero::HeroSelectConfig>(kHero));
    hero->UpgradeLevels[1]->Level = level;
    // The hero has 26 upgrade levels, indexes 0 to 25, and the link is on index 1 alone. Index 0
    // has no link, and 26 and -1 lie outside; all three give 0.
    EXPECT_EQ(fresh.getHeroConfigForEnhance(kHeroCard, 1), 4242);
    EXPECT_EQ(fresh.getHeroConfigForEnhance(kHeroCard, 0), 0);
    EXPECT_EQ(fresh.getHeroConfigForEnhance(kHeroCard, 26), 0);
    EXPECT_EQ(fresh.getHeroConfigForEnhance(kHeroCard, -1), 0);

    // Level and step rows of a pet; a hero card has none.
    sync({powered(kPetA, 5), info(kHeroCard, 1)});
    const SEnhanceInfoWithConfig* pet = store->FindEnhanceInfoByID(kPetA);
    // The first number is matched with LevelGroup and the second with StepGroup, so the rows below
    // use 3 and 4.
    cards[kPetA]->PetGrowth = {3, 4, 0, 0};
    auto* up = row<config::pet::PetLevelupConfig>(900);
    up->LevelGroup = 3;
    up->Level = 2;
    auto* step = row<config::pet::PetStepupConfig>(901);
    step->StepGroup = 4;
    step->Step = 1;
    EXPECT_EQ(model.getUpConfigForId(pet, true), 900);   // growth level 1, the next
    // Passing false asks for the current growth level, 1, and the table has a row just for level
    // 2.
    EXPECT_EQ(model.getUpConfigForId(pet, false), -1);
    EXPECT_EQ(model.getStepConfigForId(pet, 1), 901);
    EXPECT_EQ(model.getStepConfigForId(pet, 0), -1);
    // 0 means the card has no such rows at all, as for a hero card or a null record. -1 means a
    // pet for which no row matches.
    EXPECT_EQ(model.getStepConfigForId(store->FindEnhanceInfoByID(kHeroCard), 0), 0);
    EXPECT_EQ(model.getUpConfigForId(nullptr, true), 0);
    // The last growth level an int counts has no next row.
    store->FindEnhanceInfoByID(kPetA)->growthLv = INT32_MAX;
    EXPECT_EQ(model.getUpConfigForId(pet, true), -1);
    // Puts the growth level back, since the same record serves the checks that follow.
    store->FindEnhanceInfoByID(kPetA)->growthLv = 1;

    // Attributes from the level row's pet data, plus growth.
    auto* data = row<config::petfight::PetDataConfig>(5151);
    data->ClassValue1 = 10;  // speed
    data->ClassValue2 = 0;   // defence
    data->ClassValue3 = 3;   // dodge
    data->ClassValue4 = 0;   // morale
    // Links the pet's card level 1, the default of powered(), to the data row above. The
    // attributes are reached through this link.
    const_cast<EnhanceLevelConfig*>(cards[kPetA]->Levels[1])->HeroConfigId = 5151;
    const_cast<SEnhanceInfoWithConfig*>(pet)->growthSpeed = 1.5f;
    const auto d = model.getEnhanceDimensional(pet);
    // 10 from the row plus 1.5 of growth. Both numbers and their sum are exact in a float, so
    // plain equality works.
    EXPECT_EQ(d.speed, 11.5f);
    EXPECT_EQ(d.dodge, 3.f);
    EXPECT_EQ(d.defence, 0.f);
    // Each attribute above zero sets its own bit: speed 1 and dodge 4, together 5. Defence and
    // morale are 0 and set none.
    EXPECT_EQ(model.getEnhanceDimensionalNum(pet), 1 | 4);
    // 5 contains the bit 4, while 1 and 2 share no bit.
    EXPECT_TRUE(CPetFightingModel::isEnhanceDimensional(5, 4));
    EXPECT_FALSE(CPetFightingModel::isEnhanceDimensional(1, 2));
    EXPECT_EQ(model.getEnhanceDimensionalNum(nullptr), 0);
}

TEST_F(PetFightModelTest, GrowthTasksInDisplayOrderAndTheirKinds) {
    using Task = config::task::PetGrowthTaskConfig;
    auto task = [](int id, int pet, int order, std::array<int, 5> gains, bool skill) {
        auto* t = row<Task>(id);
        t->SortWeight = order;
        // A new row has no extra prize, so it must be created before its fields are set. Task 14
        // below is left without one to cover that case.
        t->ExtraPrize = std::make_unique<Task::PetGrowthExtraPrize>();
        t->ExtraPrize->EnhanceId = pet;
        t->ExtraPrize->Gains = gains;
        t->ExtraPrize->GivesSkill = skill;
    };
    task(10, kPetA, 3, {0, 0, 0, 0, 0}, true);
    task(11, kPetA, 1, {0, 1, 0, 0, 0}, false);
    task(12, kPetA, 3, {0, 0, 0, 0, 0}, false);
    task(13, kPetC, 1, {0, 0, 0, 0, 0}, false);
    row<Task>(14)->SortWeight = 0;  // no extra prize
    // Task 11 has weight 1 and comes first. Tasks 10 and 12 tie at 3 and follow by id. Task 13
    // belongs to another pet, and 14 has no extra prize to name a pet.
    EXPECT_EQ(model.getEnhanceIdForTasks(kPetA), (std::vector<int32_t>{11, 10, 12}));
    EXPECT_EQ(model.getEnhanceIdForTasks(kPetS), std::vector<int32_t>{});
    // Task 11 has a gain and gives 0, 10 gives a skill and returns 1, and 12 has neither and
    // returns 2. Task 14, without an extra prize, also gives 0.
    EXPECT_EQ(CPetFightingModel::getPetGrowupTaskType(11), 0);
    EXPECT_EQ(CPetFightingModel::getPetGrowupTaskType(10), 1);
    EXPECT_EQ(CPetFightingModel::getPetGrowupTaskType(12), 2);
    EXPECT_EQ(CPetFightingModel::getPetGrowupTaskType(14), 0);
    // 99 has no row. A task without a row sorts behind one that has a row, whichever way round
    // they are passed.
    EXPECT_TRUE(CPetFightingModel::sort_by_enhance_task(11, 99));
    EXPECT_FALSE(CPetFightingModel::sort_by_enhance_task(99, 11));
}

class PetStoryFlags : public PetFightModelTest {
protected:
    // Reads the settings directly and not through the model, so the tests see what was really
    // written. An absent key reads as empty text.
    static std::string stored() {
        return engine::UserDefault::getInstance().getStringForKey(CPetFightingModel::szGrowUpStoryRedPoint, "");
    }
    // Writes behind the model's back: a model that has already loaded its flags does not notice
    // the change.
    static void keep(const std::string& text) {
        engine::UserDefault::getInstance().setStringForKey(CPetFightingModel::szGrowUpStoryRedPoint, text);
    }
    // The text cJSON's formatted print makes of these members.
    static std::string formatted(const std::vector<std::pair<std::string, std::string>>& members) {
        // The object takes over each string added to it, so cJSON_Delete frees them all. The
        // printed text is a separate allocation and is copied into `out` before it is freed.
        cJSON* o = cJSON_CreateObject();
        for (const auto& [k, v] : members) cJSON_AddItemToObject(o, k.c_str(), cJSON_CreateString(v.c_str()));
        char* p = cJSON_Print(o);
        std::string out = p;
        cJSON_free(p);
        cJSON_Delete(o);
        return out;
    }
};

TEST_F(PetStoryFlags, RoundTripKeepsTheStoredTextByteForByte) {
    const std::string text = formatted({{"10170", "1"}, {"20170", "0"}});
    keep(text);
    // The reads load the stored text, and the save then writes the flags back from memory. The
    // flag of 20170 is 0 and must come out as "0", not be dropped.
    EXPECT_TRUE(model.getEnhanceStoryRedPointFlag(10170));
    EXPECT_FALSE(model.getEnhanceStoryRedPointFlag(20170));
    model.saveStoryRedPointFlags();
    EXPECT_EQ(stored(), text);
}

TEST_F(PetStoryFlags, ReadingTable) {
    struct Case {
        const char* name;
        std::string text;
        std::map<int32_t, int32_t> flags;
    };
    // Some members are skipped and others end the reading. Id 55 and a value that is not text are
    // passed over, and later members still count. A key or flag that is no number ends it, so
    // 30170 is lost while 10170, read before, stays. Text that does not parse, or is no object,
    // gives no flags.
    const std::vector<Case> cases = {
        {"only ids ending in 170", formatted({{"10170", "1"}, {"55", "1"}}), {{10170, 1}}},
        {"a value other than 1 reads as 0", formatted({{"10170", "7"}}), {{10170, 0}}},
        {"a non-number stops the reading", formatted({{"10170", "1"}, {"x", "1"}, {"30170", "1"}}), {{10170, 1}}},
        {"a flag that is no number stops it too", formatted({{"10170", "1"}, {"20170", "y"}, {"30170", "1"}}),
         {{10170, 1}}},
        {"a value that is no text is skipped", "{\"10170\": 1, \"20170\": \"1\"}", {{20170, 1}}},
        {"an id met twice keeps its first value", "{\"10170\": \"1\", \"10170\": \"0\"}", {{10170, 1}}},
        {"malformed text", "{\"10170\": \"1\"", {}},
        {"no object", "[\"10170\"]", {}},
        {"nothing stored", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Flags once loaded stay in memory, so each case needs a model that has read nothing yet.
        CPetFightingModel fresh;
        keep(c.text);
        // Asked only to make the model load its flags; the answer for id 1 is of no interest.
        fresh.getEnhanceStoryRedPointFlag(1);
        EXPECT_FALSE(fresh.storyFlagsUnparsed);
        EXPECT_EQ(fresh.storyRedPoints, c.flags);
    }
}

TEST_F(PetStoryFlags, WritesKeepStoredFlagsAndSkipNeedlessSaves) {
    keep(formatted({{"10170", "1"}}));
    // The model has to load the stored flags before it writes, or 10170 would be lost from the
    // saved text.
    model.setEnhanceStoryRedPointFlag(20170, true);  // before any read
    EXPECT_EQ(stored(), formatted({{"10170", "1"}, {"20170", "1"}}));

    // The model still holds 10170 and 20170 in memory, so any save would replace this "{}" with
    // both. Finding it unchanged proves that clearing an absent flag writes nothing.
    keep("{}");
    model.setEnhanceStoryRedPointFlag(30170, false);  // absent: nothing written
    EXPECT_EQ(stored(), "{}");
    // Clearing a flag that is present removes its entry and saves the rest, so 20170 alone is
    // stored, without a "0" for 10170.
    model.setEnhanceStoryRedPointFlag(10170, false);
    EXPECT_EQ(stored(), formatted({{"20170", "1"}}));

    // Logout forgets the flags in memory; the next read loads them again.
    model.Clear();
    EXPECT_TRUE(model.storyRedPoints.empty());
    EXPECT_TRUE(model.getEnhanceStoryRedPointFlag(20170));
}

TEST_F(PetFightModelTest, ClearLeavesNoAccountValueBehind) {
    ownFive();
    pto::logic::SPetFightArrayInfo m;
    // From here to the clear, values are moved away from where a new model starts, so that a field
    // Clear forgets shows up in the checks.
    m.add_infos()->add_petids(kPetA);
    stage(m.add_pveprogress(), 5, 5, 1);
    stage(m.mutable_pvestaystage(), 5, 5, 1);
    m.set_pvestaystamp(10);
    m.add_unlockpositions(1);
    m.set_useteamidx(1);
    m.set_dailymushroomgodpvpnum(3);
    m.add_mushroomgodstage(2);
    m.add_activstayprize()->add_itemids(1);
    deliver(m);
    pto::logic::SResetPetFightPveLoseNum lose;
    lose.set_num(2);
    lose.set_refreshstamp(99);
    deliver(lose);
    pto::logic::SPetFightStayPrizeList prizes;
    stage(prizes.add_stage(), 1, 1, 1);
    deliver(prizes);
    pto::logic::MushroomGodPvpUserInfo opponent;
    opponent.set_guid("g");
    opponent.set_nickname("n");
    model.mushGodPvpUser = MushroomGodPvpUserInfo(0, opponent);
    model.lastBattleStage = {3, 3, 3, 1};
    model.battleRequested = model.guidePassed = true;
    // Sets the step and the hidden flag through the model's own call, so that both have something
    // to lose.
    model.moveGuide(6, true);
    model.openStayingPrizeView = false;

    model.Clear();
    // A model that was never used serves as the reference, so the starting progress and stay stage
    // need not be written out again.
    const CPetFightingModel fresh;
    EXPECT_TRUE(model.arrayInfos.empty());
    EXPECT_EQ(model.team(0), nullptr);
    EXPECT_EQ(model.getHurdlesProgress(1), fresh.getHurdlesProgress(1));
    EXPECT_EQ(model.PveStayStage, fresh.PveStayStage);
    EXPECT_EQ(model.PveStayStamp, 0);
    EXPECT_EQ(model.unlockSiteCount, 0);
    EXPECT_EQ(model.UseTeamIdx, 0);
    EXPECT_EQ(model.loseNum, 0);
    EXPECT_EQ(model.RefreshStamp, 0);
    EXPECT_TRUE(model.unReceivePrizeList.empty());
    EXPECT_EQ(model.DailyMushroomGodPvpNum, 0);
    EXPECT_TRUE(model.MushroomGodStage.empty());
    EXPECT_TRUE(model.activStayprizes.empty());
    EXPECT_EQ(model.mushGodPvpUser, MushroomGodPvpUserInfo());
    // The last battle starts at stage 1, unlike the progress of a difficulty, which starts at
    // stage 0.
    EXPECT_EQ(model.lastBattleStage, (PetFightingCheckpoint{1, 1, 1, 0}));
    EXPECT_FALSE(model.battleRequested || model.guidePassed || model.guideHidden);
    EXPECT_EQ(model.guideStep, 0);
    EXPECT_TRUE(model.openStayingPrizeView);
    EXPECT_TRUE(model.allPets.empty() && model.ownedPets.empty() && model.allHeros.empty());
    // The 15 buff items do not belong to an account, so they have to survive the clear.
    EXPECT_EQ(model.buffItemIds.size(), 15u);
}

TEST(MushroomGodPvpUserInfo, UnsetOptionalsReadAsZeroAndCopiesOwnTheirData) {
    pto::logic::MushroomGodPvpUserInfo m;
    m.set_guid("g1");
    m.set_headicon(0x00020003);
    m.set_fightpower(500);
    m.set_nickname("nick");
    m.add_defaultprizelist(7);
    m.add_advancedprizelist(8);
    MushroomGodPvpUserInfo a(2, m);
    EXPECT_EQ(a.index, 2);
    // The score, the VIP level and the frozen mark were never set in the message and must read as
    // zero or false.
    EXPECT_EQ(a.compoScore, 0u);
    EXPECT_EQ(a.vipLevel, 0);
    EXPECT_FALSE(a.frozen);
    EXPECT_EQ(a.defaultPrizeList, std::vector<int>{7});
    // Changing and emptying `a` afterwards must not reach `b`, so the copy needs its own string
    // and list.
    MushroomGodPvpUserInfo b = a;
    a.nickName = "changed";
    a.defaultPrizeList.clear();
    EXPECT_EQ(b.nickName, "nick");
    EXPECT_EQ(b.defaultPrizeList, std::vector<int>{7});
    // Assigning an object to itself must leave its text whole; an assignment that cleared the
    // target first would lose it.
    b = *&b;
    EXPECT_EQ(b.nickName, "nick");
    const MushroomGodPvpUserInfo empty;
    // -1 marks an entry without an opponent, since 0 would be a usable index.
    EXPECT_EQ(empty.index, -1);
    EXPECT_TRUE(empty.guid.empty() && empty.nickName.empty() && empty.advancedPrizeList.empty());
    EXPECT_EQ(empty.fightPower, 0u);
}

}  // namespace
