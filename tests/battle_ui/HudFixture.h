/*
 * Each test gets a fresh stage scene, with doubles put in place of the scene links, the panel
 * makers and the logic send sink. SetUp installs them before a HUD is built, so a test adjusts the
 * doubles and the map first, calls makeHud, and then reads nodes, recorded calls or decoded sends.
 * The fixture changes process-wide singletons, so TearDown removes the HUD while its neighbours
 * still stand, then uninstalls the doubles and restores the saved resource paths. A test that
 * needs a world layer also calls useWorld, which installs a third double for the control links.
 */
#pragma once

// The battle HUD on the product's layouts over a match world: a map row per test, the local
// seat, a recording double of the battle scene, the panel makers and the logic sends.

#include <gtest/gtest.h>
#include <fstream>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/ui/BattleChatLines.h"
#include "battle/ui/ControlLinks.h"
#include "battle/ui/UILayer.h"
#include "testkit/AppWays.h"
#include "battle/ui/WatchHudMakers.h"
#include "battle/view/GameLayer.h"
#include "battle/view/ViewLinks.h"
#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/fight/GameModeRecords.h"
#include "data/LogicLink.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "engine/media/MediaState.h"
#include "engine/ui/Text.h"
#include "net/ProtocolMap.h"
#include "session/NetworkStatusManager.h"
#include "protocol/PtoRegistry.h"
#include "room/room.pb.h"
#include "tests/battle/MatchFixture.h"
#include "util/Neighbour.h"
#include "tests/support/OpenedWindows.h"

namespace hudtest {

// Plain fields answer the scene's questions, so a test changes a field and the next query sees it.
// Music and sound requests are appended to one list, which therefore also keeps their order.
struct SceneDouble : ViewSceneLinks {
    bool scene = true, running = true, exercise = false, single = false, editor = false;
    float lag = 1000.f, response = 1000.f;
    int editorTeams = 0;
    std::vector<std::string> calls;
    // Ids count up from 100, so the first event played returns 100 and the second 101; stopping
    // the first is then recorded as "stop 100".
    int nextSound = 100;
    bool hasGameScene() const override { return scene; }
    bool isSingleMode() const override { return single; }
    bool isBattleRunning() const override { return running; }
    bool isExerciseMode() const override { return exercise; }
    float currentLagMs() const override { return lag; }
    float responseTimeMs() const override { return response; }
    bool hasPlayEditor() const override { return editor; }
    int playEditorTeamCount() const override { return editorTeams; }
    std::string battleMusic(int index) const override { return "music" + std::to_string(index); }
    void stopMusic() override { calls.push_back("stopMusic"); }
    void playMusic(const std::string& n) override { calls.push_back("music " + n); }
    int playEvent(const std::string& path, float) override {
        calls.push_back("sound " + path);
        return nextSound++;
    }
    void stopEventById(int id) override { calls.push_back("stop " + std::to_string(id)); }
    // Compares whole strings, so the prefix must be included: playing battleMusic(1) is recorded
    // as "music music1", and count("music1") stays 0.
    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
};

// The app's makers, whose tutorial state is the tutorial store's, with recording panels.
struct MakersDouble : WatchHudMakers {
    std::vector<std::string> made;
    std::vector<bool> settings;
    int spectate = 0;
    // Records the kind and hands back an empty node, so the HUD has something to attach without
    // the panel's own layout. makeWatch ends here too, so both ways of making a panel share one
    // list.
    engine::Node* make(const std::string& kind) override {
        made.push_back(kind);
        return engine::Node::create();
    }
    engine::Node* makeWatch(const std::string& kind, const UILayer&) override { return make(kind); }
    engine::Node* makeSettingPanel(bool restricted) override {
        // Setting panels are logged here by their flag and do not appear in `made`.
        settings.push_back(restricted);
        return engine::Node::create();
    }
    int spectateMode() const override { return spectate; }
};

// The scene's links as far as the HUD looks the world layer up: its views and followed hero.
struct WorldLinks : ControlLinks {
    // Borrowed pointer. While it is null the lookups give no view, key -1 and no map bounds.
    GameLayer* world = nullptr;
    ViewEntity* getViewByKey(int key) const override { return world ? world->getViewEntityByKey(key) : nullptr; }
    int getMainHeroKey() const override { return world ? world->getMainHeroKey() : -1; }
    bool hasWorldLayer() const override { return world != nullptr; }
    std::optional<std::array<float, 4>> squareMapBounds() const override {
        return world ? world->squareMapBounds() : std::nullopt;
    }
};

class HudTest : public battletest::MatchTest {
protected:
    // The seat SetUp makes local; player records meant to be the user's own must use it.
    static constexpr int kSeat = 1;

