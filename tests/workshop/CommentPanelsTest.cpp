// The comment writing panel and the report panel on their layouts: scores, the length limit,
// the rewrite confirm, collecting, the battle result's direct send to a loopback comment
// service with its dynamic at the logic server, and the comment and map reports.
#include <string>
#include <vector>

#include "config/common/CommonRecords.h"
#include "testkit/AppWays.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextField.h"
#include "mapeditor/mapeditor.pb.h"
#include "tests/support/OpenedWindows.h"
#include "tests/workshop/CommentsFixture.h"
#include "ui/common/NodeHelpers.h"
#include "ui/neighbours/BattleResultCalls.h"
#include "workshop/screens/CReportForComment.h"
#include "workshop/screens/CTextValueEditPanelForComment.h"
#include "workshop/screens/WorkshopWindowKit.h"

namespace workshoptest {
namespace {

using Panel = CTextValueEditPanelForComment;
constexpr auto kEnded = engine::ui::TouchEventType::Ended;
// The id under which the harness counts and decodes the CPublishMsg messages sent.
constexpr int kPublishMsgId = 8120;

// Builds the expected form of a registered row: text(100193, "8") gives "text 100193 8". Without
// an argument the "#1" stays, which matches a tip shown with its row unfilled.
std::string text(int id, const std::string& arg = "") {
    std::string t = "text " + std::to_string(id) + " #1";
    if (!arg.empty()) t.replace(t.find("#1"), 2, arg);
    return t;
}

// Drives the panel through its handlers and compares what it leaves behind: its nodes, the tip
// shown, the edits handed over, and the recorded dynamic calls. The helpers here are shared with
// the battle result tests below.
class CommentPanels : public CommentsTest {
protected:
    // Opens the panel under the scene unless a parent is given. An old score of 0 with an empty
    // text makes a new comment, and an old comment makes a rewrite, which asks for a confirm. The
    // direct flag is what the panel keeps as directSend.
    Panel* openPanel(uint64_t mapId, const std::string& old, int oldScore, bool direct, engine::Node* parent = nullptr) {
        engine::Node* under = parent != nullptr ? parent : scene_;
        // Replacing an older panel of the name, as the detail page's comment button does.
        Panel* p = tresk::testsupport::asSceneEntry([&] {
            Panel* made = ui::neighbours::openWindow<Panel>(
                under,
                [](uint64_t map, const std::string& content, int score, bool send) {
                    return tresk::testsupport::opened::whole<Panel>(map, content, score, send);
                },
                mapId, old, oldScore, direct);
            workshop::kit::addWindow(under, made, Panel::kChildName);
            return made;
        });
        EXPECT_NE(p, nullptr);
        return p;
    }
    // Reads the five score icons as "*" for the chosen texture and "-" for another one. A missing
    // icon also reads "-", so a broken layout fails the comparison instead of crashing.
    static std::vector<std::string> icons(Panel* p) {
        std::vector<std::string> out;
        for (int i = 1; i <= 5; ++i) {
            auto* icon = nodes::childAs<engine::ui::ImageView>(p->rootNode, "Root/Wnd/Main/Score/Icon_" + std::to_string(i));
            out.push_back(icon != nullptr && icon->getTextureFile() == Panel::kChosenIcon ? "*" : "-");
        }
        return out;
    }
    // Sets the text and then delivers the insert event by hand. Both steps are needed for typing:
    // callers check the limit tip and the OK button straight afterwards.
    static void type(Panel* p, const std::string& s) {
        tresk::testsupport::asPressOf(p->textField, [&] {
            p->textField->setString(s);
            p->onTextFieldEvent(p->textField, engine::ui::TextField::EventType::InsertText);
        });
    }
    static engine::ui::Widget* okButton(Panel* p) {
        return nodes::childAs<engine::ui::Widget>(p->rootNode, "Root/Wnd/Main/Btn_2");
    }
    // Compares the node itself and not just the name, so a different panel open under the same
    // name counts as not open.
    bool open(const engine::Node* p, const char* name) const { return scene_->getChildByName(name) == p; }
    // Registers the server setting for the length limit. Call it before openPanel, because the
    // tests expect textLimit to hold the value as soon as the panel is open.
    static void limitRow(const std::string& value) {
        auto* row = new config::common::SvrGameConfig();
        row->Id = Panel::kTextLimitSetting;
        row->Value = value;
        zeph::xconf::TableConfigs::registerConf(config::common::SvrGameConfig::runtime_typeid(), row);
    }
    // The "?" matches no expected tip, so a missing text node shows up as a failed comparison.
    std::string limitTip(Panel* p) const { return p->limitTipsText != nullptr ? p->limitTipsText->getString() : "?"; }
};

TEST_F(CommentPanels, ScoreIconsShowTheOldScoreAndAChosenOne) {
    Panel* rewrite = openPanel(kMap, "nice", 4, false);
    EXPECT_EQ(icons(rewrite), (std::vector<std::string>{"*", "*", "*", "*", "-"}));
    EXPECT_EQ(rewrite->scoreTipsText->getString(), "");
    EXPECT_TRUE(nodes::shown(nodes::child(rewrite->rootNode, "Root/Wnd/Main/Tips")));
    EXPECT_EQ(rewrite->textField->getString(), "nice");

    // This panel takes the same name under the same scene as the first one, so rewrite is not used
    // from here on.
    Panel* fresh = openPanel(kMap, "", 0, false);
    EXPECT_EQ(icons(fresh), (std::vector<std::string>{"-", "-", "-", "-", "-"}));
    EXPECT_FALSE(nodes::shown(nodes::child(fresh->rootNode, "Root/Wnd/Main/Tips")));
    // OK without a score must stop with a tip: the panel stays and nothing is handed over.
    tresk::testsupport::asPressOf(fresh, [&] { fresh->onClickOkButton(okButton(fresh), kEnded); });
    EXPECT_EQ(tipText(), text(100215));
    EXPECT_TRUE(open(fresh, Panel::kChildName));
    EXPECT_TRUE(edits.empty());

    // Choosing icon 3 fills icons 1 to 3 and brings the tip text of that score.
    tresk::testsupport::asPressOf(fresh, [&] { fresh->onClickScoreIcon(nodes::child(fresh->rootNode, "Root/Wnd/Main/Score/Icon_3"), kEnded); });
    EXPECT_EQ(fresh->score, 3);
    EXPECT_EQ(icons(fresh), (std::vector<std::string>{"*", "*", "*", "-", "-"}));
    EXPECT_EQ(fresh->scoreTipsText->getString(), text(100221));
}

TEST_F(CommentPanels, TheLengthLimitComesFromTheServerSettingAndHoldsAtOk) {
    struct Case {
        const char* name;
        std::string row;  // empty: no row
        int limit;
    };
    const Case cases[] = {{"no row", "", 120}, {"a row of 10", "10", 10}, {"a row that is no number", "ten", 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping the tables takes the setting of the round before with it, and the UI texts too.
        // The tables and the texts are therefore registered again before the panel opens, or the
        // tips could not be compared.
        zeph::xconf::TableConfigs::releaseAllForTesting();
        registerTables();
        for (int id = 100150; id <= 100260; ++id) tresk::testsupport::addUiText(id, "text " + std::to_string(id) + " #1");
        if (!c.row.empty()) limitRow(c.row);
        Panel* p = openPanel(kMap, "", 0, false);
        EXPECT_EQ(p->textLimit, c.limit);
        EXPECT_EQ(limitTip(p), text(100192, std::to_string(c.limit)));
        // Exactly at the limit there are 0 characters left and OK still works.
        type(p, std::string(c.limit, 'a'));
        EXPECT_EQ(limitTip(p), text(100192, "0"));
        EXPECT_TRUE(okButton(p)->isTouchEnabled());
        // One character more switches to the other tip, which gives the excess, and turns the OK
        // button off.
        type(p, std::string(c.limit + 1, 'a'));
        EXPECT_EQ(limitTip(p), text(100193, "1"));
        EXPECT_FALSE(okButton(p)->isTouchEnabled());
        EXPECT_FALSE(okButton(p)->isBright());
    }
}

// The old text comes in with the panel and not through typing. It has 13 characters against a
// limit of 5, hence 8 too many. The handler is called directly here, so it has to check the length
// itself and not rely on the button being disabled.
TEST_F(CommentPanels, AnOldCommentOverTheLimitIsRefusedAtOk) {
    limitRow("5");
    Panel* p = openPanel(kMap, "much too long", 3, false);
    EXPECT_EQ(limitTip(p), text(100193, "8"));
    tresk::testsupport::asPressOf(p, [&] { p->onClickOkButton(okButton(p), kEnded); });
    EXPECT_EQ(tipText(), text(100193, "8"));
    // The length is checked before the question about rewriting, so no confirm box appears.
    EXPECT_FALSE(PopBoxesManager::Instance()->m_pConfirmBox->isVisible());
    EXPECT_TRUE(edits.empty());
    EXPECT_TRUE(open(p, Panel::kChildName));
}

TEST_F(CommentPanels, ARewriteIsSentOnlyAfterTheConfirm) {
    struct Case {
        const char* name;
        std::string text;
        // The call expected at the dynamics recorder: "modify" with map, text and score, or
        // "delete" with the map alone when the text was emptied.
        const char* dynamic;
    };
    const Case cases[] = {
        {"a changed text modifies the dynamic", "better now", "modify 3000000000 better now 2"},
        {"an emptied text deletes it", "", "delete 3000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorders and the set of commented maps outlive a round. Without clearing them the
        // second case would find the map already marked by the first.
        edits.clear();
        dynamics.calls.clear();
        mgr().m_setCommentedMapId.clear();
        // The map id is above INT_MAX, so passing it through a signed 32-bit value would show in
        // the recorded strings.
        Panel* p = openPanel(3000000000u, "old words", 5, false);
        tresk::testsupport::asPressOf(p, [&] { p->onClickScoreIcon(nodes::child(p->rootNode, "Root/Wnd/Main/Score/Icon_2"), kEnded); });
        type(p, c.text);
        tresk::testsupport::asPressOf(p, [&] { p->onClickOkButton(okButton(p), kEnded); });
        ConfirmBox* box = PopBoxesManager::Instance()->m_pConfirmBox;
        ASSERT_TRUE(box->isVisible());
        // OK alone only opens the question; the edit appears after the sure button.
        EXPECT_TRUE(edits.empty());
        tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, kEnded); });
        // An edit is recorded as map, score and text. For the emptied text the entry ends in the
        // blank after the score.
        EXPECT_EQ(edits, std::vector<std::string>{"3000000000 2 " + c.text});
        EXPECT_EQ(dynamics.calls, std::vector<std::string>{c.dynamic});
        EXPECT_TRUE(mgr().hasCommentedMap(3000000000u));
        EXPECT_EQ(scene_->getChildByName(Panel::kChildName), nullptr);
        EXPECT_EQ(tipText(), text(100253));
    }
}

// The confirm box can outlive the panel that asked. Its sure button must then find the panel gone
// and neither hand over the edit nor mark the map.
TEST_F(CommentPanels, AConfirmAfterThePanelClosedDoesNothing) {
    Panel* p = openPanel(kMap, "old words", 5, false);
    tresk::testsupport::asPressOf(p, [&] { p->onClickOkButton(okButton(p), kEnded); });
    ConfirmBox* box = PopBoxesManager::Instance()->m_pConfirmBox;
    ASSERT_TRUE(box->isVisible());
    tresk::testsupport::asPressOf(p, [&] { p->onClickCloseButton(nullptr, kEnded); });
    ASSERT_EQ(scene_->getChildByName(Panel::kChildName), nullptr);
    // One step runs between closing and confirming, so the confirm does not fall into the same
    // step as the close.
    harness_->step();
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, kEnded); });
    EXPECT_TRUE(edits.empty());
    EXPECT_TRUE(dynamics.calls.empty());
    EXPECT_FALSE(mgr().hasCommentedMap(kMap));
}

