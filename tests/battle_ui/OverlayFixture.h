#pragma once

// The battle overlays on a running stage: the product's layouts, the bar pictures as sheet
// frames, a small battle world for entities and players, and doubles of the scene's links.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "battle/match/PlayerInfoManager.h"
#include "testkit/AppWays.h"
#include "battle/ui/BloodBar.h"
#include "battle/ui/OverlayLinks.h"
#include "battle/view/ViewLinks.h"
#include "config/common/CommonRecords.h"
#include "engine/Director.h"
#include "engine/WindowPart.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/LayoutKinds.h"
#include "engine/media/MediaState.h"
#include "engine/media/SpriteFrame.h"
#include "tests/battle/WorldFixture.h"
#include "tests/support/OpenedWindows.h"

namespace overlaytest {

struct OverlayDouble : OverlayLinks {
    bool watching = false;
    int mapType = 2;
    int colorType = 1;
    bool showFlag = true;
    BarLayoutPool* pool = nullptr;
    float time = 1.f;
    float getBattleTime() const override { return time; }
    bool isWatching() const override { return watching; }
    int getMapType() const override { return mapType; }
    int getColorType() const override { return colorType; }
    bool isShowFlagOn() const override { return showFlag; }
    BarLayoutPool* getBarLayoutPool() const override { return pool; }
};

struct SceneDouble : ViewSceneLinks {
    bool gameScene = true;
    int mainKey = -1;
    std::map<int, ViewEntity*> views;
    bool hasGameScene() const override { return gameScene; }
    bool hasWorldLayer() const override { return gameScene; }
    int getMainHeroKey() const override { return mainKey; }
    ViewEntity* getViewEntityByKey(int key) const override {
        auto it = views.find(key);
        return it == views.end() ? nullptr : it->second;
    }
};

class OverlayTest : public battletest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        auto& d = engine::Director::getInstance();
        d.reset();
        auto& fu = engine::FileUtils::getInstance();
        savedRoot_ = fu.getResourceRoot();
        savedPaths_ = fu.getSearchPaths();
        const std::string root = std::string(TRESK_SOURCE_DIR) + "/res";
        fu.setResourceRoot(root);
        fu.setSearchPaths({root, std::string(TRESK_FIXTURES) + "/battle_ui"});
        engine::resetMediaState();
        engine::registerMediaLayoutKinds();  // the particles of the layouts
        prevSink_ = engine::setLogSink([this](const std::string& l) { logLines.push_back(l); });
        frames({"Blood/blood0.png", "Blood/blood1.png", "Blood/blood2.png", "Blood/blood3.png", "Blood/blood4.png",
                              "Blood/blood5.png", "Blood/blood6.png", "Blood/blood7.png", "Blood/lv_bar01.png",
                              "Blood/lv_bar02.png", "Blood/lv_bar01_vip.png", "Blood/lv_bar02_vip.png", "Blood/blood_line.png",
                "Blood/bullet.png", "Item/key.png", "flag_01.png"});
        text(4, "Level up!");
        text(8, "EXP +#1");
        text(123, "Find the key");
        text(124, "Run");
        Overlays::swap(&links);
        ViewScene::swap(&scene);
        stage = engine::Scene::create();
        // The bars' holder as the battle's world layer holds them: a part of its scene.
        world = engine::ScenePartNode::create();
        stage->addChild(world);
        tresk::testsupport::asLaunchOf(stage, [&] { d.runWithScene(stage); });
        d.mainLoop(0.f);
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& l : logLines) std::printf("log: %s\n", l.c_str());
        Overlays::install(nullptr);
        ViewScene::install(nullptr);
        PlayerInfoManager::Instance().clear();
        engine::Director::getInstance().reset();
        engine::resetMediaState();
        engine::setLogSink(prevSink_);
        auto& fu = engine::FileUtils::getInstance();
        fu.setResourceRoot(savedRoot_);
        fu.setSearchPaths(savedPaths_);
        WorldTest::TearDown();
    }

    // Sheet frames of these names, all cut from one small picture.
    static void frames(const std::vector<std::string>& names) {
        const std::string picture = std::string(TRESK_FIXTURES) + "/battle_view/Media/sheet.png";
        for (const auto& n : names)
            engine::SpriteFrameCache::getInstance().addSpriteFrame(engine::SpriteFrame::create(picture, engine::Rect(0, 0, 8, 8)), n);
    }
    static void text(int id, const std::string& s) { battletest::addRow<config::common::TipsModule>(id * 10000 + 180)->Text = s; }

    // A bar on the stage, built as the entity view builds it at the battle scene's entry.
    BloodBar* bar(int type = 1, int relation = 0, int camp = 1, int key = 5) {
        return tresk::testsupport::asSceneEntry([&] {
            BloodBar* b = BloodBar::create();
            b->initWith(relation, camp, key, type);
            world->addChild(b);
            return b;
        });
    }
    // A stand-in for the battle's HUD window, opened on the stage as the scene opens it, for the
    // overlays that live inside it.
    engine::Node* hudWindow() { return tresk::testsupport::standInWindowOnScene(stage, "UILayer"); }
    // Takes a bar off the stage and lets the frame's autorelease pool go, so it is destroyed.
    static void drop(BloodBar* b) {
        b->removeFromParent();
        engine::Director::getInstance().mainLoop(0.f);
    }
    // Frames of the engine loop (actions and schedules), each of dt seconds.
    static void run(float seconds, float dt = 1.f / 30.f) {
        for (float t = 0.f; t < seconds - 1e-4f; t += dt) engine::Director::getInstance().mainLoop(dt);
    }
    bool logged(const std::string& part) const {
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // A player record for an entity key.
    static PlayInfo* player(int key, bool monthCard, bool awakened, int country = 1) {
        PlayInfo::DataForInit d;
        d.common.seatIndex = key;
        d.common.key = key;
        d.common.camp = 1;
        d.common.accountId = "acc-" + std::to_string(key);
        d.common.nickName = "p" + std::to_string(key);
        d.common.nationalFlag = country;
        d.common.heroLevel = awakened ? 30 : 1;
        PlayerInfoManager::Instance().addPlayer(d);
        PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByKey(key);
        if (p) p->monthCard = monthCard;
        return p;
    }

    OverlayDouble links;
    SceneDouble scene;
    engine::Scene* stage = nullptr;
    engine::Node* world = nullptr;
    std::vector<std::string> logLines;

private:
    engine::LogSink prevSink_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

}  // namespace overlaytest
