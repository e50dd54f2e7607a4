// The map detail page's comment tab over a loopback comment service and the harness's logic
// server: the first request, rows and titles, the summary, paging on the table's offsets, the
// row and title buttons, and replies that come late or for another map.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/WindowPart.h"
#include "testkit/AppWays.h"
#include "engine/Event.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "common/common.pb.h"
#include "room/room.pb.h"
#include "tests/workshop/MapDetailFixture.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WorkshopFeatureCalls.h"
#include "workshop/screens/CReportForComment.h"
#include "workshop/screens/CTextValueEditPanelForComment.h"
#include "workshop/screens/CommentService.h"
#include "workshop/screens/CreatorDynamicCalls.h"

namespace workshoptest {
namespace {

namespace cm = workshop::comments;
using tresk::testsupport::LoopbackHttpServer;

struct Jumps : ui::neighbours::WorkshopFeatureCalls {
    void jumpUIByType(int code, const std::string& parameter, engine::Node*) override {
        calls.push_back(std::to_string(code) + " " + parameter);
    }
    std::vector<std::string> calls;
};

struct DynamicsSeen : workshop::CreatorDynamicCalls {
    void deleteDynamicByDeleteComment(uint64_t mapId) override { deleted.push_back(mapId); }
    std::vector<uint64_t> deleted;
};

std::string ok(const std::string& data) { return R"({"status":0,"msg":"","data":)" + data + "}"; }

// A comment object; members in `extra` come first, and the first of a repeated member counts.
std::string comment(int id, const std::string& extra = "") {
    const std::string n = std::to_string(id);
    return R"({"id":)" + n + extra + R"(,"guid":"g)" + n + R"(","nickName":"n)" + n + R"(","score":3,"content":"c)" + n +
           "\"}";
}

std::string list(int from, int to) {
    std::string out = "[";
    for (int i = from; i <= to; ++i) out += (i > from ? "," : "") + comment(i);
    return out + "]";
}

class CommentPage : public DetailPageTest {
protected:
    static constexpr uint64_t kMap = 0x1003;  // area 3

    void SetUp() override {
        DetailPageTest::SetUp();
        previousTimeout_ = cm::setRequestTimeout(std::chrono::milliseconds(2000));
        mgr().m_mapCommentUrl.clear();
        mgr().m_mapCommentUrl[3] = server.url("/c");
        mgr().m_strCommentToken = "tok-1";
        mgr().m_mapScoreText.clear();
        for (int id = 100204; id <= 100255; ++id) tresk::testsupport::addUiText(id, "text " + std::to_string(id) + " #1");
        ui::neighbours::Neighbour<ui::neighbours::WorkshopFeatureCalls>::install(&jumps);
        workshop::CreatorDynamics::install(&dynamics);
        ASSERT_TRUE(harness_.connect());
        ASSERT_TRUE(makeCurrent(othersMap(kMap, "maps/c/1")));
        mgr().m_pCurMapInfo->set_lastplaytime(1600000000);
    }
    void TearDown() override {
        workshop::CreatorDynamics::remove(&dynamics);
        ui::neighbours::Neighbour<ui::neighbours::WorkshopFeatureCalls>::remove(&jumps);
        server.releaseStalls();
        tresk::testsupport::asSceneLeave([this] { scene->removeAllChildren(); });
        harness_.step();
        cm::setRequestTimeout(previousTimeout_);
        mgr().m_mapCommentUrl.clear();
        mgr().m_strCommentToken.clear();
        mgr().m_setRequestInFlight.clear();
        DetailPageTest::TearDown();
    }

    void route(const char* segment, const std::string& body, bool stall = false) {
        // A held reply sends its headers and one byte of a longer body, then nothing.
        server.route(std::string("/c/") + segment,
                     stall ? LoopbackHttpServer::Response(200, "held reply", 1, true) : LoopbackHttpServer::Response(200, body));
    }
    size_t requestsTo(const char* segment) { return server.hits(std::string("/c/") + segment); }
    // Frames until `pred` holds (the replies come back on frames), bounded.
    bool until(const std::function<bool()>& pred) {
        return LoopbackHttpServer::waitUntil([&] {
            harness_.step(0.f);
            return pred();
        });
    }
    // Frames until the page's in-flight pair of `kind` is free again: its reply was applied.
    bool answered(int kind) { return until([kind] { return !mgr().getHttpFlagIn(kind, kMap); }); }

