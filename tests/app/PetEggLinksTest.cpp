// The pet egg machine and its result window as the app opens them: made by the app's window
// makers, refreshed through the pet answer, egg data arriving as server frames on a loopback
// connection into the egg store's handlers, the server clock injected, settings in a real file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/TableRows.h"
#include "app/AppLinks.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/item/ItemRecords.h"
#include "config/shop/ShopRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/Neighbours.h"
#include "data/StoreEvents.h"
#include "data/StoreSlots.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "data/petegg/PetEggSystemDataManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/UserDefault.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "common/common.pb.h"
#include "logic/logic.pb.h"
#include "shop/shop.pb.h"
#include "tests/support/OpenedWindows.h"
#include "testkit/AppWays.h"
#include "tests/support/RecordCopy.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/features/petegg/PetEggView.h"
#include "ui/features/petegg/ResultOfPetEggView.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetCalls.h"
#include "util/Neighbour.h"

namespace peteggtest {

using tresk::testsupport::ScreenTestHarness;
using ui::neighbours::Neighbour;
using Plan = pto::shop::SEggSystemData_EggSysPlan;

// Seconds that must pass between two free draws. The fixture sets it for the free draws of plan 1
// and plan 3 alike, so a test controls readiness through the plan's last free time and the
// injected clock alone.
constexpr int kInterval = 3600;
constexpr int kPlanId = 77;
constexpr int kCurrency = 1920110;
// An item that is gathered towards a whole. PetEggResults gives it a compose row needing ten,
// which the piece bar tests work their percentages from.
constexpr int kPiece = 5000110;
constexpr int kCard = 3240170;
// The item whose row PetEggResults links to the kCard enhance row and gives grade six. Conversions
// from it are what open pet shows and what the result tests count.
constexpr int kPetCardItem = 5100110;
constexpr int kSword = 6000110;

using configrows::row;

// The lobby as the egg windows see it: its children, the jumps asked of it.
struct Lobby : ui::neighbours::LobbyJumpCalls {
    // Not owned. The fixture sets it right after making the scene and before any window opens,
    // because lobbyChild follows it without a null check.
    engine::Scene* scene = nullptr;
    std::vector<int> jumps;
    int giftAnimations = 0;
    // Keeps only the code. An empty list after a close therefore means no jump was asked for at
    // all.
    void jumpUIByType(int code, const std::string&, engine::Node*) override { jumps.push_back(code); }
    bool lobbyRunning() override { return true; }
    engine::Node* lobbyChild(const std::string& name) override { return scene->getChildByName(name); }
    void playRechargeGiftAnimation() override { ++giftAnimations; }
};

// Answers as a scene manager whose current scene is the lobby, and notes sound ids in order
// instead of playing them. The using declaration keeps the base's other playSoundEffect overloads
// visible, which the one override here would otherwise hide.
struct Scenes : data::SceneManagerSlot {
    std::vector<int> sounds;
    using data::SceneManagerSlot::playSoundEffect;
    int playSoundEffect(int id) override { sounds.push_back(id); return -1; }
    int currentSceneType() override { return data::kSceneLobby; }
};

// Writes the logic events a test cares about as short words in the order they fire, so a test can
// compare the whole list and catch an extra event as well as a missing one.
struct Fired : ILogicEventHandler {
    std::vector<std::string> events;
    Fired() {
        LogicEventSystem* e = Singleton<LogicEventSystem>::ms_Singleton;
        e->PetEggResult.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
            events.push_back("result");
            return true;
        });
        // The argument goes into the word, so a sweep asked for 5 times reads "sweep 5". A payload
        // of another type makes the reference cast throw instead of passing unnoticed.
        e->SweepRequest.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            events.push_back("sweep " + std::to_string(dynamic_cast<const IntArgs&>(a).value));
            return true;
        });
        // Unlike the two events above, this one is held by pointer and may be absent, so it is
        // checked before use. With no such event the word "continue" is simply not recorded.
        if (e->PetEggContinue != nullptr)
            e->PetEggContinue->RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
                events.push_back("continue");
                return true;
            });
    }
};

// Sets up the app's links, the fake lobby and scene manager, the egg store and a running scene for
// each test. Most of what it touches is process-wide (singletons, tables, balances), so whatever
// the constructor or a test puts there has to be taken out in the destructor, or the next test
// starts with it.
class PetEggLinks : public ::testing::Test {
protected:
    PetEggLinks() {
        // Plain ids read back as "T" and the number, so a refused send shows "T3004". Text 93513
        // instead gets seven slots split by bars, which lets the rates test see which slot each
        // value landed in and which stayed empty.
        for (int id : {3004, 10225, 93513})
            tresk::testsupport::addUiText(id, id == 93513 ? "#1|#2|#3|#4|#5|#6|#7" : "T" + std::to_string(id));
        // The lucky notice fills the slot with the draws left, so 3 left reads "left 3".
        tresk::testsupport::addUiText(96003, "left #1");
        setting(PetEggSystemDataManager::kPlanOneIntervalSetting, std::to_string(kInterval));
        setting(PetEggSystemDataManager::kPlanThreeIntervalSetting, std::to_string(kInterval));
        setting(PetEggSystemDataManager::kLuckyStarSetting, "10");
        // The app's own links go in first and the fakes are swapped over them afterwards. In the
        // other order the app's links could take the places the fakes must hold.
        app::installLinks();
        Neighbour<ui::neighbours::LobbyJumpCalls>::swap(&lobby);
        // Over the app's scene manager answer, which a test scene does not run.
        previousScenes = korvo_util::Neighbour<data::SceneManagerSlot>::swap(&scenes);
        // A card popup already shows, so that every further show queues.
        CEnhanceMgr::Instance()->cardPopupShown(true);
        // Runs once the settings and links are in place, and is paired with deInit in the
        // destructor.
        eggs().init();
        scene = uitest::TestCommonScene::create();
        lobby.scene = scene;
        h.runScene(scene);
        // Held by pointer so that the destructor can drop the listener before the store and the
        // links are taken down.
        fired = std::make_unique<Fired>();
    }
    // Undoes the constructor roughly backwards. The lobby and scenes members die only after this
    // body, so the pointers to them have to be replaced here; otherwise the link slots would be
    // left pointing at destroyed objects.
    ~PetEggLinks() override {
        fired.reset();
        eggs().deInit();
        // The store is a singleton. Without this, plans sent in one test would still be there in
        // the next, and the test of a plan never sent would find some.
        eggs().clear();
        // Shows queued here would add to the counts of the next test, since the queue belongs to a
        // singleton too.
        CEnhanceMgr::Instance()->getQueue.clear();
        CEnhanceMgr::Instance()->cardPopupShown(false);
        korvo_util::Neighbour<data::SceneManagerSlot>::swap(previousScenes);
        Neighbour<ui::neighbours::LobbyJumpCalls>::install(nullptr);
        app::uninstallLinks();
        MessageTip::deinit();
        ItemManager::s_pItemManager.m_items.clear();
        // Drops every config row the tests made. Each test therefore builds the rows it needs, and
        // no row pointer may be kept past this point.
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }

