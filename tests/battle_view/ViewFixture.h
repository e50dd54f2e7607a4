/*
 * Gives view tests a fresh engine, a running stage with a world node, and a battle whose entities
 * can be dressed in fixture resource rows. A test makes an entity, wraps it in a view that is hung
 * on the world node and registered by key, runs a frame, then checks the draw records, the log
 * lines or the calls the scene double noted. The scene and look doubles are installed globally by
 * pointer but belong to the fixture object, so setup and teardown must stay paired. Tests steer
 * the doubles by writing to their plain fields.
 */
#pragma once

// Views built from real model objects: the battle content set of the model tests, a resource
// root of small media files in the stand-in's formats (with the product's layouts), and
// doubles of the battle scene and of the entity values the hero classes will supply.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "battle/view/AnimationDataMgr.h"
#include "testkit/AppWays.h"
#include "battle/view/LayerNode.h"
#include "battle/view/ViewEntity.h"
#include "battle/view/ViewLinks.h"
#include "config/resource/ResourceRecords.h"
#include "engine/AsyncTasks.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/MediaState.h"
#include "engine/media/SpriteFrame.h"
#include "engine/render/RenderCommands.h"
#include "tests/battle/WorldFixture.h"
#include "ui/common/LoadingLayer.h"
#include "tests/support/OpenedWindows.h"

namespace viewtest {

// Answers the views' questions about the scene from plain fields, so a change a test makes to a
// field shows at the next call. Only the two sound methods leave a trace, in the order they were
// made.
struct SceneDouble : ViewSceneLinks {
    bool gameScene = true;
    LoadingLayer* loading = nullptr;
    int logicFrames = 1;
    std::map<int, ViewEntity*> views;
    int mainKey = -1;
    int localKey = -1;
    bool soundOn = true, atkRange = true, highShadow = false;
    std::vector<std::string> calls;
    int nextInstance = 1;

    bool hasGameScene() const override { return gameScene; }
    LoadingLayer* getLoadingLayer() const override { return loading; }
    int getLogicFramesThisRender() const override { return logicFrames; }
    // Shares the flag of hasGameScene, so with this double the scene and its world layer are
    // present or absent together.
    bool hasWorldLayer() const override { return gameScene; }
    // The map holds plain pointers and owns nothing. No helper here erases an entry, so a test
    // that destroys a view early must drop its key before anything looks it up again.
    ViewEntity* getViewEntityByKey(int key) const override {
        auto it = views.find(key);
        return it == views.end() ? nullptr : it->second;
    }
    int getMainHeroKey() const override { return mainKey; }
    int getLocalPlayerKey() const override { return localKey; }
    bool isSoundEffectOn() const override { return soundOn; }
    bool isAtkRangeOn() const override { return atkRange; }
    bool isHighShadowOn() const override { return highShadow; }
    // Two fixed decimals keep the noted text stable for comparison: a path "a.mp3" at volume 0.5
    // is noted as "play a.mp3 0.50". The ids returned count up from 1, so the first sound is later
    // stopped as "stop 1".
    int playEvent(const std::string& path, float volume) override {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(volume));
        calls.push_back("play " + path + " " + buf);
        return nextInstance++;
    }
    void stopEventById(int id) override { calls.push_back("stop " + std::to_string(id)); }
};

// The values an entity has unless a test says otherwise. Full blood and experience are nonzero,
// which leaves usable divisors for a ratio, and energy starts at half of its maximum.
struct LookValues {
    int maxBlood = 1000, energy = 50, maxEnergy = 100, maxExp = 200, directions = 1;
    bool shadow = false;
    int lift = 0, shadowScale = 100, layer = 2, minimap = 0, shape = 0, cell = 100;
    bool turns = false;
    int bloodType = 1;
};

