// The guild windows in the lobby with the application's own answers: the guild store filled by
// frames from a logic server on 127.0.0.1, the windows opened by the lobby's open-guild
// handler, and what they send read back by the server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chat/chat.pb.h"
#include "config/fight/FightLevelRecords.h"
#include "config/guild/GuildRecords.h"
#include "config/resource/ResourceRecords.h"
#include "data/StoreSlots.h"
#include "data/chat/CChatDataMgr.h"
#include "data/guild/ClanDataManager.h"
#include "data/item/Item.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Timeline.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventSystem.h"
#include "testkit/AppWays.h"
#include "tests/app/ProfileLinksFixture.h"
#include "tests/support/ActFaults.h"
#include "tests/support/InsideAFrame.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/matchflow/CustomInviteMsgHUD.h"
#include "ui/features/social/GuildCreateHUD.h"
#include "ui/features/social/GuildMainHUD.h"
#include "ui/scene/SceneManager.h"

namespace guildwindows {

using profilelinks::Touch;
using pto::guild::PBGuildMemberInfo;

// Sounds the windows play, with the scene type the lobby needs.
class SoundLog : public data::SceneManagerSlot {
public:
    int currentSceneType() override { return SceneManager::Instance()->m_eSceneType; }
    using data::SceneManagerSlot::playSoundEffect;
    int playSoundEffect(int id) override {
        played.push_back(id);
        return 1;
    }
    std::vector<int> played;
};

PBGuildMemberInfo member(const std::string& id, int post, uint64_t exp = 0, bool card = false) {
    PBGuildMemberInfo m;
    m.mutable_baseinfo()->set_userid(id);
    m.mutable_baseinfo()->set_nickname("n" + id + "#77");
    m.mutable_baseinfo()->set_monthlycard(card);
    m.mutable_baseinfo()->set_status(static_cast<pto::user::OnlineStatus>(1));
    m.set_post(post);
    m.set_totalexp(exp);
    return m;
}

pto::guild::PBGuildInfo guildOf(const std::vector<PBGuildMemberInfo>& members, uint64_t id = 77) {
    pto::guild::PBGuildInfo g;
    g.set_guildid(id);
    g.mutable_baseinfo()->set_name("Old");
    g.mutable_baseinfo()->set_declaration("Hello");
    g.mutable_levelinfo()->set_level(1);
    g.mutable_levelinfo()->set_totalcount(30);
    for (const auto& m : members) *g.add_memberlist() = m;
    return g;
}

class GuildWindows : public profilelinks::ProfileLinks {
protected:
    void SetUp() override {
        ProfileLinks::SetUp();
        for (int id : {15002, 15003, 15004, 15005, 15006, 15007, 15016, 15017, 15019, 15022, 15025, 15026, 15028, 15033,
                       15035, 15036, 15047, 15048, 15049, 5003, 5004, 5005, 5045, 5046, 5051, 5052, 217})
            tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        for (int id : {15002, 15017, 15049, 5045, 5046}) tresk::testsupport::addUiText(id, "T" + std::to_string(id) + " #1");
        for (int id : {15016, 15036, 15033}) tresk::testsupport::addUiText(id, "T" + std::to_string(id) + " #1 #2");
        tresk::testsupport::addUiText(15003, "Recruiter");
        addLevelRow(1, 1000, {1, 1, 2, 5});
        addLevelRow(2, 2000, {1, 1, 2, 5});
        addLevelRow(3, 0, {1, 1, 2, 5});
        for (int post = 0; post <= 3; ++post) addPostRow(post, "P" + std::to_string(post));
        addFlagRow(10303, 3);
        addFlagRow(20303, 2);
        addFlagRow(30303, 1);
        addFlagRow(40303, 2);
        addFlagRow(50303, 2);
        addExpansion(1, 300);
        addExpansion(3, 900);
        config::guild::GuildModule::CreateByCost = 500;
        config::guild::GuildModule::RenameByCost = 200;
        RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
        clans().clear();
        clans().init();
        // Leader: every right; post 2: expel, approval, appoint; post 3: approval only.
        clans().postDroits1.clear();
        clans().postDroits2 = {{1, {1, 2, 3, 5, 6, 11, 12}}, {2, {2, 3, 11}}, {3, {3}}};
        CChatDataMgr::Instance()->lastRecruitTime.reset();
        previousSounds = korvo_util::Neighbour<data::SceneManagerSlot>::swap(&sounds);
    }
    void TearDown() override {
        korvo_util::Neighbour<data::SceneManagerSlot>::swap(previousSounds);
        ItemManager::s_pItemManager.m_items.erase(ItemManager::kBooty);
        clans().unregisterHandlers();
        clans().clear();
        ProfileLinks::TearDown();
    }

    static ClanDataManager& clans() { return ClanDataManager::s_Instance; }
    static void addLevelRow(int level, int target, std::vector<int> limits) {
        auto* r = new config::guild::GuildLevelConfig();
        r->Id = level * 10000 + 300;
        r->UpgradeExp = target;
        r->PostLimits.assign(limits.begin(), limits.end());
        zeph::xconf::TableConfigs::registerConf(config::guild::GuildLevelConfig::runtime_typeid(), r);
    }
    static void addPostRow(int post, const std::string& name) {
        auto* r = new config::guild::GuildPostConfig();
        r->Id = (post + 1) * 10000 + 304;
        r->Name = name;
        zeph::xconf::TableConfigs::registerConf(config::guild::GuildPostConfig::runtime_typeid(), r);
    }
    static void addFlagRow(int id, int count) {
        auto* r = new config::guild::GuildFlagConfig();
        r->Id = id;
        r->Count = count;
        for (int i = 0; i < count; ++i) {
            auto v = std::make_unique<config::guild::GuildFlagValue>();
            v->Value = "flag" + std::to_string(id) + "_" + std::to_string(i) + ".png";
            r->Values.push_back(std::move(v));
        }
        zeph::xconf::TableConfigs::registerConf(config::guild::GuildFlagConfig::runtime_typeid(), r);
    }
    static void addExpansion(int n, int cost) {
        auto* r = new config::guild::GuildDilatationConfig();
        r->Id = n * 10000 + 301;
        r->Cost = cost;
        zeph::xconf::TableConfigs::registerConf(config::guild::GuildDilatationConfig::runtime_typeid(), r);
    }
    static void booty(int n) {
        ItemManager::s_pItemManager.m_items[ItemManager::kBooty] = std::make_unique<Item>(ItemManager::kBooty, n);
    }

    // The lobby's guild button asks for the own guild (or the lists): its window opens on the
    // answer.
    void askGuild(bool own) {
        auto& self = RoleInfoManager::s_Instance.m_selfInfo;
        const auto kept = self.guildId;
        self.guildId = own ? std::max<decltype(kept)>(kept, 1) : 0;
        release(LobbyTest::at("Root/BtnBar_1/Btn_5"));
        self.guildId = kept;
    }
    // The own guild as the server sends it: for the guild button's ask when no guild window is
    // open (the window opens), a refresh of the open one otherwise.
    void guildArrives(const pto::guild::PBGuildInfo& g) {
        if (mainWindow() == nullptr && listWindow() == nullptr) askGuild(true);
        pto::guild::SGuildInfoResponse m;
        *m.mutable_guildinfo() = g;
        serverSends(m);
    }
    void operationAnswer(int op, const pto::guild::PBGuildInfo* g = nullptr) {
        pto::guild::SGuildOperationResponse m;
        m.set_retcode(0);
        m.set_optype(static_cast<pto::guild::GuildOpType>(op));
        if (g != nullptr) *m.mutable_guildinfo() = *g;
        serverSends(m);
    }
    // The own role's sync as the server sends it, naming the player by `id`.
    void ownRoleArrives(const std::string& id) {
        pto::common::SSynRoleInfo sync;
        auto* u = sync.mutable_userinfo();
        u->set_userid(id);
        u->set_nickname("n");
        u->set_age(0);
        u->set_signature("");
        u->set_headicon(1);
        sync.set_isself(true);
        serverSends(sync);
    }
    GuildMainHUD* mainWindow() {
        return lobby() ? dynamic_cast<GuildMainHUD*>(lobby()->getChildByName("GuildMainHUD")) : nullptr;
    }
    GuildCreateHUD* listWindow() {
        return lobby() ? dynamic_cast<GuildCreateHUD*>(lobby()->getChildByName("GuildCreateHUD")) : nullptr;
    }
    GuildMainHUD* openMain(const pto::guild::PBGuildInfo& g) {
        guildArrives(g);
        GuildMainHUD* w = mainWindow();
        EXPECT_NE(w, nullptr);
        h->frames(12);
        return w;
    }
    static void pressSure() {
        ConfirmBox* box = PopBoxesManager::Instance()->m_pConfirmBox;
        tresk::testsupport::asPressOf(box->getRoot(), [box] { box->onClickSure(nullptr, Touch::Ended); });
    }
    static bool boxShown() { return PopBoxesManager::Instance()->m_pConfirmBox->isVisible(); }
    static std::string boxText() {
        return textAt(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), "Root/Wnd/Tips");
    }
    static void type(engine::Node* field, const std::string& text) {
        auto* f = dynamic_cast<engine::ui::TextField*>(field);
        ASSERT_NE(f, nullptr);
        // The player's typing, a press of the field.
        const auto press = tresk::testsupport::pressOf(f);
        f->setString(text);
        f->attachWithIME();
        f->detachWithIME();
    }
    // A pop-up of the window shows (one that went is taken off whole).
    static bool up(const engine::Node* popup) { return popup != nullptr && popup->isVisible(); }
    // The row of a member in the store's list, -1 for none.
    static int memberRow(const std::string& id) {
        for (int i = 0; i < clans().guildInfo.memberlist_size(); ++i)
            if (clans().guildInfo.memberlist(i).baseinfo().userid() == id) return i;
        return -1;
    }
    // Touches a member row as the table's delegate sees it.
    static void touchMember(GuildMainHUD* w, long index) {
        engine::ui::TableViewCell* cell = w->memberTable()->cellAtIndex(index);
        ASSERT_NE(cell, nullptr) << index;
        tresk::testsupport::asPressOf(w, [&] { w->tableCellTouched(w->memberTable(), cell, nullptr); });
    }
    template <class M>
    std::vector<M> sentNow() {
        marker();
        return sent<M>();
    }
    std::vector<pto::guild::CGuildOperationRequire> ops() { return sentNow<pto::guild::CGuildOperationRequire>(); }

    SoundLog sounds;
    data::SceneManagerSlot* previousSounds = nullptr;
};

