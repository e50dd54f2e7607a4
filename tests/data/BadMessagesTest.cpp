// Messages a store cannot use: another class under an id, a null message, empty messages,
// values out of range and messages that come before what they patch.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "data/DataStores.h"
#include "engine/base/DoorKeyRing.h"
#include "net/ProtocolMap.h"
#include "tests/data/HandledMessages.h"
#include "tests/data/RoleFixture.h"
#include "tests/data/StoreProbe.h"

namespace {

// Each test starts with role tables, two item rows and freshly cleared stores. Tests feed messages
// either through deliver or through LogicLink::dispatch with an id of their choice, then read the
// global store objects, the captured log or the recorded views.
class BadMessages : public storetest::StoreTest {
protected:
    BadMessages() {
        engine::UserDefault::getInstance().setFilePath((root.root / "UserDefault.txt").string());
        storetest::roleTables(root);
        // The last argument gives item 650110 the id 1001, which the two enhance tests below
        // expect to be shown. Item 20110 has no such value and so serves as the item that shows
        // nothing.
        root.table("config.item.BaseItemConfig",
                   storetest::itemRow(20110, 1, 3) + storetest::itemRow(650110, 5, 16, 6, false, "x", "", 1001));
        // The rows above have to be written before this call, because init reads them from the
        // table files.
        EXPECT_TRUE(InitConfigData::init());
        data::DataStores::init();
        data::DataStores::clearData();
    }
    // The stores are global objects that outlive the fixture, so they are emptied before being
    // shut down and leave nothing for the next test.
    ~BadMessages() override {
        data::DataStores::clearData();
        data::DataStores::deInit();
    }
    // Flattens the role store, the item store and two values of the time store into one string, so
    // that a single comparison before and after notices a change in them. What other stores hold
    // is not part of it.
    std::string state() const {
        return storetest::describe(RoleInfoManager::s_Instance) + "\n" +
               storetest::describe(ItemManager::s_pItemManager) + "\n" +
               std::to_string(CTimeMgr::Instance()->serverTime) + "," +
               std::to_string(CTimeMgr::Instance()->mapOpenInfos.size());
    }
};

TEST_F(BadMessages, EveryHandledIdIgnoresAnotherClassAndNull) {
    const auto ids = storetest::handledMessageIds();
    // Pinned because the loops below would pass on a short or empty list. Handling one more class,
    // or one fewer, means changing this number.
    ASSERT_EQ(ids.size(), 28u);
    for (int id : ids) ASSERT_GT(id, 0);
    // The role is filled first, so that a message handled by mistake has something to overwrite in
    // the snapshot taken below.
    pto::common::SSynRoleInfo role;
    role.mutable_userinfo()->set_userid("kept");
    role.mutable_userinfo()->set_nickname("n");
    role.mutable_userinfo()->set_age(1);
    role.mutable_userinfo()->set_signature("s");
    role.mutable_userinfo()->set_headicon(1);
    deliver(role);
    const std::string before = state();
    for (int id : ids) {
        SCOPED_TRACE(id);
        // A new capture for each id keeps the count of two lines at the end of the loop body about
        // this id alone.
        configtest::LogCapture log;
        pto::common::CGetRoleInfo wrong;  // a client message no store handles
        wrong.set_userid("x");
        // The id says one class and the object is another. A handler that cast by id alone would
        // read fields the object does not have, so the class has to be checked before the cast.
        data::LogicLink::dispatch(engine::doors::key(), id, &wrong);
        data::LogicLink::dispatch(engine::doors::key(), id, nullptr);
        EXPECT_TRUE(log.contains("not the registered class")) << log.all();
        EXPECT_TRUE(log.contains("null")) << log.all();
        // One line for each of the two dispatches. A third would mean that something went on
        // working after the refusal.
        EXPECT_EQ(log.lines.size(), 2u);
    }
    EXPECT_EQ(state(), before);
}

TEST_F(BadMessages, AnEmptyMessageOfEveryHandledClassIsSafe) {
    for (int id : storetest::handledMessageIds()) {
        SCOPED_TRACE(id);
        // The caller owns what createProtocol returns, hence the unique_ptr. This first round also
        // proves that every id yields an object, which the later rounds take for granted.
        std::unique_ptr<pto::Message> empty(zeph::net::ProtocolMap::createProtocol(id));
        ASSERT_NE(empty, nullptr);
        data::LogicLink::dispatch(engine::doors::key(), id, empty.get());
    }
    // Twice, in every scene the stores tell apart.
    for (int scene : {-1, 3, 4, 7}) {
        // Nothing is cleared between rounds, so each scene's messages meet whatever state the
        // earlier ones left. There is no expectation here: the round passes if no handler crashes.
        sceneManager.sceneType = scene;
        for (int id : storetest::handledMessageIds()) {
            std::unique_ptr<pto::Message> empty(zeph::net::ProtocolMap::createProtocol(id));
            data::LogicLink::dispatch(engine::doors::key(), id, empty.get());
        }
    }
    views.hears = false;  // and with no scene showing tips
    storetest::lobbyShown() = false;
    for (int id : storetest::handledMessageIds()) {
        std::unique_ptr<pto::Message> empty(zeph::net::ProtocolMap::createProtocol(id));
        data::LogicLink::dispatch(engine::doors::key(), id, empty.get());
    }
}

TEST_F(BadMessages, ValuesAtTheEndsOfTheirRangesNeitherWrapNorTrap) {
    pto::common::SSynRoleInfo role;
    // The pointer reaches into role, so later changes through it alter the message that the second
    // delivery sends.
    auto* u = role.mutable_userinfo();
    u->set_userid("me");
    u->set_nickname("n");
    u->set_age(1);
    u->set_signature("s");
    u->set_headicon(1);
    u->set_userlevel(INT_MAX);
    u->set_userexp(INT_MAX);
    u->set_guildid(INT64_MAX);
    u->set_obpraisecount(UINT64_MAX);
    deliver(role);
    u->set_userlevel(INT_MIN);
    u->set_userexp(INT_MIN);
    Int2Args seen;
    struct Listener : ILogicEventHandler {};
    Listener l;
    // Registered after the first delivery, so seen can hold only the second change, from INT_MAX
    // down to INT_MIN.
    events.RoleExpChange.RegisterCallback(engine::doors::key(), &l, [&](const LogicEventArgs& a) {
        // The cast relies on RoleExpChange being fired with Int2Args; the event hands over just
        // the base class.
        seen = static_cast<const Int2Args&>(a);
        return true;
    });
    deliver(role);
    // INT_MIN - INT_MAX is -4294967295. Wrapped to 32 bits that would read as a gain of 1, so the
    // result has to stop at INT_MIN.
    EXPECT_EQ(seen.value1, INT_MIN);  // the difference saturates
    EXPECT_EQ(seen.value2, INT_MIN);

    // The step between these levels is 4294967295, too large for an int. No value is checked; the
    // delivery just has to come back.
    pto::common::SNoticeUpgrade up;
    up.set_oldlevel(INT_MIN);
    up.set_newlevel(INT_MAX);
    deliver(up);

    pto::common::SSyncJewelBoxData box;
    box.mutable_jewelboxdata()->set_boxkeynums(INT_MIN);
    box.mutable_jewelboxdata()->set_openboxtimes(INT_MAX);
    box.set_jewelboxtype(1);
    deliver(box);
    box.mutable_jewelboxdata()->set_boxkeynums(INT_MAX);
    box.set_datasrc(2);
    deliver(box);
    // The keys went from INT_MIN to INT_MAX, a gain of 4294967295, which is held at INT_MAX. Box
    // type 1 sits at index 0.
    EXPECT_EQ(RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0].gainedKeys, INT_MAX);
    box.set_jewelboxtype(2);
    deliver(box);
    deliver(box);
    {
        configtest::LogCapture log;
        // A negative kind would make a bad index, so it has to be turned away, with its number in
        // the log.
        box.set_jewelboxtype(-4);
        deliver(box);
        EXPECT_TRUE(log.contains("kind -4"));
    }

