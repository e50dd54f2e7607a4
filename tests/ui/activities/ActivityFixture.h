#pragma once

// The activity windows' bench: the application's links over the screen harness, the activity
// list and seven-day data delivered as server frames, texts that show their id and arguments,
// and recording stand-ins for the jump dispatcher, the lobby openers, the store, the web window
// and the host page.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "activity/activity.pb.h"
#include "app/AppLinks.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "data/LogicLink.h"
#include "data/StoreSlots.h"
#include "data/activity/ActivityDataManager.h"
#include "engine/Value.h"
#include "engine/base/FileOps.h"
#include "engine/host/HostBridge.h"
#include "session/HttpFileDownload.h"
#include "session/SessionLinks.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/ScreenTestHarness.h"
#include "testkit/AppWays.h"
#include "tests/ui/UiFixture.h"
#include "tests/support/UiTexts.h"
#include "ui/common/MessageTip.h"
#include "ui/neighbours/GameCenterCalls.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/SceneManager.h"

namespace activitytest {

using engine::ui::TouchEventType;
using ui::neighbours::Neighbour;

// Every text reads "<id>:#1,#2,#3", so a test sees which text and which arguments (a
// placeholder without an argument reads as its number).
inline void registerTexts(std::initializer_list<int> ids) {
    for (int id : ids) {
        auto* r = new config::common::TipsModule;
        // Text 3004 is stored under 3004 * 10000 + 180 = 30040180, while the visible text carries
        // the short id, "3004:#1,#2,#3". The record is handed to the table by raw pointer and
        // nothing here deletes it; TearDown empties the tables.
        r->Id = id * 10000 + 180;
        r->Text = std::to_string(id) + ":#1,#2,#3";
        zeph::xconf::TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), r);
    }
}

// Entries are compared whole: has("jump 12000") does not find "jump 12000 ", whose trailing space
// stands before an empty parameter.
struct Calls {
    std::vector<std::string> log;
    bool has(const std::string& s) const {
        for (const auto& l : log)
            if (l == s) return true;
        return false;
    }
};

class Jumps : public ui::neighbours::LobbyJumpCalls {
public:
    explicit Jumps(Calls& c) : calls(c) {}
    void jumpUIByType(int code, const std::string& parameter, engine::Node*) override {
        calls.log.push_back("jump " + std::to_string(code) + " " + parameter);
    }
    void jumpWebViewByUrl(const std::string& url, engine::Node*) override { calls.log.push_back("web " + url); }
    void touchOpener(const std::string& name, int tag) override {
        calls.log.push_back(name + " " + std::to_string(tag));
    }
    void openItemDetail(int itemId) override { details.push_back(itemId); }
    // "12000;5" gives 12000 and the parameter "5", because atoi stops at the semicolon. Without a
    // semicolon the parameter is emptied, and a text that does not start with a number gives 0.
    int splitJumpText(const std::string& text, std::string& parameters) override {
        const size_t semi = text.find(';');
        parameters = semi == std::string::npos ? "" : text.substr(semi + 1);
        return std::atoi(text.c_str());
    }
    Calls& calls;
    std::vector<int> details;  // the items whose detail the lobby was asked to open
};

// Both answers are plain fields, so a test can take the lobby away or start the anniversary while
// a window is open.
class Lobby : public ui::neighbours::LobbyMatchCalls {
public:
    engine::Node* lobbyNode() override { return node; }
    bool anniversaryRunning() override { return anniversary; }
    engine::Node* node = nullptr;
    bool anniversary = false;
};

// Records the store window's openings; the panels' set-up and refreshes go to the app's answer.
class Views : public ui::neighbours::LobbyFeatureCalls {
public:
    explicit Views(Calls& c) : calls(c) {}
    // Needs app to be set: SetUp stores there what the swap returned, before a window can be
    // opened. The panels are thus set up by the application's code and only the store opening is
    // cut off.
    bool initPanel(const char* className, engine::Node* panel, int arg) override {
        return app->initPanel(className, panel, arg);
    }
    void refreshPanel(const char* className, engine::Node* panel) override { app->refreshPanel(className, panel); }
    void openNewStore(int tab, int subTab, int item, bool flag) override {
        // The flag is written as 1 or 0, so an opening reads like "store 2 2 -1 1".
        calls.log.push_back("store " + std::to_string(tab) + " " + std::to_string(subTab) + " " + std::to_string(item) +
                            " " + std::to_string(flag));
    }
    Calls& calls;
    ui::neighbours::LobbyFeatureCalls* app = nullptr;
};