    static PetEggSystemDataManager& eggs() { return *PetEggSystemDataManager::Instance(); }
    static void setting(int id, const std::string& v) { row<config::common::SvrGameConfig>(id)->Value = v; }
    // The injected server clock in seconds. Stepping frames is separate from it, so a test of the
    // countdown adds to serverSeconds and then steps, so that the per-second refresh sees the new
    // time.
    static long now() { return ScreenTestHarness::serverSeconds.load(); }
    static void setBalance(int itemId, int n) {
        // Replaces the item instead of adding to it, so the balance is exactly n whatever an
        // earlier call set.
        ItemManager::s_pItemManager.m_items[itemId] = std::make_unique<Item>(itemId, n);
    }
    // A discount of 0 leaves the field unset, which differs from a field sent as 0. A test that
    // needs an explicit 0 sets it on the returned plan itself.
    static Plan plan(int type, int consume, int discount = 0) {
        Plan p;
        p.set_plantype(static_cast<pto::shop::EGGSYS_OPEN_TYPE>(type));
        p.set_consumeitemid(kCurrency);
        p.set_consumeitemnums(consume);
        if (discount != 0) p.set_discountnums(discount);
        return p;
    }
    // Single draws counting down unless a test says otherwise.
    static pto::shop::SEggSystemData data(std::vector<Plan> plans = {}) {
        // Builds a full egg data message: counting-down plans for types 1 and 3 first, then the
        // caller's plans. A caller's plan of type 1 or 3 thus comes after a default of the same
        // type, and the tests rely on the later one counting.
        pto::shop::SEggSystemData m;
        m.set_eggplanid(kPlanId);
        m.set_autosyncdata(false);
        for (int type : {1, 3}) {
            Plan* p = m.add_eggsysplan();
            *p = plan(type, 10);
            // The interval starts now, so neither single draw is free. A caller's plan without
            // this field has a last free time of 0 and so is free.
            p->set_lastfreeopentime(static_cast<int32_t>(now()));
        }
        for (const Plan& p : plans) *m.add_eggsysplan() = p;
        return m;
    }
    // Connects on first use, delivers the frame and handles it before returning, so the store is
    // already changed on the next line of the test. The asserts only leave this helper, not the
    // calling test, and need its void return. A test that wants to be offline must not call it.
    template <class M>
    void serverSends(int id, const M& m) {
        if (!h.connected()) {
            ASSERT_TRUE(h.connect());
        }
        ASSERT_TRUE(h.deliver(id, m));
        h.handleAll();
    }
    // Each opened as its opener opens it, in its opening.
    PetEggView* openMachine() {
        return tresk::testsupport::asOpeningOf("PetEggView", [&] {
            engine::Node* made = ui::neighbours::WindowMakers::open("PetEggView", scene);
            auto* view = dynamic_cast<PetEggView*>(made);
            // An EXPECT and not an ASSERT, because a fatal assert can't leave a lambda that
            // returns a value. On failure null goes back to the caller, who has to check it.
            EXPECT_NE(view, nullptr);
            // The name matters as much as the parent: the closing tests look for "PetEggView" on
            // the scene to tell whether the window is gone.
            if (view != nullptr) scene->addChild(view, 200, "PetEggView");
            return view;
        });
    }
    // A sweep's result opens on the pet fight store's number of the reply that brought the
    // notice, as the sweep result opens it.
    ResultOfPetEggView* openResult(const pto::backpack::SOptItemNotice* notice, bool sweep) {
        // Must come before the window is made: sweepSerial() is read during the opening and has to
        // be the number of this very reply.
        if (sweep) keepSweep(notice);
        return tresk::testsupport::asOpeningOf("ResultOfPetEggView", [&]() -> ResultOfPetEggView* {
            auto* view = dynamic_cast<ResultOfPetEggView*>(
                sweep ? ui::neighbours::WindowMakers::open("ResultOfPetEggView", scene,
                                                           CPetFightingModel::Instance()->sweepSerial())
                      : ui::neighbours::WindowMakers::make("ResultOfPetEggView"));
            EXPECT_NE(view, nullptr);
            if (view == nullptr) return nullptr;
            scene->addChild(view, 200, "ResultOfPetEggView");
            if (sweep) return view;
            // An egg result is of the latest opening, as the machine opens it.
            view->showDrawOf(eggs().lastOpenType);
            view->updateLayer(notice, false);
            return view;
        });
    }
    // A sweep reply bringing the notice, as the sweep's ask hands it to the store.
    static void keepSweep(const pto::backpack::SOptItemNotice* notice) {
        pto::logic::SPetFightPveSweep reply;
        // With no notice the reply goes to the store without one, which gives a sweep result that
        // has nothing to show.
        if (notice != nullptr) *reply.mutable_notice() = *notice;
        tresk::testsupport::asHandlingOf("pto.logic.SPetFightPveSweep",
                                         [&] { CPetFightingModel::Instance()->keepSweep(reply); });
    }

    // A wrong path fails the test with the path in the message and yields null. Callers that use
    // the result directly count on the path being right.
    static engine::ui::Widget* widget(engine::Node* root, const std::string& path) {
        auto* w = root != nullptr ? root->getChildByPathAs<engine::ui::Widget>(path) : nullptr;
        EXPECT_NE(w, nullptr) << path;
        return w;
    }
    // Sends a real touch, down and up at the widget's centre in world coordinates, through the
    // event dispatcher. A button that is hidden, disabled or covered is thus tested as a player
    // would meet it, unlike a direct call of its handler. A missing widget fails the test and
    // sends no touch.
    static void tap(engine::Node* root, const std::string& path) {
        auto* w = widget(root, path);
        if (w == nullptr) return;
        const engine::Size& s = w->getContentSize();
        const engine::Vec2 p = w->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.touchBegan(1, p);
        d.touchEnded(1, p);
    }
    // A missing node fails the test as well as returning false, so an EXPECT_FALSE on a mistyped
    // path can't pass quietly.
    static bool shown(engine::Node* root, const std::string& path) {
        engine::Node* n = root != nullptr ? root->getChildByPath(path) : nullptr;
        EXPECT_NE(n, nullptr) << path;
        return n != nullptr && n->isVisible();
    }
    static std::string textAt(engine::Node* root, const std::string& path) {
        auto* t = root != nullptr ? root->getChildByPathAs<engine::ui::Text>(path) : nullptr;
        return t != nullptr ? t->getString() : "<none>";
    }
    // Returns -1 for a missing bar, since 0 is a real reading that several tests expect.
    static float percentAt(engine::Node* root, const std::string& path) {
        auto* b = root != nullptr ? root->getChildByPathAs<engine::ui::LoadingBar>(path) : nullptr;
        return b != nullptr ? b->getPercent() : -1.f;
    }
    // Gives the text of the tip now up, or an empty string when there is no tip or it has no
    // label.
    std::string tipText() {
        MessageTip* tip = MessageTip::getInstance();
        if (tip == nullptr || tip->getRoot() == nullptr) return "";
        auto* label = tip->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips");
        return label != nullptr ? label->getString() : "";
    }
    // Waits until at least this many draw frames have gone out, then returns all of them since the
    // start of the test, not just the new ones. The wait shows that enough were sent; the caller's
    // check of the size shows that there were no more. Passing 0 skips the wait.
    std::vector<pto::shop::COpenEgg> draws(size_t atLeast) {
        if (atLeast > 0) {
            EXPECT_TRUE(h.waitForSent(4022, atLeast));
        }
        return h.sentOf<pto::shop::COpenEgg>(4022);
    }

    // Declared first and so destroyed last, after the fakes and the listener below.
    ScreenTestHarness h;
    engine::Scene* scene = nullptr;
    Lobby lobby;
    Scenes scenes;
    data::SceneManagerSlot* previousScenes = nullptr;
    std::unique_ptr<Fired> fired;
};

// --- the machine panels

TEST_F(PetEggLinks, DrawCostsTakeTheDiscountOnlyFromOne) {
    // A discount price replaces the full price from 1 upwards: 80 against 100 costs 80, and 1
    // costs 1. At 0 or -1 there is no discount and the full 100 is asked.
    struct Case {
        int discount, consume, cost;
    } cases[] = {{-1, 100, 100}, {0, 100, 100}, {80, 100, 80}, {1, 100, 1}};
    for (const Case& c : cases) {
        Plan ten = plan(2, c.consume);
        // Set here and not through plan(), so that the 0 case really sends a 0.
        ten.set_discountnums(c.discount);
        serverSends(4021, data({ten}));
        PetEggView* view = openMachine();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(textAt(view->getRoot(), "Root/Wnd_1/Cost/Num"), std::to_string(c.cost)) << c.discount;
        // Each case opens a fresh machine, so the cost read next is drawn from the next case's
        // data and not left over.
        tresk::testsupport::closeAsPress(view);
    }
}

