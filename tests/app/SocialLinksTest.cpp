// The friend and guild stores as the app links them: what the screens, rooms, result
// screens, scenes and the platform shell get from them, and the follow button on real nodes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/AppLinks.h"
#include "common/common.pb.h"
#include "data/LobbyNeighbours.h"
#include "data/LogicLink.h"
#include "data/Neighbours.h"
#include "data/friend/CFriendDataMgr.h"
#include "data/guild/ClanDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "platform/PlatformShell.h"
#include "testkit/AppWays.h"
#include "tests/support/LogicMessages.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/matchflow/InviteFriendView.h"
#include "ui/neighbours/BattleResultCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SocialCalls.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneManager.h"

namespace {

using Strings = std::vector<std::string>;

pto::friends::FriendInfo record(const std::string& id, int type, int status = 3) {
    pto::friends::FriendInfo r;
    r.set_userid(id);
    r.set_sex(1);
    r.set_headicon(2);
    r.set_nickname("n" + id);
    r.set_status(static_cast<pto::user::OnlineStatus>(status));
    r.set_friendtype(static_cast<uint32_t>(type));
    return r;
}

class SocialLinks : public ::testing::Test {
protected:
    SocialLinks() {
        previousSink = data::LogicLink::setSendSink(
            [this](int id, const google::protobuf::MessageLite& m) { sent.push_back({id, m.SerializeAsString()}); });
        app::installLinks();
        RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
        friends().Init();
        ClanDataManager::s_Instance.clear();
        ClanDataManager::s_Instance.init();
        SceneManager::Instance()->m_eSceneType = 3;
    }
    ~SocialLinks() override {
        // A box a press opened (the unfollow question) was built on this test's scene, which ends
        // with it; left up, the next test's question would not come up and its Yes would answer
        // this one.
        if (PopBoxesManager* boxes = PopBoxesManager::existing()) boxes->deInit();
        PopBoxesManager::destroy();
        CFriendDataMgr::destroyInstance();
        ClanDataManager::s_Instance.unregisterHandlers();
        ClanDataManager::s_Instance.clear();
        SceneManager::Instance()->m_eSceneType = 0;
        app::uninstallLinks();
        data::LogicLink::setSendSink(previousSink);
        RoleInfoManager::s_Instance.m_selfInfo.clear();
    }
    static CFriendDataMgr& friends() { return *CFriendDataMgr::Instance(); }
    static ui::neighbours::SocialCalls& social() { return ui::neighbours::Neighbour<ui::neighbours::SocialCalls>::get(); }
    template <class T>
    void deliver(const T& message) {
        tresk::testsupport::deliverEncoded(message);
    }
    template <class T>
    std::vector<T> sentOf() {
        std::vector<T> out;
        for (const auto& [id, bytes] : sent)
            if (id == data::LogicLink::idOf<T>()) {
                T m;
                m.ParseFromString(bytes);
                out.push_back(m);
            }
        return out;
    }
    void follows(const std::vector<pto::friends::FriendInfo>& records) {
        pto::friends::SSyncFriendList m;
        m.set_friendtype(pto::friends::FRIEND_TYPE_FOLLOW);
        for (const auto& r : records) *m.add_friends() = r;
        deliver(m);
    }
    static Strings ids(const std::vector<ui::neighbours::FriendRow>* rows) {
        Strings out;
        if (rows != nullptr)
            for (const auto& r : *rows) out.push_back(r.userId);
        return out;
    }

