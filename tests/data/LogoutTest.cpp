// A login, a logout and a second login through the handler table leave no trace of the first
// account in any store.
#include <gtest/gtest.h>

#include "backpack/backpack.pb.h"
#include "data/DataStores.h"
#include "room/room.pb.h"
#include "tests/data/RoleFixture.h"
#include "tests/data/StoreProbe.h"

namespace {

using storetest::FakeClock;

// Works on the global stores and not on members, so whatever a test leaves in them would reach the
// next one. The constructor therefore ends with a clear and the destructor begins with one.
class Logout : public storetest::StoreTest {
protected:
    Logout() {
        // Keeps whatever the stores save locally in a file under the test's own root.
        engine::UserDefault::getInstance().setFilePath((root.root / "UserDefault.txt").string());
        storetest::roleTables(root);
        // These are the three item ids login syncs. An item without a row is not stored, so a
        // missing row here would quietly weaken the comparison of the accounts.
        root.table("config.item.BaseItemConfig", storetest::itemRow(20110, 1, 3) + storetest::itemRow(800110, 2, 5, 0, true) +
                                                     storetest::itemRow(240110, 1, 24));
        root.table("config.item.HeadIconConfig",
                   storetest::headIconRow(1111, 19, "", "", true) + storetest::headIconRow(8111, 6, "", "", true));
        EXPECT_TRUE(InitConfigData::init());
        // Card 1001 is the one the season KDA message in login refers to.
        enhance.cards = {{1001, true, true, {}}};
        // The stores get a plain pointer to a member of this fixture, so it has to be taken out
        // again before the member is destroyed.
        data::Neighbour<data::EnhanceNeighbour>::swap(&enhance);
        data::DataStores::init();
        data::DataStores::clearData();  // the scene manager clears at start-up too
    }
    // The body runs before the members are destroyed, so enhance is still alive while the stores
    // clear and shut down. Its pointer is withdrawn last.
    ~Logout() override {
        data::DataStores::clearData();
        data::DataStores::deInit();
        data::Neighbour<data::EnhanceNeighbour>::install(nullptr);
    }
    storetest::TestEnhance enhance;