TEST_F(PetEggLinks, TheFreeDrawIsReadyOnlyStrictlyAfterTheInterval) {
    Plan one = plan(1, 10);
    // Exactly 3600 seconds have passed, which equals the interval and is not yet enough.
    one.set_lastfreeopentime(static_cast<int32_t>(now() - kInterval));
    Plan three = plan(3, 10);
    // Here 3590 seconds have passed, so ten are left and the second machine shows a countdown.
    three.set_lastfreeopentime(static_cast<int32_t>(now() - kInterval + 10));
    serverSends(4021, data({one, three}));
    PetEggView* view = openMachine();
    engine::Node* root = view->getRoot();
    // At equality neither the cost nor the ready mark shows.
    EXPECT_FALSE(shown(root, "Root/Wnd_1/Cost_2"));
    EXPECT_FALSE(shown(root, "Root/Wnd_1/Tips_2"));
    EXPECT_TRUE(shown(root, "Root/Wnd_2/Tips_1"));
    EXPECT_EQ(textAt(root, "Root/Wnd_2/Tips_1"), CTimeMgr::TimeToHMS(10));
    // Now 3601 seconds have passed for the first machine, so its draw is ready, while the second
    // has 9 left.
    ScreenTestHarness::serverSeconds += 1;
    h.step(1.0f);
    EXPECT_TRUE(shown(root, "Root/Wnd_1/Tips_2"));
    EXPECT_FALSE(shown(root, "Root/Wnd_1/Cost_2"));
    EXPECT_EQ(textAt(root, "Root/Wnd_2/Tips_1"), CTimeMgr::TimeToHMS(9));
    // The second machine still counts down, so the refresh has to go on although the first is
    // done.
    EXPECT_TRUE(view->isScheduled("initEggSysPlan"));
    // Eleven seconds in all bring the second machine to 3601. Ten would have stopped it at exactly
    // 3600, where it is not ready.
    ScreenTestHarness::serverSeconds += 10;
    h.step(1.0f);
    EXPECT_TRUE(shown(root, "Root/Wnd_2/Tips_3"));
    // Both ready: the per-second refresh ends.
    EXPECT_FALSE(view->isScheduled("initEggSysPlan"));
}

// No egg data is delivered, so the store has no plan of any type when the window opens. The window
// must draw from that without failing, with costs of 0 and both single draws marked ready.
TEST_F(PetEggLinks, APlanNeverSentCostsNothingAndIsFree) {
    PetEggView* view = openMachine();
    engine::Node* root = view->getRoot();
    EXPECT_EQ(textAt(root, "Root/Wnd_1/Cost/Num"), "0");
    EXPECT_EQ(textAt(root, "Root/Wnd_2/Cost_2/Num"), "0");
    EXPECT_TRUE(shown(root, "Root/Wnd_1/Tips_2"));
    EXPECT_TRUE(shown(root, "Root/Wnd_2/Tips_3"));
}

TEST_F(PetEggLinks, TheLuckyNoticeFollowsFirstOpenOrThePlanTips) {
    // On a first opening the notice is text 96003 filled with the draws left. Otherwise it is the
    // plan's own tips, and with empty tips it is hidden and its text is empty.
    struct Case {
        bool first;
        int left;
        std::string tips;
        bool shown;
        std::string text;
    } cases[] = {{true, 3, "", true, "left 3"}, {false, 3, "soon", true, "soon"}, {false, 3, "", false, ""}};
    for (const Case& c : cases) {
        Plan ten = plan(4, 10);
        ten.set_firstopen(c.first);
        ten.set_sopenlefttimes(c.left);
        ten.set_plantips(c.tips);
        serverSends(4021, data({ten}));
        PetEggView* view = openMachine();
        EXPECT_EQ(shown(view->getRoot(), "Root/Lucky"), c.shown) << c.tips;
        EXPECT_EQ(textAt(view->getRoot(), "Root/Lucky/Text"), c.text);
        // This mark follows the first-open flag alone, so in the "soon" case the notice shows
        // without it.
        EXPECT_EQ(shown(view->getRoot(), "Root/Wnd_2/Tips_4"), c.first);
        tresk::testsupport::closeAsPress(view);
    }
}

// --- draws

TEST_F(PetEggLinks, AShortTenDrawOpensThePurchaseAndSendsNothing) {
    Plan one = plan(1, 10);  // free: last free time 0
    serverSends(4021, data({one, plan(2, 100)}));
    // One short of the 100 that the ten draw costs.
    setBalance(kCurrency, 99);
    PetEggView* view = openMachine();
    tap(view->getRoot(), "Root/Wnd_1/Btn_Ten");
    // The store remembers which draw could not be paid for, and the window may still draw: a tap
    // that sent nothing must not start the one-second guard, or the free draw tapped next would be
    // lost.
    EXPECT_EQ(eggs().getNotEnoughOpenType(), pto::shop::EGGSYS_OPEN_TYPE_2);
    EXPECT_TRUE(view->canLottery());
    // The free single draw goes; it is the only frame sent.
    tap(view->getRoot(), "Root/Wnd_1/Btn_One");
    // Waiting for one frame and finding only type 1 shows that the earlier tap on the ten draw
    // sent nothing.
    auto sent = draws(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].opentype(), pto::shop::EGGSYS_OPEN_TYPE_1);
    EXPECT_EQ(sent[0].eggplanid(), kPlanId);
}

// Two separate things hold back a repeated draw: a guard of about a second after a send, and the
// draw still waiting for its answer. The taps at 0.5 and 1.1 seconds meet them one after the
// other.
TEST_F(PetEggLinks, TapsWithinASecondOfADrawSendOne) {
    serverSends(4021, data({plan(4, 10)}));
    setBalance(kCurrency, 1000);
    PetEggView* view = openMachine();
    tap(view->getRoot(), "Root/Wnd_2/Btn_Ten");
    h.step(0.5f);
    tap(view->getRoot(), "Root/Wnd_2/Btn_Ten");
    h.step(0.6f);
    tap(view->getRoot(), "Root/Wnd_2/Btn_Ten");  // past the guard, but the draw is still out
    EXPECT_EQ(draws(1).size(), 1u);
    // The answer to the type 4 draw above. Once it is in and its animation is skipped, the machine
    // no longer waits and may draw again.
    pto::shop::SOpenEggResult r;
    r.set_opentype(pto::shop::EGGSYS_OPEN_TYPE_4);
    r.mutable_notice()->set_opttype(1);
    serverSends(4023, r);
    tap(view->getRoot(), "Ani_Mask");  // the draw's animation, skipped
    h.frames(3);
    tresk::testsupport::closeAsPress(scene->getChildByName("ResultOfPetEggView"));
    // Time for the guard to be over, so that nothing but a working button decides the next tap.
    h.step(1.1f);
    tap(view->getRoot(), "Root/Wnd_2/Btn_Ten");
    auto sent = draws(2);
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& m : sent) {
        EXPECT_EQ(m.opentype(), pto::shop::EGGSYS_OPEN_TYPE_4);
        EXPECT_EQ(m.eggplanid(), kPlanId);
    }
}

TEST_F(PetEggLinks, ARefusedDrawShowsTheTipAndArmsNoGuard) {
    setBalance(kCurrency, 1000);
    PetEggView* view = openMachine();  // disconnected: every send is refused
    // The balance covers the draw, so the missing connection is the one thing that stops it.
    tap(view->getRoot(), "Root/Wnd_2/Btn_Ten");
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_TRUE(view->canLottery());
    ASSERT_TRUE(h.connect());
    // Tapped straight after connecting, with no time stepped in between. It goes out only because
    // the refused send armed no guard.
    tap(view->getRoot(), "Root/Wnd_2/Btn_Ten");
    EXPECT_EQ(draws(1).size(), 1u);
}

// --- the animation and closing

