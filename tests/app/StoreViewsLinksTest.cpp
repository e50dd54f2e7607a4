// The application's answers to the stores' slots: their toasts and boxes over the running
// scene, the scene manager's guest flag, the battle scene while it runs, and the lobby's
// feature panels initialised by class name.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppLinks.h"
#include "battle/scene/GameScene.h"
#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "data/LogicLink.h"
#include "data/StoreNotices.h"
#include "data/StoreSlots.h"
#include "data/WindowNotices.h"
#include "data/market/MarketDataManager.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/activity/SevenDaysInfoManager.h"
#include "data/chat/CChatDataMgr.h"
#include "data/room/RoomMgr.h"
#include "data/role/RoleInfoManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "recharge/recharge.pb.h"
#include "activity/activity.pb.h"
#include "chat/chat.pb.h"
#include "session/SessionNotices.h"
#include "testkit/AppWays.h"
#include "tests/battle_scene/SceneFixture.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/support/StandInOpenings.h"
#include "tests/support/UiTexts.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/settings/StartPictures.h"
#include "ui/lobby/LobbyStoreNotices.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/neighbours/EnhanceCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PlayerHeadCalls.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneManager.h"
#include "ui/store/SalePopups.h"
#include "ui/store/StoreOffer.h"
#include "ui/store/StoreWindowViews.h"
#include "util/Notices.h"

namespace storeviewslinkstest {

std::string textAt(engine::Node* root, const char* path) {
    auto* t = root != nullptr ? root->getChildByPathAs<engine::ui::Text>(path) : nullptr;
    return t != nullptr ? t->getString() : "<none>";
}

// A tap on the middle of the widget at the path, through the touch dispatcher.
void press(engine::Node* root, const char* path) {
    engine::Node* n = root != nullptr ? root->getChildByPath(path) : nullptr;
    ASSERT_NE(n, nullptr) << path;
    const engine::Size& size = n->getContentSize();
    const engine::Vec2 at = n->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    auto& events = engine::Director::getInstance().getEventDispatcher();
    events.touchBegan(1, at);
    events.touchEnded(1, at);
}

// The app's links over a real common scene with its boxes, on a disconnected logic connection.
class StoreViewsLinks : public ::testing::Test {
protected:
    StoreViewsLinks() {
        SceneManager::destroyInstance();
        for (auto [id, text] : std::vector<std::pair<int, std::string>>{
                 {3004, "not sent"}, {10901, "waiting"}, {10909, "bind first"}, {10910, "Bind"}, {10912, "Yes"}})
            tresk::testsupport::addUiText(id, text);
        app::installLinks();
        scene = engine::createObject<CommonScene>();
        h.runScene(scene);
    }
    ~StoreViewsLinks() override {
        app::uninstallLinks();
        MessageTip::deinit();
        engine::Director::getInstance().reset();
        PopBoxesManager::destroy();
        RechargeManager::s_Instance.clear();
        zeph::xconf::TableConfigs::releaseAllForTesting();
        SceneManager::destroyInstance();
    }
    static engine::Node* confirmBox() { return PopBoxesManager::Instance()->m_pConfirmBox->getRoot(); }
    engine::Node* tip() const { return scene->getChildByName("MessageTip"); }