// With no old comment OK acts at once, without a confirm box. The edit goes to the detail page in
// both cases, but a dynamic is published only if there is text.
TEST_F(CommentPanels, ANewCommentFromTheDetailPageIsHandedOverAndPublished) {
    ASSERT_TRUE(harness_->connect());
    struct Case {
        const char* name;
        std::string text;
        const char* tip;
        // How many messages this case adds to the total that the harness has sent.
        size_t published;
    };
    const Case cases[] = {{"with text", "great", "text 100252 #1", 1}, {"a score alone", "", "text 100214 #1", 0}};
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edits.clear();
        Panel* p = openPanel(3000000000u, "", 0, false);
        tresk::testsupport::asPressOf(p, [&] { p->onClickScoreIcon(nodes::child(p->rootNode, "Root/Wnd/Main/Score/Icon_5"), kEnded); });
        type(p, c.text);
        tresk::testsupport::asPressOf(p, [&] { p->onClickOkButton(okButton(p), kEnded); });
        EXPECT_EQ(edits, std::vector<std::string>{"3000000000 5 " + c.text});
        EXPECT_EQ(tipText(), c.tip);
        EXPECT_EQ(scene_->getChildByName(Panel::kChildName), nullptr);
        // waitForSent takes a running total, so the counts are added up: 1 after the first case
        // and still 1 after the second.
        sent += c.published;
        if (c.published) {
            ASSERT_TRUE(harness_->waitForSent(kPublishMsgId, sent));
        }
    }
    // One more step gives a wrongly published score without text the chance to show up before the
    // messages are counted.
    harness_->step();
    const auto msgs = harness_->sentOf<pto::mapeditor::CPublishMsg>(kPublishMsgId);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].publishtype(), pto::mapeditor::PublishType_3);
    EXPECT_EQ(msgs[0].score(), 5);
    EXPECT_EQ(msgs[0].context(), "great");
    EXPECT_EQ(msgs[0].mapid(), 3000000000u);
    EXPECT_TRUE(server.requests().empty());  // the detail page sends the comment
}