class Web : public ui::neighbours::GameCenterCalls {
public:
    explicit Web(Calls& c) : calls(c) {}
    engine::Node* create(ui::neighbours::OpenedIn<GameCenter> in, const std::string& url) override {
        calls.log.push_back("GameCenter " + url);
        // Returns a real node under the name "GameCenter", so a test can find the opened window in
        // the scene as well as in the log.
        return tresk::testsupport::standInWindow("GameCenter", in.get());
    }
    Calls& calls;
};

// The downloads' folder is the test's scratch folder.
class Files : public session::PlatformLink {
public:
    std::string externalDir() override { return dir; }
    std::string dir;
};

class ActivityWindowsTest : public ::testing::Test {
protected:
    // The order matters. The texts are registered before a window can draw them, and the links are
    // installed before the swaps, so that each swap returns the application's own object for
    // TearDown to put back.
    void SetUp() override {
        h = std::make_unique<tresk::testsupport::ScreenTestHarness>();
        registerTexts({3004, 456, 457, 9501, 9502, 9503, 9504, 9507, 9508, 9509, 9512, 10708, 10716, 15033, 40050, 40051,
                       40052, 40053, 40054, 40055, 40056, 40057, 40058, 190013, 190014, 190015, 190016, 191101});
        SceneManager::destroyInstance();
        app::installLinks();
        ActivityDataManager::Instance()->init();
        scene = uitest::TestCommonScene::create();
        h->runScene(scene);
        lobby.node = scene;
        prevJumps = Neighbour<ui::neighbours::LobbyJumpCalls>::swap(&jumps);
        prevLobby = Neighbour<ui::neighbours::LobbyMatchCalls>::swap(&lobby);
        prevViews = Neighbour<ui::neighbours::LobbyFeatureCalls>::swap(&views);
        views.app = prevViews;
        prevWeb = Neighbour<ui::neighbours::GameCenterCalls>::swap(&web);
        files.dir = h->scratchDir().string();
        prevFiles = korvo_util::Neighbour<session::PlatformLink>::swap(&files);
        auto& host = engine::HostBridge::getInstance();
        // The lambda keeps m by value; it points to a string literal, which outlives the loop.
        // Both host methods also keep this, so TearDown has to reset the bridge while the fixture
        // still exists.
        for (const char* m : {"openUrl"})
            host.setMethod(m, "(Ljava/lang/String;)V", [this, m](const std::vector<engine::HostValue>& a) {
                calls.log.push_back(std::string(m) + " " + std::get<std::string>(a.at(0)));
                return engine::HostValue{};
            });
        host.setMethod("showWebPageWithURL", "(Ljava/lang/String;I)V", [this](const std::vector<engine::HostValue>& a) {
            calls.log.push_back("host " + std::get<std::string>(a.at(0)) + " " + std::to_string(std::get<int>(a.at(1))));
            return engine::HostValue{};
        });
    }
    void TearDown() override {
        tresk::testsupport::asSceneLeave([&] { scene->removeAllChildrenWithCleanup(true); });
        MessageTip::deinit();
        // From here the slots get the application's objects back. They must not keep pointing at
        // jumps, lobby, views, web or files, which are members and end with the fixture.
        Neighbour<ui::neighbours::LobbyJumpCalls>::swap(prevJumps);
        Neighbour<ui::neighbours::LobbyMatchCalls>::swap(prevLobby);
        Neighbour<ui::neighbours::LobbyFeatureCalls>::swap(prevViews);
        Neighbour<ui::neighbours::GameCenterCalls>::swap(prevWeb);
        // Runs before the platform link is swapped back, so the external folder is still the
        // scratch folder while the cache is cleared.
        HttpFileDownload::getInstance()->clearDownloadCache();
        korvo_util::Neighbour<session::PlatformLink>::swap(prevFiles);
        engine::HostBridge::getInstance().reset();
        ActivityDataManager::Instance()->unregisterHandlers();
        ActivityDataManager::Instance()->clear();
        ActivityDataManager::Instance()->clearActivityPictureCacheData();
        app::uninstallLinks();
        SceneManager::destroyInstance();
        h.reset();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }

