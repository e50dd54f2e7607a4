/*
 * Records what the platform layer asks of its shell and its session link, so that a test can
 * compare the calls afterwards. Shell calls and subscribed notices are written as text into one
 * list, which keeps their order relative to each other. The link keeps outgoing messages as bytes
 * and passes incoming ones to the handler registered for their id. PlatformTest installs both as
 * process-wide pointers in SetUp, next to resets of the singletons the layer uses, and withdraws
 * them in TearDown before the objects are destroyed.
 */
#pragma once

// A recording shell and session link, a fresh host bridge, director and event system for
// every test of the device and platform layer.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <filesystem>

#include "engine/Director.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/UserDefault.h"
#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "events/LogicEventSystem.h"
#include "net/ProtocolMap.h"
#include "platform/AntiAddictionMgr.h"
#include "platform/DeviceManager.h"
#include "platform/HostNotices.h"
#include "platform/PlatformShell.h"
#include "platform/SDKManager.h"
#include "platform/SessionLink.h"
#include "protocol/PtoRegistry.h"
#include "util/Notices.h"

namespace platformtest {

// The public fields feed the getters, so a test sets them before it acts; the action methods
// append to calls. Tests compare the noted lines exactly, so a change of wording here has to be
// made in their expectations too.
class FakeShell : public platform::PlatformShell {
public:
    std::vector<std::string> calls;
    int scene = platform::kSceneNone;
    int region = 0, gateway = 0, server = 0;
    std::string userId;
    std::string country;
    float lat = 0.f, lon = 0.f;
    // Replacement texts for getTextByID, by id. An id that is not listed gets a made-up text.
    std::map<int, std::string> texts;

    // The layer's boxes are notices the running scene shows: noted as "box <text> <kind>" and
    // "confirm <text>".
    FakeShell() {
        // The handlers capture this, so they have to be stopped before the object goes. Copying is
        // deleted for the same reason: a copy would hold the same stop functions while the
        // handlers still wrote to the first object.
        hear<platform::ForcedLogoutNotice>([this](const platform::ForcedLogoutNotice& n) { note("box " + n.text + " logout"); });
        hear<platform::BindRefusedNotice>([this](const platform::BindRefusedNotice& n) { note("confirm " + n.text); });
        hear<platform::PlayTimeNotice>([this](const platform::PlayTimeNotice& n) {
            // n.kind indexes this array, so it must be 0, 1 or 2.
            const char* kinds[] = {"spent", "verify", "read"};
            note("box " + n.text + " " + kinds[n.kind]);
        });
    }
    ~FakeShell() override {
        for (const std::function<void()>& stop : stops_) stop();
    }
    FakeShell(const FakeShell&) = delete;
    FakeShell& operator=(const FakeShell&) = delete;

    // One loginCallBack with all its arguments. The line added to calls carries only the type, so
    // a test that cares about texts or channel reads logins.
    struct Login {
        int type;
        platform::LoginTexts texts;
        int channel;
    };
    std::vector<Login> logins;

    void note(const std::string& s) { calls.push_back(s); }

