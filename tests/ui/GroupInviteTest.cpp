// Incoming team invitations: rows merged by inviter, heights and folding, accepting (with the
// match-area confirmation), refusing with a reason, a typed text or silently, and the back key.

#include <algorithm>
#include <functional>

#include "config/fight/GameModeRecords.h"
#include "data/country/QuaryDataManager.h"
#include "data/team/CTeamMgr.h"
#include "engine/ui/ScrollView.h"
#include "room/room.pb.h"
#include "testkit/AppWays.h"
#include "testkit/FreshOpenDraw.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/RecordCopy.h"
#include "tests/ui/MatchFlowFixture.h"
#include "ui/features/matchflow/GroupInvite.h"

namespace matchflowtest {
namespace {

pto::room::SGroupInvite invite(const std::string& inviter, uint32_t group, uint64_t map = 10223, uint32_t area = 1) {
    pto::room::SGroupInvite m;
    m.set_inviterid(inviter);
    m.set_inviteeid("me");
    m.set_invitername(inviter + "#77");
    m.set_groupid(group);
    m.set_headicon(5);
    m.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(map);
    m.set_groupmatcharea(area);
    return m;
}

class GroupInviteTest : public MatchFlowTest {
protected:
    void SetUp() override {
        MatchFlowTest::SetUp();
        QuaryDataManager::s_Instance.m_iMatchArea = 1;
        CTeamMgr::Instance()->clearInvitations();
        // The invitations' map is an official one; a map the tables lack is a workshop map.
        auto* map = new config::fight::GameOpenConfig;
        map->Id = 10223;
        zeph::xconf::TableConfigs::registerConf(config::fight::GameOpenConfig::runtime_typeid(), map);
        window = openList();
    }
    void TearDown() override {
        QuaryDataManager::s_Instance.m_iMatchArea = -1;
        CTeamMgr::Instance()->clearInvitations();
        MatchFlowTest::TearDown();
    }
    // As the lobby opens the list: whole, on nothing.
    GroupInvite* openList(const std::string& name = GroupInvite::kChildName) {
        GroupInvite* made = tresk::testsupport::openedOnScene<GroupInvite>(scene, name, 200, [] { return GroupInvite::create(); });
        EXPECT_NE(made, nullptr);
        return made;
    }
    void add(const pto::room::SGroupInvite& m) { window->addInviteCell(&m); }
    engine::Node* root() { return window->getRootNode(); }
    engine::ui::ListView* list() { return root()->getChildByPathAs<engine::ui::ListView>("Root/Push/List"); }
    engine::ui::Widget* rowButton(size_t row, const char* name) {
        return list()->getItem(row)->getChildByPathAs<engine::ui::Widget>(name);
    }
    bool stillOpen() { return scene->getChildByName(GroupInvite::kChildName) != nullptr; }
    void openRefuse(size_t row) {
        tresk::testsupport::asPressOf(window, [&] {
            window->onClickOpenRefusePanelButton(rowButton(row, "Btn_No"), matchflow::TouchType::Ended);
        });
    }
    engine::ui::TextField* field() {
        return root()->getChildByPathAs<engine::ui::TextField>("Root/Refuse/Wnd/Feedback/Field");
    }
    std::vector<std::string> inviters() {
        std::vector<std::string> out;
        for (const auto& r : window->getInvites()) out.push_back(r.inviterId);
        return out;
    }

