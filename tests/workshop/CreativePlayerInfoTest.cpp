// The creator profiles: what each kept profile fills and the events it fires,
// the subscribed authors' pages, the dynamics a comment change touches, and the logout.
#include "data/role/RoleInfoManager.h"
#include "testkit/AppWays.h"
#include "tests/workshop/MessagesFixture.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/RoomLobbyCalls.h"
#include "app/RoomLobbyLinks.h"
#include "workshop/model/CreativePlayerInfoMgr.h"
#include "engine/base/DoorKeyRing.h"

namespace workshoptest {
namespace {

// The fixture gives the tests a known own player, an empty creator store with its handlers
// registered, and a recorder on seven events. Recorded events read as the given name, with the
// argument in brackets where a formatter is passed, as in "Profile(u100)" or "Page(2)".
class Creators : public MessagesTest {
protected:
    void SetUp() override {
        MessagesTest::SetUp();
        RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
        // The part from the # on is not shown as the name: the own profile is expected to read
        // "Mira".
        self.nickName = "Mira#1234";
        self.headIcon = 7;
        self.customHeadIcon = "me.png";
        self.vipLevel = 4;
        // Clearing also removes the message handlers, so init has to come after it, or delivered
        // messages would not reach the store.
        creators().clearData();
        creators().init();
        LogicEventSystem* bus = Singleton<LogicEventSystem>::ms_Singleton;
        watch(*bus->ShowCreativeInfo, "Show");
        watch(bus->CreatorProfileUpdate, "Profile",
              [](const LogicEventArgs& a) { return static_cast<const StringArgs&>(a).text; });
        watch(*bus->CreativeDynamicsUpdate, "Dynamics");
        watch(*bus->PlayerSubscribeUpdate, "Subscribes");
        watch(*bus->PlayerNoticeUpdate, "Notice");
        watch(*bus->MapVisibleChange, "Visible");
        watch(*bus->SubscribePublishInfo, "Page",
              [](const LogicEventArgs& a) { return std::to_string(static_cast<const IntArgs&>(a).value); });
        // Reading the events empties the record, so each test starts from none.
        fired();
    }
    void TearDown() override {
        LogicEventSystem* bus = Singleton<LogicEventSystem>::ms_Singleton;
        // The bus is a singleton and outlives the test, so every set watched in SetUp is released
        // here. An event added there must be added to this list too, or the bus would keep a
        // callback of a finished test.
        for (LogicEventSet* s : std::initializer_list<LogicEventSet*>{
                 bus->ShowCreativeInfo, &bus->CreatorProfileUpdate, bus->CreativeDynamicsUpdate, bus->PlayerSubscribeUpdate,
                 bus->PlayerNoticeUpdate, bus->MapVisibleChange, bus->SubscribePublishInfo})
            s->UnRegisterCallback(engine::doors::key(), &recorder);
        creators().clearData();
        RoleInfoManager::s_Instance.m_selfInfo.nickName.clear();
        MessagesTest::TearDown();
    }
    static CreativePlayerInfoMgr& creators() { return CreativePlayerInfoMgr::Instance(); }

    static me::PublishInfo dynamic(int id, uint64_t mapId) {
        me::PublishInfo p;
        p.set_id(id);
        // A map id of 0 leaves the map info unset, which makes a dynamic that is about no map at
        // all.
        if (mapId != 0) p.mutable_mapinfo()->set_mapid(mapId);
        return p;
    }
    static me::SubscribeInfo author(const std::string& id) {
        me::SubscribeInfo s;
        s.mutable_authorinfo()->set_authoruserid(id);
        return s;
    }
    // A profile answering the own request (no author id) or naming a player.
    me::SCustomMapInfo profile(const std::string& author) {
        me::SCustomMapInfo p;
        p.mutable_authorinfo()->set_authorname("Someone");
        // Without an id the field stays unset and not empty text. The store then has to decide
        // from the pending request whose profile it is.
        if (!author.empty()) p.mutable_authorinfo()->set_authoruserid(author);
        return p;
    }
    void answerOwnRequest(const me::SCustomMapInfo& p) {
        // The request must come before the delivery, because a profile without an id is accepted
        // only as the answer to it. Tests that look at the events of the delivery itself send the
        // request by hand, as the events are thrown away below.
        ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("CreativePlayerInfoView"), [&] { return mgr().SendCustomMapInfoCmd(0, ""); }));
        deliver(p);
        fired();  // the workshop manager's own events
    }
};

