/*
 * Gives tests of the role store a ready fixture: fake neighbours that answer from plain fields and
 * write down what the store tells them, small config tables, and builders for role sync messages.
 * The constructor puts the tables on disk, loads them, swaps the fakes in and then initialises the
 * store, so the store starts with both in place. A test sets a fake's field, delivers a message,
 * and reads the store and the fake's lists afterwards.
 */
#pragma once

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "assign/assign.pb.h"
#include "common/common.pb.h"
#include "config/InitConfigData.h"
#include "data/Neighbours.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/UserDefault.h"
#include "friends/friends.pb.h"
#include "guild/guild.pb.h"
#include "logic/logic.pb.h"
#include "rank/rank.pb.h"
#include "testkit/AppWays.h"
#include "tests/data/StoreFixture.h"
#include "tests/data/StoreTables.h"
#include "user/user.pb.h"

namespace storetest {

using Events = std::vector<std::string>;

// Neighbours that answer and record.
struct TestEnhance : data::EnhanceNeighbour {
    std::vector<data::OwnEnhanceCard> cards;
    std::vector<data::OwnEnhanceCard> getEnhanceInfosByType(int type) override {
        return type == 102 ? cards : std::vector<data::OwnEnhanceCard>{};
    }
    // The last digit plus one makes the star differ between cards: 1001 gives 2, 1002 gives 3. A
    // card not owned has star 0.
    int getHeroStarFromEnhanceId(int id, bool owned) override { return owned ? id % 10 + 1 : 0; }
};
struct TestDevice : data::DeviceNeighbour {
    int getCountryIndex() override { return 86; }
    void setVoiceOpenInfo(bool a, bool b, bool c, bool d) override { voice.push_back({a, b, c, d}); }
    std::vector<std::vector<bool>> voice;
};
struct TestPetFighting : data::PetFightingNeighbour {
    bool started = false;
    bool isBattleStarted() override { return started; }
};
struct TestDownloads : data::DownloadNeighbour {
    // The test fills onDisk and the store fills queued. A queued url does not move to onDisk, so
    // it goes on counting as missing.
    std::vector<std::string> onDisk, queued;
    bool isDownloaded(const std::string& url) override {
        return std::find(onDisk.begin(), onDisk.end(), url) != onDisk.end();
    }
    void addDownload(const std::string& url) override { queued.push_back(url); }
};
struct TestSocial : data::SocialNeighbour {
    std::vector<std::string> avatarsAsked, friendsUpdated, followed;
    void updateFriendsInfo(const pto::common::UserInfo& u) override { friendsUpdated.push_back(u.userid()); }
    void sendCShowCustomHeadIconInfo(const std::string& id) override { avatarsAsked.push_back(id); }
    bool follows(const std::string& id) override {
        return std::find(followed.begin(), followed.end(), id) != followed.end();
    }
};
struct TestTasks : data::TaskNeighbour {
    unsigned limit = 0;
    void setDailyTaskResetLimitNum(unsigned l) override { limit = l; }
};

inline void roleTables(configtest::ScratchRoot& root) {
    // Levels 12 and 13 share an icon and 14 has another, so a step from 13 to 14 changes the tier
    // and one from 12 to 13 does not.
    root.table("config.fight.FightLevelConfig",
               fightLevelRow(1, "tier/a") + fightLevelRow(2, "tier/a") + fightLevelRow(3, "tier/b") +
                   fightLevelRow(12, "tier/c") + fightLevelRow(13, "tier/c") + fightLevelRow(14, "tier/d"));
    root.table("config.fight.GameMapNewElementsConfig",
               elementsRow(10, "2,3", "room/low") + elementsRow(20, "3,13", "room/mid") + elementsRow(30, "junk", "room/one"));
    // The first list prices the first three openings of box 1 at 5, 10 and 20 keys, 35 together.
    root.table("config.common.SvrGameConfig", settingRow(20240, "5|10|20") + settingRow(1040240, "10") +
                                                  settingRow(4530240, "100"));
    root.table("config.skill.EnhanceConfig", enhanceRow(1001, 2) + enhanceRow(1002, 2) + enhanceRow(1003, 3, 1, 1001) +
                                                 enhanceRow(1004, 2, 0) + enhanceRow(1005, 7));
    // Points must pass a row's figure to count: 150 still means mastery level 1, 200 means 2.
    root.table("config.hero.HeroProficiencyConfig", masteryRow(1, 2, 150) + masteryRow(2, 3, 300) + masteryRow(3, 4, 600));
    root.table("config.common.TipsModule", textRow(5, "Got #1 of #2") + textRow(190013, "#1d #2h"));
    // The sample's official map 1001.
    root.table("config.fight.GameOpenConfig",
               "1001 1 1 71 {\"V_I_Bool_HasAI\":1,\"A_I_SceneList\":[10090],\"V_I_Value_MaxSkillsCap\":4} 46 Three camps of mushrooms fight for the meadow. 0 - 1 - 0 10001 35 The camp with the most points wins. 19 Map/icon_meadow.png \n");
}

class RoleTest : public StoreTest {
protected:
    RoleTest() {
        engine::UserDefault::getInstance().setFilePath((root.root / "UserDefault.txt").string());
        roleTables(root);
        EXPECT_TRUE(InitConfigData::init());
        // These pointers lead to members, which exist before the constructor body runs and until
        // the destructor body has ended.
        data::Neighbour<data::EnhanceNeighbour>::swap(&enhance);
        data::Neighbour<data::DeviceNeighbour>::swap(&device);
        data::Neighbour<data::PetFightingNeighbour>::swap(&petFighting);
        data::Neighbour<data::DownloadNeighbour>::swap(&downloads);
        data::Neighbour<data::SocialNeighbour>::swap(&social);
        data::Neighbour<data::TaskNeighbour>::swap(&tasks);
        CTimeMgr::Instance();
        store.init();
    }
    // Takes the fakes out while they still exist, or the next test could reach a destroyed one.
    // The item store is static, so items left in it would show up in later tests.
    ~RoleTest() override {
        data::Neighbour<data::EnhanceNeighbour>::install(nullptr);
        data::Neighbour<data::DeviceNeighbour>::install(nullptr);
        data::Neighbour<data::PetFightingNeighbour>::install(nullptr);
        data::Neighbour<data::DownloadNeighbour>::install(nullptr);
        data::Neighbour<data::SocialNeighbour>::install(nullptr);
        data::Neighbour<data::TaskNeighbour>::install(nullptr);
        ItemManager::s_pItemManager.clear();
        CTimeMgr::destroyInstance();
    }

