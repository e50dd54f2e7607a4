// The map detail page's share: the card filled from the current map, the QR picture by the
// update's share settings, the share tip by today's share record, and the road from the touch
// through the capture and the platform share to the reward request, with the results of other
// screens' captures and shares left alone.
#include <functional>
#include <memory>

#include "app/update/UpdateManager.h"
#include "testkit/AppWays.h"
#include "common/common.pb.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/host/HostBridge.h"
#include "events/LogicEventSystem.h"
#include "platform/SDKManager_Android.h"
#include "platform/ShareMgr.h"
#include "session/HttpFileDownload.h"
#include "tests/workshop/MapDetailFixture.h"

namespace workshoptest {
namespace {

// Adds an Android SDK manager, two share texts and a clean share state to the detail page's
// fixture. The update, role and share managers it touches are shared instances that outlive a
// test, so whatever a test changes on them has to be put back in TearDown.
class MapShare : public DetailPageTest {
protected:
    static constexpr const char* kTip = "Root/Page/MapData/MapCover/BindTips";
    static constexpr const char* kButton = "Root/Page/MapData/MapCover/Btn_Share";

    void SetUp() override {
        DetailPageTest::SetUp();
        sdk_ = std::make_unique<SDKManager_Android>();  // region 1 while the host says nothing else
        // Lent as a plain pointer. The fixture keeps the ownership in sdk_, so TearDown has to
        // take it back before the fixture is destroyed.
        SDKManager::setCurrent(sdk_.get());
        ShareMgr::getInstance()->setAwaitingResult(false);
        tresk::testsupport::addUiText(150030, "#1 plays");
        tresk::testsupport::addUiText(150031, "shared by #1");
        app::installWorkshopFeatureAnswer();
        RoleInfoManager::s_Instance.m_mapShare.reset();
        // Drops what the setup itself asked of the host, so that sharedPictures() counts only the
        // test's own shares.
        engine::HostBridge::getInstance().clearCalls();
    }
    void TearDown() override {
        app::uninstallWorkshopFeatureAnswer();
        UpdateManager::s_Instance.m_bShareEnable = false;
        UpdateManager::s_Instance.m_szShareUrl.clear();
        RoleInfoManager::s_Instance.m_mapShare.reset();
        SDKManager::setCurrent(nullptr);
        ShareMgr::getInstance()->setAwaitingResult(false);
        DetailPageTest::TearDown();
    }

