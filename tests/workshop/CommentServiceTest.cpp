// The comment service's shared client against a loopback service: the six bodies on the wire,
// the address guards, the in-flight pairs over every end of a request, the reply envelope and
// the comment record, and the request time-out.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"
#include "testkit/AppWays.h"
#include "tests/workshop/CommentsFixture.h"

namespace workshoptest {
namespace {

// Lies above the largest signed 64-bit value, 9223372036854775807, so a map id that passed through
// a signed type would lose these digits.
constexpr uint64_t kHuge = (uint64_t{1} << 63) + 5;  // 9223372036854775813

class CommentService : public CommentsTest {
protected:
    // Sends a request of the kind for the map through the shared sender, as a client does.
    bool send(int kind, uint64_t mapId, ui::common::Asker& owner) {
        const auto where = cm::target(kind, mapId);
        if (!where) return false;
        // A report passes no map id to pair with, so two reports may be under way at once; the
        // other kinds pair with the map.
        const std::optional<uint64_t> pair = kind == cm::REQ_REPORT_COMMENT ? std::nullopt : std::optional(mapId);
        // Every kind carries the getMapComments body here, since the server answers by path and
        // the tests using this helper look at pairs and replies. The result is false when the pair
        // is already held.
        return cm::post(kind, pair, where->url, cm::getMapCommentsBody(where->token, mapId), owner,
                        [this](const cm::Response& r) { responses.push_back(r); });
    }
    void route(int kind, int status, const std::string& body) { server.route(std::string("/") + cm::pathSegment(kind), {status, body}); }
    static std::string okReply(uint64_t mapId) {
        return R"({"status":0,"msg":"","data":{"mapId":)" + std::to_string(mapId) + "}}";
    }

    std::vector<cm::Response> responses;
};

// Bodies are compared as whole strings, so a changed member order, an added blank or a missing
// escape fails. Each is then posted to show that the same text reaches the server and that the
// reply comes back with its kind.
TEST_F(CommentService, TheSixBodiesGoToTheirPathsInTheServicesMemberOrder) {
    const cm::OwnRole role{12, "heads/c.png", "N\"1", 3, true};
    const std::string tok = "a\"b";
    struct Case {
        int kind;
        std::string body;
        const char* expected;
    };
    const Case cases[] = {
        {cm::REQ_GET_MAP_COMMENTS, cm::getMapCommentsBody(tok, kHuge),
         R"({"token":"a\"b","mapId":9223372036854775813})"},
        {cm::REQ_DELETE_COMMENT, cm::deleteCommentsBody(tok, kHuge, 42),
         R"({"token":"a\"b","mapId":9223372036854775813,"commentId":42})"},
        {cm::REQ_ADD_COMMENT, cm::addCommentsBody(tok, role, 5, "", kHuge),
         R"({"token":"a\"b","headIcon":12,"customHeadIcon":"heads/c.png","nickName":"N\"1","score":5,"content":"",)"
         R"("mapId":9223372036854775813,"vipLevel":3,"vipFrozen":true})"},
        {cm::REQ_NEXT_PAGE_COMMENTS, cm::showCommentsBody(tok, kHuge, 2),
         R"({"token":"a\"b","mapId":9223372036854775813,"pageId":2})"},
        {cm::REQ_OPERATE_OTHER, cm::optToOtherBody(tok, 1, kHuge, -9),
         R"({"token":"a\"b","operation":1,"mapId":9223372036854775813,"commentId":-9})"},
        {cm::REQ_REPORT_COMMENT, cm::reportCommentBody(tok, 9, 5, "say \"no\""),
         R"({"token":"a\"b","commentId":9,"reason":5,"otherReason":"say \"no\""})"},
    };
    // Indexed by kind less one, so the order here must follow the kind numbers: deleteComments at
    // index 1 belongs to kind 2.
    const char* segments[] = {"getMapComments", "deleteComments", "addComments", "showComments", "optToOther", "reportComment"};
    ui::common::Asker owner{"test"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.body, c.expected);
        EXPECT_STREQ(cm::pathSegment(c.kind), segments[c.kind - 1]);
        const auto where = cm::target(c.kind, kMap);
        ASSERT_TRUE(where);
        EXPECT_EQ(where->url, server.url(std::string("/") + segments[c.kind - 1]));
        EXPECT_EQ(where->token, kToken);
        route(c.kind, 200, okReply(kMap));
        // The server keeps the requests of earlier cases, so the wait counts on from here and
        // back() below is this case's request.
        const size_t before = server.requests().size();
        ASSERT_TRUE(cm::post(c.kind, std::nullopt, where->url, c.body, owner,
                             [this](const cm::Response& r) { responses.push_back(r); }));
        ASSERT_TRUE(stepUntilRequests(before + 1));
        const auto req = server.requests().back();
        EXPECT_EQ(req.method, "POST");
        EXPECT_EQ(req.path, std::string("/") + segments[c.kind - 1]);
        EXPECT_EQ(req.query, "");
        EXPECT_EQ(req.body, c.expected);
        ASSERT_FALSE(responses.empty());
        EXPECT_EQ(responses.back().kind, c.kind);  // the tag read back
        EXPECT_TRUE(responses.back().succeeded);
    }
    EXPECT_STREQ(cm::pathSegment(7), "");
}