TEST_F(PetEggLinks, TheAnimationPlaysByOpenTypeAndShowsTheResultOnce) {
    serverSends(4021, data({plan(4, 10)}));
    setBalance(kCurrency, 1000);
    PetEggView* view = openMachine();
    engine::Node* mask = view->getRoot()->getChildByName("Ani_Mask");
    // A result no draw of this machine asked for plays nothing and shows no result.
    {
        pto::shop::SOpenEggResult r;
        r.set_opentype(pto::shop::EGGSYS_OPEN_TYPE_4);
        r.mutable_notice()->set_opttype(1);
        serverSends(4023, r);
        h.frames(3);
        EXPECT_FALSE(mask->isVisible());
        EXPECT_EQ(scene->getChildByName("ResultOfPetEggView"), nullptr);
    }
    // Every case taps the same ten draw; the type in the answer is what picks the animation. Type
    // 1 plays "zidan_hit" and types 3 and 4 play "chengdan_hit". The last case ends the animation
    // early by a tap on the mask.
    struct Case {
        int type;
        const char* animation;
        bool skip;
    } cases[] = {{1, "zidan_hit", false}, {4, "chengdan_hit", false}, {3, "chengdan_hit", true}};
    for (const Case& c : cases) {
        fired->events.clear();
        h.step(1.1f);  // past the guard of the draw before
        tap(view->getRoot(), "Root/Wnd_2/Btn_Ten");
        pto::shop::SOpenEggResult r;
        r.set_opentype(static_cast<pto::shop::EGGSYS_OPEN_TYPE>(c.type));
        r.mutable_notice()->set_opttype(1);
        serverSends(4023, r);
        // Fatal, because everything after it reads the animation under the mask.
        ASSERT_TRUE(mask->isVisible());
        auto* ani = dynamic_cast<engine::SkeletonAnimation*>(mask->getChildByName("ani"));
        ASSERT_NE(ani, nullptr);
        ASSERT_NE(ani->getCurrent(0), nullptr);
        EXPECT_EQ(ani->getCurrent(0)->animation, c.animation);
        if (c.skip) {
            tap(view->getRoot(), "Ani_Mask");
        } else {
            // The hit event half a second in restarts the mask's particle.
            auto* particle = dynamic_cast<engine::ParticleSystem*>(mask->getChildByName("Particle"));
            ASSERT_NE(particle, nullptr);
            // The particle is stopped by hand so that finding it active later can only come from
            // the hit event.
            particle->stopSystem();
            // Eight frames of 0.05 make 0.4 seconds, just short of the event. The next four reach
            // 0.6, just past it, and the last 48 bring the total to 3 seconds, enough for the
            // animation to end.
            h.frames(8, 0.05f);
            EXPECT_FALSE(particle->isActive());
            h.frames(4, 0.05f);
            EXPECT_TRUE(particle->isActive());
            h.frames(48, 0.05f);
        }
        h.frames(3);
        EXPECT_FALSE(mask->isVisible());
        const auto& kids = scene->getChildren();
        // Counts the children instead of looking one up by name, because a lookup would not notice
        // a second result window.
        EXPECT_EQ(std::count_if(kids.begin(), kids.end(),
                                [](engine::Node* n) { return n->getName() == "ResultOfPetEggView"; }),
                  1)
            << c.type;
        tresk::testsupport::closeAsPress(scene->getChildByName("ResultOfPetEggView"));
        // The skeleton is taken away after each play, so the next case finds its own and not this
        // one.
        EXPECT_EQ(mask->getChildByName("ani"), nullptr);
    }
    // One opening sound for each of the three cases. The result nobody asked for, delivered at the
    // start, would have made it four.
    EXPECT_EQ(std::count(scenes.sounds.begin(), scenes.sounds.end(), PetEggView::kSoundOpen), 3);
}

// What the close does depends on whether a "WeaponView" is on the scene, which the fake lobby
// answers from the scene's real children. Without one, no jump is asked for and the recharge gift
// animation plays; with one, a jump to the island is asked for. The two closes also cover the
// button and the Back key.
TEST_F(PetEggLinks, ClosingOverTheIslandAsksForItsDataAgain) {
    PetEggView* view = openMachine();
    tap(view->getRoot(), "Root/Btn_Close");
    EXPECT_EQ(scene->getChildByName("PetEggView"), nullptr);
    EXPECT_TRUE(lobby.jumps.empty());
    EXPECT_EQ(lobby.giftAnimations, 1);
    engine::Node* island = tresk::testsupport::holderOnScene(scene, "WeaponView", 0, "WeaponView");
    ASSERT_NE(island, nullptr);
    view = openMachine();
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(scene->getChildByName("PetEggView"), nullptr);
    EXPECT_EQ(lobby.jumps, std::vector<int>{PetEggView::kIslandJump});
}

// --- the guide and the first-time panel

TEST_F(PetEggLinks, TheGuideFromStepOneTurnsToTheGuidedDraw) {
    ASSERT_TRUE(h.connect());
    // Set before the window opens, since the opening decides which guide page to show. Step 1 goes
    // straight to page two.
    eggs().setNowGuideStep(1);
    PetEggView* view = openMachine();
    engine::Node* guide = view->getChildByName(PetEggView::kGuideName);
    ASSERT_NE(guide, nullptr);
    EXPECT_FALSE(shown(guide, "Root/EggIntroduce_1"));
    EXPECT_TRUE(shown(guide, "Root/EggIntroduce_2"));
    // The first-time panel waits while the guide is up, and is checked again once the guide has
    // gone.
    EXPECT_FALSE(shown(view->getRoot(), "Root/Wnd_3"));
    // The first tap only moves the step on and reports it to the server, and the page stays. The
    // second tap, from step 2, sends the guided draw.
    tap(guide, "Root/EggIntroduce_2/Click");
    EXPECT_EQ(eggs().getNowGuideStep(), 2);
    ASSERT_TRUE(h.waitForSent(6013));
    auto steps = h.sentOf<pto::common::CUpdateGuideStep>(6013);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].step(), 2);
    EXPECT_EQ(steps[0].type(), 7);
    EXPECT_EQ(steps[0].guideversion(), 3);
    EXPECT_TRUE(shown(guide, "Root/EggIntroduce_2"));
    tap(guide, "Root/EggIntroduce_2/Click");
    auto sent = draws(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].opentype(), pto::shop::EGGSYS_OPEN_TYPE_3);
    // Gives the guide time to leave the window before it is looked up.
    h.frames(2);
    EXPECT_EQ(view->getChildByName(PetEggView::kGuideName), nullptr);
    EXPECT_TRUE(shown(view->getRoot(), "Root/Wnd_3"));
}

// Each page takes two taps from here: the first moves the step from 0 to 1 and keeps page one up,
// the second turns to page two. No connection is made, so turning the page does not depend on one.
TEST_F(PetEggLinks, TheGuideFromStepZeroShowsPageOneFirst) {
    eggs().setNowGuideStep(0);
    PetEggView* view = openMachine();
    engine::Node* guide = view->getChildByName(PetEggView::kGuideName);
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(shown(guide, "Root/EggIntroduce_1"));
    tap(guide, "Root/EggIntroduce_1/Click");
    EXPECT_EQ(eggs().getNowGuideStep(), 1);
    EXPECT_TRUE(shown(guide, "Root/EggIntroduce_1"));
    tap(guide, "Root/EggIntroduce_1/Click");
    EXPECT_FALSE(shown(guide, "Root/EggIntroduce_1"));
    EXPECT_TRUE(shown(guide, "Root/EggIntroduce_2"));
}

TEST_F(PetEggLinks, TheFirstTimePanelShowsUntilAcknowledgedOncePerDevice) {
    PetEggView* view = openMachine();
    EXPECT_TRUE(shown(view->getRoot(), "Root/Wnd_3"));
    // Closed unread: the next machine shows it again, as a second machine up beside it would.
    tresk::testsupport::closeAsPress(view);
    // Only the panel's own button writes the setting. Closing the window leaves it false.
    EXPECT_FALSE(engine::UserDefault::getInstance().getBoolForKey(PetEggView::kShownSetting, false));
    view = openMachine();
    EXPECT_TRUE(shown(view->getRoot(), "Root/Wnd_3"));
    tap(view->getRoot(), "Root/Wnd_3/Btn_Yes");
    EXPECT_FALSE(shown(view->getRoot(), "Root/Wnd_3"));
    // An egg change draws the machine again: the panel stays down.
    serverSends(4021, data({plan(1, 10)}));
    EXPECT_FALSE(shown(view->getRoot(), "Root/Wnd_3"));
    tresk::testsupport::closeAsPress(view);
    // The settings come back from their file.
    const std::string file = (h.scratchDir() / "settings.txt").string();
    engine::UserDefault::getInstance().setFilePath(file);
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey(PetEggView::kShownSetting, false));
    view = openMachine();
    EXPECT_FALSE(shown(view->getRoot(), "Root/Wnd_3"));
}

