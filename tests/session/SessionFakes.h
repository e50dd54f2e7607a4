/*
 * Stands in for the UI, data, platform, battle scene and battle connection that session code
 * reaches through its link interfaces. Many calls append a line of text to one shared CallLog, so
 * a test can check the order of effects across the fakes, while queries answer mostly from public
 * fields the test sets beforehand. FakeUi also listens for session notices and turns them into log
 * lines and callbacks the test can press. Fakes owns the log and the five fakes, puts them behind
 * the links and takes them away when it goes out of scope.
 */
#pragma once

// Recording fakes of the layers above the connections, installed by the tests.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle.pb.h"
#include "net/Message.h"
#include "engine/base/DoorKeyRing.h"
#include "session/SessionLinks.h"
#include "session/SessionNotices.h"
#include "util/Notices.h"
#include "user/user.pb.h"

namespace sessiontest {

// Every call as one line, in order, across all fakes.
struct CallLog {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    void clear() { lines.clear(); }
    // Counts whole-line matches, adding each comparison's bool as 0 or 1: "battle close" does not
    // match a logged "battle close 3".
    size_t count(const std::string& s) const {
        size_t n = 0;
        for (const auto& l : lines) n += l == s;
        return n;
    }
};

class FakeUi : public session::UiLink {
public:
    // Hears the connection's own wait, its net-error box and the box's switch as the running
    // scene does, and the logic connection up as the start scene does (while startHears).
    explicit FakeUi(CallLog& log)
        : log_(log),
          waits_(korvo_util::Notices<session::ConnectionWaitNotice>::listen(
              engine::doors::key(), [this](const session::ConnectionWaitNotice& n) {
                  log_.add(n.out ? "linking " + n.text : std::string("hide linking"));
                  return true;
              })),
          boxes_(korvo_util::Notices<session::NetErrorBoxNotice>::listen(
              engine::doors::key(), [this](const session::NetErrorBoxNotice& n) {
                  showNetErrorBox(n);
                  return true;
              })),
          boxesOff_(korvo_util::Notices<session::NetErrorBoxesOffNotice>::listen(
              engine::doors::key(), [this](const session::NetErrorBoxesOffNotice&) {
                  log_.add("net-error boxes off");
                  return true;
              })),
          connected_(korvo_util::Notices<session::StartSceneConnectedNotice>::listen(
              engine::doors::key(), [this](const session::StartSceneConnectedNotice& n) {
                  // Returning false tells the sender that nobody took the notice, and nothing is
                  // logged. Otherwise the line goes in before onFirstConnected runs, so whatever
                  // that hook triggers is logged after "start first connected".
                  if (!startHears) return false;
                  log_.add(n.first ? "start first connected" : "start second connected");
                  if (n.first && onFirstConnected) onFirstConnected();
                  return true;
              })) {}
    // The listeners capture this, so each must be stopped with the id its listen returned before
    // the object goes.
    ~FakeUi() override {
        korvo_util::Notices<session::ConnectionWaitNotice>::stop(engine::doors::key(), waits_);
        korvo_util::Notices<session::NetErrorBoxNotice>::stop(engine::doors::key(), boxes_);
        korvo_util::Notices<session::NetErrorBoxesOffNotice>::stop(engine::doors::key(), boxesOff_);
        korvo_util::Notices<session::StartSceneConnectedNotice>::stop(engine::doors::key(), connected_);
    }
    // A copy would share the listener ids, stop them a second time, and leave the callbacks
    // pointing at the first object.
    FakeUi(const FakeUi&) = delete;
    FakeUi& operator=(const FakeUi&) = delete;
    int sceneType() override { return scene; }
    bool startSceneReady() override { return startReady; }
    bool startSceneAwaitsFirstConnect() override { return awaitsFirst; }
    bool startSceneAwaitsSecondConnect() override { return awaitsSecond; }
    session::LoginData loginData() override { return login; }
    std::string reconnectToken() override { return token; }
    std::string reconnectUserId() override { return uid; }
    void initLoginOpData(pto::user::CLogin& l) override {
        l.set_major(1);
        l.set_minor(2);
        l.set_micro(3);
    }