TEST_F(CommentPanels, TheCollectButtonFollowsTheCollectedListAndItsLimit) {
    mgr().m_pWorkshopMapInfo = std::make_unique<WorkshopMgr::Index>();
    // The limit is a static that other tests share, so it is kept here and put back at the end.
    const int savedMax = WorkshopMgr::s_iMaxCollectMapNum;
    WorkshopMgr::s_iMaxCollectMapNum = 1;
    // Another map already fills the list of one, so collecting the panel's map is refused with the
    // limit in the tip.
    mgr().m_pWorkshopMapInfo->add_collectlist()->set_mapid(77);
    Panel* p = openPanel(kMap, "", 0, false);
    EXPECT_EQ(nodes::getText(nodes::child(p->rootNode, "Root/Wnd/Main/Btn_1/Tag")), text(100158));
    tresk::testsupport::asPressOf(p, [&] { p->onClickCollectBtn(nullptr, kEnded); });
    EXPECT_EQ(tipText(), text(100163, "1"));
    // A collected map can always be uncollected; unconnected, the refused send says so.
    mgr().m_pWorkshopMapInfo->mutable_collectlist(0)->set_mapid(kMap);
    UpdateCreativeWorkshopDataEventArgs update;
    // The panel hears of the change through this event and switches its button from text 100158 to
    // 100159.
    Singleton<LogicEventSystem>::ms_Singleton->WorkshopDataUpdate.FireEvent(engine::doors::key(), update, true);
    EXPECT_EQ(nodes::getText(nodes::child(p->rootNode, "Root/Wnd/Main/Btn_1/Tag")), text(100159));
    tresk::testsupport::asPressOf(p, [&] { p->onClickCollectBtn(nullptr, kEnded); });
    EXPECT_EQ(tipText(), "text 3004");
    WorkshopMgr::s_iMaxCollectMapNum = savedMax;
    mgr().m_pWorkshopMapInfo.reset();
}