    pto::common::SSyncShareDate share;
    // Three totals of INT_MAX would add up to 6442450941, so the stored total is expected to stop
    // at INT_MAX.
    for (int i = 0; i < 3; ++i) {
        auto* e = share.add_sharedate();
        e->set_sharetype(pto::common::SHARE_TYPE_100);
        e->set_dailytimes(INT_MAX);
        e->set_totaltimes(INT_MAX);
        e->set_sharecdtime(INT64_MIN);
    }
    deliver(share);
    EXPECT_EQ(RoleInfoManager::s_Instance.m_shareTotalTimes, INT_MAX);

    pto::common::SSyncDailyData daily;
    daily.set_weekcoinnum(UINT_MAX);
    daily.set_weekcoinlimitnum(UINT_MAX);
    auto* g = daily.add_activitygameinfo();
    g->set_mapid(UINT_MAX);
    g->set_dailylimittimes(UINT_MAX);
    deliver(daily);
    // Both the map id and the limit arrive as UINT_MAX and are held at INT_MAX, so the entry is
    // found under INT_MAX. A plain cast would have filed it under -1.
    EXPECT_EQ(RoleInfoManager::s_Instance.getActivityGameInfo(INT_MAX).dailyLimitTimes, INT_MAX);

    struct CountingEnhance : data::EnhanceNeighbour {
        std::vector<int> shown;
        void convItemShowEnhanceGet(int id, bool) override { shown.push_back(id); }
    } enhance;
    // The neighbour now points at a local object, so it has to be unset before enhance goes out of
    // scope; install(nullptr) below does that.
    data::Neighbour<data::EnhanceNeighbour>::swap(&enhance);
    pto::backpack::SOptItemNotice notice;  // a huge count of one converted S card stays bounded
    notice.set_opttype(1);
    auto* conv = notice.add_convitemlist();
    conv->mutable_srcitem()->set_itemid(650110);
    conv->mutable_srcitem()->set_itemnums(2);
    auto* huge = notice.add_convitemlist();
    huge->mutable_srcitem()->set_itemid(650110);
    huge->mutable_srcitem()->set_itemnums(UINT_MAX);
    notice.add_convitemlist()->mutable_srcitem()->set_itemid(20110);  // no card: nothing
    ItemManager::s_pItemManager.processingOptItemNotice(notice);
    data::Neighbour<data::EnhanceNeighbour>::install(nullptr);
    // The first entry shows its two cards, the second stops at the cap and the third adds none.
    // The cap therefore holds for one entry, not for the notice as a whole.
    EXPECT_EQ(enhance.shown.size(), 2 + ItemManager::kMaxShownCardGains);
    EXPECT_EQ(enhance.shown.front(), 1001);
}