    int scene = 3;  // the lobby
    bool startReady = true;
    bool awaitsFirst = false;
    bool awaitsSecond = false;
    bool startHears = true;  // false: a start scene being left
    std::function<void()> onFirstConnected;
    session::LoginData login;
    std::string token;
    std::string uid;
    // The buttons of the latest error box, replaced by each new box. The test calls them to press;
    // one is null when the notice carried no callback for it, so check before calling.
    Callback sure;
    Callback cancel;

private:
    // The buttons run as the box runs them: only while the box's re-check passes.
    void showNetErrorBox(const session::NetErrorBoxNotice& n) {
        const korvo_util::BoxAbout& about = n.about;
        // The subject is added only when the notice names a field: text "#12", field "match" and
        // id "9" give "error box #12 about match 9".
        log_.add("error box " + n.text + (about.field.empty() ? "" : " about " + about.field + " " + about.id));
        // Wraps a button so that the re-check runs at press time, not when the box is shown; a
        // non-empty answer drops the press silently. Both callables are captured by value because
        // the notice is only a reference and may be gone by the time the test presses. A null
        // callback stays null instead of becoming a wrapper around nothing.
        auto checked = [recheck = about.recheck](const Callback& press) -> Callback {
            if (!press) return nullptr;
            return [recheck, press] {
                if (recheck().empty()) press();
            };
        };
        sure = checked(n.sure);
        cancel = checked(n.cancel);
    }

    CallLog& log_;
    // Declared after the public fields, because members are initialised in declaration order:
    // startHears and onFirstConnected are already set when listening begins.
    uint64_t waits_;
    uint64_t boxes_;
    uint64_t boxesOff_;
    uint64_t connected_;
};

class FakeData : public session::DataLink {
public:
    explicit FakeData(CallLog& log) : log_(log) {}
    // Makes a text recognisable by its id in the log: id 12 reads "#12".
    std::string text(int id) override { return "#" + std::to_string(id); }
    int64_t serverTimeSeconds() override { return now; }
    int matchArea() override { return area; }
    // Stores and logs, so a later matchArea() answers the new value. A test that writes the area
    // field directly leaves no line.
    void setMatchArea(int a) override {
        area = a;
        log_.add("area " + std::to_string(a));
    }
    std::string ownUserId() override { return "u-77"; }
    std::string frameServerAddress() override { return "10.0.0.9"; }
    int frameServerPort() override { return 7001; }
    void setGmFlag(bool on) override { gm = on; }
    void setBindPhoneTip(bool on) override { bindTip = on; }
    void setSerialCodeOpen(bool on) override { serial = on; }
    void setInviteRewardEnabled(bool on) override { invite = on; }
    void setCreativeWorkshopOpen(bool on) override { workshop = on; }
    void requestHistoryChatRecords() override { log_.add("chat history"); }

    int64_t now = 1000;
    int area = 5;
    // These start true so that a setter called with false leaves a visible change; the setters
    // write no log line.
    bool gm = true, bindTip = true, serial = true, invite = true, workshop = true;

private:
    CallLog& log_;
};

class FakePlatform : public session::PlatformLink {
public:
    explicit FakePlatform(CallLog& log) : log_(log) {}
    // Keeps the callback for the test to call itself, which is how it plays a change of network.
    void setNetworkStatusChanged(engine::doors::Key, std::function<void()> cb) override { networkChanged = std::move(cb); }
    void queryBindPhone(int kind) override { log_.add("query bind phone"); }
    void initAntiAddiction(const pto::user::SGMSwitch&) override { log_.add("anti addiction"); }
    std::string packageName() override { return "com.example.game.android"; }
    std::string phoneBrand() override { return "Brand X"; }
    std::string buildVersion() override { return "13"; }
    int simOperator() override { return 1; }
    int netType() override { return 4; }
    int signalStrength() override { return signal; }
    std::string versionString() override { return "1.2.3"; }
    std::string externalDir() override { return dir; }
    // Only the host reaches the log; the count is dropped, so a test cannot check it here.
    void pingHost(const std::string& host, int count) override { log_.add("ping " + host); }

