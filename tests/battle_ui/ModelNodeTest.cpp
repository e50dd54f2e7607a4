#include <cmath>

#include "ResultFixture.h"
#include "battle/ui/ModelNode.h"
#include "battle/view/AnimationDataMgr.h"
#include "engine/media/Armature.h"
#include "engine/media/Skeleton.h"
#include "engine/render/GraphicsCalls.h"

using namespace resulttest;

namespace {

constexpr const char* kHero = "Models/hero.c3b";
constexpr const char* kMount = "Models/mount.c3b";
constexpr const char* kSword = "Models/sword.c3b";
constexpr const char* kKnight = "Armature/knight/knight.ExportJson";
constexpr const char* kBird = "Spine/Pet/bird.json";

// The clip a model plays, by the start of its range in the fixtures' clip files.
std::string clipOf(const engine::Node* model) {
    if (model == nullptr) return "no model";
    engine::Action* a = model->getActionByTag(AnimationDataMgr::kClipTag);
    if (auto* r = dynamic_cast<engine::RepeatForever*>(a)) a = r->getInnerAction();
    auto* clip = dynamic_cast<engine::Animate3D*>(a);
    if (clip == nullptr) return "none";
    static const std::map<int, std::string> starts = {{0, "stand"},     {31, "dance"},   {61, "walk"},
                                                      {91, "attack1"},  {121, "success"}, {151, "fail"},
                                                      {181, "stand1"}};
    auto it = starts.find(static_cast<int>(std::lround(clip->getFromTime() * 30.f)));
    return it == starts.end() ? "?" : it->second;
}
// Needs a model that is not null, unlike clipOf, which reports one as text.
bool loops(const engine::Node* model) {
    return dynamic_cast<engine::RepeatForever*>(model->getActionByTag(AnimationDataMgr::kClipTag)) != nullptr;
}

}  // namespace

class ModelNodeTest : public ResultTest {
protected:
    // The scale of 2 passed to initNode is what the tests later expect on the root of each part.
    // The screen owns the returned node, so callers keep plain pointers.
    ModelNode* make(const std::string& main, const std::string& second, ActionStyle mainStyle = kStyleFront,
                    ActionStyle secondStyle = kStyleFront, bool showExtra = false, const std::string& right = "",
                    const std::string& left = "") {
        // A model is made in the opening of the result screen that shows it, inside that screen.
        if (screen == nullptr) screen = tresk::testsupport::standInWindowOnScene(h.runningScene(), "BattleResultMVP");
        return tresk::testsupport::asOpeningOf("BattleResultMVP", [&] {
            ModelNode* m = ModelNode::create();
            EXPECT_NE(m, nullptr);
            EXPECT_TRUE(m->initNode(main, second, right, left, 2.f, showExtra, mainStyle, secondStyle, true, false));
            screen->addChild(m);
            return m;
        });
    }
    // Made by the first make() and shared by the later ones, so all models of a test are drawn in
    // the same frame.
    engine::Node* screen = nullptr;
    // The holder is the node's first child, and the parts hang below it.
    static engine::Node* holder(const ModelNode* m) { return m->getChildren().empty() ? nullptr : m->getChildren()[0]; }
};

TEST_F(ModelNodeTest, PathsChooseTheKindOfEachPart) {
    // A .c3b path gives a 3D model, .ExportJson an armature and .json a skeleton, which neither
    // getter returns. A 3D main part puts the node in 3D mode even beside an armature. The last
    // two rows name nothing that can be loaded: initNode still succeeds, and the holder stays
    // empty.
    struct Case {
        const char* main;
        const char* second;
        bool threeD;
        size_t parts;
        bool sprite0, sprite1, armature0, armature1;
    } cases[] = {
        {kHero, kKnight, true, 2, true, false, false, true},
        {kHero, kMount, true, 2, true, true, false, false},
        {kKnight, "", false, 1, false, false, true, false},
        {kBird, "", false, 1, false, false, false, false},
        {"Models/hero", "knight.ExportJson", false, 0, false, false, false, false},
        {"", "Models/none.c3b", false, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.main) + " + " + c.second);
        ModelNode* m = make(c.main, c.second);
        EXPECT_EQ(m->is3DMode(), c.threeD);
        ASSERT_NE(holder(m), nullptr);
        // Only 3D mode moves the holder; flat parts stay at 0.
        EXPECT_EQ(holder(m)->getPositionY(), c.threeD ? ModelNode::kModelHolderY : 0.f);
        EXPECT_EQ(holder(m)->getChildrenCount(), c.parts);
        for (engine::Node* root : holder(m)->getChildren()) EXPECT_EQ(root->getScale(), 2.f);
        EXPECT_EQ(m->getSprite(true) != nullptr, c.sprite0);
        EXPECT_EQ(m->getSprite(false) != nullptr, c.sprite1);
        EXPECT_EQ(m->getArmature(true) != nullptr, c.armature0);
        EXPECT_EQ(m->getArmature(false) != nullptr, c.armature1);
    }
}