    // Opens the page on the comments tab once the first page arrived.
    Page* openWith(const std::string& firstPage) {
        route("getMapComments", firstPage);
        Page* p = open();
        if (p == nullptr) return nullptr;
        p->setTab(1);
        EXPECT_TRUE(answered(cm::REQ_GET_MAP_COMMENTS));
        return p;
    }
    static std::string firstPage(const std::string& mine, const std::string& popular, const std::string& all,
                                 const std::string& extra = "") {
        return ok(R"({"monthlyScore":34,"monthlyNum":10,"myComment":)" + mine + R"(,"popularComment":)" + popular +
                  R"(,"firstPage":)" + all + extra + R"(,"mapId":4099})");
    }

    // The list scrolled to its start (a reload keeps the end in view).
    static void top(Page* p) {
        auto* table = p->m_pCommentTableView;
        table->setContentOffset({0.f, table->minContainerOffset().y});
    }
    static engine::Node* row(Page* p, long index) {
        engine::ui::TableViewCell* c = p->m_pCommentTableView->cellAtIndex(index);
        return c;
    }
    static engine::Node* rowAt(Page* p, long index, const std::string& path) { return nodes::child(row(p, index), path); }
    static std::string rowText(Page* p, long index, const std::string& path) { return nodes::getText(rowAt(p, index, path)); }
    static void touchEnded(engine::Node* n) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->getTouchEventListener());
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, kEnded); });
    }
    // A touch on a row's comment part, as the table hands it over.
    static void touchRow(Page* p, long index) {
        engine::ui::TableViewCell* c = p->m_pCommentTableView->cellAtIndex(index);
        ASSERT_NE(c, nullptr);
        engine::Node* part = c->getChildByName("Cell_22");
        engine::Touch t;
        const engine::Vec2 at = part->convertToWorldSpace({5.f, 5.f});
        t.setTouchInfo(0, at);
        p->tableCellTouched(p->m_pCommentTableView, c, &t);
    }

    Jumps jumps;
    DynamicsSeen dynamics;

private:
    std::chrono::milliseconds previousTimeout_{0};
};

TEST_F(CommentPage, OpeningAsksForTheRoomCountAndTheCommentsAndBuildsTheList) {
    Page* p = openWith(firstPage("[]", list(1, 1), list(1, 2)));
    ASSERT_NE(p, nullptr);
    const auto rooms = takeSent<pto::room::CRoomNum>();
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].mapid(), kMap);
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].path, "/c/getMapComments");
    EXPECT_EQ(sent[0].body, R"({"token":"tok-1","mapId":4099})");

    ASSERT_EQ(p->m_vecCommentCell.size(), 5u);
    top(p);
    EXPECT_EQ(rowText(p, 0, "Cell_21/Title"), "text 100209 #1");
    EXPECT_EQ(rowText(p, 1, "Cell_22/AuthorName"), "n1");
    EXPECT_FALSE(shown(p, "Root/Page/Page_2/Loading"));
    // The summary: 34 over 10.
    EXPECT_EQ(textAt(p, "Root/Page/Page_1/MapGrade/Grade"), "text 100204 3.4");
    EXPECT_EQ(textAt(p, "Root/Page/Page_1/MapGrade/Num"), "text 100205 10");
    EXPECT_EQ(textAt(p, "Root/Page/TabBar/Tab_2/Num/Tag"), "10");
    std::vector<int> bars;
    for (int k = 1; k <= 5; ++k)
        bars.push_back(dynamic_cast<engine::ui::Slider*>(at(p, "Root/Page/Page_1/MapGrade/MashRoom_Bar/Bar_" + std::to_string(k)))
                           ->getPercent());
    EXPECT_EQ(bars, (std::vector<int>{100, 100, 100, 40, 0}));
    // The bars show the grades: none takes a touch that would move it.
    for (int k = 1; k <= 5; ++k)
        EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(at(p, "Root/Page/Page_1/MapGrade/MashRoom_Bar/Bar_" + std::to_string(k)))
                         ->isTouchEnabled())
            << k;
}

