// The lobby's season map preview: its pages by tier band, the element and reward lists, the
// fight reward box button and its arrow points, the box opening and the empty table.

#include "common/common.pb.h"
#include "config/fight/FightLevelRecords.h"
#include "config/fight/GameModeRecords.h"
#include "engine/ui/ScrollView.h"
#include "tests/ui/season/SeasonFixture.h"
#include "ui/features/season/SeasonDetail.h"
#include "ui/features/season/SeasonMapInfoHUD.h"

namespace seasontest {
namespace {

using config::fight::FightLevelConfig;
using config::fight::FightRewardBoxConfig;
using config::fight::GameMapNewElementsConfig;

// One reward box as the server reports it. `level` is the box's fight level (3, 6, 9 or 12 in
// these tables), not the index of its page.
struct Box {
    int level;
    bool unlocked;
    bool opened;
};

// Sets both flags even when they are false, so each listed box carries its full state in the
// message.
pto::common::SSyncFightRewardBox boxes(const std::vector<Box>& list) {
    pto::common::SSyncFightRewardBox m;
    for (const Box& b : list) {
        auto* e = m.add_boxes();
        e->set_fightlevel(b.level);
        e->set_unlocked(b.unlocked);
        e->set_opened(b.opened);
    }
    return m;
}

class SeasonMapInfo : public SeasonTest {
protected:
    void SetUp() override {
        SeasonTest::SetUp();
        RoleInfoManager::s_Instance.init();
        // The reward rows built by tables() point to this one item record, so it has to exist
        // before tables() runs.
        configrows::row<config::item::BaseItemConfig>(100110)->Icon = "item.png";
    }
    // Four bands: 1-3, 4-6, 7-9 and one whose range is a single number; a box for each band.
    static void tables() {
        // The index `i` gives row ids 1 to 4 and box levels 3, 6, 9 and 12. The tests name a box
        // by that level.
        const char* ranges[] = {"1,3", "4,6", "7,9", "10"};
        for (int i = 0; i < 4; ++i) {
            auto* e = configrows::row<GameMapNewElementsConfig>(i + 1);
            e->FightLevelRange = ranges[i];
            e->Tag = "page " + std::to_string(i);
            // Types 1, 2 and 3 end up in the Skill, Item and Scene lists, which gives them two,
            // one and one entries. Type 3 gets no icon, to cover an element drawn without one.
            for (int type : {1, 1, 2, 3}) {
                auto el = std::make_unique<GameMapNewElementsConfig::NewElements>();
                el->ElementType = type;
                el->Name = "element " + std::to_string(type);
                el->Icon = type == 3 ? "" : "icon.png";
                e->Elements.push_back(std::move(el));
            }
            auto* b = configrows::row<FightRewardBoxConfig>(i + 1);
            b->FightLevel = (i + 1) * 3;
            for (int n : {1, 2}) {
                auto item = std::make_unique<config::item::ItemInfo>();
                item->Item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(100110);
                item->Count = n;
                b->Rewards.push_back(std::move(item));
            }
        }
        // The row ids come out as 10220, 20220 and 50220. Level 2 has a tier order of 0, and no
        // level from 7 to 9 has a row, so one band is left without a tier image.
        for (int level : {1, 2, 5}) {
            auto* t = configrows::row<FightLevelConfig>(level * 10000 + 220);
            t->TierOrder = level == 2 ? 0 : 1;
            t->BadgeTexture = "tier" + std::to_string(level) + ".png";
        }
    }
    SeasonMapInfoHUD* open() { return ActivityWindowsTest::open<SeasonMapInfoHUD>(SeasonMapInfoHUD::kClassName, 0, "SeasonMapInfoHUD"); }
    // Null when the window built no page view or has fewer pages, so a test can check the result
    // before reading from it.
    static engine::Node* page(SeasonMapInfoHUD* w, size_t i) {
        if (w->pageView() == nullptr || i >= w->pageView()->getPages().size()) return nullptr;
        return w->pageView()->getPages()[i];
    }
    static engine::ui::ListView* list(SeasonMapInfoHUD* w, const std::string& name) {
        return dynamic_cast<engine::ui::ListView*>(at(w->root(), "Root/Info/" + name + "/List"));
    }
    // One digit per node, in the order Image, Particle_1, Icon, Icon_1. "0110" means that the
    // particle and Icon are shown and the other two hidden.
    static std::string boxLook(SeasonMapInfoHUD* w) {
        std::string s;
        for (const char* c : {"Image", "Particle_1", "Icon", "Icon_1"}) s += shownAt(w->root(), std::string("Root/Info/Btn_Box/") + c) ? '1' : '0';
        return s;
    }
    // "LR" when both arrows carry a point, with "-" in place of a side that has none.
    static std::string points(SeasonMapInfoHUD* w) {
        return std::string(shownAt(w->root(), "Root/Preview/Btn_L/point") ? "L" : "-") +
               (shownAt(w->root(), "Root/Preview/Btn_R/point") ? "R" : "-");
    }
};

TEST_F(SeasonMapInfo, PlayerOutsideEveryBandSeesTheFirstPageAndLaterPagesDimmed) {
    tables();
    // Level 50 lies in none of the four ranges, so the window falls back to page 0 instead of
    // failing.
    RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 50;
    SeasonMapInfoHUD* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->playerPage(), 0);
    EXPECT_EQ(w->shownPage(), 0);
    ASSERT_EQ(w->pageView()->getPages().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        engine::Node* rank = at(page(w, i), "Rank");
        ASSERT_NE(rank, nullptr);
        // Only the player's own page is drawn at full opacity with its name; the later ones drop
        // to 100 and hide it.
        EXPECT_EQ(rank->getOpacity(), i == 0 ? 255 : 100);
        EXPECT_EQ(shownAt(page(w, i), "Name"), i == 0);
        EXPECT_EQ(textAt(page(w, i), "Title/Tag"), "page " + std::to_string(i));
    }
    // The tier image is the first record of the band with a tier value.
    EXPECT_EQ(w->tierImages(), (std::vector<std::string>{"tier1.png", "tier5.png", "", "tier1.png"}));
}

TEST_F(SeasonMapInfo, ListsFollowTheShownPageAndTheLeftArrowStopsAtTheFirst) {
    tables();
    // Level 5 falls in the band 4-6, so the window opens on page 1 and one press on the left arrow
    // reaches the first page.
    RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 5;
    SeasonMapInfoHUD* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->shownPage(), 1);
    ASSERT_EQ(list(w, "Skill")->getItems().size(), 2u);
    EXPECT_EQ(list(w, "Item")->getItems().size(), 1u);
    EXPECT_EQ(list(w, "Scene")->getItems().size(), 1u);
    EXPECT_EQ(list(w, "Reward")->getItems().size(), 2u);
    EXPECT_EQ(list(w, "Skill")->getItems()[1]->getTag(), 1);
    EXPECT_FALSE(shownAt(list(w, "Scene")->getItems()[0], "Icon")) << "an element without an icon";
    EXPECT_EQ(textAt(list(w, "Reward")->getItems()[1], "Num"), "2");
    pressAt(w->root(), "Root/Preview/Btn_L");
    EXPECT_EQ(w->shownPage(), 0);
    // The tag is a planted mark. If the second press rebuilt the list the mark would be lost, so
    // finding 999 afterwards shows that a press at the first page does no work.
    list(w, "Skill")->getItems()[0]->setTag(999);
    pressAt(w->root(), "Root/Preview/Btn_L");
    EXPECT_EQ(w->shownPage(), 0);
    EXPECT_EQ(list(w, "Skill")->getItems()[0]->getTag(), 999) << "not refreshed";
    auto* left = dynamic_cast<engine::ui::Widget*>(at(w->root(), "Root/Preview/Btn_L"));
    EXPECT_FALSE(left->isBright());
}