TEST_F(Creators, TheOwnProfileFillsTheOwnRecordAndItsLists) {
    // One old entry in each list makes "left alone" and "emptied" look different. The cases build
    // on each other: the first leaves the dynamic in place, the second removes it, the third fills
    // both lists anew.
    creators().m_vecOwnDynamics = {dynamic(1, 5)};
    creators().m_vecOwnSubscribes = {author("old")};
    struct Case {
        const char* name;
        std::function<void(me::SCustomMapInfo&)> fill;
        size_t dynamics, subscribes;
        std::vector<std::string> events;
    };
    // An empty list in the message is ambiguous, and the data type settles which list it empties.
    // The events come in a fixed order, with the profile event last, once the lists are in place.
    const Case cases[] = {
        {"DataType 1 with empty lists empties the subscriptions only",
         [](me::SCustomMapInfo& p) { p.set_datatype(me::CreativeDataType_1); }, 1, 0, {"Subscribes", "Profile(u100)"}},
        {"DataType 2 with empty lists empties the dynamics",
         [](me::SCustomMapInfo& p) { p.set_datatype(me::CreativeDataType_2); }, 0, 0, {"Dynamics", "Profile(u100)"}},
        {"lists replace, a bulletin notices",
         [](me::SCustomMapInfo& p) {
             *p.add_publishlist() = dynamic(2, 6);
             *p.add_publishlist() = dynamic(3, 0);
             *p.add_subscribelist() = author("a1");
             p.set_buttetin("hello");
         },
         2, 1, {"Dynamics", "Subscribes", "Notice", "Profile(u100)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        me::SCustomMapInfo p = profile("");
        p.mutable_authorinfo()->set_custommaplevel(6);
        c.fill(p);
        ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("CreativePlayerInfoView"), [&] { return mgr().SendCustomMapInfoCmd(0, ""); }));
        deliver(p);
        EXPECT_EQ(creators().m_vecOwnDynamics.size(), c.dynamics);
        EXPECT_EQ(creators().m_vecOwnSubscribes.size(), c.subscribes);
        std::vector<std::string> events;
        // The workshop manager's own events are filtered out, while "Show" would stay in the list
        // and break the comparison if a page were opened.
        for (auto& f : fired())
            if (f.rfind("Data", 0) != 0 && f != "Creator") events.push_back(f);
        EXPECT_EQ(events, c.events) << "the store opens no page";
    }
    // These values come from two sources: name, icons and VIP level from the local role info,
    // level and bulletin from the delivered profile.
    const auto& own = creators().m_ownInfo;
    EXPECT_EQ(own.userId, "u100");
    EXPECT_EQ(own.name, "Mira");
    EXPECT_EQ(own.headIcon, 7u);
    EXPECT_EQ(own.customHeadIcon, "me.png");
    EXPECT_EQ(own.vipLevel, 4);
    EXPECT_EQ(own.level, 6);
    EXPECT_EQ(own.bulletin, "hello");
    EXPECT_TRUE(creators().m_others.empty()) << "no other record is made";

    // The room lobby reads them through its calls.
    app::installRoomLobbyLinks();
    auto& lobby = ui::neighbours::Neighbour<ui::neighbours::RoomLobbyCalls>::get();
    std::vector<me::SubscribeInfo> authors;
    lobby.subscribedAuthors(authors);
    ASSERT_EQ(authors.size(), 1u);
    EXPECT_EQ(authors[0].authorinfo().authoruserid(), "a1");
    EXPECT_TRUE(creators().isSubscribedPlayer("a1"));
    EXPECT_FALSE(creators().isSubscribedPlayer("a2"));
    // There is no feed before the first page has arrived, so callers of the lobby must expect
    // null.
    EXPECT_EQ(lobby.subscribeFeed(), nullptr);
    me::SSendSubscribePublishInfo page;
    page.set_pageindex(1);
    page.set_totalpagenum(4);
    deliver(page);
    ASSERT_NE(lobby.subscribeFeed(), nullptr);
    EXPECT_EQ(lobby.subscribeFeed()->totalpagenum(), 4);
    // The lobby only passes the request on; the page number is checked in the message that was
    // sent.
    tresk::testsupport::asPressOf(std::string("GameLobby"), [&] { lobby.requestSubscribePublishInfo(2); });
    auto asks = takeSent<me::CGetSubscribePublishInfo>();
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].pageindex(), 2);
    app::uninstallRoomLobbyLinks();
}

TEST_F(Creators, ANamelessProfileIsOwnOnlyAsTheAnswerToTheOwnRequest) {
    deliver(profile(""));  // nobody asked
    for (const auto& f : fired()) EXPECT_NE(f.rfind("Profile", 0), 0u) << f;
    EXPECT_TRUE(creators().m_ownInfo.userId.empty());
    // Nor is it anybody else's: a page opened on no creator yet must not show it.
    EXPECT_TRUE(creators().m_others.empty());
    // Asking for an unknown id, here the empty one, gives an empty record.
    EXPECT_TRUE(creators().other("").info.name.empty());
}