TEST_F(CommentPage, WithoutCommentsTheNoticeShowsAndTheFirstTitleOffersWritingToPlayersOfAReleasedMap) {
    struct Case {
        const char* name;
        uint32_t lastPlay;
        bool write;
    };
    for (const Case c : {Case{"played", 1600000000u, true}, Case{"never played", 0u, false}}) {
        SCOPED_TRACE(c.name);
        mgr().m_pCurMapInfo->set_lastplaytime(c.lastPlay);
        Page* p = openWith(firstPage("[]", "[]", "[]"));
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->m_vecCommentCell.size(), 1u);
        EXPECT_TRUE(shown(p, "Root/Page/Page_2/Loading"));
        EXPECT_EQ(textAt(p, "Root/Page/Page_2/Loading/Tips"), "text 100255 #1");  // the map has release 1
        EXPECT_EQ(rowText(p, 0, "Cell_21/Title"), "text 100210 #1");
        EXPECT_EQ(nodes::shown(rowAt(p, 0, "Cell_21/Btn_Comment")), c.write);
        EXPECT_EQ(nodes::shown(rowAt(p, 0, "Cell_21/Tips")), !c.write);
        EXPECT_FALSE(nodes::shown(rowAt(p, 0, "Cell_21/Btn_Edit")));
        if (c.write) {
            EXPECT_EQ(rowText(p, 0, "Cell_21/Btn_Comment/Tag"), "text 100207 #1");
        }
        EXPECT_EQ(textAt(p, "Root/Page/Page_1/MapGrade/Grade"), "text 100204 3.4");
        tresk::testsupport::closeAsPress(p);
        harness_.step();
    }
}

TEST_F(CommentPage, CommentRowsShowTheirRecord) {
    setenv("TZ", "UTC", 1);
    tzset();
    const std::string all = "[" + comment(5, R"(,"time":999,"praise":-3,"criticism":2)") + "," +
                            comment(6, R"(,"time":1000,"content":"","score":4,"praise":7)") + "]";
    Page* p = openWith(firstPage(
        "[" + comment(9) + "]", "[]", all, R"(,"operates":[{"commentId":5,"operate":0},{"commentId":6,"operate":1}])"));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->m_vecCommentCell.size(), 5u);  // own title, own, all title, 5, 6
    top(p);
    EXPECT_EQ(rowText(p, 0, "Cell_21/Title"), "text 100208 #1");
    EXPECT_TRUE(nodes::shown(rowAt(p, 0, "Cell_21/Btn_Comment")));
    EXPECT_EQ(rowText(p, 0, "Cell_21/Btn_Comment/Tag"), "text 100206 #1");
    EXPECT_TRUE(nodes::shown(rowAt(p, 0, "Cell_21/Btn_Edit")));
    EXPECT_FALSE(nodes::shown(rowAt(p, 2, "Cell_21/Btn_Comment")));  // a later title

    EXPECT_EQ(rowText(p, 3, "Cell_22/Data"), "----.--.--");  // 999 ms: as laid out
    EXPECT_EQ(rowText(p, 4, "Cell_22/Data"), "1970.01.01");
    EXPECT_EQ(rowText(p, 3, "Cell_22/Btn_Praise/Num_2"), "0");
    EXPECT_EQ(rowText(p, 3, "Cell_22/Btn_Tread/Num"), "2");
    EXPECT_EQ(rowText(p, 4, "Cell_22/Comment"), "text 100222 #1");
    EXPECT_EQ(rowText(p, 3, "Cell_22/Comment"), "c5");
    EXPECT_EQ(rowAt(p, 3, "Cell_22/AuthorHead")->getStringTag(), "g5");
    struct Opinion {
        long row;
        bool praiseNum, praiseNum2, praiseOn, treadNum, treadNum2, treadOn;
    };
    for (const Opinion o : {Opinion{3, false, true, false, true, false, true}, Opinion{4, true, false, true, false, true, false},
                            Opinion{1, true, false, true, true, false, true}}) {
        SCOPED_TRACE(o.row);
        EXPECT_EQ(nodes::shown(rowAt(p, o.row, "Cell_22/Btn_Praise/Num")), o.praiseNum);
        EXPECT_EQ(nodes::shown(rowAt(p, o.row, "Cell_22/Btn_Praise/Num_2")), o.praiseNum2);
        EXPECT_EQ(dynamic_cast<engine::ui::Widget*>(rowAt(p, o.row, "Cell_22/Btn_Praise"))->isTouchEnabled(), o.praiseOn);
        EXPECT_EQ(nodes::shown(rowAt(p, o.row, "Cell_22/Btn_Tread/Num")), o.treadNum);
        EXPECT_EQ(nodes::shown(rowAt(p, o.row, "Cell_22/Btn_Tread/Num_2")), o.treadNum2);
        EXPECT_EQ(dynamic_cast<engine::ui::Widget*>(rowAt(p, o.row, "Cell_22/Btn_Tread"))->isTouchEnabled(), o.treadOn);
    }
    unsetenv("TZ");
    tzset();
}