    int currentSceneType() override { return scene; }
    int regionId() override { return region; }
    int gatewayId() override { return gateway; }
    int serverType() override { return server; }
    void purgeRequest() override { note("purgeRequest"); }
    void loginCallBack(int type, const platform::LoginTexts& t, int channel) override {
        logins.push_back({type, t, channel});
        note("loginCallBack " + std::to_string(type));
    }
    void logoutCallBack(bool b) override { note(std::string("logoutCallBack ") + (b ? "true" : "false")); }
    void setIsMusicOn(bool on) override { note(std::string("setIsMusicOn ") + (on ? "true" : "false")); }
    void setMicOpen(bool open, bool) override { note(std::string("setMicOpen ") + (open ? "true" : "false")); }
    void trackEvent(const std::string& n, const std::string& d) override { note("trackEvent " + n + "|" + d); }
    void setGameUserInfo(int stage, GameUserInfo& info) override {
        // The fields are joined with bars, and an empty one is kept as two bars in a row. In
        // "4|Hero|0|0|1|Plimsox|0||0|0" the empty field is guildId and the last 0 is the creation
        // time.
        std::string s = "setGameUserInfo " + std::to_string(stage);
        for (auto* t : {&info.roleName, &info.roleId, &info.roleLevel, &info.zoneId, &info.serverName, &info.vipLevel,
                        &info.guildId, &info.balance})
            s += "|" + *t;
        note(s + "|" + std::to_string(info.createTime));
    }
    void showPlayTimeOverlay(bool show) override { note(std::string("overlay ") + (show ? "show" : "hide")); }
    void lobbyOpenAntiAddiction(bool open) override {
        note(std::string("lobbyOpenAntiAddiction ") + (open ? "true" : "false"));
    }
    void lobbySharePanelShowAdButton(int code) override { note("showAdButton " + std::to_string(code)); }
    void lobbyRemoveSharePanel() override { note("removeSharePanel"); }
    void stickSetReleased() override { note("stickReleased"); }
    void stickSetAngleToward(float x, float y) override {
        note("stickToward " + std::to_string(x) + "," + std::to_string(y));
    }
    void hudKey(bool pressed, int key, int type) override {
        note(std::string(pressed ? "keyPressed " : "keyReleased ") + std::to_string(key) + " " + std::to_string(type));
    }
    std::string roleUserId() override { return userId; }
    void setBindPhonePending(bool p) override { note(std::string("bindPhonePending ") + (p ? "true" : "false")); }
    void updateGameUserInfo(GameUserInfo& info) override {
        note("updateGameUserInfo");
        // Writes into the caller's struct. When Hero turns up in a later setGameUserInfo line, the
        // caller has passed on the struct that was filled here.
        info.roleName = "Hero";
    }
    void getFriendsInfoFromServer(int type, const std::string& id) override {
        note("getFriendsInfoFromServer " + std::to_string(type) + "|" + id);
    }
    std::string countryCode() override { return country; }
    float latitude() override { return lat; }
    float longitude() override { return lon; }
    void openVerificationHUD(engine::Node* parent) override { note("openVerificationHUD"); }
    std::string getTextByID(int id) override {
        auto it = texts.find(id);
        // The fallback names the id that was asked for, so 3093 reads as "text3093" and a test can
        // check the choice of text without filling texts.
        return it != texts.end() ? it->second : "text" + std::to_string(id);
    }
    void showToast(const std::string& t) override { note("toast " + t); }

private:
    // Subscribes to notices of type T and keeps the function that ends the subscription. The
    // parameter note hides the member function of that name, so the lambda calls the handler
    // passed in. That handler writes to calls through its own captured this.
    template <class T, class F>
    void hear(F note) {
        const uint64_t id = korvo_util::Notices<T>::listen(engine::doors::key(), [note](const T& n) {
            note(n);
            return true;
        });
        // id is captured by value because the stop function runs long after hear() has returned.
        stops_.push_back([id] { korvo_util::Notices<T>::stop(engine::doors::key(), id); });
    }
    std::vector<std::function<void()>> stops_;
};

// Keeps one handler for each message id and hands out a token with each registration, so the rules
// for replacing and removing handlers can be tested without a connection.
class FakeLink : public platform::SessionLink {
public:
    struct Sent {
        int id;
        std::string type;
        std::string bytes;
    };
    std::vector<Sent> sent;
    std::map<int, std::pair<Token, Handler>> handlers;
    // Counts up from 1, so two registrations of the same id can be told apart.
    Token nextToken = 1;
    std::vector<std::string> reports;
    std::vector<std::pair<std::string, float>> pings;
    std::vector<std::string> downloads;
    uint64_t matchId = 0;
    platform::DeviceSide* device = nullptr;

    void sendCmd(int id, std::unique_ptr<pto::Message> m) override {
        // The message is destroyed when sendCmd returns, so its type name and bytes are taken now;
        // tests parse the bytes back. The partial form serialises even when required fields are
        // unset.
        sent.push_back({id, m->GetTypeName(), m->SerializePartialAsString()});
    }
    Token registerHandler(engine::doors::Key, int id, Handler h) override {
        Token t = nextToken++;
        // A second registration of an id replaces the first one and its token.
        handlers[id] = {t, std::move(h)};
        return t;
    }
    void unregisterHandler(engine::doors::Key, int id, Token token) override {
        auto it = handlers.find(id);
        // Only the token of the current registration removes the handler. If an id was registered
        // with token 1 and again with token 2, a call with token 1 leaves the second handler in
        // place. An unknown id is ignored.
        if (it != handlers.end() && it->second.first == token) handlers.erase(it);
    }
    void setIsSendServerStateEvent(bool on) override { reports.push_back(std::string("reports ") + (on ? "on" : "off")); }
    void sendServerStateEvent(int type, int code, const std::string& ev, const std::string& detail, bool) override {
        reports.push_back("state " + std::to_string(type) + " " + std::to_string(code) + " " + ev + " " + detail);
    }
    void sendPingEvent(const std::string& target, float ms) override { pings.push_back({target, ms}); }
    void addDownload(const std::string& url) override { downloads.push_back(url); }
    uint64_t currentMatchId() override { return matchId; }
    void attachDevice(platform::DeviceSide* d) override { device = d; }