// The title must follow the panel's own map id and not the manager's current map. Each change to
// the index is followed by the update event, since the title is expected to be refreshed by it.
TEST_F(CommentPanels, TheTitleIsThePanelsOwnMapAsTheIndexHoldsItNow) {
    namespace me = pto::mapeditor;
    mgr().m_pWorkshopMapInfo = std::make_unique<WorkshopMgr::Index>();
    // Returns a pointer into the index. It stays valid when further maps are added, because a
    // protobuf repeated message field keeps its elements in place as it grows.
    auto addMap = [](uint64_t id, const std::string& name) {
        WorkshopMgr::MapInfo* e = mgr().m_pWorkshopMapInfo->add_uploadlist();
        e->set_mapid(id);
        me::WorkshopMapInfo::MapInfo::VersionInfo* v = e->add_versionlist();
        v->set_mapname(name);
        v->set_versionflag(me::VersionFlag_1);
        v->set_version(1);
        return e;
    };
    WorkshopMgr::MapInfo* shown = addMap(kMap, "Panel map");
    addMap(0x2003, "Other map");
    // Another window made another map current before the panel opened.
    ASSERT_TRUE(mgr().InitCurMapInfoByMapId(0x2003, 0));
    Panel* p = openPanel(kMap, "", 0, false);
    // Looks the node up afresh at each call, so every check reads the title as it is then.
    auto title = [p] { return nodes::getText(nodes::child(p->rootNode, "Root/Wnd/Title")); };
    EXPECT_EQ(title(), "Panel map");
    auto update = [] {
        UpdateCreativeWorkshopDataEventArgs changed;
        Singleton<LogicEventSystem>::ms_Singleton->WorkshopDataUpdate.FireEvent(engine::doors::key(), changed, true);
    };
    // A new release renames it; then the map leaves the index.
    me::WorkshopMapInfo::MapInfo::VersionInfo* next = shown->add_versionlist();
    // Version 1 stays in the list with the same flag, so the title has to come from the higher
    // version.
    next->set_mapname("Renamed map");
    next->set_versionflag(me::VersionFlag_1);
    next->set_version(2);
    update();
    EXPECT_EQ(title(), "Renamed map");
    // Removes the first entry, the panel's map, so the pointer named shown must not be used after
    // this. "Other map" is still in the index, yet the title must become empty and not fall back
    // to it.
    mgr().m_pWorkshopMapInfo->mutable_uploadlist()->DeleteSubrange(0, 1);
    mgr().DeinitCurMapInfo();
    update();
    EXPECT_EQ(title(), "");
    mgr().m_pWorkshopMapInfo.reset();
}