TEST_F(CommentPage, ATouchTogglesTheReportButtonOfAnotherPlayersCommentAndAScrollClosesIt) {
    Page* p = openWith(firstPage("[" + comment(1) + "]", "[]", "[" + comment(1) + "," + comment(2) + "]"));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->m_vecCommentCell.size(), 5u);  // own title, 1, all title, 1, 2
    touchRow(p, 1);                             // the own comment
    EXPECT_EQ(p->m_iReportBtnIndex, -1);
    touchRow(p, 3);  // the own comment again, in all comments
    EXPECT_EQ(p->m_iReportBtnIndex, -1);
    touchRow(p, 4);
    EXPECT_EQ(p->m_iReportBtnIndex, 4);
    EXPECT_TRUE(nodes::shown(rowAt(p, 4, "Cell_22/Btn_Report2")));
    p->tableCellTouched(p->m_pCommentTableView, p->m_pCommentTableView->cellAtIndex(2), nullptr);  // a title
    EXPECT_EQ(p->m_iReportBtnIndex, 4);
    touchRow(p, 4);
    EXPECT_EQ(p->m_iReportBtnIndex, -1);
    EXPECT_FALSE(nodes::shown(rowAt(p, 4, "Cell_22/Btn_Report2")));
    touchRow(p, 4);
    p->scrollViewDidScroll(p->m_pCommentTableView);
    EXPECT_EQ(p->m_iReportBtnIndex, -1);

    // The report button opens the report panel for the row's comment.
    touchRow(p, 4);
    touchEnded(rowAt(p, 4, "Cell_22/Btn_Report2"));
    auto* panel = dynamic_cast<CReportForComment*>(p->getChildByName(CReportForComment::kChildName));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->commentId, 2);
    EXPECT_EQ(panel->mapId, kMap);
}

TEST_F(CommentPage, PagingFollowsTheTablesOffsetAndAFailedPageCanBeAskedAgain) {
    server.route("/c/showComments", {500, "busy"});
    Page* p = openWith(firstPage("[]", "[]", list(1, 10)));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->m_iPageCellNum, 4);
    auto* table = p->m_pCommentTableView;
    // The list shows its top, as a page opened on it does: no page is asked for yet.
    EXPECT_FLOAT_EQ(table->getContentOffset().y, table->minContainerOffset().y);
    EXPECT_TRUE(p->m_bCanRequestNextPage);
    // Its end in view, the next page is asked for at once. The transfer runs at the next frame,
    // so until then the request is unanswered.
    table->setContentOffset({0.f, 0.f});
    EXPECT_FALSE(p->m_bCanRequestNextPage);
    EXPECT_EQ(p->m_iRequestPageId, 0);
    table->updateCellAtIndex(0);  // another row request while unanswered
    ASSERT_TRUE(until([p] { return p->m_bCanRequestNextPage; }));  // the transfer fails
    EXPECT_EQ(requestsTo("showComments"), 1u);
    EXPECT_EQ(server.requests()[1].body, R"({"token":"tok-1","mapId":4099,"pageId":1})");
    EXPECT_EQ(p->m_iRequestPageId, -1);
    top(p);  // rows asked away from the end ask for no page
    harness_.step(0.f);
    EXPECT_EQ(requestsTo("showComments"), 1u);

    route("showComments", ok(R"({"list":)" + list(9, 14) + R"(,"mapId":4099,"pageId":1})"));
    table->setContentOffset({0.f, 0.f});
    ASSERT_TRUE(until([p] { return p->m_vecAllComment.size() == 14; }));
    EXPECT_EQ(requestsTo("showComments"), 2u);
    EXPECT_EQ(p->m_iCurPageId, 1);
    EXPECT_EQ(p->m_iRequestPageId, 0);
    EXPECT_TRUE(p->m_bCanRequestNextPage);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, -4 * p->m_sizeCommentCell.height);  // 4 new: 11..14
}