TEST_F(GuildWindows, OpenClanBuildsRefreshesAndRemoves) {
    ASSERT_NE(enterConnected(), nullptr);
    std::vector<PBGuildMemberInfo> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(member("u" + std::to_string(i), 0, 100 - i));
    ten.push_back(member("me", 1));
    GuildMainHUD* w = nullptr;
    guildArrives(guildOf(ten));
    w = mainWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getLocalZOrder(), 100);
    EXPECT_EQ(w->timeline()->getCurrentAnimation(), "p1_all_in");
    h->frames(12);
    EXPECT_FALSE(w->timeline()->isPlaying());
    // 11 rows of 80 in 600: an offset that leaves the view filled is kept.
    w->memberTable()->setContentOffset(engine::Vec2(0, -150), false);
    guildArrives(guildOf(ten));
    EXPECT_EQ(mainWindow(), w);
    EXPECT_FALSE(w->timeline()->isPlaying());  // not played in again
    EXPECT_FLOAT_EQ(w->memberTable()->getContentOffset().y, -150);

    // The log is asked once per window; the pages swap at the clip's end.
    release(w->root()->getChildByPath("Root/TabBar/Tab_2"));
    EXPECT_EQ(w->currentPage(), 0);
    h->frames(12);
    EXPECT_EQ(w->currentPage(), 1);
    release(w->root()->getChildByPath("Root/TabBar/Tab_2"));  // the page shown: nothing
    release(w->root()->getChildByPath("Root/TabBar/Tab_1"));
    h->frames(12);
    EXPECT_EQ(w->currentPage(), 0);
    release(w->root()->getChildByPath("Root/TabBar/Tab_2"));
    h->frames(12);
    EXPECT_EQ(sentNow<pto::guild::CGuildLogInfoRequire>().size(), 1u);

    // 3 refreshes the sign-in count; -1 removes the window.
    pto::guild::SGuildLogicDataNotice signs;
    signs.set_singtimes(1);
    serverSends(signs);
    EXPECT_FALSE(shownAt(w->page(0), "Btn_Sign/Tag"));
    EXPECT_TRUE(shownAt(w->page(0), "Btn_Sign/Tag_0"));
    operationAnswer(4);
    EXPECT_EQ(mainWindow(), nullptr);

    // A new window asks for the log again.
    GuildMainHUD* again = openMain(guildOf(ten));
    release(again->root()->getChildByPath("Root/TabBar/Tab_2"));
    EXPECT_EQ(sentNow<pto::guild::CGuildLogInfoRequire>().size(), 2u);
}

// The server's refresh offer is echoed while the guild window is on the screen, and not once
// it has gone, whichever way it went.
TEST_F(GuildWindows, TheRefreshOfferIsEchoedOnlyWhileTheGuildWindowShows) {
    ASSERT_NE(enterConnected(), nullptr);
    pto::guild::SGuildRefreshNotice offer;
    offer.mutable_refdata()->set_reftype(2);
    serverSends(offer);
    EXPECT_TRUE(sentNow<pto::guild::CGuildRefreshRequire>().empty());
    guildArrives(guildOf({member("me", 1)}));
    ASSERT_NE(mainWindow(), nullptr);
    serverSends(offer);
    EXPECT_EQ(sentNow<pto::guild::CGuildRefreshRequire>().size(), 1u);
    operationAnswer(4);  // the guild left: its window goes
    ASSERT_EQ(mainWindow(), nullptr);
    serverSends(offer);
    EXPECT_EQ(sentNow<pto::guild::CGuildRefreshRequire>().size(), 1u);
}

// A member list that fitted its view grows past it (the whole guild arrives): the window shows the
// list's top, as one opened now does, not its end; a place the player scrolled to is kept counted
// from the top.
TEST_F(GuildWindows, AReloadKeepsThePlaceFromTheListsTop) {
    ASSERT_NE(enterConnected(), nullptr);
    auto members = [](int n) {
        std::vector<PBGuildMemberInfo> out{member("me", 1)};
        for (int i = 1; i < n; ++i) out.push_back(member("u" + std::to_string(i), 0, 100 - i));
        return out;
    };
    GuildMainHUD* w = openMain(guildOf(members(3)));
    ASSERT_NE(w, nullptr);
    const float top41 = w->memberTable()->getViewSize().height - 41 * 80.f;
    guildArrives(guildOf(members(41)));
    EXPECT_FLOAT_EQ(w->memberTable()->getContentOffset().y, top41);
    // Scrolled 200 below the top of 41 rows, then 4 more arrive.
    w->memberTable()->setContentOffset(engine::Vec2(0, top41 + 200), false);
    guildArrives(guildOf(members(45)));
    EXPECT_FLOAT_EQ(w->memberTable()->getContentOffset().y, w->memberTable()->getViewSize().height - 45 * 80.f + 200);
}

// The selected member is kept by id: a refresh that moves the rows keeps the menu on that
// member, and one without the member takes the menu down, acting on no one.
TEST_F(GuildWindows, TheSelectedMemberFollowsTheStoreByItsId) {
    ASSERT_NE(enterConnected(), nullptr);
    GuildMainHUD* w = openMain(guildOf({member("me", 1), member("a", 3), member("b", 3)}));
    ASSERT_NE(w, nullptr);
    const int bRow = [&] {
        for (int i = 0; i < 3; ++i)
            if (clans().guildInfo.memberlist(i).baseinfo().userid() == "b") return i;
        return -1;
    }();
    ASSERT_GE(bRow, 0);
    touchMember(w, bRow);
    ASSERT_NE(w->selectedMember(), nullptr);
    guildArrives(guildOf({member("c", 3), member("me", 1), member("a", 3), member("b", 3)}));
    ASSERT_NE(w->selectedMember(), nullptr);
    EXPECT_EQ(w->selectedMember()->baseinfo().userid(), "b");
    EXPECT_EQ(clans().guildInfo.memberlist(w->selectedMemberIndex()).baseinfo().userid(), "b");

    ASSERT_TRUE(up(w->operateRoot()));
    // Its expel button, pressed after the refresh as a press queued in that frame would be.
    const engine::RefPtr<engine::Node> expel(at(w->operateRoot(), "Root/Guild_Tab/Btn_3"));
    guildArrives(guildOf({member("me", 1), member("a", 3)}));
    EXPECT_EQ(w->selectedMember(), nullptr);
    EXPECT_EQ(w->selectedMemberIndex(), -1);
    EXPECT_EQ(w->operateRoot(), nullptr) << "no menu of a member who left";
    release(expel.get());
    EXPECT_FALSE(boxShown()) << "no expel box about a member who left";
}

// A member row's press is told by the member it picked and whether its menu came up, so a copy
// of the window opened on a list that moved since picks the same member, as the press did. A
// touch the list took at a point (no widget of a row took it) is told the same way.
TEST_F(GuildWindows, AMemberRowsPressIsToldByTheMemberItPicked) {
    ASSERT_NE(enterConnected(), nullptr);
    GuildMainHUD* w = openMain(guildOf({member("me", 1), member("a", 3), member("b", 3), member("", 0)}));
    ASSERT_NE(w, nullptr);
    auto closeMenu = [&] {
        if (up(w->operateRoot())) release(at(w->operateRoot(), "Root"));
        h->frames(12);
    };
    auto meaningAt = [&](int row) { return w->meaningOfPress(at(w->memberTable()->cellAtIndex(row), "Cell")); };
    touchMember(w, memberRow("b"));
    EXPECT_EQ(meaningAt(memberRow("b")), "member b menu");
    EXPECT_EQ(w->meaningOfPress(w->memberTable()), "member b menu");
    closeMenu();
    touchMember(w, memberRow("me"));
    EXPECT_EQ(meaningAt(memberRow("me")), "member me");
    EXPECT_EQ(w->meaningOfPress(w->memberTable()), "member me");
    EXPECT_EQ(w->meaningOfPress(at(w->root(), "Root/TabBar/Tab_2")), "");
    EXPECT_EQ(w->meaningOfPress(nullptr), "") << "a back key or a layer's touch picks no member";
    // A row that names no player picks no one: so does its copy, whoever stands there then.
    touchMember(w, memberRow(""));
    EXPECT_EQ(w->meaningOfPress(w->memberTable()), "no member");
    touchMember(w, memberRow("a"));
    closeMenu();
    bool cleared = false;
    tresk::testsupport::asPressOf(w, [&] { cleared = w->pressMeaning("no member"); });
    EXPECT_TRUE(cleared);
    EXPECT_EQ(w->selectedMember(), nullptr);
    EXPECT_FALSE(up(w->operateRoot()));

    guildArrives(guildOf({member("c", 3), member("me", 1), member("a", 3), member("b", 3)}));
    const struct {
        const char* meaning;
        bool picked;
        const char* selected;  // the member selected afterwards
        bool menu;
    } cases[] = {
        {"member b menu", true, "b", true},
        {"member a", true, "a", false},
        {"member gone menu", false, "a", false},  // left the guild: nothing picked
        {"guild 2", false, "a", false},
        {"member c menu", true, "c", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meaning);
        closeMenu();
        bool picked = false;
        tresk::testsupport::asPressOf(w, [&] { picked = w->pressMeaning(c.meaning); });
        EXPECT_EQ(picked, c.picked);
        ASSERT_NE(w->selectedMember(), nullptr);
        EXPECT_EQ(w->selectedMember()->baseinfo().userid(), c.selected);
        EXPECT_TRUE(shownAt(w->memberTable()->cellAtIndex(memberRow(c.selected)), "Cell/Light"));
        EXPECT_EQ(up(w->operateRoot()), c.menu);
    }
}

// The menu acts on another member: a role sync that names the player by the id of the member whose
// menu is up takes the menu and its appoint window down, as a window opened then opens none on
// the player's own row; a sync naming someone else leaves them up.
TEST_F(GuildWindows, AMenuOnTheMemberARoleSyncMakesThePlayerGoes) {
    ASSERT_NE(enterConnected(), nullptr);
    RoleInfoManager::s_Instance.init();
    for (const auto& [id, stays] : std::vector<std::pair<std::string, bool>>{{"me", true}, {"a", false}}) {
        SCOPED_TRACE(id);
        RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
        GuildMainHUD* w = openMain(guildOf({member("me", 1), member("a", 3)}));
        ASSERT_NE(w, nullptr);
        touchMember(w, memberRow("a"));
        ASSERT_NE(w->operateRoot(), nullptr);
        ASSERT_TRUE(up(w->operateRoot()));
        release(at(w->operateRoot(), "Root/Guild_Tab/Btn_4"));
        h->frames(12);
        ASSERT_NE(w->appointRoot(), nullptr);
        ASSERT_TRUE(up(w->appointRoot()));
        // The menu again over the appoint window.
        touchMember(w, memberRow("a"));
        ASSERT_TRUE(up(w->operateRoot()));
        ownRoleArrives(id);
        EXPECT_EQ(up(w->operateRoot()), stays);
        EXPECT_EQ(up(w->appointRoot()), stays);
        operationAnswer(4);  // a fresh window for the next row
    }
    RoleInfoManager::s_Instance.unregisterHandlers();
    RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
}

