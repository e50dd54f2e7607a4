/*
 * Runs a test against live application singletons that are set up anew for it. SetUp writes and
 * loads the tables, prepares the host answers, scene and connection, and then starts the recharge
 * store. Data goes in as server messages through serve(), which returns once the store's handlers
 * have run. Taps go in through press(), and the resulting orders are read back from what the
 * server received. Since the stores, links and managers outlive a test, TearDown has to undo each
 * of these steps, including the pointers to doubles that are members of the fixture.
 */
#pragma once

// The recharge screens' bench: the shipped layouts over a scratch root holding the tables,
// the application's links (the host bridge answers the SDK getters, the scene manager keeps
// the guest flag), a server on 127.0.0.1 that decodes the orders, the recharge store fed
// through its own handlers, and a recording double of the lobby's openers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppLinks.h"
#include "config/InitConfigData.h"
#include "config/TableConfigs.h"
#include "data/LogicLink.h"
#include "data/StoreSlots.h"
#include "data/item/ItemManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Language.h"
#include "engine/host/HostBridge.h"
#include "engine/media/LayoutKinds.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "platform/DeviceManager.h"
#include "platform/SDKManager_Android.h"
#include "recharge/recharge.pb.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/data/StoreTables.h"
#include "tests/support/ScreenTestHarness.h"
#include "testkit/AppWays.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/SceneManager.h"