TEST_F(CommentPage, NoPageIsAskedForAShortListOrAtTheLimit) {
    struct Case {
        const char* name;
        int count;
    };
    for (const Case c : {Case{"a screenful", 4}, Case{"1000 comments", 1000}}) {
        SCOPED_TRACE(c.name);
        Page* p = openWith(firstPage("[]", "[]", list(1, c.count)));
        ASSERT_NE(p, nullptr);
        p->m_pCommentTableView->setContentOffset({0.f, 0.f});
        harness_.step(0.f);
        EXPECT_EQ(requestsTo("showComments"), 0u);
        tresk::testsupport::closeAsPress(p);
        harness_.step();
    }
}

TEST_F(CommentPage, PraiseAndTreadAreGuardedAndOneOpinionIsInFlightPerMap) {
    Page* p = openWith(firstPage("[]", "[]", list(1, 3), R"(,"operates":[{"commentId":3,"operate":0}])"));
    ASSERT_NE(p, nullptr);
    route("optToOther", ok(R"({"commentId":1,"operation":0,"praise":1,"criticism":0,"mapId":4099})"));
    // Time moves without a frame's transfers, so the praise stays unanswered meanwhile.
    engine::Scheduler& clock = engine::Director::getInstance().getScheduler();
    touchEnded(rowAt(p, 1, "Cell_22/Btn_Praise"));  // comment 1 at 0 s
    clock.update(0.3f);
    touchEnded(rowAt(p, 2, "Cell_22/Btn_Praise"));  // comment 2 at 0.3 s: held off
    clock.update(0.3f);
    touchEnded(rowAt(p, 2, "Cell_22/Btn_Tread"));  // 0.6 s: taken, but the praise is in flight
    ASSERT_TRUE(answered(cm::REQ_OPERATE_OTHER));
    EXPECT_EQ(requestsTo("optToOther"), 1u);
    EXPECT_EQ(server.requests()[1].body, R"({"token":"tok-1","operation":0,"mapId":4099,"commentId":1})");
    EXPECT_EQ(p->m_mapCommentOperate.at(1), true);

    harness_.step(0.6f);
    touchEnded(rowAt(p, 2, "Cell_22/Btn_Tread"));  // after the reply it goes
    ASSERT_TRUE(answered(cm::REQ_OPERATE_OTHER));
    EXPECT_EQ(requestsTo("optToOther"), 2u);
    harness_.step(0.6f);
    touchEnded(rowAt(p, 3, "Cell_22/Btn_Praise"));  // already praised: nothing goes
    harness_.step(0.f);
    EXPECT_EQ(requestsTo("optToOther"), 2u);
    harness_.step(0.6f);
    touchEnded(rowAt(p, 3, "Cell_22/Btn_Tread"));  // tread on a praised one
    ASSERT_TRUE(until([this] { return requestsTo("optToOther") == 3; }));
    EXPECT_EQ(server.requests()[3].body, R"({"token":"tok-1","operation":1,"mapId":4099,"commentId":3})");
}

TEST_F(CommentPage, ThePraiseRoadRefreshesTheRowInPlace) {
    Page* p = openWith(firstPage("[]", "[]", list(1, 4)));
    ASSERT_NE(p, nullptr);
    auto* table = p->m_pCommentTableView;
    top(p);
    const engine::Vec2 offset = table->getContentOffset();
    ASSERT_LT(offset.y, 0.f);
    const long index = 2;
    const int id = 2;  // rows 1..4 hold comments 1..4
    route("optToOther", ok(R"({"commentId":)" + std::to_string(id) + R"(,"operation":0,"praise":5,"criticism":0,"mapId":4099})"));
    engine::Node* button = rowAt(p, index, "Cell_22/Btn_Praise");
    engine::ui::TableViewCell* cell = table->cellAtIndex(index);
    harness_.tap(button->convertToWorldSpace({button->getContentSize().width / 2, button->getContentSize().height / 2}));
    ASSERT_TRUE(until([&] { return p->m_mapCommentOperate.count(static_cast<uint64_t>(id)) != 0; }));
    EXPECT_EQ(requestsTo("optToOther"), 1u);
    EXPECT_EQ(rowText(p, index, "Cell_22/Btn_Praise/Num_2"), "5");
    EXPECT_TRUE(nodes::shown(rowAt(p, index, "Cell_22/Btn_Praise/Num_2")));
    EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(rowAt(p, index, "Cell_22/Btn_Praise"))->isTouchEnabled());
    EXPECT_EQ(table->getContentOffset().y, offset.y);  // the scroll stays
    EXPECT_EQ(table->cellAtIndex(index), cell);      // refilled where it stands
}

