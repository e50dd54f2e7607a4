/*
 * Puts recording fakes in place of the game's neighbours for the length of one test. A window
 * under test asks a fake for state, which comes from plain fields the test sets, and its commands
 * end up as short strings in a log, so a test can compare both content and order. Messages to the
 * server take another path: a sink stores them serialized in `sent`, and sentOf() turns them back
 * into typed messages. SetUp clears global state before it starts the scene, and TearDown closes
 * the windows before it removes the fakes they call.
 */
#pragma once

// The settings windows on the stand-in's director: a common scene with the boxes, UI texts
// "T<id>", recording neighbours (scene manager, battle, city, lobby, stores), a real SDK binding
// whose host calls are recorded, and the logic connection's sends caught (or refused).

#include <functional>
#include "testkit/AppWays.h"
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "data/LogicLink.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/base/UserDefault.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "platform/DeviceManager.h"
#include "platform/SDKManager_Android.h"
#include "protocol/PtoRegistry.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/UiFixture.h"
#include "ui/features/settings/SettingPanel.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/neighbours/BattleSceneCalls.h"
#include "ui/neighbours/CityCalls.h"
#include "ui/neighbours/GameCenterCalls.h"
#include "ui/neighbours/LobbyCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SceneManagerCalls.h"
#include "ui/neighbours/SettingsStoreCalls.h"
#include "engine/base/DoorKeyRing.h"

namespace settingstest {

using ui::neighbours::Neighbour;

// Queries answer from the fields, which a test may change at any time before the call. Commands
// are logged with bools as 1 or 0, so enterStartScene(true) leaves "enterStartScene 1".
struct FakeSceneManager : ui::neighbours::SceneManagerCalls {
    int scene = 3;
    int region = 0, gateway = 0, server = 0;
    // Borrowed: the fixture's `sdk` owns the object, and SetUp sets this pointer as soon as it has
    // made one.
    SDKManager* sdkManager = nullptr;
    std::vector<std::string> calls;
    int sceneType() override { return scene; }
    int regionId() override { return region; }
    int gatewayId() override { return gateway; }
    int serverType() override { return server; }
    void touchService(const std::string& id) override { calls.push_back("touchService " + id); }
    void enterStartScene(bool b) override { calls.push_back(std::string("enterStartScene ") + (b ? "1" : "0")); }
    void logout() override { calls.push_back("logout"); }
    SDKManager* sdk() override { return sdkManager; }
};

// SetUp installs this one object in both the battle and the lobby slot, so their commands share a
// log in call order. The city slot gets FakeCity instead, so a shadow call made through that slot
// reads "city shadow 1" and not "shadow 1".
struct FakeWorld : ui::neighbours::BattleSceneCalls, ui::neighbours::CityCalls, ui::neighbours::LobbyCalls {
    std::vector<std::string> calls;
    bool game = true, exercise = false, matching = false;
    bool hasGameScene() override { return game; }
    bool isExercise() override { return exercise; }
    void markLeaving() override { calls.push_back("markLeaving"); }
    // The two flags are written without a space: exitGameScene(true, false) logs "exit 10".
    void exitGameScene(bool a, bool b) override { calls.push_back(std::string("exit ") + (a ? "1" : "0") + (b ? "1" : "0")); }
    void sendLeaveBattle() override { calls.push_back("sendLeaveBattle"); }
    void setBodyShadowVisible(bool v) override { calls.push_back(std::string("shadow ") + (v ? "1" : "0")); }
    bool isMatching() override { return matching; }
};

// Both shadow calls land in one log, told apart by the receiving interface.
struct FakeCity : ui::neighbours::CityCalls {
    // Null until SetUp aims it at world.calls. The override writes straight through it, so it has
    // to be set before the city neighbour is called.
    std::vector<std::string>* calls = nullptr;
    void setBodyShadowVisible(bool v) override { calls->push_back(std::string("city shadow ") + (v ? "1" : "0")); }
};

struct FakeStores : ui::neighbours::SettingsStoreCalls {
    bool serial = false, invite = false;
    int best = -1;
    std::vector<std::string> calls;
    bool serialOpen() override { return serial; }
    bool inviteRewardEnabled() override { return invite; }
    int bestMatchArea() override { return best; }
    void initEquipPropertyCfg() override { calls.push_back("initEquipPropertyCfg"); }
    // Draws nothing and ignores the node; the log line is the whole result. Id 5 with count 2 and
    // detail gives "item 5 2 detail", and without detail "item 5 2".
    void setItemNodeView(engine::Node*, int id, int count, bool detail) override {
        calls.push_back("item " + std::to_string(id) + " " + std::to_string(count) + (detail ? " detail" : ""));
    }
};

// The Android binding, with the one request it leaves to the host's own flow counted.
struct RecordingSdk : SDKManager_Android {
    // Goes up by one per realNameAuth() call. The override doesn't call its base, while the rest
    // of the binding runs as inherited.
    int realNameAsks = 0;
    void realNameAuth() override { ++realNameAsks; }
};

// The sink sees a message only by reference and through its base type. Keeping the id with the
// serialized bytes gives a copy that outlives the call and can later be parsed as the concrete
// type.
struct Sent {
    int id;
    std::string bytes;
};

// Registers a UI text as the table loader would: text id N reads "T<N>".
inline void registerText(int id, const std::string& text) {
    // The record is built as text: key, length, then the text itself. Id 40100 with "T40100"
    // becomes "401000180 6 T40100". Widening to 64 bits before the multiplication matters for ids
    // above 214748, whose key would no longer fit a 32-bit int.
    auto rec = configtest::readRecord<config::common::TipsModule>(std::to_string(int64_t{id} * 10000 + 180) + " " +
                                                                  std::to_string(text.size()) + " " + text + " \n");
    // The unique_ptr gives up ownership here, so the record outlives this function.
    zeph::xconf::TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), rec.release());
}
inline void registerText(int id) { registerText(id, "T" + std::to_string(id)); }