// --- chests, rates, reward lists, lucky stars

class PetEggChests : public PetEggLinks {
protected:
    void chests(std::vector<int> thresholds) {
        int id = 100;
        // Ids run from 100 in the order given, so thresholds {10, 50, 100} become rows 100, 101
        // and 102. Tests name chests by these ids when they mark one as opened or check a claim.
        for (int t : thresholds) {
            auto* r = row<config::shop::EggSysBoxRewardConfig>(id++);
            r->EggSystem = 2;
            r->OpenCount = t;
        }
        // Another machine's chest is not shown.
        row<config::shop::EggSysBoxRewardConfig>(99)->EggSystem = 1;
    }
    // Sends the draw counts and the opened chests, then opens the machine on them. Singles are
    // counted on plan 3 and tens on plan 4, and opened takes row ids, not positions.
    PetEggView* withProgress(int singles, int tens, std::vector<int> opened = {}) {
        Plan three = plan(3, 10);
        three.set_recopentimes(singles);
        Plan four = plan(4, 10);
        four.set_recopentimes(tens);
        auto m = data({three, four});
        for (int id : opened) {
            auto* box = m.add_obatineggbox();
            box->set_eggboxtype(2);
            box->set_eggboxid(id);
            box->set_opentime(1);
        }
        serverSends(4021, m);
        return openMachine();
    }
};

TEST_F(PetEggChests, ProgressCountsATenDrawAsTen) {
    chests({10, 50, 100});
    // Progress is singles plus ten times tens, measured against the last threshold, and reached is
    // a position from 0 with -1 for none. 3 and 4 make 43, past 10 only. 0 and 5 make exactly 50,
    // which already reaches the second chest. 5 and 20 make 205, and the bar stops at 100.
    struct Case {
        int singles, tens, reached;
        float bar;
    } cases[] = {{3, 4, 0, 43.f}, {0, 0, -1, 0.f}, {0, 5, 1, 50.f}, {5, 20, 2, 100.f}};
    for (const Case& c : cases) {
        PetEggView* view = withProgress(c.singles, c.tens);
        EXPECT_EQ(view->reachedChest(), c.reached) << c.singles << " " << c.tens;
        EXPECT_FLOAT_EQ(percentAt(view->getRoot(), "Root/Reward/Bar"), c.bar);
        for (int n = 1; n <= 3; ++n) {
            const std::string k = std::to_string(n);
            // Widget names count from 1 and reachedChest() from 0, hence the n - 1.
            EXPECT_EQ(shown(view->getRoot(), "Root/Reward/Jd_" + k + "/Finish"), n - 1 <= c.reached);
            EXPECT_EQ(widget(view->getRoot(), "Root/Reward/Reward_" + k)->isTouchEnabled(), n - 1 <= c.reached);
        }
        EXPECT_EQ(textAt(view->getRoot(), "Root/Reward/Jd_2/Tips"), "50");
        tresk::testsupport::closeAsPress(view);
    }
}

TEST_F(PetEggChests, AnOpenedChestShowsItsMarkAndTheClaimSendsTheRow) {
    chests({10, 50, 100});
    // 3 singles and 5 tens make 53, so the first two chests are reached, and the first of them,
    // row 100, is already opened.
    PetEggView* view = withProgress(3, 5, {100});
    engine::Node* root = view->getRoot();
    EXPECT_TRUE(shown(root, "Root/Reward/Get_1"));
    EXPECT_FALSE(shown(root, "Root/Reward/Particle_1"));
    EXPECT_FALSE(widget(root, "Root/Reward/Reward_1")->isTouchEnabled());
    EXPECT_TRUE(shown(root, "Root/Reward/Particle_2"));
    tap(root, "Root/Reward/Reward_1");  // ignored
    // The only claim that can go out. The frame carries the row's id, 101 for the second chest,
    // and not its position.
    tap(root, "Root/Reward/Reward_2");
    ASSERT_TRUE(h.waitForSent(4025));
    auto sent = h.sentOf<pto::shop::COpenEggBox>(4025);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].eggtype(), pto::shop::EGGSYS_OPEN_TYPE_3);
    EXPECT_EQ(sent[0].eggboxid(), 101);
}

TEST_F(PetEggChests, MissingRowsHideTheirChestsAndLeaveTheBarEmpty) {
    chests({10, 20});
    // 15 of 20 is 75 percent: with two rows the second is the last threshold and sets the full
    // length of the bar.
    PetEggView* view = withProgress(15, 0);
    engine::Node* root = view->getRoot();
    EXPECT_FLOAT_EQ(percentAt(root, "Root/Reward/Bar"), 75.f);
    EXPECT_FALSE(shown(root, "Root/Reward/Reward_3"));
    EXPECT_FALSE(shown(root, "Root/Reward/Check_3"));
    EXPECT_FALSE(widget(root, "Root/Reward/Reward_3")->isTouchEnabled());
    // Calls the handler directly, because a tap can't get through to a disabled widget. The
    // handler has to refuse by itself and logs the position counted from 0, so the third chest is
    // 2.
    tresk::testsupport::asPressOf(view, [&] { view->onClickOpenChestButton(widget(root, "Root/Reward/Reward_3")); });
    EXPECT_TRUE(h.logs.contains("chest 2 has no row"));
    tresk::testsupport::closeAsPress(view);
    // Done after the window is closed, so that no open window draws from released rows. With no
    // chest row left there is no last threshold to divide by, and the 45 draws sent next must
    // still give an empty bar.
    zeph::xconf::TableConfigs::releaseAllForTesting();
    setting(PetEggSystemDataManager::kPlanOneIntervalSetting, "60");
    view = withProgress(15, 3);
    EXPECT_FLOAT_EQ(percentAt(view->getRoot(), "Root/Reward/Bar"), 0.f);
    EXPECT_EQ(view->reachedChest(), -1);
}

// Rates come in hundredths of a percent, so 1250 reads "12.50". Plan 4 fills the first three slots
// and plan 2 the other four, each starting from grade 6.
TEST_F(PetEggChests, RatesKeepTheLastEntryOfAGradeAndIgnoreOthers) {
    Plan two = plan(2, 10);
    auto add = [](Plan& p, int grade, int val) {
        auto* d = p.add_dropprob();
        d->set_itemgrade(grade);
        d->set_percentval(val);
    };
    add(two, 3, 1250);
    // Plan 2 has no slot for grade 7, so this entry is dropped.
    add(two, 7, 900);
    add(two, 6, 1);
    // The second entry for grade 6 replaces the first, so the slot shows 0.05 and not 0.01.
    add(two, 6, 5);
    Plan four = plan(4, 10);
    add(four, 4, 10000);
    // Plan 4's slots end at grade 4, so this one shows nowhere, although plan 2 does have a slot
    // for grade 3.
    add(four, 3, 77);
    serverSends(4021, data({two, four}));
    PetEggView* view = openMachine();
    EXPECT_EQ(textAt(view->getRoot(), "Root/Btn_Rule/Tips/ScrollView/Text"), "||100.00|0.05|||12.50");
    // The text is already filled in when the window opens; the button only makes it visible.
    EXPECT_FALSE(shown(view->getRoot(), "Root/Btn_Rule/Tips"));
    tap(view->getRoot(), "Root/Btn_Rule");
    EXPECT_TRUE(shown(view->getRoot(), "Root/Btn_Rule/Tips"));
}