// After a battle: the result screen's panel, made by the app's own answer, under the game
// scene's result screen.
class DirectSend : public CommentPanels {
protected:
    // The app's links go in before the game scene is entered, and TearDown undoes them in reverse.
    // The base set-up comes first, as the scene and the links build on it.
    void SetUp() override {
        CommentPanels::SetUp();
        app::installLinks();
        game_ = enterGameScene();
        ASSERT_NE(game_, nullptr);
        result_ = tresk::testsupport::standInWindowOnScene(game_, "BattleResult2", "BattleResult", 10);
        ASSERT_NE(result_, nullptr);
    }
    void TearDown() override {
        // The game scene hands the HUD makers back as it goes, before the app's links go.
        engine::Director::getInstance().reset();
        app::uninstallLinks();
        CommentPanels::TearDown();
    }
    // The result screen's home button opens the panel.
    Panel* fromResult(uint64_t mapId) {
        // Asks the installed battle result calls for the panel, as the result screen does. The
        // call only creates it, so it is attached to the result node here. If no panel of this
        // type comes back, null is returned and nothing is attached.
        return tresk::testsupport::asPressOf(result_, [&] {
            auto* p = dynamic_cast<Panel*>(ui::neighbours::BattleResults::get().createCommentPanel(mapId));
            if (p != nullptr) result_->addChild(p, 0, Panel::kChildName);
            return p;
        });
    }
    // Plays a whole comment: choose a score, type the text, press OK. These panels start without
    // an old comment, so the press sends directly and no confirm box is involved.
    void confirm(Panel* p, int icon, const std::string& s) {
        tresk::testsupport::asPressOf(p, [&] { p->onClickScoreIcon(nodes::child(p->rootNode, "Root/Wnd/Main/Score/Icon_" + std::to_string(icon)), kEnded); });
        type(p, s);
        tresk::testsupport::asPressOf(p, [&] { p->onClickOkButton(okButton(p), kEnded); });
    }
    GameScene* game_ = nullptr;
    engine::Node* result_ = nullptr;
};

