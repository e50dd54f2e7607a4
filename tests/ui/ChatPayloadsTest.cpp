// The texts chat lines carry beside their visible text: the channel voice payload and the
// shared equipment, each member taken only with its own type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "ui/features/social/Chat.h"

namespace chatpayloadtest {

// Each member is judged alone, so {"time":5} sets the time and leaves both texts. A member of the
// wrong type is passed over, as is 1e12, which does not fit an int. For a repeated name the last
// value counts: times 1 and 2 give 2. Names inside a nested object are not taken.
TEST(ChatPayloads, VoicePayloadTakesEachMemberOfItsType) {
    struct Case {
        const char* json;
        int time;
        const char* file;
        const char* url;
    };
    // Outputs start as (9, "old", "old"): a text that is no payload leaves them.
    const Case cases[] = {
        {R"({"time":5})", 5, "old", "old"},
        {R"({"file":"/sd/a.amr","url":"https://v/a","time":3})", 3, "/sd/a.amr", "https://v/a"},
        {R"({"file":1,"url":["x"],"time":"5"})", 9, "old", "old"},
        {R"({"time":1,"time":2,"file":"a","file":"b"})", 2, "b", "old"},
        {R"({"time":1e12})", 9, "old", "old"},
        {R"(["file","a"])", 9, "old", "old"},
        {"not json", 9, "old", "old"},
        {"", 9, "old", "old"},
        {R"({"time":-4,"other":{"file":"x"}})", -4, "old", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        int time = 9;
        std::string file = "old", url = "old";
        Chat::ParsePublicVoiceInfo(c.json, time, file, url);
        EXPECT_EQ(time, c.time);
        EXPECT_EQ(file, c.file);
        EXPECT_EQ(url, c.url);
    }
}

TEST(ChatPayloads, EquipmentPayloadReplacesTheRecordEveryTime) {
    engine::Director::getInstance().reset();
    Chat* chat = Chat::create();
    ASSERT_NE(chat, nullptr);
    // Holds the window through all the cases; the release at the end is its counterpart.
    chat->retain();
    using Affixes = std::vector<std::pair<unsigned, unsigned>>;
    struct Case {
        const char* json;
        bool equipId, cfg, level, awake;
        uint64_t equipIdValue;
        Affixes gen, upgrade;
    };
    // An affix is kept only if both its numbers are there: {"affix":3} is dropped and 4 with 9
    // stays. A bad entry does not spoil its neighbours, but a list that is not an array gives
    // nothing. Text, negative, fractional and boolean values leave their fields unset.
    const Case cases[] = {
        {R"({"equipId":18446744073709551615,"equipCfg":7,"level":3,"awakeLevel":1,
             "genaffixlist":[{"affix":1,"value":2}],"upgradeaffixdlist":[{"affix":5,"value":6}]})",
         true, true, true, true, 18446744073709551615ull, {{1, 2}}, {{5, 6}}},
        {R"({"genaffixlist":[{"affix":3},{"affix":4,"value":9}]})", false, false, false, false, 0, {{4, 9}}, {}},
        {R"([{"equipId":1}])", false, false, false, false, 0, {}, {}},
        {R"({"equipId":"5","equipCfg":-1,"level":2.5,"awakeLevel":true})", false, false, false, false, 0, {}, {}},
        {R"({"genaffixlist":{"affix":1,"value":2},"upgradeaffixdlist":[7,{"affix":"1","value":2},{"affix":8,"value":9}]})",
         false, false, false, false, 0, {}, {{8, 9}}},
        {"{broken", false, false, false, false, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A full record first, so that a leftover shows.
        chat->praseJSON(R"({"equipId":1,"equipCfg":1,"level":1,"awakeLevel":1,"genaffixlist":[{"affix":1,"value":1}]})");
        chat->praseJSON(c.json);
        // The record exists even after text that cannot be parsed; it is then empty, not the one
        // from the call before.
        const pto::equip::EquipmentInfo* e = chat->equipment();
        ASSERT_NE(e, nullptr);
        // The has_ checks tell an unset field from one set to 0, which the value alone could not.
        EXPECT_EQ(e->has_equipid(), c.equipId);
        EXPECT_EQ(e->has_equipconfigid(), c.cfg);
        EXPECT_EQ(e->has_level(), c.level);
        EXPECT_EQ(e->has_awakelevel(), c.awake);
        if (c.equipId) {
            EXPECT_EQ(e->equipid(), c.equipIdValue);
        }
        Affixes gen, upgrade;
        for (const auto& a : e->genaffixlist()) gen.emplace_back(a.affixprotype(), a.affixvalue());
        for (const auto& a : e->upgradeaffixdlist()) upgrade.emplace_back(a.affixprotype(), a.affixvalue());
        // Vectors compare in order, so the affixes must also keep the order of the payload.
        EXPECT_EQ(gen, c.gen);
        EXPECT_EQ(upgrade, c.upgrade);
    }
    chat->release();
}

}  // namespace chatpayloadtest
