// The feedback forms, the web page window, the community panel and the invite reward window:
// opened as the app opens them, device answers from the host-bridge table, requests read back
// by a logic server on 127.0.0.1.
#include <gtest/gtest.h>

#include "assign/assign.pb.h"
#include "testkit/AppWays.h"
#include "common/common.pb.h"
#include "config/common/CommonRecords.h"
#include "data/guide/CUserGuideMgr.h"
#include "engine/base/UserDefault.h"
#include "engine/host/HostBridge.h"
#include "engine/net/WebView.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextField.h"
#include "platform/DeviceManager.h"
#include "tests/app/SocialSmallWindowsFixture.h"
#include "engine/base/FileUtils.h"
#include "friends/friends.pb.h"
#include "ui/features/social/EmailPanel.h"
#include "ui/features/social/Feedback.h"
#include "ui/features/social/Friend.h"
#include "ui/features/social/GameCenter.h"
#include "ui/features/social/InviteFBHUD.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/GameCenterCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "util/Utf8.h"

namespace socialwindows_test {

// Base fixture for the window tests: a test opens a window in the lobby, taps its nodes, and then
// checks the tip, the child left on the lobby, the messages the logic server received and the
// addresses collected in opened. CommunityPanel and InviteRewards build on it, and each layer
// calls its base first in SetUp and last in TearDown.
class SocialForms : public SocialSmallWindows {
protected:
    void SetUp() override {
        SocialSmallWindows::SetUp();
        DeviceManager::s_Instance.resetForTesting();
        auto& host = engine::HostBridge::getInstance();
        // These three answers come back in the report test: B and M inside the channel text, 13 as
        // the deversion field.
        host.setAnswer("GetPhoneBrand", "()Ljava/lang/String;", engine::HostValue(std::string("B")));
        host.setAnswer("GetPhoneModel", "()Ljava/lang/String;", engine::HostValue(std::string("M")));
        host.setAnswer("GetBuildVersion", "()Ljava/lang/String;", engine::HostValue(std::string("13")));
        // Stands in for the device's browser: the address is recorded and nothing is launched. A
        // call without a string as first argument is ignored, so opened holds only real addresses.
        // The lambda captures this, so it is good only while the fixture lives.
        host.setMethod("openUrl", "(Ljava/lang/String;)V", [this](const std::vector<engine::HostValue>& args) {
            if (!args.empty() && std::holds_alternative<std::string>(args[0])) opened.push_back(std::get<std::string>(args[0]));
            return engine::HostValue();
        });
    }
    // These stores are singletons that outlive the test, so the guide step and the invite address
    // written by the community tests are put back, or the next test would start with them.
    void TearDown() override {
        DeviceManager::s_Instance.resetForTesting();
        CUserGuideMgr::Instance()->discordStep = 0;
        engine::UserDefault::getInstance().setStringForKey(MainScene::kCommunityUrlKey, "");
        SocialSmallWindows::TearDown();
    }
    // ASSERT_NE cannot be used in a function that returns a value, so a failed opening is recorded
    // as a failure here and the null still reaches the caller.
    Feedback* feedback() {
        Feedback* f = tresk::testsupport::openedWholeOnScene<Feedback>(lobby(), "Feedback", 0);
        EXPECT_NE(f, nullptr);
        return f;
    }
    // Box numbers start at 1, as in the node names Check_1 to Check_6. Boxes not listed keep the
    // state the form opened with.
    static void tick(Feedback* f, const std::vector<int>& boxes) {
        for (int k : boxes)
            nodes::childAs<engine::ui::CheckBox>(f->root(), "Root/Wnd/Select/Check_" + std::to_string(k))->setSelected(true);
    }
    static void type(Feedback* f, const std::string& text) {
        nodes::childAs<engine::ui::TextField>(f->root(), "Root/Wnd/Input/Field")->setString(text);
    }
    // Addresses handed to openUrl, in call order. gtest builds a new fixture object for each test,
    // so the list starts empty.
    std::vector<std::string> opened;
};

TEST_F(SocialForms, FeedbackSendsTheTickedBoxesAsBits) {
    ASSERT_NE(enterConnected(), nullptr);
    struct Case {
        std::vector<int> boxes;
        std::string text;
        int type;
    };
    // Box k stands for bit k-1. Boxes 1 and 3 give 1 + 4 = 5, all six give 1 + 2 + 4 + 8 + 16 + 32
    // = 63, and no box gives 0, which is still sent because there is text. The first case is the
    // reverse: boxes without text are enough too.
    const std::vector<Case> cases{{{1, 3}, "", 5}, {{1, 2, 3, 4, 5, 6}, "all", 63}, {{}, "text alone", 0}};
    for (const Case& c : cases) {
        // A successful send removes the form from the lobby, so each case needs a newly opened
        // one.
        Feedback* f = feedback();
        tick(f, c.boxes);
        type(f, c.text);
        tap(f->root(), "Root/Wnd/Btn_Enter");
        EXPECT_EQ(lobby()->getChildByName("Feedback"), nullptr) << c.type;
    }
    const auto reports = sent<pto::common::CReportMsg>(3);
    // The loop below indexes reports by case number, so a missing report has to stop the test
    // here. Reports arrive in the order the forms were sent.
    ASSERT_EQ(reports.size(), 3u);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(reports[i].type(), cases[i].type);
        EXPECT_EQ(reports[i].content(), cases[i].text);
        EXPECT_EQ(reports[i].channel(), "Phone Brand: B   Phone Model:M");
        EXPECT_EQ(reports[i].deversion(), "13");
        EXPECT_FALSE(reports[i].has_clientip());
        EXPECT_TRUE(reports[i].has_gameversion());
    }
    // Nothing ticked and nothing typed: the tip, the form stays.
    Feedback* f = feedback();
    tap(f->root(), "Root/Wnd/Btn_Enter");
    EXPECT_EQ(lastTip(), "T2007");
    EXPECT_EQ(lobby()->getChildByName("Feedback"), f);
    marker();
    // Still the three reports from the loop, so the press on the empty form sent nothing.
    EXPECT_EQ(sentCount<pto::common::CReportMsg>(), 3u);
}