// Supplies per-entity look values by key. Setting only look.byKey[key].energy creates the entry
// with the other defaults intact, and the next query sees it.
struct LookDouble : EntityLook {
    std::map<int, LookValues> byKey;
    // Mutable because the interface declares the refire call const, yet the double has to count
    // it.
    mutable int refires = 0;
    // Looks up with find, not operator[], so asking about an unknown entity yields the defaults
    // without adding an entry. The result is a copy, so changes must go through byKey.
    LookValues at(const Entity& e) const {
        auto it = byKey.find(e.getKey());
        return it == byKey.end() ? LookValues{} : it->second;
    }
    int getMaxBlood(const Entity& e) const override { return at(e).maxBlood; }
    int getEnergy(const Entity& e) const override { return at(e).energy; }
    int getMaxEnergy(const Entity& e) const override { return at(e).maxEnergy; }
    int getMaxExp(const Entity& e) const override { return at(e).maxExp; }
    int getDirectionCount(const Entity& e) const override { return at(e).directions; }
    bool hasShadow(const Entity& e) const override { return at(e).shadow; }
    int getLiftHeight(const Entity& e) const override { return at(e).lift; }
    int getShadowScale(const Entity& e) const override { return at(e).shadowScale; }
    int getLayer(const Entity& e) const override { return at(e).layer; }
    int getMinimapShowType(const Entity& e) const override { return at(e).minimap; }
    int getShapeType(const Entity& e) const override { return at(e).shape; }
    int getCustomShapeCell(const Entity& e) const override { return at(e).cell; }
    bool turnsWithAngle(const Entity& e) const override { return at(e).turns; }
    int getBloodType(const Entity& e) const override { return at(e).bloodType; }
    void refireScoreLevelUp(const Entity&) const override { ++refires; }
};

// Resource rows of the fixtures.
inline constexpr int kKnightRes = 10080;    // 2D armature, two bodies
inline constexpr int kMageRes = 20080;      // 3D model with two weapons
inline constexpr int kSlimeRes = 30080;     // skeleton
inline constexpr int kFireRes = 40080;      // particles
inline constexpr int kRockRes = 50080;      // one-body armature
// Its second body does exist, so a test can tell one failed part from a wholly failed load.
inline constexpr int kBrokenRes = 60080;    // a body whose file does not exist
// The row itself is present with an empty body path, which is a different case from an id that has
// no row.
inline constexpr int kEmptyRes = 70080;     // no body at all