    tresk::testsupport::ScreenTestHarness h;
    CommonScene* scene = nullptr;
};

TEST_F(StoreViewsLinks, AStoresToastAndBoxesShowOnTheRunningScene) {
    // A server result the role store shows as a toast, then as a box.
    pto::common::SOptExecuteResult result;
    result.set_externdata("Saved");
    result.set_tiptype(pto::common::SOptExecuteResult::TIPS);
    tresk::testsupport::asHandlingOf(result.GetTypeName(),
                                     [&] { RoleInfoManager::s_Instance.processSOptExecuteResult(result); });
    ASSERT_NE(dynamic_cast<MessageTip*>(tip()), nullptr);
    EXPECT_EQ(textAt(tip(), "MessageTip/Root/Cell/Tips"), "Saved");
    result.set_externdata("Banned for a day");
    result.set_tiptype(pto::common::SOptExecuteResult::DEF_BOX);
    tresk::testsupport::asHandlingOf(result.GetTypeName(),
                                     [&] { RoleInfoManager::s_Instance.processSOptExecuteResult(result); });
    ASSERT_TRUE(confirmBox()->isVisible());
    EXPECT_EQ(textAt(confirmBox(), "Root/Wnd/Tips"), "Banned for a day");
    press(confirmBox(), "Root/Wnd/Btn_Yes");
    EXPECT_FALSE(confirmBox()->isVisible());

    // The recharge page's request shows the waiting box; its answers hide it.
    const auto previous = data::LogicLink::setSendSink([](int, const google::protobuf::MessageLite&) {});
    RechargeManager::s_Instance.m_rechargeData.received = true;
    tresk::testsupport::asPressOf(engine::Director::getInstance().getRunningScene(),
                                  [] { RechargeManager::s_Instance.OpenRecharge(2, true); });
    LinkingBox* waiting = PopBoxesManager::Instance()->m_pLinkingBox;
    ASSERT_TRUE(waiting->isVisible());
    EXPECT_EQ(textAt(waiting->getRoot(), "Root/Tips"), "waiting");
    pto::recharge::SGetRechargeFields lists;
    lists.set_type(2);
    tresk::testsupport::asHandlingOf(lists.GetTypeName(),
                                     [&] { RechargeManager::s_Instance.processSGetRechargeFields(lists); });
    EXPECT_FALSE(waiting->isVisible());
    // Refused by the disconnected connection, the request shows the network tip, no waiting.
    data::LogicLink::setSendSink(previous);
    tresk::testsupport::asPressOf(engine::Director::getInstance().getRunningScene(),
                                  [] { RechargeManager::s_Instance.OpenRecharge(2, true); });
    EXPECT_FALSE(waiting->isVisible());
    EXPECT_EQ(textAt(tip(), "MessageTip/Root/Cell/Tips"), "not sent");
}

// A store's tip is a notice the running scene's store boxes show as its tip, whichever store
// tells it and whatever runs it; a refused send in a press is told with the not-sent tip, and
// the press fails nothing. A scene being left shows none, and each untold tip is logged.
TEST_F(StoreViewsLinks, AStoresTipIsANoticeTheRunningSceneShows) {
    tresk::testsupport::addUiText(17, "sign-in failed");
    tresk::testsupport::addUiText(10305, "say something");
    struct Case {
        const char* name;
        std::function<void()> tell;
        std::string tip;
    };
    const Case cases[] = {
        {"an operation's result",
         [] {
             pto::common::SOptExecuteResult result;
             result.set_externdata("Saved");
             result.set_tiptype(pto::common::SOptExecuteResult::TIPS);
             tresk::testsupport::asHandlingOf(result.GetTypeName(),
                                              [&] { RoleInfoManager::s_Instance.processSOptExecuteResult(result); });
         },
         "Saved"},
        {"a failed sign-in",
         [] {
             pto::activity::SResultCode code;
             code.set_code(static_cast<pto::activity::ResultCode>(1));
             tresk::testsupport::asHandlingOf(code.GetTypeName(), [&] {
                 SevenDaysInfoManager::s_pSevenDaysInfoManager.processSResultCode(code);
             });
         },
         "sign-in failed"},
        {"a blank chat line",
         [] {
             tresk::testsupport::asPressOf(std::string("ChatHUD"), [] {
                 return CChatDataMgr::Instance()->SendChatMessage(pto::chat::CHANNEL_TYPE_WORLD, "   ", "");
             });
         },
         "say something"},
        {"a refused room search",
         [] {
             tresk::testsupport::asPressOf(std::string("RoomListHUD"),
                                           [] { return RoomMgr::Instance()->searchRoom("abc", 1, false, 1, 1, 1); });
         },
         "not sent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageTip::deinit();
        c.tell();
        ASSERT_NE(tip(), nullptr);
        EXPECT_EQ(textAt(tip(), "MessageTip/Root/Cell/Tips"), c.tip);
    }

    engine::Director::getInstance().cutRunningScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageTip::deinit();
        h.logs.clear();
        if (c.tip == "not sent") continue;  // a cut scene's press sends nothing to refuse
        c.tell();
        EXPECT_EQ(tip(), nullptr) << "a scene being left showed a store's tip";
        EXPECT_TRUE(h.logs.contains("no scene showed the tip \"" + c.tip + "\"")) << c.tip;
    }
    engine::Director::getInstance().uncutRunningScene();
}

// The recharge page's wait is the store's state and the running scene's spinner: a dropped
// connection ends both, and a cut scene shows no wait.
TEST_F(StoreViewsLinks, TheRechargePagesWaitGoesWithADropAndACutSceneShowsNone) {
    RechargeManager::s_Instance.init();  // its handlers, and its watch on the connection's close
    const auto previous = data::LogicLink::setSendSink([](int, const google::protobuf::MessageLite&) {});
    RechargeManager::s_Instance.m_rechargeData.received = true;
    tresk::testsupport::asPressOf(engine::Director::getInstance().getRunningScene(),
                                  [] { RechargeManager::s_Instance.OpenRecharge(2, true); });
    LinkingBox* waiting = PopBoxesManager::Instance()->m_pLinkingBox;
    ASSERT_TRUE(waiting->isVisible());
    ASSERT_TRUE(RechargeManager::s_Instance.pageWaiting());
    Singleton<LogicEventSystem>::ms_Singleton->LogicNetClosed.FireEvent(engine::doors::key(), LogicEventArgs(), true);
    EXPECT_FALSE(waiting->isVisible());
    EXPECT_FALSE(RechargeManager::s_Instance.pageWaiting());

    // A wait the store starts while the scene's leave is decided is not shown over it.
    const std::string text = "waiting";
    engine::Director::getInstance().cutRunningScene();
    EXPECT_FALSE(data::StoreNotices<data::RechargeWaitNotice>::post(engine::doors::key(), {true, text}));
    EXPECT_FALSE(waiting->isVisible());
    engine::Director::getInstance().uncutRunningScene();
    data::LogicLink::setSendSink(previous);
    RechargeManager::s_Instance.unregisterHandlers();
}

// The connection's own wait and the recharge page's share the running scene's spinner: each
// end lets go of its own hold only, and the connection's wait told again keeps one hold.
TEST_F(StoreViewsLinks, EachWaitOnTheSpinnerEndsOnlyItself) {
    const std::string reconnecting = "reconnecting";
    auto connection = [&](bool out) {
        return korvo_util::Notices<session::ConnectionWaitNotice>::post(engine::doors::key(), {out, reconnecting});
    };
    LinkingBox* waiting = PopBoxesManager::Instance()->m_pLinkingBox;
    EXPECT_TRUE(connection(true));
    EXPECT_TRUE(connection(true));  // each check of the watch tells it again
    ASSERT_TRUE(waiting->isVisible());
    EXPECT_EQ(textAt(waiting->getRoot(), "Root/Tips"), "reconnecting");

    const auto previous = data::LogicLink::setSendSink([](int, const google::protobuf::MessageLite&) {});
    RechargeManager::s_Instance.m_rechargeData.received = true;
    tresk::testsupport::asPressOf(engine::Director::getInstance().getRunningScene(),
                                  [] { RechargeManager::s_Instance.OpenRecharge(2, true); });
    EXPECT_EQ(textAt(waiting->getRoot(), "Root/Tips"), "waiting");
    connection(false);
    ASSERT_TRUE(waiting->isVisible());
    EXPECT_EQ(textAt(waiting->getRoot(), "Root/Tips"), "waiting");
    connection(true);
    pto::recharge::SGetRechargeFields lists;
    lists.set_type(2);
    tresk::testsupport::asHandlingOf(lists.GetTypeName(),
                                     [&] { RechargeManager::s_Instance.processSGetRechargeFields(lists); });
    ASSERT_TRUE(waiting->isVisible());
    EXPECT_EQ(textAt(waiting->getRoot(), "Root/Tips"), "reconnecting");
    connection(false);
    EXPECT_FALSE(waiting->isVisible());
    data::LogicLink::setSendSink(previous);
}

// The card popups come from the window makers and are built by the enhance calls; no maker or
// a failed build makes none.
// The lobby's notice holder on a bare node, for as long as a test runs.
struct NoticeHolder {
    NoticeHolder() : node(engine::Node::create()) {
        node->retain();
        lobby::hearStoreNotices(*node);
    }
    ~NoticeHolder() {
        lobby::stopStoreNotices(*node);
        node->release();
    }
    NoticeHolder(const NoticeHolder&) = delete;
    NoticeHolder& operator=(const NoticeHolder&) = delete;
    engine::Node* node;
};

// The card popups open whole on their arguments: stand-ins note each opening here.
struct PopupInits {
    bool ok = true;
    std::vector<std::string> calls;
    static inline PopupInits* bench = nullptr;
    static engine::Node* opened(const std::string& call) {
        if (bench == nullptr) return nullptr;
        bench->calls.push_back(call);
        return bench->ok ? engine::Node::create() : nullptr;
    }
    static void installStandIns() {
        using tresk::testsupport::installStandInOpening;
        installStandInOpening<"ShowSkillGet">([](int id) { return opened("skill " + std::to_string(id)); });
        installStandInOpening<"CNewPetShowView">([](int id, int index, bool fromEnhance) {
            return opened("pet " + std::to_string(id) + " " + std::to_string(index) + (fromEnhance ? " e" : " r"));
        });
    }
};

TEST_F(StoreViewsLinks, TheCardPopupsComeFromTheWindowMakers) {
    PopupInits inits;
    PopupInits::bench = &inits;
    NoticeHolder holder;
    auto skill = [](int id) { return data::StoreNotices<data::CardPopupNotice>::post(engine::doors::key(), {id, false, 0, false}); };
    // Without a maker (the app's own makes the real popup, tested beside it) nothing is made.
    ui::neighbours::WindowMakers::remove("ShowSkillGet");
    EXPECT_FALSE(skill(1120170));
    PopupInits::installStandIns();
    EXPECT_TRUE(skill(1120170));
    EXPECT_TRUE(data::StoreNotices<data::CardPopupNotice>::post(engine::doors::key(), {3010170, true, 2, false}));
    inits.ok = false;
    EXPECT_FALSE(skill(1130170));
    EXPECT_EQ(inits.calls, (std::vector<std::string>{"skill 1120170", "pet 3010170 2 r", "skill 1130170"}));
    ui::neighbours::WindowMakers::remove("ShowSkillGet");
    ui::neighbours::WindowMakers::remove("CNewPetShowView");
    PopupInits::bench = nullptr;
    engine::AutoreleasePool::getInstance().clear();
}

// The mushroom-god windows likewise: the view opens whole on the player's id and the
// new-component popup on the component's uid, which stand-ins note.
struct MushroomInits {
    static inline MushroomInits* bench = nullptr;
    bool ok = true;
    std::vector<std::string> calls;
    static engine::Node* noted(const std::string& what) {
        if (bench == nullptr) return nullptr;
        bench->calls.push_back(what);
        return bench->ok ? engine::Node::create() : nullptr;
    }
};

TEST_F(StoreViewsLinks, TheMushroomGodWindowsComeFromTheWindowMakers) {
    NoticeHolder holder;
    auto comb = [](const MushRoomGodItemData& r) { return data::StoreNotices<data::MushCombNotice>::post(engine::doors::key(), {r}); };
    MushRoomGodItemData record;
    record.uid = 4;
    // Made in the reaction of the window that asked for the mushroom god.
    auto commonView = [] {
        return tresk::testsupport::asReactionOf(
            "PlayerQuickOperation", [] { return storeview::StoreWindowViews::makeMushGodCommonView("p1"); });
    };
    // The app's own popup and view.
    EXPECT_TRUE(comb(record));
    EXPECT_NE(commonView(), nullptr);
    tresk::testsupport::installStandInOpening<"CPetFightingShowMushComb">(
        [](int uid) { return MushroomInits::noted("comb " + std::to_string(uid)); });
    tresk::testsupport::installStandInOpening<"CPetFightingMushGodCommonView">(
        [](const std::string& guid) { return MushroomInits::noted("common " + guid); });
    MushroomInits inits;
    MushroomInits::bench = &inits;
    EXPECT_NE(commonView(), nullptr);
    EXPECT_TRUE(comb(record));
    inits.ok = false;
    EXPECT_FALSE(comb(record));
    EXPECT_EQ(commonView(), nullptr);
    EXPECT_EQ(inits.calls, (std::vector<std::string>{"common p1", "comb 4", "comb 4", "common p1"}));
    MushroomInits::bench = nullptr;
    ui::neighbours::WindowMakers::remove("CPetFightingShowMushComb");
    ui::neighbours::WindowMakers::remove("CPetFightingMushGodCommonView");
    engine::AutoreleasePool::getInstance().clear();
}

// A store's box the scene shows acts on its Yes only: the binding offer's No binds nothing, its
// Yes (with the store's label) asks for the binding window.
TEST_F(StoreViewsLinks, AStoresBoxRunsItsActionOnYesOnly) {
    int asked = 0;
    const uint64_t hearing = data::StoreNotices<data::BindChannelNotice>::listen(
        engine::doors::key(), [&asked](const data::BindChannelNotice&) { return ++asked > 0; });
    SceneManager::Instance()->setIsVisitor(true);
    const std::string text = "Bind first?", yes = "Go";
    ASSERT_TRUE(data::StoreNotices<data::BindAccountBoxNotice>::post(engine::doors::key(), {text, yes}));
    ASSERT_TRUE(confirmBox()->isVisible());
    EXPECT_EQ(textAt(confirmBox(), "Root/Wnd/Btn_Yes/Tag"), "Go");
    press(confirmBox(), "Root/Wnd/Btn_No");
    EXPECT_EQ(asked, 0);
    ASSERT_TRUE(data::StoreNotices<data::BindAccountBoxNotice>::post(engine::doors::key(), {text, yes}));
    press(confirmBox(), "Root/Wnd/Btn_Yes");
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(confirmBox()->isVisible());
    data::StoreNotices<data::BindChannelNotice>::stop(engine::doors::key(), hearing);
}

TEST_F(StoreViewsLinks, ARefusedStoreSendShowsTheNotSentTip) {
    // The sale's buy button asks the recharge store for an order; without a connection the
    // store's send is refused.
    engine::RefPtr<TimelimitGift> sale(engine::createObject<TimelimitGift>());
    engine::RefPtr<engine::ui::Button> buy(engine::ui::Button::create());
    buy->setTag(7);
    buy->setStringTag("600");
    tresk::testsupport::asPressOf(
        sale.get(), [&] { sale->onClickBuyButton(buy.get(), engine::ui::TouchEventType::Ended); });
    ASSERT_NE(tip(), nullptr);
    EXPECT_EQ(textAt(tip(), "MessageTip/Root/Cell/Tips"), "not sent");
}

TEST_F(StoreViewsLinks, OnlyAGuestIsAskedToBindBeforeAnOrderIsPaid) {
    pto::recharge::SOrderResponse order;
    order.mutable_cporder()->set_productid(7);
    SceneManager::Instance()->setIsVisitor(false);
    tresk::testsupport::asHandlingOf(order.GetTypeName(),
                                     [&] { RechargeManager::s_Instance.processSOrderResponse(order); });
    EXPECT_FALSE(confirmBox()->isVisible());
    SceneManager::Instance()->setIsVisitor(true);
    tresk::testsupport::asHandlingOf(order.GetTypeName(),
                                     [&] { RechargeManager::s_Instance.processSOrderResponse(order); });
    ASSERT_TRUE(confirmBox()->isVisible());
    EXPECT_EQ(textAt(confirmBox(), "Root/Wnd/Tips"), "bind first");
    EXPECT_EQ(textAt(confirmBox(), "Root/Wnd/Btn_Yes/Tag"), "Bind");
}

// The stores' boxes re-check at Yes what they asked about: the store offer that the market
// still offers coins, the binding that the player is still a guest. Once that has passed while
// the box was up, the Yes does nothing and the log says why.
TEST_F(StoreViewsLinks, TheStoresBoxesReCheckAtYes) {
    auto& market = MarketDataManager::s_Instance;
    struct Case {
        const char* what;
        std::function<void()> open, pass;
        const char* word;
    };
    const Case cases[] = {
        {"the store's coins offer",
         [] {
             market.m_refreshCosts.resize(2);
             market.m_curHmRfTimes = 0;
             ASSERT_TRUE(tresk::testsupport::asPressOf("BuyConform", [] { return storeview::offerStoreCoins(); }));
         },
         [] { market.m_curHmRfTimes = 2; }, "the store no longer offers coins"},
        {"the account binding",
         [] {
             SceneManager::Instance()->setIsVisitor(true);
             pto::recharge::SOrderResponse order;
             order.mutable_cporder()->set_productid(7);
             tresk::testsupport::asHandlingOf(
                 order.GetTypeName(), [&] { RechargeManager::s_Instance.processSOrderResponse(order); });
         },
         [] { SceneManager::Instance()->setIsVisitor(false); }, "the account is bound already"},
    };
    for (const Case& c : cases) {
        for (bool passed : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (passed ? ", passed meanwhile" : ", still holding"));
            c.open();
            ASSERT_TRUE(confirmBox()->isVisible());
            if (passed) c.pass();
            h.logs.clear();
            tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [&] {
                tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [&] {
                    PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(
                        nullptr, engine::ui::TouchEventType::Ended);
                });
            });
            EXPECT_EQ(h.logs.contains(std::string("no longer holds (") + c.word + ")"), passed);
            EXPECT_FALSE(confirmBox()->isVisible());
        }
    }
    market.m_refreshCosts.clear();
    market.m_curHmRfTimes = 0;
}