// The appoint window draws the posts' holders from the store at each sync, keeping the post the
// player chose, and goes when its member leaves; a row whose member has no user id names no one.
TEST_F(GuildWindows, TheAppointWindowFollowsTheGuildAndGoesWithItsMember) {
    ASSERT_NE(enterConnected(), nullptr);
    GuildMainHUD* w = openMain(guildOf({member("me", 1), member("elite", 3), member("m1", 0)}));
    ASSERT_NE(w, nullptr);
    touchMember(w, memberRow("elite"));
    release(at(w->operateRoot(), "Root/Guild_Tab/Btn_4"));
    ASSERT_NE(w->appointRoot(), nullptr);
    auto box = [&](int k) {
        return dynamic_cast<engine::ui::CheckBox*>(
            at(w->appointRoot(), "Root/Guild_Member/GuildRank_" + std::to_string(k) + "/CheckBox"));
    };
    tresk::testsupport::asPressOf(
        box(4), [&] { box(4)->getEventListener()(box(4), engine::ui::CheckBox::EventType::Selected); });
    ASSERT_EQ(w->selectedPost(), 0);
    EXPECT_EQ(textAt(w->appointRoot(), "Root/Guild_Member/GuildRank_3/Name_Now"), "P3(1/5)");

    guildArrives(guildOf({member("me", 1), member("elite", 3), member("m1", 3), member("m2", 2)}));
    EXPECT_EQ(textAt(w->appointRoot(), "Root/Guild_Member/GuildRank_3/Name_Now"), "P3(2/5)");
    EXPECT_EQ(textAt(w->appointRoot(), "Root/Guild_Member/GuildRank_2/Name"), "P2(1/2)");
    EXPECT_EQ(w->selectedPost(), 0) << "the post the player chose stays";
    EXPECT_TRUE(up(w->appointRoot()));

    // Its Yes, pressed after the refresh as a press queued in that frame would be.
    const engine::RefPtr<engine::Node> yes(at(w->appointRoot(), "Root/Guild_Member/Btn_Yes"));
    guildArrives(guildOf({member("me", 1), member("m1", 3), member("m2", 2)}));
    EXPECT_EQ(w->appointRoot(), nullptr) << "no appointment of a member who left";
    release(yes.get());
    EXPECT_FALSE(boxShown());

    // A member record without a user id: its row selects no one and opens no menu.
    guildArrives(guildOf({member("me", 1), member("", 3)}));
    touchMember(w, memberRow(""));
    EXPECT_EQ(w->selectedMember(), nullptr);
    EXPECT_FALSE(up(w->operateRoot()));
}

TEST_F(GuildWindows, TheLogAskedBeforeTheConnectionClosedIsAskedAgainOnTheNextSwitch) {
    ASSERT_NE(enterConnected(), nullptr);
    GuildMainHUD* w = openMain(guildOf({member("me", 1)}));
    ASSERT_NE(w, nullptr);
    auto tab = [&](const char* path) {
        release(w->root()->getChildByPath(path));
        h->frames(12);
    };
    tab("Root/TabBar/Tab_2");
    EXPECT_EQ(sentNow<pto::guild::CGuildLogInfoRequire>().size(), 1u);
    // The log went with the connection; the client connects again.
    h->disconnect();
    ASSERT_TRUE(h->connect());
    tab("Root/TabBar/Tab_1");
    tab("Root/TabBar/Tab_2");
    EXPECT_EQ(sentNow<pto::guild::CGuildLogInfoRequire>().size(), 2u);
    pto::guild::SGuildLogInfoResponse log;
    log.mutable_loglist()->add_log()->set_logtime(1);
    serverSends(log);
    EXPECT_EQ(w->numberOfCellsInTableView(w->logTable()), 1);
    // Answered: once per window again.
    tab("Root/TabBar/Tab_1");
    tab("Root/TabBar/Tab_2");
    EXPECT_EQ(sentNow<pto::guild::CGuildLogInfoRequire>().size(), 2u);
}

TEST_F(GuildWindows, RefreshDrawsTheStore) {
    ASSERT_NE(enterConnected(), nullptr);
    struct Row {
        int post;  // -1: the own record is missing
        bool switchShown, editInfo, recruit, expand, apply;
    };
    for (const Row& r : std::vector<Row>{{-1, false, false, false, false, false},
                                         {1, true, true, true, true, true},
                                         {2, true, false, false, false, false},
                                         {3, true, false, false, false, false},
                                         {0, false, false, false, false, false}}) {
        std::vector<PBGuildMemberInfo> members{member("a", 1)};
        if (r.post >= 0 && r.post != 1) members.push_back(member("me", r.post));
        if (r.post == 1) members[0] = member("me", 1);
        operationAnswer(4);  // a fresh window for each row
        GuildMainHUD* w = openMain(guildOf(members));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->ownPost(), r.post);
        EXPECT_EQ(shownAt(w->root(), "Root/Switch"), r.switchShown) << r.post;
        EXPECT_EQ(shownAt(w->page(0), "Info/GuildTxt/Btn_Edit"), r.switchShown) << r.post;
        EXPECT_EQ(shownAt(w->page(0), "Info/Btn_Edit_Info"), r.editInfo) << r.post;
        EXPECT_EQ(at(w->page(1), "Btn_Recruit")->isVisible(), r.recruit) << r.post;
        EXPECT_EQ(at(w->page(1), "Btn_Expand")->isVisible(), r.expand) << r.post;
        EXPECT_EQ(at(w->page(1), "Btn_Apply")->isVisible(), r.apply) << r.post;
    }

    pto::guild::PBGuildInfo g = guildOf({member("me", 1)}, 4294967297ULL);
    g.mutable_levelinfo()->set_level(2);
    g.mutable_levelinfo()->set_totalexp(1500);
    g.mutable_applyinfo()->set_isneedapply(2);
    guildArrives(g);
    GuildMainHUD* w = mainWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(textAt(w->page(0), "Info/GuildID"), "T15049 4294967297");
    EXPECT_EQ(textAt(w->page(1), "Info/GuildID"), "T15049 4294967297");
    EXPECT_EQ(textAt(w->page(0), "Info/GuildExp"), "1500/2000");
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(at(w->page(0), "Info/Jdt_di/Exp"));
    EXPECT_FLOAT_EQ(bar->getPercent(), 75);
    EXPECT_EQ(textAt(w->page(0), "MemberNum/Num"), "1/30");

    // IsNeedApply: the store keeps the record of the apply answer.
    struct Apply {
        int need;
        int applicants;
    };
    for (const Apply& a : std::vector<Apply>{{0, 0}, {2, 3}}) {
        pto::guild::SGuildApplyInfoResponse m;
        m.mutable_applyinfo()->set_isneedapply(a.need);
        for (int i = 0; i < a.applicants; ++i) m.mutable_applyinfo()->add_applylist()->mutable_baseinfo()->set_userid("p" + std::to_string(i));
        serverSends(m);
        EXPECT_EQ(shownAt(w->root(), "Root/Switch/_Tips"), a.need == 0);
        EXPECT_EQ(shownAt(w->root(), "Root/Switch/_Tips_1"), a.need != 0);
        EXPECT_EQ(dynamic_cast<engine::ui::Widget*>(at(w->root(), "Root/Switch/Btn_Switch"))->isBright(), a.need != 0);
        EXPECT_EQ(shownAt(w->page(1), "Btn_Apply/Point"), a.applicants > 0);
        if (a.applicants > 0) {
            EXPECT_EQ(textAt(w->page(1), "Btn_Apply/Point/Num"), "3");
        }
    }
    // Sign-in 0: the button is lit and a press asks; 1: toast 15025 and nothing sent.
    EXPECT_TRUE(shownAt(w->page(0), "Btn_Sign/Tag"));
    release(at(w->page(0), "Btn_Sign"));
    EXPECT_EQ(sentNow<pto::guild::CGuildSignRequire>().size(), 1u);
    clans().signTimes = 1;
    release(at(w->page(0), "Btn_Sign"));
    EXPECT_EQ(lastTip(), "T15025");
    EXPECT_EQ(sentNow<pto::guild::CGuildSignRequire>().size(), 1u);

    // A level target of 0 shows the bar as the layout has it, as a window opened then does, not
    // the share of the level before; and so does a level with no row.
    g.mutable_levelinfo()->set_level(3);
    guildArrives(g);
    EXPECT_EQ(textAt(w->page(0), "Info/GuildExp"), "1500/0");
    EXPECT_FLOAT_EQ(bar->getPercent(), 0);
    g.mutable_levelinfo()->set_level(2);
    guildArrives(g);
    ASSERT_FLOAT_EQ(bar->getPercent(), 75);
    g.mutable_levelinfo()->set_level(9);
    guildArrives(g);
    EXPECT_FLOAT_EQ(bar->getPercent(), 0);

    // Levels and posts at the ends of their range (a hostile server) have no rows: the window
    // draws on without them.
    for (int level : {INT32_MIN, INT32_MAX, -1}) {
        g.mutable_levelinfo()->set_level(level);
        g.mutable_memberlist(0)->set_post(level);
        guildArrives(g);
        EXPECT_EQ(textAt(w->page(0), "Info/GuildLevel"), "Lv." + std::to_string(level));
        release(at(w->page(0), "Info/Jdt_btn"));
        EXPECT_TRUE(shownAt(w->page(0), "Info/Jdt_btn/Btn_back")) << level;
        release(at(w->page(0), "Info/Jdt_btn/Btn_back"));
    }
}

// The progress tips a press opened follow the guild's level while they show, as a window opened
// then draws them: the new experience and target, and none past the level table (nor the
// experience line of the level before).
TEST_F(GuildWindows, TheProgressTipsFollowTheGuildsLevelWhileTheyShow) {
    ASSERT_NE(enterConnected(), nullptr);
    pto::guild::PBGuildInfo g = guildOf({member("me", 1)});
    g.mutable_levelinfo()->set_level(1);
    g.mutable_levelinfo()->set_totalexp(400);
    GuildMainHUD* w = openMain(g);
    ASSERT_NE(w, nullptr);
    release(at(w->page(0), "Info/Jdt_btn"));
    ASSERT_TRUE(shownAt(w->page(0), "Info/Jdt_btn/Btn_back"));
    const std::string limit = "Info/Jdt_btn/Btn_back/Tips/Limit";
    EXPECT_EQ(textAt(w->page(0), limit), "T15033 400 1000");
    g.mutable_levelinfo()->set_level(2);
    g.mutable_levelinfo()->set_totalexp(1500);
    guildArrives(g);
    EXPECT_EQ(textAt(w->page(0), limit), "T15033 1500 2000");
    g.mutable_levelinfo()->set_level(9);  // no row
    guildArrives(g);
    EXPECT_EQ(textAt(w->page(0), limit), "");
    EXPECT_EQ(textAt(w->page(0), "Info/GuildExp"), "");
    EXPECT_TRUE(shownAt(w->page(0), "Info/Jdt_btn/Btn_back"));
}

// The platform's logout notice is read in a frame's step and clears the guild while its window
// stays up to the scene switch: the window draws no member and no officer's button of the guild
// that went, and the frame's queued tap on the join switch is refused with a word.
// The rights drawn are those of the member the own user id names: the own role's sync that
// names another id takes them away, and one naming the leader again gives them back.
TEST_F(GuildWindows, TheRightsFollowTheOwnRolesSync) {
    ASSERT_NE(enterConnected(), nullptr);
    GuildMainHUD* w = openMain(guildOf({member("a", 2), member("me", 1)}));
    ASSERT_NE(w, nullptr);
    RoleInfoManager::s_Instance.init();
    for (const auto& [id, leader] : std::vector<std::pair<std::string, bool>>{{"someone", false}, {"me", true}, {"a", false}}) {
        ownRoleArrives(id);
        EXPECT_EQ(shownAt(w->root(), "Root/Switch"), id != "someone") << id;
        EXPECT_EQ(shownAt(w->page(0), "Info/Btn_Edit_Info"), leader) << id;
    }
    RoleInfoManager::s_Instance.unregisterHandlers();
    RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
}