    // Leaves isself unset, which the store takes as the own role. Fields not set here, such as the
    // guild id, are absent from the message.
    static pto::common::SSynRoleInfo ownSync(const std::string& id, int level, int exp) {
        pto::common::SSynRoleInfo m;
        auto* u = m.mutable_userinfo();
        u->set_userid(id);
        u->set_nickname("nick-" + id);
        u->set_age(20);
        u->set_signature("sig");
        u->set_headicon(3);
        u->set_userlevel(level);
        u->set_userexp(exp);
        return m;
    }
    static pto::common::SSynRoleInfo viewedSync(const std::string& id) {
        pto::common::SSynRoleInfo m = ownSync(id, 9, 1);
        m.set_isself(false);
        return m;
    }

    // A role card asked as the app asks one: in a press on the player's name.
    bool askRoleCard(const std::string& userId) {
        // Gives back the store's answer, false when the request was not sent.
        return tresk::testsupport::asPressOf(std::string("PlayerQuickOperation"),
                                             [&] { return store.sendGetRoleInfo(userId); });
    }

    // Declared before the store and therefore destroyed after it.
    TestEnhance enhance;
    TestDevice device;
    TestPetFighting petFighting;
    TestDownloads downloads;
    TestSocial social;
    TestTasks tasks;
    RoleInfoManager store;
};

}  // namespace storetest