TEST_F(ModelNodeTest, ModelPartHangsBelowATiltAndCarriesItsWeapons) {
    ModelNode* m = make(kHero, kMount, kStyleBack1, kStyleFront2, false, kSword, kSword);
    engine::Sprite3D* body = m->getSprite(true);
    ASSERT_NE(body, nullptr);
    auto* tilt = dynamic_cast<engine::Sprite3D*>(body->getParent());
    ASSERT_NE(tilt, nullptr);
    // The tilt is a node of its own, so its 36 degrees about x stay apart from the 180 degrees
    // about y that the style gives the body. Turning the body for another style leaves the tilt
    // alone.
    EXPECT_EQ(tilt->getRotation3D(), engine::Vec3(36, 0, 0));
    EXPECT_EQ(body->getName(), kHero);
    EXPECT_EQ(body->getScale(), ModelNode::kModelScale);
    EXPECT_EQ(body->getRotation3D(), engine::Vec3(0, 180, 0));  // style 5 faces away
    EXPECT_EQ(m->getSprite(false)->getRotation3D(), engine::Vec3(0, 0, 0));
    EXPECT_EQ(body->getCullFace(), engine::Sprite3D::CullFace::Front);
    EXPECT_NE(body->getShaderProgram(), nullptr);
    for (const char* point : {"Weapon_R", "Weapon_L"}) {
        SCOPED_TRACE(point);
        engine::AttachNode* a = body->getAttachNode(point);
        ASSERT_EQ(a->getChildrenCount(), 1u);
        auto* weapon = dynamic_cast<engine::Sprite3D*>(a->getChildren()[0]);
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->getName(), kSword);
        EXPECT_EQ(weapon->getRotation3D(), engine::Vec3(0, 90, 0));
        // The weapon plays a clip of its own; the body's clip does not drive it.
        EXPECT_NE(weapon->getActionByTag(AnimationDataMgr::kClipTag), nullptr);
    }
    // A model without attach points drops the weapons.
    ModelNode* bare = make(kMount, "", kStyleFront, kStyleFront, false, kSword, kSword);
    EXPECT_EQ(bare->getSprite(true)->getAttachNode("Weapon_R"), nullptr);
    EXPECT_TRUE(h.logs.contains("weapon Models/sword.c3b dropped"));
    // Style 7 is a plain front.
    EXPECT_EQ(make(kHero, "", ActionStyle(7))->getSprite(true)->getRotation3D(), engine::Vec3(0, 0, 0));
}