// The applications list goes with the right that opens it: a sync that takes the post away takes
// the list away with its button, as a window opened then has neither; one that keeps the right
// leaves it up.
TEST_F(GuildWindows, TheApplicationsGoWithTheRightToAnswerThem) {
    ASSERT_NE(enterConnected(), nullptr);
    for (const auto& [post, stays] : std::vector<std::pair<int, bool>>{{1, true}, {3, false}, {0, false}}) {
        SCOPED_TRACE(post);
        operationAnswer(4);  // a fresh window for each row
        GuildMainHUD* w = openMain(guildOf({member("me", 1), member("a", 2)}));
        ASSERT_NE(w, nullptr);
        tresk::testsupport::asPressOf(w, [w] { w->onClickApply(nullptr, Touch::Ended); });
        ASSERT_NE(w->applicationRoot(), nullptr);
        ASSERT_TRUE(w->applicationRoot()->isVisible());
        h->frames(2);
        guildArrives(guildOf({member("me", post), member("a", 1)}));
        ASSERT_EQ(mainWindow(), w);
        EXPECT_EQ(at(w->page(1), "Btn_Apply")->isVisible(), stays);
        EXPECT_EQ(w->applicationRoot() != nullptr && w->applicationRoot()->isVisible(), stays);
        EXPECT_EQ(w->getChildByName("GuildApplication") != nullptr, stays) << "a hidden list is none a window opened now has";
        h->frames(60);
        EXPECT_EQ(w->applicationRoot() != nullptr && w->applicationRoot()->isVisible(), stays);
    }
}

// The applications' press is told as the list it opened: while the list stands (shown or closed)
// a copy makes the press again; once a sync took the list away with its right, nothing is left
// of it, even when the right is back, as the window shows no list then.
TEST_F(GuildWindows, TheApplicationsPressLeavesNothingOnceTheListWentWithItsRight) {
    ASSERT_NE(enterConnected(), nullptr);
    GuildMainHUD* w = openMain(guildOf({member("me", 1), member("a", 2)}));
    ASSERT_NE(w, nullptr);
    engine::Node* button = at(w->page(1), "Btn_Apply");
    const std::string meaning = w->meaningOfPress(button);
    EXPECT_EQ(meaning, "applications");
    EXPECT_EQ(w->meaningNow(meaning), "") << "pressed on a window that shows no list yet: nothing made";
    bool pressed = false;
    tresk::testsupport::asPressOf(w, [&] { pressed = w->pressMeaning(meaning); });
    EXPECT_TRUE(pressed);
    ASSERT_TRUE(up(w->applicationRoot()));
    EXPECT_EQ(w->meaningNow(meaning), meaning);
    guildArrives(guildOf({member("me", 3), member("a", 1)}));
    EXPECT_EQ(w->meaningNow(meaning), "");
    guildArrives(guildOf({member("me", 1), member("a", 2)}));
    EXPECT_EQ(w->applicationRoot(), nullptr);
    EXPECT_EQ(w->meaningNow(meaning), "") << "the right back brings no list of its own";
    EXPECT_EQ(w->meaningOfPress(at(w->page(1), "Btn_Recruit")), "");
}

TEST_F(GuildWindows, TheGuildWindowAfterALogoutInsideAFrameKeepsNothingOfTheGuildThatWent) {
    ASSERT_NE(enterConnected(), nullptr);
    engine::RefPtr<GuildMainHUD> w(openMain(guildOf({member("me", 1), member("a", 2)})));
    ASSERT_NE(w.get(), nullptr);
    ASSERT_EQ(w->ownPost(), 1);
    ASSERT_TRUE(shownAt(w->root(), "Root/Switch"));
    ASSERT_EQ(w->numberOfCellsInTableView(w->memberTable()), 2);

    ASSERT_EQ(tresk::testsupport::runInsideAFrame([] { SceneManager::logoutCallBack(false); }, [this] { h->step(); }), 1);
    // The window goes with the scene being left and draws nothing more; what it reads and judges
    // is the store's now.
    EXPECT_EQ(w->ownPost(), -1);
    EXPECT_EQ(w->numberOfCellsInTableView(w->memberTable()), 0);
    tresk::testsupport::asPressOf(w.get(), [&] { w->onClickSetApply(nullptr, Touch::Ended); });
    EXPECT_EQ(lastTip(), "T15028");
    h->step(1.f);
    EXPECT_EQ(w->numberOfCellsInTableView(w->memberTable()), 0);
}

// The logout read in a frame's step ends the old session at once: the frame's input on the old
// windows (a press on an open box's Yes, then on a button that opens a box), whether it comes
// through the dispatcher or straight to the handlers as the monkey presses, opens no box, sends
// nothing and shows no tip; the old boxes go with the switch.
TEST_F(GuildWindows, TheInputOfALogoutsFrameActsForNoOne) {
    ASSERT_NE(enterConnected(), nullptr);
    engine::RefPtr<GuildMainHUD> w(openMain(guildOf({member("me", 1), member("a", 2)})));
    ASSERT_NE(w.get(), nullptr);
    touchMember(w.get(), 1);
    release(at(w->operateRoot(), "Root/Guild_Tab/Btn_3"));
    ASSERT_TRUE(boxShown());
    ASSERT_EQ(boxText(), "T15017 na");
    const size_t opsBefore = ops().size();
    const std::string tipBefore = lastTip();
    engine::RefPtr<engine::Node> yes(at(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), "Root/Wnd/Btn_Yes"));
    engine::RefPtr<engine::Node> quit(at(w->page(1), "Btn_Exit"));
    ASSERT_TRUE(yes && quit);
    engine::Director::getInstance().postInput([yes, quit](engine::EventDispatcher& d) {
        for (engine::Node* n : {yes.get(), quit.get()}) {
            d.touchBegan(7, centre(n));
            d.touchEnded(7, centre(n));
        }
        release(yes.get());
        release(quit.get());
    });

    // The presses straight to the handlers run as presses of the scene being left: the guard
    // refuses what they try, and says so.
    tresk::testsupport::ExpectActFaults refused;
    ASSERT_EQ(tresk::testsupport::runInsideAFrame([] { SceneManager::logoutCallBack(false); }, [this] { h->step(); }), 1);
    for (const std::string& line : refused.lines()) EXPECT_NE(line.find("its scene is being left"), std::string::npos) << line;
    EXPECT_EQ(boxText(), "T15017 na") << "the Yes did not close the box, and no other box opened";
    EXPECT_EQ(lastTip(), tipBefore) << "no refused send's tip";
    EXPECT_EQ(sentCount<pto::guild::CGuildOperationRequire>(), opsBefore);
    h->step(0.f);
    EXPECT_EQ(SceneManager::Instance()->getSceneType(), Scene_Start);
    EXPECT_FALSE(PopBoxesManager::Instance()->isExistShowingBox());
}

TEST_F(GuildWindows, RecruitCoolDownAndLine) {
    ASSERT_NE(enterConnected(), nullptr);
    GuildMainHUD* w = openMain(guildOf({member("me", 1)}, 9007199254740993ULL));
    auto& chat = *CChatDataMgr::Instance();
    chat.lastRecruitTime = CTimeMgr::Instance()->GetCurTime() - (chat.recruitCoolTime - 59999);
    h->step();
    engine::Node* recruit = at(w->page(1), "Btn_Recruit");
    EXPECT_EQ(textAt(recruit, "Tag"), "59");
    release(recruit);
    EXPECT_EQ(lastTip(), "T15002 59");
    EXPECT_EQ(w->getChildByName(CustomInviteMsgHUD::kChildName), nullptr);

    chat.lastRecruitTime.reset();
    h->step();
    EXPECT_EQ(textAt(recruit, "Tag"), "Recruit");
    release(recruit);
    ASSERT_NE(w->getChildByName(CustomInviteMsgHUD::kChildName), nullptr);

    // Another window's editor: nothing posted; this window's own: its text posted.
    auto* events = Singleton<LogicEventSystem>::ms_Singleton;
    EditedTextArgs elsewhere;
    elsewhere.text = "join us";
    elsewhere.editor = tresk::testsupport::asPressOf(w->getParent(), [&] {
                           return CustomInviteMsgHUD::Open(w->getParent(), 1);
                       })->editorNumber();
    events->CustomInviteMsgEdit->FireEvent(elsewhere, true);
    EXPECT_TRUE(sentNow<pto::chat::CChatMessage>().empty());
    elsewhere.editor = dynamic_cast<CustomInviteMsgHUD*>(w->getChildByName(CustomInviteMsgHUD::kChildName))->editorNumber();
    events->CustomInviteMsgEdit->FireEvent(elsewhere, true);
    const auto lines = sentNow<pto::chat::CChatMessage>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].channeltype(), 2);
    EXPECT_EQ(lines[0].chattype(), 8);
    EXPECT_EQ(lines[0].msg(), "join us");
    EXPECT_EQ(lines[0].msg1(), R"({"type":2,"value":9007199254740993,"sender":"Recruiter"})");
    EXPECT_EQ(lastTip(), "T15007");
    EXPECT_EQ(sounds.played, (std::vector<int>{324}));
}