    // The path is looked up below the page's share node, whereas kTip and kButton are looked up
    // from the page.
    static engine::Node* card(Page* p, const std::string& path) { return nodes::child(p->m_pShareNode, path); }
    static bool cardShown(Page* p, const std::string& path) { return nodes::shown(card(p, path)); }
    static std::string cardText(Page* p, const std::string& path) { return nodes::getText(card(p, path)); }
    // The pictures shared through the host, by path.
    static std::vector<std::string> sharedPictures() {
        // Reads the host's call log and leaves it as it is, so pictures add up over a test. A call
        // counts only if its first argument holds a string, which also keeps the std::get below
        // from throwing.
        std::vector<std::string> out;
        for (const auto& c : engine::HostBridge::getInstance().getCalls())
            if (c.name == "sharePhoto" && !c.args.empty() && std::holds_alternative<std::string>(c.args[0]))
                out.push_back(std::get<std::string>(c.args[0]));
        return out;
    }
    static LogicEventSystem* bus() { return Singleton<LogicEventSystem>::ms_Singleton; }
    // Puts a whole new record in place. Zero times still leaves a record, which is a different
    // state from having none, and the tip has to treat both alike.
    static void todaysShares(int times) {
        RoleInfoManager::s_Instance.m_mapShare = std::make_unique<pto::common::SSyncShareDate_ShareDate>();
        RoleInfoManager::s_Instance.m_mapShare->set_sharetype(pto::common::SHARE_TYPE_132);
        RoleInfoManager::s_Instance.m_mapShare->set_dailytimes(times);
    }
    static void package(const std::string& id, int channel) {
        // Reset together with the answers, so that a case does not run on what the device manager
        // held for the case before it.
        DeviceManager::s_Instance.resetForTesting();
        engine::HostBridge::getInstance().setAnswer("GetPackageName", "()Ljava/lang/String;", id);
        engine::HostBridge::getInstance().setAnswer("getGGChannelID", "()I", channel);
    }
    Page* openOn(const me::DetailMapInfo& d) {
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void. Callers therefore check the returned page themselves.
        EXPECT_TRUE(makeCurrent(d));
        return open();
    }

private:
    std::unique_ptr<SDKManager_Android> sdk_;
};

TEST_F(MapShare, TheCardFollowsTheMap) {
    struct Case {
        const char* name;
        int mark;
        // Each set bit adds one mode, named after the bit's value: 3 is 1 + 2 and gives style1 and
        // style2, 7 is 1 + 2 + 4 and gives style1, style2 and style4.
        uint32_t styles;  // the style mask
        // The score is sum over count with one decimal: 7 over 2 shows 3.5 and 9 over 3 shows 3.0.
        // A count of zero must show 0.0 and not divide.
        int32_t scoreSum, scoreNum;
        const char* author;
        // Not the mark itself: mark 2 shows child 3, mark 4 shows child 2 and mark 0 shows child
        // 0.
        int idChild;       // the MapID_ child shown
        int recommend;     // the _Title_Item_ child shown, 0 for none
        const char* score;
        std::vector<std::string> modes;
    };
    const Case cases[] = {
        {"mark 2, no styles, no scores", 2, 0, 0, 0, "Ann", 3, 3, "0.0", {}},
        {"mark 0, two styles, 7 over 2", 0, 3, 7, 2, "", 0, 0, "3.5", {"style1", "style2"}},
        {"mark 4, three styles", 4, 7, 9, 3, "Bo", 2, 2, "3.0", {"style1", "style2", "style4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        me::DetailMapInfo d = othersMap(kBigId, "maps/s/1");
        d.set_mapmark(c.mark);
        d.set_mapstyle(c.styles);
        d.mutable_authorinfo()->set_authorname(c.author);
        // Larger than 32 bits can hold. Cut to 32 bits it would read 705032704, so the text
        // checked below proves that the count stays whole.
        d.set_playtimes(uint64_t(5000000000));
        Page* p = openOn(d);
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->m_pShareNode->isVisible());
        // Set by hand before UpdateShareInfo, which makes the score text from these two.
        p->m_iScoreSum = c.scoreSum;
        p->m_iScoreNum = c.scoreNum;
        p->UpdateShareInfo();
        EXPECT_TRUE(cardShown(p, "Root/Picture/_Title_Logo_CN"));
        EXPECT_FALSE(cardShown(p, "Root/Picture/_Title_Logo_EN"));
        EXPECT_EQ(cardText(p, "Root/Title/Share"), "shared by Me");
        EXPECT_EQ(cardText(p, "Root/Page/MapName/Up/MapName"), "name1");
        // All five children carry the id as text, and visibility alone picks the one the player
        // sees.
        for (int i = 0; i <= 4; ++i) {
            const std::string path = "Root/Page/MapName/Down/MapID/MapID_" + std::to_string(i);
            EXPECT_EQ(cardShown(p, path), i == c.idChild) << i;
            EXPECT_EQ(cardText(p, path), std::to_string(kBigId)) << "64 bits";
        }
        // The children count from 1, so a recommend of 0 matches none of them and expects all five
        // hidden.
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(cardShown(p, "Root/Page/MapName/Up/Recommend/_Title_Item_" + std::to_string(i)), i == c.recommend) << i;
        EXPECT_EQ(cardText(p, "Root/Page/MapType/Down/MapScore"), c.score);
        EXPECT_EQ(cardShown(p, "Root/Page/MapType/Up"), !c.modes.empty());
        // Modes fill the slots from the first one on and the rest are hidden. The text of a hidden
        // slot is left unchecked, since modes has no element for it.
        for (size_t i = 1; i <= 3; ++i) {
            const std::string path = "Root/Page/MapType/Up/MapMode_" + std::to_string(i);
            EXPECT_EQ(cardShown(p, path), i <= c.modes.size()) << i;
            if (i <= c.modes.size()) {
                EXPECT_EQ(cardText(p, path), c.modes[i - 1]);
            }
        }
        EXPECT_EQ(cardShown(p, "Root/Page/MapOwner/MapOwnerName"), std::string(c.author) != "");
        EXPECT_EQ(cardText(p, "Root/Page/MapPlayTimes/PlayTimes"), "5000000000 plays");
        EXPECT_EQ(cardText(p, "Root/Page/MapCollect/PlayTimes"), "12");
        tresk::testsupport::closeAsPress(p);
    }
}

TEST_F(MapShare, TheQrPictureFollowsTheShareSettings) {
    struct Case {
        bool enable;
        const char* url;
        // Shown and loaded are separate results: with sharing disabled the picture is still loaded
        // but stays hidden.
        bool shown;
        bool loaded;
    };
    // A picture needs an address that names a file. The empty address and the one ending in a
    // slash name none, so nothing is loaded or shown even with sharing enabled.
    const Case cases[] = {{true, "https://cdn.example/share/qr.png", true, true},
                          {false, "https://cdn.example/share/qr.png", false, true},
                          {true, "", false, false},
                          {true, "https://cdn.example/share/", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        UpdateManager::s_Instance.m_bShareEnable = c.enable;
        UpdateManager::s_Instance.m_szShareUrl = c.url;
        Page* p = openOn(othersMap(kBigId, "maps/s/1"));
        ASSERT_NE(p, nullptr);
        p->UpdateShareInfo();
        // A missing node and a node of another type both give null here and stop the case at the
        // assertion.
        auto* qr = dynamic_cast<engine::ui::ImageView*>(card(p, "Root/QR"));
        ASSERT_NE(qr, nullptr);
        EXPECT_EQ(qr->isVisible(), c.shown);
        // The texture is the local path that belongs to the address, not the address itself. Each
        // case opens its own page, so an empty name cannot be hidden by the picture of the case
        // before.
        EXPECT_EQ(qr->getTextureFile(), c.loaded ? HttpFileDownload::getLocalFilePathFromURL(c.url) : "");
        tresk::testsupport::closeAsPress(p);
    }
}

TEST_F(MapShare, TheTipFollowsTodaysShares) {
    struct Case {
        const char* name;
        std::function<void()> record;
        bool shown;
    };
    const Case cases[] = {{"no record", [] {}, true},
                          {"none today", [] { todaysShares(0); }, true},
                          {"two today", [] { todaysShares(2); }, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case's record function does nothing, so the state without a record has to be
        // made here, whatever the order of the cases.
        RoleInfoManager::s_Instance.m_mapShare.reset();
        c.record();
        // The record is in place before the page opens, as nothing in this test refreshes the tip
        // afterwards.
        Page* p = openOn(othersMap(kBigId, "maps/s/1"));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(shown(p, kButton));
        EXPECT_EQ(shown(p, kTip), c.shown);
        EXPECT_EQ(at(p, kTip)->getNumberOfRunningActions(), 1u) << "the tip's animation runs, shown or not";
        tresk::testsupport::closeAsPress(p);
    }
}

TEST_F(MapShare, ATouchCapturesAndSharesThenClaimsTheRewardHalfASecondLater) {
    Page* p = openOn(othersMap(kBigId, "maps/s/1"));
    ASSERT_NE(p, nullptr);
    press(p, kButton);
    // Card shown, captured and hidden again, all within the touch.
    EXPECT_FALSE(p->m_pShareNode->isVisible());
    EXPECT_TRUE(p->m_pShareBtn->isEnabled());
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(sharedPictures().size(), 1u);
    EXPECT_NE(sharedPictures()[0].find(ShareMgr::kScreenshotName), std::string::npos);
    EXPECT_NE(at(p, kButton)->getTag(), 100) << "not the overseas edition";

    // Plays the platform's answer to the share, here a success. The claim is not sent at once but
    // waits half a second.
    ShareMgr::getInstance()->callHandler(true);
    harness_.step(0.4f);
    EXPECT_TRUE(takeSent<pto::common::CShareReward>().empty());
    EXPECT_TRUE(shown(p, kTip));
    // 0.4 and 0.2 seconds make 0.6, just past the half second, so the two steps enclose the moment
    // of the claim.
    harness_.step(0.2f);
    const auto sent = takeSent<pto::common::CShareReward>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sharecode(), "u100");
    EXPECT_EQ(sent[0].sharetype(), pto::common::SHARE_TYPE_132);
    // The tip goes as soon as the claim is sent. No answer from the server is delivered in this
    // test.
    EXPECT_FALSE(shown(p, kTip));
}

// The connection refuses the claim: the badge stays for another share, with the network tip.
TEST_F(MapShare, AClaimTheConnectionRefusesKeepsTheBadgeAndShowsTheTip) {
    Page* p = openOn(othersMap(kBigId, "maps/s/1"));
    ASSERT_NE(p, nullptr);
    press(p, kButton);
    ShareMgr::getInstance()->callHandler(true);
    // Taken away only now because the touch and the share must succeed first. The claim is still
    // waiting for its half second and so meets the missing sink.
    data::LogicLink::setSendSink(nullptr);  // the claim goes to the connection, which is down
    harness_.step(0.6f);
    EXPECT_TRUE(shown(p, kTip));
    EXPECT_EQ(views.tips, std::vector<std::string>{"text 3004"});
}

TEST_F(MapShare, AFailedShareOrAClosedPageClaimsNothing) {
    struct Case {
        const char* name;
        bool ok;
        bool close;
    };
    for (const Case& c : {Case{"a failed share", false, false}, Case{"the page closed first", true, true}}) {
        SCOPED_TRACE(c.name);
        Page* p = openOn(othersMap(kBigId, "maps/s/1"));
        ASSERT_NE(p, nullptr);
        // Holds a reference so that the page outlives its closing: the closed case still passes p
        // to closeAsPress a second time at the end of the loop.
        engine::RefPtr<Page> keep(p);
        press(p, kButton);
        ShareMgr::getInstance()->callHandler(c.ok);
        // The share has already succeeded here, so the page closes while the claim is waiting.
        // Closing has to call it off.
        if (c.close) tresk::testsupport::closeAsPress(p);
        // Twice the delay of the claim, so a claim that was still to come would have been sent by
        // now.
        harness_.step(1.f);
        EXPECT_TRUE(takeSent<pto::common::CShareReward>().empty());
        if (!c.close) {
            EXPECT_TRUE(shown(p, kTip));
        }
        tresk::testsupport::closeAsPress(p);
    }
}

TEST_F(MapShare, AnotherScreensCaptureAndShareAreIgnored) {
    Page* p = openOn(othersMap(kBigId, "maps/s/1"));
    ASSERT_NE(p, nullptr);
    // Puts the card up without a capture being under way.
    p->readyToShare(true);  // as if the page's own capture had not answered yet
    ScreenshotFinishArgs shot;
    shot.success = true;
    shot.path = "/tmp/other.jpg";
    // Fired straight on the bus, as a capture made by some other screen would reach this page.
    bus()->ScreenshotFinish.FireEvent(engine::doors::key(), shot, true);
    EXPECT_TRUE(sharedPictures().empty());
    // Had the page taken the capture for its own, it would have hidden the card again, as it does
    // after a touch.
    EXPECT_TRUE(p->m_pShareNode->isVisible()) << "not this page's capture";
    ShareFinishArgs done;
    done.success = true;
    bus()->ShareFinish.FireEvent(engine::doors::key(), done, true);
    harness_.step(1.f);
    EXPECT_TRUE(takeSent<pto::common::CShareReward>().empty());
    EXPECT_TRUE(shown(p, kTip));

    // After the page's own share, a second result claims nothing more.
    p->readyToShare(false);
    press(p, kButton);
    ShareMgr::getInstance()->callHandler(true);
    // Arrives while the claim for the first result is still waiting. If the page took it too, the
    // step below would send two claims.
    bus()->ShareFinish.FireEvent(engine::doors::key(), done, true);
    harness_.step(1.f);
    EXPECT_EQ(takeSent<pto::common::CShareReward>().size(), 1u);
}

TEST_F(MapShare, TheOverseasEditionHoldsTheButtonForTwoSeconds) {
    struct Case {
        const char* package;
        int channel;
        // Both conditions count: the first package is held on channel 0 but not on channel 3, and
        // the other package is not held on channel 0.
        bool held;
    };
    const Case cases[] = {{"dud.uvuriraruvor.izedizuoversea", 0, true},
                          {"dud.uvuriraruvor.izedizuoversea", 3, false},
                          {"dud.uvuriraruvor.izedizu", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.package << " " << c.channel);
        package(c.package, c.channel);
        Page* p = openOn(othersMap(kBigId, "maps/s/1"));
        ASSERT_NE(p, nullptr);
        auto* button = dynamic_cast<engine::ui::Widget*>(at(p, kButton));
        press(p, kButton);
        EXPECT_TRUE(button->isEnabled()) << "the capture answered within the touch";
        // The tag 100 marks a button that is being held.
        EXPECT_EQ(button->getTag() == 100, c.held);
        // A capture that never answers leaves the button off: only the held one comes back.
        button->setEnabled(false);
        // 1.9 seconds lie just before the two seconds and the 0.2 that follow bring it to 2.1, so
        // the return is pinned between them.
        harness_.step(1.9f);
        EXPECT_FALSE(button->isEnabled());
        harness_.step(0.2f);
        EXPECT_EQ(button->isEnabled(), c.held);
        tresk::testsupport::closeAsPress(p);
    }
}

}  // namespace
}  // namespace workshoptest