class ViewTest : public battletest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        auto& d = engine::Director::getInstance();
        // Reset comes before the sizes and the scene, so nothing set below is lost to it.
        d.reset();
        d.setFrameSize(1334, 750);
        // Frame and design sizes are equal, so ShowAll scales by 1 and adds no borders: a design
        // unit is one pixel.
        d.setDesignResolutionSize(1334, 750, engine::ResolutionPolicy::ShowAll);
        auto& fu = engine::FileUtils::getInstance();
        // Both settings are process-wide, so they are kept before being replaced and put back in
        // TearDown.
        savedRoot_ = fu.getResourceRoot();
        savedPaths_ = fu.getSearchPaths();
        const std::string root = std::string(TRESK_FIXTURES) + "/battle_view";
        fu.setResourceRoot(root);
        fu.setSearchPaths({root, std::string(TRESK_SOURCE_DIR) + "/res"});
        engine::AsyncTasks::getInstance().clear();
        engine::resetMediaState();
        AnimationDataMgr::getInstance()->clearFrameInfo();
        // The scene's loading is the process's: a cover an earlier test showed would draw it here.
        LoadingLayer::startLoading();
        // The sink captures this fixture and appends to its member, so it must be replaced before
        // the fixture is destroyed.
        prevSink_ = engine::setLogSink([this](const std::string& l) { logLines.push_back(l); });
        ViewScene::swap(&scene);
        ViewEntityLook::swap(&look);
        // The sheet is named by a relative path, so this has to follow the root and search paths
        // set above.
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("Media/sheet.plist");
        addRes(kKnightRes, "Armature/knight.ExportJson", "Armature/knight_legs.ExportJson");
        // The same staff model fills both hands, and this is the one row with a body texture.
        addRes(kMageRes, "Models/mage.c3b", "", "Models/staff.c3b", "Models/staff.c3b", "Media/demon.png");
        addRes(kSlimeRes, "Spine/slime.json");
        addRes(kFireRes, "Particle/fire.plist");
        addRes(kRockRes, "Armature/rock.ExportJson");
        addRes(kBrokenRes, "Armature/missing.ExportJson", "Armature/knight_legs.ExportJson");
        addRes(kEmptyRes, "");
        stage = engine::Scene::create();
        // The world's holder as the battle's own: a part of its scene.
        world = engine::ScenePartNode::create();
        stage->addChild(world);
        tresk::testsupport::asLaunchOf(stage, [&] { d.runWithScene(stage); });
        // A pass of zero length runs the stage before the battle exists, without advancing time.
        d.mainLoop(0.f);
        bm = makeWorld();
    }
    void TearDown() override {
        // The links are cleared before the director is reset, so nothing torn down with the scene
        // can reach the doubles through them.
        ViewScene::install(nullptr);
        ViewEntityLook::install(nullptr);
        LayerNode::clearSortBuffer();
        engine::Director::getInstance().reset();
        AnimationDataMgr::getInstance()->clearFrameInfo();
        engine::resetMediaState();
        // Restored after the resets, so lines logged while the engine is taken down still reach
        // logLines, which is alive until the fixture is destroyed.
        engine::setLogSink(prevSink_);
        auto& fu = engine::FileUtils::getInstance();
        fu.setResourceRoot(savedRoot_);
        fu.setSearchPaths(savedPaths_);
        // The base goes last, mirroring SetUp, where it went first.
        WorldTest::TearDown();
    }

    // The parameters put the right hand before the left. Omitted parts become empty strings, so a
    // one-body row needs just its id and path.
    static void addRes(int id, const std::string& body, const std::string& second = "", const std::string& right = "",
                       const std::string& left = "", const std::string& texture = "") {
        auto* r = battletest::addRow<config::resource::HeroResourceConfig>(id);
        r->BodyPath = body;
        r->SecondBodyPath = second;
        r->RightHandResource = right;
        r->LeftHandResource = left;
        r->BodyTexture = texture;
    }
    static const config::resource::HeroResourceConfig* res(int id) {
        return zeph::xconf::TableConfigs::get<config::resource::HeroResourceConfig>(id);
    }

    // A hero of the content set dressed in a resource row, at a logic position.
    Entity* hero(int resId, float x = 400.f, float y = 300.f) {
        Entity* e = addHero(bm, 0, b2Vec2(x, y));
        e->ResetRes(res(resId));
        e->setBodyScale(100.f);  // percent
        return e;
    }
    // Like hero, but built from the content set's block entity through createEntity, so the
    // resource row is the only thing a test has to choose.
    Entity* item(int resId, float x = 400.f, float y = 300.f) {
        Entity::DataForInit d;
        d.configId = battletest::kBlockEntity;
        d.position = b2Vec2(x, y);
        Entity* e = bm->createEntity(d);
        e->ResetRes(res(resId));
        e->setBodyScale(100.f);
        return e;
    }

    // A view in the world node, known to the scene double by its key; made in the battle
    // scene's step, as the battle layer makes it on the model's entity event.
    ViewEntity* heroView(const Entity* e) {
        return tresk::testsupport::asSceneStep([&] {
            ViewEntity* v = ViewEntity::create();
            // The world node is handed over before the view is built from its entity. Registration
            // in the scene double comes last, so a lookup by key finds a view only once it is
            // built and attached.
            v->setWorldNode(world);
            v->createHeroWithLogicHero(e);
            world->addChild(v);
            scene.views[e->getKey()] = v;
            return v;
        });
    }
    ViewEntity* itemView(const Entity* e) {
        return tresk::testsupport::asSceneStep([&] {
            ViewEntity* v = ViewEntity::create();
            v->setWorldNode(world);
            // Unlike the hero path, the creation call itself also takes the world node.
            v->createItemWithLogicHero(e, true, world);
            world->addChild(v);
            scene.views[e->getKey()] = v;
            return v;
        });
    }

    void frame(float dt = 1.f / 30.f) { engine::Director::getInstance().mainLoop(dt); }
    // Matches any part of a line and searches everything logged since SetUp, so a test interested
    // in one step should clear logLines first.
    bool logged(const std::string& part) const {
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Keeps the order of the draw records. The text may match the kind or the name, and a record
    // matching both is listed once, as "kind:name".
    std::vector<std::string> records(const std::string& kindPart) const {
        std::vector<std::string> out;
        for (const auto& r : engine::Director::getInstance().getRenderer().getDrawRecords())
            if (r.kind.find(kindPart) != std::string::npos || r.name.find(kindPart) != std::string::npos)
                out.push_back(r.kind + ":" + r.name);
        return out;
    }

    SceneDouble scene;
    LookDouble look;
    // A loading cover on the stage, opened as every scene opens its own: on its tip.
    LoadingLayer* openCover(const std::string& tip) {
        // The cover is built inside the callback, which passes a failed create on as null. The
        // expectation below marks the test failed but does not stop it, so a caller can still
        // receive null.
        LoadingLayer* cover = tresk::testsupport::openedOnScene<LoadingLayer>(
            stage, "", 0,
            [](const std::string& text) {
                LoadingLayer* made = LoadingLayer::create();
                if (made != nullptr) made->initLayer(text);
                return made;
            },
            tip);
        EXPECT_NE(cover, nullptr);
        return cover;
    }
    engine::Scene* stage = nullptr;
    engine::Node* world = nullptr;
    BattleManager* bm = nullptr;
    std::vector<std::string> logLines;

private:
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
    // The sink that was active before SetUp, handed back in TearDown.
    engine::LogSink prevSink_;
};

}  // namespace viewtest