    tresk::testsupport::ScreenTestHarness h;
    std::vector<std::pair<int, std::string>> sent;
    data::LogicLink::SendSink previousSink;
};

TEST_F(SocialLinks, ScreensReadTheFriendLists) {
    EXPECT_EQ(social().mutualFriends(false), nullptr);
    follows({record("a", 3), record("b", 1, 4)});
    EXPECT_EQ(ids(social().mutualFriends(false)), Strings{"a"});
    EXPECT_EQ(social().onlineMutualFriendCount(), 1);
    EXPECT_TRUE(social().isFollowing("b"));
    EXPECT_FALSE(social().isMutualFriend("b"));
    EXPECT_EQ(korvo_util::Neighbour<data::FriendListNeighbour>::get().mutualFriendIds(), Strings{"a"});
    EXPECT_EQ(social().mutualFriends(false)->front().name, "na");

    // The recently met players answer under list 1, where the invite windows look.
    pto::friends::SGetPlayerList met;
    met.set_gettype(pto::friends::GETTYPE_3);
    *met.add_friinfo() = record("m", 0);
    deliver(met);
    EXPECT_EQ(ids(social().latestPlayers(1, false)), Strings{"m"});
    EXPECT_EQ(social().latestPlayers(9, false), nullptr);

    pto::common::UserInfo profile;
    profile.set_userid("a");
    profile.set_nickname("renamed");
    korvo_util::Neighbour<data::SocialNeighbour>::get().updateFriendsInfo(profile);
    EXPECT_EQ(social().mutualFriends(false)->front().name, "renamed");
    EXPECT_EQ(friends().GetFriendNameByUserId("a", 1), "renamed");
}

TEST_F(SocialLinks, SendsGoThroughTheStore) {
    follows({record("a", 3)});
    // Each send as the press of the window that makes it: the friend list's tabs and follow
    // button, a battle result's buttons, a head icon's follow in the running scene.
    tresk::testsupport::asPressOf("Friend", [&] {
        korvo_util::Neighbour<data::SocialStoreNeighbour>::get().GetFriendsInfoFromServer(2, "");
        social().operateFriend("x", 1);
    });
    auto& results = ui::neighbours::BattleResults::get();
    EXPECT_TRUE(results.isMyFriend(1, "a"));
    ui::neighbours::PraiseRequest praise;
    praise.userId = "a";
    tresk::testsupport::asPressOf("GameResult", [&] {
        EXPECT_TRUE(results.operateAIFriend(5));
        EXPECT_TRUE(results.praiseFriend(praise));
    });
    auto& scenes = CommonSceneNeighbours::get();
    ASSERT_TRUE(scenes.isMyFriend && scenes.operateFriend);
    EXPECT_TRUE(scenes.isMyFriend("a", 1));
    tresk::testsupport::asPressOf("CommonScene", [&] { scenes.operateFriend("y", 3); });
    // The platform list is empty without an SDK manager: nothing to ask.
    tresk::testsupport::asPressOf("Friend", [] { platform::shell().getFriendsInfoFromServer(64, ""); });

    auto lists = sentOf<pto::friends::CGetFriendList>();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].friendtype(), 2);
    auto ops = sentOf<pto::friends::COperateFriend>();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].userid(), "x");
    EXPECT_EQ(ops[1].friendop(), 3);
    auto praises = sentOf<pto::friends::CPraisePlayer>();
    ASSERT_EQ(praises.size(), 1u);
    EXPECT_FALSE(praises[0].moneypraise());  // the result screens' praise is free
}

TEST_F(SocialLinks, InviteListsForgetTheGuildOnceLeft) {
    pto::guild::SGuildMemberListResponse members;
    for (const char* id : {"g1", "me", "g2"}) members.add_memberlist()->mutable_baseinfo()->set_userid(id);
    deliver(members);
    EXPECT_EQ(social().guildMembers().size(), 2u);

    pto::guild::SGuildOperationResponse leave;
    leave.set_optype(pto::guild::GuildOpType_4);
    deliver(leave);
    EXPECT_TRUE(social().guildMembers().empty());

    // The role store's guild id dropping to 0 empties the guild as well.
    deliver(members);
    ASSERT_EQ(social().guildMembers().size(), 2u);
    RoleInfoManager::s_Instance.m_selfInfo.guildId = 5;
    pto::common::SSynRoleInfo sync;
    sync.mutable_userinfo()->set_guildid(0);
    tresk::testsupport::asHandlingOf(sync.GetTypeName(),
                                     [&] { RoleInfoManager::s_Instance.processSSynRoleInfo(sync); });
    EXPECT_TRUE(social().guildMembers().empty());
}

