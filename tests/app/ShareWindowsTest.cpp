// The share window from the lobby's share button and the two share choosers, with the app's
// answers, the platform SDK on the host bridge and a logic server on 127.0.0.1: the SDK's share
// and video answers come back through the SDK manager, claims are read back by the server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/common.pb.h"
#include "tests/support/OpenedWindows.h"
#include "testkit/AppWays.h"
#include "config/Role/RewardRecords.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/ScrollView.h"
#include "platform/ShareMgr.h"
#include "platform/audio/FMODAudioEngine.h"
#include "tests/app/ProfileLinksFixture.h"
#include "tests/ui/rewards/RewardRows.h"
#include "ui/features/profile/SharePanel.h"
#include "ui/features/profile/SocialChannelHUD.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/ResultShareCalls.h"

namespace sharewindowstest {

using config::item::BaseItemConfig;
using zeph::xconf::TableConfigs;

// The share-this-game reward row: `count` of `itemId` per share.
config::Role::ShareRewardConfig* shareRow(BaseItemConfig* item, int count) {
    auto* r = new config::Role::ShareRewardConfig();
    r->Id = SharePanel::kRewardRow;
    r->Reward = std::make_unique<config::item::ItemInfo>();
    r->Reward->Item = item;
    r->Reward->Count = count;
    TableConfigs::registerConf(config::Role::ShareRewardConfig::runtime_typeid(), r);
    return r;
}

// A drop bag row dropping `count` of `itemId`.
const config::item::ItemFallingBagConfig* bagRow(int id, int itemId, int count) {
    auto* r = new config::item::ItemFallingBagConfig();
    r->Id = id;
    r->Drop = std::make_unique<config::item::ItemFallingBagConfig::FallingItemConfig>();
    r->Drop->Values = {itemId, 1, count, 0, 0};
    TableConfigs::registerConf(config::item::ItemFallingBagConfig::runtime_typeid(), r);
    return r;
}

// A drop group with one entry per bag (null: a broken entry).
const config::item::FallingGroupCombineConfig* groupRow(int id,
                                                        std::vector<const config::item::ItemFallingBagConfig*> bags) {
    auto* r = new config::item::FallingGroupCombineConfig();
    r->Id = id;
    for (const auto* bag : bags) {
        auto e = std::make_unique<config::item::FallingGroupCombineConfig::ItemFallingGroupConfig>();
        e->Bag = bag;
        r->Entries.push_back(std::move(e));
    }
    TableConfigs::registerConf(config::item::FallingGroupCombineConfig::runtime_typeid(), r);
    return r;
}

// The result screen as the chooser reaches it.
struct RecordingResult : ui::neighbours::ResultShareCalls {
    std::vector<bool> calls;
    std::vector<int> shots;
    void readyToShare(bool ready) override { calls.push_back(ready); }
    void shareScreenshot(int channel) override { shots.push_back(channel); }
};

class ShareWindowsTest : public profilelinks::ProfileLinks {
protected:
    void SetUp() override {
        ProfileLinks::SetUp();
        tresk::testsupport::addUiText(6051, "No video left");
        tresk::testsupport::addUiText(6052, "Next video in #1 s");
        auto& role = RoleInfoManager::s_Instance;
        role.m_shareTotalTimes = 4;
        role.m_shareDailyTimes = 2;
        role.m_shareCdTime110 = 1;
        ShareMgr::getInstance()->setAwaitingResult(false);
        engine::HostBridge::getInstance().clearCalls();
    }
    void TearDown() override {
        auto& role = RoleInfoManager::s_Instance;
        role.m_shareTotalTimes = 0;
        role.m_shareDailyTimes = 0;
        role.m_shareCdTime110 = 1;
        ShareMgr::getInstance()->setAwaitingResult(false);
        ProfileLinks::TearDown();
    }