TEST_F(CommentPage, WritingReEditingAndDeletingTheOwnComment) {
    Page* p = openWith(firstPage("[" + comment(7, R"(,"score":2,"content":"mine")") + "]", "[]",
                                 "[" + comment(7, R"(,"score":2)") + "," + comment(8) + "]"));
    ASSERT_NE(p, nullptr);
    top(p);
    tresk::testsupport::asPressOf(p, [&] { p->onClickEditCommentButton(p, kEnded); });
    auto* panel = dynamic_cast<CTextValueEditPanelForComment*>(p->getChildByName(CTextValueEditPanelForComment::kChildName));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->oldContent, "");
    EXPECT_EQ(panel->score, 0);
    touchEnded(rowAt(p, 0, "Cell_21/Btn_Edit"));
    panel = dynamic_cast<CTextValueEditPanelForComment*>(p->getChildByName(CTextValueEditPanelForComment::kChildName));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->oldContent, "mine");
    EXPECT_EQ(panel->score, 2);
    EXPECT_EQ(panel->mapId, kMap);

    // Delete: cancelled, then confirmed.
    touchEnded(rowAt(p, 0, "Cell_21/Btn_Comment"));
    ASSERT_NE(box(), nullptr);
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickCancel(nullptr, kEnded); });
    harness_.step();
    EXPECT_EQ(requestsTo("deleteComments"), 0u);
    mgr().m_setCommentedMapId.insert(kMap);
    route("deleteComments", ok(R"({"mapId":4099})"));
    touchEnded(rowAt(p, 0, "Cell_21/Btn_Comment"));
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, kEnded); });
    EXPECT_TRUE(dynamics.deleted.empty());  // not before the service agrees
    EXPECT_EQ(p->m_strDeletedContent, "");
    ASSERT_TRUE(until([p] { return p->m_vecMyComment.empty(); }));
    EXPECT_EQ(server.requests()[1].body, R"({"token":"tok-1","mapId":4099,"commentId":7})");
    EXPECT_EQ(dynamics.deleted, std::vector<uint64_t>{kMap});
    EXPECT_EQ(p->m_strDeletedContent, "mine");
    EXPECT_FALSE(mgr().hasCommentedMap(kMap));
    ASSERT_EQ(p->m_vecCommentCell.size(), 2u);  // all title and comment 8
    EXPECT_EQ(p->m_iScoreSum, 32);
    EXPECT_EQ(p->m_iScoreNum, 9);

    // The panel's event adds a comment with the event's values.
    route("addComments", ok(R"({"data":)" + comment(11) + R"(,"mapId":4099})"));
    IntIntStringArgs e;
    e.value1 = static_cast<int64_t>(kMap);
    e.value2 = 4;
    e.text = "hi";
    Singleton<LogicEventSystem>::ms_Singleton->EditComment.FireEvent(e, true);
    ASSERT_TRUE(until([p] { return p->m_vecMyComment.size() == 1; }));
    EXPECT_NE(server.requests()[2].body.find(R"("score":4,"content":"hi","mapId":4099)"), std::string::npos);
    EXPECT_EQ(p->m_vecAllComment.front().id, 11);
}