TEST_F(GuildWindows, ListsDrawTheirRows) {
    ASSERT_NE(enterConnected(), nullptr);
    for (int id : {5003, 5004, 5005, 15022}) tresk::testsupport::addUiText(id, "T" + std::to_string(id) + " #1");
    tresk::testsupport::addUiText(15037, "T15037 #1");
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* name : {"gold.png", "none.png", "sex_1.png"})
        frames.addSpriteFrame(engine::SpriteFrame::create(TRESK_SOURCE_DIR + "/res/Ver_6/Image/zanwu.png", engine::Rect(0, 0, 8, 8)),
                              name);
    for (const auto& [row, icon] : std::vector<std::pair<int, std::string>>{{50220, "gold.png"}, {9990220, "none.png"}}) {
        auto* r = new config::fight::FightLevelConfig();
        r->Id = row;
        r->Name = "FL" + std::to_string(row);
        r->Icon = icon;
        zeph::xconf::TableConfigs::registerConf(config::fight::FightLevelConfig::runtime_typeid(), r);
    }
    PBGuildMemberInfo card = member("card", 2, 5000000000ULL, true);
    card.mutable_baseinfo()->set_fightlevel(5);
    card.mutable_baseinfo()->set_level(12);
    PBGuildMemberInfo plain = member("plain", 0);
    plain.mutable_baseinfo()->set_fightlevel(77);  // no row: the fallback badge
    // The month-card holder sorts first.
    GuildMainHUD* w = openMain(guildOf({member("me", 1), card, plain}));
    touchMember(w, 0);
    release(at(w->operateRoot(), "Root"));
    auto row = [&](engine::ui::TableView* t, long i) -> engine::Node* { return t->cellAtIndex(i); };
    engine::Node* cardRow = row(w->memberTable(), 0);
    ASSERT_NE(cardRow, nullptr);
    EXPECT_TRUE(shownAt(cardRow, "Cell/Light_VIP"));
    EXPECT_FALSE(shownAt(cardRow, "Cell/Light"));
    EXPECT_TRUE(shownAt(cardRow, "Cell/Name_VIP"));
    EXPECT_FALSE(shownAt(cardRow, "Cell/Name"));
    EXPECT_EQ(textAt(cardRow, "Cell/Name_VIP"), "ncard");
    for (int k = 0; k <= 3; ++k) {
        EXPECT_EQ(shownAt(cardRow, "Cell/GuildRank/Back/Back_" + std::to_string(k)), k == 2) << k;
        EXPECT_EQ(shownAt(cardRow, "Cell/GuildRank/Back/Tag_" + std::to_string(k)), k == 2) << k;
    }
    EXPECT_EQ(textAt(cardRow, "Cell/GuildRank/Back/Tag_2"), "P2");
    EXPECT_EQ(textAt(cardRow, "Cell/Soul"), "5000000000");
    EXPECT_EQ(textAt(cardRow, "Cell/Num"), "Lv.12");
    EXPECT_TRUE(shownAt(cardRow, "Cell/State/InGame"));
    auto icon = [&](engine::Node* r, const std::string& path) {
        auto* image = dynamic_cast<engine::ui::ImageView*>(at(r, path));
        return image != nullptr ? image->getTextureFile() : std::string("?");
    };
    EXPECT_EQ(icon(cardRow, "Cell/Rank/Cell_Small/Icon"), "gold.png");
    EXPECT_EQ(icon(row(w->memberTable(), 2), "Cell/Rank/Cell_Small/Icon"), "none.png");

    // The count is the store's list, read at each reload: a list that shrank unseen shows no row
    // past its end.
    clans().guildInfo = guildOf({member("me", 1)});
    w->memberTable()->reloadData();
    EXPECT_EQ(w->memberTable()->cellAtIndex(2), nullptr);
    EXPECT_EQ(w->numberOfCellsInTableView(w->memberTable()), 1);
    engine::ui::TableView* other = engine::ui::TableView::create(w, engine::Size(100, 100));
    other->setTag(3);
    EXPECT_EQ(w->numberOfCellsInTableView(other), 0);

    // Log rows: age, action, and an empty action where none can be built.
    pto::guild::SGuildLogInfoResponse logs;
    const uint64_t now = static_cast<uint64_t>(CTimeMgr::Instance()->GetCurTime());
    auto* e1 = logs.mutable_loglist()->add_log();
    e1->set_logtime(now - 3600000);
    e1->mutable_addexp()->set_exp(5000000000ULL);
    auto* e2 = logs.mutable_loglist()->add_log();
    e2->set_logtime(now - 86400000ULL * 2);
    e2->set_logtype(pto::guild::GuildLogType_3);
    e2->mutable_levelup()->set_level(6);
    serverSends(logs);
    engine::Node* first = row(w->logTable(), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textAt(first, "Cell/News/Time"), "T5004 1");
    EXPECT_EQ(textAt(first, "Cell/News/Action"), "T15022 5000000000");
    EXPECT_EQ(textAt(row(w->logTable(), 1), "Cell/News/Time"), "T5005 2");
    EXPECT_EQ(textAt(row(w->logTable(), 1), "Cell/News/Action"), "T15037 FL9990220");  // the fallback row's name
    zeph::xconf::TableConfigs::releaseAllForTesting();
    w->logTable()->reloadData();
    EXPECT_EQ(textAt(row(w->logTable(), 1), "Cell/News/Action"), "");

    // Applicant rows: sex and online marks.
    pto::guild::SGuildApplyInfoResponse apply;
    auto* a = apply.mutable_applyinfo()->add_applylist()->mutable_baseinfo();
    a->set_userid("p1");
    a->set_sex(2);
    a->set_status(static_cast<pto::user::OnlineStatus>(4));
    serverSends(apply);
    clans().postDroits2 = {{1, {6}}};
    release(at(w->page(1), "Btn_Apply"));
    engine::Node* applicant = row(w->applicantTable(), 0);
    ASSERT_NE(applicant, nullptr);
    EXPECT_EQ(icon(applicant, "Cell_1/Sex"), "sex_1.png");
    EXPECT_TRUE(shownAt(applicant, "Cell_1/Online/Off"));
    EXPECT_FALSE(shownAt(applicant, "Cell_1/Online/On"));
    EXPECT_EQ(at(applicant, "Cell_1/Btn_Yes")->getStringTag(), "p1");
}

TEST_F(GuildWindows, MemberMenuActsOnTheMemberItNames) {
    ASSERT_NE(enterConnected(), nullptr);
    // The player holds post 2: expel and appoint reach posts 3 and 0 only.
    pto::guild::PBGuildInfo g = guildOf({member("boss", 1, 90), member("me", 2, 80), member("vice", 2, 70),
                                         member("elite", 3, 60), member("m1", 0, 50)});
    GuildMainHUD* w = openMain(g);
    ASSERT_NE(w, nullptr);
    struct Row {
        int index;
        std::vector<bool> shown;  // card, follow, expel, appoint
        float height;
    };
    for (const Row& r : std::vector<Row>{{0, {true, true, false, false}, 180},
                                         {2, {true, true, false, false}, 180},
                                         {3, {true, true, true, true}, 280},
                                         {4, {true, true, true, true}, 280}}) {
        touchMember(w, r.index);
        ASSERT_NE(w->operateRoot(), nullptr);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(at(w->operateRoot(), "Root/Guild_Tab/Btn_" + std::to_string(k + 1))->isVisible(), r.shown[k])
                << r.index << " " << k;
        EXPECT_FLOAT_EQ(at(w->operateRoot(), "Root/Guild_Tab")->getContentSize().height, r.height);
    }
    // 50-unit buttons in a 280 panel.
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(at(w->operateRoot(), "Root/Guild_Tab/Btn_" + std::to_string(k + 1))->getPosition().y,
                        (std::vector<float>{221, 167, 113, 59})[static_cast<size_t>(k)]);
    // The own row: toast 15005, no menu.
    release(at(w->operateRoot(), "Root"));
    h->frames(12);
    touchMember(w, 1);
    EXPECT_EQ(lastTip(), "T15005");
    EXPECT_FALSE(up(w->operateRoot()));

    // Appoint the elite: posts 1 and 2 refused, 3 (current) closes without a request.
    touchMember(w, 3);
    release(at(w->operateRoot(), "Root/Guild_Tab/Btn_4"));
    ASSERT_NE(w->appointRoot(), nullptr);
    EXPECT_EQ(textAt(w->appointRoot(), "Root/Guild_Member/GuildRank_2/Name"), "P2(2/2)");
    EXPECT_EQ(textAt(w->appointRoot(), "Root/Guild_Member/GuildRank_3/Name_Now"), "P3(1/5)");
    EXPECT_TRUE(shownAt(w->appointRoot(), "Root/Guild_Member/GuildRank_3/Name_Now"));
    auto box = [&](int k) {
        return dynamic_cast<engine::ui::CheckBox*>(
            at(w->appointRoot(), "Root/Guild_Member/GuildRank_" + std::to_string(k) + "/CheckBox"));
    };
    for (int k : {1, 2}) {
        tresk::testsupport::asPressOf(
            box(k), [&] { box(k)->getEventListener()(box(k), engine::ui::CheckBox::EventType::Selected); });
        EXPECT_EQ(lastTip(), "T15028");
        EXPECT_EQ(w->selectedPost(), 3);
    }
    release(at(w->appointRoot(), "Root/Guild_Member/Btn_Yes"));
    EXPECT_FALSE(boxShown());
    tresk::testsupport::asPressOf(
        box(4), [&] { box(4)->getEventListener()(box(4), engine::ui::CheckBox::EventType::Selected); });
    EXPECT_EQ(w->selectedPost(), 0);
    release(at(w->appointRoot(), "Root/Guild_Member/Btn_Yes"));
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(boxText(), "T15016 nelite P0");
    // A refresh that reorders the members (a month card sorts first) does not change who the
    // box appoints.
    guildArrives(guildOf({member("boss", 1), member("me", 2), member("vice", 2), member("elite", 3),
                          member("m1", 0, 0, true)}));
    EXPECT_EQ(clans().guildInfo.memberlist(0).baseinfo().userid(), "m1");
    pressSure();
    auto appoints = sentNow<pto::guild::CGuildAppointRequire>();
    ASSERT_EQ(appoints.size(), 1u);
    EXPECT_EQ(appoints[0].targetid(), "elite");
    EXPECT_EQ(appoints[0].post(), 0);

    // Expel: the box sends the member it names, captured at the press, through a refresh that
    // reorders the members (one that drops them is the re-check's, below).
    touchMember(w, 4);
    release(at(w->operateRoot(), "Root/Guild_Tab/Btn_3"));
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(boxText(), "T15017 nelite");
    guildArrives(guildOf({member("boss", 1), member("me", 2), member("vice", 2), member("elite", 3),
                          member("m1", 0, 0, true)}));
    touchMember(w, 3);  // a later selection does not change the open box's target
    pressSure();
    auto expels = ops();
    ASSERT_EQ(expels.size(), 1u);
    EXPECT_EQ(expels[0].optype(), 5);
    EXPECT_EQ(expels[0].targetid(), "elite");
    EXPECT_EQ(expels[0].guildid(), 77u);

    // A row past the store's list (the store shrank before a refresh): "Size Error".
    clans().guildInfo = guildOf({member("me", 2)});
    touchMember(w, 2);
    EXPECT_EQ(lastTip(), "Size Error");

    // A box answered after the lobby removed the window does nothing.
    guildArrives(g);
    w = mainWindow();
    touchMember(w, 4);
    release(at(w->operateRoot(), "Root/Guild_Tab/Btn_3"));
    ASSERT_TRUE(boxShown());
    operationAnswer(4);
    EXPECT_EQ(mainWindow(), nullptr);
    pressSure();
    EXPECT_EQ(ops().size(), 1u);
}

// A member row that names no player opens no menu and selects no one, whatever the player's own
// id: the menu would act on nobody, and an empty own id would take the row for the player's.
TEST_F(GuildWindows, AMemberRowThatNamesNoPlayerOpensNoMenu) {
    ASSERT_NE(enterConnected(), nullptr);
    GuildMainHUD* w = openMain(guildOf({member("boss", 1, 90), member("me", 2, 80), member("", 0, 50)}));
    ASSERT_NE(w, nullptr);
    for (const std::string self : {"me", ""}) {
        SCOPED_TRACE("own id '" + self + "'");
        RoleInfoManager::s_Instance.m_selfInfo.userId = self;
        touchMember(w, 2);
        EXPECT_FALSE(up(w->operateRoot()));
        EXPECT_EQ(w->selectedMemberIndex(), -1);
        EXPECT_NE(lastTip(), "T15005") << "the row is taken for the player's own";
    }
    RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
    // A member named still opens it.
    touchMember(w, 0);
    ASSERT_NE(w->operateRoot(), nullptr);
    EXPECT_TRUE(up(w->operateRoot()));
}