// The level gates the ranking settings and the level-up popup: one past an int must not read as below 1.
TEST_F(Creators, ALevelPastAnIntHoldsAtTheTopInBothRecords) {
    // The first value still fits an int. Converted plainly, 2147483648 would turn into -2147483648
    // and 4294967295 into -1, so both records have to hold the level at 2147483647.
    for (uint32_t level : {2147483647u, 2147483648u, 3000000000u, 4294967295u}) {
        SCOPED_TRACE(level);
        me::SCustomMapInfo p = profile("");
        p.mutable_authorinfo()->set_custommaplevel(level);
        answerOwnRequest(p);
        EXPECT_EQ(creators().m_ownInfo.level, INT32_MAX);
        // With an id the same message describes another player and needs no request.
        p.mutable_authorinfo()->set_authoruserid("u7");
        deliver(p);
        EXPECT_EQ(creators().other("u7").info.level, INT32_MAX);
    }
}

// Other creators are kept by id, a few at a time: a profile taken again is the newest, the oldest goes.
TEST_F(Creators, OtherCreatorsAreKeptByIdAndTheOldestGoes) {
    auto take = [this](const std::string& id, const std::string& name) {
        me::SCustomMapInfo p = profile(id);
        p.mutable_authorinfo()->set_authorname(name);
        deliver(p);
    };
    // The store is filled exactly to its limit, from c0 as the oldest on. The checks need a limit
    // of at least 3, as c2 has to be among those kept.
    for (size_t i = 0; i < CreativePlayerInfoMgr::kKeptOthers; ++i) take("c" + std::to_string(i), "first");
    // Taking c0 again replaces its record and moves it to the newest place without using another
    // one. If the order were that of first arrival, "late" would push out c0 and not c1.
    take("c0", "again");  // c0 is the newest now; c1 the oldest
    take("late", "late");
    EXPECT_EQ(creators().m_others.size(), CreativePlayerInfoMgr::kKeptOthers);
    EXPECT_EQ(creators().other("c0").info.name, "again");
    EXPECT_TRUE(creators().other("c1").info.userId.empty()) << "the oldest went";
    EXPECT_EQ(creators().other("c2").info.name, "first");
    EXPECT_EQ(creators().latestOtherId(), "late");
    EXPECT_TRUE(creators().other("nobody").info.name.empty());
}

TEST_F(Creators, ReleaseMapsAndAnotherPlayersMaps) {
    me::SCustomMapInfo p = profile("");
    // Both entries have the id 40 and differ in version flag and address, so the release list
    // cannot pick the right one by id alone.
    for (int flag : {0, 1}) {
        me::DetailMapInfo* m = p.add_uploadlist();
        m->set_mapid(40);
        m->set_versionflag(static_cast<me::VersionFlag>(flag));
        m->set_mapurl(flag ? "maps/r" : "maps/t");
    }
    answerOwnRequest(p);
    ASSERT_EQ(creators().m_vecOwnReleaseMaps.size(), 1u);
    EXPECT_EQ(creators().m_vecOwnReleaseMaps[0].versionflag(), me::VersionFlag_1);

    // The same lists now belong to another player, for whom both versions are kept; the own list
    // takes only those with flag 1.
    p.mutable_authorinfo()->set_authoruserid("u7");
    p.set_openstate(1);
    deliver(p);
    const auto& u7 = creators().other("u7");
    EXPECT_EQ(u7.maps.size(), 2u);
    EXPECT_EQ(u7.privacy, 1);
    EXPECT_EQ(u7.info.userId, "u7");
    EXPECT_EQ(u7.info.level, 1) << "no level: 1";

    // The visibility switch reaches the first own release map of the id.
    me::SSetMapVisible visible;
    auto* v = visible.add_mapvisibleinfo();
    v->set_mapid(40);
    v->set_visible(false);
    // An id that matches no own map is skipped without an event. The two entries of this message
    // bring one event together.
    auto* none = visible.add_mapvisibleinfo();
    none->set_mapid(99);
    none->set_visible(true);
    fired();
    deliver(visible);
    // The field was never set before, so its presence proves that the message wrote it and that
    // false is not just the default.
    EXPECT_TRUE(creators().m_vecOwnReleaseMaps[0].has_visible());
    EXPECT_FALSE(creators().m_vecOwnReleaseMaps[0].visible());
    EXPECT_EQ(fired(), std::vector<std::string>{"Visible"});
}

