/*
 * Follows role sync messages into the store, for the own role and for the cards of viewed players,
 * along with level-up notices, social counts and some operations called directly. The fixture
 * watches four events from the start, and tests add others where they need them. A take returns
 * what fired since the last one, in order, so an extra or misplaced event fails a test as surely
 * as a missing one. Many expectations compare a sync with the one before it, which makes the order
 * of the deliveries part of each test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "data/text/TextConfigLoader.h"
#include "engine/base/DoorKeyRing.h"
#include "tests/data/RoleFixture.h"

namespace {

using storetest::Events;

class RoleSync : public storetest::RoleTest {
protected:
    // Watching starts before the first message, since the events of the first sync are tested too.
    // Exp prints its two numbers, the experience and the level change, and Guild prints one.
    RoleSync() {
        recorder.watch(events.RoleExpChange, "Exp", storetest::int2);
        recorder.watch(events.RoleCertifyUpdate, "Changed");
        recorder.watch(events.RoleLevelInfoUpdate, "Synced");
        recorder.watch(events.OpenClan, "Guild", storetest::int1);
    }
};

TEST_F(RoleSync, FirstSyncThenLevelAndExperienceChanges) {
    auto first = ownSync("u-a", 5, 100);
    first.mutable_userinfo()->set_phonenumber("555");
    deliver(first);
    EXPECT_EQ(store.m_selfInfo.userLevel, 5);
    EXPECT_EQ(store.m_selfInfo.userExp, 100);
    EXPECT_EQ(store.m_selfInfo.phoneNumber, "555");
    EXPECT_EQ(recorder.take(), (Events{"Changed", "Synced"}));  // no experience event on the first sync
    EXPECT_EQ(engine::UserDefault::getInstance().getStringForKey("RoleInfoUserID"), "u-a");
    // The first own sync also asks for the season statistics, with season 0 and map level 2.
    auto asks = takeSent<pto::logic::CGetSeasonKDA>();
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].guid(), "u-a");
    EXPECT_EQ(asks[0].seasonid(), 0);
    EXPECT_EQ(asks[0].maplevel(), 2);

    deliver(ownSync("u-a", 6, 20));
    // The differences are plain subtractions of new and stored values: 20 - 100 = -80 and 6 - 5 =
    // 1. A level gained does not turn the negative experience change into a positive one.
    EXPECT_EQ(recorder.take(), (Events{"Exp(-80,1)", "Changed", "Synced"}));
    EXPECT_EQ(store.m_selfInfo.phoneNumber, "");  // absent: emptied

    auto expOnly = ownSync("u-a", 0, 25);
    // An absent level reads as 0, so the event says 0 - 6 = -6, although the stored level stays 6.
    // The experience moves from 20 to 25.
    expOnly.mutable_userinfo()->clear_userlevel();
    deliver(expOnly);  // the level delta comes from the message's default level
    EXPECT_EQ(recorder.take(), (Events{"Exp(5,-6)", "Changed", "Synced"}));
    EXPECT_EQ(store.m_selfInfo.userLevel, 6);

    // setRoleInfo reports the change from the stored values, then copies.
    RoleInfo other;
    // Against the stored level 6 and experience 25 this makes a change of 2 and 5. The event has
    // to be worked out before the copy, or both differences would be 0.
    other.userLevel = 8;
    other.userExp = 30;
    other.nickName = "copied";
    other.title = "not copied";
    store.setRoleInfo(&other);
    EXPECT_EQ(recorder.take(), Events{"Exp(5,2)"});
    EXPECT_EQ(store.m_selfInfo.nickName, "copied");
    EXPECT_EQ(store.m_selfInfo.title, "");
    // Into a viewed player's kept card only.
    other.userId = "other-x";
    // No card is kept for this id yet, so the call changes nothing and creates none. After the
    // sync the same call turns the card's level 9 into 8, and none of the watched events fires.
    store.setViewedRole(other);
    EXPECT_EQ(store.viewedRole("other-x"), nullptr);
    deliver(viewedSync("other-x"));
    recorder.take();
    store.setViewedRole(other);
    ASSERT_NE(store.viewedRole("other-x"), nullptr);
    EXPECT_EQ(store.viewedRole("other-x")->userLevel, 8);
    EXPECT_EQ(recorder.take(), Events{});
}

// A kept card's fans count the own follow as it was when the card came; the shown count moves
// with the follow now, within the 32-bit range. A praise that went through counts on the card.
TEST_F(RoleSync, AViewedCardsFansFollowTheOwnFollowAndItsPraisesCount) {
    struct Case {
        bool followedAtCard;
        uint32_t fans;
        bool followingNow;
        uint32_t shown;
    };
    // The shown count is the card's count, plus one if the follow is new since the card came, less
    // one if it has ended. The last two cases hold at the ends: 0 - 1 and UINT32_MAX + 1 would
    // wrap around.
    const Case cases[] = {
        {false, 5, false, 5}, {false, 5, true, 6},           {true, 5, false, 4},
        {true, 5, true, 5},   {true, 0, false, 0},           {false, UINT32_MAX, true, UINT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.followedAtCard) + " " + std::to_string(c.fans) + " " + std::to_string(c.followingNow));
        social.followed.clear();
        // Has to be in place before the card is delivered, as the store notes the follow at that
        // moment.
        if (c.followedAtCard) social.followed.push_back("v-1");
        auto card = viewedSync("v-1");
        card.set_fansnum(c.fans);
        deliver(card);
        social.followed.clear();  // the follow later changes in the friend store only
        EXPECT_EQ(store.viewedFans("v-1", c.followingNow), c.shown);
    }
    // A player without a kept card has 0 fans, and following him now does not add one.
    EXPECT_EQ(store.viewedFans("never-kept", true), 0u);

    auto card = viewedSync("v-1");
    // One below the top: the first praise reaches UINT32_MAX, and the second must not wrap the
    // count to 0.
    card.set_praisenum(UINT32_MAX - 1);
    deliver(card);
    store.countPraise("v-1");
    EXPECT_EQ(store.viewedRole("v-1")->praiseNum, UINT32_MAX);
    store.countPraise("v-1");
    EXPECT_EQ(store.viewedRole("v-1")->praiseNum, UINT32_MAX);
    store.countPraise("never-kept");
    EXPECT_EQ(store.viewedRole("never-kept"), nullptr);
}

TEST_F(RoleSync, FightLevelChangesAndTheirTierIcon) {
    struct Case {
        uint32_t level;
        int prev;
        bool tierChanged;
    };
    // The cases build on each other: each level is compared with the one the case before left in
    // the store, so their order cannot be changed. The previous level is that of the sync before,
    // except at the start, where the first level serves as its own predecessor.
    const Case cases[] = {
        {12, 12, false},  // from 0: no check
        {13, 12, false},  // same icon
        {14, 13, true},   // another icon
        {14, 14, false},  // no change
        {99, 14, true},   // a level without an icon row counts as an empty icon
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        auto m = ownSync("u", 3, 0);
        auto* comp = m.mutable_competiotioninfo();
        comp->set_level(4);
        comp->set_levelexp(5);
        comp->set_fightlevel(c.level);
        deliver(m);
        EXPECT_EQ(store.m_selfInfo.fightLevel, c.level);
        EXPECT_EQ(store.m_prevFightLevel, c.prev);
        EXPECT_EQ(store.m_fightTierChanged, c.tierChanged);
    }
    // The competition block's level and the user level of 3 are separate figures, kept in level
    // and userLevel.
    EXPECT_EQ(store.m_selfInfo.level, 4u);
}

TEST_F(RoleSync, GuildJoinedIsTheLobbysNoticeAndGuildLostPlaysTheSound) {
    auto m = ownSync("u", 3, 0);
    m.mutable_userinfo()->set_guildid(0);
    deliver(m);
    // A guild id of 0 that is present means no guild. It fires Guild(-1) even on the first sync,
    // but plays no sound, as no guild was lost.
    EXPECT_EQ(recorder.take(), (Events{"Guild(-1)", "Changed", "Synced"}));
    lobby.scene->addChild(engine::Node::create(), 5, "GuildCreateHUD");
    // Clears away the statistics request and the calls of the first sync, so the checks below see
    // the joining alone.
    takeSent<pto::logic::CGetSeasonKDA>();
    lobby.calls.clear();

    // The store closes no window itself: the lobby hears that the player joined.
    m.mutable_userinfo()->set_guildid(7);
    deliver(m);
    EXPECT_EQ(std::count(lobby.calls.begin(), lobby.calls.end(), "guildJoined"), 1);
    EXPECT_TRUE(lobby.hasChild("GuildCreateHUD"));
    EXPECT_TRUE(takeSent<pto::guild::CGuildInfoRequire>().empty());
    EXPECT_EQ(store.m_selfInfo.guildId, 7);
    EXPECT_TRUE(sceneManager.sounds.empty());

    m.mutable_userinfo()->set_guildid(0);
    deliver(m);
    EXPECT_EQ(sceneManager.sounds, std::vector<int>{322});
    // Joining a guild fires no Guild event, losing one does, between the experience and the change
    // events. Exp fires with zeros too when nothing moved.
    EXPECT_EQ(recorder.take(), (Events{"Exp(0,0)", "Changed", "Synced", "Exp(0,0)", "Guild(-1)", "Changed", "Synced"}));

    // Outside the lobby nobody hears it.
    lobby.calls.clear();
    sceneManager.sceneType = 4;
    // The same joining as before, from no guild to one, but in scene 4.
    m.mutable_userinfo()->set_guildid(8);
    deliver(m);
    EXPECT_EQ(std::count(lobby.calls.begin(), lobby.calls.end(), "guildJoined"), 0);
    EXPECT_TRUE(takeSent<pto::guild::CGuildInfoRequire>().empty());
}

TEST_F(RoleSync, NegativeNationalFlagSendsTheDeviceCountry) {
    auto m = ownSync("u", 3, 0);
    m.mutable_userinfo()->set_nationalflag(-1);
    deliver(m);
    auto changes = takeSent<pto::common::CChange>();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].nationalflag(), 86);
    EXPECT_FALSE(changes[0].has_nickename());
    // The byte 0x40 is the tag of field 8 as a varint. Zigzag doubles 86 to 172, whose low seven
    // bits with the continuation bit give 0xac, then 0x01. Comparing the whole string also proves
    // that no other field was sent.
    EXPECT_EQ(changes[0].SerializeAsString(), std::string("\x40\xac\x01", 3));  // sint32 86, zigzag
    // A flag of 0 or more counts as chosen by the player, so the device's country is not sent over
    // it.
    m.mutable_userinfo()->set_nationalflag(4);
    deliver(m);
    EXPECT_TRUE(takeSent<pto::common::CChange>().empty());
}

TEST_F(RoleSync, BattleStatsKeepTheFirstEntryOfAMapLevelAndSortGames) {
    auto m = ownSync("u", 3, 0);
    auto* comp = m.mutable_competiotioninfo();
    comp->set_level(1);
    comp->set_levelexp(0);
    auto addMap = [&](uint32_t mapLevel, uint32_t maxScore, uint32_t plays) {
        auto* f = comp->add_mapfightinfos();
        f->set_maplevel(mapLevel);
        f->mutable_battleinfo()->set_maxscore(maxScore);
        f->mutable_battleinfo()->set_playtimes(plays);
        return f;
    };
    auto addGame = [](pto::common::MapFightInfo* f, uint32_t timeFromNow, uint32_t duration) {
        auto* g = f->add_gameinfos();
        g->set_rank(1);
        g->set_killnum(2);
        g->set_deadnum(3);
        g->set_assistnum(4);
        g->set_timefromnow(timeFromNow);
        g->set_playduration(duration);
    };
    auto* one = addMap(1, 5, 2);
    // The times are unsorted, and the largest does not fit a signed 32-bit int: read as one,
    // 4000000000 would be -294967296 and sort to the front. The order must come out as 100, 300,
    // 4000000000.
    addGame(one, 300, 60);
    addGame(one, 100, 70);
    addGame(one, 4000000000u, 80);
    auto* two = addMap(2, 9, 3);
    addGame(two, 50, 90);
    addMap(2, 99, 99);  // a repeated map level is dropped
    addMap(3, 7, 4);
    auto* h = comp->add_historylevelinfos();
    h->set_seasonid(2);
    h->set_level(3);
    h->set_star(4);
    deliver(m);
    const auto& stats = store.m_selfInfo.battleStats;
    ASSERT_EQ(stats.size(), 3u);
    EXPECT_EQ(stats.at(2).maxScore, 9);
    ASSERT_EQ(stats.at(1).games.size(), 3u);
    EXPECT_EQ(stats.at(1).games[0].timeFromNow, 100u);
    EXPECT_EQ(stats.at(1).games[0].playDuration, 70);
    EXPECT_EQ(stats.at(1).games[2].timeFromNow, 4000000000u);  // compared unsigned
    EXPECT_EQ(stats.at(2).games[0].playDuration, 0);  // durations are kept for map level 1 only
    // The best score is the highest of 5, 9 and 7, and the matches are 2 + 3 + 4. Had the repeated
    // map level been counted, both figures would be at least 99.
    EXPECT_EQ(store.getHighestScore(true), 9);
    EXPECT_EQ(store.getMatchNum(true), 9);
    ASSERT_EQ(store.m_selfInfo.historyLevels.size(), 1u);
    EXPECT_EQ(store.m_selfInfo.historyLevels[0].star, 4);
}

// Each viewed card is kept under its player's id and told by that id; the store opens no
// window (the window that asked does, through its ask), and one player's card leaves another's.
TEST_F(RoleSync, AViewedCardIsKeptUnderItsPlayerAndOpensNothing) {
    // Prints the player's id with the event, which is what tells a window whether the card that
    // came is the one it shows.
    recorder.watch(events.ViewedRoleUpdate, "Viewed",
                   [](const LogicEventArgs& a) { return static_cast<const StringArgs&>(a).text; });
    auto first = viewedSync("other-1");
    first.mutable_userinfo()->set_title("Champion");
    first.mutable_userinfo()->set_guildname("Guild");
    first.mutable_userinfo()->set_phonenumber("123");
    deliver(first);
    ASSERT_NE(store.viewedRole("other-1"), nullptr);
    EXPECT_EQ(store.viewedRole("other-1")->title, "Champion");
    // A viewed card must not touch the own role, which no sync has filled yet.
    EXPECT_EQ(store.m_selfInfo.userId, "");
    EXPECT_EQ(social.friendsUpdated, std::vector<std::string>{"other-1"});
    deliver(viewedSync("other-2"));
    EXPECT_EQ(store.viewedRole("other-1")->title, "Champion");
    EXPECT_EQ(store.viewedRole("other-2")->title, "");
    // The card is replaced, not merged. This message has no title, guild name or phone number, and
    // old values left behind would look like current ones.
    deliver(viewedSync("other-1"));
    EXPECT_EQ(store.viewedRole("other-1")->title, "");  // nothing of his last card stays
    EXPECT_EQ(store.viewedRole("other-1")->guildName, "");
    EXPECT_EQ(store.viewedRole("other-1")->phoneNumber, "");
    EXPECT_TRUE(lobby.children().empty());
    EXPECT_EQ(recorder.take(), (Events{"Viewed(other-1)", "Viewed(other-2)", "Viewed(other-1)"}));
    // Unlike an own sync, a viewed card does not ask for season statistics by itself.
    EXPECT_TRUE(sent.empty());

    pto::common::SSynRoleInfo bare;
    bare.set_isself(false);
    deliver(bare);  // names no player: nothing kept, nothing told
    EXPECT_EQ(store.viewedRole(""), nullptr);
    EXPECT_EQ(recorder.take(), Events{});

    // The cards of as many newer players push the one asked for longest ago out.
    for (std::size_t i = 1; i < RoleInfoManager::kKeptViewed; ++i) deliver(viewedSync("p" + std::to_string(i)));
    // Since other-1 came a second time, after other-2, it is the newer of the two. With the
    // players just added the limit is passed by one, and other-2 has to go.
    EXPECT_EQ(store.viewedRole("other-2"), nullptr);
    EXPECT_NE(store.viewedRole("other-1"), nullptr);
}

TEST_F(RoleSync, LevelUpNoticesByScene) {
    deliver(ownSync("u", 5, 0));
    // The count of this item, 42, is what the level-up report gives as the balance.
    ItemManager::s_pItemManager.m_items.emplace(20110, std::make_unique<Item>(20110, 42));
    pto::common::SNoticeUpgrade up;
    up.set_oldlevel(5);
    up.set_newlevel(7);
    deliver(up);
    EXPECT_EQ(lobby.children(), (std::vector<std::pair<std::string, int>>{{"UserLevelUp", 700}}));
    // The window gets the new level and the number of levels gained, 7 - 5 = 2.
    EXPECT_EQ(views.made, std::vector<std::string>{"UserLevelUp(7,2)"});
    EXPECT_EQ(store.m_oldLevel, 5);
    EXPECT_FALSE(store.m_levelUpPending);
    ASSERT_EQ(sceneManager.userInfos.size(), 1u);
    EXPECT_EQ(sceneManager.userInfos[0].first, 3);
    const GameUserInfo& info = sceneManager.userInfos[0].second;
    EXPECT_EQ(info.roleName, "nick-u");
    EXPECT_EQ(info.roleId, "u");
    EXPECT_EQ(info.roleLevel, "7");
    EXPECT_EQ(info.zoneId, "1");
    EXPECT_EQ(info.serverName, "Plimsox");
    EXPECT_EQ(info.vipLevel, "0");
    // A player without a guild is reported with -1 and not with 0.
    EXPECT_EQ(info.guildId, "-1");
    EXPECT_EQ(info.balance, "42");

    // Away from the lobby the level-up is stored and marked as pending, and no window is made.
    sceneManager.sceneType = 4;
    up.set_oldlevel(7);
    up.set_newlevel(8);
    deliver(up);
    EXPECT_TRUE(store.m_levelUpPending);
    EXPECT_EQ(store.m_newLevel, 8);

    sceneManager.sceneType = 3;
    petFighting.started = true;
    // No notice carries -1 as its old level. Had the store taken this one in, the 7 it brings
    // would stand here instead.
    store.m_oldLevel = -1;
    deliver(up);  // a pet-fighting battle in the lobby: nothing stored, no window
    EXPECT_FALSE(store.m_levelUpPending);
    EXPECT_EQ(store.m_oldLevel, -1);
    EXPECT_EQ(views.made.size(), 1u);
    // The report goes out for each of the three notices, even where no window may open.
    EXPECT_EQ(sceneManager.userInfos.size(), 3u);
}

TEST_F(RoleSync, SocialCountsEnhanceInfoAndProtectStarCard) {
    deliver(ownSync("me", 2, 0));
    pto::friends::SGetSocialData social;
    social.set_fansnum(9);
    deliver(social);
    EXPECT_EQ(store.m_selfInfo.fansNum, 9u);
    EXPECT_EQ(store.m_selfInfo.followNum, 0u);

    pto::common::EnhanceInfo info;
    // The enhance info names its owner, and the store takes it for the own role only if that is
    // the own id.
    info.set_guid("someone");
    info.add_enhance()->set_uid(5);
    deliver(info);
    EXPECT_EQ(store.m_selfInfo.enhanceInfo.enhance_size(), 0);
    info.set_guid("me");
    deliver(info);
    EXPECT_EQ(store.m_selfInfo.enhanceInfo.enhance_size(), 1);

    auto m = ownSync("me", 2, 0);
    m.mutable_competiotioninfo()->set_level(1);
    m.mutable_competiotioninfo()->set_levelexp(1);
    // The switch travels with the role sync but is kept by the item store, so the sync has to pass
    // it on.
    m.mutable_competiotioninfo()->set_useprotectstarcard(true);
    deliver(m);
    EXPECT_TRUE(ItemManager::s_pItemManager.m_protectStarCard);
}

// A window redraws at once on each event of the own role's sync: every event comes once the
// role (and the item store's star-card switch the sync carries) holds all the sync brought.
TEST_F(RoleSync, EachEventOfASyncReadsWhatTheSyncBrought) {
    // This sync fires no experience event and joins a guild. The second one then has a guild to
    // lose and values to differ from, so that all five events come.
    auto first = ownSync("me", 2, 10);
    first.mutable_userinfo()->set_guildid(7);
    first.mutable_userinfo()->set_guildname("old guild");
    deliver(first);
    auto m = ownSync("me", 3, 40);
    m.mutable_userinfo()->set_guildid(0);
    m.mutable_userinfo()->set_guildname("no guild");
    m.mutable_competiotioninfo()->set_level(1);
    m.mutable_competiotioninfo()->set_levelexp(1);
    m.mutable_competiotioninfo()->set_fightlevel(6);
    m.mutable_competiotioninfo()->set_useprotectstarcard(true);
    std::vector<std::string> seen;
    // Serves as the owner under which the callbacks are registered and taken out again; its own
    // records are not used.
    storetest::EventRecorder reader;
    auto read = [&](const char* what) {
        // The name is captured by value because it is a parameter of the outer lambda and would be
        // gone when the event fires. The store and the list are captured by reference, so the
        // callback reads the role as it stands at that moment.
        return [&, what](const LogicEventArgs&) {
            const RoleInfo& r = store.m_selfInfo;
            seen.push_back(std::string(what) + " " + std::to_string(r.userExp) + "/" + std::to_string(r.userLevel) + "/" +
                           r.guildName + "/" + std::to_string(r.fightLevel) + "/" +
                           (ItemManager::s_pItemManager.m_protectStarCard ? "on" : "off"));
            return true;
        };
    };
    const std::pair<LogicEventSet*, const char*> sets[] = {
        {&events.RoleExpChange, "exp"},         {&events.OpenClan, "guild"},
        {&events.RoleCertifyUpdate, "role"},    {&events.SaveStarCardSwitch, "card"},
        {&events.RoleLevelInfoUpdate, "level"},
    };
    for (const auto& [set, what] : sets) set->RegisterCallback(engine::doors::key(), &reader, read(what));
    deliver(m);
    // The same state is expected five times. An event fired halfway through the copying would show
    // an old value, such as "old guild" or a switch that is still off.
    const std::string now = " 40/3/no guild/6/on";
    EXPECT_EQ(seen, (std::vector<std::string>{"exp" + now, "guild" + now, "role" + now, "card" + now, "level" + now}));
    // The callbacks refer to locals of this test, so they have to be gone before it returns.
    for (const auto& [set, what] : sets) set->UnRegisterCallback(engine::doors::key(), &reader);
}

// The own and the viewed role's praise count: past an int it holds at the top, never wraps.
TEST_F(RoleSync, PraiseCountsPastAnIntHoldAtTheTop) {
    // The wire value has 64 bits. The second case is one past the int range, and the last has 9 in
    // its low 32 bits, so cutting it down would show a believable 9 instead of the top value.
    const std::pair<uint64_t, uint32_t> cases[] = {
        {9, 9}, {2147483648u, INT32_MAX}, {4294967295u, INT32_MAX}, {0x100000009ull, INT32_MAX}};
    for (auto [wire, want] : cases) {
        SCOPED_TRACE(wire);
        auto own = ownSync("me", 2, 0);
        own.mutable_userinfo()->set_obpraisecount(wire);
        deliver(own);
        EXPECT_EQ(store.m_selfInfo.obPraiseCount, want);
        auto viewed = viewedSync("other");
        viewed.mutable_userinfo()->set_obpraisecount(wire);
        deliver(viewed);
        ASSERT_NE(store.viewedRole("other"), nullptr);
        EXPECT_EQ(store.viewedRole("other")->obPraiseCount, want);
    }
}

TEST_F(RoleSync, DirectOperations) {
    EXPECT_FALSE(store.isInTeam("a"));
    store.addTeamMember("Ann");
    EXPECT_TRUE(store.isInTeam("Ann"));
    // Names are compared with their case.
    EXPECT_FALSE(store.isInTeam("ann"));
    // Clearing the team has to reset the group size as well, so it is given a value here.
    store.m_groupSize = 3;
    store.clearTeamMember();
    EXPECT_EQ(store.m_groupSize, 0);
    // Calls for the same player add up, 1 + 2 = 3; they do not replace each other.
    store.addEnemy("x", 1);
    store.addEnemy("x", 2);
    EXPECT_EQ(store.m_enemies, (std::map<std::string, int>{{"x", 3}}));
    store.addEnemy("x", INT_MAX);  // saturates
    EXPECT_EQ(store.m_enemies["x"], INT_MAX);

    // Fight level tables, and the room icon of the lowest row whose range holds the level.
    EXPECT_EQ(store.m_fightLevels, (std::vector<int>{1, 2, 3, 12, 13, 14}));
    EXPECT_EQ(store.m_fightLevelIcons[3], "tier/b");
    // The row with the unreadable range serves level 1. Level 3 lies in the ranges of rows 10 and
    // 20, and row 10 wins.
    EXPECT_EQ(store.m_roomRoleIcons[1], "room/one");
    EXPECT_EQ(store.m_roomRoleIcons[2], "room/low");
    EXPECT_EQ(store.m_roomRoleIcons[3], "room/low");
    EXPECT_EQ(store.m_roomRoleIcons[13], "room/mid");
    // Counted rather than read, as reading a map with [] would insert the missing level.
    EXPECT_EQ(store.m_roomRoleIcons.count(14), 0u);

    // An id that names no player is turned down before anything is sent, so neither the avatar nor
    // the statistics are asked for.
    EXPECT_FALSE(askRoleCard(""));
    EXPECT_FALSE(askRoleCard("x"));
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(social.avatarsAsked.empty());
    EXPECT_TRUE(views.tips.empty()) << "an id that names no player is not a refused send";
    EXPECT_TRUE(askRoleCard("friend"));
    auto asks = takeSent<pto::common::CGetRoleInfo>();
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].userid(), "friend");
    EXPECT_EQ(social.avatarsAsked, std::vector<std::string>{"friend"});
    EXPECT_EQ(takeSent<pto::logic::CGetSeasonKDA>().size(), 1u);

    deliver(viewedSync("friend"));
    recorder.take();
    // The id picks the target: here it is a kept card, and the own role must stay uncertified.
    store.setCertify("friend", true);
    ASSERT_NE(store.viewedRole("friend"), nullptr);
    EXPECT_TRUE(store.viewedRole("friend")->certified);
    EXPECT_FALSE(store.m_selfInfo.certified);
    EXPECT_EQ(recorder.take(), Events{"Changed"});
    store.setCertify("nobody kept", true);  // neither the own role nor a kept card
    EXPECT_EQ(recorder.take(), Events{});
}

// A role card asked with the connection closed says it was not sent with the network tip, and
// asks nothing more: the avatar and the season figures would be refused the same way.
TEST_F(RoleSync, ARoleCardAskedWithTheConnectionClosedShowsTheNetworkTip) {
    // Without a sink the link cannot send. The valid id now gets false as well, but with a tip,
    // which an id that names no player does not bring.
    data::LogicLink::setSendSink(nullptr);
    EXPECT_FALSE(askRoleCard("friend"));
    EXPECT_EQ(views.tips, std::vector<std::string>{TextConfigLoader::s_pInstance.getTextByID(RoleInfoManager::kTextNotSent)});
    EXPECT_TRUE(social.avatarsAsked.empty());
}

}  // namespace