TEST_F(SocialForms, FeedbackCounterAndLimit) {
    ASSERT_NE(enterConnected(), nullptr);
    Feedback* f = feedback();
    auto* field = nodes::childAs<engine::ui::TextField>(f->root(), "Root/Wnd/Input/Field");
    // The field takes at most 99 characters while the counter is written out of 100, so a full
    // field reads 99/100.
    EXPECT_EQ(field->getMaxLength(), 99);
    EXPECT_TRUE(field->isMaxLengthEnabled());
    type(f, std::string(99, 'x'));
    h->step();
    EXPECT_EQ(textAt(f->root(), "Root/Wnd/Tips/Num"), "99/100");
    type(f, "\xE4\xBD\xA0\xE5\xA5\xBD");  // two characters, six bytes
    h->step();
    // The counter counts characters, not bytes: the six bytes typed above are two characters of
    // three bytes each.
    EXPECT_EQ(textAt(f->root(), "Root/Wnd/Tips/Num"), "2/100");
}

TEST_F(SocialForms, ChannelTextHoldsAtMost255BytesCutBetweenCharacters) {
    EXPECT_EQ(Feedback::channelText("B", "M"), "Phone Brand: B   Phone Model:M");
    std::string brand, model;
    for (int i = 0; i < 60; ++i) brand += "\xE4\xBD\xA0";  // 3 bytes each
    for (int i = 0; i < 60; ++i) model += "\xC3\xA9";      // 2 bytes each
    // The sizes are chosen so that the limit falls inside a character. The first label is 13
    // bytes, the brand 180 and the second label 15, which makes 208 and leaves 47 bytes for the
    // model. Its characters take 2 bytes each, so 23 of them fit and the cut text is 208 + 46 =
    // 254 bytes.
    const std::string full = "Phone Brand: " + brand + "   Phone Model:" + model;
    const std::string cut = Feedback::channelText(brand, model);
    EXPECT_LE(cut.size(), 255u);
    // The lower bound catches a cut that drops more than the one character that does not fit.
    EXPECT_GE(cut.size(), 254u);
    // The cut text must be an exact prefix of the full text, with nothing replaced or appended at
    // the end.
    EXPECT_EQ(full.compare(0, cut.size(), cut), 0);
    EXPECT_TRUE(tresk::utf8::isValid(cut));
}

