/*
 * Drives the recharge store's singleton with asks and purchases made as the app makes them and
 * with server answers as protobuf messages, then checks what it sends, fires, shows and pays. The
 * Device double and the fixture's recorders collect these results, and the tests read them and
 * often empty them between steps. An order reply can settle a queued purchase, wait for a visitor
 * to bind an account, or end as a document handed to Device::pay. The singleton keeps its state
 * between tests, so the fixture resets it before and after each one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/InitConfigData.h"
#include "data/Neighbours.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "recharge/recharge.pb.h"
#include "testkit/AppWays.h"
#include "tests/data/StoreFixture.h"
#include "tests/data/StoreTables.h"

namespace {

using storetest::textRow;
using Events = std::vector<std::string>;
using pto::recharge::RechargeFiledItem;

// Gives fixed answers in place of the real device and keeps the documents handed to pay(). The
// answers appear in expected values: region 7 and "sdk1" are in the bytes checked by
// PurchaseRequests, "1.2.3" in the iOS pay document.
struct Device : data::DeviceNeighbour {
    bool isJapaneseRecharge() override { return japanese; }
    int getSDKRegion() override { return 7; }
    std::string getSDKVersion() override { return "sdk1"; }
    // Joining with "/" shows which arguments arrived: an empty text with price 600 gives "/600",
    // and "memo" gives "memo/600".
    std::string getSDKMemo(const std::string& text, const std::string& price) override { return text + "/" + price; }
    std::string getVersionString() override { return "1.2.3"; }
    std::string getPackageName() override { return package; }
    std::string overseaAndroidPackageName() override { return "com.oversea.android"; }
    void pay(const std::string& document) override { paid.push_back(document); }
    bool japanese = false;
    // Differs from overseaAndroidPackageName() by default; PayDocuments makes the two equal to get
    // the lower-case product id.
    std::string package = "com.home.android";
    std::vector<std::string> paid;
};

// The kind decides which of the store's lists takes the product: 1 and 3 go to the regular list, 7
// to limit gifts, 8 to overflow, 9 to pre-orders and 10 to battle passes.
RechargeFiledItem product(int id, int weight, int kind = 1) {
    RechargeFiledItem p;
    p.set_productid(id);
    p.set_showweight(weight);
    p.set_rechargefieldtype(kind);
    return p;
}

// Reduces a list to its product ids in list order, so one comparison checks both the contents and
// the sorting.
std::vector<int> ids(const std::vector<RechargeFiledItem>& list) {
    std::vector<int> out;
    for (const auto& p : list) out.push_back(p.productid());
    return out;
}

class RechargeStore : public storetest::StoreTest {
protected:
    // The order matters: the texts go in before the config is loaded, the device and user are set
    // before the store starts, and the recorder watches last, so the refresh fired by clear() is
    // not recorded.
    RechargeStore() {
        // Tests compare against these texts directly: 13001 is the "$" of "$0.99", and 3004 is the
        // tip shown when a request is refused.
        root.table("config.common.TipsModule",
                   textRow(10901, "Wait") + textRow(10909, "Bind first") + textRow(10910, "Bind") +
                       textRow(10914, "Closed") + textRow(10915, "Visitors cannot") + textRow(13000, "Y") +
                       textRow(13001, "$") + textRow(13002, "EUR") + textRow(13003, "gold") + textRow(13004, "gems") +
                       textRow(13998, "K") + textRow(13999, "M") + textRow(3004, "not sent"));
        // gtest's ASSERT macros return from the function and cannot be used in a constructor, so
        // this is an EXPECT.
        EXPECT_TRUE(InitConfigData::init());
        data::Neighbour<data::DeviceNeighbour>::swap(&device);
        RoleInfoManager::s_Instance.m_selfInfo.userId = "alice";
        store.init();
        store.clear();
        // clear() acts as a logout and keeps queued purchases for their account, so an earlier
        // test's queue has to be emptied by hand.
        store.m_delayRechargeInfos.clear();
        store.m_answeredRechargeInfos.clear();
        recorder.watch(events.RechargeOpen, "Open", storetest::int1);
        recorder.watch(events.LimitRechargeClose, "LimitTaken");
    }
    ~RechargeStore() override {
        // The director's scheduler outlives the fixture, so timers aimed at these two scenes are
        // removed while the scenes still exist.
        engine::Director::getInstance().getScheduler().unscheduleAllForTarget(lobby.scene);
        engine::Director::getInstance().getScheduler().unscheduleAllForTarget(battle.scene);
        store.clear();
        store.m_delayRechargeInfos.clear();
        store.unregisterHandlers();
        // Tests change the user id, and a delivered order writes its area id here, so the whole
        // record is reset.
        RoleInfoManager::s_Instance.m_selfInfo = RoleInfo();
        // The device is a member and is destroyed right after this body, so the pointer to it must
        // be dropped first.
        data::Neighbour<data::DeviceNeighbour>::install(nullptr);
    }
    // The names of the sent messages, in order.
    std::vector<std::string> sentNames() {
        std::vector<std::string> out;
        for (const auto& s : sent) {
            if (s.id == data::LogicLink::idOf<pto::recharge::CGetRechargeFields>()) out.push_back("Fields");
            else if (s.id == data::LogicLink::idOf<pto::recharge::CGetRechargeData>()) out.push_back("Data");
            else if (s.id == data::LogicLink::idOf<pto::recharge::COrderRequest>()) out.push_back("Order");
            else out.push_back(std::to_string(s.id));
        }
        sent.clear();
        return out;
    }
    // The type is the page the answer belongs to, and the store passes it on: type 2 fires
    // "Open(2)".
    void fields(std::vector<RechargeFiledItem> items, bool open = true, int type = 2) {
        pto::recharge::SGetRechargeFields m;
        m.set_openrecharge(open);
        m.set_type(type);
        for (auto& p : items) *m.add_rechargeitem() = p;
        deliver(m);
    }
    // The helper shares its name with the data namespace. A name before "::" is looked up only
    // among namespaces, types and templates, so data::LogicLink still resolves inside this class.
    void data(int ask = 2, int64_t monthMs = 0) {
        pto::recharge::SRecharegeData m;
        m.set_gainfirstpay(false);
        m.set_receivefirstpay(true);
        m.set_monthcardsurplustime(monthMs);
        m.set_askparam(ask);
        deliver(m);
    }
    // The defaults stand for fields left unset: key -2 sends no ipaparam, while -1 is a real value
    // that cancels the account's queue. A negative payType likewise leaves the pay type unset.
    static pto::recharge::SOrderResponse order(int key = -2, int payType = -1) {
        pto::recharge::SOrderResponse m;
        if (key != -2) m.set_ipaparam(key);
        if (payType >= 0) m.set_paytype(payType);
        auto* o = m.mutable_cporder();
        o->set_account("acc");
        o->set_proid("Gem.Pack_60");
        o->set_price(600);
        o->set_areaid(5);
        o->set_cporder("ord-1");
        o->set_productname("Gems");
        m.set_vq2param("secret-pay-text");
        return m;
    }
    // Advances time in steps of 0.1 s, as running frames would, so that repeating timers get their
    // turns. A remainder below one step is dropped: 0.25 s gives two steps.
    void stepScheduler(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10); ++i) engine::Director::getInstance().getScheduler().update(0.1f);
    }
    // Where the app asks: page 1 is the lobby's own ask on its login notice, any other page a
    // player's press on the VIP window; a purchase is a press in the recharge window; the
    // queued purchases go again on the lobby's login notice.
    void open(int page, bool force) {
        auto ask = [&] { store.OpenRecharge(page, force); };
        if (page == 1)
            tresk::testsupport::asNoticeTo("MainScene", ask);
        else
            tresk::testsupport::asPressOf(std::string("VIPView"), ask);
    }
    // Forwards any argument list, so both overloads of SendRechargeCmd, by product number and by
    // product name with a key, go through the same press.
    template <class... A>
    void purchase(A&&... a) {
        tresk::testsupport::asPressOf(std::string("RechargeHUD"),
                                      [&] { store.SendRechargeCmd(std::forward<A>(a)...); });
    }
    void queuePurchase(const std::string& proid, int price, const std::string& text) {
        tresk::testsupport::asPressOf(std::string("RechargeHUD"),
                                      [&] { store.PushBackDelayRechargeInfos(proid, price, text); });
    }
    void loginAnswer() {
        tresk::testsupport::asNoticeTo("MainScene", [this] { store.DoDelayRecharge(); });
    }

    Device device;
    // A reference to the one shared store, unlike the device above, which is new for each test.
    RechargeManager& store = RechargeManager::s_Instance;
};

// A page opens at once only if the lists and the data have arrived, a regular product is present
// and nothing forces a new ask. Otherwise only the missing part is requested, and force requests
// the lists again. In these rows the waiting box appears for page 2 alone.
TEST_F(RechargeStore, OpenRechargeAsksForWhatIsMissing) {
    struct Case {
        bool lists, data, regular;
        int page;
        bool force;
        std::vector<std::string> sent;
        Events fired;
        bool box;
    };
    const std::vector<Case> cases = {
        {true, true, true, 2, false, {}, {"Open(2)"}, false},
        {true, true, false, 2, false, {"Fields"}, {}, true},
        {true, true, true, 2, true, {"Fields"}, {}, true},
        {false, false, false, 3, false, {"Fields", "Data"}, {}, false},
        {true, false, true, 2, false, {"Data"}, {}, true},
        {false, true, true, 1, false, {"Fields"}, {}, false},
    };
    for (const Case& c : cases) {
        // Packs the row into one number: page 2 with lists but no data reads as 210.
        SCOPED_TRACE(c.page * 100 + c.lists * 10 + c.data);
        store.clear();
        recorder.take();  // the clear's own refresh
        store.m_listsReceived = c.lists;
        store.m_rechargeData.received = c.data;
        // Without this product the regular list is empty, and the store asks for the lists again
        // even though they count as received.
        if (c.regular) store.m_rechargeItems.push_back(product(1, 1));
        views.made.clear();
        open(c.page, c.force);
        EXPECT_EQ(sentNames(), c.sent);
        EXPECT_EQ(recorder.take(), c.fired);
        EXPECT_EQ(views.made, c.box ? std::vector<std::string>{"LinkingBox(Wait,auto)"} : std::vector<std::string>{});
    }
    // Refused by the connection: no waiting box, and the network tip when a player opened it.
    const auto recording = data::LogicLink::setSendSink(nullptr);
    for (int page : {1, 2, 3}) {
        SCOPED_TRACE(page);
        store.clear();
        views.made.clear();
        views.tips.clear();
        open(page, false);
        EXPECT_TRUE(views.made.empty());
        EXPECT_EQ(views.tips, page == 1 ? std::vector<std::string>{} : std::vector<std::string>{"not sent"});
    }
    data::LogicLink::setSendSink(recording);

    // The region and page travel as given; the Japanese store has its own region.
    store.clear();
    // Set before the ask, because the region is part of the request. The clear above it makes both
    // requests go out, so both can be checked for page 3.
    device.japanese = true;
    open(3, false);
    auto requests = takeSent<pto::recharge::CGetRechargeFields>();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].SerializeAsString(), std::string("\x08\xa1\x9c\x01\x10\x03", 6));
    auto asks = takeSent<pto::recharge::CGetRechargeData>();
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].askparam(), 3);
}

// The page's wait is the store's state, told to the scene's spinner at its start and once at
// its end, whichever way it ends.
TEST_F(RechargeStore, ThePagesWaitEndsOnceWhicheverWayItEnds) {
    struct Case {
        const char* name;
        std::function<void()> then;
        bool stillOut;
    };
    // The wait is for page 2 and needs both answers for that page, in either order. A closed store
    // ends it whatever page the answer names, as do a lost connection and a clear.
    const std::vector<Case> cases = {
        {"the lists only", [this] { fields({product(1, 1)}); }, true},
        {"both answers", [this] { data(); fields({product(1, 1)}); }, false},
        {"another page's answers", [this] { fields({product(1, 1)}, true, 3); data(3); }, true},
        {"a closed store", [this] { fields({}, false); }, false},
        {"a closed store asked for another page", [this] { fields({}, false, 3); }, false},
        {"a dropped connection",
         [this] { events.LogicNetClosed.FireEvent(engine::doors::key(), LogicEventArgs(), true); }, false},
        {"the account's clear", [this] { store.clear(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.clear();
        views.made.clear();
        // Reset after clear(), which can itself end a wait left from the row before and would add
        // to the counts.
        views.linkingBoxHolds = views.linkingBoxHides = 0;
        open(2, false);
        EXPECT_EQ(views.made, std::vector<std::string>{"LinkingBox(Wait,auto)"});
        ASSERT_TRUE(store.pageWaiting());
        c.then();
        EXPECT_EQ(store.pageWaiting(), c.stillOut);
        EXPECT_EQ(views.linkingBoxHides, c.stillOut ? 0 : 1);
        // A drop ends one still out; nothing ends a wait twice.
        events.LogicNetClosed.FireEvent(engine::doors::key(), LogicEventArgs(), true);
        data();
        EXPECT_EQ(views.linkingBoxHides, 1);
        EXPECT_EQ(views.linkingBoxHolds, 1);
    }
    // Asked again while out: the earlier wait ends as the new one starts.
    store.clear();
    views.linkingBoxHolds = views.linkingBoxHides = 0;
    open(2, false);
    open(2, true);
    // Two starts against one end leave exactly one wait out, the newer one.
    EXPECT_EQ(views.linkingBoxHolds, 2);
    EXPECT_EQ(views.linkingBoxHides, 1);
    EXPECT_TRUE(store.pageWaiting());
}

TEST_F(RechargeStore, FieldListsSortedAndClosedStore) {
    // Sorted by weight, then by id: 7 and 12 both weigh 5 and arrive as 12, 7 but come out as 7,
    // 12. Product 20 has weight 0 and leads.
    fields({product(12, 5), product(7, 5), product(3, 1), product(20, 0, 3), product(30, 2, 7), product(31, 1, 7),
            product(40, 1, 8), product(50, 1, 9), product(60, 1, 10)});
    EXPECT_EQ(ids(store.m_rechargeItems), (std::vector<int>{20, 3, 7, 12}));  // a month card is regular
    EXPECT_EQ(ids(store.m_limitGiftItems), (std::vector<int>{31, 30}));
    EXPECT_EQ(ids(store.m_overflowItems), (std::vector<int>{40}));
    EXPECT_EQ(ids(store.m_preOrderItems), (std::vector<int>{50}));
    EXPECT_EQ(ids(store.m_battlePassItems), (std::vector<int>{60}));
    EXPECT_TRUE(store.m_listsReceived);
    EXPECT_EQ(recorder.take(), (Events{"Open(2)"}));

    fields({}, true, 3);  // open without products: the lists stay
    EXPECT_EQ(ids(store.m_rechargeItems), (std::vector<int>{20, 3, 7, 12}));
    EXPECT_EQ(recorder.take(), (Events{"Open(3)"}));

    // A closed answer changes no list, even when it carries products, but the lists no longer
    // count as received, so the next ask requests them again. Only the second answer shows the
    // tip.
    fields({product(1, 1)}, false);
    fields({product(1, 1)}, false);
    EXPECT_EQ(views.tips, (std::vector<std::string>{"Closed"}));  // quiet the first time
    EXPECT_FALSE(store.m_listsReceived);
    EXPECT_EQ(ids(store.m_rechargeItems), (std::vector<int>{20, 3, 7, 12}));
    EXPECT_TRUE(recorder.take().empty());
    // No wait was shown for these answers: none ends.
    EXPECT_EQ(views.linkingBoxHides, 0);

    auto overflow = product(41, 1, 8);
    overflow.set_overflowgiftid(900);
    fields({overflow});
    ASSERT_NE(store.getOverFlowRechagerItemById(900), nullptr);
    // The lookup goes by overflow gift id, so the product's own id 41 finds nothing.
    EXPECT_EQ(store.getOverFlowRechagerItemById(41), nullptr);
}

TEST_F(RechargeStore, RechargeDataAndCardEnds) {
    // Before any answer the card's end is 0, so the time left is minus the current clock.
    EXPECT_EQ(store.getMonthCardLeftTime(), -storetest::FakeClock::seconds);
    pto::recharge::SRecharegeData m;
    auto* f = m.add_payfields();
    f->set_fieldid(9);
    f->set_paytimes(2);
    m.set_gainfirstpay(false);
    m.set_receivefirstpay(true);
    m.set_monthcardsurplustime(90999);
    m.set_yearcardsurplustime(-1999);
    m.set_askparam(3);
    deliver(m);
    // Milliseconds are cut toward zero when turned into seconds: 90999 becomes 90, and -1999
    // becomes -1, which puts the year card's end one second before now.
    EXPECT_EQ(store.getMonthCardLeftTime(), 90);
    EXPECT_EQ(store.m_rechargeData.yearCardEnd, storetest::FakeClock::seconds - 1);
    EXPECT_EQ(store.getRechargePayTimes(9), 2);
    EXPECT_EQ(store.getRechargePayTimes(8), 0);
    EXPECT_FALSE(store.m_rechargeData.gainFirstPay);
    EXPECT_EQ(recorder.take(), (Events{"Open(3)"}));
}

// The first form sends a product number and price as fields. The second sends a product name and a
// key, and its price travels only inside the memo text.
TEST_F(RechargeStore, PurchaseRequests) {
    purchase(15, 600, "");
    purchase("gem.60", 600, 4, "memo");
    auto requests = takeSent<pto::recharge::COrderRequest>();
    ASSERT_EQ(requests.size(), 2u);
    // ProductId 15, Price 600, SdkVersion, SdkMemo "/600", Region 7, BindAccount.
    EXPECT_EQ(requests[0].SerializeAsString(), std::string("\x08\x0f\x10\xd8\x04\x22\x04sdk1\x2a\x04/600\x30\x07\x48\x01", 21));
    EXPECT_FALSE(requests[1].has_productid());
    EXPECT_FALSE(requests[1].has_price());
    EXPECT_EQ(requests[1].proid(), "gem.60");
    EXPECT_EQ(requests[1].ipaparam(), 4);
    EXPECT_EQ(requests[1].sdkmemo(), "memo/600");
    sceneManager.visitor = true;
    purchase(15, 600, "");
    // For a visitor the same purchase goes out marked as not bound.
    EXPECT_FALSE(takeSent<pto::recharge::COrderRequest>()[0].bindaccount());
}

// Type 1 or an unset type pays with the built document, 2 with the order's vq2param text as it is,
// while 3 and 9 pay nothing. In each case the order is no longer pending and its area id is
// stored.
TEST_F(RechargeStore, PayTypes) {
    struct Case {
        int payType;
        std::string paid;  // "doc" for the pay document
    };
    for (const Case& c : std::vector<Case>{{1, "doc"}, {2, "secret-pay-text"}, {3, ""}, {-1, "doc"}, {9, ""}}) {
        SCOPED_TRACE(c.payType);
        device.paid.clear();
        configtest::LogCapture log;
        deliver(order(-2, c.payType));
        EXPECT_EQ(store.m_pendingOrder, nullptr);
        EXPECT_EQ(RoleInfoManager::s_Instance.m_selfInfo.areaId, 5);
        if (c.paid.empty()) {
            EXPECT_TRUE(device.paid.empty());
        } else {
            ASSERT_EQ(device.paid.size(), 1u);
            if (c.paid == "doc")
                EXPECT_EQ(device.paid[0].substr(0, 21), R"({"uid":"acc","roleId")");
            else
                EXPECT_EQ(device.paid[0], c.paid);
        }
        // The pay text, memo and document reach the log only as lengths.
        EXPECT_FALSE(log.contains("secret-pay-text")) << log.all();
        EXPECT_TRUE(log.contains("vq2param length=15")) << log.all();
        EXPECT_TRUE(log.contains("areaId=5")) << log.all();
    }
}

TEST_F(RechargeStore, VisitorIsAskedToBindFirst) {
    sceneManager.visitor = true;
    deliver(order());
    EXPECT_TRUE(device.paid.empty());
    // Unlike a bound account's order, this one stays pending and nothing is paid yet.
    EXPECT_NE(store.m_pendingOrder, nullptr);
    // The scene's box offers the binding; the order waits for the bound account's answer.
    EXPECT_EQ(views.boxes, (std::vector<std::string>{"Bind first||Bind"}));
}

// A reply whose key matches a queued purchase removes that entry and pays once, so a repeat is
// ignored. A key that was never queued pays each time, and -1 empties the queue without paying.
TEST_F(RechargeStore, DelayedPurchasesAgainstOrderReplies) {
    sceneManager.sceneType = 2;  // no timer scene: queued only
    queuePurchase("a", 100, "");
    queuePurchase("b", 200, "");
    const int k0 = store.m_delayRechargeInfos[0].key;
    const int k1 = store.m_delayRechargeInfos[1].key;
    EXPECT_EQ(k1, k0 + 1);
    EXPECT_TRUE(sent.empty());

    deliver(order(k0));
    deliver(order(k0));  // repeated: paid once
    EXPECT_EQ(device.paid.size(), 1u);
    ASSERT_EQ(store.m_delayRechargeInfos.size(), 1u);
    EXPECT_EQ(store.m_delayRechargeInfos[0].key, k1);
    deliver(order(k0 + 1000));  // never queued: paid each time
    deliver(order(k0 + 1000));
    EXPECT_EQ(device.paid.size(), 3u);
    deliver(order(-1));
    EXPECT_TRUE(store.m_delayRechargeInfos.empty());
    EXPECT_EQ(device.paid.size(), 3u);

    // A visitor is told and the queue dropped.
    queuePurchase("c", 300, "");
    sceneManager.visitor = true;
    loginAnswer();
    EXPECT_EQ(views.boxes, (std::vector<std::string>{"Visitors cannot"}));
    EXPECT_TRUE(store.m_delayRechargeInfos.empty());
}

// A queued purchase goes at once and again at each login until its answer; no timer of the
// store's or of a scene's resends it meanwhile.
TEST_F(RechargeStore, QueuedPurchasesGoAtOnceAndAgainAtEachLoginUntilAnswered) {
    queuePurchase("a", 100, "x");
    queuePurchase("b", 200, "y");
    const int k0 = store.m_delayRechargeInfos[0].key;
    // Each new entry sends the whole queue again: one request for the first purchase and two for
    // the second make three.
    EXPECT_EQ(takeSent<pto::recharge::COrderRequest>().size(), 3u);  // a, then a and b
    stepScheduler(6.1f);
    EXPECT_TRUE(takeSent<pto::recharge::COrderRequest>().empty());
    deliver(order(k0));
    loginAnswer();
    auto resent = takeSent<pto::recharge::COrderRequest>();
    ASSERT_EQ(resent.size(), 1u);
    EXPECT_EQ(resent[0].proid(), "b");
    deliver(order(k0 + 1));
    loginAnswer();
    EXPECT_TRUE(takeSent<pto::recharge::COrderRequest>().empty());

    // In battle likewise.
    sceneManager.sceneType = 4;
    queuePurchase("c", 300, "");
    stepScheduler(6.1f);
    // One request, not more, also shows that the two answered purchases have left the queue.
    EXPECT_EQ(takeSent<pto::recharge::COrderRequest>().size(), 1u);
    deliver(order(-1));
    loginAnswer();
    EXPECT_TRUE(takeSent<pto::recharge::COrderRequest>().empty());
}

// Queue entries belong to the user id that made them. A login, visitor notice or cancel under
// another id leaves them alone, and they go out when their owner logs in again.
TEST_F(RechargeStore, DelayedPurchasesStayWithTheirAccount) {
    sceneManager.sceneType = 2;
    queuePurchase("a", 100, "");
    store.clear();  // logout
    RoleInfoManager::s_Instance.m_selfInfo.userId = "bob";
    loginAnswer();
    EXPECT_TRUE(takeSent<pto::recharge::COrderRequest>().empty());
    sceneManager.visitor = true;
    loginAnswer();  // bob's visitor notice drops nothing of alice's
    EXPECT_EQ(store.m_delayRechargeInfos.size(), 1u);
    deliver(order(-1));  // bob's cancel leaves alice's purchase
    EXPECT_EQ(store.m_delayRechargeInfos.size(), 1u);
    sceneManager.visitor = false;
    RoleInfoManager::s_Instance.m_selfInfo.userId = "alice";
    loginAnswer();
    // Scene type 2 holds back the send at queuing time, but not the one at login.
    EXPECT_EQ(takeSent<pto::recharge::COrderRequest>().size(), 1u);
}

// Only field type 3 counts as a month card. Each such notice is tracked, but a second one adds no
// second window, and in battle the window is marked as pending instead.
TEST_F(RechargeStore, MonthCardNoticeLimitGiftAndLogout) {
    pto::recharge::SPaySuccessNotice notice;
    notice.set_rechargefieldtype(1);
    deliver(notice);
    EXPECT_TRUE(sceneManager.tracked.empty());
    notice.set_rechargefieldtype(3);
    deliver(notice);
    deliver(notice);
    EXPECT_EQ(lobby.children(), (std::vector<std::pair<std::string, int>>{{"UserGetMonthCard", 400}}));
    sceneManager.sceneType = 4;
    deliver(notice);
    EXPECT_TRUE(store.m_monthCardWindowPending);
    EXPECT_EQ(sceneManager.tracked, (std::vector<std::string>{"Month_card", "Month_card", "Month_card"}));
    // Whoever hears it shows it, not the lobby: with none shown, a hearer takes it.
    sceneManager.sceneType = 3;
    // Lowered by hand after the battle notice, so the later check shows that a notice taken by a
    // hearer does not raise it again.
    store.m_monthCardWindowPending = false;
    storetest::lobbyShown() = false;
    int heard = 0;
    notices.hear<data::MonthCardNotice>([&heard](const data::MonthCardNotice&) {
        ++heard;
        return true;
    });
    deliver(notice);
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(store.m_monthCardWindowPending);
    // lobbyShown() returns a reference to shared state, so the value is put back.
    storetest::lobbyShown() = true;

    deliver(pto::recharge::SLimitGiftRewardTaken());  // no gift: only the refresh
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_EQ(sentNames(), (std::vector<std::string>{"Fields", "Data"}));
    fields({product(30, 1, 7)});
    // Drops the "Open(2)" fired by the lists, leaving only the event of the reward.
    recorder.take();
    deliver(pto::recharge::SLimitGiftRewardTaken());
    EXPECT_TRUE(store.m_limitGiftItems[0].limitgift().rewardtaked());
    EXPECT_EQ(recorder.take(), (Events{"LimitTaken"}));
    EXPECT_EQ(sentNames(), (std::vector<std::string>{"Fields", "Data"}));

    sceneManager.visitor = true;
    // Gives clear() a pending order to drop, since a visitor's order is kept waiting.
    deliver(order());
    store.clear();
    EXPECT_EQ(store.m_pendingOrder, nullptr);
    EXPECT_FALSE(store.m_monthCardWindowPending);
    EXPECT_TRUE(store.m_limitGiftItems.empty());
    EXPECT_TRUE(store.m_rechargeData.gainFirstPay);
    EXPECT_TRUE(store.m_quietClosedReply);
}

TEST_F(RechargeStore, PriceText) {
    struct Case {
        int type;
        float price;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{3, 999.99f, "999.99 EUR"},
                                           {3, 1000.0f, "1K EUR"},
                                           {3, 1500.0f, "2K EUR"},
                                           {3, -999.5f, "-999.50 EUR"},
                                           {3, 1000000.0f, "1M EUR"},
                                           {3, 2.5e9f, "2500M EUR"},
                                           {1, 6.0f, "Y6"},
                                           {2, 0.99f, "$0.99"},
                                           {4, 60.0f, "60 gold"},
                                           {5, 7.5f, "8 gems"},
                                           {6, 10.0f, ""}}) {
        EXPECT_EQ(RechargeManager::PriceToString(c.type, c.price), c.text) << c.type << " " << c.price;
    }
    // The largest floats need 39 digits before the decimal point, so the text must not be cut by a
    // short buffer.
    EXPECT_EQ(RechargeManager::PriceToString(1, 3.4e38f).size(), 40u);  // one text and 39 digits
}

TEST_F(RechargeStore, PayDocuments) {
    // The quote in the id checks escaping: it must appear as \" inside the documents.
    RoleInfoManager::s_Instance.m_selfInfo.userId = "r\"1";
    pto::recharge::CPOrder o = order().cporder();
    o.set_productid(3);
    o.set_payindex(2);
    o.set_productnums(1);
    o.set_channel(9);
    o.set_guid("g");
    // The vq2param text is not part of the CPOrder passed in; the Android document takes it from
    // the pending order.
    store.m_pendingOrder = std::make_unique<pto::recharge::SOrderResponse>(order());
    const std::string memo = R"({"productId":3,"cpOrder":"ord-1","payIndex":2,"productNums":1,"channel":9,"guid":"g"})";
    EXPECT_EQ(store.GenerateMemoJsonStr(o), memo);
    // The memo is itself JSON stored as a string value, so its quotes are escaped once more inside
    // the pay documents.
    const std::string escaped =
        R"({\"productId\":3,\"cpOrder\":\"ord-1\",\"payIndex\":2,\"productNums\":1,\"channel\":9,\"guid\":\"g\"})";
    // Android writes the count and price as strings, while the iOS document below writes them as
    // numbers. Both write the area id as a string.
    EXPECT_EQ(store.GenerateAndroidPayJsonStr(o),
              R"({"uid":"acc","roleId":"r\"1","proId":"Gem.Pack_60","proName":"Gems","proNum":"1","price":"600",)"
              R"("order":"ord-1","areaId":"5","vq2param":"secret-pay-text","memo":")" + escaped + R"("})");
    EXPECT_EQ(store.GenerateIOSPayJsonStr(o), R"({"uid":"acc","roleId":"r\"1","appVersion":"1.2.3","areaId":"5",)"
                                              R"("proId":"Gem.Pack_60","proNum":1,"price":600,"memo":")" +
                                                  escaped + R"("})");
    // With the overseas package the Android document lower-cases the product id; the iOS one keeps
    // its case.
    device.package = "com.oversea.android";
    EXPECT_NE(store.GenerateAndroidPayJsonStr(o).find(R"("proId":"gem.pack_60")"), std::string::npos);
    EXPECT_NE(store.GenerateIOSPayJsonStr(o).find(R"("proId":"Gem.Pack_60")"), std::string::npos);

    // Presence decides, not content: a memo that is set replaces the generated one, even when
    // empty.
    o.set_memo("");  // present though empty: taken as it is
    EXPECT_EQ(store.GenerateMemoJsonStr(o), "");
    EXPECT_NE(store.GenerateIOSPayJsonStr(o).find(R"("memo":"")"), std::string::npos);
    o.set_memo("{\"a\":1}");
    EXPECT_NE(store.GenerateAndroidPayJsonStr(o).find(R"("memo":"{\"a\":1}")"), std::string::npos);
    // Unset fields are written with their defaults, so the memo keeps the same keys for an empty
    // order.
    pto::recharge::CPOrder empty;
    EXPECT_EQ(store.GenerateMemoJsonStr(empty),
              R"({"productId":0,"cpOrder":"","payIndex":0,"productNums":0,"channel":0,"guid":""})");
}

}  // namespace
