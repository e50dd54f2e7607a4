// Rank tier widgets in their three styles and the tier change animation, on real nodes.
#include <gtest/gtest.h>

#include <climits>

#include "data/role/RoleInfoManager.h"
#include "testkit/AppWays.h"
#include "engine/Director.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/store/StoreViewFixture.h"
#include "ui/store/RankTiers.h"

namespace {

using engine::Node;
using engine::SkeletonAnimation;
using storetest::str;

// Writes one table row as text, with the fields in the order in which the table is read. The
// effects come last and are led by their count: two files are written as "2" and then both names,
// none as "0".
std::string tierRow(int row, const std::string& name, int numeral, const std::string& badge, int stars,
                    const std::vector<std::string>& effects = {}) {
    std::string fx = std::to_string(effects.size());
    for (const auto& e : effects) fx += " " + str(e);
    return std::to_string(row) + " 0 " + str(name) + " " + std::to_string(numeral) + " " + str("icon_" + name) + " " +
           str(badge) + " " + std::to_string(stars) + " 0 0 0 " + fx + " \n";
}

// Writes a small tier table with its pictures, skeletons and particles into the test's root, then
// starts a scene with a window, because the widgets and their animations are checked while the
// loop runs.
class RankTiers : public storeviewtest::StoreViewTest {
protected:
    RankTiers() {
        // A row id is the level times 10000 plus 220, so level 1 is 10220. Row 9990220, level 999,
        // is the "Unknown" one used when a level has no row. The badges and star counts are picked
        // so that neighbouring tiers differ in picture, in passing 100 stars, or in both.
        root.table("config.fight.FightLevelConfig",
                   tierRow(10220, "Bronze", 1, "badge_a.png", 5) + tierRow(20220, "Silver", 7, "badge_a.png", 1) +
                       tierRow(30220, "Gold", 2, "badge_b.png", 30) +
                       tierRow(40220, "Star", 3, "badge_b.png", 150, {"fx/a.plist", "fx/b.plist"}) +
                       tierRow(50220, "Master", 4, "badge_a.png", 200) + tierRow(9990220, "Unknown", 0, "badge_a.png", 3));
        // Has to follow the table, which it reads. EXPECT is used because a fatal ASSERT cannot
        // stand in a constructor.
        EXPECT_TRUE(InitConfigData::init());
        std::string frames;
        for (std::string f : {"badge_a.png", "badge_b.png", "Common/nothing.png", "icon_Bronze", "icon_Silver",
                              "icon_Gold", "icon_Star", "icon_Master", "icon_Unknown"})
            frames += "<key>" + f + "</key><dict><key>frame</key><string>{{0,0},{10,10}}</string></dict>";
        // Numerals 1 to 7 all have a picture, so when numeral 7 is drawn as nothing.png that is
        // the widget's choice and not a missing frame.
        for (int i = 1; i <= 7; ++i)
            frames += "<key>Ver_5/Word/rome_" + std::to_string(i) +
                      ".png</key><dict><key>frame</key><string>{{0,0},{10,10}}</string></dict>";
        root.write("Sheet/tiers.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" +
                                            frames + "</dict></dict></plist>");
        root.write("Sheet/tiers.png", "picture");
        EXPECT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("Sheet/tiers.plist"));
        std::string clips;
        // Joins the clips into JSON members, with a comma before each but the first. The tests
        // compare these names with the clip playing on the emblem.
        for (const char* c : {"ui", "ui2", "shengduan", "shengduan2", "shengduan3", "jiangduan", "jiangduan2", "jiangduan3"})
            clips += std::string(clips.empty() ? "" : ",") + "\"" + c + "\":{\"duration\":1}";
        // The slots matter more than the look: the widget swaps the pictures of the tiers_ and
        // rome_ slots, and the tests read them back by slot name.
        root.write("Spine/DuanWei/duanwei.json",
                   R"({"skeleton":{"width":120,"height":120},"slots":[{"name":"tiers_2","attachment":"tiers_2"},)"
                   R"({"name":"tiers_3","attachment":"tiers_3"},{"name":"tiers_4","attachment":"tiers_3"},)"
                   R"({"name":"rome_1","attachment":"rome_1"},{"name":"rome_5","attachment":"rome_5"}],"animations":{)" +
                       clips + "}}");
        root.write("Spine/DuanWei/duanwei.atlas", "atlas");
        // The folder is spelled Duanwei here and DuanWei for the emblem; on a case-sensitive file
        // system these are two folders. Only star_black2 carries the "hit" event, which sets off
        // the burst of the last star.
        root.write("Spine/Duanwei/star2.json",
                   R"({"skeleton":{"width":30,"height":30},"animations":{"star_glow":{"duration":0.5},)"
                   R"("star_black":{"duration":0.5},"star_glow2":{"duration":0.5},"star_black3":{"duration":0.5},)"
                   R"("star_black2":{"duration":0.5,"events":[{"time":0.2,"name":"hit"}]}}})");
        root.write("Spine/Duanwei/star2.atlas", "atlas");
        for (const char* fx : {"fx/a.plist", "fx/b.plist", "Particle/xingxingbaozha/xingxingbaozha.plist"})
            root.write(fx, "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>maxParticles</key><integer>5</integer>"
                           "<key>duration</key><real>-1</real></dict></plist>");
        auto& d = engine::Director::getInstance();
        // Starts from a clean director, so no scene or running action of an earlier test is left
        // when the new scene goes in.
        d.reset();
        scene_ = engine::Scene::create();
        tresk::testsupport::asLaunchOf(scene_, [&] { d.runWithScene(scene_); });
        d.mainLoop(0.f);
        // The cells inside the profile window that draws the tiers (a stand-in).
        window_ = tresk::testsupport::holderOnScene(scene_, "RoleInfoHUD");
        EXPECT_NE(window_, nullptr);
        // A failed EXPECT does not leave the constructor, so the pointer is checked again before
        // use. Once holder hangs in the window, the nodes made by tierNode() are part of the
        // running scene.
        if (window_ != nullptr) window_->addChild(holder);
        d.mainLoop(0.f);
    }
    ~RankTiers() override {
        // The window is closed while its scene still runs, so this comes before the reset.
        tresk::testsupport::closeAsPress(window_);
        engine::Director::getInstance().reset();
        // The role manager is a static instance, so open levels set by one test would otherwise
        // reach the next.
        role.m_openFightLevels.clear();
    }
    // Runs the loop in ticks of 0.05 s. Adding 0.5 rounds to the nearest tick, so a product just
    // under a whole number loses none: 1.9 s makes 38 ticks and 0.2 s makes 4.
    void step(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 20 + 0.5f); ++i) engine::Director::getInstance().mainLoop(0.05f);
    }
    // The node starts empty, as styles 0 and 1 build their own cell inside it. Hanging it under
    // holder puts it on the scene, so that its actions advance in step().
    Node* tierNode() {
        Node* n = Node::create();
        holder->addChild(n);
        return n;
    }
    static std::string text(Node* parent, const std::string& path) {
        auto* t = dynamic_cast<engine::ui::Text*>(parent->getChildByPath(path));
        return t ? t->getString() : "<none>";
    }
    // The shown star groups of a style 0 cell, and the clip of each star of the shown group.
    static std::string stars(Node* cell) {
        // Lists each visible group as its size, a colon and one word per star: three of five reads
        // "5:glow glow glow black black ". If two groups were visible at once, both would appear
        // and the comparison would fail.
        std::string out;
        for (int g = 1; g <= 7; ++g) {
            Node* group = cell->getChildByPath("Star/" + std::to_string(g));
            if (!group->isVisible()) continue;
            out += std::to_string(g) + ":";
            for (int i = 1; i <= g; ++i) {
                auto* ani = dynamic_cast<SkeletonAnimation*>(group->getChildByPath(std::to_string(i) + "/StarAni"));
                // substr(5) drops the leading "star_", so star_glow becomes "glow". A star without
                // a skeleton or a running clip is written as "-".
                out += ani && ani->getCurrent(0) ? ani->getCurrent(0)->animation.substr(5) + " " : std::string("- ");
            }
        }
        return out;
    }
    // Finds the emblem of a style 0 cell only, as the path goes through "Cell". It is null before
    // the first setFightLevel call.
    static SkeletonAnimation* emblem(Node* n) {
        return dynamic_cast<SkeletonAnimation*>(n->getChildByPath("Cell/Icon/FightLevel"));
    }

    // A reference to the shared manager, not a copy: what a test sets on it is seen by the widgets
    // and has to be undone in the destructor.
    RoleInfoManager& role = RoleInfoManager::s_Instance;
    engine::Scene* scene_ = nullptr;
    engine::Node* window_ = nullptr;
};