    // Delivers a message to the handler of its id, as the connection's dispatch does.
    template <class T>
    bool deliver(int id, T& m) {
        auto it = handlers.find(id);
        if (it == handlers.end()) return false;
        // Copied out of the map, so a handler that unregisters or replaces itself while running
        // does not destroy the function being called.
        auto h = it->second.second;
        auto view = pto::StockMessage<T>::borrow(m);
        // The handler gets the address of a local view, so it must not keep the pointer after
        // returning. It must also accept a null watcher.
        h(&view, nullptr);
        return true;
    }
    int countOf(const std::string& type) const {
        int n = 0;
        for (auto& s : sent) n += s.type == type;
        return n;
    }
};

// Subscribes to one event set and counts the fires (with the two ints when the record has them).
struct EventProbe : ILogicEventHandler {
    // Filled by probe(): the record's two ints, {0, 0} for a record of the expected type without
    // them, or a first value of -99 for a record of another type.
    std::vector<std::pair<int, int>> fires;
};

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        events_ = std::make_unique<LogicEventSystem>();
        pto::PtoRegistry::initRegistry();
        engine::Director::getInstance().reset();
        engine::HostBridge::getInstance().reset();
        // Records the exit code, so a test can check that the process was told to end. An empty
        // endCodes means no such request came.
        engine::HostBridge::getInstance().setEndProcessHook([this](int code) { endCodes.push_back(code); });
        // The layer is given the addresses of two fixture members, so TearDown has to withdraw
        // both before the fixture is destroyed.
        platform::installShell(&shell);
        platform::installSessionLink(&link);
        DeviceManager::s_Instance.resetForTesting();
        AntiAddictionMgr::s_Instance.Deinit();
        SDKManager::setCurrent(nullptr);
        // The process id keeps test processes that run at the same time from sharing a settings
        // file. Tests in one process reuse the path, and TearDown removes the folder between them.
        settingsDir_ = std::filesystem::temp_directory_path() / ("tresk-platform-" + std::to_string(::getpid()));
        std::filesystem::create_directories(settingsDir_);
        engine::UserDefault::getInstance().setFilePath((settingsDir_ / "settings.txt").string());
        engine::setLogSink([this](const std::string& l) { logLines.push_back(l); });
    }
    void TearDown() override {
        // The sink captures this, so it must not outlive the fixture.
        engine::setLogSink(nullptr);
        AntiAddictionMgr::s_Instance.Deinit();
        SDKManager::setCurrent(nullptr);
        platform::installShell(nullptr);
        platform::installSessionLink(nullptr);
        engine::HostBridge::getInstance().reset();
        engine::Director::getInstance().reset();
        events_.reset();
        std::filesystem::remove_all(settingsDir_);
    }

    engine::HostBridge& host() { return engine::HostBridge::getInstance(); }
    LogicEventSystem& events() { return *events_; }
    // Runs one frame, which runs the work handed to the engine thread.
    void frame(float dt = 0.f) { engine::Director::getInstance().mainLoop(dt); }

    // Subscribes p to a set. The handler holds p by reference, so the set must not fire once p is
    // gone. Args is the record type the test expects the event to carry.
    template <class Args>
    void probe(LogicEventSet& set, EventProbe& p) {
        set.RegisterCallback(engine::doors::key(), &p, [&p](const LogicEventArgs& a) {
            auto* rec = dynamic_cast<const Args*>(&a);
            // Chosen at compile time for each Args. A record with value1 must also have value2,
            // and the pair is stored, for example {25, 9}. For other records only the fire is
            // counted.
            if constexpr (requires(const Args& x) { x.value1; }) {
                p.fires.push_back(rec ? std::make_pair(rec->value1, rec->value2) : std::make_pair(-99, -99));
            } else {
                p.fires.push_back({rec ? 0 : -99, 0});
            }
            return true;
        });
    }

    // Looks for a substring in the lines logged since SetUp. Tests also use it the other way
    // round, to check that a token or payload did not reach the log.
    bool logged(const std::string& part) const {
        for (auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    FakeShell shell;
    FakeLink link;
    std::vector<int> endCodes;
    std::vector<std::string> logLines;
    std::unique_ptr<LogicEventSystem> events_;
    std::filesystem::path settingsDir_;
};

}  // namespace platformtest