    void SetUp() override {
        MatchTest::SetUp();
        pto::PtoRegistry::initRegistry();
        auto& d = engine::Director::getInstance();
        d.reset();
        d.setFrameSize(1280, 720);
        d.setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ShowAll);
        auto& fu = engine::FileUtils::getInstance();
        // The file lookup settings are shared by the process, so they are kept here for TearDown
        // to put back.
        savedRoot_ = fu.getResourceRoot();
        savedPaths_ = fu.getSearchPaths();
        const std::string root = std::string(TRESK_SOURCE_DIR) + "/res";
        fu.setResourceRoot(root);
        fu.setSearchPaths({root, std::string(TRESK_SOURCE_DIR) + "/tests/fixtures"});
        // Process id and test name together keep test processes that run side by side from sharing
        // a settings file.
        dir_ = std::filesystem::temp_directory_path() / ("hud_" + std::to_string(::getpid()) + "_" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        engine::UserDefault::getInstance().setFilePath((dir_ / "settings.xml").string());
        engine::resetMediaState();
        stage = engine::Scene::create();
        tresk::testsupport::asLaunchOf(stage, [&] { d.runWithScene(stage); });
        // One frame of zero length runs with the stage before any double is installed, so nothing
        // from it reaches the recorders.
        d.mainLoop(0.f);
        ViewScene::swap(&scene);
        korvo_util::Neighbour<HudPanelMakers>::swap(&makers);
        NetworkStatusManager::getSingleton()->m_iPlayerIndex = kSeat;
        CUserGuideMgr::Instance()->fresherTask = 0;
        // The message arrives by reference, so its bytes are stored instead of a pointer to it.
        // The lambda captures this fixture, which is why TearDown must clear the sink.
        data::LogicLink::setSendSink([this](int id, const google::protobuf::MessageLite& m) {
            sent.emplace_back(id, m.SerializeAsString());
        });
        useMap(2, "{}");
        // As the battle scene's entry joins it, before the HUD is made.
        BattleChatLines::get().join();
    }
    void TearDown() override {
        // A derived fixture may already have removed the HUD and set the pointer to null; this
        // block is then skipped.
        if (hud) {
            // The HUD goes with the battle scene's leave.
            tresk::testsupport::asSceneLeave([this] {
                hud->deInit();
                hud->removeFromParent();
            });
            hud = nullptr;
        }
        BattleChatLines::get().leave();
        // Compared by address, so links that some other fixture or test installed are left alone.
        if (Controls::installed() == &worldLinks) Controls::install(nullptr);
        data::LogicLink::setSendSink(nullptr);
        korvo_util::Neighbour<HudPanelMakers>::install(nullptr);
        ViewScene::install(nullptr);
        NetworkStatusManager::getSingleton()->m_iPlayerIndex = 0;
        CUserGuideMgr::Instance()->fresherTask = 0;
        RoleInfoManager::s_Instance.m_watching = false;
        RoleInfoManager::s_Instance.m_gmSwitch = false;
        RoleInfoManager::s_Instance.m_mapInfo = SMapInfo();
        engine::Director::getInstance().reset();
        engine::resetMediaState();
        auto& fu = engine::FileUtils::getInstance();
        fu.setResourceRoot(savedRoot_);
        fu.setSearchPaths(savedPaths_);
        // With an error code the removal reports failure without throwing, so a leftover folder
        // cannot cut the rest of the teardown short.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        pto::PtoRegistry::deInit();
        MatchTest::TearDown();
    }

    // The current map: a row of the given type, room type and parameters (kind 1 unless set).
    void useMap(int type, const std::string& params, int roomType = 2, int kind = SMapInfo::kOfficial) {
        // The row has to be registered before it is looked up below, because the result of the
        // lookup is used without a null check.
        battletest::addMapRow(battletest::kMatchMap, type, params);
        // The table hands out const rows and addMapRow takes no room type, so the registered row
        // itself is edited in place.
        auto* row = const_cast<config::fight::GameOpenConfig*>(
            zeph::xconf::TableConfigs::get<config::fight::GameOpenConfig>(battletest::kMatchMap));
        row->RoomType = roomType;
        // The map info is built afresh, which drops whatever an earlier call had set, and only
        // then gets its kind.
        RoleInfoManager::s_Instance.m_mapInfo = SMapInfo(battletest::kMatchMap);
        RoleInfoManager::s_Instance.m_mapInfo.kind = kind;
    }

    // The battle's HUD, made as the battle scene's entry makes it: the tutorial judged then.
    UILayer* makeHud() {
        // MakersDouble does not override this query, so the answer comes from its base. Tutorial
        // state must be set before makeHud; a later change does not alter the flag passed to this
        // HUD.
        const bool tutorial = korvo_util::Neighbour<HudPanelMakers>::get().battleTutorialActive();
        hud = tresk::testsupport::openedOnScene<UILayer>(stage, "", 1, [](bool t) { return UILayer::create(t); }, tutorial);
        EXPECT_NE(hud, nullptr);
        return hud;
    }
    // The HUD finds `world` (null: none) through the scene's links, as in the battle scene.
    void useWorld(GameLayer* world) {
        // The pointer is set before the links are installed, so they never answer with a stale
        // world. Passing null uninstalls the links altogether, which differs from installed links
        // that report no world.
        worldLinks.world = world;
        Controls::install(world != nullptr ? &worldLinks : nullptr);
    }
    // Paths start at the HUD's root node, and makeHud must have run first.
    engine::Node* node(const std::string& path) const { return hud->hudRoot->getChildByPath(path); }
    template <class T>
    std::vector<T> sentOf() const {
        // Filters by protocol id and decodes each match, keeping send order. Messages of other
        // types are skipped, so an empty result means that none of type T was sent.
        std::vector<T> out;
        for (const auto& [id, bytes] : sent)
            if (id == zeph::net::ProtocolMap::idOf<T>()) {
                T m;
                m.ParseFromString(bytes);
                out.push_back(m);
            }
        return out;
    }
    static std::string textOf(const engine::Node* n) {
        if (auto* t = dynamic_cast<const engine::ui::Text*>(n)) return t->getString();
        if (auto* b = dynamic_cast<const engine::ui::TextBMFont*>(n)) return b->getString();
        return "<none>";
    }
    static bool visible(const engine::Node* n) { return n && n->isVisible(); }

    engine::Scene* stage = nullptr;
    UILayer* hud = nullptr;
    SceneDouble scene;
    MakersDouble makers;
    WorldLinks worldLinks;
    // Protocol id and serialized bytes of each logic send, oldest first.
    std::vector<std::pair<int, std::string>> sent;
    std::filesystem::path dir_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

}  // namespace hudtest