// The fakes are members and the neighbour slots hold plain pointers to them, so the slots must be
// emptied before the fixture is destroyed. A derived fixture that overrides SetUp has to call this
// one first, as it creates the scene and the sdk.
class SettingsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A test whose window shows a text outside this list has to register it itself. 50000 and
        // 50001 are the texts the sensor tip's detail page uses as addresses.
        for (int id : {40100, 40101, 40102, 40105, 2004, 2603, 180005, 2001, 2007, 10455, 10457, 191202, 3004,
                       50000, 50001})
            registerText(id);
        pto::PtoRegistry::initRegistry();
        engine::HostBridge::getInstance().reset();
        DeviceManager::s_Instance.resetForTesting();
        clearSettings();
        city.calls = &world.calls;
        Neighbour<ui::neighbours::SceneManagerCalls>::swap(&sm);
        Neighbour<ui::neighbours::BattleSceneCalls>::swap(&world);
        Neighbour<ui::neighbours::CityCalls>::swap(&city);
        Neighbour<ui::neighbours::LobbyCalls>::swap(&world);
        Neighbour<ui::neighbours::SettingsStoreCalls>::swap(&stores);
        // Made after the bridge was reset, so any host call from its construction onwards appears
        // in hostCalls().
        sdk = std::make_unique<RecordingSdk>();
        sm.sdkManager = sdk.get();
        acceptSends(true);
        // This manager is a singleton and keeps its values between tests, hence the same reset
        // here and in TearDown.
        RoleInfoManager::s_Instance.m_chosenMatchArea = 0;
        RoleInfoManager::s_Instance.m_matchAreaInfo.reset();
        scene = startCommonScene();
        tresk::testsupport::asSceneEntry([] { PopBoxesManager::Instance()->init(); });
    }
    // Boxes, toast and scene go first, while the fakes and the sdk still exist, so code that runs
    // as windows close finds the same neighbours as during the test. After that the sink, the sdk
    // and the slots can go.
    void TearDown() override {
        PopBoxesManager::Instance()->deInit();
        PopBoxesManager::destroy();
        MessageTip::deinit();
        UiTest::TearDown();
        data::LogicLink::setSendSink(nullptr);
        data::LogicLink::invoker().clearHandler(engine::doors::key());
        sdk.reset();
        // The unary plus turns each captureless lambda into a plain function pointer. Without it
        // the five lambdas would have five different types and could not form one list to loop
        // over.
        for (auto* reset : {+[] { Neighbour<ui::neighbours::SceneManagerCalls>::install(nullptr); },
                            +[] { Neighbour<ui::neighbours::BattleSceneCalls>::install(nullptr); },
                            +[] { Neighbour<ui::neighbours::CityCalls>::install(nullptr); },
                            +[] { Neighbour<ui::neighbours::LobbyCalls>::install(nullptr); },
                            +[] { Neighbour<ui::neighbours::SettingsStoreCalls>::install(nullptr); }})
            reset();
        RoleInfoManager::s_Instance.m_chosenMatchArea = 0;
        RoleInfoManager::s_Instance.m_matchAreaInfo.reset();
        clearSettings();
        DeviceManager::s_Instance.resetForTesting();
        engine::HostBridge::getInstance().reset();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }

    // Accepted sends are caught; refused ones go to the logic connection, which is not up.
    void acceptSends(bool on) {
        if (on) {
            // The sink captures `this`, so it must not outlive the fixture; TearDown sets it back
            // to null.
            data::LogicLink::setSendSink(
                [this](int id, const google::protobuf::MessageLite& m) { sent.push_back({id, m.SerializeAsString()}); });
        } else {
            data::LogicLink::setSendSink(nullptr);
        }
    }
    // Returns the messages of one type in sending order, or an empty vector if there were none.
    // Nothing is taken out of `sent`, so a second call also returns the earlier ones and counts
    // run from the start of the test.
    template <class T>
    std::vector<T> sentOf() {
        std::vector<T> out;
        for (const Sent& s : sent) {
            if (s.id != data::LogicLink::idOf<T>()) continue;
            T m;
            m.ParseFromString(s.bytes);
            out.push_back(m);
        }
        return out;
    }
    // The toast on screen, or "" when there is none.
    std::string tipText() {
        // A toast whose label is not found under the path also gives "", so an empty result alone
        // doesn't prove that no toast exists.
        MessageTip* tip = MessageTip::getInstance();
        if (tip == nullptr || tip->getRoot() == nullptr) return "";
        auto* label = tip->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips");
        return label != nullptr ? label->getString() : "";
    }
    // Call this between two steps, so that tipText() afterwards shows just what the second step
    // raised.
    void clearTip() { MessageTip::deinit(); }
    // Every host method called, answered or not.
    std::vector<std::string> hostCalls() {
        // Names only, in call order; arguments have to be read from the bridge's own records.
        std::vector<std::string> out;
        for (const auto& c : engine::HostBridge::getInstance().getCalls()) out.push_back(c.name);
        return out;
    }
    // Deletes the keys instead of writing defaults, so hasKey() is false and readers fall back on
    // their own default. A setting missing from this list would carry over into the next test.
    static void clearSettings() {
        for (const char* k : {"isMusicOn", "isSoundEffctOn", "isHighShadowOn", "isAtkRangeOn", "isFixedRocker", "ShowFlag",
                              "isNotificationOn", "isAutoSelectSkill_NEW", "LanguageSelect", "TipsForSensor"})
            engine::UserDefault::getInstance().deleteValueForKey(k);
    }
    void key(engine::KeyCode code) {
        director().getEventDispatcher().dispatchKey(code, true);
        director().getEventDispatcher().dispatchKey(code, false);
    }
    // Touches the widget's centre through the event dispatcher instead of calling its handler, so
    // hit testing takes part. A button of 80 by 40 is touched at its local point (40, 20). The
    // assertions end this helper only; the calling test goes on after a failed one.
    static void press(engine::Node* n) {
        ASSERT_NE(n, nullptr);
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isAncestorsVisible() && w->isVisible()) << n->getName();
        auto& events = engine::Director::getInstance().getEventDispatcher();
        const engine::Size& s = w->getContentSize();
        engine::Vec2 p = w->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
        events.touchBegan(1, p);
        events.touchEnded(1, p);
    }
    // Replaces the field's whole text directly, without a touch or key event.
    static void type(engine::Node* field, const std::string& text) {
        auto* f = dynamic_cast<engine::ui::TextField*>(field);
        ASSERT_NE(f, nullptr);
        f->setString(text);
    }

    // The panel as the lobby's and the battle's buttons open it, on its three switches; added
    // under `name`.
    SettingPanel* openPanel(bool showExit, bool showReturn, bool inBattle,
                            const std::string& name = SettingPanel::kChildName) {
        // A failure is reported but the null is still returned, because a fatal assertion can't be
        // used in a function that returns a value. A second panel in the same scene needs a name
        // of its own to be found by it.
        SettingPanel* p = tresk::testsupport::openedOnScene<SettingPanel>(
            scene, name, 0, [](bool exitShown, bool returnShown, bool battle) {
                return SettingPanel::createSettingPanel(exitShown, returnShown, battle);
            },
            showExit, showReturn, inBattle);
        EXPECT_NE(p, nullptr);
        return p;
    }

    FakeSceneManager sm;
    FakeWorld world;
    FakeCity city;
    FakeStores stores;
    std::unique_ptr<RecordingSdk> sdk;
    std::vector<Sent> sent;
    uitest::TestCommonScene* scene = nullptr;
};

}  // namespace settingstest