// Follows one comment through both servers: the HTTP request to the comment service first, then
// the mark, the tip and the closing on its reply, and the dynamic at the logic server.
TEST_F(DirectSend, AnAcceptedCommentIsMarkedPublishedAndClosesThePanel) {
    ASSERT_TRUE(harness_->connect());
    constexpr uint64_t kBig = 3000000003u;  // area 3
    RoleInfoManager::s_Instance.m_selfInfo.nickName = "Me";
    server.route("/addComments", {200, R"({"status":0,"msg":"","data":{"mapId":3000000003}})"});
    Panel* p = fromResult(kBig);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->directSend);
    EXPECT_TRUE(game_->hasCommentViewInBattleResult());
    confirm(p, 4, "liked it");
    EXPECT_FALSE(mgr().hasCommentedMap(kBig));  // not before the service took it
    ASSERT_TRUE(stepUntilRequests(1));
    const auto req = server.requests()[0];
    EXPECT_EQ(req.path, "/addComments");
    // The fragment fixes the names, order and number form of these fields, so a map id above
    // INT_MAX must appear unsigned and without quotes.
    EXPECT_NE(req.body.find(R"("nickName":"Me","score":4,"content":"liked it","mapId":3000000003,)"), std::string::npos)
        << req.body;
    EXPECT_TRUE(mgr().hasCommentedMap(kBig));
    EXPECT_EQ(tipText(), text(100252));
    EXPECT_EQ(result_->getChildByName(Panel::kChildName), nullptr);
    EXPECT_FALSE(game_->hasCommentViewInBattleResult());
    // A pair is a request kind with a map id. It is taken while a request is under way and must be
    // free again after the reply.
    EXPECT_FALSE(pairTaken(cm::REQ_ADD_COMMENT, kBig));
    // The panel sent the comment itself, so nothing may be handed to the detail page as well.
    EXPECT_TRUE(edits.empty());
    ASSERT_TRUE(harness_->waitForSent(kPublishMsgId));
    const auto msgs = harness_->sentOf<pto::mapeditor::CPublishMsg>(kPublishMsgId);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].publishtype(), pto::mapeditor::PublishType_3);
    EXPECT_EQ(msgs[0].score(), 4);
    EXPECT_EQ(msgs[0].context(), "liked it");
    EXPECT_EQ(msgs[0].mapid(), kBig);
}

TEST_F(DirectSend, ARefusalOrAFailureChangesNothingButThePair) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        // Whether the panel goes away: a refusal in a valid reply closes it, a failed HTTP request
        // leaves it open.
        bool closes;
        std::string tip;
    };
    const Case cases[] = {
        {"the service refuses", 200, R"({"status":7,"msg":"slow down","data":{"mapId":4099}})", true, "slow down"},
        {"HTTP 500", 500, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the tip of the round before. The HTTP 500 case expects no tip and would
        // otherwise read "slow down".
        MessageTip::deinit();
        server.route("/addComments", {c.status, c.body});
        // The server keeps its requests across the cases, so each round waits for one more than it
        // found.
        const size_t before = server.requests().size();
        Panel* p = fromResult(kMap);
        confirm(p, 2, "");
        ASSERT_TRUE(stepUntilRequests(before + 1));
        EXPECT_FALSE(mgr().hasCommentedMap(kMap));
        EXPECT_FALSE(pairTaken(cm::REQ_ADD_COMMENT, kMap));
        EXPECT_EQ(result_->getChildByName(Panel::kChildName) == nullptr, c.closes);
        EXPECT_EQ(tipText(), c.tip);
        // Only the HTTP 500 case still has its panel here; it is closed so that the next one opens
        // on an empty result node.
        tresk::testsupport::closeAsPress(result_->getChildByName(Panel::kChildName));
    }
}

// With no address for the service the press must end with tip 3004. The pair must not stay taken,
// since no reply would come to free it, and the same panel stays open.
TEST_F(DirectSend, WithoutAnAddressNothingIsSentAndNothingMarked) {
    mgr().m_mapCommentUrl.clear();
    Panel* p = fromResult(kMap);
    confirm(p, 3, "words");
    harness_->step();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(pairTaken(cm::REQ_ADD_COMMENT, kMap));
    EXPECT_FALSE(mgr().hasCommentedMap(kMap));
    EXPECT_EQ(result_->getChildByName(Panel::kChildName), p);
    EXPECT_EQ(tipText(), "text 3004");
}