    // A window as the lobby opens it: made by class name, set up by the feature calls, in the
    // press of the lobby's button.
    template <class W>
    W* open(const char* className, int arg, const char* childName, int z = 0) {
        // Lives until the function returns, so that making, setting up and adding the window all
        // happen inside one press on the scene.
        const auto press = tresk::testsupport::pressOf(scene);
        engine::Node* made = ui::neighbours::WindowMakers::make(className);
        auto* w = dynamic_cast<W*>(made);
        EXPECT_NE(w, nullptr) << className;
        if (w == nullptr) return nullptr;
        // This hold carries the window through initPanel until the scene has taken it. The release
        // below gives back only this hold, so a window that initPanel refused is not kept and null
        // is returned in its place.
        w->retain();
        const bool ok = Neighbour<ui::neighbours::LobbyFeatureCalls>::get().initPanel(className, w, arg);
        EXPECT_TRUE(ok) << className;
        if (ok) scene->addChild(w, z, childName);
        w->release();
        return ok ? w : nullptr;
    }

    // Files the downloader holds completely, by address.
    void downloaded(const std::vector<std::pair<std::string, std::string>>& held) {
        // Writes the files first, then the record that names each address as complete, and calls
        // init() last, when both are on disk. An address not in held counts as not downloaded. A
        // failed ASSERT leaves only this helper; the test itself goes on.
        engine::ValueMap record;
        for (const auto& [url, bytes] : held) {
            record[url] = engine::Value(true);
            ASSERT_TRUE(engine::FileOps::writeStringToFile(bytes, HttpFileDownload::getLocalFilePathFromURL(url)));
        }
        ASSERT_TRUE(engine::FileOps::writeStringToFile(engine::PropertyList::toXml(record),
                                                       (h->scratchDir() / HttpFileDownload::kRecordFile).string()));
        HttpFileDownload::getInstance()->init();
    }

    // The server sends a message and the client handles it.
    template <class M>
    void serverSends(const M& m) {
        // Connects on first use, and again after a test has called disconnect(), so a test that
        // wants to stay offline must not send through here.
        ASSERT_TRUE(h->connected() || h->connect());
        ASSERT_TRUE(h->deliver(data::LogicLink::idOf<M>(), m));
        h->handleAll();
    }
    template <class M>
    std::vector<M> sent() {
        const int id = data::LogicLink::idOf<M>();
        // The wait's result is not checked: if nothing was sent the list comes back empty, so
        // callers assert its size. To prove that nothing was sent, use sentFrames instead, which
        // needs no wait.
        h->waitForSent(id);
        return h->sentOf<M>(id);
    }

    static engine::Node* at(const engine::Node* n, const std::string& path) { return n ? n->getChildByPath(path) : nullptr; }
    static std::string textAt(const engine::Node* n, const std::string& path) {
        auto* t = dynamic_cast<engine::ui::Text*>(at(n, path));
        return t != nullptr ? t->getString() : "<none>";
    }
    static bool shownAt(const engine::Node* n, const std::string& path) {
        engine::Node* c = at(n, path);
        return c != nullptr && c->isVisible();
    }
    // Calls the widget's listener directly with Began and then Ended, without asking whether the
    // widget is visible or enabled; tests check those states themselves. The listener is fetched
    // again for Ended, and this function does not use the widget after that call, which may have
    // closed its window.
    static void press(engine::Node* w) {
        auto* b = dynamic_cast<engine::ui::Widget*>(w);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->getTouchEventListener()) << b->getName();
        tresk::testsupport::asPressOf(b, [&] { b->getTouchEventListener()(b, TouchEventType::Began); });
        tresk::testsupport::asPressOf(b, [&] { b->getTouchEventListener()(b, TouchEventType::Ended); });
    }
    static void pressAt(engine::Node* n, const std::string& path) { press(at(n, path)); }
    std::string tipText() { return tresk::testsupport::shownTip(); }

    std::unique_ptr<tresk::testsupport::ScreenTestHarness> h;
    uitest::TestCommonScene* scene = nullptr;
    // Must stay declared before jumps, views and web, which bind a reference to it when they are
    // constructed.
    Calls calls;
    Jumps jumps{calls};
    Lobby lobby;
    Views views{calls};
    Web web{calls};
    ui::neighbours::LobbyJumpCalls* prevJumps = nullptr;
    ui::neighbours::LobbyMatchCalls* prevLobby = nullptr;
    ui::neighbours::LobbyFeatureCalls* prevViews = nullptr;
    ui::neighbours::GameCenterCalls* prevWeb = nullptr;
    Files files;
    session::PlatformLink* prevFiles = nullptr;
};

}  // namespace activitytest
