/*
 * Builds the city layer on a test scene and checks what it puts on the map: border sprites, avatar
 * views, the two kinds of shadow and the camera position. Players are added through the city
 * manager, whose enter and leave events make the layer create or drop views. The own view is there
 * as soon as the layer is made, while others come from a creation queue that the tests advance
 * step by step. The camera and the count label change in the layer's update, which the tests call
 * themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "GameCity/Map/CityLayer.h"
#include "testkit/AppWays.h"
#include "battle/view/HeroShadow.h"
#include "battle/view/LayerNode.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/TiledMap.h"
#include "tests/city/CityStageFixture.h"

namespace citytest {
namespace {

class CityMapLayer : public CityStageTest {
protected:
    // Creation runs inside the scene-entry helper. A null layer is returned as it is and not
    // added, so that the caller's own check can report it.
    CityLayer* make() {
        CityLayer* l = tresk::testsupport::asSceneEntry([] { return CityLayer::create(); });
        if (l != nullptr) scene->addChild(l);
        return l;
    }
    std::string num(CityLayer* l) { return dynamic_cast<engine::Label*>(l->getChildByName("num"))->getString(); }
};

TEST_F(CityMapLayer, BorderOfBlockFourAroundFortyByTwentyFourUnits) {
    CityLayer* l = make();
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l->getCityMap(), nullptr);
    EXPECT_EQ(l->getCityMap()->getTag(), CityLayer::kMapTag);
    const auto& sprites = l->getBorderSprites();
    // The 76 are 8 corners, 2 outer rows of 11, 2 inner rows of 10, 2 outer columns of 7 and 2
    // inner columns of 6: 8 + 22 + 20 + 14 + 12. Since the lookups below find one sprite for each
    // of these places, together they account for the whole border.
    EXPECT_EQ(sprites.size(), 76u);
    EXPECT_EQ(l->getBorderBatch()->getChildrenCount(), 76u);
    // (frame, x, y in units, mirrored)
    std::multiset<std::tuple<int, int, int, bool>> placed;
    for (engine::Sprite* s : sprites) {
        const std::string name = s->getSpriteFrameName();
        // The two digits of the frame number follow a prefix of seven characters.
        const int frame = std::stoi(name.substr(7, 2));
        // A mirrored piece has a negative x scale of the same size, so the size is compared
        // without its sign and the sign is stored as the last tuple field.
        EXPECT_FLOAT_EQ(std::fabs(s->getScaleX()), 2.02f);
        EXPECT_FLOAT_EQ(s->getScaleY(), 2.02f);
        placed.insert({frame, static_cast<int>(std::lround(s->getPositionX() / 64)), static_cast<int>(std::lround(s->getPositionY() / 64)),
                       s->getScaleX() < 0});
    }
    // The right side mirrors the left about x 20, the middle of the 40 units: -6 pairs with 46 and
    // -2 with 42. Top and bottom use different frames instead of a vertical flip.
    const std::tuple<int, int, int, bool> corners[] = {
        {1, -6, 30, false}, {4, -2, 26, false}, {8, -2, -2, false}, {10, -6, -6, false},
        {1, 46, 30, true},  {4, 42, 26, true},  {8, 42, -2, true},  {10, 46, -6, true},
    };
    for (const auto& c : corners) EXPECT_EQ(placed.count(c), 1u) << std::get<0>(c) << " at " << std::get<1>(c);
    for (int x = -2; x <= 38; x += 4) {
        EXPECT_EQ(placed.count({2, x, 30, false}), 1u) << x;
        EXPECT_EQ(placed.count({11, x, -6, false}), 1u) << x;
        // The inner row has no edge piece at x -2 because the inner corner already stands there;
        // the outer corner is at -6, so the outer row does start at -2.
        EXPECT_EQ(placed.count({5, x, 26, false}), x == -2 ? 0u : 1u) << x;
        EXPECT_EQ(placed.count({9, x, -2, false}), x == -2 ? 0u : 1u) << x;
    }
    for (int y = -2; y <= 22; y += 4) {
        EXPECT_EQ(placed.count({3, -6, y, false}), 1u) << y;
        EXPECT_EQ(placed.count({3, 46, y, true}), 1u) << y;
        EXPECT_EQ(placed.count({6, -2, y, false}), y == -2 ? 0u : 1u) << y;
        EXPECT_EQ(placed.count({6, 42, y, true}), y == -2 ? 0u : 1u) << y;
    }
    for (const auto& p : placed) EXPECT_NE(std::get<0>(p), 7);
    // Drawing order on the map: border, blob shadows, projected shadows, layer nodes 0 to 6.
    const auto& children = l->getCityMap()->getChildren();
    // The layer's own additions are the last ten children, three nodes and seven layer nodes; the
    // map's own children come before them.
    std::vector<engine::Node*> added(children.end() - 10, children.end());
    EXPECT_EQ(added[0], l->getBorderBatch());
    EXPECT_EQ(added[1], l->getBlobShadowBatch());
    EXPECT_EQ(added[2], l->getHeroShadowNode());
    for (int i = 0; i < 7; ++i) EXPECT_EQ(added[3 + i], l->getLayerNode(i));
}

TEST_F(CityMapLayer, OwnAvatarAtOnceOthersThroughTheQueueAndNumCountsMappedViews) {
    add("me", 1000, 600);
    add("other");
    CityLayer* l = make();
    ASSERT_NE(l, nullptr);
    EXPECT_NE(l->getOwnView(), nullptr);
    EXPECT_EQ(l->views().size(), 1u);
    h->step();
    EXPECT_EQ(num(l), "0");  // the scene runs the layer's frame; nothing here does
    l->update(0.0f);
    // Two players are known by now but one view is mapped, and the label counts views.
    EXPECT_EQ(num(l), "num: 1");
    // A repeated enter for a known player changes nothing.
    CityEnterPlayerArgs again;
    again.userId = "me";
    again.player = CityManager::Instance()->findPlayer("me");
    cityEvents()->CityEnterPlayer.FireEvent(again, true);
    EXPECT_EQ(l->views().size(), 1u);
    // Steps until the queue has delivered, with 30 steps as the limit, so the test does not depend
    // on how many steps one view takes.
    for (int i = 0; i < 30 && l->views().size() < 2; ++i) h->step();
    l->update(0.0f);
    EXPECT_EQ(num(l), "num: 2");
    EXPECT_EQ(l->views().find("other")->second->getParent(), l->getLayerNode(3));
}

TEST_F(CityMapLayer, CameraFollowsTheOwnAvatarUntilItLeaves) {
    engine::Director::getInstance().setDesignResolutionSize(1334, 750, engine::ResolutionPolicy::ExactFit);
    add("me", 1000, 600);
    CityLayer* l = make();
    l->update(0.0f);
    // The camera puts the avatar in the middle of the design size: 1334 / 2 - 1000 = -333 and 750
    // / 2 - 600 = -225.
    EXPECT_FLOAT_EQ(l->getCityMap()->getPositionX(), -333.0f);
    EXPECT_FLOAT_EQ(l->getCityMap()->getPositionY(), -225.0f);
    ASSERT_EQ(l->getHeroShadowNode()->getChildrenCount(), 1u);  // the own shadow's wrapper
    ASSERT_EQ(l->getBlobShadowBatch()->getChildrenCount(), 1u);
    CityManager::Instance()->destroyCityPlayer("me");
    EXPECT_EQ(l->getOwnView(), nullptr);
    EXPECT_TRUE(l->views().empty());
    // The wrapper went with the shadow, and the blob with the view.
    EXPECT_EQ(l->getHeroShadowNode()->getChildrenCount(), 0u);
    EXPECT_EQ(l->getBlobShadowBatch()->getChildrenCount(), 0u);
    // With no own view left to follow, the map stays at its last position.
    l->update(0.0f);
    EXPECT_FLOAT_EQ(l->getCityMap()->getPositionX(), -333.0f);
    EXPECT_EQ(num(l), "num: 0");
}

TEST_F(CityMapLayer, ShadowKindSwitchesBothWays) {
    // The starting shadow kind comes from this flag, so it is set before the layer is made.
    SceneManager::Instance()->m_flags.highShadowOn = false;
    add("me");
    CityLayer* l = make();
    EXPECT_TRUE(l->getBlobShadowBatch()->isVisible());
    EXPECT_FALSE(l->getHeroShadowNode()->isVisible());
    l->setBodyShadowVisible(true);
    EXPECT_FALSE(l->getBlobShadowBatch()->isVisible());
    EXPECT_TRUE(l->getHeroShadowNode()->isVisible());
    l->setBodyShadowVisible(false);
    EXPECT_TRUE(l->getBlobShadowBatch()->isVisible());
    EXPECT_FALSE(l->getHeroShadowNode()->isVisible());
}

TEST_F(CityMapLayer, DeInitLeavesTheEventsAndRemovesEveryView) {
    add("me");
    CityLayer* l = make();
    ASSERT_EQ(l->views().size(), 1u);
    CityViewPlayer* own = l->getOwnView();
    l->deInit();
    EXPECT_TRUE(l->views().empty());
    EXPECT_EQ(l->getLayerNode(3)->getChildrenCount(), 0u);
    EXPECT_FALSE(cityEvents()->CityEnterPlayer.IsRegisted(l));
    EXPECT_FALSE(cityEvents()->CityLeavePlayer.IsRegisted(l));
    (void)own;
    // A player who arrives after deInit must not get a view, neither at once nor through the queue
    // in the frames that follow.
    add("late");
    h->frames(5);
    EXPECT_TRUE(l->views().empty());
}

TEST_F(CityMapLayer, WithoutSceneRecordNoMapAndNoView) {
    add("me");
    CitySceneManager::destroyInstance();  // a fresh manager holds no record
    h->logs.clear();
    CityLayer* l = make();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getCityMap(), nullptr);
    EXPECT_TRUE(h->logs.contains("no scene record"));
    EXPECT_TRUE(l->views().empty());
    // These two calls have no expectation after them: they pass if the layer copes with having no
    // map, camera target or shadow nodes.
    l->update(1.0f / 30);
    l->setBodyShadowVisible(true);
}

TEST_F(CityMapLayer, AMissingBorderFrameMakesNoSprite) {
    // The cast writes into the loaded record itself, so it has to happen before the layer reads
    // the prefix. The log then names the first frame it looked for, prefix plus 01.
    auto* record = const_cast<config::map::SceneInitConfig*>(CitySceneManager::Instance()->sceneConfig());
    record->BorderFramePrefix = "nope_";
    h->logs.clear();
    CityLayer* l = make();
    ASSERT_NE(l->getCityMap(), nullptr);
    EXPECT_TRUE(l->getBorderSprites().empty());
    EXPECT_EQ(l->getBorderBatch()->getChildrenCount(), 0u);
    EXPECT_TRUE(h->logs.contains("no border frame 'nope_01.png'"));
}

TEST_F(CityMapLayer, AnEnterForAQueuedViewQueuesNoSecondAndTheCallbackTakesOneViewPerUser) {
    add("me");
    CityPlayer* other = add("other");
    CityLayer* l = make();
    // Tasks are looked up by user id and layer, which is how a repeated enter can be recognised
    // while the view is still waiting.
    ASSERT_TRUE(CityViewCreateHelper::getInstance()->hasTask("other", l));
    CityEnterPlayerArgs again;
    again.userId = "other";
    again.player = other;
    cityEvents()->CityEnterPlayer.FireEvent(again, true);
    EXPECT_EQ(CityViewCreateHelper::getInstance()->outstanding(), 1);
    for (int i = 0; i < 30 && l->views().size() < 2; ++i) h->step();
    h->frames(5);
    EXPECT_EQ(l->views().size(), 2u);
    // Counting the children as well as the map matters: a second view for the same user would not
    // enlarge the map but would remain on the layer node.
    EXPECT_EQ(l->getLayerNode(3)->getChildrenCount(), 2u);

    // A view handed over for a user already shown is refused and stays unbound.
    CityViewPlayer* extra = CityViewPlayer::create();
    // Hands in a finished view by the route the queue uses. The refusal must leave the player
    // bound to its first view, or the later leave would remove the wrong one.
    l->addCityViewCallback("other", other, extra);
    EXPECT_EQ(l->views().size(), 2u);
    EXPECT_EQ(extra->getParent(), nullptr);
    EXPECT_EQ(other->getView(), l->views().find("other")->second);
    EXPECT_TRUE(h->logs.contains("other already has a view"));
    // The leave takes the one view: no ghost stays on the layer.
    CityManager::Instance()->destroyCityPlayer("other");
    EXPECT_EQ(l->views().size(), 1u);
    EXPECT_EQ(l->getLayerNode(3)->getChildrenCount(), 1u);
}

TEST_F(CityMapLayer, CallbackWithoutPlayerOrViewDoesNothing) {
    CityLayer* l = make();
    // Either argument missing is enough to drop the call, even when the other one is valid.
    l->addCityViewCallback("x", nullptr, CityViewPlayer::create());
    l->addCityViewCallback("x", add("x"), nullptr);
    EXPECT_TRUE(l->views().empty());
}

}  // namespace
}  // namespace citytest