TEST_F(SocialForms, ARefusedReportKeepsTheFormAndItsText) {
    ASSERT_NE(enterConnected(), nullptr);
    // The link is dropped before the form opens, so the form itself must open without a server and
    // only the send is refused.
    h->disconnect();
    Feedback* f = feedback();
    type(f, "it broke");
    tap(f->root(), "Root/Wnd/Btn_Enter");
    EXPECT_EQ(lastTip(), "T3004");
    EXPECT_EQ(lobby()->getChildByName("Feedback"), f);
    // The typed text stays in the field, so the player can press again without writing it a second
    // time.
    EXPECT_EQ(textAt(f->root(), "Root/Wnd/Input/Field"), "it broke");
}

TEST_F(SocialForms, PaymentHelpFormComesBuiltAndItsSendOnlyCloses) {
    ASSERT_NE(enterConnected(), nullptr);
    for (const char* button : {"Root/Wnd/Btn_Enter", "Root/Wnd/Btn_Close", "Root/Space"}) {
        // The form is made through the window maker registered under its name and is not yet on
        // the lobby. Its root and fields are checked at this point, which shows that the maker
        // returns it fully built.
        auto* form = dynamic_cast<FeedbackForPay*>(tresk::testsupport::asOpeningOf(
            "FeedbackForPay", [] { return ui::neighbours::WindowMakers::make("FeedbackForPay"); }));
        ASSERT_NE(form, nullptr);
        ASSERT_NE(form->root(), nullptr);
        for (int i = 0; i < FeedbackForPay::kFields; ++i) ASSERT_NE(form->field(i), nullptr) << i;
        EXPECT_EQ(form->field(1)->getTextVerticalAlignment(), engine::ui::TextVAlignment::Center);
        lobby()->addChild(form, 0, "FeedbackForPay");
        form->field(0)->setString("paid twice");
        tap(form->root(), button);
        EXPECT_EQ(lobby()->getChildByName("FeedbackForPay"), nullptr) << button;
    }
    marker();
    // All three ways out were taken with text in the first field, the send button included, and
    // none of them produced a report.
    EXPECT_EQ(sentCount<pto::common::CReportMsg>(), 0u);
}

// --- the web page