// The invite window open on a list that a store message shrinks: each such change is told, so
// the window draws no row its list no longer has.
class InviteWindowLists : public SocialLinks {
protected:
    InviteWindowLists() { h.runScene(engine::Scene::create()); }
    // As the room's invite button opens it, in its opening.
    InviteFriendView* open(int tab) {
        auto* v = tresk::testsupport::openedOnScene<InviteFriendView>(
            h.runningScene(), InviteFriendView::kChildName, 400,
            [](bool team, const std::string& layout) -> InviteFriendView* {
                auto* made = engine::createObject<InviteFriendView>();
                return made != nullptr && made->initLayer(team, layout) ? made : nullptr;
            },
            false, InviteFriendView::kLayout);
        EXPECT_NE(v, nullptr);
        if (v != nullptr)
            tresk::testsupport::asOpeningOf("InviteFriendView", [&] { v->loadOnlineFans(tab, false); });
        return v;
    }
    // The rows the table has laid out cells for.
    static long drawn(InviteFriendView* v) {
        long n = 0;
        while (v->getTableView() != nullptr && v->getTableView()->cellAtIndex(n) != nullptr) ++n;
        return n;
    }
    void guildOf(const std::vector<const char*>& ids) {
        pto::guild::SGuildMemberListResponse members;
        for (const char* id : ids) members.add_memberlist()->mutable_baseinfo()->set_userid(id);
        deliver(members);
    }
};

TEST_F(InviteWindowLists, AMessageThatShrinksTheShownListRedrawsIt) {
    struct Case {
        const char* what;
        int tab;
        std::function<void()> fill, change;
        long before, after;
    };
    const Case cases[] = {
        {"the guild left", 4,
         [this] {
             guildOf({"g1", "me", "g2"});
         },
         [this] {
             pto::guild::SGuildOperationResponse leave;
             leave.set_optype(pto::guild::GuildOpType_4);
             deliver(leave);
         },
         2, 0},
        {"an empty member list", 4,
         [this] {
             guildOf({"g1", "me", "g2"});
         },
         [this] { guildOf({}); }, 2, 0},
        {"a role sync without the guild", 4,
         [this] {
             guildOf({"g1", "me", "g2"});
         },
         [] {
             RoleInfoManager::s_Instance.m_selfInfo.guildId = 5;
             pto::common::SSynRoleInfo sync;
             sync.mutable_userinfo()->set_guildid(0);
             tresk::testsupport::asHandlingOf(sync.GetTypeName(),
                                              [&] { RoleInfoManager::s_Instance.processSSynRoleInfo(sync); });
         },
         2, 0},
        {"a mutual friend unfollowed", 1,
         [this] {
             follows({record("a", 3), record("b", 3)});
         },
         [this] {
             pto::friends::SOperateFriend m;
             m.set_friendop(pto::friends::FRIEND_OP_UNFOLLOW);
             *m.mutable_friendinfo() = record("b", 2);
             deliver(m);
         },
         2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.fill();
        InviteFriendView* v = open(c.tab);
        ASSERT_EQ(v->getInviteType(), c.tab);
        ASSERT_EQ(drawn(v), c.before);
        c.change();
        EXPECT_EQ(drawn(v), c.after);
        tresk::testsupport::closeAsPress(v);
        ClanDataManager::s_Instance.clear();
        friends().clear();
    }
}

// A row holding the follow button as the result and profile screens lay it out.
class FollowButtonTest : public SocialLinks {
protected:
    FollowButtonTest() {
        h.runScene(engine::Scene::create());
        row = engine::Node::create();
        // Inside the profile window that lays the row out (a stand-in).
        engine::Node* window = tresk::testsupport::holderOnScene(h.runningScene(), "RoleInfoHUD");
        EXPECT_NE(window, nullptr);
        if (window != nullptr) window->addChild(row);
        root = engine::ui::Widget::create();
        root->setName("Root");
        root->setContentSize({80, 40});
        root->setPosition({100, 100});
        root->setTouchEnabled(true);
        row->addChild(root);
        for (const char* name : {"Follow", "Followed", "Closely"}) {
            auto* n = engine::Node::create();
            n->setName(name);
            root->addChild(n);
        }
    }
    Strings shown() {
        Strings out;
        for (const char* name : {"Follow", "Followed", "Closely"})
            if (root->getChildByName(name)->isVisible()) out.push_back(name);
        return out;
    }
    void tapRoot() { h.tap(root->convertToWorldSpace(engine::Vec2(40, 20))); }
    void setButton(const std::string& userId) {
        ui::neighbours::BattleResults::get().setFollowButton(row, userId);
    }
    engine::Node* row = nullptr;
    engine::ui::Widget* root = nullptr;
};

TEST_F(FollowButtonTest, LookFollowsTheListsAndTheTouchFollowsOrUnfollows) {
    follows({record("one", 1), record("both", 3)});
    struct Case {
        const char* userId;
        Strings shown;
    };
    for (const Case& c : {Case{"one", {"Followed"}}, Case{"both", {"Closely"}}, Case{"stranger", {"Follow"}}}) {
        setButton(c.userId);
        EXPECT_EQ(shown(), c.shown) << c.userId;
        EXPECT_EQ(root->getStringTag(), c.userId);
    }
    tapRoot();  // a stranger: followed at once
    setButton("one");
    tapRoot();  // followed: the unfollow box first
    auto ops = sentOf<pto::friends::COperateFriend>();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].friendop(), 1);
    EXPECT_EQ(ops[0].userid(), "stranger");
    EXPECT_EQ(friends().pendingUnfollowId(), "one");
}

