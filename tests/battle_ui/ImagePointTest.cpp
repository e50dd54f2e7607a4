/*
 * The tests call ImagePoint's setters directly and read its sprite, label and timer members, with
 * no HUD around it. Sprites are told apart by frame name alone, since the fixture registers every
 * name over the same picture. Each point is told whether it is on the mini map before it gets a
 * type, because that flag decides which parts are created. The link double supplies the followed
 * hero's key and whether a world exists, which together govern the player's own arrow.
 */
#include "ControlsFixture.h"
#include "battle/ui/ImagePoint.h"
#include "engine/media/DrawNode.h"
#include "engine/media/Label.h"
#include "engine/media/Particles.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrame.h"

namespace controlstest {
namespace {

class ImagePointTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        auto& fu = engine::FileUtils::getInstance();
        auto paths = fu.getSearchPaths();
        // Put at the front so that this folder is searched before the paths set by the base
        // fixture.
        paths.insert(paths.begin(), std::string(TRESK_SOURCE_DIR) + "/tests/fixtures/battle_ui");
        fu.setSearchPaths(paths);
        std::vector<std::string> frames = {"Map/demon-hp00.png", "Map/demon-hp01.png", "Map/demon-hp02.png",
                                           "custom.png", "custom-arrow.png", "head.png"};
        // Each name gets an icon and an arrow frame, even where no type is expected to use the
        // pair, so a wrong choice shows up as a wrong name and not as a missing frame.
        for (const char* n : {"ziji", "1st2", "demonme", "duiyou", "1st1", "demonalliance", "dijun", "1st", "demon",
                              "murder", "baoxiang"}) {
            frames.push_back(std::string("Map/xiaoditu-") + n + ".png");
            frames.push_back(std::string("Map/xiaoditu-") + n + "-arrow.png");
        }
        for (int i = 1; i <= 5; ++i) {
            frames.push_back("Map/mowang_" + std::to_string(i) + ".png");
            frames.push_back("Map/star_" + std::to_string(i) + ".png");
        }
        auto& cache = engine::SpriteFrameCache::getInstance();
        // All frames are 40 by 30, which the distance check in the last test relies on: half the
        // icon's height is 15.
        for (const auto& f : frames)
            cache.addSpriteFrame(engine::SpriteFrame::create("battle_view/Media/zero_1.png", engine::Rect(0, 0, 40, 30)), f);
    }
    void TearDown() override {
        // The frame cache is shared by the process, so the names must not stay behind for other
        // tests.
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        ControlsTest::TearDown();
    }
    ImagePoint* point(bool miniMap, int key = 7) {
        ImagePoint* p = ImagePoint::create();
        // Flag and key are set before the caller's first changeType, which reads them to decide on
        // the arrow.
        p->m_isMiniMap = miniMap;
        p->m_key = key;
        holder->addChild(p);
        return p;
    }
    // A missing sprite becomes "-", so the tables can expect "no image" with an ordinary string
    // comparison.
    static std::string frameOf(engine::Sprite* s) { return s != nullptr ? s->getSpriteFrameName() : "-"; }
    // Parent of the points, never added to a scene. The extra reference taken here keeps it alive
    // between frames, and the destructor gives it back after TearDown.
    engine::Node* holder = [] {
        auto* n = engine::Node::create();
        n->retain();
        return n;
    }();
    ~ImagePointTest() override { holder->release(); }
};

// Types 1, 5 and 8 are missing from this table and are used in the mini map and demon king tests.
TEST_F(ImagePointTest, TypesChooseIconArrowAndHiddenFlag) {
    struct Case {
        int type;
        std::string icon, arrow;
        bool hidden;
    } cases[] = {
        {0, "Map/xiaoditu-ziji.png", "-", false},
        {2, "Map/xiaoditu-demonme.png", "-", false},
        {3, "Map/xiaoditu-duiyou.png", "Map/xiaoditu-duiyou-arrow.png", false},
        {4, "Map/xiaoditu-1st1.png", "Map/xiaoditu-demonalliance-arrow.png", false},
        {6, "Map/xiaoditu-dijun.png", "Map/xiaoditu-dijun-arrow.png", true},
        {7, "Map/xiaoditu-1st.png", "Map/xiaoditu-demon-arrow.png", false},
        {9, "Map/xiaoditu-murder.png", "Map/xiaoditu-murder-arrow.png", false},
        {10, "Map/xiaoditu-baoxiang.png", "Map/xiaoditu-baoxiang-arrow.png", true},
        {11, "Map/xiaoditu-baoxiang.png", "Map/xiaoditu-baoxiang-arrow.png", false},  // no configured paths
        {12, "-", "-", false},
        {42, "Map/xiaoditu-ziji.png", "Map/xiaoditu-ziji-arrow.png", true},  // unknown: flag kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ImagePoint* p = point(false);
        // Starting from true makes a cleared flag visible: type 3 must turn it to false, while an
        // unknown type such as 42 must leave it as it was.
        p->m_isHidden = true;
        p->changeType(c.type);
        EXPECT_EQ(frameOf(p->m_pBackImg), c.icon);
        EXPECT_EQ(frameOf(p->m_pArrowImg), c.arrow);
        EXPECT_EQ(p->m_isHidden, c.hidden);
        EXPECT_EQ(p->m_pParticle, nullptr);  // type 12 without a particle path
    }
    ImagePoint* p = point(false);
    // The paths are set before the type. In the loop above type 12 had none and ended with no
    // icon, arrow or particle.
    p->setImagePath("custom.png", "custom-arrow.png", "battle_view/Particle/fire.plist");
    p->changeType(12);
    EXPECT_EQ(frameOf(p->m_pBackImg), "custom.png");
    EXPECT_EQ(frameOf(p->m_pArrowImg), "custom-arrow.png");
    ASSERT_NE(p->m_pParticle, nullptr);
    // Hiding must stop the particle as well as the node, and showing must start it again.
    p->hide();
    EXPECT_FALSE(p->m_pParticle->isActive());
    EXPECT_FALSE(p->isVisible());
    p->show();
    EXPECT_TRUE(p->m_pParticle->isActive());
    EXPECT_TRUE(p->isVisible());
}