    // Sends one of each message the stores handle, then writes the fields that screens set
    // directly. Nearly every text starts with who and nearly every number is n, so a value left
    // from an earlier account can be found by searching for its name or number. Use a different
    // who and n for each account, or the leftovers can't be told apart.
    void login(const std::string& who, int n) {
        sceneManager.sceneType = 4;  // the account's last battle is still on screen
        pto::common::SSynServerTime time;
        time.set_servertime(1000000 + n);
        deliver(time);
        pto::logic::SMapOpenInfo maps;
        maps.add_mapopeninfos()->set_mapid(n);
        deliver(maps);

        pto::common::SSynRoleInfo role;
        auto* u = role.mutable_userinfo();
        u->set_userid(who);
        u->set_nickname(who + "-nick");
        u->set_age(n);
        u->set_signature(who + "-sig");
        u->set_headicon(n);
        u->set_userlevel(n);
        u->set_userexp(n);
        u->set_guildid(n);
        u->set_guildname(who + "-guild");
        u->set_title(who + "-title");
        u->set_phonenumber(who + "-phone");
        u->set_viplevel(n);
        u->set_nationalflag(n);
        auto* c = role.mutable_competiotioninfo();
        c->set_level(n);
        c->set_levelexp(n);
        // Stays at 12 or 13 whatever n is, and still differs between the two accounts: 7 gives 13
        // and 8 gives 12.
        c->set_fightlevel(12 + n % 2);
        c->set_everreachmaxlevel(n);
        c->set_useprotectstarcard(true);
        auto* f = c->add_mapfightinfos();
        f->set_maplevel(1);
        f->mutable_battleinfo()->set_playtimes(n);
        auto* h = c->add_historylevelinfos();
        h->set_seasonid(n);
        h->set_level(n);
        h->set_star(n);
        role.mutable_achinfo()->set_achievescore(n);
        role.mutable_enhanceinfo()->set_guid(who);
        role.set_follownum(n);
        deliver(role);
        deliver(role);  // a second sync moves the fight level tracking
        // Copied from the own role and then given another user id and isself false, so it stands
        // for another player's card. Its values are otherwise the same, and the name with
        // "-friend" shows where it was kept.
        pto::common::SSynRoleInfo card = role;
        card.set_isself(false);
        card.mutable_userinfo()->set_userid(who + "-friend");
        deliver(card);

        pto::friends::SGetSocialData social;
        social.set_praisenum(n);
        deliver(social);
        pto::common::EnhanceInfo enh;
        enh.set_guid(who);
        enh.add_enhance()->set_uid(n);
        deliver(enh);
        pto::common::SNoticeUpgrade up;
        up.set_oldlevel(n);
        up.set_newlevel(n + 1);
        deliver(up);
        pto::common::SSeasonFightLevel season;
        season.set_beforefightlevel(n);
        season.set_beforefightstar(n);
        season.set_afterfightlevel(n);
        season.set_afterfightstar(n);
        deliver(season);
        // Two box types from two sources make four messages. The source is added to the key count,
        // so for n = 7 the counts are 7 and 9, and the box is unlocked for source 2 alone.
        for (int kind : {1, 2}) {
            for (int src : {0, 2}) {
                pto::common::SSyncJewelBoxData box;
                auto* d = box.mutable_jewelboxdata();
                d->set_boxkeynums(n + src);
                d->set_openboxtimes(1);
                d->set_obainseglvl(n);
                d->set_dailyaigametimes(n);
                d->set_obainaikeynums(n);
                box.set_jewelboxtype(kind);
                box.set_datasrc(src);
                box.set_refreshtime(n);
                box.set_unlock(src == 2);
                deliver(box);
            }
        }
        pto::common::SSyncJewelBoxOpenTimes times;
        times.set_openboxlimit(n);
        deliver(times);
        pto::common::SOpenJewelBoxResult opened;
        opened.set_totalopentimes(1);
        opened.mutable_openret()->set_opttype(1);
        deliver(opened);
        pto::common::SOptExecuteResult result;
        result.set_resultcode(0);
        result.set_externdata(who + "-result");
        deliver(result);
        pto::common::SHeadIconList icons;
        auto* icon = icons.add_icon();
        icon->set_iconid(1111);
        // Negative so that it can't be mistaken for the other numbers; the last check of the test
        // looks for exactly this value.
        icon->set_validtime(-n);
        deliver(icons);
        pto::rank::SSeasonInfo seasons;
        seasons.mutable_curseasoninfo()->set_seasonid(n);
        auto* past = seasons.add_historyseasoninfo();
        past->set_seasonid(n);
        auto* top = past->add_userinfos();
        top->set_userid(who + "-top");
        top->set_rank(1);
        top->set_sex(1);
        top->set_headicon(1);
        top->set_nickname(who);
        top->set_level(1);
        top->set_star(1);
        top->set_fansnum(1);
        deliver(seasons);
        pto::common::SSyncDailyData daily;
        daily.set_weekcoinnum(n);
        daily.set_weekcoinlimitnum(n);
        daily.set_dailysolotimes(n);
        daily.set_weekexpnum(n);
        daily.add_activitygameinfo()->set_mapid(n);
        deliver(daily);
        pto::common::SSyncOpenFightLevel open;
        open.add_fightlevel(n);
        deliver(open);
        pto::common::SSyncShareDate share;
        for (int type : {100, 110, 102, 111, 112, 132, 140}) {
            auto* e = share.add_sharedate();
            e->set_sharetype(static_cast<pto::common::SHARE_TYPE>(type));
            e->set_dailytimes(n);
            e->set_totaltimes(n);
            e->set_sharecdtime(n);
        }
        share.set_closehomeios(true);
        share.set_closeoversea(true);
        deliver(share);
        pto::assign::SInvateRewardInfo invite;
        invite.add_rewardinfos()->set_rewardid(n);
        deliver(invite);
        pto::common::SSyncVoiceOpenInfo voice;
        voice.set_initopen(true);
        deliver(voice);
        pto::logic::SGetSeasonKDAResult kda;
        kda.set_seasonid(0);
        kda.set_guid(who);
        auto* k = kda.add_kdas();
        // Must be the id of the card set up in the fixture's constructor.
        k->set_uid(1001);
        auto* rec = k->add_maplevelkda();
        rec->set_maxscore(n);
        rec->set_choosetimes(n);
        rec->set_kill(n);
        rec->set_death(n);
        rec->set_assist(n);
        rec->set_ranktimes(n);
        rec->set_maplevel(2);
        rec->set_proficiency(n);
        deliver(kda);
        pto::common::SSyncFightRewardBox boxes;
        boxes.add_boxes()->set_fightlevel(n);
        boxes.set_unlocknewbox(true);
        deliver(boxes);
        pto::user::SSyncMatchAreaInfo areas;
        auto* area = areas.add_matchareainfos();
        area->set_areaid(n);
        area->set_areaname(who + "-area");
        area->set_pvpdomain(who);
        area->set_pvpport(n);
        deliver(areas);
        pto::user::SChooseMatchArea choose;
        choose.set_choosematcharea(n);
        // Chooses the area delivered just before, so the area list has to go first.
        deliver(choose);
        pto::logic::SMatchConfigInfo config;
        auto* cfg = config.add_matchconfiginfo();
        cfg->set_id(n);
        cfg->set_name(who + "-match");
        deliver(config);
        pto::common::SSyncGameOverInfo summary;
        summary.set_maplevel(n);
        deliver(summary);

        pto::backpack::SSynItem items;
        // The count of each item is n, which is what the search for "=7;" in the second account's
        // items depends on.
        for (uint32_t id : {20110u, 800110u, 240110u}) {
            auto* i = items.add_info();
            i->set_itemid(id);
            i->set_itemnum(static_cast<uint32_t>(n));
        }
        items.set_shownewitem(false);
        deliver(items);
        pto::backpack::SCompseItemResult composed;
        composed.set_composeitemid(1);
        composed.set_composeitemnum(1);
        deliver(composed);
        pto::backpack::SOptItemNotice notice;
        notice.set_opttype(1);
        deliver(notice);
        pto::logic::SBackGift gift;
        gift.set_offlinedays(n);
        // The gift arrives while the scene is still the battle, so it stays pending, and the test
        // checks that before the logout.
        gift.mutable_notice()->set_opttype(n);
        gift.mutable_notice()->add_itemlist()->set_itemid(static_cast<uint32_t>(n));
        gift.mutable_notice()->mutable_itemlist(0)->set_itemnums(1);
        deliver(gift);
        deliver(pto::room::SUseProtectStarCard());

        // What the connection layer and the screens write.
        auto& role_ = RoleInfoManager::s_Instance;
        role_.m_gmDebug = role_.m_gmSwitch = role_.m_bindPhone = true;
        role_.m_ackFightLevel = n;             // the lobby's season button
        role_.m_battleRoyaleRulesSeen = true;  // the battle-royale room's rules button
        role_.addEnemy(who + "-enemy", 1);
        role_.addTeamMember(who + "-mate");
        // Adds a seen mark by hand, so the list of seen items is not empty when the logout comes.
        ItemManager::s_pItemManager.changeBagItem(true, 20110);
        // Moves to the other scene after all messages are in; the next login sets the battle scene
        // again at its start.
        sceneManager.sceneType = 3;
    }
};

// Compares text descriptions of the stores: first against newly built ones after the logout, then
// by searching the second account's description for traces of the first. A field is covered as far
// as describe writes it out, so a new account field should appear there as well.
TEST_F(Logout, TheSecondAccountSeesNothingOfTheFirst) {
    // Described from newly constructed managers before any login, as the state a logout has to get
    // back to.
    const std::string freshRole = storetest::describe(RoleInfoManager());
    const std::string freshItems = storetest::describe(ItemManager());

    login("alpha", 7);
    const std::string roleA = storetest::describe(RoleInfoManager::s_Instance);
    const std::string itemsA = storetest::describe(ItemManager::s_pItemManager);
    // Every handler left its mark.
    for (const char* part : {"alpha-nick", "alpha-friend", "alpha-area", "alpha-match", "alpha-top"})
        EXPECT_NE(roleA.find(part), std::string::npos) << part;
    // These checks make the later ones meaningful: a field the login never filled would look the
    // same after a clear that forgot it.
    EXPECT_NE(RoleInfoManager::s_Instance.m_pendingSeasonResult, nullptr);
    EXPECT_NE(RoleInfoManager::s_Instance.lastMatchSummary(), nullptr);
    EXPECT_TRUE(RoleInfoManager::s_Instance.m_levelUpPending);
    EXPECT_EQ(RoleInfoManager::s_Instance.m_newFightRewardBox, 1);
    EXPECT_FALSE(RoleInfoManager::s_Instance.m_selfSeasonKDA.empty());
    EXPECT_FALSE(RoleInfoManager::s_Instance.m_selfInfo.headIcons.empty());
    EXPECT_TRUE(ItemManager::s_pItemManager.m_backGiftPending);
    EXPECT_TRUE(ItemManager::s_pItemManager.m_protectStarCard);
    EXPECT_NE(itemsA, freshItems);

    // This is the logout. It clears the data without shutting the stores down, so the second login
    // goes through the same handlers.
    data::DataStores::clearData();
    EXPECT_EQ(storetest::describe(RoleInfoManager::s_Instance), freshRole);
    EXPECT_EQ(storetest::describe(ItemManager::s_pItemManager), freshItems);
    // What stays: static tables, setting ids, the clock.
    EXPECT_EQ(RoleInfoManager::s_Instance.m_fightLevels.size(), 6u);
    // The clock is 1000000 plus the first account's n of 7, so it was neither reset nor moved by
    // the logout.
    EXPECT_EQ(CTimeMgr::Instance()->serverTime, 1000007u);
    EXPECT_EQ(CTimeMgr::Instance()->mapOpenInfos.size(), 1u);

    // Requests from the first login would otherwise be counted with those of the second.
    sent.clear();
    login("bravo", 8);
    // Asked again for the new login (by both syncs that came before the answer).
    EXPECT_EQ(takeSent<pto::logic::CGetSeasonKDA>().size(), 2u);
    const std::string roleB = storetest::describe(RoleInfoManager::s_Instance);
    const std::string itemsB = storetest::describe(ItemManager::s_pItemManager);
    EXPECT_EQ(roleB.find("alpha"), std::string::npos) << roleB;
    EXPECT_NE(roleB.find("bravo-nick"), std::string::npos);
    // The first account's counts were 7 and the second's are 8, so a 7 standing as a whole value
    // in this text would come from the first.
    EXPECT_EQ(itemsB.find("=7;"), std::string::npos) << itemsB;
    EXPECT_EQ(ItemManager::s_pItemManager.getBootyNum(), 8);
    // One icon and not two: the second list must not be added to the first account's. Its time of
    // -8 shows that it is the newer one.
    EXPECT_EQ(RoleInfoManager::s_Instance.m_selfInfo.headIcons.size(), 1u);
    EXPECT_EQ(RoleInfoManager::s_Instance.m_selfInfo.headIcons[0].validTime, -8);
}

}  // namespace