TEST_F(ModelNodeTest, StylesPlayTheirClipsAtCreationAndReset) {
    // Creation and reset differ for one style: kStyleDance stands when created and dances only
    // after a reset. Style numbers outside the known ones fall back to standing. For the side
    // styles the armature's clip name ends in _2 instead of _0, while the 3D clip keeps its plain
    // name.
    struct Case {
        ActionStyle style;
        const char* created3D;
        const char* createdArmature;
        const char* reset3D;
        const char* resetArmature;
    } cases[] = {
        {kStyleFront, "stand", "stand_0", "stand", "stand_0"},
        {kStyleSideStand, "stand", "stand_2", "stand", "stand_2"},
        {kStyleSideWalk, "walk", "walk_2", "walk", "walk_2"},
        {kStyleDance, "stand", "stand_0", "dance", "dance_0"},
        {kStyleShow, "stand1", "stand1_06", "stand1", "stand1_06"},
        {ActionStyle(-3), "stand", "stand_0", "stand", "stand_0"},
        {ActionStyle(25), "stand", "stand_0", "stand", "stand_0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        ModelNode* model = make(kHero, "", c.style);
        ModelNode* armature = make(kKnight, "", c.style);
        EXPECT_EQ(clipOf(model->getSprite(true)), c.created3D);
        EXPECT_TRUE(loops(model->getSprite(true)));
        EXPECT_EQ(armature->getArmature(true)->getAnimation()->getCurrentMovementID(), c.createdArmature);
        tresk::testsupport::asOpeningOf("BattleResultMVP", [&] { model->resetPlayAction(true, c.style, true); });
        tresk::testsupport::asOpeningOf("BattleResultMVP", [&] { armature->resetPlayAction(true, c.style, false); });
        EXPECT_EQ(clipOf(model->getSprite(true)), c.reset3D);
        EXPECT_EQ(armature->getArmature(true)->getAnimation()->getCurrentMovementID(), c.resetArmature);
        EXPECT_EQ(model->getActionStyle(true), c.style);
        EXPECT_EQ(armature->getActionStyle(true), kStyleFront);  // armature resets record nothing
    }
    // A 3D reset records the style even for a part without a sprite.
    ModelNode* single = make(kHero, "");
    tresk::testsupport::asOpeningOf("BattleResultMVP", [&] { single->resetPlayAction(false, kStyleFail, false); });
    EXPECT_EQ(single->getActionStyle(false), kStyleFail);
    EXPECT_EQ(single->getActionStyle(true), kStyleFront);
}

TEST_F(ModelNodeTest, RotationTurnsBothTiltsOnlyWhenBothPartsAreModels) {
    ModelNode* both = make(kHero, kMount);
    both->setModelRotation(engine::Vec3(30, 0, 0));
    // Index 0 is the first part and 1 the second; an index beyond them answers a zero rotation
    // instead of failing.
    EXPECT_EQ(both->getModelRotation(0), engine::Vec3(30, 0, 0));
    EXPECT_EQ(both->getModelRotation(1), engine::Vec3(30, 0, 0));
    EXPECT_EQ(both->getModelRotation(2), engine::Vec3(0, 0, 0));
    ModelNode* mixed = make(kHero, kKnight);
    mixed->setModelRotation(engine::Vec3(30, 0, 0));
    // With an armature as second part the call is ignored as a whole: the model keeps its 36
    // degrees, and the armature, having no tilt, answers zero.
    EXPECT_EQ(mixed->getModelRotation(0), engine::Vec3(36, 0, 0));
    EXPECT_EQ(mixed->getModelRotation(1), engine::Vec3(0, 0, 0));
}

TEST_F(ModelNodeTest, ArmatureHidesItsExtraLayersUnlessAsked) {
    engine::Armature* hidden = make(kKnight, "")->getArmature(true);
    engine::Armature* shown = make(kKnight, "", kStyleFront, kStyleFront, true)->getArmature(true);
    for (const char* bone : {"Layer1", "Layer2", "Layer3", "Layer4", "Layer5", "Layer6", "Layer7"}) {
        SCOPED_TRACE(bone);
        const std::string b = bone;
        // Layers 3, 4, 6 and 7 are the extra ones. They are hidden unless showExtra is true, while
        // 1, 2 and 5 show in both cases.
        const bool extra = b == "Layer3" || b == "Layer4" || b == "Layer6" || b == "Layer7";
        EXPECT_EQ(hidden->getBone(bone)->isVisible(), !extra);
        EXPECT_TRUE(shown->getBone(bone)->isVisible());
    }
    EXPECT_TRUE(hidden->isSkinRenderMode());
    // Without those bones nothing changes.
    engine::Armature* plain = make("Armature/plain/plain.ExportJson", "")->getArmature(true);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->getBone("Layer5")->isVisible());
}

TEST_F(ModelNodeTest, SkeletonLoopsStandWhateverTheStyleAndIgnoresTheDemonTint) {
    ModelNode* m = make(kBird, "", kStyleDance);
    tresk::testsupport::asOpeningOf("BattleResultMVP", [&] { m->resetPlayAction(true, kStyleDance, true); });
    m->setDemon();
    ASSERT_EQ(holder(m)->getChildrenCount(), 1u);
    // Skeletons have no getter, so the test goes down the tree itself: holder, root of the part,
    // skeleton.
    auto* skeleton = dynamic_cast<engine::SkeletonAnimation*>(holder(m)->getChildren()[0]->getChildren()[0]);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(skeleton->getCurrent(0), nullptr);
    EXPECT_EQ(skeleton->getCurrent(0)->animation, "stand_0");
    EXPECT_TRUE(skeleton->getCurrent(0)->loop);
    // White is the untinted colour, so setDemon() has left the skeleton alone.
    EXPECT_EQ(skeleton->getColor(), engine::Color3B(255, 255, 255));
}