TEST_F(ImagePointTest, MiniMapPointsHaveNoRingNameDistanceOrEdgeArrow) {
    // Matches the key given to the first point, which makes that point the followed hero.
    links.mainKey = 7;
    ImagePoint* own = point(true, 7);
    own->changeType(0);
    own->setName("Ann#12");
    own->setDistance(30);
    EXPECT_EQ(own->m_pHpTimer, nullptr);
    EXPECT_EQ(own->m_pHpBackImg, nullptr);
    EXPECT_EQ(own->m_pNameLabel, nullptr);
    EXPECT_EQ(own->m_pDistanceText, nullptr);
    EXPECT_EQ(own->m_pArrowImg, nullptr);
    EXPECT_EQ(frameOf(own->m_pSelfArrowImg), "Map/xiaoditu-ziji-arrow.png");
    // The arrow follows the joystick's.
    auto* stickArrow = engine::Node::create();
    stickArrow->setRotation(33.f);
    // A local double adds a joystick arrow to the standard links. It has its own default fields,
    // so `links` and its mainKey are out of use while it is installed.
    struct Links : LinksDouble {
        engine::Node* arrow = nullptr;
        engine::Node* getStickArrow() const override { return arrow; }
    } withStick;
    withStick.arrow = stickArrow;
    Controls::swap(&withStick);
    // The argument is 0 but the expected angle is 33, which shows that the joystick arrow's
    // rotation wins over the angle passed in.
    own->setBackImgArrowRotation(0.f);
    EXPECT_FLOAT_EQ(own->m_pSelfArrowImg->getRotation(), 33.f);
    // The standard double returns here because the checks that follow depend on its mainKey and
    // world fields.
    Controls::swap(&links);
    own->changeType(3);
    EXPECT_EQ(own->m_pSelfArrowImg, nullptr);  // only types 0 to 2 carry it
    ImagePoint* mate = point(true, 8);
    mate->changeType(1);
    EXPECT_EQ(mate->m_pSelfArrowImg, nullptr);  // not the followed hero
    // Key 7 still matches the followed hero and type 2 may carry the arrow, so the missing world
    // alone must prevent it.
    links.world = false;
    ImagePoint* noScene = point(true, 7);
    noScene->changeType(2);
    EXPECT_EQ(noScene->m_pSelfArrowImg, nullptr);
}