TEST_F(PetEggChests, RewardListsAndLuckyStars) {
    auto m = data();
    // Only type 4 gets a reward list, so the first machine's popup has nothing to list.
    auto* drop = m.add_plandrop();
    drop->set_plantype(pto::shop::EGGSYS_OPEN_TYPE_4);
    for (int id : {kSword, kPiece}) {
        auto* item = drop->add_planitem();
        item->set_itemid(id);
        item->set_itemnums(1);
    }
    RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
    // Sent out of time order on purpose. The list runs from newest to oldest, 300, 200, 100, which
    // puts the other user first and the player's own two entries after.
    for (auto [user, time] : {std::pair{"me", 100}, {"other", 300}, {"me", 200}}) {
        auto* star = m.add_eggsysluckystar();
        auto* info = star->mutable_userinfo();
        info->set_userid(user);
        info->set_nickname(std::string("nick-") + user);
        info->set_age(0);
        info->set_signature("");
        info->set_headicon(0);
        star->set_getitemnums(1);
        star->set_getplantype(pto::shop::EGGSYS_OPEN_TYPE_4);
        star->set_gettime(time);
        star->set_getitemid(kSword);
    }
    row<config::item::BaseItemConfig>(kSword)->Name = "Sword";
    serverSends(4021, m);
    PetEggView* view = openMachine();
    auto* list = view->getRoot()->getChildByPathAs<engine::ui::ListView>("Root/RankList/Page/List");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 3u);
    std::vector<bool> decor;
    for (auto* cell : list->getItems()) decor.push_back(shown(cell, "Btn_Head/_Decor"));
    // The decoration marks the player's own entries, matched by user id against the role store.
    EXPECT_EQ(decor, (std::vector<bool>{false, true, true}));

    tap(view->getRoot(), "Root/Wnd_2/Btn_Reward");
    engine::Node* popup = view->getChildByName(PetEggView::kShowWndName);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isWindowRoot()) << "a window of its own over the machines";
    EXPECT_TRUE(shown(popup, "Root/Wnd/Page/Page_2"));
    EXPECT_FALSE(shown(popup, "Root/Wnd/Page/Page_1"));
    auto* rewards = popup->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Page/Page_2/ItemWnd/List");
    ASSERT_NE(rewards, nullptr);
    EXPECT_EQ(rewards->getItems().size(), 2u);
    tap(view->getRoot(), "Root/Wnd_1/Btn_Reward");
    popup = view->getChildByName(PetEggView::kShowWndName);
    // The popup is looked up again after the second tap, since the one found before may have been
    // replaced.
    EXPECT_EQ(popup->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Page/Page_1/ItemWnd/List")->getItems().size(), 0u);

    tap(view->getRoot(), "Root/RankList/Icon");
    engine::Node* details = view->getChildByName(PetEggView::kGetListName);
    ASSERT_NE(details, nullptr);
    auto* rows = details->getChildByPathAs<engine::ui::ListView>("Root/List");
    ASSERT_EQ(rows->getItems().size(), 3u);
    engine::Node* first = rows->getItems()[0];
    EXPECT_EQ(textAt(first, "Name"), "nick-other");
    EXPECT_EQ(textAt(first, "Reward"), "Sword");
    // Formatted by the same call the window's date must agree with, so the check holds in whatever
    // time zone the test runs.
    EXPECT_EQ(textAt(first, "Date"), CTimeMgr::Instance()->GetLocalTimeString("%Y-%m-%d %H:%M:%S", 300));
}

// --- the result window

class PetEggResults : public PetEggLinks {
protected:
    // Builds the rows the result cells are drawn from: a piece that needs ten for a whole, a named
    // sword, and a pet card of grade six tied to its enhance row. The rows go with the tables in
    // the base destructor.
    PetEggResults() {
        auto* piece = row<config::item::BaseItemConfig>(kPiece);
        piece->Name = "Piece";
        piece->Classification = {3, 0, 0, 0, 0};
        piece->Compose = std::make_unique<config::item::BaseItemConfig::ComposeItemConfig>();
        auto cell = std::make_unique<config::item::BaseItemConfig::ComposeCell>();
        cell->Count = 10;
        piece->Compose->Cells.push_back(std::move(cell));
        row<config::item::BaseItemConfig>(kSword)->Name = "Sword";
        auto* card = row<config::skill::EnhanceConfig>(kCard);
        auto* pet = row<config::item::BaseItemConfig>(kPetCardItem);
        pet->Classification = {1, 0, 0, 0, 6};
        pet->Enhance = card;
    }
    // Describes one source item turned into a list of results. Further conversions can be nested
    // in it by the caller.
    static pto::backpack::SOptItemNotice_ConvItem conv(int src, int srcCount, std::vector<std::pair<int, int>> des) {
        pto::backpack::SOptItemNotice_ConvItem c;
        c.mutable_srcitem()->set_itemid(src);
        c.mutable_srcitem()->set_itemnums(srcCount);
        for (auto [id, n] : des) {
            auto* d = c.add_desitemlist();
            d->set_itemid(id);
            d->set_itemnums(n);
        }
        return c;
    }
    // Puts an opening straight into the store with no frame and no event. A window already up does
    // not redraw until the test fires one, and the conversions held from before stay until
    // holdConversions replaces them.
    void drawn(int type, std::vector<std::pair<int, int>> items) {
        eggs().lastOpenType = type;
        eggs().openShowItems.clear();
        for (auto [id, n] : items) {
            pto::shop::SOpenEggResult_OpenShow s;
            s.set_itemid(id);
            s.set_itemnums(n);
            eggs().openShowItems.push_back(s);
        }
    }
    static int shownCells(ResultOfPetEggView* v) {
        int n = 0;
        for (auto* c : v->cells()) n += c->isVisible();
        return n;
    }
    // The store's last opening converted these.
    static void holdConversions(std::vector<pto::backpack::SOptItemNotice_ConvItem> convs) {
        // A new notice each time, so conversions do not pile up. An empty list leaves a notice
        // that converted nothing, which is not the same as no notice.
        eggs().openNotice = std::make_unique<pto::backpack::SOptItemNotice>();
        for (auto& c : convs) *eggs().openNotice->add_convitemlist() = c;
    }
    // A result window opened now on the store's last opening.
    ResultOfPetEggView* openOnLastOpening() {
        return tresk::testsupport::asOpeningOf("ResultOfPetEggView", [&] {
            auto* made = dynamic_cast<ResultOfPetEggView*>(ui::neighbours::WindowMakers::make("ResultOfPetEggView"));
            if (made != nullptr) {
                scene->addChild(made, 200, "ResultOfPetEggView");
                made->showEggResult(eggs().lastOpenType);
            }
            return made;
        });
    }
};

TEST_F(PetEggResults, PagesFollowTheNotice) {
    struct Case {
        const char* name;
        bool convertible;
        bool sweep;
        std::vector<int> pages;  // the page after each back, 0 closed
    } cases[] = {{"plain", false, false, {0}}, {"converted", true, false, {2, 0}}, {"sweep", true, true, {0}}};
    for (const Case& c : cases) {
        drawn(2, {{kSword, 1}});
        pto::backpack::SOptItemNotice notice;
        *notice.add_convitemlist() = c.convertible ? conv(kPetCardItem, 1, {{kSword, 2}}) : conv(kSword, 1, {{kPiece, 3}});
        ResultOfPetEggView* view = openResult(&notice, c.sweep);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->page(), c.sweep ? 2 : 1) << c.name;
        EXPECT_EQ(shown(view->getRoot(), "Root/Btn_2"), c.sweep);
        EXPECT_EQ(shown(view->getRoot(), "Root/Btn"), !c.sweep);
        for (int expected : c.pages) {
            // A sweep result hides this button's parent, so the tap does nothing there and the
            // back handler is called directly instead.
            tap(view->getRoot(), "Root/Btn/Btn_1");
            if (c.sweep) tresk::testsupport::asPressOf(view, [&] { view->onClickButtonBack(nullptr); });
            h.frames(2);
            const bool open = scene->getChildByName("ResultOfPetEggView") != nullptr;
            EXPECT_EQ(open ? view->page() : 0, expected) << c.name;
            if (!open) break;
        }
        tresk::testsupport::closeAsPress(scene->getChildByName("ResultOfPetEggView"));
    }
}

// A sweep's result opens on the store's number of its reply: a later reply while it is up draws
// that reply's conversions, as a result opened now draws them.
TEST_F(PetEggResults, ASweepResultDrawsTheStoresLaterReplyAsAFreshOneDoes) {
    // An opening without items, so the cells counted below can only come from the sweep's
    // conversions.
    drawn(2, {});
    pto::backpack::SOptItemNotice first;
    *first.add_convitemlist() = conv(kPetCardItem, 1, {{kSword, 2}});
    ResultOfPetEggView* view = openResult(&first, true);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(shownCells(view), 1);
    const size_t shows = CEnhanceMgr::Instance()->getQueue.size();
    pto::backpack::SOptItemNotice second;
    *second.add_convitemlist() = conv(kPetCardItem, 1, {{kSword, 3}});
    *second.add_convitemlist() = conv(kPetCardItem, 1, {{kSword, 4}});
    // Stored while the window is up. The window has to follow the store by itself, as nothing here
    // asks it to redraw.
    keepSweep(&second);
    EXPECT_EQ(view->page(), 2);
    EXPECT_EQ(shownCells(view), 2);
    // Drawn again, without the pet shows of an arrival.
    EXPECT_EQ(CEnhanceMgr::Instance()->getQueue.size(), shows);
    tresk::testsupport::expectCopyDrawsAsWindow(view, scene);
}