TEST_F(ModelNodeTest, DemonTintsModelsAndArmatureBones) {
    ModelNode* model = make(kHero, kMount);
    model->setDemon();
    // Both parts have to be tinted, not just the main one.
    for (bool part : {true, false}) {
        const engine::Color4B c = model->getSprite(part)->getBossColor();
        EXPECT_EQ(c.r, 255);
        EXPECT_EQ(c.g, 0);
        EXPECT_EQ(c.b, 0);
        EXPECT_EQ(c.a, 1);
    }
    ModelNode* armature = make(kKnight, "");
    armature->setDemon();
    for (engine::Bone* b : armature->getArmature(true)->getBones()) {
        EXPECT_EQ(b->colorMode, 2);
        EXPECT_EQ(b->changeColor, 1.f);
        // Channels are not negative, so a sum of zero means that each of the three is zero.
        EXPECT_EQ(b->baseColor[0] + b->baseColor[1] + b->baseColor[2], 0.f);
        EXPECT_EQ(b->baseColor2[0], 128.f);
        EXPECT_EQ(b->baseColor2[2], 255.f);
    }
}

TEST_F(ModelNodeTest, PetHangsBelowTheSecondModelPart) {
    ModelNode* m = make(kHero, kMount);
    tresk::testsupport::asOpeningOf("BattleResultMVP", [&] { m->addPetModelInNode("Models/cat.c3b", "run_0", 10, 0, -5, 0.5f); });
    engine::Sprite3D* mount = m->getSprite(false);
    // The mount has no other children, so this count is the pet alone. The same count at the end
    // shows that none of the refused calls added another.
    ASSERT_EQ(mount->getChildrenCount(), 1u);
    auto* pet = dynamic_cast<engine::Sprite3D*>(mount->getChildren()[0]);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->getPosition3D(), engine::Vec3(10, 0, -5));
    EXPECT_EQ(pet->getScale(), 0.5f);
    EXPECT_TRUE(loops(pet));
    // No second model part, an empty or a missing path: no pet.
    ModelNode* armature = make(kHero, kKnight);
    tresk::testsupport::asOpeningOf("BattleResultMVP", [&] { armature->addPetModelInNode("Models/cat.c3b", "run_0", 0, 0, 0, 1.f); });
    tresk::testsupport::asOpeningOf("BattleResultMVP", [&] { m->addPetModelInNode("", "run_0", 0, 0, 0, 1.f); });
    tresk::testsupport::asOpeningOf("BattleResultMVP", [&] { m->addPetModelInNode("Models/none.c3b", "run_0", 0, 0, 0, 1.f); });
    EXPECT_EQ(mount->getChildrenCount(), 1u);
}

TEST_F(ModelNodeTest, ThreeDModelsDrawTheirSubtreeBetweenDepthCommands) {
    ModelNode* m = make(kHero, kKnight);
    // The value reappears as z=4 in the two depth commands, which must share the node's order to
    // enclose its subtree.
    m->setGlobalZOrder(4.f);
    make(kKnight, "");  // a flat model queues no depth commands
    // Drops the calls made during set-up, so that the list at the end holds those of one frame.
    engine::gl::clearCalls();
    h.step();
    std::vector<std::string> order;
    // Only the first three characters of the detail are kept, which is enough for "z=4"; a z of
    // two digits would be cut.
    for (const auto& r : engine::Director::getInstance().getRenderer().getDrawRecords())
        if (r.kind == "CustomCommand" || r.kind == "Sprite3D" || r.kind == "Armature") order.push_back(r.kind + " " + r.name + " " + r.detail.substr(0, 3));
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order.front(), "CustomCommand ModelNode.depthOn z=4");
    // The last record is the flat armature, made second and drawn after the depth test is off
    // again, so depthOff is the one before it.
    EXPECT_EQ(order[order.size() - 2], "CustomCommand ModelNode.depthOff z=4");
    EXPECT_EQ(order.back().rfind("Armature", 0), 0u);
    EXPECT_EQ(std::count_if(order.begin(), order.end(), [](const std::string& s) { return s.rfind("Sprite3D", 0) == 0; }), 2);
    // Depth writing is turned on before the clear because OpenGL's depth clear obeys the depth
    // mask; with the mask off, old depths would stay and could hide the model. The test is
    // disabled at the end so that the flat drawing that follows is not measured against the
    // model's depths.
    EXPECT_EQ(engine::gl::calls(), (std::vector<std::string>{"depthMask on", "clearDepth 1", "clear depth",
                                                             "depthFunc lequal", "enable depthTest",
                                                             "disable depthTest"}));
}