TEST_F(ImagePointTest, DemonKingBadgesAndRing) {
    ImagePoint* p = point(false);
    p->changeType(3);
    // The levels just outside the badge range: 4 is one too low and 30 one too high.
    for (int level : {4, 30}) {
        p->setHeroUpgradeLevel(level);
        EXPECT_EQ(p->m_pUpgradeImg, nullptr) << level;
        EXPECT_EQ(p->m_pStarImg, nullptr) << level;
    }
    // The expected badges agree with whole-number division by 5: 29 gives 5 and 5 gives 1, while 4
    // would give 0 and 30 would give 6, for which no badge exists.
    p->setHeroUpgradeLevel(29);
    EXPECT_EQ(frameOf(p->m_pUpgradeImg), "Map/mowang_5.png");
    EXPECT_EQ(frameOf(p->m_pStarImg), "Map/star_5.png");
    p->setHeroUpgradeLevel(5);
    EXPECT_EQ(frameOf(p->m_pUpgradeImg), "Map/mowang_1.png");
    EXPECT_FALSE(p->m_pUpgradeImg->isVisible());  // a teammate's badge waits
    EXPECT_FALSE(p->m_pStarImg->isVisible());
    ASSERT_NE(p->m_pHpTimer, nullptr);
    EXPECT_FALSE(p->m_pHpTimer->isVisible());
    // Changing the type must reveal the badge and ring that already exist, with no second call to
    // setHeroUpgradeLevel.
    p->changeType(8);
    EXPECT_TRUE(p->m_pUpgradeImg->isVisible());
    EXPECT_TRUE(p->m_pStarImg->isVisible());
    EXPECT_TRUE(p->m_pHpTimer->isVisible());
    EXPECT_TRUE(p->m_pHpBackImg->isVisible());
    EXPECT_EQ(frameOf(p->m_pHpTimer->getSprite()), "Map/demon-hp01.png");
    EXPECT_FLOAT_EQ(p->m_pHpTimer->getPercentage(), 0.01f);
    // Moves the ring away from its starting 0.01, so that a rebuild by the repeated type below
    // would be noticed.
    p->setHP(60.f);
    // The current type again changes nothing.
    engine::Sprite* icon = p->m_pBackImg;
    // Another marker for the repeated call: a full change to type 8 would replace the icon or
    // reset this flag.
    p->m_isHidden = true;
    p->changeType(8);
    EXPECT_EQ(p->m_pBackImg, icon);
    EXPECT_TRUE(p->m_isHidden);
    EXPECT_FLOAT_EQ(p->m_pHpTimer->getPercentage(), 60.f);
    // A real change between the two ring-bearing types swaps the ring's picture from hp01 to hp02.
    p->changeType(5);
    EXPECT_EQ(frameOf(p->m_pHpTimer->getSprite()), "Map/demon-hp02.png");
}

TEST_F(ImagePointTest, TeammateShowsNameAndDistanceUnderIt) {
    ImagePoint* p = point(false);
    // Only the part before the "#" is shown, so "Ann#12" reads "Ann".
    p->setName("Ann#12");
    p->setDistance(12);
    ASSERT_NE(p->m_pNameLabel, nullptr);
    ASSERT_NE(p->m_pDistanceText, nullptr);
    EXPECT_EQ(p->m_pNameLabel->getString(), "Ann");
    EXPECT_EQ(p->m_pDistanceText->getString(), "12M");
    // A second distance must replace the text in the existing label, not add to it.
    p->setDistance(7);
    EXPECT_EQ(p->m_pDistanceText->getString(), "7M");
    // For a teammate off the mini map the name stands in for the icon, so exactly one of the two
    // is visible.
    p->changeType(3);
    EXPECT_TRUE(p->m_pNameLabel->isVisible());
    EXPECT_FALSE(p->m_pBackImg->isVisible());
    // Measured from the label because the size depends on the font; the expected offsets are built
    // from it.
    const float w = p->m_pNameLabel->getContentSize().width, h = p->m_pNameLabel->getContentSize().height;
    struct Case {
        int edge;
        engine::Vec2 name, distance;
    } cases[] = {
        {1, {-w / 2, 0}, {-w / 2, -h}},
        {2, {0, 0}, {0, -h}},
        {3, {w / 2, 0}, {w / 2, -h}},
        {4, {0, h}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        p->setNameOffset(c.edge);
        p->setDistanceOffset(c.edge);
        EXPECT_FLOAT_EQ(p->m_pNameLabel->getPosition().x, c.name.x);
        EXPECT_FLOAT_EQ(p->m_pNameLabel->getPosition().y, c.name.y);
        EXPECT_FLOAT_EQ(p->m_pDistanceText->getPosition().x, c.distance.x);
        EXPECT_FLOAT_EQ(p->m_pDistanceText->getPosition().y, c.distance.y);
    }
    // Other types: the icon shows, the name hides and the distance sits under the icon.
    p->changeType(6);
    EXPECT_FALSE(p->m_pNameLabel->isVisible());
    EXPECT_TRUE(p->m_pBackImg->isVisible());
    p->setDistanceOffset(1);
    // Half of the 30-high icon downwards plus the point's offset of 20 gives a y of 5.
    EXPECT_FLOAT_EQ(p->m_pDistanceText->getPosition().y, -15.f + 20.f);
    EXPECT_FLOAT_EQ(p->getOffset(), 20.f);
    p->setArrowRotation(90.f);
    EXPECT_FLOAT_EQ(p->m_pArrowImg->getRotation(), 90.f);
    p->setHeadImg("head.png");
    EXPECT_EQ(frameOf(p->m_pHeadImg), "head.png");
    // A head image is already set, so an unknown frame name must remove it and not leave the old
    // picture showing.
    p->setHeadImg("missing.png");
    EXPECT_EQ(p->m_pHeadImg, nullptr);
}

}  // namespace
}  // namespace controlstest