TEST_F(CommentService, TheAreaAddressAndTheTokenGuardEveryRequest) {
    struct Case {
        const char* name;
        std::map<uint32_t, std::string> urls;
        std::string token;
        bool sent;
    };
    // The area is the last hex digit of the map id and must match a key exactly: 0x13 ends in 3
    // too but does not serve area 3, and area 1 is no fallback.
    const Case cases[] = {
        {"area 3 for an id ending in 0x3", {{3, server.url("")}, {1, "http://127.0.0.1:1"}}, kToken, true},
        {"no area 3", {{1, server.url("")}, {0x13, server.url("")}}, kToken, false},
        {"an empty token", {{3, server.url("")}}, "", false},
        {"an ftp base", {{3, "ftp://127.0.0.1/comments"}}, kToken, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mgr().m_mapCommentUrl = c.urls;
        mgr().m_strCommentToken = c.token;
        EXPECT_EQ(cm::target(cm::REQ_GET_MAP_COMMENTS, kMap).has_value(), c.sent);
        EXPECT_EQ(cm::target(cm::REQ_REPORT_COMMENT, kMap).has_value(), c.sent);
    }
    EXPECT_TRUE(harness_->logs.contains("not http or https (ftp://127.0.0.1/comments)"));
    // Steps once so that a request queued by mistake would reach the server before the list is
    // checked.
    harness_->step();
    EXPECT_TRUE(server.requests().empty());
}

// A pair is a kind together with a map id. The second send comes before any step, while the first
// request is still open, and only a match in both parts may refuse it.
TEST_F(CommentService, APairHoldsOffItsKindForItsMapUntilTheReply) {
    struct Case {
        const char* name;
        int firstKind;
        uint64_t firstMap;
        int secondKind;
        uint64_t secondMap;
        bool secondSent;
    };
    // Adding 0x10 changes the map but keeps its last hex digit, so the second request still finds
    // the address of the same area. The opinion row shows that the comment id is no part of the
    // pair.
    const Case cases[] = {
        {"the same kind and map", cm::REQ_GET_MAP_COMMENTS, kMap, cm::REQ_GET_MAP_COMMENTS, kMap, false},
        {"an opinion on another comment of the map", cm::REQ_OPERATE_OTHER, kMap, cm::REQ_OPERATE_OTHER, kMap, false},
        {"the same kind for another map", cm::REQ_ADD_COMMENT, kMap, cm::REQ_ADD_COMMENT, kMap + 0x10, true},
        {"another kind for the map", cm::REQ_ADD_COMMENT, kMap, cm::REQ_GET_MAP_COMMENTS, kMap, true},
        {"reports take no pair", cm::REQ_REPORT_COMMENT, kMap, cm::REQ_REPORT_COMMENT, kMap, true},
    };
    ui::common::Asker owner{"test"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every reply names kMap, even the one to the request for kMap + 0x10. That pair must come
        // free as well, so release goes by what was sent and not by what the reply says.
        for (int kind = 1; kind <= 6; ++kind) route(kind, 200, okReply(kMap));
        const size_t before = server.requests().size();
        EXPECT_TRUE(send(c.firstKind, c.firstMap, owner));
        EXPECT_EQ(send(c.secondKind, c.secondMap, owner), c.secondSent);
        ASSERT_TRUE(stepUntilRequests(before + (c.secondSent ? 2 : 1)));
        EXPECT_FALSE(pairTaken(c.firstKind, c.firstMap));
        EXPECT_FALSE(pairTaken(c.secondKind, c.secondMap));
        EXPECT_TRUE(send(c.firstKind, c.firstMap, owner));  // free again after the reply
        ASSERT_TRUE(stepUntilRequests(before + (c.secondSent ? 3 : 2)));
    }
}

// However a request ends, its pair must be freed, or the same kind could not be sent for that map
// again. The rows cover failures of connection, HTTP status, parsing and service, replies with a
// missing or foreign map id, and a destroyed sender.
TEST_F(CommentService, EveryEndOfARequestFreesItsPair) {
    std::string refused;
    {
        // Destroyed at the end of this block, which leaves an address whose port no longer has a
        // listener.
        LoopbackHttpServer closed;
        refused = closed.url("");
    }
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string base;  // empty: the fixture's server
        bool dropOwner = false;
    };
    const Case cases[] = {
        {"a refused port", 200, "", refused},
        {"HTTP 500", 500, okReply(kMap), ""},
        {"a body that is not JSON", 200, "status=0", ""},
        {"status 7", 200, R"({"status":7,"msg":"busy","data":{"mapId":4099}})", ""},
        {"no mapId", 200, R"({"status":0,"msg":"","data":{}})", ""},
        {"the mapId of another map", 200, okReply(kMap + 0x10), ""},
        {"the sender gone", 200, okReply(kMap), "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on each pass because the first row points area 3 at the closed port; later rows need
        // the fixture's server back.
        mgr().m_mapCommentUrl[3] = c.base.empty() ? server.url("") : c.base;
        route(cm::REQ_GET_MAP_COMMENTS, c.status, c.body);
        responses.clear();
        auto owner = std::make_unique<ui::common::Asker>("test");
        ASSERT_TRUE(send(cm::REQ_GET_MAP_COMMENTS, kMap, *owner));
        EXPECT_TRUE(pairTaken(cm::REQ_GET_MAP_COMMENTS, kMap));
        // Has to fall between the send and the step, so that the request ends with its sender
        // already gone.
        if (c.dropOwner) owner.reset();
        harness_->step();
        EXPECT_FALSE(pairTaken(cm::REQ_GET_MAP_COMMENTS, kMap));
        // Failures are delivered too, once each; only a destroyed sender hears nothing, though its
        // pair is freed all the same.
        EXPECT_EQ(responses.size(), c.dropOwner ? 0u : 1u);
        // Another map's pair is never released by a reply naming it.
        EXPECT_FALSE(pairTaken(cm::REQ_GET_MAP_COMMENTS, kMap + 0x10));
    }
}

// A reply is well formed when it is an object with a numeric status and a text msg; ok() also
// needs status 0. Only a well-formed failure shows its msg as a tip, and data is handed out only
// when the reply is ok and data is an object.
TEST_F(CommentService, TheEnvelopeShowsAFailuresMessageAndIgnoresMalformedReplies) {
    struct Case {
        const char* name;
        std::string body;
        bool wellFormed;
        bool ok;
        std::string tip;
        bool data;
    };
    const Case cases[] = {
        {"status 0 with data", R"({"status":0,"msg":"","data":{"mapId":5}})", true, true, "", true},
        {"status 7 with a msg", R"({"status":7,"msg":"too many comments","data":{"mapId":5}})", true, false,
         "too many comments", false},
        {"status 0 without msg", R"({"status":0,"data":{"mapId":5}})", false, false, "", false},
        {"not an object", "[0]", false, false, "", false},
        {"not JSON", "{\"status\":0,", false, false, "", false},
        {"a status that is text", R"({"status":"0","msg":""})", false, false, "", false},
        {"a msg that is a number", R"({"status":3,"msg":3})", false, false, "", false},
        {"data that is no object", R"({"status":0,"msg":"","data":[1]})", true, true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the tip of the case before; otherwise "too many comments" would still be found by
        // the next row, which expects none.
        MessageTip::deinit();
        // A reply reaches the envelope in the reaction of the page's ask.
        const cm::Reply r = tresk::testsupport::asReactionOf("CreativeWorkshopDetailInfo", [&] { return cm::readEnvelope(c.body); });
        EXPECT_EQ(r.wellFormed, c.wellFormed);
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(tipText(), c.tip);
        EXPECT_EQ(r.data != nullptr, c.data);
    }
    struct IdCase {
        std::string data;
        std::optional<uint64_t> id;
    };
    // An unsigned 64-bit number is taken as a map id, even above the signed range; text, a
    // negative number and a missing member give no id rather than 0.
    const IdCase ids[] = {
        {R"({"mapId":9223372036854775813})", kHuge},
        {R"({"mapId":"5"})", std::nullopt},
        {R"({"mapId":-5})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const IdCase& c : ids) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(cm::replyMapId(cm::readEnvelope(R"({"status":0,"msg":"","data":)" + c.data + "}")), c.id);
    }
}

TEST_F(CommentService, ACommentRecordTakesOnlyMembersOfTheirType) {
    struct Case {
        const char* name;
        const char* json;
        cm::UserCommentRecord expected;
    };
    cm::UserCommentRecord full;
    full.id = 7;
    full.guid = "u9";
    full.headIcon = 4000000000u;
    full.customHeadIcon = "c.png";
    full.nickName = "Nia";
    full.vipLevel = 2;
    full.vipFrozen = true;
    full.score = 4;
    full.content = "fun map";
    full.time = 1700000000123;
    full.praise = 3;
    full.criticism = 1;
    // The unknown member x is ignored. A value that does not fit its field leaves the default
    // there: 4.5 is not whole, -1 is not unsigned, "true" is not a boolean, and 4294967296 is one
    // more than 32 bits can hold.
    const Case cases[] = {
        {"every member",
         R"({"id":7,"guid":"u9","headIcon":4000000000,"customHeadIcon":"c.png","nickName":"Nia","vipLevel":2,)"
         R"("vipFrozen":true,"score":4,"content":"fun map","time":1700000000123,"praise":3,"criticism":1,"x":1})",
         full},
        {"vipFrozen 1 and no time", R"({"vipFrozen":1})", {}},
        {"members of other types", R"({"id":"7","guid":9,"time":"1","score":4.5,"headIcon":-1,"vipFrozen":"true"})", {}},
        {"an id beyond 32 bits", R"({"id":4294967296})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document doc;
        doc.Parse(c.json);
        ASSERT_FALSE(doc.HasParseError());
        const cm::UserCommentRecord r = cm::_phaseJSONForUserCommentRecord(doc);
        const cm::UserCommentRecord& e = c.expected;
        EXPECT_EQ(r.id, e.id);
        EXPECT_EQ(r.guid, e.guid);
        EXPECT_EQ(r.headIcon, e.headIcon);
        EXPECT_EQ(r.customHeadIcon, e.customHeadIcon);
        EXPECT_EQ(r.nickName, e.nickName);
        EXPECT_EQ(r.vipLevel, e.vipLevel);
        EXPECT_EQ(r.vipFrozen, e.vipFrozen);
        EXPECT_EQ(r.score, e.score);
        EXPECT_EQ(r.content, e.content);
        EXPECT_EQ(r.time, e.time);
        EXPECT_EQ(r.praise, e.praise);
        EXPECT_EQ(r.criticism, e.criticism);
    }
    // rapidjson asserts when a member is looked up on a value that is no object, so the reader has
    // to check the type before its first lookup.
    rapidjson::Document notObject;
    notObject.Parse("[1]");
    EXPECT_EQ(cm::_phaseJSONForUserCommentRecord(notObject).id, 0);
}

// The time-out must belong to the request alone. The shared client's settings are read before and
// after, since a change there would reach every user of the singleton.
TEST_F(CommentService, AServiceThatNeverAnswersEndsByTheTimeOutAndLeavesTheSharedClientAlone) {
    engine::net::HttpClient& client = engine::net::HttpClient::getInstance();
    const int connect = client.getTimeoutForConnect();
    const int read = client.getTimeoutForRead();
    // The last flag makes the server hold its answer back until releaseStalls, so the valid reply
    // does not arrive in time.
    server.route("/getMapComments", {200, okReply(kMap), 0, true});
    ui::common::Asker owner{"test"};
    ASSERT_TRUE(send(cm::REQ_GET_MAP_COMMENTS, kMap, owner));
    const auto start = std::chrono::steady_clock::now();
    harness_->step();
    // The bound is half of the 10000 ms constant checked at the end, so the wait in this test has
    // to end well before that constant.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    server.releaseStalls();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_FALSE(responses[0].succeeded);
    EXPECT_FALSE(pairTaken(cm::REQ_GET_MAP_COMMENTS, kMap));
    EXPECT_EQ(client.getTimeoutForConnect(), connect);
    EXPECT_EQ(client.getTimeoutForRead(), read);
    EXPECT_EQ(cm::kRequestTimeout, std::chrono::milliseconds(10000));
}

}  // namespace
}  // namespace workshoptest