// Style 2 fills a layout that is already there, so the test has to build the whole tree with the
// names the widget looks up.
Node* styleTwo() {
    Node* n = Node::create();
    for (const char* c : {"Name", "Icon", "Star", "Cup"}) {
        // The branches make different types, so the casts to Node* give the conditional one common
        // type.
        Node* k = std::string(c) == "Name" ? static_cast<Node*>(engine::ui::Text::create())
                  : std::string(c) == "Icon" ? static_cast<Node*>(engine::ui::ImageView::create())
                                             : Node::create();
        n->addChild(k, 0, c);
    }
    for (const char* holder : {"Star", "Cup"}) {
        n->getChildByName(holder)->addChild(Node::create(), 0, "Back");
        n->getChildByName(holder)->addChild(Node::create(), 0, "Back_VIP");
    }
    // The boxes are named 1 to 7, the most stars a tier shows one by one; larger counts go to the
    // Num text in Cup.
    for (int i = 1; i <= 7; ++i) n->getChildByName("Star")->addChild(engine::ui::CheckBox::create(), 0, std::to_string(i));
    n->getChildByName("Cup")->addChild(engine::ui::Text::create(), 0, "Num");
    n->getChildByName("Cup")->addChild(engine::ui::Text::create(), 0, "Name");
    return n;
}