TEST_F(SocialForms, WebPageButtonsDriveTheView) {
    ASSERT_NE(enterConnected(), nullptr);
    // The lobby's help button opens it.
    auto* page = dynamic_cast<GameCenter*>(tresk::testsupport::asPressOf(lobby(), [&] {
        return ui::neighbours::Neighbour<ui::neighbours::GameCenterCalls>::get().create(nullptr, "https://help.example/a");
    }));
    // The page comes back from the call without a parent, and the test adds it to the lobby itself
    // under the name that the closing check looks up.
    ASSERT_NE(page, nullptr);
    lobby()->addChild(page, 0, "GameCenter");
    engine::ui::WebView* view = page->webView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getParent(), at(page->root(), "Root/Page"));
    EXPECT_EQ(view->getCurrentURL(), "https://help.example/a");
    // Builds a history of two pages: a finishes loading, the view moves to b, and b finishes.
    // Without the second page the back button would have nowhere to go.
    view->simulateFinishLoading();
    view->simulateNavigation("https://help.example/b");
    view->simulateFinishLoading();
    tap(page->root(), "Root/Bottom/Btn_L");
    EXPECT_EQ(view->getCurrentURL(), "https://help.example/a");
    tap(page->root(), "Root/Bottom/Btn_R");
    EXPECT_EQ(view->getCurrentURL(), "https://help.example/b");
    tap(page->root(), "Root/Bottom/Btn_R");  // no forward history: unchanged
    EXPECT_EQ(view->getCurrentURL(), "https://help.example/b");
    tap(page->root(), "Root/Bottom/Btn_F5");
    // A reload leaves the address as it was, so the view's call record is checked instead of the
    // URL.
    EXPECT_EQ(view->getCalls().back(), "reload");
    tap(page->root(), "Root/Bottom/Btn_Close");
    EXPECT_EQ(lobby()->getChildByName("GameCenter"), nullptr);
}

TEST_F(SocialForms, WebPageLoadsOnlyWebAddresses) {
    ASSERT_NE(enterConnected(), nullptr);
    for (const char* url : {"file:///data/secret", "javascript:alert(1)", "data:text/html,hi", ""}) {
        GameCenter* page = GameCenter::create();
        // A refused address does not fail the window: initLayer still returns true and the view
        // exists, only with nothing loaded.
        ASSERT_TRUE(page->initLayer(url));
        ASSERT_NE(page->webView(), nullptr);
        // rfind with position 0 matches only at the start of the string, so this says that no
        // recorded call begins with loadURL, whatever follows the name.
        for (const auto& call : page->webView()->getCalls()) EXPECT_NE(call.rfind("loadURL", 0), 0u) << url;
        EXPECT_EQ(page->webView()->getCurrentURL(), "") << url;
    }
    EXPECT_TRUE(h->logs.contains("not an http or https address"));
}

// --- the community panel

class CommunityPanel : public SocialForms {
protected:
    // Registers the reward row the panel reads, with two items: 501 with count 10 and 502 with
    // count 20. It has to be in place before open(), since the panel's reward numbers are checked
    // against it.
    void SetUp() override {
        SocialForms::SetUp();
        auto* r = new config::common::UserGuideRewardConfig();
        r->Id = DiscordPanel::kRewardRow;
        for (int i = 0; i < 2; ++i) {
            auto e = std::make_unique<config::common::UserGuideRewardConfig::ItemIdInfo>();
            e->ItemId = 501 + i;
            e->Count = 10 * (i + 1);
            r->Rewards.push_back(std::move(e));
        }
        zeph::xconf::TableConfigs::registerConf(config::common::UserGuideRewardConfig::runtime_typeid(), r);
    }
    // Goes through the lobby's own touch handler, then looks the panel up by child name. The
    // result is null when the handler opened nothing or the child is of another type.
    DiscordPanel* open() {
        tresk::testsupport::asPressOf(lobby(), [&] { lobby()->touchDiscord(nullptr, Touch::Ended); });
        return dynamic_cast<DiscordPanel*>(lobby()->getChildByName("DiscordPanel"));
    }
    // Returns the steps received since the test began, not just those from the last tap, so an
    // unchanged size means that nothing new was reported.
    std::vector<pto::common::CUpdateGuideStep> steps() {
        marker();
        return sent<pto::common::CUpdateGuideStep>();
    }
};

