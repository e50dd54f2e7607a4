/*
 * Replaces what the lobby reaches through its neighbour interfaces, so that a test can set the
 * answers and read back what was asked. A call from the lobby lands in a double, which writes it
 * as a line of text or answers from a plain field; windows made by class name are noted in the
 * fixture's list. The fixture owns the doubles, puts them in during SetUp and takes them out in
 * TearDown before its base class is torn down. Two static pointers, bench and FakeStores::app,
 * link static code to the running test and are reset with them.
 */
#pragma once

// The lobby's feature neighbours on the bench: recording feature windows (made by class name,
// their initialisations and refreshes), store values a test sets, and a recording tutorial
// overlay.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Answers.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "engine/Node.h"
#include "tests/lobby/LobbyFixture.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/StandInOpenings.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/LobbyGuideCalls.h"
#include "ui/neighbours/LobbyStoreCalls.h"

namespace lobbytest {

// Every call becomes one line in a single list, so a test can also check the order between
// different kinds of call. Integers are written in decimal with a space between:
// initPanel("GrowupHUD", node, 2) leaves "GrowupHUD 2".
struct RecordingFeatures : ui::neighbours::LobbyFeatureCalls {
    std::vector<std::string> calls;
    std::set<std::string> failing;  // class names whose initialisation fails
    bool initPanel(const char* cls, engine::Node*, int arg) override {
        // Noted before the result is worked out, so an initialisation that fails is in the list as
        // well.
        calls.push_back(std::string(cls) + " " + std::to_string(arg));
        return !failing.count(cls);
    }
    bool initPanel2(const char* cls, engine::Node*, int a, int b) override {
        calls.push_back(std::string(cls) + " " + std::to_string(a) + " " + std::to_string(b));
        return !failing.count(cls);
    }
    void refreshPanel(const char* cls, engine::Node*) override { calls.push_back(std::string("refresh ") + cls); }
    // The flag is written as 0 or 1: openNewStore(2, 0, 5, true) leaves "store 2 0 5 1".
    void openNewStore(int tab, int sub, int item, bool flag) override {
        calls.push_back("store " + std::to_string(tab) + " " + std::to_string(sub) + " " + std::to_string(item) + " " +
                        std::to_string(flag));
    }
    void openEnhancePanel(int page, int a, int b, int card) override {
        calls.push_back("enhance " + std::to_string(page) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
                        std::to_string(card));
    }
    void dropGrowupLayoutCache() override { calls.push_back("drop growup cache"); }
    // The node is left out of the line; a test sees the kind but not where the tip was shown.
    void showNewFansType(engine::Node*, int kind) override { calls.push_back("show tip " + std::to_string(kind)); }
    void hideNewFansType(engine::Node*, int kind) override { calls.push_back("hide tip " + std::to_string(kind)); }
    // Compares whole lines, arguments included: after "store 2 0 5 1", has("store") is false.
    bool has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

// Each answer comes from a field the test sets beforehand. The defaults describe a player with
// nothing new: flags off, counts zero, and -1 where zero would be a real value.
struct FakeStores : ui::neighbours::LobbyStoreCalls {
    std::map<int, int> enhanceNew;
    bool enhanceFlag = false;
    int finished = 0;
    int anniversaryPages = 0;
    // The app's answer, which the flag of the event-driven anniversary refresh comes from.
    static inline ui::neighbours::LobbyStoreCalls* app = nullptr;
    int jigsaw = -1;  // -1: no jigsaw info
    bool jigsawPoint = false;
    bool bonusPool = false;
    std::set<int> doubleReward;
    std::set<int> seen;
    bool limitedDraw = false;
    bool timedRanking = false;
    bool market = false;
    int achievementState = 0;
    bool hasTask = false;
    GrowupTask task;
    int totalRewards = 0;
    int levelRewards = 0;
    bool newRewardTask = false;
    std::vector<std::pair<int, int>> guildRewards;
    int heroTotalLevel = -1;  // -1: empty store
    std::vector<std::string> calls;