TEST_F(RankTiers, StylesShowStarsOrCounts) {
    Node* zero = tierNode();
    // Bronze has 5 stars in its row, so the group of five is shown: three held stars glow and the
    // other two are black.
    storeview::setFightLevel(role, zero, 1, 3, 0, RoleInfoManager::kKeepColor, false);
    Node* cell = zero->getChildByName("Cell");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(text(cell, "Name"), "Bronze");
    EXPECT_EQ(stars(cell), "5:glow glow glow black black ");
    EXPECT_EQ(emblem(zero)->getCurrent(0)->animation, "ui");
    EXPECT_EQ(emblem(zero)->getSlotPicture("tiers_4"), "badge_a.png");
    EXPECT_EQ(emblem(zero)->getSlotPicture("rome_1"), "Ver_5/Word/rome_1.png");

    // One star: the group of two.
    storeview::setFightLevel(role, zero, 2, 1, 0, RoleInfoManager::kKeepColor, false);
    EXPECT_EQ(stars(cell), "2:glow black ");
    EXPECT_EQ(emblem(zero)->getSlotPicture("rome_1"), "Common/nothing.png");  // numeral 7
    // The second draw reuses the cell made by the first. The pointers taken above therefore stay
    // valid through the later draws.
    EXPECT_EQ(zero->getChildByName("Cell"), cell);

    storeview::setFightLevel(role, zero, 3, 12, 0, RoleInfoManager::kKeepColor, false);
    // Gold has 30 stars, too many to draw singly, so group 1 is shown with the count in its Num
    // text. Its star has no clip, hence the "-".
    EXPECT_EQ(stars(cell), "1:- ");
    EXPECT_EQ(text(cell, "Star/1/Num"), "12");

    Node* one = tierNode();
    storeview::setFightLevel(role, one, 3, 12, 1, 0x102030, false);
    Node* small = one->getChildByName("Cell_Small");
    ASSERT_NE(small, nullptr);
    // In the small cell Star/1 is the row of boxes and Star/2 the counted form. For Gold the count
    // is shown and the row is hidden.
    EXPECT_FALSE(small->getChildByPath("Star/1")->isVisible());
    EXPECT_TRUE(small->getChildByPath("Star/2")->isVisible());
    EXPECT_EQ(text(small, "Star/2/Num"), "12");
    storeview::setFightLevel(role, one, 1, 3, 1, RoleInfoManager::kKeepColor, false);
    EXPECT_TRUE(small->getChildByPath("Star/1")->isVisible());
    // Five boxes for the 5 stars of Bronze; the sixth is the first that has to be hidden.
    EXPECT_TRUE(small->getChildByPath("Star/1/5")->isVisible());
    EXPECT_FALSE(small->getChildByPath("Star/1/6")->isVisible());
    // Back to the counted tier: drawn as a widget drawn on it alone, its hidden icons included.
    storeview::setFightLevel(role, one, 3, 12, 1, 0x102030, false);
    // A node drawn once on Gold serves as the yardstick. The reused one went through Bronze in
    // between, and no tick or visibility from there may stay behind, not even under the hidden
    // row.
    Node* fresh = tierNode();
    storeview::setFightLevel(role, fresh, 3, 12, 1, 0x102030, false);
    for (int i = 1; i <= 7; ++i) {
        const std::string box = "Cell_Small/Star/1/" + std::to_string(i);
        auto* aged = static_cast<engine::ui::CheckBox*>(one->getChildByPath(box));
        auto* now = static_cast<engine::ui::CheckBox*>(fresh->getChildByPath(box));
        EXPECT_EQ(aged->isSelected(), now->isSelected()) << i;
        EXPECT_EQ(aged->isVisible(), now->isVisible()) << i;
    }

    Node* two = styleTwo();
    holder->addChild(two);
    // With the last argument true, Back_VIP is shown in place of Back.
    storeview::setFightLevel(role, two, 1, 3, 2, RoleInfoManager::kKeepColor, true);
    std::string boxes;
    for (int i = 1; i <= 7; ++i) {
        auto* b = static_cast<engine::ui::CheckBox*>(two->getChildByPath("Star/" + std::to_string(i)));
        // One letter per box: "-" hidden, "x" ticked, "o" shown but not ticked. Three of five held
        // stars give "xxx", then "oo", then "--" for the two boxes past the tier's size.
        boxes += !b->isVisible() ? '-' : b->isSelected() ? 'x' : 'o';
        // They show the stars held: a tap ticks none of them.
        EXPECT_FALSE(b->isTouchEnabled()) << i;
    }
    EXPECT_EQ(boxes, "xxxoo--");
    EXPECT_TRUE(two->getChildByPath("Star/Back_VIP")->isVisible());
    EXPECT_FALSE(two->getChildByPath("Star/Back")->isVisible());
    EXPECT_FALSE(two->getChildByName("Cup")->isVisible());
    storeview::setFightLevel(role, two, 3, 12, 2, RoleInfoManager::kKeepColor, false);
    // The counted tier moves everything into Cup, its name included, so the separate Name and Star
    // nodes have to disappear.
    EXPECT_TRUE(two->getChildByName("Cup")->isVisible());
    EXPECT_EQ(text(two, "Cup/Num"), "12");
    EXPECT_EQ(text(two, "Cup/Name"), "Gold");
    EXPECT_FALSE(two->getChildByName("Name")->isVisible());
    EXPECT_FALSE(two->getChildByName("Star")->isVisible());
}

