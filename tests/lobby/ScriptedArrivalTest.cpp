// A scripted arrival: the stores are filled by the server's frames, and the lobby shows the
// header, the red points and the countdowns from them; then every bar button opens its window
// (a recording double where the window is not built).

#include "activity/activity.pb.h"
#include "common/common.pb.h"
#include "data/DataStores.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "shop/shop.pb.h"
#include "tests/lobby/FeatureDoubles.h"
#include "util/Neighbour.h"

namespace lobbytest {
namespace {

// The scene manager as the stores see it: the lobby is current.
struct LobbyCurrent : data::SceneManagerSlot {
    // Answers with the lobby's scene type on every call, so code that asks the stores' scene
    // manager which scene is current sees the lobby throughout the test.
    int currentSceneType() override { return data::kSceneLobby; }
};

class ScriptedArrivalTest : public FeaturesTest {
protected:
    void SetUp() override {
        FeaturesTest::SetUp();
        // The slot is given the address of this fixture's own scenes member, not a copy. The
        // pointer is good only while the fixture lives, hence the reset in TearDown.
        korvo_util::Neighbour<data::SceneManagerSlot>::swap(&scenes);
    }
    void TearDown() override {
        // Cleared while scenes still exists, and ahead of the stores' own shutdown, so that
        // nothing later reaches the fixture's member.
        data::StoreSlots::setSceneManager(nullptr);
        data::DataStores::deInit();
        data::DataStores::clearData();
        FeaturesTest::TearDown();
    }
    std::string textAt(const std::string& path) {
        auto* t = dynamic_cast<engine::ui::Text*>(at(path));
        return t != nullptr ? t->getString() : "<none>";
    }
    LobbyCurrent scenes;
    template <class M>
    void frame(const M& m) {
        // A failed ASSERT leaves only this helper: handleAll is skipped, but the test body goes on
        // with its next statement.
        ASSERT_TRUE(h->deliver(idOf<M>(), m));
        h->handleAll();
    }
};

TEST_F(ScriptedArrivalTest, TheLobbyShowsWhatTheStoresReceivedAndEveryButtonOpensItsWindow) {
    auto* nameFormat = new config::common::TipsModule();  // the header's name and tag
    nameFormat->Id = 40001 * 10000 + 180;
    nameFormat->Text = "#1#2";
    zeph::xconf::TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), nameFormat);
    ASSERT_TRUE(h->connect());
    // Stores made by earlier tests lost their handlers with those tests' connections.
    data::DataStores::deInit();
    // Must come after connect and before the first frame, because the stores handle the frames
    // below through what init registers.
    data::DataStores::init();
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    // Read once, so both end times below are measured from the same server second.
    const int64_t now = ScreenTestHarness::serverSeconds.load();

    pto::common::SSynRoleInfo role;
    role.set_isself(true);
    auto* u = role.mutable_userinfo();
    u->set_userid("U1");
    u->set_nickname("Ann#0042");
    u->set_age(20);
    u->set_signature("");
    u->set_headicon(1);
    frame(role);
    pto::shop::STomorrowGiftInfo gift;
    gift.set_goodsid(9);
    // Server seconds become milliseconds here. 3661 s is 3600 + 60 + 1, which the button's tag
    // must later show as 01:01:01.
    gift.set_endtime(static_cast<uint64_t>(now + 3661) * 1000u);
    gift.set_status(static_cast<pto::shop::TOMORROW_GIFT_STATUS>(2));
    frame(gift);
    pto::shop::SShopInfo shop;
    shop.set_privatestoreredpoint(true);
    frame(shop);
    pto::activity::SWeeklyActivity weekly;
    weekly.set_type(pto::activity::WeeklyActivityType_1);
    weekly.set_starttime(0);
    // With a start of 0 and an end 600 s ahead, the current time lies inside the activity's span,
    // and Btn_Seven is expected to show.
    weekly.set_endtime(static_cast<uint64_t>(now + 600) * 1000u);
    frame(weekly);
    // These three values sit in the fixture's double and no frame announces them, so the two
    // refresh calls below make the lobby read them. They give the "2" on Btn_Activity and the "1"
    // on Btn_1.
    stores.finished = 2;
    stores.enhanceFlag = true;
    stores.enhanceNew = {{102, 1}};
    tresk::testsupport::asRedrawOf(s, [&] { s->refreshActivityPoint(); });
    s->freshEnhanceRedPointUpdate();
    h->frames(3);

