// The super box window: the preview's walk of the drop group, the claim and its result, the
// reveal's delay, and the hold on card popups while any super box lives.

#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/Neighbours.h"
#include "engine/Timeline.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/battlepass/BattlePassFixture.h"
#include "ui/features/battlepass/BattlePassRules.h"
#include "ui/features/battlepass/CBattlePassSuperBoxView.h"

namespace battlepasstest {
namespace {

using config::item::FallingGroupCombineConfig;
using config::item::ItemFallingBagConfig;

class SuperBoxTest : public BattlePassTest {
protected:
    template <class T>
    static T* registered(T* row) {
        // The row is filed under its runtime type and handed back, so the caller can go on filling
        // it: boxOf sets the ids of the group and the bags after this call.
        zeph::xconf::TableConfigs::registerConf(T::runtime_typeid(), row);
        return row;
    }
    // The box item with one drop group: an entry per id (0: an entry without a bag).
    void boxOf(const std::vector<int>& ids) {
        // The rows hang together by pointer: box item, drop group, entry, bag, item id. Each call
        // makes a new set under the same ids, so a test that calls this more than once counts on
        // the latest set being the one found.
        auto* group = registered(new FallingGroupCombineConfig());
        group->Id = 77;
        int bagId = 1;
        for (int id : ids) {
            group->Entries.push_back(std::make_unique<FallingGroupCombineConfig::ItemFallingGroupConfig>());
            // The entry is already in the group at this point, so an id of 0 leaves it there with
            // a null Bag. The bag ids do not skip: {11110, 0, 12110} gives bag 1 to the first
            // entry and bag 2 to the third.
            if (id == 0) continue;
            auto* bag = registered(new ItemFallingBagConfig());
            bag->Id = bagId++;
            bag->Drop = std::make_unique<ItemFallingBagConfig::FallingItemConfig>();
            bag->Drop->Values = {id, 1, 1, 0, 0};
            group->Entries.back()->Bag = bag;
        }
        auto* box = new config::item::BaseItemConfig();
        box->Id = battlepass::kSuperBoxItem;
        box->Name = "super box";
        box->DropGroups.push_back(group);
        registered(box);
    }
    // A hero model card whose resource has these paths.
    void heroCard(int id, const std::string& second, const std::string& third) {
        // The card needs three linked rows: the item points to its enhance row, and that to the
        // resource with the paths. Card 51110 has resource 51111 and enhance row 51112.
        auto* res = registered(new config::resource::HeroResourceConfig());
        res->Id = id + 1;
        res->BodyPath = second;
        res->SecondBodyPath = third;
        auto* enhance = registered(new config::skill::EnhanceConfig());
        enhance->Id = id + 2;
        enhance->Model = res;
        auto* row = new config::item::BaseItemConfig();
        row->Id = id;
        row->Name = "hero " + std::to_string(id);
        row->Classification[0] = 5;
        row->Classification[1] = 18;
        row->Enhance = enhance;
        registered(row);
    }
    // As the pass window opens it: on whether it may be opened, the pass and the level.
    CBattlePassSuperBoxView* open(bool canOpen, int index = 2, int level = 6,
                                  const std::string& name = CBattlePassSuperBoxView::kClassName) {
        // initLayer runs inside the opener, so the window is filled before this returns and a test
        // can read its cells without stepping a frame. The name tells apart two boxes on one
        // scene.
        CBattlePassSuperBoxView* view = tresk::testsupport::openedOnScene<CBattlePassSuperBoxView>(
            scene, name, 0,
            [](bool claimable, int32_t pass, int32_t lv) {
                CBattlePassSuperBoxView* made = CBattlePassSuperBoxView::create();
                if (made != nullptr) made->initLayer(claimable, battlepass::kSuperBoxItem, pass, lv);
                return made;
            },
            canOpen, index, level);
        EXPECT_NE(view, nullptr);
        return view;
    }
    static std::vector<std::string> names(engine::Node* root, const std::string& container) {
        std::vector<std::string> out;
        for (int k = 1; k <= 5; ++k) {
            const std::string cell = container + "/Cell_" + std::to_string(k);
            // A hidden cell is written as a dash without reading its name, so a text left in it
            // cannot pass for a result, and the list has five entries whatever is shown.
            out.push_back(shownAt(root, cell) ? textAt(root, cell + "/Name") : "-");
        }
        return out;
    }
    void result(const std::vector<int>& ids) {
        // Only the items are set, neither the pass nor the level of a claim. The tests therefore
        // rest on when a reward arrives, not on what it says it answers.
        pto::activity::SSyncBattlePassLevelReward m;
        for (int id : ids) {
            auto* item = m.add_iteminfos();
            item->set_itemid(static_cast<uint32_t>(id));
            item->set_itemnum(1);
        }
        serverSends(m);
    }
};

TEST_F(SuperBoxTest, ThePreviewWalksTheFirstDropGroup) {
    // Each item is named after its id divided by 1000, so 11110 reads 11 in the cells. 99110 gets
    // no row, which the last case needs.
    for (int id : {11110, 12110, 13110, 14110, 15110, 16110, 17110, 18110}) itemRow(id, std::to_string(id / 1000));
    struct Case {
        const char* what;
        std::vector<int> entries;
        std::vector<std::string> cells;
    };
    const Case cases[] = {
        {"an entry without a bag: the next item takes its cell", {11110, 0, 12110},
         {"11", "12", "-", "-", "-"}},
        {"eight entries fill five cells", {11110, 12110, 13110, 14110, 15110, 16110, 17110, 18110},
         {"11", "12", "13", "14", "15"}},
        {"two entries hide the cells 3 to 5", {11110, 12110}, {"11", "12", "-", "-", "-"}},
        {"an item without its row is skipped", {99110, 13110}, {"13", "-", "-", "-", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxOf(c.entries);
        CBattlePassSuperBoxView* v = open(false);
        EXPECT_EQ(names(v->root(), "Root/Wnd/Cell"), c.cells);
        EXPECT_FALSE(shownAt(v->root(), "Root/Wnd/Btn")) << "a preview cannot claim";
        // The next case opens under the same class name, so this window has to leave the scene
        // first.
        tresk::testsupport::closeAsPress(v);
    }
}

TEST_F(SuperBoxTest, AHeroCardShowsItsModelOnlyWithBothPaths) {
    heroCard(51110, "Hero/a.c3b", "Hero/a2.c3b");
    heroCard(52110, "Hero/b.c3b", "");
    boxOf({51110, 52110});
    CBattlePassSuperBoxView* v = open(false);
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Cell/Cell_1/Name"), "hero 51110");
    EXPECT_NE(at(v->root(), "Root/Wnd/Cell/Cell_1/Item/ModelNode"), nullptr);
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Cell/Cell_2/Name"), "hero 52110");
    EXPECT_EQ(at(v->root(), "Root/Wnd/Cell/Cell_2/Item/ModelNode"), nullptr);
}

TEST_F(SuperBoxTest, OpeningClaimsAndRevealsTheResult) {
    for (int id = 1; id <= 7; ++id) itemRow(id * 1000 + 110, "r" + std::to_string(id));
    boxOf({});
    ASSERT_TRUE(h->connect());
    CBattlePassSuperBoxView* v = open(true, 2, 6);
    ASSERT_TRUE(shownAt(v->root(), "Root/Wnd/Btn"));
    // A reward it did not claim (the pass window's level claim) reveals nothing.
    result({1110});
    EXPECT_TRUE(shownAt(v->root(), "Root/Wnd/Btn"));
    pressAt(v->root(), "Root/Wnd/Btn");
    auto claims = sent<pto::activity::CGetBattlePassLevelReward>();
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].index(), pto::activity::BattlePassIndex_2);
    EXPECT_EQ(claims[0].level(), 6u);
    // A field that was not set reads as false too, so its presence is checked before its value.
    ASSERT_TRUE(claims[0].has_randitems());
    EXPECT_TRUE(claims[0].randitems());
    EXPECT_TRUE(shownAt(v->root(), "Root/Wnd/Btn")) << "unchanged until the answer";

    // The timeline is stopped first, so that if it plays later the reveal must have started it.
    v->getTimeline()->pause();
    result({1110, 2110, 3110, 4110, 5110, 6110, 7110});
    EXPECT_FALSE(shownAt(v->root(), "Root/Wnd/Btn"));
    EXPECT_EQ(names(v->root(), "Root/Wnd/Reward/Cell"), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5"}));
    // The reveal waits 0.1 s.
    h->step(0.05f);
    EXPECT_FALSE(v->getTimeline()->isPlaying());
    // 0.05 and 0.06 make 0.11 s, just past the delay; the first step alone ended short of it.
    h->step(0.06f);
    EXPECT_TRUE(v->getTimeline()->isPlaying());

    // A second reward answers no claim of the box's.
    result({2110, 3110});
    EXPECT_EQ(names(v->root(), "Root/Wnd/Reward/Cell"), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5"}));
    // Either close button closes.
    pressAt(v->root(), "Root/Wnd/Reward/Btn");
    EXPECT_EQ(scene->getChildByName(CBattlePassSuperBoxView::kClassName), nullptr);
}

TEST_F(SuperBoxTest, ARefusedOpenShowsTheNetworkTip) {
    boxOf({});
    CBattlePassSuperBoxView* v = open(true);
    // The line is cut only after the window is open, so it is the claim itself that fails. The
    // button must stay for another try.
    h->disconnect();
    pressAt(v->root(), "Root/Wnd/Btn");
    EXPECT_EQ(tipText(), "3004:#1,#2,#3");
    EXPECT_TRUE(shownAt(v->root(), "Root/Wnd/Btn"));
}

TEST_F(SuperBoxTest, CardPopupsWaitWhileAnySuperBoxLives) {
    boxOf({});
    auto& cards = korvo_util::Neighbour<data::SuperBoxCalls>::get();
    EXPECT_FALSE(cards.isSuperBoxOpen());
    CBattlePassSuperBoxView* first = open(false);
    auto* second = open(false, 0, 0, "another");
    EXPECT_TRUE(cards.isSuperBoxOpen());
    // The hold has to outlast the first close: a flag cleared by whichever box closes first would
    // let popups through while the other is still up.
    pressAt(second->root(), "Root/Wnd/Top/Btn_Close");
    EXPECT_TRUE(cards.isSuperBoxOpen()) << "the first still lives";
    h->key(engine::KeyCode::Back);
    EXPECT_EQ(first->getParent(), nullptr);
    // The hold ends with the close itself, before a frame passes, and the step below must not
    // bring it back.
    EXPECT_FALSE(cards.isSuperBoxOpen());
    h->step();
    EXPECT_FALSE(cards.isSuperBoxOpen());
}

// The answers come in the order of the claims: each box shows the answer to its own, whichever
// window's handler stands on the table.
TEST_F(SuperBoxTest, TwoBoxesEachShowTheAnswerToTheirOwnClaim) {
    for (int id : {1110, 2110}) itemRow(id, "r" + std::to_string(id / 1000));
    boxOf({});
    ASSERT_TRUE(h->connect());
    CBattlePassSuperBoxView* first = open(true);
    auto* second = open(true, 1, 2, "another");
    pressAt(first->root(), "Root/Wnd/Btn");
    pressAt(second->root(), "Root/Wnd/Btn");
    // Both claims must be out before the first answer; with one outstanding the test would say
    // nothing about which box takes it.
    ASSERT_TRUE(h->waitForSent(data::LogicLink::idOf<pto::activity::CGetBattlePassLevelReward>(), 2));
    result({1110});
    EXPECT_EQ(textAt(first->root(), "Root/Wnd/Reward/Cell/Cell_1/Name"), "r1");
    // The reward names no claim, so the second box must hold back while the first one's answer is
    // due; a box that took whatever reward came while it waited would open here.
    EXPECT_TRUE(shownAt(second->root(), "Root/Wnd/Btn"));
    result({2110});
    EXPECT_EQ(textAt(second->root(), "Root/Wnd/Reward/Cell/Cell_1/Name"), "r2");
}

}  // namespace
}  // namespace battlepasstest