namespace rechargetest {

// JNI descriptor of a method that takes nothing and returns a String. The host bridge is given
// each answer under a method name together with such a signature.
constexpr const char* kTextSig = "()Ljava/lang/String;";
// What the host answers for the package (the device manager appends ".android").
constexpr const char* kOfficialHostPackage = "dud.uvuriraruvor.izedizu";
constexpr const char* kOverseaHostPackage = "dud.uvuriraruvor.izedizuoversea";
// SetUp stores this text as tip 3004, so a test that reads it back from tipText() knows the order
// was refused.
constexpr const char* kRefused = "not sent";
constexpr int kSdkRegion = 3;  // the region the platform SDK reports

// An aggregate that tests fill by position: {80, 8, 1200} sets id, type and price and leaves the
// rest at their defaults. Reordering the fields would silently change the meaning of those lists.
struct Product {
    int id;
    int type;
    // In hundredths of the currency: 9900 with money type 2 is drawn as "$99.00", 3000 with money
    // type 1 as "Y30".
    int price = 9900;
    int moneyType = 2;
    int firstGift = 0;
    int showType = 0;
    std::string effect = "";
    int overflowGift = 0;
    std::string icon = "gem.png";
};

// Derives the visible texts and the gem count from the id, so a check can tell which product a
// cell shows: product 2 gives "pack 2", "desc 2" and 20 gems.
inline pto::recharge::RechargeFiledItem product(const Product& p, int weight) {
    pto::recharge::RechargeFiledItem m;
    m.set_productid(p.id);
    m.set_moneytype(p.moneyType);
    m.set_price(p.price);
    m.set_obaingems(p.id * 10);
    m.set_prodectname("pack " + std::to_string(p.id));
    // Set even when empty, unlike the optional fields below; the icon test relies on sending an
    // empty name.
    m.set_showicon(p.icon);
    m.set_rechargefieldtype(p.type);
    m.set_prodectdesc("desc " + std::to_string(p.id));
    m.set_prodectdesc2("more " + std::to_string(p.id));
    m.set_showweight(weight);
    // Zero leaves the field out of the message altogether, and the same goes for the show type and
    // the overflow gift.
    if (p.firstGift != 0) m.set_firstgiftid(p.firstGift);
    if (p.showType != 0) m.set_showtype(p.showType);
    if (!p.effect.empty()) {
        auto* e = m.mutable_specialeffects();
        e->set_effectpath(p.effect);
        // Arbitrary but distinct offsets with different signs, which the particle test reads back
        // as the effect's position.
        e->set_posx(12);
        e->set_posy(-7);
    }
    if (p.overflowGift != 0) m.set_overflowgiftid(p.overflowGift);
    return m;
}

// Keeps the names in call order and drops the number, so a test can compare the whole sequence of
// lobby calls.
struct Openers : ui::neighbours::LobbyJumpCalls {
    void touchOpener(const std::string& name, int) override { calls.push_back(name); }
    std::vector<std::string> calls;
};

// One table row with its columns parted by spaces. For (2, "Fast chests", false, 0) they are 2,
// the title, right2.png, "about Fast chests", x, 0 and a dash. The flag decides whether the
// player's name is drawn on the right's icon.
inline std::string monthCardRow(int id, const std::string& title, bool showName, int tip) {
    return std::to_string(id) + " " + storetest::str(title) + " " + storetest::str("right" + std::to_string(id) + ".png") +
           " " + storetest::str("about " + title) + " " + (showName ? "o" : "x") + " " + std::to_string(tip) + " - \n";
}

class RechargeTest : public ::testing::Test {
protected:
    // The order matters: tables are written before init() loads them, and the store starts after
    // the connection is up. A failed ASSERT here makes gtest skip the test body, but TearDown
    // still runs.
    void SetUp() override {
        // The texts the screens look up by id: the refusal, the "first" and "half" badges, the
        // signs for money types 1 and 2, and a month card right's description.
        root.table("config.common.TipsModule",
                   storetest::textRow(3004, kRefused) + storetest::textRow(10916, "first") +
                       storetest::textRow(10917, "half") + storetest::textRow(13000, "Y") +
                       storetest::textRow(13001, "$") + storetest::textRow(9001, "right tip"));
        // Virtual hook, called while rows can still be added; a table written after the next line
        // would miss the load.
        tables();
        ASSERT_TRUE(InitConfigData::init());
        engine::FileUtils::getInstance().setSearchPaths({root.root.string(), std::string(TRESK_SOURCE_DIR) + "/res"});
        engine::registerMediaLayoutKinds();
        host().reset();
        DeviceManager::s_Instance.resetForTesting();
        setPackage(kOfficialHostPackage);
        host().setAnswer("getSDKVersion", kTextSig, std::string("sdk-4.2"));
        host().setAnswer("getVQMode", "()I", kSdkRegion);
        SDKManager::setCurrent(&sdk);
        // Joins the two arguments with '@', so an order's memo shows what was passed in: "pack
        // 42@600" is the product's name and its price.
        host().setMethod("getSDKMemo", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                         [](const std::vector<engine::HostValue>& args) {
                             return engine::HostValue{std::get<std::string>(args.at(0)) + "@" +
                                                      std::get<std::string>(args.at(1))};
                         });
        app::installLinks();
        SceneManager::Instance()->m_eSceneType = Scene_Main;
        SceneManager::Instance()->setIsVisitor(false);
        ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::install(&openers);
        // The screens draw the part before '#', so tests expect "Hero".
        RoleInfoManager::s_Instance.m_selfInfo.nickName = "Hero#1234";
        scene = uitest::TestCommonScene::create();
        h.runScene(scene);
        tresk::testsupport::asSceneEntry([] { PopBoxesManager::Instance()->init(); });
        ASSERT_TRUE(h.connect());
        // Drops any list an earlier test left before the handlers go in; init() is paired with
        // unregisterHandlers() in TearDown.
        RechargeManager::s_Instance.clear();
        RechargeManager::s_Instance.init();
    }
    // Windows go first, while the stores, links and popup manager they may still use exist. The
    // managers follow, and the host bridge is reset last.
    void TearDown() override {
        tresk::testsupport::asSceneLeave([&] { scene->removeAllChildrenWithCleanup(true); });
        RechargeManager::s_Instance.unregisterHandlers();
        RechargeManager::s_Instance.clear();
        // The openers are a member of this fixture, so the process-wide pointer must be cleared
        // before the object dies. The same holds for the SDK double further down.
        ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::install(nullptr);
        PopBoxesManager::Instance()->deInit();
        PopBoxesManager::destroy();
        MessageTip::deinit();
        SceneManager::destroyInstance();
        app::uninstallLinks();
        RoleInfoManager::s_Instance.m_selfInfo.clear();
        ItemManager::s_pItemManager.m_items.clear();
        zeph::xconf::TableConfigs::releaseAllForTesting();
        engine::setCurrentLanguage(0);
        DeviceManager::s_Instance.resetForTesting();
        SDKManager::setCurrent(nullptr);
        host().reset();
    }
    // More tables of a test's own, before the load.
    virtual void tables() {}

    static engine::HostBridge& host() { return engine::HostBridge::getInstance(); }
    // Also used midway through a test to change the edition; windows opened afterwards follow the
    // new package.
    static void setPackage(const std::string& hostPackage) {
        DeviceManager::s_Instance.resetForTesting();
        host().setAnswer("GetPackageName", kTextSig, hostPackage);
    }

