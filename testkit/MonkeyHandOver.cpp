#include "testkit/MonkeyHandOver.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "app/scenes/StartScene.h"
#include "app/update/DownloadMgr.h"
#include "common/common.pb.h"
#include "logic/logic.pb.h"
#include "net/ProtocolMap.h"
#include "protocol/MessageAnswers.h"
#include "session/HttpFileDownload.h"
#include "testkit/MonkeyWatchdog.h"
#include "testkit/ServerMessages.h"
#include "user/user.pb.h"

namespace tresk::testkit {

using tresk::testsupport::LoopbackHttpServer;
using tresk::testsupport::LoopbackTcpServer;
using zeph::net::ProtocolMap;

void MonkeyHandOver::open() {
    http = std::make_unique<LoopbackHttpServer>();
    logic = std::make_unique<LoopbackTcpServer>();
    logic->setOnFrame([this](const Frame& f) { answer(f); });
    // The address worker a frame starts may be answered and done before that frame's own step
    // looks for its outcome, or only after: the frame that meets the address would be the
    // machine's. Answered after the frame, it is always the next one.
    http->setAnswerGate([this] { holdHttpAnswer(); });
    // A request not read whole in time would go unanswered and the address be asked again: past
    // the hang bound, the hand-over's wait for it says it hung instead.
    http->setReadLimit(std::chrono::milliseconds(kMonkeyWaitNs / 1'000'000 * 2));
    http->route("/ups/ServerState", {200, "ok"});
    http->route("/address", {200, R"({"status":1,"ip":"127.0.0.1","port":)" + std::to_string(logic->port()) + "}"});
}

void MonkeyHandOver::close() {
    // Nothing waits for a frame's end any more: the HTTP server's end waits for its answers.
    openGate();
    // Stopped before it is let go: a frame still being answered on its thread reaches it
    // through `logic`, which the reset clears before the server is destroyed.
    if (logic) logic->stop();
    logic.reset();
    http.reset();
}

void MonkeyHandOver::enterFrame() {
    std::lock_guard<std::mutex> lock(gateMutex_);
    inFrame_ = true;
}

void MonkeyHandOver::leaveFrame() {
    {
        std::lock_guard<std::mutex> lock(gateMutex_);
        inFrame_ = false;
    }
    gate_.notify_all();
}

void MonkeyHandOver::openGate() {
    {
        std::lock_guard<std::mutex> lock(gateMutex_);
        gateOpen_ = true;
    }
    gate_.notify_all();
}

void MonkeyHandOver::waitForFrameEnd() {
    std::unique_lock<std::mutex> lock(gateMutex_);
    gate_.wait(lock, [this] { return !inFrame_ || gateOpen_; });
}

void MonkeyHandOver::holdHttpAnswer() {
    std::unique_lock<std::mutex> lock(gateMutex_);
    // A fetch made on the frame's own thread would wait here for itself until its transfer limit
    // failed it, and the run would walk on another way: a hang, said as one.
    if (!gate_.wait_for(lock, std::chrono::nanoseconds(kMonkeyWaitNs), [this] { return !inFrame_ || gateOpen_; })) {
        const std::string why = "a wait hung: an HTTP answer waited " + std::to_string(kMonkeyWaitNs / 1'000'000'000) +
                                " s for the frame that asked it to end (step " + std::to_string(step_) +
                                "; a fetch on the frame's own thread waits for itself)";
        monkeyReportOnce(why.c_str());
        std::_Exit(3);
    }
}

std::string MonkeyHandOver::inFlight() {
    if (StartScene::m_eAddressState.load() == StartScene::kAddressRequesting) return "the address request";
    if (HttpFileDownload::isInTransfer()) return "a file download";
    if (DownloadMgr::_mgr.InTransfer()) return "a transfer of the downloader";
    LogicNet* net = LogicNet::Instance();
    const LogicNet::Traffic client = net->traffic();
    if (!client.up) {
        // A watcher the network thread holds that is not up: a connect without its outcome,
        // or a close whose outcome is posted but whose watcher is not released yet (the next
        // frame's UpdateNet takes both steps or only the first as the thread falls).
        if (net->isBusy()) return "a connect or a close under way";
        return "";
    }
    if (!logic) return "";
    const LoopbackTcpServer::Traffic server = logic->traffic();
    if (server.clientPort != client.localPort)
        return server.clientPort == 0 ? "a connection the server closed, not yet seen closed by the client"
                                      : "a connection the server has not accepted yet";
    if (server.handled < client.sent)
        return std::to_string(client.sent - server.handled) + " of the client's frames not yet answered by the server";
    if (client.received < server.written)
        return std::to_string(server.written - client.received) + " of the server's frames not yet received";
    return "";
}

bool MonkeyHandOver::connectedNow() {
    handOver();
    const LogicNet::Traffic client = LogicNet::Instance()->traffic();
    return client.up && logic && logic->traffic().clientPort == client.localPort;
}

void MonkeyHandOver::noteSettled() {
    const LogicNet::Traffic client = LogicNet::Instance()->traffic();
    if (!client.up || !logic) return;
    const LoopbackTcpServer::Traffic server = logic->traffic();
    if (server.clientPort != client.localPort || server.handled < client.sent || client.received < server.written) return;
    std::lock_guard<std::mutex> lock(requestsMutex_);
    settledFrames_[server.generation] = server.handled;
}

void MonkeyHandOver::handOver() {
    monkeyAwait([this] {
        const std::string pending = inFlight();
        return pending.empty() ? pending : pending + " (step " + std::to_string(step_) + "'s hand-over)";
    });
    noteSettled();
}

void MonkeyHandOver::answer(const Frame& f) {
    waitForFrameEnd();
    // The frame's place on its connection (this thread alone reads frames, one client at a
    // time, each counted in traffic() once answered).
    const int generation = logic->accepted();
    if (generation != answeredGeneration_) {
        answeredGeneration_ = generation;
        answeredOnIt_ = 0;
    }
    ++answeredOnIt_;
    if (f.id != ProtocolMap::idOf<pto::user::CLoginToLI>() && f.id != ProtocolMap::idOf<pto::user::CCheckCreateRole>() &&
        f.id != ProtocolMap::idOf<pto::logic::CEnterPvp>() && f.id != ProtocolMap::idOf<pto::user::CReconn>()) {
        std::lock_guard<std::mutex> lock(requestsMutex_);
        // Only what a step asked since it last looked matters: the oldest go first.
        if (requests_.size() >= 256) {
            requests_.erase(requests_.begin());
            requestPlaces_.erase(requestPlaces_.begin());
        }
        requests_.push_back(f);
        requestPlaces_.push_back({generation, answeredOnIt_});
    }
    if (f.id == ProtocolMap::idOf<pto::user::CLoginToLI>()) {
        // The login names its account: the role synced at the lobby's entry is that one's.
        pto::user::CLoginToLI request;
        int who = 0;
        if (request.ParsePartialFromString(f.body))
            for (int k = 0; k < kMonkeyAccountCount; ++k)
                if (request.login().accountid() == kMonkeyAccounts[k].accountId) who = k;
        serverAccount_ = who;
        pto::user::SLoginFormLI reply;
        reply.set_st(static_cast<pto::user::LoginStCode>(1));
        reply.set_uid(kMonkeyAccounts[who].uid);
        reply.set_pwd("p");
        reply.set_token("t");
        reply.set_belongarea(4);
        logic->sendMessage(ProtocolMap::idOf<pto::user::SLoginFormLI>(), reply);
    } else if (f.id == ProtocolMap::idOf<pto::user::CCheckCreateRole>()) {
        pto::user::SCheckCreateRole check;
        check.set_isneed(false);
        logic->sendMessage(ProtocolMap::idOf<pto::user::SCheckCreateRole>(), check);
    } else if (f.id == ProtocolMap::idOf<pto::logic::CEnterPvp>()) {
        logic->sendMessage(ProtocolMap::idOf<pto::common::SInit>(), pto::common::SInit());
        const MonkeyAccount& who = kMonkeyAccounts[serverAccount_.load()];
        logic->sendMessage(ProtocolMap::idOf<pto::common::SSynRoleInfo>(), enteredRole(who.userId, who.nickname));
    } else if (f.id == ProtocolMap::idOf<pto::user::CReconn>()) {
        pto::user::SLogin reply;
        reply.set_st(static_cast<pto::user::LoginStCode>(1));
        logic->sendMessage(ProtocolMap::idOf<pto::user::SLogin>(), reply);
        ++reconnectsAnswered;
    }
}

void MonkeyHandOver::noteConnectFrame(const LogicNet::Traffic& before) {
    const LogicNet::Traffic after = LogicNet::Instance()->traffic();
    if (!after.up || after.sent == 0 || (before.up && before.localPort == after.localPort)) return;
    const int live = liveGeneration();
    if (live < 0) return;
    std::lock_guard<std::mutex> lock(requestsMutex_);
    racedFrames_[live] = after.sent;
}

int MonkeyHandOver::liveGeneration() {
    const LogicNet::Traffic client = LogicNet::Instance()->traffic();
    if (!client.up || !logic) return -1;
    const LoopbackTcpServer::Traffic server = logic->traffic();
    return server.clientPort == client.localPort ? server.generation : -1;
}

void MonkeyHandOver::dropUnsettled(int live) {
    for (size_t k = requests_.size(); k-- > 0;) {
        auto raced = racedFrames_.find(requestPlaces_[k].first);
        const bool racing = raced != racedFrames_.end() && requestPlaces_[k].second <= raced->second;
        if (requestPlaces_[k].first == live && !racing) continue;
        auto it = settledFrames_.find(requestPlaces_[k].first);
        if (racing) it = settledFrames_.end();
        if (it != settledFrames_.end() && requestPlaces_[k].second <= it->second) continue;
        requests_.erase(requests_.begin() + static_cast<std::ptrdiff_t>(k));
        requestPlaces_.erase(requestPlaces_.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

std::vector<int> MonkeyHandOver::askedNow() {
    const int live = liveGeneration();
    std::lock_guard<std::mutex> lock(requestsMutex_);
    dropUnsettled(live);
    std::vector<int> out;
    for (const auto& f : requests_) out.push_back(f.id);
    return out;
}

std::vector<int> MonkeyHandOver::keptAsTheyStand() {
    std::lock_guard<std::mutex> lock(requestsMutex_);
    std::vector<int> out;
    for (const auto& f : requests_) out.push_back(f.id);
    return out;
}

std::vector<MonkeyHandOver::Frame> MonkeyHandOver::takeRequests() {
    // Every frame the client queued is counted as sent at once, so the hand-over's wait for the
    // server to have answered as many covers them all.
    handOver();
    const int live = liveGeneration();
    std::lock_guard<std::mutex> lock(requestsMutex_);
    dropUnsettled(live);
    std::vector<Frame> out;
    out.swap(requests_);
    requestPlaces_.clear();
    ++takes_;
    if (live != leftOutGeneration_) {
        leftOut_.clear();
        leftOutGeneration_ = live;
    }
    for (const Frame& f : out) leftOut_[f.id].push_back(f.body);
    return out;
}

const std::string* MonkeyHandOver::lastSent(int id) const {
    const auto it = lastSent_.find(id);
    return it != lastSent_.end() ? &it->second : nullptr;
}

int MonkeyHandOver::leftOut(int id) {
    if (liveGeneration() != leftOutGeneration_) return 0;
    const auto it = leftOut_.find(id);
    return it != leftOut_.end() ? static_cast<int>(it->second.size()) : 0;
}

std::set<int> MonkeyHandOver::outNow() {
    std::set<int> out;
    for (const int id : askedNow()) out.insert(id);
    if (liveGeneration() == leftOutGeneration_)
        for (const auto& [id, bodies] : leftOut_)
            if (!bodies.empty()) out.insert(id);
    return out;
}

void MonkeyHandOver::answered(int id) {
    if (auto it = leftOut_.find(id); it != leftOut_.end() && !it->second.empty()) {
        it->second.pop_front();
        ++answeredSoFar_[id];
    }
}

int MonkeyHandOver::outCount(int id) {
    const std::vector<int> kept = askedNow();
    return leftOut(id) + static_cast<int>(std::count(kept.begin(), kept.end(), id));
}

uint64_t MonkeyHandOver::answeredSoFar(int id) const {
    const auto it = answeredSoFar_.find(id);
    return it != answeredSoFar_.end() ? it->second : 0;
}

void MonkeyHandOver::answeredBy(int messageId, const std::function<bool(const Frame& request)>& names) {
    if (liveGeneration() != leftOutGeneration_) return;
    for (const int request : pto::requestsAnsweredBy(messageId)) {
        const auto it = leftOut_.find(request);
        if (it == leftOut_.end()) continue;
        std::deque<std::string>& bodies = it->second;
        const auto named = std::find_if(bodies.begin(), bodies.end(),
                                        [&](const std::string& body) { return names(Frame{request, body}); });
        if (named == bodies.end()) continue;
        bodies.erase(named);
        ++answeredSoFar_[request];
    }
}

bool MonkeyHandOver::send(int id, const google::protobuf::MessageLite& msg) {
    // What a touch between frames asked is answered first: the server's thread and this one
    // never write at once, so the frames keep one order.
    if (!connectedNow()) return false;
    // Framed with the id as the transport frames it (PtoHelper), the bytes the schema gives.
    if (!logic->sendMessage(id, msg)) return false;
    lastSent_[id] = msg.SerializePartialAsString();
    // Received once the client's count reaches the server's (or the connection went meanwhile).
    handOver();
    return true;
}

}  // namespace tresk::testkit