TEST_F(CommunityPanel, AcceptReportsTheStepOpensTheInvitePageAndCloses) {
    ASSERT_NE(enterConnected(), nullptr);
    engine::UserDefault::getInstance().setStringForKey(MainScene::kCommunityUrlKey, "https://chat.example/invite");
    DiscordPanel* p = open();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(textAt(p->root(), "CC/Reward/item1/Num"), "10");
    EXPECT_EQ(textAt(p->root(), "CC/Reward/item2/Num"), "20");
    // Only two rewards are registered, so the third slot is not written.
    EXPECT_EQ(textAt(p->root(), "CC/Reward/item3/Num"), "0");  // as the layout has it
    tap(p->root(), "CC/sure");
    const auto sentSteps = steps();
    ASSERT_EQ(sentSteps.size(), 1u);
    EXPECT_EQ(sentSteps[0].step(), 1u);
    EXPECT_EQ(sentSteps[0].type(), 10);
    EXPECT_EQ(sentSteps[0].guideversion(), 3u);
    EXPECT_EQ(opened, std::vector<std::string>{"https://chat.example/invite"});
    EXPECT_EQ(lobby()->getChildByName("DiscordPanel"), nullptr);

    // Still open after the server recorded the step: no report, the page opens.
    p = open();
    ASSERT_NE(p, nullptr);
    CUserGuideMgr::Instance()->discordStep = 1;
    tap(p->root(), "CC/sure");
    // The count stays at 1 from the first half of the test while opened grows to 2: the recorded
    // step suppresses the report but not the page.
    EXPECT_EQ(steps().size(), 1u);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(lobby()->getChildByName("DiscordPanel"), nullptr);
}