    // The server's product list and pay data, through the recharge store's handlers.
    void serveProducts(const std::vector<Product>& list) {
        pto::recharge::SGetRechargeFields m;
        m.set_openrecharge(true);
        m.set_type(2);
        // Weights count 1, 2, 3 in the order given, and the tests find the products in that same
        // order. Position in the braces therefore equals position in the store's list.
        int weight = 0;
        for (const Product& p : list) *m.add_rechargeitem() = product(p, ++weight);
        serve(m);
    }
    // With gainFirstPay false the player counts as a newcomer for the badges. A product missing
    // from payTimes gets no entry in the message.
    void servePayData(bool gainFirstPay, const std::vector<std::pair<int, int>>& payTimes = {}) {
        pto::recharge::SRecharegeData m;
        m.set_gainfirstpay(gainFirstPay);
        m.set_receivefirstpay(false);
        for (const auto& [id, times] : payTimes) {
            auto* f = m.add_payfields();
            f->set_fieldid(id);
            f->set_paytimes(times);
        }
        serve(m);
    }
    // Takes the message id from the type, then runs the handlers, so the store is up to date on
    // return. A failed ASSERT leaves only this helper, not the calling test.
    template <class M>
    void serve(const M& m) {
        ASSERT_TRUE(h.deliver(data::LogicLink::idOf<M>(), m));
        h.handleAll();
    }

    // The orders the server decoded, waiting for `count` of them first.
    std::vector<pto::recharge::COrderRequest> orders(size_t count) {
        const int id = data::LogicLink::idOf<pto::recharge::COrderRequest>();
        // An EXPECT, because a function that returns a value cannot use ASSERT. After a timeout
        // the result may be short, so callers check its size before indexing. It holds all orders
        // of the test so far, not just the new ones.
        EXPECT_TRUE(h.waitForSent(id, count));
        return h.sentOf<pto::recharge::COrderRequest>(id);
    }
    // Counts without waiting, for checks that nothing was ordered.
    size_t orderCount() {
        return h.sentFrames(data::LogicLink::idOf<pto::recharge::COrderRequest>()).size();
    }

    // Thirty frames make a second, rounded to the nearest frame: 0.5 s gives 15.5, cut to 15
    // frames.
    void seconds(float s) { h.frames(static_cast<int>(s * 30.f + 0.5f)); }

    static std::string textOf(const engine::Node* n, const std::string& path) {
        auto* t = n != nullptr ? n->getChildByPathAs<engine::ui::Text>(path) : nullptr;
        return t == nullptr ? "<none>" : t->getString();
    }
    // A missing node counts as hidden, so a false result alone does not prove that the path
    // exists.
    static bool shown(const engine::Node* n, const std::string& path) {
        const engine::Node* c = n != nullptr ? n->getChildByPath(path) : nullptr;
        return c != nullptr && c->isVisible();
    }
    // A finished tap on the widget's centre, through the dispatcher.
    static void press(engine::Node* n) { pressAt(n, false); }
    // Near the bottom-left corner: a backdrop's part that no window covers.
    static void pressCorner(engine::Node* n) { pressAt(n, true); }
    // Both events use touch id 1 and the same world point, so the touch ends where it began, with
    // no drag. The point is computed from the widget's size at the moment of the press.
    static void pressAt(engine::Node* n, bool corner) {
        ASSERT_NE(n, nullptr);
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        ASSERT_NE(w, nullptr) << n->getName();
        auto& events = engine::Director::getInstance().getEventDispatcher();
        const engine::Size& size = w->getContentSize();
        const engine::Vec2 local = corner ? engine::Vec2(4, 4) : engine::Vec2(size.width / 2, size.height / 2);
        const engine::Vec2 p = w->convertToWorldSpace(local);
        events.touchBegan(1, p);
        events.touchEnded(1, p);
    }
    // Gives an empty string while no tip has been built, so it can be called before any tip was
    // shown.
    static std::string tipText() {
        MessageTip* tip = MessageTip::getInstance();
        if (tip == nullptr || tip->getRoot() == nullptr) return "";
        auto* label = tip->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips");
        return label != nullptr ? label->getString() : "";
    }

    // Must stay declared before the harness, which is constructed from its path; members are
    // initialised in declaration order.
    configtest::ScratchRoot root;
    tresk::testsupport::ScreenTestHarness h{root.root.string()};
    uitest::TestCommonScene* scene = nullptr;
    Openers openers;
    SDKManager_Android sdk;
};

}  // namespace rechargetest