TEST_F(GuildWindows, LeaderAppointsAndLimitsWithoutALevelRow) {
    ASSERT_NE(enterConnected(), nullptr);
    pto::guild::PBGuildInfo g = guildOf({member("me", 1), member("vice", 2), member("m1", 0)});
    g.mutable_levelinfo()->set_level(9);  // no level row: both limits 0
    GuildMainHUD* w = openMain(g);
    touchMember(w, 2);
    release(at(w->operateRoot(), "Root/Guild_Tab/Btn_4"));
    EXPECT_EQ(textAt(w->appointRoot(), "Root/Guild_Member/GuildRank_2/Name"), "P2(1/0)");
    EXPECT_EQ(textAt(w->appointRoot(), "Root/Guild_Member/GuildRank_3/Name"), "P3(0/0)");
    auto* leader = dynamic_cast<engine::ui::CheckBox*>(at(w->appointRoot(), "Root/Guild_Member/GuildRank_1/CheckBox"));
    tresk::testsupport::asPressOf(
        leader, [&] { leader->getEventListener()(leader, engine::ui::CheckBox::EventType::Selected); });
    EXPECT_EQ(w->selectedPost(), 1);
    release(at(w->appointRoot(), "Root/Guild_Member/Btn_Yes"));
    EXPECT_EQ(boxText(), "T15036 nm1 P1");
}

TEST_F(GuildWindows, EditWindows) {
    ASSERT_NE(enterConnected(), nullptr);
    pto::guild::PBGuildInfo g = guildOf({member("me", 1)});
    g.mutable_baseinfo()->set_totem(7);  // out of the totem row's two choices
    g.mutable_levelinfo()->set_dilatimes(2);
    GuildMainHUD* w = openMain(g);
    booty(200);

    // Build at once: nothing changed (the stored totem is compared as shown), no charge.
    release(at(w->page(0), "Info/Btn_Edit_Info"));
    ASSERT_NE(w->customRoot(), nullptr);
    EXPECT_EQ(w->flagParts()[1], 0);
    release(at(w->customRoot(), "Root/Guild_Edit/Btn_Build"));
    EXPECT_EQ(lastTip(), "T15006");
    EXPECT_TRUE(sentNow<pto::guild::CGuildRenameRequire>().empty());
    EXPECT_EQ(clans().guildInfo.baseinfo().totem(), 7);

    // Name widths and counters.
    engine::Node* field = at(w->customRoot(), "Root/Guild_Edit/EnterName/TextField");
    engine::Node* alert = at(w->customRoot(), "Root/Guild_Edit/EnterName/Alart");
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += "\xE4\xB8\xAD";
    type(field, nine);
    EXPECT_EQ(nodes::getText(alert), "T5046 2");
    release(at(w->customRoot(), "Root/Guild_Edit/Btn_Build"));
    EXPECT_EQ(lastTip(), "T5051");
    type(field, std::string(16, 'a'));
    EXPECT_EQ(nodes::getText(alert), "T5045 0");
    type(field, "");
    EXPECT_FALSE(alert->isVisible());

    // An empty name with a totem change: renamed without a name, at exactly the price.
    release(at(w->customRoot(), "Root/Guild_Edit/Info/Icon/Btn_R"));
    release(at(w->customRoot(), "Root/Guild_Edit/Btn_Build"));
    auto renames = sentNow<pto::guild::CGuildRenameRequire>();
    ASSERT_EQ(renames.size(), 1u);
    EXPECT_FALSE(renames[0].baseinfo().has_name());
    EXPECT_EQ(renames[0].baseinfo().totem(), 1);
    EXPECT_TRUE(renames[0].baseinfo().has_flag() && renames[0].baseinfo().has_ground() &&
                renames[0].baseinfo().has_flagcolor() && renames[0].baseinfo().has_totemcolor());
    // One below the price: the recharge box, nothing sent.
    booty(199);
    release(at(w->page(0), "Info/Btn_Edit_Info"));
    type(field, "New");
    release(at(w->customRoot(), "Root/Guild_Edit/Btn_Build"));
    EXPECT_EQ(boxText(), "T217");
    EXPECT_EQ(sentNow<pto::guild::CGuildRenameRequire>().size(), 1u);
    tresk::testsupport::asPressOf("the box", [&] { PopBoxesManager::Instance()->hideConfirmBox(); });

    // Declarations of 80, 81 and none.
    release(at(w->page(0), "Info/GuildTxt/Btn_Edit"));
    ASSERT_NE(w->declarationRoot(), nullptr);
    engine::Node* text = at(w->declarationRoot(), "Root/Guild_EditText/EnterAnnounce/TextField");
    engine::Node* yes = at(w->declarationRoot(), "Root/Guild_EditText/Btn_Yes");
    type(text, std::string(81, 'd'));
    release(yes);
    EXPECT_EQ(lastTip(), "T5052");
    type(text, "");
    release(yes);
    EXPECT_EQ(lastTip(), "T15006");
    type(text, std::string(80, 'd'));
    release(yes);
    auto modifies = sentNow<pto::guild::CGuildModifyRequire>();
    ASSERT_EQ(modifies.size(), 1u);
    EXPECT_EQ(modifies[0].baseinfo().declaration(), std::string(80, 'd'));
    EXPECT_FALSE(modifies[0].baseinfo().has_name());

    // DilaTimes 2: the next expansion is row 30301.
    booty(900);
    release(at(w->page(1), "Btn_Expand"));
    ASSERT_NE(w->expandRoot(), nullptr);
    release(at(w->expandRoot(), "Root/Guild_Expand/Btn_Expand"));
    EXPECT_EQ(sentNow<pto::guild::CGuildDilatationRequire>().size(), 1u);
    g.mutable_levelinfo()->set_dilatimes(3);
    guildArrives(g);
    release(at(w->page(1), "Btn_Expand"));
    EXPECT_EQ(lastTip(), "T15004");
    // Expansion counts at the ends of their range name no row either.
    for (int times : {INT32_MAX, INT32_MIN}) {
        g.mutable_levelinfo()->set_dilatimes(times);
        guildArrives(g);
        release(at(w->page(1), "Btn_Expand"));
        EXPECT_EQ(lastTip(), "T15004") << times;
    }
    g.mutable_levelinfo()->set_dilatimes(3);
    guildArrives(g);

    // Applications: an accept after a re-sort answers the applicant of the pressed row.
    pto::guild::SGuildApplyInfoResponse apply;
    for (const char* id : {"p1", "p2"}) apply.mutable_applyinfo()->add_applylist()->mutable_baseinfo()->set_userid(id);
    serverSends(apply);
    release(at(w->page(1), "Btn_Apply"));
    ASSERT_NE(w->applicantTable(), nullptr);
    engine::ui::TableViewCell* row1 = w->applicantTable()->cellAtIndex(1);
    ASSERT_NE(row1, nullptr);
    engine::Node* accept = at(row1, "Cell_1/Btn_Yes");
    pto::guild::SGuildApplyInfoResponse resorted;
    for (const char* id : {"p2", "p3"}) resorted.mutable_applyinfo()->add_applylist()->mutable_baseinfo()->set_userid(id);
    // The store changes before the row is redrawn: the button still names p2.
    clans().applyInfo = resorted.applyinfo();
    release(accept);
    // Once p2 is no longer listed, its button sends nothing.
    clans().applyInfo.mutable_applylist()->DeleteSubrange(0, 1);
    release(accept);
    release(at(w->applicationRoot(), "Root/Guild_Applicaiton/Btn_Clear"));
    pressSure();
    const auto answers = ops();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].optype(), 10);
    EXPECT_EQ(answers[0].targetid(), "p2");
    pto::guild::CGuildOperationRequire all;
    all.set_optype(pto::guild::GuildOpType_12);
    all.set_guildid(77);
    EXPECT_EQ(answers[1].SerializeAsString(), all.SerializeAsString());
}

// Every guild box whose Yes sends names its window and what it asks about, and re-checks that
// against the store at the Yes: once the player's guild is another (a sync meanwhile) or the
// member has left it, the Yes sends nothing and says so in the log.
TEST_F(GuildWindows, EachGuildBoxActsOnWhatItAskedAboutOrOnNothing) {
    ASSERT_NE(enterConnected(), nullptr);
    enum Box { kQuit, kRefuseAll, kExpel, kAppoint };
    struct Case {
        const char* what;
        Box box;
        int stale;  // 0 holds; 1 another guild by the Yes; 2 the member left by the Yes; 3 the post given meanwhile
    };
    const Case cases[] = {
        {"quit, the same guild", kQuit, 0},           {"quit, another guild by the yes", kQuit, 1},
        {"refuse all, the same guild", kRefuseAll, 0}, {"refuse all, another guild by the yes", kRefuseAll, 1},
        {"expel, the member stays", kExpel, 0},       {"expel, the member left", kExpel, 2},
        {"expel, another guild", kExpel, 1},          {"appoint, the member stays", kAppoint, 0},
        {"appoint, the member left", kAppoint, 2},     {"appoint, the post given meanwhile", kAppoint, 3},
    };
    size_t ops = 0, appoints = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuildMainHUD* w = openMain(guildOf({member("me", 1), member("m1", 0)}, 77));
        ASSERT_NE(w, nullptr);
        std::string field = "guildid", id = "77";
        if (c.box == kRefuseAll) {
            release(at(w->page(1), "Btn_Apply"));
            release(at(w->applicationRoot(), "Root/Guild_Applicaiton/Btn_Clear"));
        } else if (c.box == kQuit) {
            release(at(w->page(1), "Btn_Exit"));
        } else {
            touchMember(w, 1);
            field = "targetid", id = "m1";
            if (c.box == kExpel) {
                release(at(w->operateRoot(), "Root/Guild_Tab/Btn_3"));
            } else {
                release(at(w->operateRoot(), "Root/Guild_Tab/Btn_4"));
                auto* vice = dynamic_cast<engine::ui::CheckBox*>(at(w->appointRoot(), "Root/Guild_Member/GuildRank_2/CheckBox"));
                ASSERT_NE(vice, nullptr);
                tresk::testsupport::asPressOf(
                    vice, [&] { vice->getEventListener()(vice, engine::ui::CheckBox::EventType::Selected); });
                release(at(w->appointRoot(), "Root/Guild_Member/Btn_Yes"));
            }
        }
        ASSERT_TRUE(boxShown());
        const BoxSubjectNames* subject = PopBoxesManager::Instance()->shownConfirmSubject();
        ASSERT_NE(subject, nullptr);
        EXPECT_EQ(subject->owner, "GuildMainHUD");
        EXPECT_EQ(subject->field + " " + subject->id, field + " " + id);
        if (c.stale == 1) guildArrives(guildOf({member("me", 1), member("m1", 0)}, 88));
        if (c.stale == 2) guildArrives(guildOf({member("me", 1)}, 77));
        if (c.stale == 3) guildArrives(guildOf({member("me", 1), member("m1", 2)}, 77));
        ASSERT_EQ(mainWindow(), w);
        const int logged = h->logs.count("no longer holds");
        pressSure();
        const auto sentOps = this->ops();
        const auto sentAppoints = sentNow<pto::guild::CGuildAppointRequire>();
        EXPECT_FALSE(boxShown());
        if (c.stale != 0) {
            EXPECT_EQ(sentOps.size(), ops);
            EXPECT_EQ(sentAppoints.size(), appoints);
            EXPECT_EQ(h->logs.count("no longer holds"), logged + 1);
            const char* why = c.stale == 1   ? "guild 77 is no longer the player's"
                              : c.stale == 2 ? "member m1 has left the guild"
                                             : "the member holds that post already";
            EXPECT_TRUE(h->logs.contains(why));
        } else if (c.box == kAppoint) {
            ASSERT_EQ(sentAppoints.size(), ++appoints);
            EXPECT_EQ(sentAppoints.back().targetid(), "m1");
        } else {
            ASSERT_EQ(sentOps.size(), ++ops);
            EXPECT_EQ(sentOps.back().optype(), c.box == kRefuseAll ? 12 : c.box == kQuit ? 4 : 5);
            EXPECT_EQ(sentOps.back().guildid(), 77u);
        }
    }
}