TEST_F(CommunityPanel, InvitePageAddressMustBeHttps) {
    ASSERT_NE(enterConnected(), nullptr);
    // Stricter than the web page window, which also accepts http: here a plain http address is
    // refused along with the empty one and the other schemes. The panel closes in each case.
    for (const char* url : {"", "http://chat.example/invite", "intent://chat", "file:///sdcard/x"}) {
        engine::UserDefault::getInstance().setStringForKey(MainScene::kCommunityUrlKey, url);
        DiscordPanel* p = open();
        ASSERT_NE(p, nullptr) << url;
        tap(p->root(), "CC/sure");
        EXPECT_EQ(lobby()->getChildByName("DiscordPanel"), nullptr) << url;
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(h->logs.contains("community invite page"));
}

TEST_F(CommunityPanel, ARefusedStepShowsTheTipAndTheInvitePageStillOpens) {
    ASSERT_NE(enterConnected(), nullptr);
    engine::UserDefault::getInstance().setStringForKey(MainScene::kCommunityUrlKey, "https://chat.example/invite");
    DiscordPanel* p = open();
    ASSERT_NE(p, nullptr);
    // The link drops after the panel is open, so only the step report fails. The failure must not
    // hold back the page or the closing of the panel.
    h->disconnect();
    tap(p->root(), "CC/sure");
    EXPECT_EQ(lastTip(), "T3004");
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(lobby()->getChildByName("DiscordPanel"), nullptr);
}

// --- the invite rewards

class InviteRewards : public SocialForms {
protected:
    void SetUp() override {
        SocialForms::SetUp();
        RoleInfoManager::s_Instance.init();
        RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
    }
    // The role store is a static instance, so its handlers and the stages received in this test
    // are removed before the base fixture is taken down.
    void TearDown() override {
        RoleInfoManager::s_Instance.unregisterHandlers();
        RoleInfoManager::s_Instance.m_inviteRewards.clear();
        SocialForms::TearDown();
    }
    // Builds one reward stage. Item i gets id 700 + i and count i + 1, so the number shown in a
    // slot tells which item landed there: slot 5 must read 5.
    static pto::assign::SInvateRewardInfo_RewardInfo stage(int id, int cur, int target, bool taken, int items) {
        pto::assign::SInvateRewardInfo_RewardInfo s;
        s.set_rewardid(id);
        s.set_curprogress(cur);
        s.set_targetprogress(target);
        s.set_rewardstatus(taken);
        for (int i = 0; i < items; ++i) {
            auto* item = s.add_iteminfos();
            item->set_itemid(700 + static_cast<uint32_t>(i));
            item->set_itemnum(static_cast<uint32_t>(i + 1));
        }
        return s;
    }
    InviteFBHUD* open() {
        tresk::testsupport::asPressOf(lobby(), [&] { lobby()->touchInviteFriends(nullptr, Touch::Ended); });
        return dynamic_cast<InviteFBHUD*>(lobby()->getChildByName("InviteFBHUD"));
    }
};

TEST_F(InviteRewards, RowsShowProgressItemsAndTheGetButtonsLook) {
    ASSERT_NE(enterConnected(), nullptr);
    InviteFBHUD* w = open();
    ASSERT_NE(w, nullptr);
    // The window opens before any stage has arrived and shows an empty table. The message sent
    // below must then fill the window while it is open.
    EXPECT_EQ(rows(w->table()), 0);
    EXPECT_EQ(textAt(w->root(), "Root/Wnd/Tips/Tag"), "T100100");
    pto::assign::SInvateRewardInfo info;
    *info.add_rewardinfos() = stage(11, 3, 5, false, 2);
    *info.add_rewardinfos() = stage(12, 5, 5, false, 7);
    *info.add_rewardinfos() = stage(13, 5, 5, true, 1);
    serverSends(info);
    ASSERT_EQ(rows(w->table()), 3);
    // The lobby counts only the claimable stage.
    EXPECT_EQ(textAt(lobby()->m_pInviteButton, "Point/Num"), "1");

    // The button is bright only when the target is reached and the reward not yet taken: 3/5 is
    // dim, 5/5 is bright, and 5/5 already taken is dim with the other label.
    struct Case {
        long row;
        std::string progress, label;
        bool bright;
        int items;
    };
    for (const Case& c : std::vector<Case>{{0, "T100102 3/5", "T9502", false, 2},
                                           {1, "T100102 5/5", "T9502", true, 5},
                                           {2, "T100102 5/5", "T9503", false, 1}}) {
        engine::ui::TableViewCell* cell = cellOf(w->table(), c.row);
        EXPECT_EQ(textAt(cell, "Cell/Title/Tag"), c.progress) << c.row;
        EXPECT_EQ(textAt(cell, "Cell/Item/Btn_Get/Tag"), c.label) << c.row;
        EXPECT_EQ(nodes::childAs<engine::ui::Widget>(cell, "Cell/Item/Btn_Get")->isBright(), c.bright) << c.row;
        // A cell has five item slots. The second stage carries seven items, so it fills all five
        // and the last two are not shown; the others hide the slots they do not need.
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(shownAt(cell, "Cell/Item/Item_" + std::to_string(k)), k <= c.items) << c.row << " " << k;
    }
    EXPECT_EQ(textAt(cellOf(w->table(), 1), "Cell/Item/Item_5/Num"), "5");

    // A claim for the taken stage is still sent: the server decides.
    tap(cellOf(w->table(), 2), "Cell/Item/Btn_Get");
    // Stage 11 stands at 3 of 5 and its button is dim, yet the press still sends a claim, so the
    // dim look does not block the touch.
    tap(cellOf(w->table(), 0), "Cell/Item/Btn_Get");
    const auto claims = sent<pto::assign::CInvateRewardOperation>(2);
    ASSERT_EQ(claims.size(), 2u);
    EXPECT_EQ(claims[0].rewardid(), 13);
    EXPECT_EQ(claims[1].rewardid(), 11);
}

TEST_F(InviteRewards, TheInviteButtonOpensTheChooserAndCloseLeaves) {
    ASSERT_NE(enterConnected(), nullptr);
    int made = 0;
    // Replaces the chooser with an empty node and counts how often one is made. The lambda holds a
    // reference to the local made, so the maker is removed again before the test ends.
    ui::neighbours::WindowMakers::install("SelectFBFriendTypeHUD", [&made]() -> engine::Node* {
        ++made;
        return engine::Node::create();
    });
    InviteFBHUD* w = open();
    ASSERT_NE(w, nullptr);
    tap(w->root(), "Root/Wnd/Btn_Invite");
    tap(w->root(), "Root/Wnd/Btn_Invite");
    EXPECT_EQ(made, 2);
    int choosers = 0;
    for (engine::Node* c : w->getChildren()) choosers += c->getName() == "SelectFBFriendTypeHUD";
    // Two presses made two choosers but only one is left on the window, so a repeated press does
    // not stack them.
    EXPECT_EQ(choosers, 1);
    ui::neighbours::WindowMakers::remove("SelectFBFriendTypeHUD");
    tap(w->root(), "Root/Space");
    EXPECT_EQ(lobby()->getChildByName("InviteFBHUD"), nullptr);
}

}  // namespace socialwindows_test