// The unfollow box the press opens belongs to the scene and names the player; a follow list
// sent while it is open that no longer has the player followed leaves its Yes sending nothing,
// and so does a role sync that made him the own player (monkey seed 32: the Yes sent nothing
// and the box had said nothing).
TEST_F(FollowButtonTest, TheUnfollowBoxUnfollowsThePlayerItNamedWhileStillFollowed) {
    PopBoxesManager* boxes = PopBoxesManager::Instance();
    tresk::testsupport::asSceneEntry([&] { boxes->init(); });
    const std::string ownId = RoleInfoManager::s_Instance.m_selfInfo.userId;
    const struct {
        const char* name;
        std::function<void()> meanwhile;
        const char* refusal;  // "" for a Yes that unfollows
    } cases[] = {
        {"still followed", [] {}, ""},
        {"unfollowed meanwhile", [this] { follows({record("two", 1)}); }, "the player is no longer followed"},
        {"the own player now", [] { RoleInfoManager::s_Instance.m_selfInfo.userId = "one"; },
         "the player is the own player now"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        follows({record("one", 1), record("two", 1)});
        setButton("one");
        tapRoot();
        const BoxSubjectNames* subject = boxes->shownConfirmSubject();
        ASSERT_NE(subject, nullptr);
        EXPECT_EQ(subject->field + " " + subject->id, "userid one");
        c.meanwhile();
        setButton("two");  // the button shows another player by the Yes
        h.logs.clear();
        tresk::testsupport::asPressOf(boxes->m_pConfirmBox->getRoot(), [&] {
            boxes->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended);
        });
        const auto ops = sentOf<pto::friends::COperateFriend>();
        if (*c.refusal != '\0') {
            EXPECT_TRUE(ops.empty());
            EXPECT_TRUE(h.logs.contains(std::string("about userid one no longer holds (") + c.refusal + ")"));
        } else {
            ASSERT_EQ(ops.size(), 1u);
            EXPECT_EQ(ops[0].friendop(), pto::friends::FRIEND_OP_UNFOLLOW);
            EXPECT_EQ(ops[0].userid(), "one");
        }
        RoleInfoManager::s_Instance.m_selfInfo.userId = ownId;
    }
    boxes->deInit();
}

TEST_F(FollowButtonTest, NoTouchOutsideTheLobbyAndTheBattleAndNothingWithoutRoot) {
    SceneManager::Instance()->m_eSceneType = 5;
    setButton("stranger");
    EXPECT_EQ(shown(), Strings{"Follow"});
    tapRoot();
    EXPECT_TRUE(sentOf<pto::friends::COperateFriend>().empty());

    SceneManager::Instance()->m_eSceneType = 4;
    setButton("stranger");
    tapRoot();
    EXPECT_EQ(sentOf<pto::friends::COperateFriend>().size(), 1u);

    engine::Node* bare = engine::Node::create();
    ui::neighbours::BattleResults::get().setFollowButton(bare, "stranger");
    ui::neighbours::BattleResults::get().setFollowButton(nullptr, "stranger");
    EXPECT_EQ(bare->getStringTag(), "");
}

}  // namespace