// The service accepts this comment, but its panel is gone when the reply arrives. The map is then
// not marked, and the reply must not act on a newer panel for the same map.
TEST_F(DirectSend, AReplyAfterThePanelClosedOnlyFreesThePair) {
    server.route("/addComments", {200, R"({"status":0,"msg":"","data":{"mapId":4099}})"});
    Panel* p = fromResult(kMap);
    confirm(p, 3, "words");
    // Shows that the request is still under way when the panel closes; otherwise the late reply
    // would not be tested.
    ASSERT_TRUE(pairTaken(cm::REQ_ADD_COMMENT, kMap));
    tresk::testsupport::asPressOf(p, [&] { p->onClickCloseButton(nullptr, kEnded); });
    Panel* next = fromResult(kMap);  // another panel open when the reply comes
    ASSERT_TRUE(stepUntilRequests(1));
    EXPECT_FALSE(pairTaken(cm::REQ_ADD_COMMENT, kMap));
    EXPECT_FALSE(mgr().hasCommentedMap(kMap));
    EXPECT_EQ(result_->getChildByName(Panel::kChildName), next);
}

// Opens the report panel in its two forms. A comment report goes to the comment service over HTTP,
// a map report to the logic server as a message.
class ReportPanel : public CommentsTest {
protected:
    // The author id is given for a map report only; a comment report passes an empty one. Map
    // reports in these tests pass -1 as the comment id.
    CReportForComment* openReport(CReportForComment::ReportType type, int commentId = 42) {
        auto* p = tresk::testsupport::asSceneEntry([&] {
            CReportForComment* made = ui::neighbours::openWindow<CReportForComment>(
                scene_,
                [](uint64_t map, int comment, const std::string& name, CReportForComment::ReportType kind,
                   const std::string& author) {
                    return tresk::testsupport::opened::whole<CReportForComment>(map, comment, name, kind,
                                                                                author);
                },
                kMap, commentId, "Nia", type, type == CReportForComment::MapReport ? "author-1" : "");
            workshop::kit::addWindow(scene_, made, CReportForComment::kChildName);
            return made;
        });
        EXPECT_NE(p, nullptr);
        return p;
    }
    // Ticks boxes by their number in the layout, counted from 1. Boxes not listed keep their
    // state.
    static void tick(CReportForComment* p, std::initializer_list<int> boxes) {
        for (int k : boxes)
            nodes::childAs<engine::ui::CheckBox>(p->rootNode, "Root/Wnd/Main/Select_Comment/Check_" + std::to_string(k))
                ->setSelected(true);
    }
    bool isOpen() const { return scene_->getChildByName(CReportForComment::kChildName) != nullptr; }
    static constexpr int kReportMapId = 8130;
};

// Box k sets bit k - 1: boxes 1 and 3 give 1 + 4 = 5, all four give 15, and none gives 0, which is
// still sent.
TEST_F(ReportPanel, TheTickedReasonsAreSentAsBits) {
    server.route("/reportComment", {200, R"({"status":0,"msg":""})"});
    struct Case {
        std::initializer_list<int> boxes;
        const char* reason;
    };
    const Case cases[] = {{{}, "\"reason\":0,"}, {{1, 3}, "\"reason\":5,"}, {{1, 2, 3, 4}, "\"reason\":15,"}};
    // The requests add up over the rounds, so each round waits for one more than the last.
    size_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        CReportForComment* p = openReport(CReportForComment::CommentReport);
        EXPECT_FALSE(nodes::shown(nodes::child(p->rootNode, "Root/Wnd/Main/Select")));
        EXPECT_TRUE(nodes::shown(nodes::child(p->rootNode, "Root/Wnd/Main/Select_Comment")));
        EXPECT_EQ(nodes::getText(nodes::child(p->rootNode, "Root/Wnd/Title")), text(100218, "Nia"));
        tick(p, c.boxes);
        tresk::testsupport::asPressOf(p->reasonField, [&] { p->reasonField->setString("rude"); });
        tresk::testsupport::asPressOf(p, [&] { p->onClickOkButton(nullptr, kEnded); });
        ASSERT_TRUE(stepUntilRequests(++count));
        const std::string body = server.requests().back().body;
        // The whole body is compared, so a new field or a changed order fails here.
        EXPECT_EQ(body, std::string(R"({"token":"tok-1","commentId":42,)") + c.reason + R"("otherReason":"rude"})");
    }
}