    // The type is looked up before it is indexed, so asking about one the test did not set gives 0
    // and adds no entry to the map.
    int enhanceNewCount(int type) override { return enhanceNew.count(type) ? enhanceNew[type] : 0; }
    bool enhanceRedPointFlag() override { return enhanceFlag; }
    int finishedActivityNum() override { return finished; }
    int anniversaryPagePoints() override { return anniversaryPages; }
    // The one answer passed on instead of read from a field. It is false until SetUp has stored
    // the displaced store answer in app.
    bool anniversaryFlag() override { return app != nullptr && app->anniversaryFlag(); }
    // Zero pieces is a valid answer and returns true; -1 returns false, though pieces is written
    // in both cases.
    bool jigsawPieces(int& pieces) override {
        pieces = jigsaw;
        return jigsaw >= 0;
    }
    bool jigsawRedPoint() override { return jigsawPoint; }
    bool hasBonusPool() override { return bonusPool; }
    bool isDoubleRewardOpen(int type) override { return doubleReward.count(type) != 0; }
    // Reads the same set that setPageSeen fills, so a page marked by the lobby is seen from then
    // on, and marking it twice changes nothing.
    bool pageSeen(int page) override { return seen.count(page) != 0; }
    void setPageSeen(int page) override { seen.insert(page); }
    bool hasLimitedDraw() override { return limitedDraw; }
    bool hasTimedRanking() override { return timedRanking; }
    bool marketRedPoint() override { return market; }
    int achievementLoadState() override { return achievementState; }
    void setAchievementLoadState(int s) override { achievementState = s; }
    // The task is copied out even when hasTask is false; the caller has to go by the result.
    bool currentGrowupTask(GrowupTask& out) override {
        out = task;
        return hasTask;
    }
    int totalRewardTaskCount() override { return totalRewards; }
    // Type 0 alone has a count of its own. levelRewards is not added to totalRewards, so a test
    // that needs the two to agree sets both.
    int rewardTaskCount(int type) override { return type == 0 ? levelRewards : 0; }
    bool hasNewRewardTask() override { return newRewardTask; }
    void setNewRewardTask(bool on) override { newRewardTask = on; }
    // Hands out the rewards first in, first out, removing each one. With {7001, 2} and {7002, 1}
    // queued, the first call gives 7001 twice, the second 7002 once, and the third returns false
    // and leaves id and count as they were.
    bool takeGuildReward(int& id, int& count) override {
        if (guildRewards.empty()) return false;
        id = guildRewards.front().first;
        count = guildRewards.front().second;
        guildRewards.erase(guildRewards.begin());
        return true;
    }
    // Level 0 counts as a known level; only a negative value stands for the empty store.
    bool firstHeroTotalLevel(int& level) override {
        level = heroTotalLevel;
        return heroTotalLevel >= 0;
    }
    void jumpToHeroLuck(engine::Node*) override { calls.push_back("luck jump"); }
};

// Keeps the handlers the lobby registers so that a test can run them itself. One entry is held for
// each action, and a later registration replaces the earlier one. The node beside it is a plain
// pointer and does not keep the window alive.
struct RecordingGuide : ui::neighbours::LobbyGuideCalls {
    std::map<Action, std::pair<Handler, engine::Node*>> actions;
    int made = 0;
    engine::Node* createUserGuide() override {
        ++made;
        // Opened as the app's answer opens the overlay.
        return tresk::testsupport::standInWindow("UserGuide");
    }
    void setAction(engine::Node*, Action a, Handler h, engine::Node* n) override { actions[a] = {std::move(h), n}; }
};

// The lobby with the feature doubles installed and every feature window class made as a plain
// layer.
class FeaturesTest : public LobbyTest {
protected:
    // SetUp installs a maker for each of these names and TearDown removes them from the same list,
    // so a class added here is covered at both ends.
    static constexpr const char* kClasses[] = {
        "JewelBox",        "SeasonMapInfoHUD", "HeroUpgradeHUD",    "CBagView",     "RankingListHUD",
        "SevenDaysHUD",    "FirstPayHUD",      "SharePanel",        "AnniversaryWebShare", "AnniversaryPanel",
        "SevenDaysActivityView", "DiscordPanel", "ItemDetail",       "ActivityPanel", "RechargeHUD",
        "MarketHUD",       "AchievementHUD",   "GrowupHUD",         "GrowupReadStoryTipsHUD", "CExpCardGuideView",
        "RestrictionView", "Recharge_HeroExpView"};
    // The key banner and the notice strip open whole on their arguments: their stand-ins note
    // the opening as a window made and as the call it was opened on.
    static inline FeaturesTest* bench = nullptr;
    // Notes the class in made and the whole call in features.calls, then gives a layer, or null
    // when the opening is to fail; a failed opening is therefore on record too. With no test
    // running it gives a bare layer and notes nothing.
    static engine::Node* opened(const char* cls, const std::string& call, bool fails = false) {
        if (bench == nullptr) return engine::Layer::create();
        bench->made.push_back(cls);
        bench->features.calls.push_back(call);
        return fails || bench->features.failing.count(cls) ? nullptr : engine::Layer::create();
    }
    static void installStandIns() {
        using tresk::testsupport::installStandInOpening;
        using std::to_string;
        // The two NewKey openings differ in their arguments and leave different lines: a count of
        // 3 gives "NewKey 3", while item 7001, count 2 and guild give "reward 7001 2 guild".
        installStandInOpening<"NewKey">([](int count) { return opened("NewKey", "NewKey " + to_string(count), false); });
        installStandInOpening<"NewKey">([](int item, int count, bool guild) {
            return opened("NewKey", "reward " + to_string(item) + " " + to_string(count) + (guild ? " guild" : ""));
        });
        // The argument is dropped, so the line is "NewFans" whatever was passed.
        installStandInOpening<"NewFans">([](int) { return opened("NewFans", "NewFans", false); });
    }
    void SetUp() override {
        LobbyTest::SetUp();
        ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::swap(&features);
        // The app's store answer has to be in place before the swap, because swap returns the
        // answer it displaces and FakeStores passes anniversaryFlag on to it.
        app::installLobbyStoreAnswer();
        FakeStores::app = ui::neighbours::Neighbour<ui::neighbours::LobbyStoreCalls>::swap(&stores);
        ui::neighbours::Neighbour<ui::neighbours::LobbyGuideCalls>::swap(&guide);
        for (const char* cls : kClasses) {
            std::string name = cls;
            // The maker holds its own copy of the name and a pointer to this fixture, so it must
            // be removed before the fixture goes.
            ui::neighbours::WindowMakers::install(cls, [this, name]() -> engine::Node* {
                made.push_back(name);
                return engine::Layer::create();
            });
        }
        bench = this;
        installStandIns();
    }
    // The makers and doubles all refer to members of this object, so they are taken out while it
    // still exists and before the lobby itself is torn down.
    void TearDown() override {
        for (const char* cls : kClasses) ui::neighbours::WindowMakers::remove(cls);
        // These two are installed by installStandIns and are not in kClasses, so they are removed
        // by name.
        for (const char* cls : {"NewKey", "NewFans"}) ui::neighbours::WindowMakers::remove(cls);
        bench = nullptr;
        ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::install(nullptr);
        ui::neighbours::Neighbour<ui::neighbours::LobbyStoreCalls>::install(nullptr);
        FakeStores::app = nullptr;
        ui::neighbours::Neighbour<ui::neighbours::LobbyGuideCalls>::install(nullptr);
        LobbyTest::TearDown();
    }
    // Counts direct children alone; a node deeper in the tree does not add to it.
    static int named(engine::Node* s, const std::string& name) {
        int n = 0;
        for (engine::Node* c : s->getChildren()) n += c->getName() == name ? 1 : 0;
        return n;
    }
    // Adds one row to the server settings table. Values are text there, so a number is passed as a
    // string such as "20".
    static void addSetting(int id, const std::string& value) {
        auto* row = new config::common::SvrGameConfig();
        row->Id = id;
        row->Value = value;
        zeph::xconf::TableConfigs::registerConf(config::common::SvrGameConfig::runtime_typeid(), row);
    }
    static constexpr auto kEnded = engine::ui::TouchEventType::Ended;

    RecordingFeatures features;
    FakeStores stores;
    RecordingGuide guide;
    std::vector<std::string> made;
};

}  // namespace lobbytest