// The item store tells a gain's new cards itself when a scene takes the gain to show, once,
// however often a popup draws the gain after; a gain no scene took tells none.
TEST_F(BadMessages, AShownGainTellsItsNewCardsOnceAndOneNotShownNone) {
    struct CountingEnhance : data::EnhanceNeighbour {
        std::vector<int> shown;
        void convItemShowEnhanceGet(int id, bool) override { shown.push_back(id); }
    } enhance;
    // Same arrangement as in the test above: a local recorder that must be uninstalled before the
    // test returns.
    data::Neighbour<data::EnhanceNeighbour>::swap(&enhance);
    pto::backpack::SOptItemNotice notice;
    notice.set_opttype(1);
    auto* conv = notice.add_convitemlist();
    conv->mutable_srcitem()->set_itemid(650110);
    conv->mutable_srcitem()->set_itemnums(2);
    deliver(notice);
    EXPECT_EQ(views.made, (std::vector<std::string>{"GetItemsCommon", "updateLayer"}));
    // An item count of 2 tells the card id twice, not once with a count.
    EXPECT_EQ(enhance.shown, (std::vector<int>{1001, 1001}));
    sceneManager.sceneType = data::kSceneBattle;  // a battle without its result shows none
    deliver(notice);
    // Still the two from the first delivery, because the battle scene took nothing to show.
    EXPECT_EQ(enhance.shown.size(), 2u);
    data::Neighbour<data::EnhanceNeighbour>::install(nullptr);
}

TEST_F(BadMessages, EarlyMessagesDoWhatTheyCanAndClearNothing) {
    // Captures from here to the end of the test, so both refusals can be looked up after the
    // deliveries.
    configtest::LogCapture log;
    pto::common::EnhanceInfo enh;  // no id: before the own role it would match the empty one
    enh.add_enhance()->set_uid(3);
    deliver(enh);
    EXPECT_EQ(RoleInfoManager::s_Instance.m_selfInfo.enhanceInfo.enhance_size(), 0);
    pto::logic::SGetSeasonKDAResult kda;
    kda.set_seasonid(0);
    // An empty guid equals the user id of a role that has not arrived yet, so comparing ids alone
    // would accept this answer as the player's own.
    kda.set_guid("");
    kda.add_kdas()->set_uid(1001);
    deliver(kda);
    EXPECT_TRUE(log.contains("enhance info before the own role"));
    EXPECT_TRUE(log.contains("season statistics before the own role"));

    pto::friends::SGetSocialData social;  // patches the own counts before the role: kept
    social.set_fansnum(4);
    deliver(social);
    pto::common::SHeadIconList icons;
    icons.add_icon()->set_iconid(1);
    deliver(icons);
    pto::common::SSynRoleInfo role;
    role.mutable_userinfo()->set_userid("me");
    role.mutable_userinfo()->set_nickname("n");
    role.mutable_userinfo()->set_age(1);
    role.mutable_userinfo()->set_signature("s");
    role.mutable_userinfo()->set_headicon(1);
    deliver(role);
    // The role message fills the record around the count without resetting it.
    EXPECT_EQ(RoleInfoManager::s_Instance.m_selfInfo.fansNum, 4u);
    // Had the early answer been taken, the season would count as known and the role's arrival
    // would not send this request.
    EXPECT_EQ(takeSent<pto::logic::CGetSeasonKDA>().size(), 1u);  // the early answer did not stop the ask
}

}  // namespace
