// Windows that stay open while their store changes under them redraw what they draw of it, whole,
// on the store's event: the message arrives through its real handler, then the window is read
// against the store.

#include <algorithm>

#include "config/resource/ResourceRecords.h"
#include "data/vip/VIPDataMgr.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "room/room.pb.h"
#include "tests/ui/ChatFixture.h"
#include "tests/ui/rooms/TeamPanelFixture.h"
#include "vip/vip.pb.h"

namespace {

using namespace paneltest;

// The team panel draws the player's own hero with the VIP level's companion.
class DrawnWholeTeamPanel : public TeamPanelTest {
protected:
    void SetUp() override {
        TeamPanelTest::SetUp();
        engine::FileUtils::getInstance().setSearchPaths({TRESK_FIXTURES + "/teampanel"});
        addSkin(5001, "a.c3b");
        registerSetting(CreateTeamComponentView::kVipSetARow, "1|2|3|80");
        registerSetting(CreateTeamComponentView::kVipSetBRow, "4|5|6|90");
        auto* res = new config::resource::HeroResourceConfig();
        res->Id = CreateTeamComponentView::kVipModelA;
        res->BodyPath = "pet.c3b";
        zeph::xconf::TableConfigs::registerConf(config::resource::HeroResourceConfig::runtime_typeid(), res);
        models.skinOf = {{CreateTeamComponentView::kFallbackHero, 5001}};
        models.carriedHero = CreateTeamComponentView::kFallbackHero;
    }
    void TearDown() override {
        engine::FileUtils::getInstance().setSearchPaths({});
        VIPDataMgr::Instance()->Clear();
        VIPDataMgr::Instance()->m_specialModels.clear();
        TeamPanelTest::TearDown();
    }
    // How many VIP companions the own model carries now.
    int companions() const {
        return static_cast<int>(std::count_if(models.calls.begin(), models.calls.end(),
                                              [](const std::string& c) { return c.rfind("pet", 0) == 0; }));
    }
};

TEST_F(DrawnWholeTeamPanel, TheOwnModelFollowsTheVipLevelAndItsFreeze) {
    VIPDataMgr* vip = VIPDataMgr::Instance();
    vip->m_specialModels[3] = CreateTeamComponentView::kVipModelA;
    Panel* p = build();
    ASSERT_NE(p->getSlotModel(0), nullptr);
    ASSERT_EQ(companions(), 0);
    // Counted since the panel was built: the models made and the companions put on them.
    struct Case {
        const char* what;
        uint32_t level;
        bool frozen;
        int models, companions;
    } cases[] = {
        {"a level with a companion", 3, false, 2, 1},
        {"the same again", 3, false, 2, 1},
        {"the level frozen", 3, true, 3, 1},
        {"thawed again", 3, false, 4, 2},
        {"a level without one", 2, false, 5, 2},
    };
    const int before = models.models;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pto::vip::SVipInfo m;
        m.set_viplevel(c.level);
        m.set_frozen(c.frozen);
        vip->processSVipInfo(m);
        EXPECT_EQ(models.models - before + 1, c.models);
        EXPECT_EQ(companions(), c.companions);
        ASSERT_NE(p->getSlotModel(0), nullptr);
        EXPECT_EQ(p->getSlotModel(0)->getTag(), 5001);
    }
}

// The chat window stacks its public channels' buttons: the team's is there while the player has
// a team, and every button below it moves with it.
using DrawnWholeChat = chattest::ChatTest;

TEST_F(DrawnWholeChat, TheChannelButtonsFollowTheTeam) {
    CTeamMgr* team = CTeamMgr::Instance();
    team->m_memberNum = 1;
    RoleInfoManager::s_Instance.m_selfInfo.guildId = -1;
    Chat* w = openLobby(0, false);
    ASSERT_NE(w, nullptr);
    auto stack = [&] {
        std::string out;
        for (int i = 1; i <= 4; ++i) {
            const engine::Node* b = at(w->root(), "Root/Wnd/Public/Cell_" + std::to_string(i));
            out += b == nullptr || !b->isVisible() ? "- " : std::to_string(static_cast<int>(b->getPosition().y)) + " ";
        }
        return out;
    };
    EXPECT_EQ(stack(), "400 - 334 - ");
    pto::room::SGroupMemberInfo members;
    members.set_groupid(7);
    members.add_members()->set_userid("me");
    members.add_members()->set_userid("bob");
    team->processSGroupMemberInfo(members);
    EXPECT_EQ(stack(), "400 - 334 268 ");
    team->processSQuitGroup(pto::room::SQuitGroup());
    EXPECT_EQ(stack(), "400 - 334 - ");
    team->processSGroupMemberInfo(members);
    EXPECT_EQ(stack(), "400 - 334 268 ");
    team->Clear();
}

}  // namespace
