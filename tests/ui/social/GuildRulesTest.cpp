// The guild windows' rules as tables: widths and counters, who may act on whom, the member
// menu's geometry, the recommended order, flag wrap-around, log ages and action lines, the
// offsets kept over reloads and the recruitment payload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guild/guild.pb.h"
#include "ui/features/social/GuildRules.h"

namespace {

using namespace guildrules;

std::string wide(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "\xE4\xB8\xAD";  // one character of width 2
    return s;
}

TEST(GuildRules, WidthsAndCounters) {
    struct Row {
        std::string text;
        int limit;
        bool fits;
        Counter counter;
    };
    const std::string malformed = "ab\xC3";
    for (const Row& r : std::vector<Row>{
             {"", kNameLimit, true, {false, kTextUnitsLeft, 16}},
             {std::string(16, 'a'), kNameLimit, true, {true, kTextUnitsLeft, 0}},
             {std::string(17, 'a'), kNameLimit, false, {true, kTextUnitsOver, 1}},
             {wide(8), kNameLimit, true, {true, kTextUnitsLeft, 0}},
             {wide(9), kNameLimit, false, {true, kTextUnitsOver, 2}},
             {std::string(80, 'd'), kDeclarationLimit, true, {true, kTextUnitsLeft, 0}},
             {std::string(81, 'd'), kDeclarationLimit, false, {true, kTextUnitsOver, 1}},
             {malformed, kNameLimit, false, {true, kTextUnitsOver, 1}},
         }) {
        EXPECT_EQ(fits(r.text, r.limit), r.fits) << r.text;
        EXPECT_EQ(counter(r.text, r.limit), r.counter) << r.text;
    }
}

TEST(GuildRules, WhoMayActAndAppoint) {
    // A player of post 2: members of post 3 and 0 are below, 1 and 2 are not.
    struct Row {
        int own, target;
        bool act;
    };
    for (const Row& r : std::vector<Row>{{2, 0, true}, {2, 3, true}, {2, 2, false}, {2, 1, false}, {1, 2, true},
                                         {1, 1, false}, {-1, 0, true}, {-1, 3, true}, {3, 2, false}})
        EXPECT_EQ(mayActOn(r.own, r.target), r.act) << r.own << " on " << r.target;
    struct Post {
        int own, post;
        bool ok;
    };
    for (const Post& p : std::vector<Post>{{2, 1, false}, {2, 2, false}, {2, 3, true}, {2, 0, true}, {1, 1, true},
                                           {1, 2, true}, {3, 3, false}, {3, 0, true}})
        EXPECT_EQ(mayAppointTo(p.own, p.post), p.ok) << p.own << " to " << p.post;
}

TEST(GuildRules, MenuGeometry) {
    struct Row {
        int shown;
        float height;
        std::vector<float> ys;
    };
    for (const Row& r : std::vector<Row>{{1, 130, {65}},
                                         {2, 180, {90 + 25 + 2, 90 - 25 - 2}},
                                         {3, 230, {115 + 50 + 4, 115, 115 - 50 - 4}},
                                         {4, 280, {140 + 75 + 6, 140 + 25 + 2, 140 - 25 - 2, 140 - 75 - 6}},
                                         {0, 0, {}}}) {
        const MenuLayout m = menuLayout(r.shown, 50);
        EXPECT_FLOAT_EQ(m.height, r.height) << r.shown;
        EXPECT_EQ(m.ys, r.ys) << r.shown;
    }
}

TEST(GuildRules, RecommendedOrder) {
    // Free places 2, 20, 5, 10.
    EXPECT_EQ(recommendedOrder({{18, 20, 3}, {10, 30, 1}, {25, 30, 9}, {5, 15, 2}}), (std::vector<size_t>{1, 3, 2, 0}));
    // Ten free of 30 each: the higher level first; identical keys keep the server's order.
    EXPECT_EQ(recommendedOrder({{20, 30, 2}, {20, 30, 5}, {20, 30, 2}, {20, 30, 5}}), (std::vector<size_t>{1, 3, 0, 2}));
    EXPECT_TRUE(recommendedOrder({}).empty());
}

TEST(GuildRules, FlagWrapAndChangedTest) {
    struct Wrap {
        int index, count, out;
    };
    for (const Wrap& w : std::vector<Wrap>{{-1, 3, 2}, {3, 3, 0}, {2, 3, 2}, {0, 3, 0}, {7, 0, 7}, {-1, -1, -1}})
        EXPECT_EQ(wrapIndex(w.index, w.count), w.out) << w.index << "/" << w.count;

    const std::array<int, 5> counts{3, 2, 1, 2, -1};
    const FlagParts guild{1, 7, 0, 1, 9};
    // Totem 7 of 2 shows as 0; the missing row keeps 9: an untouched window is unchanged.
    EXPECT_FALSE(customChanged("", "Old", {1, 0, 0, 1, 9}, guild, counts));
    EXPECT_FALSE(customChanged("Old", "Old", {1, 0, 0, 1, 9}, guild, counts));
    EXPECT_TRUE(customChanged("New", "Old", {1, 0, 0, 1, 9}, guild, counts));
    EXPECT_TRUE(customChanged("", "Old", {1, 1, 0, 1, 9}, guild, counts));
    EXPECT_TRUE(customChanged("", "Old", {1, 0, 0, 1, 8}, guild, counts));
}

TEST(GuildRules, LogAges) {
    const int64_t now = 1'700'000'000'000;
    struct Row {
        int64_t agoMs;
        Age age;
    };
    for (const Row& r : std::vector<Row>{{-5000, {5003, 0}},
                                         {0, {5003, 0}},
                                         {59'900, {5003, 0}},
                                         {3'599'000, {5003, 59}},
                                         {3'600'000, {5004, 1}},
                                         {86'399'000, {5004, 23}},
                                         {86'400'000, {5005, 1}}})
        EXPECT_EQ(logAge(now, static_cast<uint64_t>(now - r.agoMs)), r.age) << r.agoMs;
}

TEST(GuildRules, ActionLines) {
    LogNames names;
    names.fightLevel = [](int row) -> std::optional<std::string> {
        if (row == 50220) return std::string("Gold");
        return std::nullopt;
    };
    names.enhance = [](int row) -> std::optional<std::string> {
        return row == 7 ? std::optional<std::string>("Dash") : std::nullopt;
    };
    names.post = [](int row) -> std::optional<std::string> {
        return row == 30304 ? std::optional<std::string>("Vice") : std::nullopt;
    };
    names.hero = [](int row) -> std::optional<std::string> {
        return row == 12 ? std::optional<std::string>("Knight") : std::nullopt;
    };
    auto fallback = names;
    fallback.fightLevel = [](int row) -> std::optional<std::string> {
        return row == 9990220 ? std::optional<std::string>("Unranked") : std::nullopt;
    };
    using Log = pto::guild::PBGuildLogInfo;
    Log none;
    Log exp;
    exp.set_logtype(pto::guild::GuildLogType_1);
    exp.mutable_addexp()->set_exp(5'000'000'000ULL);
    Log level;
    level.set_logtype(pto::guild::GuildLogType_2);
    level.mutable_levelup()->set_level(4);
    Log fight = level;
    fight.set_logtype(pto::guild::GuildLogType_3);
    fight.mutable_levelup()->set_level(5);
    Log enhance;
    enhance.set_logtype(pto::guild::GuildLogType_4);
    enhance.mutable_enhance()->set_enhanceid(8);
    Log post;
    post.set_logtype(pto::guild::GuildLogType_8);
    post.mutable_post()->set_post(2);
    Log upgrade;
    upgrade.set_logtype(pto::guild::GuildLogType_9);
    upgrade.mutable_upgrade()->set_heroid(12);
    upgrade.mutable_upgrade()->set_star(3);
    Log join;
    join.set_logtype(pto::guild::GuildLogType_6);
    Log fightMissing = fight;
    fightMissing.mutable_levelup()->set_level(6);
    // 2^28 levels past 5: wrapped to 32 bits, its row id would be level 5's.
    Log fightWrapped = fight;
    fightWrapped.mutable_levelup()->set_level(5 + (1u << 28));
    struct Row {
        const Log* log;
        const LogNames* names;
        ActionLine line;
    };
    for (const Row& r : std::vector<Row>{
             {&none, &names, {true, 15022, {"0"}}},
             {&exp, &names, {true, 15022, {"5000000000"}}},
             {&level, &names, {true, 15021, {"4"}}},
             {&fight, &names, {true, 15037, {"Gold"}}},
             {&fightMissing, &fallback, {true, 15037, {"Unranked"}}},
             {&fightMissing, &names, {}},
             {&fightWrapped, &names, {}},
             {&fightWrapped, &fallback, {true, 15037, {"Unranked"}}},
             {&enhance, &names, {true, 15023, {""}}},
             {&join, &names, {true, 15045, {}}},
             {&post, &names, {true, 15051, {"Vice"}}},
             {&upgrade, &names, {true, 15052, {"3", "Knight"}}},
         })
        EXPECT_EQ(actionLine(*r.log, *r.names), r.line) << r.log->logtype();
}

TEST(GuildRules, OffsetsKeptOverReloads) {
    // A view of 600 over rows of 80: the offset is the content's bottom below the view's, so
    // 600 - content shows the top and 0 the end.
    struct Row {
        float offset, oldContent, newContent, kept;
    };
    for (const Row& r : std::vector<Row>{
             {-200, 800, 800, -200},    // nothing changed: the place stays
             {-200, 800, 880, -280},    // at the top of a list that grew: still its top
             {0, 800, 880, -80},        // 200 below the top: still 200 below it, not the new end
             {0, 800, 720, 0},          // the list shrank past the place: its end
             {0, 800, 3280, -2480},
             {200, 400, 3280, -2680},   // the old list fitted (never scrolled): the top, as drawn anew
             {-200, 800, 400, 200}})    // the new list fits: its top
        EXPECT_EQ(keptOffsetY(r.offset, r.oldContent, r.newContent, 600), r.kept) << r.offset << " " << r.oldContent << " " << r.newContent;

    struct Touch {
        float y;
        int rows, selected;
        float out;
    };
    // 10 rows of 80 in a 600 view: the top of the content is at -200.
    for (const Touch& t : std::vector<Touch>{{-200, 10, 9, -120},   // bottom row cut off: one row up
                                             {-200, 10, 0, -200},   // top row at the view's top
                                             {0, 10, 9, 0},         // bottom row shown, top of the view
                                             {-200, 10, 3, -200},   // inside the view
                                             {-40, 10, 9, 0},       // cut off at the bottom: moves up, capped at 0
                                             {-180, 10, 0, -200},   // cut off at the top: moves down, capped
                                             {-100, 5, 0, -100}})   // fits the view: unchanged
        EXPECT_FLOAT_EQ(touchedRowOffset(t.y, 80, t.rows, t.selected, 600), t.out) << t.y << " " << t.selected;
}

// A post of any size names a row or none, never an overflowed id.
TEST(GuildRules, PostRowsOfAnyPost) {
    struct Case {
        int post, row;
    };
    for (const Case c : {Case{0, 10304}, Case{3, 40304}, Case{-1, 304}, Case{INT32_MAX, 0}, Case{INT32_MIN, 0},
                         Case{214748, 0}, Case{214747, 2147480304}}) {
        EXPECT_EQ(postRow(c.post), c.row) << c.post;
    }
}

TEST(GuildRules, RecruitPayloadIsExact) {
    EXPECT_EQ(recruitPayload(9007199254740993ULL, "Guild \"A\""),
              R"({"type":2,"value":9007199254740993,"sender":"Guild \"A\""})");
    EXPECT_EQ(recruitPayload(18446744073709551615ULL, ""), R"({"type":2,"value":-1,"sender":""})");
}

}  // namespace
