// The role header: name, experience bar, reward-box point, the rank change held while covered,
// the VIP button and level-up window, and the profile opener.

#include <fstream>

#include "assign/assign.pb.h"
#include "testkit/AppWays.h"
#include "config/Role/ProfileRecords.h"
#include "data/vip/VIPDataMgr.h"
#include "ui/store/VIPView.h"
#include "engine/base/FileUtils.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/Texture.h"
#include "friends/friends.pb.h"
#include "tests/support/StandInOpenings.h"
#include "tests/lobby/LobbyFixture.h"
#include "tests/support/OpenedWindows.h"
#include "vip/vip.pb.h"
#include "tests/support/ActFaults.h"

namespace lobbytest {
namespace {

// Drives the lobby's main scene through the shared role and VIP stores, then reads what it shows
// back from the scene's nodes by path. A typical case fills the store and table entries it needs,
// enters the scene, changes the state and has the header redrawn, either directly or through a
// store message. The stores are singletons that outlive a case, so what one case leaves in them
// would reach the next; the fixture's teardown empties the parts these cases fill.
void addLevel(int level, int totalExp) {
    auto* r = new config::Role::LevelConfig();
    // Level 2 gets id 20100: the level sits above the last four digits, which are the same for all
    // rows made here.
    r->Id = level * 10000 + 100;
    r->TotalExp = totalExp;
    zeph::xconf::TableConfigs::registerConf(config::Role::LevelConfig::runtime_typeid(), r);
}

// A picture file of that size (only its header is read) and a sprite frame of it per name.
std::string writePicture(const std::string& file, uint32_t w, uint32_t h) {
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + file;
    // The explicit length of 16 is needed because the literal holds zero bytes; without it the
    // string would end after the first eight.
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // Width, then height, each as four bytes with the highest first: 30 becomes 00 00 00 1E.
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
    b += std::string("\x08\x06\0\0\0\0\0\0\0", 9);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is handed to a reader.
    std::ofstream(path, std::ios::binary) << b;
    return path;
}
// All names share one 8 by 8 picture, so a case can tell two tiers apart only by frame name, not
// by size or pixels.
void addFrames(const std::vector<std::string>& names) {
    const std::string picture = writePicture("header_tier.png", 8, 8);
    for (const auto& n : names)
        engine::SpriteFrameCache::getInstance().addSpriteFrame(
            engine::SpriteFrame::create(picture, engine::Rect(0, 0, 8, 8)), n);
}

// A missing node and a node of another type both give the marker, since the cast of null is null.
// A wrong path thus fails the comparison instead of crashing, and stays distinct from a text that
// is really empty.
std::string textOf(engine::Node* n) {
    auto* t = dynamic_cast<engine::ui::Text*>(n);
    return t != nullptr ? t->getString() : "<no text>";
}

std::string iconOf(engine::Node* n) {
    auto* i = dynamic_cast<engine::ui::ImageView*>(n);
    return i != nullptr ? i->getTextureFile() : "<no image>";
}

class RoleHeaderTest : public LobbyTest {
protected:
    // Runs even when a fatal assertion ends a case early, so the stores are emptied either way.
    void TearDown() override {
        VIPDataMgr::Instance()->Clear();
        RoleInfoManager::s_Instance.m_fightLevelIcons.clear();
        RoleInfoManager::s_Instance.m_roomRoleIcons.clear();
        RoleInfoManager::s_Instance.m_fightRewardBoxes.clear();
        RoleInfoManager::s_Instance.m_prevFightLevel = -1;
        RoleInfoManager::s_Instance.m_fightTierChanged = false;
        ui::neighbours::WindowMakers::remove("RoleInfoHUD");
        // Removes all three names whichever of them the case added; frames left in the shared
        // cache would let a later case find an icon it never set up.
        for (const char* n : {"tier_one", "tier_two", "tier_three"})
            engine::SpriteFrameCache::getInstance().removeSpriteFrameByName(n);
        LobbyTest::TearDown();
    }
};

TEST_F(RoleHeaderTest, NameKeepsItsTagAndIsCutOnACharacterBoundary) {
    addText(40001, "#1#2");
    auto& self = RoleInfoManager::s_Instance.m_selfInfo;
    self.nickName = "Ann#0042";
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(textOf(at("Root/PlayerBar/Name")), "Ann#0042");

    // 300 two-byte characters: 600 bytes, cut to 510 rather than half a character at 511.
    std::string longName;
    for (int i = 0; i < 300; ++i) longName += "\xC3\xA9";
    // The tag starts after byte 600, so the cut at 510 drops it too: the tag is shown only when it
    // fits.
    self.nickName = longName + "#7";
    s->updateRoleInfo(false);
    const std::string shown = textOf(at("Root/PlayerBar/Name"));
    EXPECT_EQ(shown.size(), 510u);
    EXPECT_EQ(shown, longName.substr(0, 510));

    // The limit counts bytes, not characters, and a text shorter than it comes back whole.
    EXPECT_EQ(lobby::cutUtf8("abc", 511), "abc");
    EXPECT_EQ(lobby::cutUtf8("a\xE2\x82\xAC", 3), "a");  // a three-byte character never split
    EXPECT_EQ(lobby::cutUtf8("\xE2\x82\xAC", 0), "");
}

// The role store only changes what it holds and tells it: the header draws itself again from
// the store on that, whatever the change came with.
TEST_F(RoleHeaderTest, TheRoleStoresChangesRedrawTheHeader) {
    addText(40001, "#1#2");
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    RoleInfoManager::s_Instance.init();
    auto& self = RoleInfoManager::s_Instance.m_selfInfo;
    struct Case {
        const char* step;
        std::function<void()> run;
        const char* name;
    };
    const Case cases[] = {
        // The social counts come after the role's own sync: the header is drawn from it again.
        {"social counts", [&] { receive(pto::friends::SGetSocialData()); }, "Ann#0042"},
        // A logout's clear empties the role: its header with it.
        {"clear", [] { RoleInfoManager::s_Instance.clear(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // A plain assignment draws nothing, so the redraw has to come from the step itself.
        self.nickName = "Ann#0042";
        c.run();
        EXPECT_EQ(textOf(at("Root/PlayerBar/Name")), c.name);
    }
    RoleInfoManager::s_Instance.unregisterHandlers();
}

TEST_F(RoleHeaderTest, ExperienceBarOverTheLevelTable) {
    struct Case {
        uint32_t level;
        uint32_t exp;
        const char* text;
        int percent;
    };
    ReadIniConfig::USE_NEW_MAINSCENE = true;
    addLevel(1, 0);
    addLevel(2, 100);
    addLevel(3, 300);
    addLevel(4, 300);  // a level with nothing to earn
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto& self = RoleInfoManager::s_Instance.m_selfInfo;
    // The bar shows the experience above the level's own total, out of the gap to the next
    // level's. Level 2 with 150 gives 150 - 100 = 50 of 300 - 100 = 200, so 25 percent. With 90
    // the text goes to -10 while the bar stops at 0, which needs signed arithmetic although the
    // fields are unsigned. Levels 3 and 4 have equal totals, so the gap is 0 and the bar is full
    // rather than divided by zero. Level 4 has no next row: no text, full bar.
    for (const Case& c : {Case{2, 150, "50/200", 25}, Case{2, 100, "0/200", 0}, Case{2, 90, "-10/200", 0},
                          Case{3, 300, "0/0", 100}, Case{4, 900, "", 100}, Case{1, 99, "99/100", 99}}) {
        SCOPED_TRACE(c.level * 1000 + c.exp);
        self.level = c.level;
        self.levelExp = c.exp;
        s->updateRoleInfo(true);
        auto* bar = dynamic_cast<engine::ui::Slider*>(at("Root/PlayerBar/Exp"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getPercent(), c.percent);
        EXPECT_EQ(textOf(at("Root/PlayerBar/Exp/Exp")), c.text);
        EXPECT_EQ(textOf(at("Root/PlayerBar/Exp/Level")), std::to_string(c.level));
    }
}

TEST_F(RoleHeaderTest, RewardBoxPointCountsUnopenedBoxes) {
    auto& role = RoleInfoManager::s_Instance;
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(at("Root/Battle/Btn_5/Point")->isVisible());
    // Only the pair true, false counts. Boxes 1 and 2 have it, box 3 (true, true) and box 4
    // (false, false) do not, so the point shows 2.
    role.m_fightRewardBoxes[1] = {1, true, false};
    role.m_fightRewardBoxes[2] = {2, true, false};
    role.m_fightRewardBoxes[3] = {3, true, true};
    role.m_fightRewardBoxes[4] = {4, false, false};
    tresk::testsupport::asRedrawOf(s, [&] { s->refreshFightPoint(); });
    EXPECT_TRUE(at("Root/Battle/Btn_5/Point")->isVisible());
    EXPECT_EQ(textOf(at("Root/Battle/Btn_5/Point/Num")), "2");
    // Fatal, because the next line reads index 2.
    ASSERT_GE(s->m_vecMoreModeRedPoints.size(), 3u);
    EXPECT_EQ(s->m_vecMoreModeRedPoints[2], 2u);
    role.m_fightRewardBoxes.clear();
    tresk::testsupport::asRedrawOf(s, [&] { s->refreshFightPoint(); });
    EXPECT_FALSE(at("Root/Battle/Btn_5/Point")->isVisible());
    EXPECT_EQ(s->m_vecMoreModeRedPoints[2], 0u);
}

TEST_F(RoleHeaderTest, RankChangeWaitsWhileCoveredThenSwapsOnTheChangeEvent) {
    auto& role = RoleInfoManager::s_Instance;
    addFrames({"tier_two", "tier_three"});
    role.m_fightLevelIcons = {{2, "tier_two"}, {3, "tier_three"}};
    role.m_selfInfo.fightLevel = 3;
    // The held change: the rank is already 3, but the header must go on showing the icon of 2.
    role.m_prevFightLevel = 2;
    role.m_fightTierChanged = true;
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    // The null check follows outside the lambda, because a fatal assertion can't be used in a
    // function that returns a value.
    engine::Node* cover = tresk::testsupport::asSceneEntry([s] {
        engine::Node* box = tresk::testsupport::standInWindow("JewelBox");
        if (box != nullptr) s->CommonScene::addChild(box, 10, engine::Node::kInvalidTag, "JewelBox");
        return box;
    });
    ASSERT_NE(cover, nullptr);
    // As many frames as the flash gets below, so an icon that is still the old one here is really
    // held and not just slow.
    for (int i = 0; i < 30; ++i) h->step();
    EXPECT_EQ(iconOf(at("Root/Battle/Btn_5/Icon")), "tier_two");
    EXPECT_TRUE(role.m_fightTierChanged);

    tresk::testsupport::closeAsPress(s->getChildByName("JewelBox"));
    h->step();
    EXPECT_FALSE(role.m_fightTierChanged);
    // The stored previous rank catches up before the picture does, so between the two it does not
    // tell which icon is on show.
    EXPECT_EQ(role.m_prevFightLevel, 3);
    EXPECT_EQ(iconOf(at("Root/Battle/Btn_5/Icon")), "tier_two");  // until the flash's "Change"
    for (int i = 0; i < 30; ++i) h->step();
    EXPECT_EQ(iconOf(at("Root/Battle/Btn_5/Icon")), "tier_three");
    // A refresh now shows the new tier: the change was consumed.
    s->updateRoleInfo(true);
    EXPECT_EQ(iconOf(at("Root/Battle/Btn_5/Icon")), "tier_three");
}

TEST_F(RoleHeaderTest, MissingRankIconOrRolePictureLeavesTheImages) {
    auto& role = RoleInfoManager::s_Instance;
    addFrames({"tier_one"});
    const std::string picture = writePicture("header_role.png", 30, 20);
    role.m_fightLevelIcons = {{1, "tier_one"}};
    // Entry 1 names a real file and entry 2 a missing one. At rank 1 both sprites below show the
    // 30 by 20 picture, so the entry is chosen by rank and not by the sprite's number.
    role.m_roomRoleIcons = {{1, picture}, {2, "no/such/picture.png"}};
    role.m_selfInfo.fightLevel = 1;
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(iconOf(at("Root/Battle/Btn_5/Icon")), "tier_one");
    for (const char* name : {"Role_1", "Role_2"}) {
        SCOPED_TRACE(name);
        auto* sprite = dynamic_cast<engine::Sprite*>(at(std::string("Root/Battle/Btn_2/Icon/") + name));
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->getTexture(), nullptr);
        EXPECT_EQ(sprite->getContentSize().width, 30);
        EXPECT_EQ(sprite->getTextureRect().size.height, 20);
    }
    // Rank 2 has no tier icon and a picture path that leads to no file; rank 9 has no entry in
    // either map. Both must keep the images drawn for rank 1.
    for (uint32_t level : {2u, 9u}) {
        role.m_selfInfo.fightLevel = level;
        s->updateRoleInfo(true);
        EXPECT_EQ(iconOf(at("Root/Battle/Btn_5/Icon")), "tier_one");
        auto* one = dynamic_cast<engine::Sprite*>(at("Root/Battle/Btn_2/Icon/Role_1"));
        EXPECT_EQ(one->getTexture()->getPixelsWide(), 30);
    }
}

TEST_F(RoleHeaderTest, VipButtonAndLevelUpWindow) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    VIPDataMgr* vip = VIPDataMgr::Instance();
    // Hands the message straight to the store, so no connection is needed.
    auto info = [&](uint32_t level, bool frozen) {
        pto::vip::SVipInfo m;
        m.set_viplevel(level);
        m.set_frozen(frozen);
        vip->processSVipInfo(m);
    };
    info(3, false);  // the first info never counts as a level-up
    EXPECT_EQ(textOf(at("Root/BtnBar_2/Btn_Vip/Icon/Level")), "3");
    EXPECT_EQ(s->getChildByName("VIPLevelUpView"), nullptr);
    info(2, true);  // lower, and frozen: greyed, level kept on show
    EXPECT_EQ(textOf(at("Root/BtnBar_2/Btn_Vip/Icon/Level")), "2");
    auto* icon = dynamic_cast<engine::ui::Widget*>(at("Root/BtnBar_2/Btn_Vip/Icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->isBright());
    EXPECT_EQ(s->getChildByName("VIPLevelUpView"), nullptr);
    // Higher than the 2 held before, and not the first info, so this one opens the window; it also
    // lifts the freeze. The icon pointer taken earlier is read again, so the redraw has to keep
    // that node.
    info(4, false);
    EXPECT_TRUE(icon->isBright());
    auto* popup = dynamic_cast<VIPLevelUpView*>(s->getChildByName("VIPLevelUpView"));
    ASSERT_NE(popup, nullptr);
    // The flag is used up by opening the window; left set, it would still report a level-up
    // already shown.
    EXPECT_FALSE(vip->m_levelUp);
    // Built once, though its opener asks to build it again: one layout, the one it redraws.
    size_t layouts = 0;
    // The comparison binds before the addition, so each child adds 1 or 0.
    for (const engine::Node* c : popup->getChildren()) layouts += c->getName() == "Get_vip_level";
    EXPECT_EQ(layouts, 1u);
}

TEST_F(RoleHeaderTest, FirstWinMarkerFollowsTheRewardFlag) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->m_pFirstWinButton, nullptr);
    EXPECT_TRUE(s->m_pFirstWinButton->isVisible());
    // Shown by hand first, so that the check below sees the refresh hide it.
    s->m_pFirstWinTips->setVisible(true);
    RoleInfoManager::s_Instance.m_selfInfo.isDemonFirstReward = true;
    s->updateRoleInfo(false);
    EXPECT_FALSE(s->m_pFirstWinButton->isVisible());
    EXPECT_FALSE(s->m_pFirstWinTips->isVisible());
}

// The profiles the header's stand-in opened, on the own player each.
int g_ownProfiles = 0;

TEST_F(RoleHeaderTest, ProfileOpensWhateverTheAchievementRequestDoes) {
    int& made = g_ownProfiles;
    // The counter is global and would carry over when the case runs again in the same process.
    made = 0;
    tresk::testsupport::installStandInOpening<"RoleInfoHUD">([](bool own) -> engine::Node* {
        g_ownProfiles += own ? 1 : 0;
        return engine::Layer::create();
    });
    MainScene* s = enter();  // disconnected: the request is refused
    ASSERT_NE(s, nullptr);
    // The start of a touch opens nothing; only its end does.
    pressLobby([&] { s->touchRoleInfo(nullptr, engine::ui::TouchEventType::Began); });
    EXPECT_EQ(made, 0);
    tresk::testsupport::asPressOf(s, [&] { s->touchRoleInfo(nullptr, engine::ui::TouchEventType::Ended); });
    // The refused request gives its one tip, and the profile opens all the same.
    EXPECT_EQ(tips(), std::vector<int>{3004});
    EXPECT_NE(s->getChildByName("RoleInfo"), nullptr);

    ASSERT_TRUE(h->connect());
    tresk::testsupport::asPressOf(s, [&] { s->touchRoleInfo(nullptr, engine::ui::TouchEventType::Ended); });
    ASSERT_TRUE(h->waitForSent(idOf<pto::assign::CGetAchieveInfo>()));
    auto sent = h->sentOf<pto::assign::CGetAchieveInfo>(idOf<pto::assign::CGetAchieveInfo>());
    // Exactly one: the request refused while disconnected was not kept and sent after connecting.
    ASSERT_EQ(sent.size(), 1u);
    // Presence is checked apart from the value, because an unset field would read as false too.
    EXPECT_TRUE(sent[0].has_openui());
    EXPECT_FALSE(sent[0].openui());
    // One opening for each finished press, the refused request's included.
    EXPECT_EQ(made, 2);
    EXPECT_EQ(tips(), std::vector<int>{3004});
}

}  // namespace
}  // namespace lobbytest