    EXPECT_EQ(textAt("Root/PlayerBar/Name"), "Ann#0042");
    EXPECT_TRUE(at("Root/BtnBar_2/Btn_Mall/Point")->isVisible());
    EXPECT_TRUE(at("Root/BtnBar_2/Btn_Seven")->isVisible());
    EXPECT_EQ(textAt("Root/BtnBar_2/Btn_Activity/Point/Num"), "2");
    EXPECT_EQ(textAt("Root/BtnBar_1/Btn_1/Point/Num"), "1");
    // The preorder gift opened by itself once, and its button counts down.
    EXPECT_NE(s->getChildByName("TomorrowGiftView"), nullptr);
    EXPECT_TRUE(at("Root/BtnBar_2/Btn_Preorder")->isVisible());
    EXPECT_EQ(textAt("Root/BtnBar_2/Btn_Preorder/Tag"), "01:01:01");
    // Closed here so that the Btn_Preorder row below finds a window its own press opened, not this
    // one.
    tresk::testsupport::closeAsPress(s->getChildByName("TomorrowGiftView"));

    // Set ahead of the loop for the Chest row, whose press is expected to open JewelBox.
    RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0].unlockState = 1;
    struct Opener {
        const char* button;
        const char* window;
    };
    // Four buttons lead to AnniversaryPanel, so each row must close its window before the next
    // press; otherwise a panel left over would satisfy the next row's check.
    const Opener openers[] = {
        {"Root/BtnBar_1/Btn_4", "BagView"},
        {"Root/BtnBar_1/Btn_Growup", "GrowupHUD"},
        {"Root/BtnBar_2/Btn_FR", "FirstPayHUD"},
        {"Root/BtnBar_2/Btn_Share", "SharePanel"},
        {"Root/BtnBar_2/Btn_Ranklist", "RankingListHUD"},
        {"Root/BtnBar_2/Btn_SevenDays", "SevenDays"},
        {"Root/BtnBar_2/Btn_Preorder", "TomorrowGiftView"},
        {"Root/BtnBar_2/Btn_Anniversary", "AnniversaryPanel"},
        {"Root/BtnBar_2/Btn_LuckyDraw", "AnniversaryPanel"},
        {"Root/BtnBar_2/Btn_BonusPool", "AnniversaryPanel"},
        {"Root/BtnBar_2/Btn_RankList_Timed", "AnniversaryPanel"},
        {"Root/BtnBar_2/Btn_Vip", "VIPView"},
        {"Root/Battle/Btn_2/Chest", "JewelBox"},
        {"Root/BtnBar_2/Btn_Setting", "SettingPanel"},
    };
    for (const Opener& o : openers) {
        SCOPED_TRACE(o.button);
        engine::Node* b = at(o.button);
        ASSERT_NE(b, nullptr);
        // Shows the button and each of its ancestors, so a row does not depend on whether the
        // state set up above happens to show that button or its bar.
        for (engine::Node* n = b; n != nullptr; n = n->getParent()) n->setVisible(true);
        press(b);
        EXPECT_NE(s->getChildByName(o.window), nullptr);
        tresk::testsupport::closeAsPress(s->getChildByName(o.window));
    }
    // The store buttons open the store on their tabs.
    press(at("Root/BtnBar_2/Btn_SlotMachine"));
    press(at("Root/BtnBar_2/Btn_Mall"));
    // The two records differ only in their first number, 2 and 0, so two buttons opening the same
    // tab would fail one of the checks.
    EXPECT_TRUE(features.has("store 2 2 -1 1"));
    EXPECT_TRUE(features.has("store 0 2 -1 1"));
}

}  // namespace
}  // namespace lobbytest
