// The result screens' base: save replay, sharing and the share reward, the game-over handler
// kept per screen, the report form and the praise toast.

#include <fstream>

#include "ResultFixture.h"
#include "testkit/AppWays.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "session/LogicNet.h"
#include "session/SessionLinks.h"
#include "room/room.pb.h"
#include "ui/common/Asker.h"

namespace resulttest {
namespace {

class ResultBase : public ResultTest {
protected:
    static engine::ui::Widget* shareButton(BattleResult2* s) {
        return s->getShareButtons().empty() ? nullptr : s->getShareButtons().front();
    }
    void fireShareFinished(bool ok) {
        ShareFinishArgs a;
        a.success = ok;
        Singleton<LogicEventSystem>::ms_Singleton->ShareFinish.FireEvent(engine::doors::key(), a, true);
    }
    // Every claim the client sent until now: a marker sent after them arrives after them.
    std::vector<pto::common::CShareReward> claims() {
        auto* marker = new pto::room::CPlayerGameOver();
        marker->set_matchid(1);
        // As the result screen's close press sends it.
        tresk::testsupport::asPressOf(std::string("BattleResult"), [&] { LogicNet::Instance()->SendCmd(marker, false); });
        EXPECT_TRUE(h.waitForSent(2049, ++markers));
        return h.sentOf<pto::common::CShareReward>(6513);
    }
    // The share picture as the start scene leaves it in the download cache folder.
    void downloadQr() {
        folder.dir = h.scratchDir().string();
        session::PlatformLink::swap(&folder);
        std::ofstream(h.scratchDir() / "qr.png") << "picture";
    }
    void TearDown() override {
        if (&session::PlatformLink::get() == &folder) session::PlatformLink::install(nullptr);
        ResultTest::TearDown();
    }
    struct CacheFolder : session::PlatformLink {
        std::string dir;
        std::string externalDir() override { return dir; }
    } folder;
    size_t markers = 0;
};

TEST_F(ResultBase, SaveReplayButtonOnlyWhileRecordingAndPressEndsTheRecording) {
    addText(70001, "saved");
    addText(70004, "not saved");
    BattleResult2* idle = open();
    ASSERT_NE(idle->getSaveReplayButton(), nullptr);
    EXPECT_FALSE(idle->getSaveReplayButton()->isVisible());
    tresk::testsupport::closeAsPress(idle);

    ReplaySystem::getInstance()->SetState(ReplaySystem::kRecording);
    BattleResult2* recording = open();
    EXPECT_TRUE(recording->getSaveReplayButton()->isVisible());
    tresk::testsupport::asPressOf(recording, [&] { recording->onClickSaveReplay(recording->getSaveReplayButton(), engine::ui::TouchEventType::Began); });
    EXPECT_EQ(ReplaySystem::getInstance()->GetState(), ReplaySystem::kRecording);  // only "ended" acts
    tresk::testsupport::asPressOf(recording, [&] { recording->onClickSaveReplay(recording->getSaveReplayButton(), kEnded); });
    EXPECT_NE(ReplaySystem::getInstance()->GetState(), ReplaySystem::kRecording);
    SingleButtonBox* box = PopBoxesManager::Instance()->m_pSingleButtonBox;
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(textAt(box->getRoot(), "Root/Wnd/Tips"),
              ReplaySystem::getInstance()->lastSaveSucceeded() ? "saved" : "not saved");
}

TEST_F(ResultBase, OverseasPackageOnChannelZeroSharesALinkWithoutCapture) {
    engine::HostBridge::getInstance().setAnswer("GetPackageName", "()Ljava/lang/String;",
                                                std::string("dud.uvuriraruvor.izedizuoversea"));
    BattleResult2* s = open();
    int captures = 0;
    struct Watcher : ILogicEventHandler {} watcher;
    Singleton<LogicEventSystem>::ms_Singleton->ScreenshotFinish.RegisterCallback(engine::doors::key(), &watcher, [&](const LogicEventArgs&) {
        ++captures;
        return true;
    });
    engine::ui::Widget* b = shareButton(s);
    ASSERT_NE(b, nullptr);
    tresk::testsupport::asTimerOf(s, [&] { s->showCloseBtn(); });
    tresk::testsupport::asPressOf(s, [&] { s->onClickShareButton(b, kEnded); });
    EXPECT_EQ(captures, 0);
    EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(b->getTag(), BattleResult2::kShareRevealedTag);
    EXPECT_TRUE(b->isVisible());
    run(1.9f);
    EXPECT_FALSE(b->isEnabled());
    run(0.2f);
    EXPECT_TRUE(b->isEnabled());
}

TEST_F(ResultBase, ACaptureHidesTheShareButtonsAndShowsTheQrThenRestoresThem) {
    neighbours.share = true;
    neighbours.url = "http://127.0.0.1/share/qr.png";
    downloadQr();
    BattleResult2* s = open();
    ASSERT_NE(s->getQrImage(), nullptr);
    EXPECT_TRUE(s->isQrReady());
    tresk::testsupport::asTimerOf(s, [&] { s->showCloseBtn(); });
    engine::ui::Widget* b = shareButton(s);
    engine::ui::ImageView* qr = s->getQrImage();
    s->readyToShare(true);
    EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(qr->isVisible());
    EXPECT_FALSE(scene.notices);
    EXPECT_FALSE(s->getSubCloseButton()->isVisible());
    // Another window's capture is not this screen's: its share look stays.
    ScreenshotFinishArgs a;
    a.success = true;
    a.path = "x.png";
    Singleton<LogicEventSystem>::ms_Singleton->ScreenshotFinish.FireEvent(engine::doors::key(), a, true);
    EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(qr->isVisible());
    // Its own capture, answered within the press, restores it.
    tresk::testsupport::asPressOf(s, [&] { s->onClickShareButton(b, kEnded); });
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(qr->isVisible());
    EXPECT_TRUE(scene.notices);
    EXPECT_TRUE(s->getSubCloseButton()->isVisible());
}

TEST_F(ResultBase, PressingShareCapturesAtOnceWithTheShareLookThenRestoresIt) {
    neighbours.share = true;
    neighbours.url = "http://127.0.0.1/share/qr.png";
    downloadQr();
    bool buttonShown = true, qrShown = false;
    BattleResult2* s = nullptr;
    // Made before the screen, so it hears the capture first, while the share look is on.
    struct Early : ILogicEventHandler {} early;
    Singleton<LogicEventSystem>::ms_Singleton->ScreenshotFinish.RegisterCallback(engine::doors::key(), &early, [&](const LogicEventArgs&) {
        buttonShown = s->getShareButtons().front()->isVisible();
        qrShown = s->getQrImage()->isVisible();
        return true;
    });
    s = open();
    tresk::testsupport::asTimerOf(s, [&] { s->showCloseBtn(); });
    tresk::testsupport::asPressOf(s, [&] { s->onClickShareButton(shareButton(s), kEnded); });
    EXPECT_FALSE(buttonShown);
    EXPECT_TRUE(qrShown);
    EXPECT_TRUE(shareButton(s)->isVisible());
    EXPECT_FALSE(s->getQrImage()->isVisible());
    EXPECT_EQ(shareButton(s)->getTag(), BattleResult2::kShareRevealedTag);
}

TEST_F(ResultBase, TheRewardIsClaimedOncePerShareStartedHereAndNotForAnothers) {
    ASSERT_TRUE(h.connect());
    BattleResult2* first = open();
    BattleResult2* second = open();
    tresk::testsupport::asTimerOf(second, [&] { second->showCloseBtn(); });
    tresk::testsupport::asPressOf(second, [&] { second->onClickShareButton(shareButton(second), kEnded); });
    EXPECT_TRUE(second->isShareClicked());
    fireShareFinished(false);  // a failed share ends it and claims nothing
    EXPECT_FALSE(second->isShareClicked());
    EXPECT_TRUE(claims().empty());
    tresk::testsupport::asPressOf(second, [&] { second->onClickShareButton(shareButton(second), kEnded); });
    fireShareFinished(true);
    auto sent = claims();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sharecode(), "me");
    EXPECT_EQ(sent[0].sharetype(), pto::common::SHARE_TYPE_101);
    EXPECT_EQ(scene.tracked, std::vector<std::string>{"Share"});
    fireShareFinished(true);  // a share neither screen started
    EXPECT_EQ(claims().size(), 1u);
    EXPECT_FALSE(first->isShareClicked());
}

// The share badge offers the reward: it goes once the claim is on its way, and stays with the
// network tip when the connection refuses the claim.
TEST_F(ResultBase, AShareClaimTheConnectionRefusesKeepsTheBadgeAndShowsTheTip) {
    addText(3004, "not sent");
    for (const bool connected : {true, false}) {
        SCOPED_TRACE(connected ? "connected" : "refused");
        if (connected) {
            ASSERT_TRUE(h.connect());
        }
        RoleInfoManager::s_Instance.m_shareCdTime100 = 1;  // the cool-down long over
        BattleResult2* s = open();
        engine::Node* badge = shareButton(s)->getChildByName("Tips");
        ASSERT_NE(badge, nullptr);
        ASSERT_TRUE(badge->isVisible());
        tresk::testsupport::asPressOf(s, [&] { s->onClickShareButton(shareButton(s), kEnded); });
        fireShareFinished(true);
        EXPECT_FALSE(s->isShareClicked());
        EXPECT_EQ(badge->isVisible(), !connected);
        MessageTip* tip = static_cast<TestScene*>(h.runningScene())->tipSlot;
        EXPECT_EQ(tip != nullptr && hasText(tip, "not sent"), !connected);
        if (connected) {
            EXPECT_EQ(claims().size(), 1u);
            LogicNet::Instance()->Close();
            LogicNet::Instance()->UpdateNet();
        }
        tresk::testsupport::closeAsPress(s);
    }
}

TEST_F(ResultBase, TheSummaryReachesTheWaitingScreenOnce) {
    const int id = data::LogicLink::idOf<pto::common::SSyncGameOverInfo>();
    // The battle's game-over report is out: the screens opened after it join it.
    ui::common::Asker battle("the battle");
    ASSERT_TRUE(BattleResultBase::askMatchEnd(battle, [] { return true; }));
    BattleResult2* older = open();
    BattleResult2* newer = open();
    tresk::testsupport::closeAsPress(older);
    run(0.1f);  // the autorelease pool lets the older screen go
    pto::common::SSyncGameOverInfo info;
    info.set_maplevel(3);
    data::LogicLink::dispatch(engine::doors::key(), id, &info);
    EXPECT_TRUE(newer->hasHeardSummary());
    ASSERT_NE(newer->getGameOverInfo(), nullptr);
    EXPECT_EQ(newer->getGameOverInfo()->maplevel(), 3);
    // A later copy (a poll's answer, a resend) answers nothing the screen still waits for; the
    // screen draws the store's latest summary of its match.
    info.set_maplevel(4);
    data::LogicLink::dispatch(engine::doors::key(), id, &info);
    EXPECT_EQ(newer->getGameOverInfo()->maplevel(), 4);
    tresk::testsupport::closeAsPress(newer);
    run(0.1f);
    // A screen opened after it waits for its own report's.
    ASSERT_TRUE(BattleResultBase::askMatchEnd(battle, [] { return true; }));
    BattleResult2* next = open();
    EXPECT_FALSE(next->hasHeardSummary());
    info.set_maplevel(5);
    data::LogicLink::dispatch(engine::doors::key(), id, &info);
    EXPECT_TRUE(next->hasHeardSummary());
    ASSERT_NE(next->getGameOverInfo(), nullptr);
    EXPECT_EQ(next->getGameOverInfo()->maplevel(), 5);
    tresk::testsupport::closeAsPress(next);
    run(0.1f);
    // With no report out a screen joins nothing: a summary then reaches no screen.
    BattleResult2* unasked = open();
    data::LogicLink::dispatch(engine::doors::key(), id, &info);
    EXPECT_FALSE(unasked->hasHeardSummary());
    tresk::testsupport::closeAsPress(unasked);
}

TEST_F(ResultBase, ReportFormNeedsItsPlayerAndSendsNothing) {
    addText(333, "Report #1");
    BattleResult2* s = open();
    auto* button = engine::ui::Button::create();
    button->addChild(engine::Node::create(), 0, "Normal");
    s->addChild(button);
    s->BattleResultBase::onClickReportButton(button, kEnded);  // no player behind it
    EXPECT_EQ(s->getChildByName("Report"), nullptr);

    PlayInfo* p = addPlayer(3, 2, 2, 3);
    p->common.nickName = "Zed";
    button->setTag(p->common.key);
    s->BattleResultBase::onClickReportButton(button, kEnded);
    engine::Node* form = s->getChildByName("Report");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(textAt(form, "Root/Wnd/Title"), "Report Zed");
    h.logs.clear();
    s->BattleResultBase::onClickSendReport(nullptr, kEnded);
    EXPECT_EQ(s->getChildByName("Report"), nullptr);
    EXPECT_TRUE(button->getChildByName("Normal")->isVisible());  // no "reported" look
    EXPECT_TRUE(h.logs.contains("not sent"));
    EXPECT_EQ(static_cast<TestScene*>(h.runningScene())->tipSlot, nullptr);  // no toast

    button->getChildByName("Normal")->setVisible(false);  // used: opens nothing
    s->BattleResultBase::onClickReportButton(button, kEnded);
    EXPECT_EQ(s->getChildByName("Report"), nullptr);
}

TEST_F(ResultBase, ReportTitleIsCutAtACharacterBoundary) {
    addText(333, "#1");
    std::string name;
    for (int i = 0; i < 60; ++i) name += "\xE4\xBD\xA0";  // three bytes each
    const std::string title = BattleResultBase::reportTitle(name);
    EXPECT_LE(title.size(), BattleResultBase::kReportTitleMax);
    EXPECT_EQ(title.size() % 3, 0u);
    EXPECT_EQ(title.size(), 126u);
    EXPECT_EQ(BattleResultBase::reportTitle("short"), "short");
}

TEST_F(ResultBase, PraiseToastNamesThePraiser) {
    addText(581, "#1 likes you");
    open();
    StringArgs a;
    a.text = "Ann";
    Singleton<LogicEventSystem>::ms_Singleton->FriendOperationNotice.FireEvent(engine::doors::key(), a, true);
    MessageTip* tip = static_cast<TestScene*>(h.runningScene())->tipSlot;
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(hasText(tip, "Ann likes you"));
}

}  // namespace
}  // namespace resulttest