    std::function<void()> networkChanged;
    int signal = -70;
    std::string dir;

private:
    CallLog& log_;
};

class FakeBattleScene : public session::BattleSceneLink {
public:
    explicit FakeBattleScene(CallLog& log) : log_(log) {}
    bool battleScenePresent() override { return present; }
    bool battleRunning() override { return running; }
    bool networkBattle() override { return network; }
    // Logs the request and changes nothing else: present and running keep their values until the
    // test sets them.
    void exitGameScene(bool, bool) override { log_.add("exit battle"); }
    void sendLeaveBattle() override { log_.add("leave battle"); }
    bool leaveReportsMatch() override { return reports; }
    void setServerFrame(int frame) override { log_.add("server frame " + std::to_string(frame)); }

    bool present = true;
    bool running = true;
    bool network = true;
    bool reports = true;

private:
    CallLog& log_;
};

class FakeBattleLink : public session::BattleLink {
public:
    enum State { kDown, kConnecting, kUp };
    explicit FakeBattleLink(CallLog& log) : log_(log) {}
    bool isConnected() override { return state == kUp; }
    bool isConnecting() override { return state == kConnecting; }
    // Leaves state as it is, unlike reconnect, so the test decides when the link counts as up.
    // Address "h", port 7001, match 42 and index 3 log "battle connect h:7001 42 3".
    void connect(const std::string& a, int p, uint64_t m, int i) override {
        log_.add("battle connect " + a + ":" + std::to_string(p) + " " + std::to_string(m) + " " + std::to_string(i));
    }
    void reconnect(const std::string& a, int p, uint64_t m, int i, int kind) override {
        log_.add("battle reconnect " + a + ":" + std::to_string(p) + " " + std::to_string(m) + " " +
                 std::to_string(i) + " " + std::to_string(kind));
        // The outcome is chosen in advance through afterReconnect: by default the link then
        // reports connecting, and kUp makes the reconnect succeed at once.
        state = afterReconnect;
    }
    void close(int reason, bool flag) override {
        log_.add("battle close " + std::to_string(reason));
        state = kDown;
    }
    bool sendCmd(pto::Message* message, bool reliable) override {
        // Takes ownership, so the message is deleted on return whatever its type, and the caller
        // must not touch it afterwards. Details are logged before that, and only for
        // CNetReconnect; other messages leave no trace, yet the send still reports true.
        std::unique_ptr<pto::Message> owned(message);
        if (auto* r = pto::message_cast<pto::battle::CNetReconnect>(message)) {
            log_.add("battle send CNetReconnect " + std::to_string(r->matchid()) + " " + r->accountid() + " " +
                     r->frameip() + ":" + std::to_string(r->frameport()) + (reliable ? " reliable" : ""));
        }
        return true;
    }
    void setPlayerIndex(int index) override { log_.add("player index " + std::to_string(index)); }
    bool takeServerFrame(int& frame) override {
        // A negative serverFrame means none is waiting, and frame is then left untouched. A
        // waiting frame is handed out once: with 120 set, the first call gives 120 and the next
        // returns false. Frame 0 counts as a real one.
        if (serverFrame < 0) return false;
        frame = serverFrame;
        serverFrame = -1;
        return true;
    }

    State state = kUp;
    State afterReconnect = kConnecting;
    int serverFrame = -1;

private:
    CallLog& log_;
};

// Installs every fake for the life of a test.
struct Fakes {
    // Must stay the first member: the fakes below hold references to it, so it has to be built
    // before them and destroyed after them.
    CallLog log;
    FakeUi ui{log};
    FakeData data{log};
    FakePlatform platform{log};
    FakeBattleScene battleScene{log};
    FakeBattleLink battle{log};
    Fakes() {
        session::UiLink::swap(&ui);
        session::DataLink::swap(&data);
        session::PlatformLink::swap(&platform);
        session::BattleSceneLink::swap(&battleScene);
        session::BattleLink::swap(&battle);
    }
    // A destructor's body runs before its members are destroyed, so the links are reset while the
    // fakes they pointed to still exist.
    ~Fakes() {
        session::UiLink::install(nullptr);
        session::DataLink::install(nullptr);
        session::PlatformLink::install(nullptr);
        session::BattleSceneLink::install(nullptr);
        session::BattleLink::install(nullptr);
    }
};

}  // namespace sessiontest
