#pragma once

// The monkey's scripted servers and the hand-over between them and the app. The logic server
// answers the launch and the logins itself (per account), and keeps every other frame the client
// sent as a request for the step that asked it (takeRequests). Before and after each frame,
// whatever the machine's load, everything in flight has landed where the next frame sees it: the
// frames the client wrote are answered by the scripted server, those the server wrote are in the
// client's receive queue, a connect or a close under way has its outcome, the address request and
// a file download have finished. So the frame in which the app meets an answer is the seed's,
// never the scheduler's. Waited for with no frame running, however long the machine takes; a
// wait only a hang makes that long ends the run, naming what was in flight (monkeyAwait).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "session/LogicNet.h"
#include "testkit/LoopbackHttpServer.h"
#include "testkit/LoopbackTcpServer.h"

namespace google::protobuf {
class MessageLite;
}

namespace tresk::testkit {

// The accounts a relogin alternates between: the platform's account id, the login answer's
// user name and the role's user id. The first is the one the launch logs in.
struct MonkeyAccount {
    const char* accountId;
    const char* uid;
    const char* userId;
    const char* nickname;
};
inline constexpr MonkeyAccount kMonkeyAccounts[] = {{"id9", "u-monkey", "monkey-own", "Monkey"},
                                                    {"id10", "u-monkey-2", "monkey-second", "Monkey Two"}};
inline constexpr int kMonkeyAccountCount = static_cast<int>(sizeof kMonkeyAccounts / sizeof kMonkeyAccounts[0]);

class MonkeyHandOver {
public:
    using Frame = tresk::testsupport::LoopbackTcpServer::Frame;

    // `step` is the step under way, for what the waits say.
    explicit MonkeyHandOver(const int& step) : step_(step) {}

    // The servers up: the logic server answering, the HTTP server with the address routes.
    void open();
    // The servers stopped and gone.
    void close();

    // The frame gate: the scripted servers (the logic server and the HTTP server) answer
    // between frames only, as an answer written while a frame runs would reach that frame or
    // the next as the machine's threads fall.
    void enterFrame();
    void leaveFrame();
    // At the end: nothing waits any more.
    void openGate();

    // Waits until nothing is in flight.
    void handOver();
    // Connected as both sides see it, once what was in flight landed: the monkey's own sends go
    // only then, so whether one goes does not hang on when the server saw a close.
    bool connectedNow();
    // After a frame: the frames the client sent in the frame that connected it are no one's.
    void noteConnectFrame(const LogicNet::Traffic& before);
    // The frames the client sent since the last call, in order, once all it queued has arrived;
    // those that went on a connection closed since are dropped.
    std::vector<Frame> takeRequests();
    // How many times takeRequests() ran: a request kept since a count was read is still the
    // client's, taken by no step.
    uint64_t takes() const { return takes_; }
    // The ids of the requests kept now (the trace's).
    std::vector<int> askedNow();
    // The same as they stand, a closed connection's not dropped: what a step had before it
    // asked, which changes nothing the walk finds later.
    std::vector<int> keptAsTheyStand();
    // Requests of that id taken on the live connection and not answered since (a step that
    // leaves its request out): answers come in order, so such a request's ask takes the next
    // answer of its kind. answered() counts one off.
    int leftOut(int id);
    void answered(int id);
    // How many requests of that id left out were counted answered so far: with the number out
    // after a tap, whether that tap's request is answered by now (answers come in order, so the
    // oldest out is answered first, whichever step's message it was).
    uint64_t answeredSoFar(int id) const;
    // The requests of that id out now: kept for a step, or taken and left out.
    int outCount(int id);
    // A message the monkey sent of its own accord (a sync, a hostile message) answers, as any
    // message of its kind does, the oldest request left out of each kind it answers whose
    // subject it names (`names`: what the request asked, such as a shop's type, is what the
    // message is about); one about another subject leaves that request out, as the app's ask
    // about it still waits.
    void answeredBy(int messageId, const std::function<bool(const Frame& request)>& names);
    // The ids of the requests out now, kept for a step or taken and left out.
    std::set<int> outNow();
    // The message framed with that id, sent as the server once the connection is up on both
    // sides, and waited for until the client has received it; false when not sent.
    bool send(int id, const google::protobuf::MessageLite& msg);
    // The last message of that id send() sent (its bytes), or null.
    const std::string* lastSent(int id) const;

    std::unique_ptr<tresk::testsupport::LoopbackHttpServer> http;
    std::unique_ptr<tresk::testsupport::LoopbackTcpServer> logic;
    std::atomic<int> reconnectsAnswered{0};

private:
    void answer(const Frame& f);
    void waitForFrameEnd();
    // The HTTP server's gate: the frame's end, within kMonkeyWaitNs (else the run ends as a hang).
    void holdHttpAnswer();
    std::string inFlight();
    void noteSettled();
    int liveGeneration();
    void dropUnsettled(int live);  // under requestsMutex_

    const int& step_;
    std::map<int, std::string> lastSent_;
    uint64_t takes_ = 0;
    // request id -> the bodies taken, not answered, on leftOutGeneration_ (oldest first)
    std::map<int, std::deque<std::string>> leftOut_;
    std::map<int, uint64_t> answeredSoFar_;  // request id -> left out, then answered (any connection)
    int leftOutGeneration_ = -1;
    // The account the server's last login answer named (its thread's).
    std::atomic<int> serverAccount_{0};

    std::mutex gateMutex_;
    std::condition_variable gate_;
    bool inFrame_ = false;
    bool gateOpen_ = false;

    // The frames the client sent that the script does not answer, in order: the server's thread
    // adds, the main thread takes them once all the client queued has arrived.
    std::mutex requestsMutex_;
    std::vector<Frame> requests_;
    // Each request's connection (the server's accept number) and its place on it.
    std::vector<std::pair<int, uint64_t>> requestPlaces_;
    int answeredGeneration_ = 0;  // the server's thread's
    uint64_t answeredOnIt_ = 0;
    // Per connection, the frames answered when both sides last agreed (the hand-over). A frame
    // past that on a connection the client has closed since was written in the frame that
    // closed it, and reached the server or not as the network thread fell: it is no one's.
    std::map<int, uint64_t> settledFrames_;
    // Per connection, the frames the client sent in the frame that connected it: the app was not
    // told of the connection yet, so a send went only if the network thread had finished the
    // connect by then. Such a request is no one's either.
    std::map<int, uint64_t> racedFrames_;
};

}  // namespace tresk::testkit