TEST_F(SeasonMapInfo, ArrowPointsShowWaitingBoxesOnEitherSide) {
    tables();
    // Only boxes 3 and 12 are waiting, unlocked but not opened. Level 8 opens page 2, which has
    // box 3 on its left and box 12 on its right, hence "LR".
    serverSends(boxes({{3, true, false}, {6, false, false}, {9, false, false}, {12, true, false}}));
    RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 8;
    SeasonMapInfoHUD* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->shownPage(), 2);
    EXPECT_EQ(points(w), "LR");
    pressAt(w->root(), "Root/Preview/Btn_R");
    EXPECT_EQ(w->shownPage(), 3);
    // Box 12 now belongs to the shown page and no longer counts for an arrow, while box 3 still
    // waits on the left.
    EXPECT_EQ(points(w), "L-");
}

// The shown page is drawn whole on a box change: its button and its reward rows alike.
TEST_F(SeasonMapInfo, UnlockWhileOpenRedrawsTheBoxAndItsRewards) {
    tables();
    serverSends(boxes({{3, true, true}, {6, false, false}}));
    RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 5;
    SeasonMapInfoHUD* w = open();
    ASSERT_NE(w, nullptr);
    // The three looks in this test are "0001" for a locked box, "0110" for one unlocked and
    // waiting, and "1001" for one already opened.
    EXPECT_EQ(boxLook(w), "0001");
    EXPECT_FALSE(list(w, "Reward")->getItems()[0]->isBright());
    serverSends(boxes({{3, true, true}, {6, true, false}}));
    EXPECT_EQ(boxLook(w), "0110");
    EXPECT_TRUE(list(w, "Reward")->getItems()[0]->isBright()) << "a fresh window shows the unlocked box's rewards lit";
    pressAt(w->root(), "Root/Preview/Btn_L");
    EXPECT_EQ(boxLook(w), "1001");
}