// The application and expansion popups' own confirms judge at the press what the guild store
// holds then: a post that lost the right by a sync, an application withdrawn, the last expansion
// made meanwhile. A refused press sends nothing and says why; one that holds sends its request.
TEST_F(GuildWindows, ThePopupsConfirmsJudgeTheGuildAtThePress) {
    ASSERT_NE(enterConnected(), nullptr);
    enum Press { kAccept, kRefuse, kRefuseAll, kExpand };
    enum Change { kNone, kRightLost, kWithdrawn, kLastExpansion };
    struct Case {
        const char* what;
        Press press;
        Change change;
        const char* why;  // empty: the press holds
    };
    const Case cases[] = {
        {"accept, the post lost its right", kAccept, kRightLost, "T15028"},
        {"accept, the application withdrawn", kAccept, kWithdrawn, "the application is no longer there"},
        {"refuse, the post lost its right", kRefuse, kRightLost, "T15028"},
        {"refuse all, the post lost its right", kRefuseAll, kRightLost, "T15028"},
        {"expand, the post lost its right", kExpand, kRightLost, "T15028"},
        {"expand, the last expansion made meanwhile", kExpand, kLastExpansion, "T15004"},
        {"accept as shown", kAccept, kNone, ""},
        {"refuse as shown", kRefuse, kNone, ""},
        {"refuse all as shown", kRefuseAll, kNone, ""},
        {"expand as shown", kExpand, kNone, ""},
    };
    booty(5000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pto::guild::PBGuildInfo g = guildOf({member("me", 1), member("m1", 0)});
        g.mutable_levelinfo()->set_dilatimes(2);
        GuildMainHUD* w = openMain(g);
        ASSERT_NE(w, nullptr);
        pto::guild::SGuildApplyInfoResponse apply;
        apply.mutable_applyinfo()->add_applylist()->mutable_baseinfo()->set_userid("p1");
        serverSends(apply);
        if (c.press == kExpand) {
            release(at(w->page(1), "Btn_Expand"));
            ASSERT_NE(w->expandRoot(), nullptr);
            ASSERT_TRUE(w->expandRoot()->isVisible());
        } else {
            release(at(w->page(1), "Btn_Apply"));
            if (c.press == kRefuseAll) release(at(w->applicationRoot(), "Root/Guild_Applicaiton/Btn_Clear"));
        }
        engine::ui::TableViewCell* row = c.press == kAccept || c.press == kRefuse ? w->applicantTable()->cellAtIndex(0) : nullptr;
        if (c.press == kAccept || c.press == kRefuse) {
            ASSERT_NE(row, nullptr);
        }
        if (c.change == kRightLost) {
            g.mutable_memberlist(0)->set_post(2);  // appoints, expels; answers no application, expands nothing
            guildArrives(g);
        } else if (c.change == kLastExpansion) {
            g.mutable_levelinfo()->set_dilatimes(3);
            guildArrives(g);
        } else if (c.change == kWithdrawn) {
            clans().applyInfo.clear_applylist();
        }
        ASSERT_EQ(mainWindow(), w);
        const int refused = h->logs.count("no longer holds");
        const size_t opsBefore = ops().size();
        const size_t expandsBefore = sentNow<pto::guild::CGuildDilatationRequire>().size();
        switch (c.press) {
            case kAccept: release(at(row, "Cell_1/Btn_Yes")); break;
            case kRefuse: release(at(row, "Cell_1/Btn_No")); break;
            case kRefuseAll: pressSure(); break;
            case kExpand: release(at(w->expandRoot(), "Root/Guild_Expand/Btn_Expand")); break;
        }
        std::vector<pto::guild::CGuildOperationRequire> answered = ops();
        answered.erase(answered.begin(), answered.begin() + static_cast<std::ptrdiff_t>(opsBefore));
        const size_t expanded = sentNow<pto::guild::CGuildDilatationRequire>().size() - expandsBefore;
        if (std::string(c.why).empty()) {
            EXPECT_EQ(h->logs.count("no longer holds"), refused);
            if (c.press == kExpand) {
                EXPECT_EQ(expanded, 1u);
                EXPECT_TRUE(answered.empty());
            } else {
                ASSERT_EQ(answered.size(), 1u);
                EXPECT_EQ(answered[0].optype(), c.press == kAccept ? 10 : c.press == kRefuse ? 11 : 12);
                EXPECT_EQ(answered[0].guildid(), 77u);
                EXPECT_EQ(answered[0].targetid(), c.press == kRefuseAll ? "" : "p1");
            }
        } else {
            EXPECT_TRUE(answered.empty());
            EXPECT_EQ(expanded, 0u);
            EXPECT_EQ(h->logs.count("no longer holds"), refused + 1);
            EXPECT_TRUE(h->logs.contains(c.why));
        }
    }
}

// The expansion popup's price is the next expansion's as the guild store holds it: a sync that
// moves the count on while the popup shows moves the price with it.
TEST_F(GuildWindows, TheExpansionPopupsPriceFollowsTheGuild) {
    ASSERT_NE(enterConnected(), nullptr);
    pto::guild::PBGuildInfo g = guildOf({member("me", 1)});
    g.mutable_levelinfo()->set_dilatimes(0);
    GuildMainHUD* w = openMain(g);
    ASSERT_NE(w, nullptr);
    release(at(w->page(1), "Btn_Expand"));
    ASSERT_NE(w->expandRoot(), nullptr);
    // The layout's price holder, with the number a price shows in.
    engine::Node* cost = at(w->expandRoot(), "Root/Guild_Expand/Btn_Expand/Cost");
    ASSERT_NE(cost, nullptr);
    auto* num = engine::ui::Text::create();
    cost->addChild(num, 0, "Num");
    g.mutable_levelinfo()->set_dilatimes(2);
    guildArrives(g);
    h->frames(2);
    EXPECT_EQ(num->getString(), "900");
    g.mutable_levelinfo()->set_dilatimes(0);
    guildArrives(g);
    h->frames(2);
    EXPECT_EQ(num->getString(), "300");
}

TEST_F(GuildWindows, GuildListAndCreation) {
    ASSERT_NE(enterConnected(), nullptr);
    pto::guild::SGuildListRandResponse rand;
    struct G {
        int mem, total, level;
    };
    int id = 1;
    for (const G& x : std::vector<G>{{18, 20, 3}, {10, 30, 1}, {25, 30, 9}, {5, 15, 2}}) {
        auto* v = rand.mutable_guildlist()->add_guildinfo();
        v->set_guildid(static_cast<uint64_t>(id++));
        v->mutable_baseinfo()->set_name("g" + std::to_string(x.mem));
        v->set_memcount(x.mem);
        v->set_totalcount(x.total);
        v->mutable_levelinfo()->set_level(x.level);
    }
    askGuild(false);
    serverSends(rand);
    GuildCreateHUD* w = listWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getLocalZOrder(), 200);
    auto names = [&] {
        std::vector<std::string> out;
        const pto::guild::PBGuildViewList shown = w->shownList();
        for (const auto& g : shown.guildinfo()) out.push_back(g.baseinfo().name());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"g10", "g5", "g25", "g18"}));
    EXPECT_EQ(textAt(w->root(), "Root/Guild_List/Info/GuildID"), "T15049 2");

    // Search results in the server's order with row 0; clearing shows the sorted list.
    at(w->root(), "Root/Guild_List/FindGuild/TextField_1");
    type(at(w->root(), "Root/Guild_List/FindGuild/TextField_1"), "g");
    release(at(w->root(), "Root/Guild_List/FindGuild/Btn_Search"));
    auto searches = sentNow<pto::guild::CGuildSelectRequire>();
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].guildname_size(), 1);
    pto::guild::SGuildSelectResponse found;
    *found.mutable_guildlist() = rand.guildlist();
    serverSends(found);
    EXPECT_EQ(names(), (std::vector<std::string>{"g18", "g10", "g25", "g5"}));
    EXPECT_EQ(w->selectedRow(), 0);
    release(at(w->root(), "Root/Guild_List/FindGuild/Btn_clear"));
    EXPECT_EQ(names(), (std::vector<std::string>{"g10", "g5", "g25", "g18"}));
    release(at(w->root(), "Root/Guild_List/Info/Btn_Enter"));
    auto joins = ops();
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].optype(), 2);
    EXPECT_EQ(joins[0].guildid(), 2u);

    // Flag wrap both ways.
    engine::Node* page = at(w->root(), "Root/Guild_Build");
    release(at(page, "Info/Flag/Btn_L"));
    EXPECT_EQ(w->design()[0], 2);
    release(at(page, "Info/Flag/Btn_R"));
    EXPECT_EQ(w->design()[0], 0);

    // Create checks in order.
    booty(499);
    release(at(page, "Btn_Build"));
    EXPECT_EQ(boxText(), "T217");
    tresk::testsupport::asPressOf("the box", [&] { PopBoxesManager::Instance()->hideConfirmBox(); });
    booty(500);
    release(at(page, "Btn_Build"));
    EXPECT_EQ(lastTip(), "T15035");
    type(at(page, "EnterName/TextField"), std::string(17, 'n'));
    release(at(page, "Btn_Build"));
    EXPECT_EQ(lastTip(), "T5051");
    type(at(page, "EnterName/TextField"), std::string(16, 'n'));
    release(at(page, "Btn_Build"));
    EXPECT_EQ(lastTip(), "T15047");
    type(at(page, "EnterAnnounce/TextField"), std::string(81, 'd'));
    release(at(page, "Btn_Build"));
    EXPECT_EQ(lastTip(), "T5052");
    EXPECT_TRUE(sentNow<pto::guild::CCreateGuildRequire>().empty());

    // Disconnected: tip 3004 and no "create sent".
    type(at(page, "EnterAnnounce/TextField"), "Welcome");
    h->disconnect();
    release(at(page, "Btn_Build"));
    EXPECT_EQ(lastTip(), "T3004");
    EXPECT_EQ(w->lastRequest(), GuildCreateHUD::kJoinSent);
    EXPECT_TRUE(sounds.played.empty());
    // A refused search keeps the recommended list on the next refresh.
    type(at(w->root(), "Root/Guild_List/FindGuild/TextField_1"), "g");
    release(at(w->root(), "Root/Guild_List/FindGuild/Btn_Search"));
    EXPECT_EQ(lastTip(), "T3004");
    w->updateHUD();
    EXPECT_EQ(names(), (std::vector<std::string>{"g10", "g5", "g25", "g18"}));
}

