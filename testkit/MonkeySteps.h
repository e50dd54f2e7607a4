#pragma once

// The monkey's steps: open a window as the app opens it, tap, close, a message as the server,
// time, a dropped connection, a logout and the other account's login, and the shapes inside a
// request. The steps reach every part: they take each by reference, and frames through
// MonkeyFrames; they are what the other parts need of the steps
// (MonkeyCheckNeeds, MonkeySceneNeeds, MonkeyJumpNeeds, MonkeyBoxNeeds, MonkeyPressWayNeeds,
// MonkeyFreshCopyNeeds).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "testkit/Monkey.h"
#include "testkit/MonkeyBoxes.h"
#include "testkit/MonkeyChoices.h"
#include "testkit/MonkeyFaults.h"
#include "testkit/MonkeyFreshCopies.h"
#include "testkit/MonkeyHandOver.h"
#include "testkit/MonkeyJumps.h"
#include "testkit/MonkeyLaunch.h"
#include "testkit/MonkeyMessages.h"
#include "testkit/MonkeyPressWays.h"
#include "testkit/MonkeyScenes.h"
#include "testkit/MonkeyWindows.h"

namespace google::protobuf {
class MessageLite;
}

namespace tresk::testkit {

struct MonkeySteps : MonkeyCheckNeeds, MonkeySceneNeeds, MonkeyJumpNeeds, MonkeyBoxNeeds, MonkeyPressWayNeeds,
                     MonkeyFreshCopyNeeds {
    using Frame = MonkeyMessages::Frame;
    using Schema = MonkeyMessages::Schema;

    // The run's counts by class, the messages sent as the server and the step under way are the
    // monkey's own.
    MonkeySteps(std::map<std::string, Monkey::Counts>& counts, int& messagesSent, const int& stepNumber, MonkeyChoices& choices,
                MonkeyMessages& messages, MonkeyHandOver& server, MonkeyLaunchState& boot, MonkeyWindowState& windows,
                MonkeyFaultState& faults, MonkeySceneState& scenes, MonkeyJumpState& jumps, MonkeyBoxState& boxes,
                MonkeyPressWayState& wayBoxes, MonkeyFreshCopyState& copies, MonkeyFrames& frames)
        : counts_(counts), messagesSent_(messagesSent), stepNumber_(stepNumber), choices(choices), messages(messages),
          server(server), boot(boot), windows(windows), faults(faults), scenes(scenes), jumps(jumps), boxes(boxes),
          wayBoxes(wayBoxes), copies(copies), frames_(frames) {}

    const std::set<std::string>& makerSet() override;
    void compareFreshCopies(const std::string& shape) override { copies.compareFreshCopies(shape); }

    int stepNumber() const;
    void note(const std::string& what) override;
    std::map<std::string, Monkey::Counts>& counts() override { return counts_; }
    void noteSent() override { ++messagesSent_; }
    // A touch, noted for the fresh copies.
    void touch(const engine::Vec2& at, bool moveOut) override;
    void backKey() override { copies.backKey(); }
    bool sendBuilt(const Schema& s, bool hostile, const MonkeyMessages::Scripted* fixed = nullptr,
                   const Frame* request = nullptr);
    bool sendFullSync(const Schema& s, bool ownPets) override;
    // The full sync sendFullSync sends, built (what the fresh-open check replays).
    std::unique_ptr<google::protobuf::MessageLite> fullSyncBuilt(const Schema& s, bool ownPets);
    // The stores start full, as a real session's do.
    void fillStores();
    std::string answerRequests(const std::vector<Frame>& asked) override { return answerRequests(asked, nullptr); }
    // And counts, by id, the requests it answered.
    std::string answerRequests(const std::vector<Frame>& asked, std::map<int, int>* answeredIds);
    std::string oneStep();
    std::string anyStep();
    std::string open();
    void noteTappable(const std::string& name, engine::Node* window);
    std::string openAsApp(const std::string& name) override;
    std::string openAsApp(const std::string& name, int depth);
    std::string windowUnder(engine::Node* widget, engine::Node* top);
    engine::Node* innermostWindow(engine::Node* top) override;
    std::string tap(bool answer = false) override;
    static engine::ui::Widget* closeButton(engine::Node* window);
    std::string close() override;
    std::string message();
    std::string time();
    std::string reconnect();
    std::string relogin(bool inFrame = false);
    [[noreturn]] void reloginFailed(const std::string& why);
    void goLobby() override;
    std::string reconnectDuringRequest();
    std::string reopenDuringRequest(bool closeFirst);
    std::string pressAfterClose();
    std::string reconnectOverWindow();
    std::string fullSync(const std::string& typeName);

private:
    std::function<bool(const Frame&)> namedBy(int messageId) const;
    std::map<std::string, Monkey::Counts>& counts_;
    int& messagesSent_;
    const int& stepNumber_;
    // The parts, named as the monkey names them.
    MonkeyChoices& choices;
    MonkeyMessages& messages;
    MonkeyHandOver& server;
    MonkeyLaunchState& boot;
    MonkeyWindowState& windows;
    MonkeyFaultState& faults;
    MonkeySceneState& scenes;
    MonkeyJumpState& jumps;
    MonkeyBoxState& boxes;
    MonkeyPressWayState& wayBoxes;
    MonkeyFreshCopyState& copies;
    MonkeyFrames& frames_;
    // The last tap left what it asked out (no step has taken it since the count): a drop then
    // cuts it.
    bool lastTapLeftOut_ = false;
    uint64_t lastTapTakes_ = 0;
};

}  // namespace tresk::testkit