// The store names the creator of every profile it takes, whoever asked, and opens nothing: the
// page opens only through the asking window's ask.
TEST_F(Creators, EveryProfileTakenNamesItsCreatorAndOpensNoPage) {
    struct Case {
        const char* name;
        bool ownRequest;
        std::string author;
        std::string named;
    };
    // The own id is enough to recognise the own profile without a request. Without an id and
    // without a request there is nobody to assign it to, so not even an event is fired.
    const Case cases[] = {
        {"own, nameless, answering the own request", true, "", "u100"},
        {"own, named, asked by nobody", false, "u100", "u100"},
        {"another player", false, "u9", "u9"},
        {"nameless and asked by nobody: dropped", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.ownRequest) {
            ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("CreativePlayerInfoView"), [&] { return mgr().SendCustomMapInfoCmd(0, ""); }));
        }
        deliver(profile(c.author));
        std::vector<std::string> seen;
        for (auto& f : fired())
            if (f.rfind("Show", 0) == 0 || f.rfind("Profile", 0) == 0) seen.push_back(f);
        EXPECT_EQ(seen, c.named.empty() ? std::vector<std::string>{}
                                        : std::vector<std::string>{"Profile(" + c.named + ")"});
    }
}

TEST_F(Creators, AFeedPageWithoutItsTotalKeepsTheLastTotal) {
    me::SSendSubscribePublishInfo first;
    first.set_pageindex(1);
    first.set_totalpagenum(5);
    deliver(first);
    me::SSendSubscribePublishInfo second;
    // The total is left unset on purpose. Read as it is, it would give 0 and the feed would seem
    // to have no pages; the list, in contrast, is that of the new page.
    second.set_pageindex(2);
    *second.add_publishlist() = dynamic(8, 3);
    deliver(second);
    ASSERT_NE(creators().m_pSubscribePublishInfo, nullptr);
    EXPECT_EQ(creators().m_pSubscribePublishInfo->totalpagenum(), 5);
    EXPECT_EQ(creators().m_pSubscribePublishInfo->publishlist_size(), 1);
    EXPECT_EQ(fired(), (std::vector<std::string>{"Page(1)", "Page(2)"}));
}

TEST_F(Creators, ACommentChangeTouchesOnlyAnOwnDynamicAboutTheMap) {
    // The comment service's answers reach the store in the reaction of the map page's ask.
    const auto answered = [](auto change) { return tresk::testsupport::asReactionOf("CreativeWorkshopDetailInfo", change); };
    // One dynamic has no map and two are about map 70. The first match, 12, is the one that both
    // changes must pick.
    creators().m_vecOwnDynamics = {dynamic(11, 0), dynamic(12, 70), dynamic(13, 70)};
    EXPECT_FALSE(answered([] { return creators().deleteDynamicByDeleteComment(71); }));
    EXPECT_FALSE(answered([] { return creators().modifyDynamicByModifyComment(71, "x", 3); }));
    EXPECT_TRUE(takeSent<me::CPublishMsg>().empty());

    EXPECT_TRUE(answered([] { return creators().deleteDynamicByDeleteComment(70); }));
    // The modification still finds dynamic 12 after the deletion was sent: the request alone does
    // not remove it from the local list.
    EXPECT_TRUE(answered([] { return creators().modifyDynamicByModifyComment(70, "better", 4); }));
    auto sent = takeSent<me::CPublishMsg>();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].publishtype(), me::PublishType_4);
    EXPECT_EQ(sent[0].id(), 12);
    // A deletion is identified by the dynamic's id alone, while the modification also carries map,
    // text and score.
    EXPECT_FALSE(sent[0].has_mapid());
    EXPECT_EQ(sent[1].publishtype(), me::PublishType_2);
    EXPECT_EQ(sent[1].id(), 12);
    EXPECT_EQ(sent[1].mapid(), 70u);
    EXPECT_EQ(sent[1].context(), "better");
    EXPECT_EQ(sent[1].score(), 4);
}

TEST_F(Creators, LogoutLeavesNothingOfTheAccount) {
    me::SCustomMapInfo p = profile("");
    p.set_openstate(1);
    p.set_buttetin("mine");
    *p.add_publishlist() = dynamic(1, 2);
    answerOwnRequest(p);
    me::SSendSubscribePublishInfo page;
    page.set_pageindex(1);
    deliver(page);
    creators().clearData();
    EXPECT_TRUE(creators().m_ownInfo.userId.empty());
    EXPECT_TRUE(creators().m_ownInfo.bulletin.empty());
    EXPECT_EQ(creators().m_pSubscribePublishInfo, nullptr);
    // The profile had set the value 1, so 3 is what the store reports when it holds no account.
    EXPECT_EQ(creators().getPrivateSetting(), 3);
    EXPECT_TRUE(creators().m_vecOwnDynamics.empty());
    // Its handlers are gone until the next login.
    deliver(page);
    EXPECT_EQ(creators().m_pSubscribePublishInfo, nullptr);
    fired();
    deliver(p);
    EXPECT_TRUE(creators().m_ownInfo.bulletin.empty());
}

}  // namespace
}  // namespace workshoptest