TEST_F(RankTiers, MissingRowsFallBackAndHugeLevelsDoNotWrap) {
    Node* n = tierNode();
    // 99 simply has no row. For INT_MAX and INT_MIN, level times 10000 does not fit an int, so the
    // row id has to be worked out without overflow and still end at the "Unknown" row.
    for (int level : {99, INT_MAX, INT_MIN, -1}) {
        storeview::setFightLevel(role, n, level, 1, 0, RoleInfoManager::kKeepColor, false);
        EXPECT_TRUE(n->isVisible()) << level;
        EXPECT_EQ(text(n, "Cell/Name"), "Unknown") << level;
        EXPECT_EQ(role.getFightLevelName(level), "Unknown");
    }
    // A level with a row still finds it, so the fallback does not swallow everything.
    EXPECT_EQ(role.getFightLevelName(3), "Gold");
}

TEST_F(RankTiers, TheSameEffectsAreKeptOnRefresh) {
    Node* n = tierNode();
    storeview::setFightLevel(role, n, 4, 120, 0, RoleInfoManager::kKeepColor, false);
    Node* effect = n->getChildByPath("Cell/Effect");
    // The Star tier lists two particle files, one child for each. The count is asserted because
    // the first child is read by index on the next line.
    ASSERT_EQ(effect->getChildrenCount(), 2u);
    Node* first = effect->getChildren()[0];
    // Its 150 stars are past 100, and the emblem then idles on ui2 instead of ui.
    EXPECT_EQ(emblem(n)->getCurrent(0)->animation, "ui2");
    storeview::setFightLevel(role, n, 4, 121, 0, RoleInfoManager::kKeepColor, false);
    ASSERT_EQ(effect->getChildrenCount(), 2u);
    // The same pointer after the refresh from 120 to 121 stars shows that the particles were kept
    // and not restarted.
    EXPECT_EQ(effect->getChildren()[0], first);
    storeview::setFightLevel(role, n, 1, 1, 0, RoleInfoManager::kKeepColor, false);
    // Bronze has no effects, so here the old ones do have to be removed.
    EXPECT_EQ(effect->getChildrenCount(), 0u);
}

