// The comment state's readers, rows, paging test and score summary over plain state.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "workshop/screens/CommentState.h"

namespace {

namespace cm = workshop::comments;

std::string ok(const std::string& data) { return R"({"status":0,"msg":"","data":)" + data + "}"; }

// comment(2) gives {"id":2,"score":3}. The extra text is pasted in before the closing brace, so it
// has to begin with a comma.
std::string comment(int id, int score = 3, const std::string& extra = "") {
    return R"({"id":)" + std::to_string(id) + R"(,"score":)" + std::to_string(score) + extra + "}";
}

// The default score of 3 matters wherever a removal takes the record's score off the sum; fields
// not set here keep the record's defaults.
cm::UserCommentRecord rec(int id, int score = 3, const std::string& content = "") {
    cm::UserCommentRecord r;
    r.id = id;
    r.score = score;
    r.content = content;
    return r;
}

std::vector<int> ids(const std::vector<cm::UserCommentRecord>& list) {
    std::vector<int> out;
    for (const auto& r : list) out.push_back(r.id);
    return out;
}

// Starts from a used state, with pages 5 and 4 and comment 99, so that anything the first page
// fails to replace stays visible.
TEST(CommentState, TheFirstPageReplacesTheListsAndShowsTheMonthsScore) {
    cm::CommentState s;
    s.m_iCurPageId = 5;
    s.m_iRequestPageId = 4;
    s.m_vecAllComment = {rec(99)};
    s.m_setAllCommentId = {99};
    const std::string body = ok(R"({"totalScore":500,"totalNum":90,"monthlyScore":42,"monthlyNum":10,
        "myComment":[)" + comment(1) + R"(],"popularComment":[)" + comment(2) + "," + comment(3) +
                                R"(],"firstPage":[)" + comment(2) + "," + comment(4) + R"(,{"score":1}],
        "operates":[{"commentId":2,"operate":0},{"commentId":4,"operate":1},{"commentId":2,"operate":1},{}],
        "mapId":4099})");
    EXPECT_EQ(cm::applyMapComments(s, body), 4099u);
    EXPECT_EQ(s.m_iScoreSum, 42);
    EXPECT_EQ(s.m_iScoreNum, 10);
    EXPECT_EQ(ids(s.m_vecMyComment), (std::vector<int>{1}));
    EXPECT_EQ(ids(s.m_vecPopularComment), (std::vector<int>{2, 3}));
    // Comment 2 stays although it is popular too, as the lists are not checked against each other.
    // The element without an id is still listed, as comment 0.
    EXPECT_EQ(ids(s.m_vecAllComment), (std::vector<int>{2, 4, 0}));
    EXPECT_EQ(s.m_setAllCommentId, (std::set<int32_t>{2, 4}));  // the element without "id" adds none
    EXPECT_EQ(s.m_iCurPageId, 0);
    // Page 0 answered and -1 requested is the state in which the next page may be asked for.
    EXPECT_EQ(s.m_iRequestPageId, -1);
    // The first entry of a comment wins; a bare entry is comment 0, trod.
    EXPECT_EQ(s.m_mapCommentOperate, (std::map<uint64_t, bool>{{0, false}, {2, true}, {4, false}}));

    // A later page without "operates", lists or month keeps what it does not carry.
    EXPECT_EQ(cm::applyMapComments(s, ok(R"({"mapId":4099})")), 4099u);
    EXPECT_EQ(s.m_mapCommentOperate.size(), 3u);
    EXPECT_EQ(ids(s.m_vecMyComment), (std::vector<int>{1}));
    EXPECT_EQ(s.m_iScoreSum, 42);
    // No "data", a failure, no mapId: nothing changes but what the reply carried.
    EXPECT_EQ(cm::applyMapComments(s, R"({"status":0,"msg":""})"), 0u);
    EXPECT_EQ(cm::applyMapComments(s, R"({"status":3,"msg":"no","data":{"monthlyNum":1,"mapId":1}})"), 0u);
    EXPECT_EQ(s.m_iScoreNum, 10);
    // The returned 0 only means that the reply named no map; the month's count of 11 is taken over
    // all the same.
    EXPECT_EQ(cm::applyMapComments(s, ok(R"({"monthlyNum":11})")), 0u);
    EXPECT_EQ(s.m_iScoreNum, 11);
}