    GroupInvite* window = nullptr;
};

TEST_F(GroupInviteTest, SecondInvitationOfOneInviterUpdatesItsRowInPlace) {
    add(invite("ann", 1));
    add(invite("bob", 2));
    add(invite("ann", 9, 20223));
    ASSERT_EQ(inviters(), (std::vector<std::string>{"ann", "bob"}));
    EXPECT_EQ(window->getInvites()[0].groupId, 9);
    EXPECT_EQ(window->getInvites()[0].mapInfo.mapId, 20223);
    EXPECT_EQ(textOf(root(), "Root/Hide/Point/Num"), "2");
    EXPECT_EQ(textOf(list()->getItem(0), "Name"), "ann");
}

// The rows are the invitations the team store lists: a window that lived through their changes
// draws as one opened after them.
TEST_F(GroupInviteTest, TheRowsAreTheInvitationsListedNowAsAWindowOpenedThenDrawsThem) {
    const struct {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> listed;
    } cases[] = {
        {"none", [] {}, {"ann", "bob"}},
        {"one answered",
         [this] {
             tresk::testsupport::asPressOf(window, [&] {
                 window->onClickAcceptButton(rowButton(1, "Btn_Yes"), matchflow::TouchType::Ended);
             });
         },
         {"ann"}},
        {"one invited again to another map", [this] { add(invite("ann", 9, 20223)); }, {"ann", "bob"}},
        {"a third inviter", [this] { add(invite("cid", 3)); }, {"ann", "bob", "cid"}},
        {"a logout's clear", [] { CTeamMgr::Instance()->Clear(); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!stillOpen()) {
            window = openList();
        }
        CTeamMgr::Instance()->clearInvitations();
        add(invite("ann", 7));
        add(invite("bob", 8));
        c.change();
        EXPECT_EQ(inviters(), c.listed);
        engine::RefPtr<GroupInvite> fresh(openList("fresh"));
        std::string named;
        for (const auto& d : tresk::testkit::compareDrawn(tresk::testkit::drawnOf(window), tresk::testkit::drawnOf(fresh.get()), {}))
            named += "\n  " + d.path + ": the window '" + d.aged + "', one opened now '" + d.fresh + "'";
        EXPECT_TRUE(named.empty()) << named;
        tresk::testsupport::closeAsPress(fresh.get());
    }
}

// Opened whole on nothing, the list made again from its record draws the invitations listed now,
// however many came, went or changed since it opened.
TEST_F(GroupInviteTest, ACopyMadeFromItsRecordDrawsAsTheList) {
    tresk::testsupport::closeAsPress(window);
    window = openList();
    ASSERT_NE(window, nullptr);
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"none listed", [] {}},
        {"two inviters", [this] { add(invite("ann", 7)); add(invite("bob", 8)); }},
        {"one invited again to another map", [this] { add(invite("ann", 9, 20223)); }},
        {"one gone", [] { CTeamMgr::Instance()->dropInvitation("bob"); }},
        {"four, a scrolled list", [this] { for (const char* p : {"cid", "dan", "eve"}) add(invite(p, 3)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        tresk::testsupport::expectCopyDrawsAsWindow(window, scene);
    }
}

TEST_F(GroupInviteTest, HeightsFollowTheNumberOfRows) {
    struct Case {
        int rows;
        float list, panel;
    };
    for (const Case& c : {Case{1, 80, 146}, Case{3, 240, 306}, Case{4, 250, 316}, Case{6, 250, 316}}) {
        for (int i = static_cast<int>(window->getInvites().size()); i < c.rows; ++i) add(invite("p" + std::to_string(i), 100 + i));
        EXPECT_FLOAT_EQ(list()->getContentSize().height, c.list) << c.rows;
        EXPECT_FLOAT_EQ(root()->getChildByPath("Root/Push")->getContentSize().height, c.panel) << c.rows;
    }
    EXPECT_FLOAT_EQ(GroupInvite::listHeight(0), 0.f);
    EXPECT_FLOAT_EQ(GroupInvite::listHeight(0) + GroupInvite::kHeaderHeight, 66.f);
}

TEST_F(GroupInviteTest, FoldingShowsTheBadgeWithTheCount) {
    for (int i = 0; i < 5; ++i) add(invite("p" + std::to_string(i), 10 + i));
    pressAt(root(), "Root/Push/Head");
    EXPECT_FALSE(window->isExpanded());
    EXPECT_TRUE(shown(root(), "Root/Hide"));
    EXPECT_FALSE(shown(root(), "Root/Push"));
    EXPECT_EQ(textOf(root(), "Root/Hide/Point/Num"), "5");
    pressAt(root(), "Root/Hide/Head");
    EXPECT_TRUE(shown(root(), "Root/Push/List"));
    EXPECT_FLOAT_EQ(list()->getContentSize().height, 250.f);
}

TEST_F(GroupInviteTest, AnsweringTheSecondOfTwoInvitersOfOneGroupRemovesTheSecond) {
    add(invite("ann", 7));
    add(invite("bob", 7));
    tresk::testsupport::asPressOf(
        window, [&] { window->onClickAcceptButton(rowButton(1, "Btn_Yes"), matchflow::TouchType::Ended); });
    EXPECT_EQ(inviters(), (std::vector<std::string>{"ann"}));
    EXPECT_NE(lobby.calls.back().find(" 7 bob 1 10223 0"), std::string::npos) << lobby.calls.back();

    add(invite("bob", 7));
    openRefuse(1);
    tresk::testsupport::asPressOf(
        window, [&] { window->onClickRefuseWithoutMessageButton(nullptr, matchflow::TouchType::Ended); });
    EXPECT_EQ(inviters(), (std::vector<std::string>{"ann"}));
}

TEST_F(GroupInviteTest, AnotherMatchAreaAsksFirstAndCancelKeepsTheRow) {
    add(invite("ann", 7, 10223, 3));
    add(invite("bob", 8));
    tresk::testsupport::asPressOf(
        window, [&] { window->onClickAcceptButton(rowButton(0, "Btn_Yes"), matchflow::TouchType::Ended); });
    auto* box = PopBoxesManager::Instance();
    ASSERT_TRUE(box->isExistShowingBox());
    EXPECT_TRUE(lobby.calls.empty() || lobby.calls.back().rfind("accept", 0) != 0);
    tresk::testsupport::asPressOf("the box", [&] { box->hideConfirmBox(); });
    EXPECT_EQ(inviters(), (std::vector<std::string>{"ann", "bob"}));
}

// The lobby takes the window off (a team room opened) while the match-area box is up: the box's
// yes accepts nothing; the next window's box accepts its own invitation.
TEST_F(GroupInviteTest, AMatchAreaYesAfterTheWindowClosedAcceptsNothing) {
    auto accepts = [this] {
        return std::count_if(lobby.calls.begin(), lobby.calls.end(),
                             [](const std::string& c) { return c.rfind("accept", 0) == 0; });
    };
    auto* boxes = PopBoxesManager::Instance();
    add(invite("ann", 7, 10223, 3));
    tresk::testsupport::asPressOf(
        window, [&] { window->onClickAcceptButton(rowButton(0, "Btn_Yes"), matchflow::TouchType::Ended); });
    ASSERT_TRUE(boxes->m_pConfirmBox->isVisible());
    // The team room's group ends the invitations listed.
    CTeamMgr::Instance()->processSGroupOpen(pto::room::SGroupOpen());
    tresk::testsupport::closeAsPress(scene->getChildByName(GroupInvite::kChildName));
    h->frames(2);
    tresk::testsupport::asPressOf(boxes->m_pConfirmBox->getRoot(), [&] {
        boxes->m_pConfirmBox->onClickSure(nullptr, matchflow::TouchType::Ended);
    });
    EXPECT_EQ(accepts(), 0);

    window = openList();
    add(invite("bob", 8, 10223, 3));
    tresk::testsupport::asPressOf(
        window, [&] { window->onClickAcceptButton(rowButton(0, "Btn_Yes"), matchflow::TouchType::Ended); });
    ASSERT_TRUE(boxes->m_pConfirmBox->isVisible());
    tresk::testsupport::asPressOf(boxes->m_pConfirmBox->getRoot(), [&] {
        boxes->m_pConfirmBox->onClickSure(nullptr, matchflow::TouchType::Ended);
    });
    ASSERT_EQ(accepts(), 1);
    EXPECT_NE(lobby.calls.back().find(" 8 bob "), std::string::npos) << lobby.calls.back();
    EXPECT_FALSE(stillOpen());
}

// The inviter invites again while the match-area box is up, and his row now names that group:
// the Yes accepts the group the box named, or nothing when the row names another.
TEST_F(GroupInviteTest, AMatchAreaYesAcceptsTheGroupItNamedOrNothing) {
    struct Case {
        const char* what;
        int reinvitedTo;  // 0: no second invitation
        bool accepts;
    } cases[] = {{"no second invitation", 0, true}, {"again to the same group", 7, true}, {"to another group", 9, false}};
    auto* boxes = PopBoxesManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!stillOpen()) {
            window = openList();
        }
        lobby.calls.clear();
        add(invite("ann", 7, 10223, 3));
        tresk::testsupport::asPressOf(window, [&] {
            window->onClickAcceptButton(rowButton(0, "Btn_Yes"), matchflow::TouchType::Ended);
        });
        ASSERT_TRUE(boxes->m_pConfirmBox->isVisible());
        ASSERT_NE(boxes->shownConfirmSubject(), nullptr);
        EXPECT_EQ(boxes->shownConfirmSubject()->id, "7");
        if (c.reinvitedTo != 0) add(invite("ann", c.reinvitedTo, 10223, 3));
        h->logs.clear();
        tresk::testsupport::asPressOf(boxes->m_pConfirmBox->getRoot(), [&] {
            boxes->m_pConfirmBox->onClickSure(nullptr, matchflow::TouchType::Ended);
        });
        const bool accepted = !lobby.calls.empty() && lobby.calls.back().rfind("accept", 0) == 0;
        EXPECT_EQ(accepted, c.accepts);
        if (accepted) {
            EXPECT_NE(lobby.calls.back().find(" 7 ann "), std::string::npos) << lobby.calls.back();
        }
        if (!c.accepts) {
            EXPECT_TRUE(h->logs.contains("the inviter's row names another group now"));
        }
    }
}

// An invitation that names no map cannot be joined: it is not listed, and the log says so.
TEST_F(GroupInviteTest, AnInvitationNamingNoMapIsNotListed) {
    pto::room::SGroupInvite none = invite("ann", 7);
    none.clear_mapinfo();
    add(none);
    add(invite("bob", 8, 0));
    EXPECT_TRUE(inviters().empty());
    EXPECT_TRUE(h->logs.contains("the invitation of ann names no map; not listed"));
    add(invite("cid", 9));
    EXPECT_EQ(inviters(), (std::vector<std::string>{"cid"}));
}

// The match-area box names what its Yes does: the group its answer joins on an official map;
// on a workshop map, whose invitation is answered from the map's window, that window.
TEST_F(GroupInviteTest, TheMatchAreaBoxNamesTheGroupOrTheWorkshopMapsWindow) {
    const struct {
        uint64_t map;
        const char *field, *id, *opens;
    } cases[] = {{10223, "groupid", "7", ""}, {987654321, "", "", "CustomMapInfoHUD"}};
    auto* boxes = PopBoxesManager::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        tresk::testsupport::closeAsPress(scene->getChildByName(GroupInvite::kChildName));
        window = openList();
        add(invite("ann", 7, c.map, 3));
        tresk::testsupport::asPressOf(window, [&] {
            window->onClickAcceptButton(rowButton(0, "Btn_Yes"), matchflow::TouchType::Ended);
        });
        const BoxSubjectNames* subject = boxes->shownConfirmSubject();
        ASSERT_NE(subject, nullptr);
        EXPECT_EQ(subject->field, c.field);
        EXPECT_EQ(subject->id, c.id);
        EXPECT_EQ(subject->opens, c.opens);
        tresk::testsupport::asPressOf("the box", [&] { boxes->hideConfirmBox(); });
    }
}

TEST_F(GroupInviteTest, AnAcceptThatIsNotSentKeepsTheRowAndSaysSo) {
    add(invite("ann", 7));
    lobby.sendOk = false;
    tresk::testsupport::asPressOf(
        window, [&] { window->onClickAcceptButton(rowButton(0, "Btn_Yes"), matchflow::TouchType::Ended); });
    EXPECT_EQ(inviters(), (std::vector<std::string>{"ann"}));
    EXPECT_EQ(tipText(), "T3004");
}

TEST_F(GroupInviteTest, RefusalsCarryThePickedReasonOrTheMaskedTypedText) {
    connect();
    auto* word = new config::common::ForbiddenWordConfig;
    word->Id = 1;
    word->Word1 = "zorg";
    zeph::xconf::TableConfigs::registerConf(config::common::ForbiddenWordConfig::runtime_typeid(), word);
    ForbiddenWord::m_Instance.Init();
    for (const char* who : {"a1", "a2", "a3", "a4"}) add(invite(who, 40));
    add(invite("last", 41));

    openRefuse(0);  // empty field: the default reason
    pressAt(root(), "Root/Refuse/Wnd/Btn_Enter");
    openRefuse(0);  // another reason picked
    window->onClickReasonTextButton(
        root()->getChildByPathAs<engine::ui::ListView>("Root/Refuse/Wnd/Feedback/Switch/List")->getItem(1)->getChildByName("Btn_Hot"),
        matchflow::TouchType::Ended);
    pressAt(root(), "Root/Refuse/Wnd/Btn_Enter");
    openRefuse(0);  // typed, with a forbidden word inside a longer one
    field()->setString("noZORGway");
    pressAt(root(), "Root/Refuse/Wnd/Btn_Enter");
    openRefuse(0);  // typed, longer than a recruit message
    field()->setString(std::string(130, 'x'));
    pressAt(root(), "Root/Refuse/Wnd/Btn_Enter");

    auto answers = sent<pto::room::CGroupAnswer>(2025);
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_FALSE(answers[0].accept());
    EXPECT_EQ(answers[0].inviteuserid(), "a1");
    EXPECT_EQ(answers[0].groupid(), 40u);
    EXPECT_EQ(answers[0].version(), "1.2.3a");
    EXPECT_EQ(answers[0].memberinfo().userid(), "me");
    EXPECT_FALSE(answers[0].memberinfo().iscaptain());
    EXPECT_EQ(answers[0].rejectreasonid(), 40351u);
    EXPECT_FALSE(answers[0].has_rejectreasoncontent());
    EXPECT_EQ(answers[1].inviteuserid(), "a2");
    EXPECT_EQ(answers[1].rejectreasonid(), 40352u);
    EXPECT_EQ(answers[2].rejectreasoncontent(), "no****way");
    EXPECT_FALSE(answers[2].has_rejectreasonid());
    EXPECT_EQ(answers[3].rejectreasoncontent(), std::string(120, 'x'));
    EXPECT_FALSE(answers[2].has_mapid());
    EXPECT_EQ(inviters(), (std::vector<std::string>{"last"}));
    EXPECT_FALSE(shown(root(), "Root/Refuse"));
}

TEST_F(GroupInviteTest, SilentRefusalSendsNothingAndTheLastAnswerClosesTheWindow) {
    connect();
    add(invite("ann", 7));
    openRefuse(0);
    pressAt(root(), "Root/Refuse/Wnd/Btn_Catlike");
    EXPECT_FALSE(stillOpen());
    EXPECT_TRUE(sent<pto::room::CGroupAnswer>(2025).empty());
}

TEST_F(GroupInviteTest, ARefusalThatIsNotSentKeepsTheRow) {
    add(invite("ann", 7));  // disconnected: the send is refused
    openRefuse(0);
    pressAt(root(), "Root/Refuse/Wnd/Btn_Enter");
    EXPECT_TRUE(stillOpen());
    EXPECT_EQ(inviters(), (std::vector<std::string>{"ann"}));
    EXPECT_EQ(tipText(), "T3004");
}

TEST_F(GroupInviteTest, BackKeyClosesOnlyWhatIsShownAndOtherwisePassesOn) {
    add(invite("ann", 7));
    int passedOn = 0;
    // The lobby's window under the invite (a stand-in), listening for the key too.
    engine::Node* below = tresk::testsupport::holderOnScene(scene, "MainScene");
    ASSERT_NE(below, nullptr);
    auto* l = engine::EventListenerKeyboard::create();
    l->onKeyReleased = [&](engine::KeyCode, engine::Event* e) {
        if (!e->isStopped()) ++passedOn;
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, below);

    backKey();  // refuse panel hidden: the key goes on
    EXPECT_EQ(passedOn, 1);
    openRefuse(0);
    tresk::testsupport::asPressOf(
        window, [&] { window->onClickOpenRefuseReasonListButton(nullptr, matchflow::TouchType::Ended); });
    backKey();  // the reason list closes first
    EXPECT_FALSE(shown(root(), "Root/Refuse/Wnd/Feedback/Switch"));
    EXPECT_TRUE(shown(root(), "Root/Refuse"));
    backKey();  // then the panel
    EXPECT_FALSE(shown(root(), "Root/Refuse"));
    EXPECT_EQ(passedOn, 1);
    backKey();
    EXPECT_EQ(passedOn, 2);
}

}  // namespace
}  // namespace matchflowtest