TEST_F(PetEggResults, ThePieceBarMovesToTheNewShare) {
    // The balance already includes the 3 pieces drawn, so the player had 5 before. The bar starts
    // at 5 of 10, 50 percent, and the added share stands at 8 of 10, 80 percent.
    setBalance(kPiece, 8);
    drawn(1, {{kPiece, 3}});
    ResultOfPetEggView* view = openResult(nullptr, false);
    engine::Node* cell = view->cells()[0];
    EXPECT_EQ(textAt(cell, "BarPuzzle/Num"), "8/10");
    EXPECT_FLOAT_EQ(percentAt(cell, "BarPuzzle/Add"), 80.f);
    EXPECT_FLOAT_EQ(percentAt(cell, "BarPuzzle/Bar"), 50.f);
    // The bar waits for half a second and then moves evenly for one second: still 50 at 0.5,
    // halfway at 65 after 1.0, and 80 at 1.5.
    h.step(0.5f);
    EXPECT_FLOAT_EQ(percentAt(cell, "BarPuzzle/Bar"), 50.f);
    h.step(0.5f);
    EXPECT_NEAR(percentAt(cell, "BarPuzzle/Bar"), 65.f, 0.01f);
    h.step(0.5f);
    EXPECT_FLOAT_EQ(percentAt(cell, "BarPuzzle/Bar"), 80.f);
    // A finished bar leaves the list of running animations, so later frames no longer touch it.
    EXPECT_TRUE(view->barAnims().empty());
}

TEST_F(PetEggResults, PieceBarsStayInRange) {
    // Owning 1 after drawing 3 would give -2 before the draw, held at 0. Owning 30 of 10 would
    // give 270 and 300 percent, both held at 100. With a need of 0 there is nothing to divide by,
    // so the bar is hidden.
    struct Case {
        int owned, drawn, need;
        bool bar;
        float from, to;
    } cases[] = {{1, 3, 10, true, 0.f, 10.f}, {30, 3, 10, true, 100.f, 100.f}, {5, 3, 0, false, 0.f, 0.f}};
    for (const Case& c : cases) {
        // The table hands out const rows. This one was made by the fixture, so its need can be
        // changed in place before the window reads it.
        auto* piece = const_cast<config::item::BaseItemConfig*>(
            zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(kPiece));
        piece->Compose->Cells.front()->Count = c.need;
        setBalance(kPiece, c.owned);
        drawn(1, {{kPiece, c.drawn}});
        ResultOfPetEggView* view = openResult(nullptr, false);
        engine::Node* cell = view->cells()[0];
        EXPECT_EQ(shown(cell, "BarPuzzle"), c.bar) << c.owned;
        if (c.bar) {
            EXPECT_FLOAT_EQ(percentAt(cell, "BarPuzzle/Bar"), c.from);
            EXPECT_FLOAT_EQ(percentAt(cell, "BarPuzzle/Add"), c.to);
        }
        tresk::testsupport::closeAsPress(scene->getChildByName("ResultOfPetEggView"));
    }
}

TEST_F(PetEggResults, AMoneyConversionShowsTheCoinAndItsPrice) {
    drawn(2, {});
    pto::backpack::SOptItemNotice notice;
    *notice.add_convitemlist() = conv(kSword, 1, {{ItemManager::kCoin, 500}});
    ResultOfPetEggView* view = openResult(&notice, true);
    engine::Node* cell = view->cells()[0];
    ASSERT_TRUE(cell->isVisible());
    // The cell carries the kind of money and the amount in its tags, where the coin animation
    // picks them up later.
    EXPECT_EQ(cell->getStringTag(), "2");
    EXPECT_EQ(cell->getTag(), 500);
    engine::Node* item = cell->getChildByName("Item");
    EXPECT_NE(dynamic_cast<engine::SkeletonAnimation*>(item->getChildByName("ConvMoney")), nullptr);
    EXPECT_TRUE(shown(cell, "CastToCoin"));
    EXPECT_EQ(textAt(cell, "CastToCoin/Num"), "500");
    // Taken once the conversion skeleton is in place, so the growth checked below comes from the
    // later step alone. At 0.8 seconds nothing has been added; by 1.0 two more children are there.
    const size_t before = item->getChildren().size();
    h.step(0.8f);
    EXPECT_EQ(item->getChildren().size(), before);
    h.step(0.2f);
    EXPECT_EQ(item->getChildren().size(), before + 2);
}

TEST_F(PetEggResults, GradeSixCardsOpenOneShowPerUnitOnlyOnce) {
    drawn(2, {});
    pto::backpack::SOptItemNotice notice;
    *notice.add_convitemlist() = conv(kPetCardItem, 2, {{kSword, 1}});
    ResultOfPetEggView* view = openResult(&notice, false);
    // Two units of one card give two shows but a single sound. They can be counted because the
    // fixture marks a popup as already up, which makes each further show wait in the queue.
    EXPECT_EQ(CEnhanceMgr::Instance()->getQueue.size(), 2u);
    EXPECT_EQ(std::count(scenes.sounds.begin(), scenes.sounds.end(), ResultOfPetEggView::kSoundPetCard), 1);
    // Showing the page again opens nothing new.
    view->updateLayer(nullptr, false);
    view->updateLayer(nullptr, false);
    EXPECT_EQ(CEnhanceMgr::Instance()->getQueue.size(), 2u);
    CEnhanceMgr::Instance()->getQueue.clear();
    pto::backpack::SOptItemNotice flood;
    *flood.add_convitemlist() = conv(kPetCardItem, INT32_MAX, {{kSword, 1}});
    openResult(&flood, false);
    EXPECT_EQ(CEnhanceMgr::Instance()->getQueue.size(), static_cast<size_t>(ResultOfPetEggView::kMaxPetShowsPerNotice));
    EXPECT_TRUE(h.logs.contains("pet shows in one notice"));
}

TEST_F(PetEggResults, AnEggResultShowsTheStoresLastOpeningAndDrawsAnotherWithoutItsArrival) {
    drawn(2, {{kSword, 1}});
    holdConversions({conv(kPetCardItem, 1, {{kSword, 1}})});
    auto* view = openOnLastOpening();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(shownCells(view), 1);
    EXPECT_EQ(CEnhanceMgr::Instance()->getQueue.size(), 1u);
    // The draw-again button follows the open type: Btn_2 for type 2, and Btn_4 below for type 3.
    EXPECT_TRUE(shown(view->getRoot(), "Root/Btn/Btn_2"));
    const auto sounds = scenes.sounds.size();
    // The store holds another opening, of the second machine: the cells and draws again are its
    // own, and its arrival's pet show and sound are not played again by the old window.
    drawn(3, {{kSword, 1}, {kPiece, 3}});
    holdConversions({conv(kPetCardItem, 1, {{kSword, 1}})});
    // Stands in for the store's own news of a new opening, since drawn() and holdConversions()
    // change the store silently.
    data::fireEvent(&LogicEventSystem::PetEggResult);
    EXPECT_EQ(shownCells(view), 2);
    EXPECT_EQ(view->openType(), 3);
    EXPECT_FALSE(shown(view->getRoot(), "Root/Btn/Btn_2"));
    EXPECT_TRUE(shown(view->getRoot(), "Root/Btn/Btn_4"));
    EXPECT_EQ(CEnhanceMgr::Instance()->getQueue.size(), 1u);
    EXPECT_EQ(scenes.sounds.size(), sounds);
    // A redraw on the same opening adds no cell.
    data::fireEvent(&LogicEventSystem::OpenPetLottery);
    EXPECT_EQ(shownCells(view), 2);
}