TEST_F(ReportPanel, ACommentReportClosesOnlyOnTheServicesAcceptance) {
    server.route("/reportComment", {200, R"({"status":3,"msg":"already reported"})"});
    CReportForComment* p = openReport(CReportForComment::CommentReport, 42);
    tresk::testsupport::asPressOf(p, [&] { p->onClickOkButton(nullptr, kEnded); });
    tresk::testsupport::asPressOf(p, [&] { p->onClickOkButton(nullptr, kEnded); });  // no guard: two requests
    ASSERT_TRUE(stepUntilRequests(2));
    EXPECT_EQ(server.hits("/reportComment"), 2u);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(tipText(), "already reported");
    EXPECT_TRUE(reported.empty());

    // Replaces the answer for the same path, so the third press on the still open panel is
    // accepted.
    server.route("/reportComment", {200, R"({"status":0,"msg":""})"});
    tresk::testsupport::asPressOf(p, [&] { p->onClickOkButton(nullptr, kEnded); });
    ASSERT_TRUE(stepUntilRequests(3));
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(tipText(), "text 334");
    EXPECT_EQ(reported, std::vector<int>{42});
    EXPECT_FALSE(mgr().getReportFlagIn(kMap));  // a comment report takes no mark
}

// A map report does not wait for an answer: the panel closes and the map is marked at the press.
// In the second round the mark is already set, and the player sees the same tip and closing, but
// no second message may go out.
TEST_F(ReportPanel, AMapIsReportedOncePerMark) {
    ASSERT_TRUE(harness_->connect());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CReportForComment* p = openReport(CReportForComment::MapReport, -1);
        EXPECT_EQ(nodes::getText(nodes::child(p->rootNode, "Root/Wnd/Title")), text(100224, "Nia"));
        tick(p, {2});
        tresk::testsupport::asPressOf(p->reasonField, [&] { p->reasonField->setString("copy"); });
        tresk::testsupport::asPressOf(p, [&] { p->onClickOkButton(nullptr, kEnded); });
        EXPECT_FALSE(isOpen());
        EXPECT_EQ(tipText(), "text 334");
        EXPECT_TRUE(mgr().getReportFlagIn(kMap));
    }
    ASSERT_TRUE(harness_->waitForSent(kReportMapId));
    // One more step lets a wrongly sent second report arrive before the count.
    harness_->step();
    const auto sent = harness_->sentOf<pto::mapeditor::CReportMap>(kReportMapId);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mapid(), kMap);
    // Only box 2 is ticked, which is bit 1 and so the value 2.
    EXPECT_EQ(sent[0].type(), 2);
    EXPECT_EQ(sent[0].authorid(), "author-1");
    EXPECT_EQ(sent[0].context(), "copy");
    EXPECT_TRUE(server.requests().empty());
}

// The step after the press gives a request the chance to reach the server, so the empty list means
// that none was made.
TEST_F(ReportPanel, ACommentReportWithoutAnAddressSaysItWasNotSentAndStaysOpen) {
    mgr().m_mapCommentUrl.clear();
    CReportForComment* p = openReport(CReportForComment::CommentReport, 42);
    tresk::testsupport::asPressOf(p, [&] { p->onClickOkButton(nullptr, kEnded); });
    harness_->step();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(tipText(), "text 3004");
    EXPECT_TRUE(isOpen());
}

// The harness is not connected here, so the send is refused. The mark must stay unset, or a later
// report of this map would be dropped as already made.
TEST_F(ReportPanel, ARefusedMapReportTakesNoMarkAndStaysOpen) {
    CReportForComment* p = openReport(CReportForComment::MapReport, -1);
    tresk::testsupport::asPressOf(p, [&] { p->onClickOkButton(nullptr, kEnded); });
    EXPECT_EQ(tipText(), "text 3004");
    EXPECT_FALSE(mgr().getReportFlagIn(kMap));
    EXPECT_TRUE(isOpen());
}

}  // namespace
}  // namespace workshoptest
