// A login through the handler table, a logout and a second login leave no trace of the first
// account in the equipment, market, store, recharge, VIP, tutorial and seven-day stores; and
// their handlers take messages of another class, null and empty messages safely.
#include <gtest/gtest.h>

#include <memory>

#include "config/InitConfigData.h"
#include "data/DataStores.h"
#include "engine/base/UserDefault.h"
#include "net/ProtocolMap.h"
#include "tests/data/HandledMessages2.h"
#include "tests/data/StoreFixture.h"
#include "tests/data/StoreProbe2.h"
#include "tests/data/StoreTables.h"

namespace {

// Fixture that starts the full set of data stores on a nearly empty configuration, with a single
// item row. The user defaults path and the item table are set before the configuration and the
// stores are initialised, so that neither starts from files outside the test's own root. The tests
// fill the stores through login() and look at them through describeStores2().
class Stores2Logout : public storetest::StoreTest {
protected:
    Stores2Logout() {
        engine::UserDefault::getInstance().setFilePath((root.root / "UserDefault.txt").string());
        root.table("config.item.BaseItemConfig", storetest::itemRow(20110, 1, 3));
        EXPECT_TRUE(InitConfigData::init());
        data::DataStores::init();
        // Clearing straight after init makes the starting state a cleared one, so the text taken
        // at the start of a test can be compared with the text after a logout.
        data::DataStores::clearData();
    }
    ~Stores2Logout() override {
        // The manager outlives the fixture and clearData does not empty this list, so entries left
        // here would reach the next test.
        RechargeManager::s_Instance.m_delayRechargeInfos.clear();  // kept across logouts by design
        data::DataStores::clearData();
        data::DataStores::deInit();
    }