TEST_F(SeasonMapInfo, SingleNumberRangeIsTheBandOfLevelOne) {
    tables();
    // Level 1 fits both the first band 1-3 and the last one, whose single number is read as level
    // one. The search does not stop at the first match, so page 3 is chosen over page 0.
    RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 1;
    SeasonMapInfoHUD* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->playerPage(), 3) << "the last band holding the level wins";
}

TEST_F(SeasonMapInfo, ReceiveButtonByTheBoxState) {
    tables();
    ASSERT_TRUE(h->connect());
    RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 5;
    // The cases run in this order on one open window, each replacing the state of box 6. Only the
    // last, unlocked and unopened, may send a request, and it shows no tip.
    const std::vector<std::pair<Box, std::string>> cases = {
        {{6, false, false}, "11529:#1,#2,#3"},
        {{6, true, true}, "11530:#1,#2,#3"},
        {{6, true, false}, ""},
    };
    SeasonMapInfoHUD* w = open();
    ASSERT_NE(w, nullptr);
    for (const auto& [box, tip] : cases) {
        SCOPED_TRACE(tip);
        serverSends(boxes({box}));
        // Drops the tip of the case before; otherwise the empty text expected in the last case
        // could be hidden by the "11530" tip.
        MessageTip::deinit();
        pressAt(w->root(), "Root/Info/Btn_Box");
        EXPECT_EQ(tipText(), tip);
    }
    // Counted over all three presses, so a single message also proves that the locked and the
    // opened box sent nothing.
    const auto opened = sent<pto::common::COpenFightRewardBox>();
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_TRUE(opened[0].has_fightlevel());
    EXPECT_EQ(opened[0].fightlevel(), 6);
}

TEST_F(SeasonMapInfo, EmptyElementTableShowsNoPageAndStillCloses) {
    SeasonMapInfoHUD* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->shownPage(), 0);
    EXPECT_EQ(w->pageView(), nullptr);
    // Holds the window past its removal, since its root is still read after the close press.
    engine::RefPtr<engine::Node> keep(w);
    pressAt(w->root(), "Root/Btn_Close");
    // The press hides the content at once, but the window itself leaves the scene only in the
    // frames that follow.
    EXPECT_FALSE(w->root()->isVisible());
    EXPECT_TRUE(onScene(w));
    h->frames(2);
    EXPECT_FALSE(onScene(w));
}

TEST_F(SeasonMapInfo, SeasonButtonRulesAndDetails) {
    tables();
    enterLobby();
    SeasonMapInfoHUD* w = open();
    ASSERT_NE(w, nullptr);
    pressAt(w->root(), "Root/Btn_Season");
    bool detailOpen = false;
    // The detail is looked for by class, since it is only known to be somewhere among the window's
    // children.
    for (engine::Node* c : w->getChildren()) detailOpen = detailOpen || dynamic_cast<SeasonDetail*>(c) != nullptr;
    EXPECT_TRUE(detailOpen);
    pressAt(w->root(), "Root/Info/Btn_More");
    EXPECT_NE(w->getChildByName(SeasonMapInfoHUD::kRulesName), nullptr);
    press(list(w, "Skill")->getItems()[0]);
    EXPECT_NE(w->getChildByName("ItemDetail"), nullptr);
    // The first detail must be gone before the reward is pressed, or the last check would find it
    // and pass without a new one.
    tresk::testsupport::closeAsPress(w->getChildByName("ItemDetail"));
    press(list(w, "Reward")->getItems()[1]);
    EXPECT_NE(w->getChildByName("ItemDetail"), nullptr);
}

TEST_F(SeasonMapInfo, MissingSeasonButtonIsLogged) {
    tables();
    SeasonMapInfoHUD* w = open();
    ASSERT_NE(w, nullptr);
    // The button is taken out of the finished tree and show() is run again, so the window meets a
    // layout that lacks it. It must log this and still close on the back key.
    at(w->root(), "Root/Btn_Season")->removeFromParentAndCleanup(true);
    tresk::testsupport::asOpeningOf("SeasonMapInfoHUD", [&] { w->show(); });
    EXPECT_TRUE(h->logs.contains("no Root/Btn_Season"));
    h->key(engine::KeyCode::Back);
    h->frames(2);
    EXPECT_FALSE(onScene(w));
}

}  // namespace
}  // namespace seasontest