    SharePanel* share() { return dynamic_cast<SharePanel*>(lobby()->getChildByName("SharePanel")); }
    int sharePanels() {
        int n = 0;
        for (engine::Node* c : lobby()->getChildren()) n += dynamic_cast<SharePanel*>(c) != nullptr;
        return n;
    }
    // The lobby's share button, released.
    SharePanel* pressShareButton(MainScene* s) {
        tresk::testsupport::asPressOf(s, [&] { s->touchShare(s, profilelinks::Touch::Began); });
        tresk::testsupport::asPressOf(s, [&] { s->touchShare(s, profilelinks::Touch::Ended); });
        return share();
    }
    // The video edition's window, added to the lobby as its opener does.
    SharePanel* openVideoEdition(MainScene* s) {
        return tresk::testsupport::asOpeningOf("SharePanel", [&] {
            SharePanel* w =
                tresk::testsupport::openedWholeOnScene<SharePanel>(s, "SharePanel", 200, "", true);
            EXPECT_NE(w, nullptr);
            return w;
        });
    }
    // An answer of the host's SDK, handled as the scene manager's frame does.
    void sdkAnswers(int requestCode, int resultCode) {
        LoginCallBackData data;
        data.requestCode = requestCode;
        data.resultCode = resultCode;
        SDKManager* sdk = SDKManager::current();
        ASSERT_NE(sdk, nullptr);
        sdk->addLoginCallBack(data);
        sdk->update();
    }
    void shareEnds(bool ok) { sdkAnswers(SDKManager::kShare, ok ? 0 : 1); }
    // The claims the server read, final (after a marker).
    std::vector<pto::common::CShareReward> claims() {
        marker();
        return sent<pto::common::CShareReward>();
    }
};

// --- the reply reader

TEST(ShareLinkTest, TheReplyGivesTheLinkByItsRules) {
    struct Case {
        const char* reply;
        const char* link;
    } cases[] = {
        {R"({"code":0,"data":"abc"})", "abc"},
        {R"({"code":5,"data":"abc"})", "fail"},
        {R"({"data":5})", R"({"data":5})"},
        {R"({"code":"5","data":"abc"})", "abc"},      // a code of another type reads as absent
        {R"({"code":1.5,"data":"abc"})", "abc"},      // so does one that is no integer
        {R"([1,2])", "error"},
        {"not json", "error"},
        {"", "error"},
        {R"({"data":"http://www.a.www.b"})", "http://a.www.b"},  // only the first prefix goes
        {R"({"data":"www."})", ""},
        {R"({"code":0})", R"({"code":0})"},
    };
    for (const Case& c : cases) EXPECT_EQ(SharePanel::readShareLink(c.reply), c.link) << c.reply;
}

// --- the share window

TEST_F(ShareWindowsTest, TheShareButtonOpensTheWindowWithTheRewardsOfTheCounts) {
    MainScene* s = enterWithSdk();
    ASSERT_NE(s, nullptr);
    // No reward row: 30 a share.
    SharePanel* w = pressShareButton(s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getLocalZOrder(), 200);
    EXPECT_EQ(w->shareLink(), "error");  // the lobby holds no short-link reply
    engine::Node* root = w->root();
    EXPECT_TRUE(shownAt(root, "Root/Wnd/Style_Gems"));
    EXPECT_FALSE(shownAt(root, "Root/Wnd/Style_Golds"));
    EXPECT_EQ(textAt(root, "Root/Wnd/Style_Gems/Sum/Num"), "120");
    EXPECT_EQ(textAt(root, "Root/Wnd/Style_Gems/Addup/Num"), "60");
    // The non-video edition asks the SDK nothing about videos.
    EXPECT_TRUE(hostCalls("couldPlayAd").empty());
    tresk::testsupport::closeAsPress(w);

    // With the reward row the item's count is the reward of one share.
    shareRow(rewardrows::itemRow(10110, 1), 50);
    w = pressShareButton(s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(textAt(w->root(), "Root/Wnd/Style_Gems/Sum/Num"), "200");
    EXPECT_EQ(textAt(w->root(), "Root/Wnd/Style_Gems/Addup/Num"), "100");

    // Close, the backdrop and the back key each close it.
    release(at(w->root(), "Root/Wnd/Btn_Close"));
    EXPECT_EQ(share(), nullptr);
    w = pressShareButton(s);
    release(at(w->root(), "Root/Space"));
    EXPECT_EQ(share(), nullptr);
    pressShareButton(s);
    h->key(engine::KeyCode::Back);
    EXPECT_EQ(share(), nullptr);
}

TEST_F(ShareWindowsTest, AShareOfItsOwnButtonIsClaimedOnceAndClosesTheWindowOnTheNextFrame) {
    MainScene* s = enterWithSdk();
    ASSERT_NE(s, nullptr);
    SharePanel* w = pressShareButton(s);
    ASSERT_NE(w, nullptr);
    auto* button = nodes::childAs<engine::ui::Widget>(w->root(), "Root/Wnd/Btn_Share");
    release(button);
    EXPECT_FALSE(button->isEnabled());
    const auto shares = hostCalls("sharePhoto");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_NE(shares[0].find("shareCopy.jpg 0"), std::string::npos) << shares[0];

    // A failed share claims nothing; the button is back after 2 s.
    shareEnds(false);
    h->frames(30);
    EXPECT_FALSE(button->isEnabled());
    h->frames(31);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(claims().empty());
    EXPECT_EQ(share(), w);
    // The failure ended this window's share: one started elsewhere afterwards is not claimed here.
    ShareMgr::getInstance()->shareVFSPicture("share.jpg", SOCIAL_CHANNEL_TYPE(0));
    shareEnds(true);
    h->step();
    EXPECT_TRUE(claims().empty());
    EXPECT_FALSE(w->rewarded());
    EXPECT_EQ(share(), w);

    // A success claims once, a second one before the window closes claims nothing more.
    release(button);
    shareEnds(true);
    ShareMgr::getInstance()->setAwaitingResult(true);
    shareEnds(true);
    EXPECT_TRUE(w->rewarded());
    EXPECT_EQ(share(), w);
    h->step();
    EXPECT_EQ(share(), nullptr);
    const auto got = claims();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].sharecode(), "U1");
    EXPECT_EQ(got[0].sharetype(), pto::common::SHARE_TYPE_100);
    EXPECT_FALSE(got[0].has_otherparams());
}

TEST_F(ShareWindowsTest, AShareStartedElsewhereIsNotClaimedByAnOpenWindow) {
    MainScene* s = enterWithSdk();
    ASSERT_NE(s, nullptr);
    pressShareButton(s);
    pressShareButton(s);  // the button adds a second window beside the first
    ASSERT_EQ(sharePanels(), 2);
    ShareMgr::getInstance()->shareVFSPicture("share.jpg", SOCIAL_CHANNEL_TYPE(0));
    shareEnds(true);
    h->step();
    EXPECT_EQ(sharePanels(), 2);
    EXPECT_TRUE(claims().empty());

    // Of two open windows only the one whose button started the share claims and closes.
    SharePanel* second = nullptr;
    for (engine::Node* c : s->getChildren())
        if (auto* p = dynamic_cast<SharePanel*>(c)) second = p;
    release(at(second->root(), "Root/Wnd/Btn_Share"));
    shareEnds(true);
    h->step();
    EXPECT_EQ(sharePanels(), 1);
    EXPECT_NE(share(), second);
    EXPECT_EQ(claims().size(), 1u);
}

TEST_F(ShareWindowsTest, ARefusedClaimShowsTheRefusalAndKeepsTheWindow) {
    MainScene* s = enter(false);  // no logic connection
    ASSERT_NE(s, nullptr);
    SharePanel* w = pressShareButton(s);
    ASSERT_NE(w, nullptr);
    release(at(w->root(), "Root/Wnd/Btn_Share"));
    ShareMgr::getInstance()->callHandler(true);
    EXPECT_FALSE(w->rewarded());
    EXPECT_EQ(lastTip(), "T3004");
    h->step();
    EXPECT_EQ(share(), w);
}

TEST_F(ShareWindowsTest, TheVideoEditionAsksForAVideoAndShowsTheAnswer) {
    MainScene* s = enterWithSdk();
    ASSERT_NE(s, nullptr);
    SharePanel* w = openVideoEdition(s);
    ASSERT_NE(w->root(), nullptr);
    engine::Node* root = w->root();
    EXPECT_EQ(hostCalls("couldPlayAd"), std::vector<std::string>{"couldPlayAd 1"});
    EXPECT_FALSE(shownAt(root, "Root/Wnd/Style_Gems"));
    EXPECT_FALSE(shownAt(root, "Root/Wnd/Style_Golds"));
    EXPECT_TRUE(shownAt(root, "Root/Wnd/Btn_Video"));
    EXPECT_FALSE(shownAt(root, "Root/Wnd/VideoTips"));
    // The SDK's availability answers reach the lobby's window through the platform shell.
    sdkAnswers(SDKManager::kAdAvailable, 1);
    EXPECT_FALSE(shownAt(root, "Root/Wnd/Btn_Video"));
    EXPECT_TRUE(shownAt(root, "Root/Wnd/VideoTips"));
    sdkAnswers(SDKManager::kAdAvailable, 0);
    EXPECT_TRUE(shownAt(root, "Root/Wnd/Btn_Video"));
    EXPECT_FALSE(shownAt(root, "Root/Wnd/VideoTips"));
}

TEST_F(ShareWindowsTest, TheVideoButtonFollowsTheCooldown) {
    MainScene* s = enterWithSdk();
    ASSERT_NE(s, nullptr);
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    struct Case {
        const char* what;
        int64_t cooldownEnd;
        const char* tip;
        bool plays;
    } cases[] = {
        {"1500 ms ahead", now + 1500, "Next video in 1 s", false},
        {"at the end", now, "", true},
        {"past it", now - 10, "", true},
        {"none left", 0, "No video left", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageTip::deinit();
        engine::HostBridge::getInstance().clearCalls();
        FMODAudioEngine::setBGMOpen(true);
        RoleInfoManager::s_Instance.m_shareCdTime110 = c.cooldownEnd;
        SharePanel* w = openVideoEdition(s);
        release(at(w->root(), "Root/Wnd/Btn_Video"));
        EXPECT_EQ(lastTip(), c.tip);
        EXPECT_EQ(hostCalls("playAd").size(), c.plays ? 1u : 0u);
        EXPECT_EQ(FMODAudioEngine::isBGMOpen(), !c.plays);
        tresk::testsupport::closeAsPress(w);
    }
    FMODAudioEngine::setBGMOpen(true);
}

TEST_F(ShareWindowsTest, TheVideoRewardListFollowsTheFirstDropGroup) {
    MainScene* s = enterWithSdk();
    ASSERT_NE(s, nullptr);
    BaseItemConfig* box = rewardrows::itemRow(990110, 5);
    rewardrows::itemRow(10110, 1);
    const auto* good = bagRow(1, 10110, 40);
    box->DropGroups.push_back(groupRow(2, {good, nullptr}));
    shareRow(box, 30);
    SharePanel* w = openVideoEdition(s);
    auto* list = nodes::childAs<engine::ui::ListView>(w->root(), "Root/Wnd/Reward/List");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(shownAt(w->root(), "Root/Wnd/Reward/Cell"));
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_TRUE(list->getItem(0)->isVisible());
    EXPECT_EQ(textAt(list->getItem(0), "Name"), "item 10110");
    EXPECT_EQ(textAt(list->getItem(0), "Icon/Num"), "40");
    // The broken entry: the toast, and a row left empty.
    EXPECT_EQ(lastTip(), "falling item config error!");
    EXPECT_EQ(textAt(list->getItem(1), "Name"), "");
    tresk::testsupport::closeAsPress(w);

    // An item without drop groups leaves the list empty.
    box->DropGroups.clear();
    w = openVideoEdition(s);
    EXPECT_TRUE(nodes::childAs<engine::ui::ListView>(w->root(), "Root/Wnd/Reward/List")->getItems().empty());
}

TEST_F(ShareWindowsTest, TheShortLinkReplyOpensTheWindowBehindTheOthers) {
    MainScene* s = enterWithSdk();
    ASSERT_NE(s, nullptr);
    // The short-link service's reply, in the reaction of the lobby that asked.
    tresk::testsupport::asReactionOf(
        s->windowName(), [&] { s->updateGetShorLink(R"({"code":0,"data":"https://www.example.org/s"})"); });
    SharePanel* w = share();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getLocalZOrder(), 0);
    EXPECT_EQ(w->shareLink(), "https://example.org/s");
    tresk::testsupport::asPressOf(w, [&] { w->onClickCopyLink(nullptr, profilelinks::Touch::Ended); });
    EXPECT_EQ(hostCalls("CopyToClipboard"), std::vector<std::string>{"CopyToClipboard https://example.org/s"});
}

// --- the choosers

class ShareChoosersTest : public ShareWindowsTest {
protected:
    void SetUp() override {
        ShareWindowsTest::SetUp();
        previous = ui::neighbours::Neighbour<ui::neighbours::ResultShareCalls>::swap(&result);
    }
    void TearDown() override {
        ui::neighbours::Neighbour<ui::neighbours::ResultShareCalls>::swap(previous);
        ShareWindowsTest::TearDown();
    }
    // A chooser in `mode` over a parent window in the lobby.
    SocialChannelHUD* openChooser(MainScene* s, SOCIAL_CHANNEL_HUD_TYPE mode) {
        // The window the chooser opens in (a stand-in).
        parent = tresk::testsupport::holderOnScene(s, "ParentWindow", 100, "Parent");
        EXPECT_NE(parent, nullptr);
        SocialChannelHUD* c = tresk::testsupport::openedInPressOf<SocialChannelHUD>(
            parent, parent, "SocialChannelHUD", 0,
            [](SOCIAL_CHANNEL_HUD_TYPE kind) {
                SocialChannelHUD* made = SocialChannelHUD::create();
                if (made != nullptr) made->show(kind);
                return made;
            },
            mode);
        EXPECT_NE(c, nullptr);
        return c;
    }
    bool chooserOpen() { return parent->getChildByName("SocialChannelHUD") != nullptr; }
    bool parentOpen() { return lobby()->getChildByName("Parent") != nullptr; }

    RecordingResult result;
    ui::neighbours::ResultShareCalls* previous = nullptr;
    engine::Node* parent = nullptr;
};

TEST_F(ShareChoosersTest, ShowingAgainChangesTheModeButNotTheTitles) {
    MainScene* s = enterWithSdk();
    SocialChannelHUD* c = openChooser(s, SOCIAL_CHANNEL_HUD_INVITE);
    EXPECT_TRUE(shownAt(c->root(), "Root/Wnd/Title_Invite"));
    EXPECT_FALSE(shownAt(c->root(), "Root/Wnd/Title_Share"));
    c->show(SOCIAL_CHANNEL_HUD_SHARE);
    EXPECT_EQ(c->mode(), SOCIAL_CHANNEL_HUD_SHARE);
    EXPECT_TRUE(shownAt(c->root(), "Root/Wnd/Title_Invite"));
    EXPECT_FALSE(shownAt(c->root(), "Root/Wnd/Title_Share"));
    // The buttons now share the picture, and the chooser stays.
    release(at(c->root(), "Root/Wnd/Main/Cell_2/Btn"));
    ASSERT_EQ(hostCalls("sharePhoto").size(), 1u);
    EXPECT_NE(hostCalls("sharePhoto")[0].find(" 2"), std::string::npos);
    EXPECT_TRUE(chooserOpen());
}

TEST_F(ShareChoosersTest, ASuccessfulShareClaimsAndClosesChooserAndParentOnTheNextFrame) {
    MainScene* s = enterWithSdk();
    SocialChannelHUD* c = openChooser(s, SOCIAL_CHANNEL_HUD_SHARE);
    EXPECT_TRUE(shownAt(c->root(), "Root/Wnd/Title_Share"));
    release(at(c->root(), "Root/Wnd/Main/Cell_1/Btn"));
    shareEnds(false);
    h->step();
    EXPECT_TRUE(chooserOpen());
    EXPECT_TRUE(parentOpen());
    EXPECT_TRUE(claims().empty());

    release(at(c->root(), "Root/Wnd/Main/Cell_1/Btn"));
    shareEnds(true);
    ShareMgr::getInstance()->setAwaitingResult(true);
    shareEnds(true);
    EXPECT_TRUE(parentOpen());
    h->step();
    EXPECT_FALSE(parentOpen());
    const auto got = claims();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].sharecode(), "U1");
    EXPECT_EQ(got[0].sharetype(), pto::common::SHARE_TYPE_100);
}

TEST_F(ShareChoosersTest, AnInvitationGoesOutWithFilterZeroAndClosesAtOnce) {
    MainScene* s = enterWithSdk();
    SocialChannelHUD* c = openChooser(s, SOCIAL_CHANNEL_HUD_INVITE);
    release(at(c->root(), "Root/Wnd/Main/Cell_2/Btn"));
    EXPECT_FALSE(chooserOpen());
    EXPECT_TRUE(parentOpen());
    const auto invites = hostCalls("inviteFriends");
    ASSERT_EQ(invites.size(), 1u);
    // ... channel 2, the area info, the region, filter 0.
    EXPECT_NE(invites[0].find(" 2 {"), std::string::npos) << invites[0];
    EXPECT_EQ(invites[0].substr(invites[0].size() - 2), " 0");
    // A share ending later is not this window's.
    ShareMgr::getInstance()->setAwaitingResult(true);
    shareEnds(true);
    h->step();
    EXPECT_TRUE(claims().empty());
    EXPECT_TRUE(parentOpen());
}

TEST_F(ShareChoosersTest, TheScreenshotModeHasTheResultScreenCaptureAndGivesItBackOnClose) {
    MainScene* s = enterWithSdk();
    SocialChannelHUD* c = openChooser(s, SOCIAL_CHANNEL_HUD_SCREENSHOT);
    release(at(c->root(), "Root/Wnd/Main/Cell_2/Btn"));
    EXPECT_FALSE(chooserOpen());
    // Both buttons capture for channel 0, the result screen's own capture.
    EXPECT_EQ(result.shots, std::vector<int>{0});
    EXPECT_TRUE(result.calls.empty());

    c = openChooser(s, SOCIAL_CHANNEL_HUD_SCREENSHOT);
    release(at(c->root(), "Root/Wnd/Btn_Close"));
    EXPECT_FALSE(chooserOpen());
    EXPECT_EQ(result.calls, (std::vector<bool>{false}));
    c = openChooser(s, SOCIAL_CHANNEL_HUD_SCREENSHOT);
    h->key(engine::KeyCode::Back);
    EXPECT_FALSE(chooserOpen());
    EXPECT_EQ(result.calls, (std::vector<bool>{false, false}));
    // Closing another mode leaves the result screen alone.
    c = openChooser(s, SOCIAL_CHANNEL_HUD_SHARE);
    release(at(c->root(), "Root/Wnd/Btn_Close"));
    EXPECT_EQ(result.calls.size(), 2u);
    EXPECT_EQ(result.shots.size(), 1u);
}

TEST_F(ShareChoosersTest, TheFriendGroupsInviteOnChannelOneWithTheirOwnFilters) {
    MainScene* s = enterWithSdk();
    engine::Node* invite = tresk::testsupport::holderOnScene(s, "InviteFBHUD", 100, "InviteFBHUD");
    ASSERT_NE(invite, nullptr);
    engine::Node* made = tresk::testsupport::asOpeningOf(
        "SelectFBFriendTypeHUD", [] { return ui::neighbours::WindowMakers::make("SelectFBFriendTypeHUD"); });
    auto* chooser = dynamic_cast<SelectFBFriendTypeHUD*>(made);
    ASSERT_NE(chooser, nullptr);
    ASSERT_NE(chooser->root(), nullptr);
    invite->addChild(chooser, 0, "SelectFBFriendTypeHUD");
    // A missing group button leaves the others with their own tags.
    at(chooser->root(), "Root/Wnd/BtnBar/Btn_2")->removeFromParent();
    for (int n : {3, 1}) release(at(chooser->root(), "Root/Wnd/BtnBar/Btn_" + std::to_string(n)));
    const auto invites = hostCalls("inviteFriends");
    ASSERT_EQ(invites.size(), 2u);
    EXPECT_EQ(invites[0].substr(invites[0].size() - 2), " 2");
    EXPECT_EQ(invites[1].substr(invites[1].size() - 2), " 0");
    for (const auto& line : invites) EXPECT_NE(line.find(" 1 {"), std::string::npos) << line;
    EXPECT_NE(invite->getChildByName("SelectFBFriendTypeHUD"), nullptr);
    release(at(chooser->root(), "Root/Wnd/Btn_Close"));
    EXPECT_EQ(invite->getChildByName("SelectFBFriendTypeHUD"), nullptr);
}

}  // namespace sharewindowstest