TEST_F(RankTiers, AnimationTable) {
    // The animation is given only the tier it goes to; the tier it comes from is that one's
    // neighbour in this list. All five are open, so each case below has one.
    role.m_openFightLevels = {1, 2, 3, 4, 5};
    struct Case {
        int from, to;
        bool promoted;
        int result;
        const char* clip;
    } cases[] = {
        {1, 2, true, 1, "shengduan2"},    // same picture
        {2, 3, true, 2, "shengduan"},
        {3, 4, true, 1, "ui2"},          // same picture, more than 100 stars
        {4, 5, true, 3, "shengduan3"},
        {2, 1, false, -1, "jiangduan2"},
        {3, 2, false, -2, "jiangduan"},
        {4, 3, false, -1, "ui2"},
        {5, 4, false, -3, "jiangduan3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        // A new node for each case, so the clip that is read cannot come from the case before.
        Node* n = tierNode();
        storeview::setFightLevel(role, n, c.from, 1, 0, RoleInfoManager::kKeepColor, false);
        EXPECT_EQ(tresk::testsupport::asOpeningOf("the test's window", [&] { return storeview::playFightLevelAnim(role, n, c.to, c.promoted); }), c.result);
        EXPECT_EQ(emblem(n)->getCurrent(0)->animation, c.clip);
    }
}

TEST_F(RankTiers, ADemotionToAnotherPictureWaitsTwoSeconds) {
    // With tier 2 left out, tier 3 is the neighbour above tier 1, so the demotion runs from Gold
    // to Bronze and the badge changes.
    role.m_openFightLevels = {1, 3};
    Node* n = tierNode();
    storeview::setFightLevel(role, n, 3, 1, 0, RoleInfoManager::kKeepColor, false);
    // The cell holds tier 1's stars.
    storeview::setFightLevel(role, n, 1, 5, 0, RoleInfoManager::kKeepColor, false);
    EXPECT_EQ(tresk::testsupport::asOpeningOf("the test's window", [&] { return storeview::playFightLevelAnim(role, n, 1, false); }), -2);
    Node* cell = n->getChildByName("Cell");
    // While the clip runs the emblem holds both tiers: tiers_2 and rome_5 have the new badge and
    // numeral of Bronze, tiers_3 and rome_1 the old ones of Gold.
    EXPECT_EQ(emblem(n)->getSlotPicture("tiers_2"), "badge_a.png");
    EXPECT_EQ(emblem(n)->getSlotPicture("tiers_3"), "badge_b.png");
    EXPECT_EQ(emblem(n)->getSlotPicture("rome_1"), "Ver_5/Word/rome_2.png");
    EXPECT_EQ(emblem(n)->getSlotPicture("rome_5"), "Ver_5/Word/rome_1.png");
    Node* oldStars = cell->getChildByPath("Star/7");  // 30 stars clamp to 7
    // Bronze's own group of five, drawn before the animation and kept hidden until the old stars
    // go.
    Node* newStars = cell->getChildByPath("Star/5");
    EXPECT_TRUE(oldStars->isVisible());
    EXPECT_FALSE(newStars->isVisible());
    // 38 ticks reach 1.9 s, just short of the change; the 4 ticks of the next step take it to 2.1
    // s and past it.
    step(1.9f);
    EXPECT_TRUE(oldStars->isVisible());
    EXPECT_FALSE(newStars->isVisible());
    step(0.2f);
    EXPECT_FALSE(oldStars->isVisible());
    EXPECT_TRUE(newStars->isVisible());
    // The last star bursts on its "hit".
    step(3.f);
    // The star node already holds its skeleton, so a second child is the burst added by the event.
    // Three seconds leave ample time for the "hit" 0.2 s into the clip.
    EXPECT_GE(newStars->getChildByName("5")->getChildrenCount(), 2u);
}

TEST_F(RankTiers, PromotionNumeralsAndTiersWithoutANeighbour) {
    role.m_openFightLevels = {1, 2, 3};
    Node* n = tierNode();
    storeview::setFightLevel(role, n, 1, 1, 0, RoleInfoManager::kKeepColor, false);
    // Bronze and Silver share badge_a, so the result is 1.
    EXPECT_EQ(tresk::testsupport::asOpeningOf("the test's window", [&] { return storeview::playFightLevelAnim(role, n, 2, true); }), 1);
    // The plain widget draws numeral 7 as nothing.png, but the animation shows the real picture.
    // The two must not be made to share one rule.
    EXPECT_EQ(emblem(n)->getSlotPicture("rome_5"), "Ver_5/Word/rome_7.png");  // numeral 7 in the animation
    EXPECT_EQ(tresk::testsupport::asOpeningOf("the test's window", [&] { return storeview::playFightLevelAnim(role, n, 1, true); }), 0);   // the first open tier
    EXPECT_EQ(tresk::testsupport::asOpeningOf("the test's window", [&] { return storeview::playFightLevelAnim(role, n, 3, false); }), 0);  // the last open tier
    // Level 4 has a row in the table but is not in the open list, and being open is what counts.
    EXPECT_EQ(tresk::testsupport::asOpeningOf("the test's window", [&] { return storeview::playFightLevelAnim(role, n, 4, true); }), 0);   // not open: no unrelated neighbour
    EXPECT_EQ(tresk::testsupport::asOpeningOf("the test's window", [&] { return storeview::playFightLevelAnim(role, n, 4, false); }), 0);
    // A null node gives 0 before anything is played, so this call needs no opening around it.
    EXPECT_EQ(storeview::playFightLevelAnim(role, nullptr, 2, true), 0);
    EXPECT_EQ(role.getFightLevelIndex(3), 2);
    // A level that is not open gives index 1, which is also the index of level 2 here. The index
    // alone therefore cannot tell whether a level is open, and a caller has to check that
    // separately.
    EXPECT_EQ(role.getFightLevelIndex(9), 1);
}

}  // namespace