    // Plays the messages that follow a login, marking the stores with the number n and the text
    // who. Two accounts with different arguments therefore leave different traces, and a name put
    // into strings such as the share chat message can be searched for later.
    void login(const std::string& who, int n) {
        pto::equip::SEquipBackInfo equips;
        equips.add_equipmentinfos()->set_equipid(n);
        deliver(equips);
        pto::equip::SEquipBackChange change;
        auto* c = change.add_changeequipments();
        c->set_changetype(pto::equip::ChangeEquipmentType_3);
        c->mutable_equipmentinfos()->set_equipid(n);
        c->mutable_equipmentinfos()->set_level(n);
        change.set_optype(pto::equip::OperationEquipType_3);
        deliver(change);
        pto::equip::SEquipProInfo pro;
        pro.add_proinfos()->set_protype(n);
        deliver(pro);
        EquiDataMgr::Instance()->transformEquipInfoToString(n);
        EquiDataMgr::Instance()->setShareEquipChatMsg(who);

        pto::shop::SOpenStore market;
        market.set_shoptype(pto::shop::ShopType_0);
        market.set_nextrefreshtime(n);
        market.add_goods()->set_goodsid(n);
        market.mutable_goods(0)->set_buyprice("0");
        market.mutable_goods(0)->set_limitnum(1);
        market.add_hmrfstore();
        market.set_curhmrftimes(n);
        deliver(market);
        // The same goods are delivered a second time under another shop type, so both types are
        // handled within one login.
        market.set_shoptype(pto::shop::ShopType_2);
        deliver(market);
        pto::shop::SOpenChickenShop chicken;
        chicken.add_curtimeitems()->set_goodsid(n);
        chicken.set_nextupdatetime(n);
        deliver(chicken);

        pto::recharge::SGetRechargeFields fields;
        // The closed state comes first, without items; the same message then goes out again as
        // open, with one item for each of the listed kinds.
        fields.set_openrecharge(false);
        deliver(fields);
        fields.set_openrecharge(true);
        for (int kind : {1, 7, 8, 9, 10}) {
            auto* p = fields.add_rechargeitem();
            p->set_productid(n);
            p->set_rechargefieldtype(kind);
        }
        deliver(fields);
        pto::recharge::SRecharegeData rdata;
        rdata.add_payfields()->set_fieldid(n);
        rdata.set_monthcardsurplustime(n * 1000);
        deliver(rdata);
        // The scene type stays at 4 after this line, also for a later login in the same test. The
        // visitor flag is different: it is raised just for the order response and lowered again,
        // so the messages after it are handled as for an ordinary account.
        sceneManager.sceneType = 4;
        pto::recharge::SPaySuccessNotice paid;
        paid.set_rechargefieldtype(3);
        deliver(paid);
        sceneManager.visitor = true;
        pto::recharge::SOrderResponse order;
        order.mutable_cporder()->set_account(who);
        deliver(order);
        sceneManager.visitor = false;

        pto::shop::SShopInfo info;
        auto* m = info.add_maininfos();
        m->set_uid(n);
        m->add_itemids(n);
        info.add_suggestinfos()->set_shopid(n);
        info.add_discountinfos()->set_shopid(n);
        info.add_giftinfos()->set_shopid(n);
        info.add_overflowinfos()->set_shopid(n);
        info.add_activitypic()->set_url(who);
        info.set_privatestoreredpoint(true);
        info.set_overflowdailyrefreshtime(n);
        info.set_overflowweeklyrefreshtime(n);
        info.set_overflowmonthlyrefreshtime(n);
        deliver(info);
        pto::activity::SActivityBulletinPictureNotice bulletin;
        bulletin.add_bulletin()->set_title(who);
        deliver(bulletin);
        pto::shop::SOverflowInfo gift;
        gift.set_type(4);
        gift.set_configid(n);
        deliver(gift);
        pto::shop::STomorrowGiftInfo tomorrow;
        tomorrow.set_status(static_cast<pto::shop::TOMORROW_GIFT_STATUS>(3));
        tomorrow.add_rewarditems();
        deliver(tomorrow);
        // Called directly, not through a message, and placed after the shop lists, the gift notice
        // and the tomorrow gift so that it runs on filled data.
        CStoreDataInfoMgr::Instance()->checkAllRechargeGiftPackage();
        pto::shop::SExchangeShopInfo exchange;
        exchange.add_tabinfos()->set_tabname(who);
        deliver(exchange);

        pto::vip::SVipInfo vip;
        vip.set_viplevel(n);
        vip.set_vipexp(n);
        vip.set_frozen(true);
        deliver(vip);
        // The repeated message makes the handler run once on cleared data and once with the same
        // level and experience already delivered.
        deliver(vip);

        pto::common::SSyncUserGuide guide;
        guide.set_step(n);
        guide.set_guideversion(3);
        guide.add_iteminfo()->set_itemid(n);
        guide.set_heroupgradestep(n);
        guide.set_discordsharestep(n);
        deliver(guide);

        pto::activity::SWeeklyActivity weekly;
        weekly.set_starttime(1000);
        auto* day = weekly.add_taskinfo();
        day->set_dayindex(1);
        day->add_task()->set_rewardtimes(1);
        day->add_task();
        deliver(weekly);
        pto::activity::SSevenDayActivityInfo sign;
        sign.set_signtimes(n);
        sign.set_todaycansign(true);
        sign.add_dayreward();
        deliver(sign);
    }
};

// The inequality guards the rest: if login() left no trace in the text, the later equalities would
// hold without proving anything. Bob is described twice, once after alice and once after his own
// logout. A 5 left over from alice would stand in the first text and not in the second, which the
// search for her name alone would not notice.
TEST_F(Stores2Logout, NothingOfTheFirstAccountRemains) {
    const std::string fresh = storetest::describeStores2();
    login("alice", 5);
    const std::string alice = storetest::describeStores2();
    EXPECT_NE(alice, fresh);
    data::DataStores::clearData();
    EXPECT_EQ(storetest::describeStores2(), fresh);
    login("bob", 7);
    const std::string bob = storetest::describeStores2();
    EXPECT_EQ(bob.find("alice"), std::string::npos);
    data::DataStores::clearData();
    login("bob", 7);
    EXPECT_EQ(storetest::describeStores2(), bob);
}

// The login comes first so that the stores hold data which a wrongly accepted message could
// change. The log capture is created anew for each id, so every id has to produce its own two
// refusals.
TEST_F(Stores2Logout, EveryHandledIdIgnoresAnotherClassAndNull) {
    login("alice", 5);
    const std::string before = storetest::describeStores2();
    for (int id : storetest::handledMessageIds2()) {
        SCOPED_TRACE(id);
        ASSERT_GT(id, 0);
        configtest::LogCapture log;
        pto::common::CGetRoleInfo wrong;
        data::LogicLink::dispatch(engine::doors::key(), id, &wrong);
        data::LogicLink::dispatch(engine::doors::key(), id, nullptr);
        EXPECT_TRUE(log.contains("not the registered class")) << log.all();
        EXPECT_TRUE(log.contains("null")) << log.all();
    }
    EXPECT_EQ(storetest::describeStores2(), before);
}

// Four scene types with and without the visitor flag make eight passes over the ids. Nothing is
// cleared in between, so a handler also meets whatever the earlier empty messages left behind.
// Apart from the checks on creation and on the main step, the test passes by running to its end.
TEST_F(Stores2Logout, EmptyMessagesInEveryScene) {
    for (int scene : {-1, 3, 4, 7}) {
        sceneManager.sceneType = scene;
        for (bool visitor : {false, true}) {
            sceneManager.visitor = visitor;
            for (int id : storetest::handledMessageIds2()) {
                // The test owns the created message and frees it at the end of the iteration, so a
                // handler that needs its content later has to copy it.
                std::unique_ptr<pto::Message> empty(zeph::net::ProtocolMap::createProtocol(id));
                ASSERT_NE(empty, nullptr);
                data::LogicLink::dispatch(engine::doors::key(), id, empty.get());
            }
        }
    }
    views.hears = false;  // and with no scene showing tips
    storetest::lobbyShown() = false;
    for (int id : storetest::handledMessageIds2()) {
        std::unique_ptr<pto::Message> empty(zeph::net::ProtocolMap::createProtocol(id));
        data::LogicLink::dispatch(engine::doors::key(), id, empty.get());
    }
    // The delayed recharge path is not reached by a message here, so one entry is queued and run
    // by hand while no view listens and the lobby is hidden.
    RechargeManager::s_Instance.PushBackDelayRechargeInfos("p", 1, "");
    RechargeManager::s_Instance.DoDelayRecharge();
    EXPECT_EQ(CUserGuideMgr::Instance()->mainStep, 0);
}

}  // namespace