// The rewrite box judges at its Yes whether the page still lists the own comment: a delete
// answered while the box was up leaves nothing to rewrite, and the Yes sends nothing.
TEST_F(CommentPage, ARewriteConfirmedAfterTheOwnCommentWentSendsNothing) {
    struct Case {
        const char* name;
        bool deletedMeanwhile;
        size_t adds;
    };
    const Case cases[] = {{"the comment is still there", false, 1}, {"its delete was answered first", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page* p = openWith(firstPage("[" + comment(7, R"(,"score":2,"content":"mine")") + "]", "[]",
                                     "[" + comment(7, R"(,"score":2)") + "]"));
        ASSERT_NE(p, nullptr);
        top(p);
        touchEnded(rowAt(p, 0, "Cell_21/Btn_Edit"));
        auto* panel = dynamic_cast<CTextValueEditPanelForComment*>(p->getChildByName(CTextValueEditPanelForComment::kChildName));
        ASSERT_NE(panel, nullptr);
        tresk::testsupport::asPressOf(panel, [&] {
            panel->onClickOkButton(nodes::child(panel->rootNode, "Root/Wnd/Main/Btn_2"), kEnded);
        });
        ASSERT_NE(box(), nullptr);
        ASSERT_TRUE(box()->isVisible());
        if (c.deletedMeanwhile)
            tresk::testsupport::asReactionOf(CustomMapDetailInfoHUD::WND_NAME, [&] {
                cm::applyDeleteComment(*p, ok(R"({"mapId":4099})"), nullptr);
            });
        const size_t before = requestsTo("addComments");
        route("addComments", ok(R"({"data":)" + comment(11) + R"(,"mapId":4099})"));
        tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, kEnded); });
        if (c.adds > 0) EXPECT_TRUE(until([&] { return requestsTo("addComments") > before; }));
        else for (int i = 0; i < 5; ++i) harness_.step(0.f);
        EXPECT_EQ(requestsTo("addComments") - before, c.adds);
        tresk::testsupport::closeAsPress(p);
        harness_.step();
    }
}

// The comment delete and the revert boxes name the map shown when they opened: once another map
// viewed by the Yes has taken its place in the index (neither has its file), the comment stays
// and nothing is reverted (logged).
TEST_F(CommentPage, TheDeleteAndRevertBoxesActOnTheMapTheyAskedAboutOrOnNothing) {
    struct Case {
        const char* what;
        bool revert;    // else the own comment's delete box
        bool otherMap;  // another map viewed and made current while the box is open
    };
    const Case cases[] = {
        {"delete, the same map", false, false},
        {"delete, another map current", false, true},
        {"revert, the same map", true, false},
        {"revert, another map current", true, true},
    };
    route("deleteComments", ok(R"({"mapId":4099})"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(makeCurrent(othersMap(kMap, "maps/c/1")));
        Page* p = openWith(firstPage("[" + comment(7, R"(,"content":"mine")") + "]", "[]", "[" + comment(7) + "]"));
        ASSERT_NE(p, nullptr);
        top(p);
        if (c.revert)
            tresk::testsupport::asPressOf(p, [&] { p->onClickRevertMapBtn(nullptr, kEnded); });
        else
            touchEnded(rowAt(p, 0, "Cell_21/Btn_Comment"));
        ASSERT_TRUE(box()->isVisible());
        if (c.otherMap) {
            ASSERT_TRUE(makeCurrent(othersMap(0x2003, "maps/c/2")));
        }
        const size_t deletes = requestsTo("deleteComments");
        const int logged = harness_.logs.count("is no longer in the workshop's index");
        tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, kEnded); });
        if (c.revert) {
            EXPECT_EQ(barOf(p) != nullptr, !c.otherMap);
        } else if (!c.otherMap) {
            EXPECT_TRUE(until([&] { return requestsTo("deleteComments") > deletes; }));
            EXPECT_TRUE(answered(cm::REQ_DELETE_COMMENT));
        } else {
            harness_.step();
            EXPECT_EQ(requestsTo("deleteComments"), deletes);
        }
        EXPECT_EQ(harness_.logs.count("is no longer in the workshop's index") > logged, c.otherMap);
        tresk::testsupport::closeAsPress(p);
        harness_.step();
    }
}