namespace socialwindows_test {

// Layouts without the optional nodes: the windows open on what they have.
TEST_F(SocialForms, BareLayoutsOpenOnWhatTheyHold) {
    ASSERT_NE(enterConnected(), nullptr);
    auto& files = engine::FileUtils::getInstance();
    // Must come before the first window opens, as the layouts are looked up along these paths.
    // They are cleared again at the end of the test.
    files.setSearchPaths({std::string(TRESK_FIXTURES) + "/social/bare"});

    tresk::testsupport::asPressOf(lobby(), [&] { lobby()->touchFriend(nullptr, Touch::Ended); });
    auto* friends = dynamic_cast<Friend*>(lobby()->getChildByName("FriendPanel"));
    ASSERT_NE(friends, nullptr);
    pto::friends::SSyncFriendList found;
    found.set_friendtype(pto::friends::FRIEND_TYPE_SEARCH);
    *found.add_friends() = profilelinks::friendRecord("U1", 0);
    serverSends(found);
    pto::friends::SSyncFriendList follows;
    follows.set_friendtype(static_cast<pto::friends::FriendType>(1));
    *follows.add_friends() = profilelinks::friendRecord("U2", 1);
    serverSends(follows);
    // Two lists arrived, but the search result U1 does not show up in the table: only U2 from the
    // second list is a row.
    EXPECT_EQ(rows(friends->table()), 1);
    EXPECT_EQ(row(friends->table(), 0)->getStringTag(), "U2");

    pto::chat::SSendSystemMsg box;
    auto* m = box.add_systemmsglist();
    m->set_msgid(4);
    m->set_msgtype(1);
    m->set_content("hello");
    // The end time lies ahead of the present by kDayMs, so the mail has not run out when the panel
    // opens.
    m->set_endstamp(static_cast<uint64_t>(nowMs() + EmailPanel::kDayMs));
    // Delivered before the mail panel exists, so the row it shows comes from what was stored on
    // arrival.
    serverSends(box);
    tresk::testsupport::asPressOf(lobby(), [&] { lobby()->touchEmail(nullptr, Touch::Ended); });
    auto* mail = dynamic_cast<EmailPanel*>(lobby()->getChildByName("Email"));
    ASSERT_NE(mail, nullptr);
    ASSERT_EQ(rows(mail->table()), 1);
    tresk::testsupport::asPressOf(mail,
                                  [&] { mail->tableCellTouched(mail->table(), cellOf(mail->table(), 0)); });
    EXPECT_EQ(textAt(mail->root(), "Root/Mail/Page/Content"), "hello");
    EXPECT_EQ(mail->selectedId(), 4u);

    Feedback* f = feedback();
    type(f, "no boxes here");
    tap(f->root(), "Root/Wnd/Btn_Enter");
    // With no boxes to read, the type is 0 and the text alone is enough to send. at() throws if no
    // report came, which fails the test instead of reading past the end.
    EXPECT_EQ(sent<pto::common::CReportMsg>(1).at(0).type(), 0);
    files.setSearchPaths({});
}

}  // namespace socialwindows_test