TEST_F(StoreViewsLinks, TheLobbysPanelInitialisesTheBuiltPanelsAndRefusesAStranger) {
    const lobby::WindowInit init = lobby::panelInit("StartPictures", 3);
    engine::RefPtr<StartPictures> pictures(engine::createObject<StartPictures>());
    ASSERT_TRUE(init(pictures.get()));
    EXPECT_NE(pictures->getRootNode(), nullptr);
    EXPECT_EQ(pictures->getPageIndex(), 1);
    engine::RefPtr<engine::Node> stranger(engine::Node::create());
    EXPECT_FALSE(init(stranger.get()));
    // A panel the answer does not know is let through, as without the answer; a built one
    // refuses it.
    EXPECT_TRUE(lobby::panelInit("PanelNobodyBuilt", 2)(stranger.get()));
    EXPECT_FALSE(lobby::panelInit("SeasonMapInfoHUD", 2)(stranger.get()));
    EXPECT_FALSE(lobby::panelInit("JewelBox", 2)(stranger.get()));
    EXPECT_FALSE(lobby::panelInit("DiscordPanel", 2)(stranger.get()));
    EXPECT_FALSE(lobby::panelInit("RankingListHUD", 2)(stranger.get()));
}

// The battle scene answers a head touched in a store's cell from its entry to its exit.
TEST(StoreViewsBattleSlot, TheBattleSceneAnswersTouchedHeadsWhileItRuns) {
    scenetest::SceneEnvironment env;
    ASSERT_TRUE(env.loaded);
    app::installLinks();
    for (int type : {Scene_Start, Scene_Main}) SceneManager::setMaker(type, [] { return engine::Scene::create(); });
    std::vector<int> sent;
    data::LogicLink::setSendSink([&sent](int id, const google::protobuf::MessageLite&) { sent.push_back(id); });
    using Heads = ui::neighbours::Neighbour<ui::neighbours::PlayerHeadCalls>;
    EXPECT_EQ(Heads::installed(), nullptr);

    GameScene* scene = scenetest::startSingleGame();
    ASSERT_TRUE(scene->isBattleStarted());
    ASSERT_NE(Heads::installed(), nullptr);

    // A touched head asks for that player's card.
    engine::RefPtr<engine::ui::Button> head(engine::ui::Button::create());
    head->setTag(1);
    head->setStringTag("player-42");
    tresk::testsupport::asPressOf(scene, [&] { Heads::get().headTouched(head.get(), false); });
    EXPECT_NE(std::find(sent.begin(), sent.end(), data::LogicLink::idOf<pto::common::CGetRoleInfo>()), sent.end());

    scene->ExitGameScene(false, true);
    scenetest::runScene([] { return GameScene::current() == nullptr; }, 1.0f / 30.0f, 10);
    ASSERT_EQ(GameScene::current(), nullptr);
    EXPECT_EQ(Heads::installed(), nullptr);
    data::LogicLink::setSendSink(nullptr);
    app::uninstallLinks();
    engine::Director::getInstance().reset();
    SceneManager::destroyInstance();
}

}  // namespace storeviewslinkstest