// The guild picked in the list is kept by id: a new list that moves it keeps the pick and the
// join sends it; a list without it falls back to the first row, which the details show.
TEST_F(GuildWindows, TheGuildPickedFollowsTheListByItsId) {
    ASSERT_NE(enterConnected(), nullptr);
    auto listOf = [](const std::vector<std::pair<uint64_t, int>>& guilds) {
        pto::guild::SGuildListRandResponse m;
        for (auto [id, members] : guilds) {
            auto* v = m.mutable_guildlist()->add_guildinfo();
            v->set_guildid(id);
            v->mutable_baseinfo()->set_name("g" + std::to_string(id));
            v->set_memcount(members);
            v->set_totalcount(30);
        }
        return m;
    };
    askGuild(false);
    serverSends(listOf({{1, 10}, {2, 20}}));
    GuildCreateHUD* w = listWindow();
    ASSERT_NE(w, nullptr);
    const pto::guild::PBGuildViewList first = w->shownList();
    ASSERT_EQ(first.guildinfo_size(), 2);
    int row2 = first.guildinfo(0).guildid() == 2 ? 0 : 1;
    tresk::testsupport::asPressOf(w, [&] { w->tableCellTouched(w->table(), w->table()->cellAtIndex(row2)); });
    EXPECT_EQ(textAt(w->root(), "Root/Guild_List/Info/GuildID"), "T15049 2");

    serverSends(listOf({{3, 5}, {1, 10}, {2, 20}}));
    EXPECT_EQ(textAt(w->root(), "Root/Guild_List/Info/GuildID"), "T15049 2");
    release(at(w->root(), "Root/Guild_List/Info/Btn_Enter"));
    auto joins = ops();
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].guildid(), 2u);

    serverSends(listOf({{3, 5}, {1, 10}}));
    const pto::guild::PBGuildViewList last = w->shownList();
    ASSERT_EQ(w->selectedRow(), 0);
    EXPECT_EQ(textAt(w->root(), "Root/Guild_List/Info/GuildID"),
              "T15049 " + std::to_string(last.guildinfo(0).guildid()));
    release(at(w->root(), "Root/Guild_List/Info/Btn_Enter"));
    joins = ops();
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_EQ(joins[1].guildid(), last.guildinfo(0).guildid());
}

// A row's press is told by the guild it picked, so a copy of the window opened on a list that
// moved since picks the same guild, not the row at the same place or one that looks alike.
TEST_F(GuildWindows, ARowsPressIsToldByTheGuildItPicked) {
    ASSERT_NE(enterConnected(), nullptr);
    auto listOf = [](const std::vector<uint64_t>& ids) {
        pto::guild::SGuildListRandResponse m;
        for (uint64_t id : ids) {
            auto* v = m.mutable_guildlist()->add_guildinfo();
            v->set_guildid(id);
            // Alike rows: only the id tells them apart.
            v->mutable_baseinfo()->set_name("twin");
            v->set_memcount(10);
            v->set_totalcount(30);
        }
        return m;
    };
    askGuild(false);
    serverSends(listOf({1, 2}));
    GuildCreateHUD* w = listWindow();
    ASSERT_NE(w, nullptr);
    const int row2 = w->shownList().guildinfo(0).guildid() == 2 ? 0 : 1;
    tresk::testsupport::asPressOf(w, [&] { w->tableCellTouched(w->table(), w->table()->cellAtIndex(row2)); });
    EXPECT_EQ(w->meaningOfPress(at(w->table()->cellAtIndex(row2), "Cell")), "guild 2");
    EXPECT_EQ(w->meaningOfPress(at(w->root(), "Root/Guild_List/Info/Btn_Enter")), "");

    serverSends(listOf({3, 1, 2, 4}));
    const struct {
        const char* meaning;
        bool picked;
        uint64_t shown;  // the guild the details and the join name afterwards
    } cases[] = {
        {"guild 3", true, 3},
        {"guild 2", true, 2},
        {"guild 9", false, 2},  // left the list: nothing picked
        {"row 1", false, 2},
        {"guild 4", true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meaning);
        bool picked = false;
        tresk::testsupport::asPressOf(w, [&] { picked = w->pressMeaning(c.meaning); });
        EXPECT_EQ(picked, c.picked);
        EXPECT_EQ(textAt(w->root(), "Root/Guild_List/Info/GuildID"), "T15049 " + std::to_string(c.shown));
        release(at(w->root(), "Root/Guild_List/Info/Btn_Enter"));
        const auto joins = ops();
        ASSERT_FALSE(joins.empty());
        EXPECT_EQ(joins.back().guildid(), c.shown);
    }
}

// The own guild arriving moves on only the create window that sent a join or a founding: one
// that sent nothing (opened after the one that asked) stays up.
TEST_F(GuildWindows, AFoundingAnswerLeavesACreateWindowThatSentNothing) {
    ASSERT_NE(enterConnected(), nullptr);
    RoleInfoManager::s_Instance.m_selfInfo.guildId = 0;
    release(LobbyTest::at("Root/BtnBar_1/Btn_5"));
    serverSends(pto::guild::SGuildListRandResponse());
    ASSERT_NE(listWindow(), nullptr);
    pto::guild::PBGuildInfo g = guildOf({member("me", 1)}, 500);
    operationAnswer(2, &g);
    EXPECT_NE(listWindow(), nullptr);
    EXPECT_EQ(mainWindow(), nullptr);
}

TEST_F(GuildWindows, ScriptedSessionFoundsRunsAndLeavesAGuild) {
    ASSERT_NE(enterConnected(), nullptr);
    booty(1000);
    // No guild: the lobby's button asks for the list.
    RoleInfoManager::s_Instance.m_selfInfo.guildId = 0;
    release(LobbyTest::at("Root/BtnBar_1/Btn_5"));
    EXPECT_EQ(sentNow<pto::guild::CGuildListRandRequire>().size(), 1u);
    serverSends(pto::guild::SGuildListRandResponse());
    GuildCreateHUD* list = listWindow();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->root()->getChildByPath("Root/Guild_List/Info")->isVisible(), false);
    engine::Node* page = at(list->root(), "Root/Guild_Build");
    type(at(page, "EnterName/TextField"), "Wolves");
    type(at(page, "EnterAnnounce/TextField"), "Hunt together");
    release(at(page, "Btn_Switch"));
    release(at(page, "Btn_Build"));
    auto creates = sentNow<pto::guild::CCreateGuildRequire>();
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0].userid(), "me");
    EXPECT_EQ(creates[0].baseinfo().name(), "Wolves");
    EXPECT_TRUE(creates[0].has_issetapply());
    EXPECT_TRUE(creates[0].issetapply());

    // The server founds it: the list window goes (sound 320) and the own-guild window opens.
    pto::guild::PBGuildInfo g = guildOf({member("me", 1), member("m1", 0), member("m2", 0)}, 500);
    g.mutable_baseinfo()->set_name("Wolves");
    operationAnswer(2, &g);
    EXPECT_EQ(listWindow(), nullptr);
    EXPECT_EQ(sounds.played, (std::vector<int>{320}));
    GuildMainHUD* w = mainWindow();
    ASSERT_NE(w, nullptr);
    h->frames(12);

    // Sign in, recruit, answer an application, appoint, expel, rename, leave.
    release(at(w->page(0), "Btn_Sign"));
    EXPECT_EQ(sentNow<pto::guild::CGuildSignRequire>().size(), 1u);
    release(at(w->page(1), "Btn_Recruit"));
    auto* editor = dynamic_cast<CustomInviteMsgHUD*>(w->getChildByName(CustomInviteMsgHUD::kChildName));
    ASSERT_NE(editor, nullptr);
    editor->getTextField()->setString("Join the Wolves");
    release(at(editor->getRootNode(), "Root/Wnd/Btn_Yes"));
    EXPECT_EQ(sentNow<pto::chat::CChatMessage>().size(), 1u);
    pto::guild::SGuildApplyInfoResponse apply;
    apply.mutable_applyinfo()->add_applylist()->mutable_baseinfo()->set_userid("p1");
    serverSends(apply);
    release(at(w->page(1), "Btn_Apply"));
    release(at(w->applicantTable()->cellAtIndex(0), "Cell_1/Btn_Yes"));
    touchMember(w, 1);
    release(at(w->operateRoot(), "Root/Guild_Tab/Btn_4"));
    auto* vice = dynamic_cast<engine::ui::CheckBox*>(at(w->appointRoot(), "Root/Guild_Member/GuildRank_2/CheckBox"));
    tresk::testsupport::asPressOf(
        vice, [&] { vice->getEventListener()(vice, engine::ui::CheckBox::EventType::Selected); });
    release(at(w->appointRoot(), "Root/Guild_Member/Btn_Yes"));
    pressSure();
    h->frames(12);
    touchMember(w, 2);
    release(at(w->operateRoot(), "Root/Guild_Tab/Btn_3"));
    pressSure();
    release(at(w->page(0), "Info/Btn_Edit_Info"));
    type(at(w->customRoot(), "Root/Guild_Edit/EnterName/TextField"), "Wolves2");
    release(at(w->customRoot(), "Root/Guild_Edit/Btn_Build"));
    release(at(w->page(1), "Btn_Exit"));
    EXPECT_EQ(boxText(), "T15019");
    pressSure();
    const auto sentOps = ops();
    std::vector<int> kinds;
    for (const auto& o : sentOps) kinds.push_back(o.optype());
    EXPECT_EQ(kinds, (std::vector<int>{10, 5, 4}));
    EXPECT_EQ(sentOps[1].targetid(), "m2");
    EXPECT_EQ(sentNow<pto::guild::CGuildAppointRequire>().at(0).post(), 2);
    EXPECT_EQ(sentNow<pto::guild::CGuildRenameRequire>().at(0).baseinfo().name(), "Wolves2");
    operationAnswer(4);
    EXPECT_EQ(mainWindow(), nullptr);
}

}  // namespace guildwindows

namespace guildwindows {
// A finger on a tab's middle, not a call into its handler: the member list under the tab bar
// once took the touch, so the info page (and its quit) could not be reached.
TEST_F(GuildWindows, EachTabAnswersATouchAtItsMiddle) {
    ASSERT_NE(enterConnected(), nullptr);
    GuildMainHUD* w = openMain(guildOf({member("me", 1)}));
    ASSERT_NE(w, nullptr);
    h->frames(12);
    auto touchTab = [&](const char* path) {
        engine::Node* n = at(w->root(), path);
        ASSERT_NE(n, nullptr) << path;
        const engine::Size& s = n->getContentSize();
        h->tap(n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
        h->frames(12);
    };
    touchTab("Root/TabBar/Tab_2");
    EXPECT_EQ(w->currentPage(), 1);
    EXPECT_TRUE(shownAt(w->page(1), "Btn_Exit"));
    touchTab("Root/TabBar/Tab_1");
    EXPECT_EQ(w->currentPage(), 0);
}
}  // namespace guildwindows