// Another opening with fewer items leaves the last cells empty: they keep nothing of the opening
// before (the item's name its cell was given, the amount and money a conversion's coin animation
// reads), as the cells of a window opened on the new opening have nothing. An item no table names
// takes no cell, which would show what its last item left there.
TEST_F(PetEggResults, ACellTheNextOpeningLeavesEmptyKeepsNothingOfTheOneBefore) {
    drawn(2, {{kSword, 1}, {kPiece, 3}});
    ResultOfPetEggView* view = openOnLastOpening();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(shownCells(view), 2);
    // Makes sure the second cell really carried something from the first opening; otherwise the
    // comparison below would prove nothing.
    ASSERT_EQ(view->cells()[1]->getName(), std::to_string(kPiece));
    // Has no row in the item table, so it must be left out instead of taking a cell.
    constexpr int kUnnamed = 7770110;
    drawn(3, {{kSword, 1}, {kUnnamed, 1}});
    data::fireEvent(&LogicEventSystem::PetEggResult);
    // A second window opened fresh on the same opening is the measure: the old window's cells must
    // match its cells one by one, the empty ones included.
    ResultOfPetEggView* copy = openOnLastOpening();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(view->cells().size(), copy->cells().size());
    EXPECT_EQ(shownCells(view), 1);
    EXPECT_EQ(shownCells(copy), 1);
    for (size_t k = 0; k < view->cells().size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(view->cells()[k]->getName(), copy->cells()[k]->getName());
        EXPECT_EQ(view->cells()[k]->getTag(), copy->cells()[k]->getTag());
        EXPECT_EQ(view->cells()[k]->getStringTag(), copy->cells()[k]->getStringTag());
    }
}

// The conversions' page turned to stays the page shown when the store holds another opening: one
// that converted nothing shows nothing there (no title over empty cells), and the next turn
// closes the window, as a window opened on it and turned does; one that converts again shows its
// conversions.
TEST_F(PetEggResults, TheConversionsPageFollowsTheStoresOpeningAndShowsNoTitleOverNothing) {
    const char* kTitle = "Root/_Title/_Tag";
    drawn(2, {{kSword, 1}});
    holdConversions({conv(kPetCardItem, 1, {{kSword, 1}})});
    auto* view = openOnLastOpening();
    ASSERT_NE(view, nullptr);
    tap(view->getRoot(), "Root/Btn/Btn_1");
    h.frames(2);
    ASSERT_EQ(view->page(), 2);
    const std::string title = textAt(view->getRoot(), kTitle);
    ASSERT_FALSE(title.empty());
    ASSERT_EQ(shownCells(view), 1);

    drawn(3, {{kSword, 1}});
    // Pieces do not belong on the conversions page, so this opening leaves it with nothing to
    // show.
    holdConversions({conv(kSword, 1, {{kPiece, 3}})});
    data::fireEvent(&LogicEventSystem::PetEggResult);
    EXPECT_EQ(shownCells(view), 0);
    EXPECT_EQ(textAt(view->getRoot(), kTitle), "");

    drawn(4, {{kSword, 1}});
    holdConversions({conv(kPetCardItem, 1, {{kSword, 2}}), conv(kPetCardItem, 1, {{kSword, 3}})});
    data::fireEvent(&LogicEventSystem::PetEggResult);
    EXPECT_EQ(view->page(), 2);
    EXPECT_EQ(shownCells(view), 2);
    // The title has to come back by itself after it was emptied, and in the same words as before.
    EXPECT_EQ(textAt(view->getRoot(), kTitle), title);

    // The notice is there but converted nothing, so the page has nothing to hold the player and
    // going back closes the window.
    holdConversions({});
    data::fireEvent(&LogicEventSystem::PetEggResult);
    tap(view->getRoot(), "Root/Btn/Btn_1");
    h.frames(2);
    EXPECT_EQ(scene->getChildByName("ResultOfPetEggView"), nullptr);
}

TEST_F(PetEggResults, CellsStopAtTheLastOne) {
    // One more than the window's ten cells. The last item is dropped with a log line, not written
    // past the end.
    std::vector<std::pair<int, int>> eleven(11, {kSword, 1});
    drawn(2, eleven);
    ResultOfPetEggView* view = openResult(nullptr, false);
    EXPECT_EQ(shownCells(view), 10);
    EXPECT_TRUE(h.logs.contains("no cell left"));
    // Nested conversions flattened into more than ten cells.
    h.logs.clear();
    pto::backpack::SOptItemNotice notice;
    // Two results of its own and two in each of the five nested conversions make twelve, two more
    // than the cells can take.
    auto outer = conv(kSword, 1, {{kSword, 1}, {kSword, 1}});
    for (int i = 0; i < 5; ++i) *outer.add_convitem() = conv(kSword, 1, {{kSword, 1}, {kSword, 1}});
    *notice.add_convitemlist() = outer;
    view = openResult(&notice, true);
    EXPECT_EQ(shownCells(view), 10);
    EXPECT_TRUE(h.logs.contains("no cell left"));
}

// An automatic sync of the egg plans while the machine and a result are up: both draw the new
// price of the ten draw, and nothing opens.
TEST_F(PetEggResults, TheOpenMachineAndResultRedrawTheirCostsOnASync) {
    ASSERT_TRUE(h.connect());
    serverSends(4021, data({plan(2, 100)}));
    PetEggView* machine = openMachine();
    ASSERT_NE(machine, nullptr);
    drawn(2, {{kSword, 1}});
    ResultOfPetEggView* result = openResult(nullptr, false);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(textAt(machine->getRoot(), "Root/Wnd_1/Cost/Num"), "100");
    ASSERT_EQ(textAt(result->getRoot(), "Root/Cost/Cost_2/Num"), "100");
    pto::shop::SEggSystemData sync = data({plan(2, 70)});
    // Marks the data as the server's own sync, so the open windows take over the price and nothing
    // is opened for it.
    sync.set_autosyncdata(true);
    serverSends(4021, sync);
    EXPECT_EQ(textAt(machine->getRoot(), "Root/Wnd_1/Cost/Num"), "70");
    EXPECT_EQ(textAt(result->getRoot(), "Root/Cost/Cost_2/Num"), "70");
    // Compares the pointer: the result must be the same window redrawn, not a new one put in its
    // place.
    EXPECT_EQ(scene->getChildByName("ResultOfPetEggView"), result);
}

TEST_F(PetEggResults, DrawAgainAndSweepButtons) {
    ASSERT_TRUE(h.connect());
    setBalance(kCurrency, 1000);
    serverSends(4021, data({plan(4, 10)}));
    openMachine();
    drawn(4, {{kSword, 1}});
    ResultOfPetEggView* view = openResult(nullptr, false);
    EXPECT_TRUE(shown(view->getRoot(), "Root/Btn/Btn_5"));
    EXPECT_FALSE(shown(view->getRoot(), "Root/Btn/Btn_2"));
    tap(view->getRoot(), "Root/Btn/Btn_5");
    // Drawing again from the result turns the egg animation off for the coming answer.
    EXPECT_FALSE(eggs().getShowPetEggAni());
    auto sent = draws(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].opentype(), pto::shop::EGGSYS_OPEN_TYPE_4);
    tresk::testsupport::closeAsPress(scene->getChildByName("ResultOfPetEggView"));

    struct Case {
        const char* button;
        const char* event;
    } cases[] = {{"Root/Btn_2/Btn_1", "continue"}, {"Root/Btn_2/Btn_2", "sweep 1"}, {"Root/Btn_2/Btn_3", "sweep 5"}};
    for (const Case& c : cases) {
        fired->events.clear();
        // A sweep result without a notice is enough, because its buttons do not depend on what was
        // won.
        view = openResult(nullptr, true);
        tap(view->getRoot(), c.button);
        h.frames(2);
        // The list was cleared for this case, so the comparison shows that the button fired
        // exactly one event, with the right number of sweeps, before the window closed.
        EXPECT_EQ(fired->events, std::vector<std::string>{c.event});
        EXPECT_EQ(scene->getChildByName("ResultOfPetEggView"), nullptr) << c.button;
    }
}

}  // namespace peteggtest