TEST_F(CommentPage, AReportedCommentLeavesTheListAndTheHeadsOpenProfiles) {
    Page* p = openWith(firstPage("[]", "[" + comment(4) + "]", "[" + comment(3) + "," + comment(4) + "]"));
    ASSERT_NE(p, nullptr);
    IntArgs reported;
    reported.value = 4;
    Singleton<LogicEventSystem>::ms_Singleton->ReportCommentSuccess->FireEvent(reported, true);
    EXPECT_TRUE(p->m_vecPopularComment.empty());
    ASSERT_EQ(p->m_vecAllComment.size(), 1u);
    EXPECT_EQ(p->m_iScoreSum, 31);
    EXPECT_EQ(p->m_iScoreNum, 9);
    ASSERT_EQ(p->m_vecCommentCell.size(), 2u);

    RoleInfoManager::s_Instance.m_selfInfo.userId = "g3";
    engine::Node* head = rowAt(p, 1, "Cell_22/AuthorHead");
    tresk::testsupport::asPressOf(p, [&] { p->onClickHeadIconToRoleInfo(head); });
    EXPECT_EQ(jumps.calls, std::vector<std::string>{"1000 "});
    RoleInfoManager::s_Instance.m_selfInfo.userId = "u100";
    tresk::testsupport::asPressOf(p, [&] { p->onClickHeadIconToRoleInfo(head); });
    const auto cards = takeSent<pto::common::CGetRoleInfo>();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].userid(), "g3");
}

TEST_F(CommentPage, ALateReplyOrOneForAnotherMapRebuildsNoRows) {
    // The transfer runs at the next frame: the page is gone by then.
    route("getMapComments", firstPage("[]", "[]", list(1, 2)));
    Page* p = open();
    ASSERT_NE(p, nullptr);
    tresk::testsupport::closeAsPress(p);
    EXPECT_TRUE(until([] { return !mgr().getHttpFlagIn(cm::REQ_GET_MAP_COMMENTS, kMap); }));  // only the pair
    EXPECT_EQ(requestsTo("getMapComments"), 1u);

    // A reply for another map: its state changes, no row is rebuilt.
    Page* q = openWith(firstPage("[]", "[]", list(1, 2)));
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->m_vecCommentCell.size(), 3u);
    route("optToOther", ok(R"({"commentId":2,"operation":0,"praise":9,"mapId":5})"));
    q->_COperateToOther(0, 2);
    ASSERT_TRUE(answered(cm::REQ_OPERATE_OTHER));
    ASSERT_TRUE(until([q] { return q->m_mapCommentOperate.count(2) != 0; }));
    EXPECT_EQ(q->m_vecAllComment[1].praise, 9);
    EXPECT_EQ(q->m_vecCommentCell[2].m_record.praise, 0);
}

// One map's comments are one request for every page of it: a second page opened while the
// first's request is out joins it, and the reply draws every page still open; a page closed
// before the reply holds nothing back and draws nothing.
TEST_F(CommentPage, OneMapsCommentsRequestDrawsEveryLivePageOfItAndAClosedPagesAskIsGone) {
    struct Case {
        const char* name;
        bool firstCloses;  // else both pages stay, the second under another node of the scene
    };
    for (const Case c : {Case{"the first page closed before its reply", true}, Case{"two pages open", false}}) {
        SCOPED_TRACE(c.name);
        route("getMapComments", firstPage("[]", "[]", list(1, 2)));
        const size_t before = requestsTo("getMapComments");
        // The transfer runs at the next frame: the second page asks before the reply.
        Page* first = open();
        ASSERT_NE(first, nullptr);
        if (c.firstCloses) {
            tresk::testsupport::closeAsPress(first);  // gone with its asks
            first = nullptr;
        } else {
            first->setTab(1);
        }
        engine::Node* other = engine::ScenePartNode::create();  // another root of the scene
        scene->addChild(other);
        Page* second = open(other);
        ASSERT_NE(second, nullptr);
        second->setTab(1);
        ASSERT_TRUE(until([second] { return second->m_vecCommentCell.size() == 3; })) << "the reply draws it";
        if (first != nullptr) {
            EXPECT_EQ(first->m_vecCommentCell.size(), 3u) << "and the first, from the same reply";
            tresk::testsupport::closeAsPress(first);
        }
        EXPECT_TRUE(answered(cm::REQ_GET_MAP_COMMENTS));
        EXPECT_EQ(requestsTo("getMapComments"), before + 1) << "one request for both";
        tresk::testsupport::closeAsPress(other);
    }
}

}  // namespace
}  // namespace workshoptest