// A new comment adds its score to the sum and raises the count; a replacement takes the old score
// off, puts the new one on and leaves the count. Both results stay between 0 and the largest int.
TEST(CommentState, AddReplaceAndDeleteKeepTheSummaryInRange) {
    struct Case {
        const char* name;
        int sum, num;
        bool replace;
        int oldScore, newScore;  // replace: the listed record's score
        int wantSum, wantNum;
    };
    // Replacing 5 by 2 gives 4 - 5 + 2 = 1 in the second row, while the third comes to 2 - 5 + 2 =
    // -1 and is raised to 0. The last two rows would overflow if the steps were done in plain int.
    const Case cases[] = {
        {"new 4 at 40/10", 40, 10, false, 0, 4, 44, 11},
        {"replace 5 by 2 at 4", 4, 1, true, 5, 2, 1, 1},
        {"replace 5 by 2 at 2", 2, 1, true, 5, 2, 0, 1},
        {"new at the top", INT_MAX, INT_MAX, false, 0, INT_MAX, INT_MAX, INT_MAX},
        {"replace far below", INT_MIN, 1, true, INT_MAX, INT_MAX, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cm::CommentState s;
        s.m_iScoreSum = c.sum;
        s.m_iScoreNum = c.num;
        s.m_vecAllComment = {rec(8), rec(7, c.oldScore, "old")};
        s.m_vecPopularComment = {rec(7, c.oldScore, "old")};
        s.m_vecAllComment[1].vipLevel = 6;
        const std::string r = R"({"id":7,"score":)" + std::to_string(c.newScore) + R"(,"content":"new","vipLevel":2})";
        const std::string body = ok(std::string(R"({"replace":)") + (c.replace ? "true" : "false") + R"(,"data":)" + r +
                                    R"(,"mapId":12})");
        EXPECT_EQ(cm::applyAddComment(s, body), 12u);
        EXPECT_EQ(s.m_iScoreSum, c.wantSum);
        EXPECT_EQ(s.m_iScoreNum, c.wantNum);
        EXPECT_EQ(ids(s.m_vecMyComment), (std::vector<int>{7}));
        if (c.replace) {
            EXPECT_EQ(ids(s.m_vecAllComment), (std::vector<int>{8, 7}));
            EXPECT_EQ(s.m_vecAllComment[1].content, "new");
            EXPECT_EQ(s.m_vecAllComment[1].vipLevel, 6);  // the VIP marks stay
            EXPECT_EQ(s.m_vecPopularComment[0].content, "new");
        } else {
            // A new comment goes to the front and the listed record 7 is not removed, so the id
            // appears twice.
            EXPECT_EQ(ids(s.m_vecAllComment), (std::vector<int>{7, 8, 7}));
            EXPECT_EQ(s.m_setAllCommentId.count(7), 1u);
        }
    }
}

// The reply has no replace member, which counts as a new comment, so the second call adds again:
// the sum stops at 2147483647 while the count goes on to 2.
TEST(CommentState, AnAddedScoreOfTheLargestIntTwiceStaysAnInt) {
    cm::CommentState s;
    const std::string body = ok(R"({"data":{"id":1,"score":2147483647},"mapId":3})");
    cm::applyAddComment(s, body);
    cm::applyAddComment(s, body);
    EXPECT_EQ(s.m_iScoreSum, INT_MAX);
    EXPECT_EQ(s.m_iScoreNum, 2);
}

// The comment to delete is the own one held in the state, since the reply carries only a map id. A
// status other than 0 must leave the state as it was.
TEST(CommentState, DeletingTheOwnCommentTakesItEverywhereOnlyOnAcceptance) {
    struct Case {
        const char* name;
        int sum, num;
        std::string content;
        int wantSum, wantNum, tip;
    };
    // The tip depends on the deleted comment's text: 100217 for an empty one, 100254 otherwise. In
    // the second row 0 - 3 and 0 - 1 are both held at 0.
    const Case cases[] = {
        {"3 at 3/1, a rating alone", 3, 1, "", 0, 0, 100217},
        {"at 0/0 with text", 0, 0, "words", 0, 0, 100254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cm::CommentState s;
        s.m_iScoreSum = c.sum;
        s.m_iScoreNum = c.num;
        s.m_vecMyComment = {rec(5, 3, c.content)};
        s.m_vecPopularComment = {rec(1), rec(5), rec(5)};
        s.m_vecAllComment = {rec(5), rec(2)};
        s.m_setAllCommentId = {5, 2};
        s.m_mapCommentOperate = {{5, true}, {2, false}};

        cm::DeleteOutcome out;
        EXPECT_EQ(cm::applyDeleteComment(s, R"({"status":1,"msg":"later"})", &out), 0u);
        EXPECT_FALSE(out.accepted);
        EXPECT_EQ(s.m_vecMyComment.size(), 1u);
        EXPECT_EQ(s.m_strDeletedContent, "");

        EXPECT_EQ(cm::applyDeleteComment(s, ok(R"({"mapId":9})"), &out), 9u);
        EXPECT_TRUE(out.accepted);
        EXPECT_TRUE(out.removed);
        EXPECT_EQ(out.tipText, c.tip);
        EXPECT_EQ(s.m_strDeletedContent, c.content);
        EXPECT_EQ(s.m_iScoreSum, c.wantSum);
        EXPECT_EQ(s.m_iScoreNum, c.wantNum);
        EXPECT_TRUE(s.m_vecMyComment.empty());
        EXPECT_EQ(ids(s.m_vecPopularComment), (std::vector<int>{1, 5}));  // the first only
        EXPECT_EQ(ids(s.m_vecAllComment), (std::vector<int>{2}));
        EXPECT_EQ(s.m_setAllCommentId, (std::set<int32_t>{2}));
        EXPECT_EQ(s.m_mapCommentOperate, (std::map<uint64_t, bool>{{2, false}}));

        // Without "data" the local work still happens; no map id comes back.
        s.m_vecMyComment = {rec(2, 1, "x")};
        EXPECT_EQ(cm::applyDeleteComment(s, R"({"status":0,"msg":""})", &out), 0u);
        EXPECT_TRUE(s.m_vecAllComment.empty());
    }
}

// Comments already listed are skipped, also when the repeat is within one reply, as with 3 in the
// first row. An element without an id is dropped here, while the first page lists it as 0.
TEST(CommentState, ANextPageAppendsOnlyNewCommentsAndKeepsPageIdsInRange) {
    struct Case {
        const char* name;
        std::string list;
        std::string page;
        std::vector<int> want;
        int wantPage;
    };
    // Page ids from 0 to 2147483646 are taken, so that one more still fits an int; 2147483647 and
    // -1 leave the page at 0.
    const Case cases[] = {
        {"new and repeated", "[" + comment(2) + "," + comment(3) + "," + comment(3) + R"(,{"score":1}])", "1", {1, 2, 3}, 1},
        {"only repeated", "[" + comment(1) + "," + comment(2) + "]", "4", {1, 2}, 4},
        {"largest page", "[]", "2147483646", {1, 2}, 2147483646},
        {"page that would overflow", "[]", "2147483647", {1, 2}, 0},
        {"negative page", "[]", "-1", {1, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cm::CommentState s;
        s.m_vecAllComment = {rec(1), rec(2)};
        s.m_setAllCommentId = {1, 2};
        EXPECT_EQ(cm::applyNextPageComments(s, ok(R"({"list":)" + c.list + R"(,"mapId":7,"pageId":)" + c.page + "}")), 7u);
        EXPECT_EQ(ids(s.m_vecAllComment), c.want);
        EXPECT_EQ(s.m_iCurPageId, c.wantPage);
    }
    // "pageId" counts without "mapId".
    cm::CommentState s;
    EXPECT_EQ(cm::applyNextPageComments(s, ok(R"({"pageId":3})")), 0u);
    EXPECT_EQ(s.m_iCurPageId, 3);
}

TEST(CommentState, AReplyArrayIsReadUpToItsCap) {
    std::string list = "[";
    // Ids run from 1 without a repeat, so the list and the id set must both stop at exactly the
    // cap, five short of what was sent.
    for (size_t i = 0; i < cm::kMaxReplyRecords + 5; ++i) list += (i ? "," : "") + comment(static_cast<int>(i) + 1);
    list += "]";
    cm::CommentState s;
    cm::applyMapComments(s, ok(R"({"firstPage":)" + list + "}"));
    EXPECT_EQ(s.m_vecAllComment.size(), cm::kMaxReplyRecords);
    EXPECT_EQ(s.m_setAllCommentId.size(), cm::kMaxReplyRecords);
}

TEST(CommentState, AnOpinionReplyUpdatesTheCommentInEveryList) {
    cm::CommentState s;
    s.m_vecAllComment = {rec(1), rec(4), rec(4)};
    s.m_vecPopularComment = {rec(4)};
    s.m_vecMyComment = {rec(2)};
    // Starts as false so that the reply's operation 0 has to overwrite it with true; operation 1
    // later turns it back.
    s.m_mapCommentOperate = {{4, false}};
    EXPECT_EQ(cm::applyOperateOther(s, ok(R"({"commentId":4,"operation":0,"praise":9,"criticism":-2,"mapId":5})")), 5u);
    EXPECT_EQ(s.m_vecAllComment[1].praise, 9);
    EXPECT_EQ(s.m_vecAllComment[1].criticism, -2);
    EXPECT_EQ(s.m_vecAllComment[2].praise, 0);  // the first record only
    EXPECT_EQ(s.m_vecPopularComment[0].praise, 9);
    EXPECT_EQ(s.m_mapCommentOperate, (std::map<uint64_t, bool>{{4, true}}));
    // Counts missing from the reply are written as 0, so praise falls from 9 to 0; the missing
    // mapId does not stop the update.
    cm::applyOperateOther(s, ok(R"({"commentId":4,"operation":1})"));
    EXPECT_EQ(s.m_mapCommentOperate.at(4), false);
    EXPECT_EQ(s.m_vecAllComment[1].praise, 0);
}

// The reported score leaves the sum once, even with the comment in both lists: 10 - 4 = 6, and the
// count goes from 3 to 2. An id in neither list must not move the summary.
TEST(CommentState, AReportedCommentLeavesBothListsAndTheSummaryNotBelowZero) {
    struct Case {
        const char* name;
        int sum, num, id;
        bool found;
        int wantSum, wantNum;
    };
    const Case cases[] = {{"in both", 10, 3, 4, true, 6, 2}, {"at zero", 1, 0, 4, true, 0, 0}, {"in none", 10, 3, 9, false, 10, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cm::CommentState s;
        s.m_iScoreSum = c.sum;
        s.m_iScoreNum = c.num;
        s.m_vecPopularComment = {rec(4, 4)};
        s.m_vecAllComment = {rec(1), rec(4, 4)};
        s.m_setAllCommentId = {1, 4};
        EXPECT_EQ(cm::removeReportedComment(s, c.id), c.found);
        EXPECT_EQ(s.m_iScoreSum, c.wantSum);
        EXPECT_EQ(s.m_iScoreNum, c.wantNum);
        if (c.found) {
            EXPECT_TRUE(s.m_vecPopularComment.empty());
            EXPECT_EQ(ids(s.m_vecAllComment), (std::vector<int>{1}));
            EXPECT_EQ(s.m_setAllCommentId, (std::set<int32_t>{1}));
        }
    }
}

// Each group that has comments gets a title, and only the topmost title carries the first-title
// flag.
TEST(CommentState, RowsGroupTheCommentsUnderTitles) {
    using Row = std::pair<int, bool>;  // type, first title
    const Row title4{cm::CELL_ALL_TITLE, true};
    const Row c{cm::CELL_COMMENT, false};
    struct Case {
        const char* name;
        size_t mine, popular, all;
        std::vector<Row> want;
    };
    // With no comments at all, the title of the full list still stands alone, but it is left out
    // when there are own comments only. The third case makes five rows: popular title, one
    // comment, all title, two comments.
    const Case cases[] = {
        {"none", 0, 0, 0, {title4}},
        {"own only", 1, 0, 0, {{cm::CELL_MY_COMMENT_TITLE, true}, c}},
        {"popular and all", 0, 1, 2, {{cm::CELL_POPULAR_TITLE, true}, c, {cm::CELL_ALL_TITLE, false}, c, c}},
        {"all three", 1, 1, 1,
         {{cm::CELL_MY_COMMENT_TITLE, true}, c, {cm::CELL_POPULAR_TITLE, false}, c, {cm::CELL_ALL_TITLE, false}, c}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        cm::CommentState s;
        s.m_vecMyComment.assign(k.mine, rec(1));
        s.m_vecPopularComment.assign(k.popular, rec(2));
        s.m_vecAllComment.assign(k.all, rec(3));
        std::vector<Row> got;
        for (const auto& r : cm::buildCommentCells(s)) got.emplace_back(r.m_iCellType, r.m_bFirstTitle);
        EXPECT_EQ(got, k.want);
    }
}

// A page is wanted when there is a table, its offset is not below 0, the list holds more than the
// 6 passed in and fewer than 1000, and the answered page is ahead of the requested one.
TEST(CommentState, TheNextPageIsWantedOnlyAtTheEndOfALongAnsweredList) {
    struct Case {
        const char* name;
        size_t all;
        int cur, req;
        bool table;
        float y;
        bool want;
    };
    // In the last row both ids are the largest int, so a comparison that added one to either would
    // overflow.
    const Case cases[] = {
        {"at the end", 10, 0, -1, true, 0.f, true},
        {"after a reply", 10, 3, 2, true, 5.f, true},
        {"999 comments", 999, 0, -1, true, 0.f, true},
        {"1000 comments", 1000, 0, -1, true, 0.f, false},
        {"not more than a screen", 6, 0, -1, true, 0.f, false},
        {"unanswered", 10, 2, 2, true, 0.f, false},
        {"no table", 10, 0, -1, false, 0.f, false},
        {"scrolled up", 10, 0, -1, true, -1.f, false},
        {"largest page ids", 10, INT_MAX, INT_MAX, true, 0.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cm::CommentState s;
        s.m_vecAllComment.assign(c.all, rec(1));
        s.m_iCurPageId = c.cur;
        s.m_iRequestPageId = c.req;
        EXPECT_EQ(cm::wantsNextPage(s, 6, c.table, c.y), c.want);
    }
}

// Each bar stands for one point of the average and holds its filled part in percent, cut to a
// whole number: 3.4 fills three bars, puts 40 in the fourth and 0 in the fifth.
TEST(CommentState, TheSummaryAveragesInSinglePrecision) {
    struct Case {
        int sum, num;
        const char* text;
        std::array<int, 5> bars;
    };
    // In single precision 47 / 20 lies just under 2.35, at about 2.3499999, which gives the text
    // 2.3 and a third bar of 34; in double precision it would lie just above. A count of 0 gives
    // 0.0 instead of a division by zero, and a negative average keeps its text while its bars stay
    // at 0.
    const Case cases[] = {
        {34, 10, "3.4", {100, 100, 100, 40, 0}},
        {47, 20, "2.3", {100, 100, 34, 0, 0}},
        {0, 0, "0.0", {0, 0, 0, 0, 0}},
        {50, 10, "5.0", {100, 100, 100, 100, 100}},
        {-5, 1, "-5.0", {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const cm::ScoreSummary s = cm::scoreSummary(c.sum, c.num);
        EXPECT_EQ(s.averageText, c.text);
        EXPECT_EQ(s.bars, c.bars);
    }
}

}  // namespace
