// The logic connection's two hot paths against their floors: a send against framing the
// message alone, and the pump's dispatch of a queued message against calling its handler.

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "net/ProtocolMap.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "net/PtoHelper.h"
#include "session/LogicNet.h"
#include "session/NetEngine.h"
#include "protocol/PtoRegistry.h"
#include "user/user.pb.h"

namespace {

// About 100 bytes framed.
pto::user::CReconn hundredBytes() {
    // The two strings alone make 84 of the bytes (64 + 20); the two integers, the field tags and
    // the framing make up the rest.
    pto::user::CReconn m;
    m.set_token(std::string(64, 't'));
    m.set_uid(std::string(20, 'u'));
    m.set_logintype(2);
    m.set_languageid(3);
    return m;
}

// Accepts one client on 127.0.0.1 and reads and drops everything it sends.
class Sink {
public:
    // The socket is bound and listening before the thread starts, so a client may connect as soon
    // as the constructor returns, even if the thread hasn't run yet.
    Sink() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zero initialisation leaves the port at 0, so bind lets the kernel pick a free one and
        // getsockname reads it back for `port`.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        ::listen(fd_, 4);
        // The client socket and the buffer are locals of the thread, so it shares just `fd_` and
        // `stop_` with the owner.
        thread_ = std::thread([this] {
            int c = -1;
            char buf[65536];
            while (!stop_) {
                pollfd p[2] = {{fd_, POLLIN, 0}, {c, POLLIN, 0}};
                // The second entry is passed only while a client is held. The 5 ms timeout bounds
                // how long an idle loop takes to see `stop_`.
                if (::poll(p, c >= 0 ? 2 : 1, 5) <= 0) continue;
                if (p[0].revents & POLLIN) c = ::accept(fd_, nullptr, nullptr);
                // A result of 0 means the client closed and a negative one an error; either way
                // the loop goes back to waiting for a client.
                if (c >= 0 && (p[1].revents & POLLIN) && ::recv(c, buf, sizeof buf, 0) <= 0) {
                    ::close(c);
                    c = -1;
                }
            }
            if (c >= 0) ::close(c);
        });
    }
    // The join comes before the close because the thread polls `fd_` until it leaves its loop.
    ~Sink() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    int port = 0;

private:
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void BM_ToOctetsAlone(benchmark::State& state) {
    // Each benchmark fills the registry itself, so it also works when a filter runs it alone.
    pto::PtoRegistry::initRegistry();
    const auto msg = hundredBytes();
    const int id = zeph::net::ProtocolMap::idOf<pto::user::CReconn>();
    for (auto _ : state) {
        // The caller owns the returned frame, so its release is part of the timed work.
        std::unique_ptr<zeph::dataformat::Octets> frame(zeph::net::PtoHelper::toOctets(id, msg));
        benchmark::DoNotOptimize(frame.get());
    }
    state.counters["frame_bytes"] =
        static_cast<double>(std::unique_ptr<zeph::dataformat::Octets>(zeph::net::PtoHelper::toOctets(id, msg))->getCount());
}
BENCHMARK(BM_ToOctetsAlone);

// The same with the heap copy SendCmd's caller makes (SendCmd takes a message it deletes).
void BM_ToOctetsOfAHeapCopy(benchmark::State& state) {
    pto::PtoRegistry::initRegistry();
    const auto msg = hundredBytes();
    const int id = zeph::net::ProtocolMap::idOf<pto::user::CReconn>();
    for (auto _ : state) {
        std::unique_ptr<pto::user::CReconn> copy(new pto::user::CReconn(msg));
        std::unique_ptr<zeph::dataformat::Octets> frame(zeph::net::PtoHelper::toOctets(id, *copy));
        benchmark::DoNotOptimize(frame.get());
    }
}
BENCHMARK(BM_ToOctetsOfAHeapCopy);

// Connect returns before the link is up, hence the wait of up to 5 seconds. SendCmd takes
// ownership of its message, so each pass allocates a new one, and the heap copy benchmark above is
// the closer floor.
void BM_SendCmd(benchmark::State& state) {
    pto::PtoRegistry::initRegistry();
    NetEngine::Start();
    Sink sink;
    LogicNet* net = LogicNet::Instance();
    net->Connect("127.0.0.1", sink.port);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!net->isConnected() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    net->UpdateNet();
    if (!net->isConnected()) {
        state.SkipWithError("no connection");
        return;
    }
    const auto msg = hundredBytes();
    // Sent from a press, as every send a window makes.
    const engine::acts::Scope press(engine::doors::key(), engine::acts::Context::Press, "the sender");
    for (auto _ : state) {
        bool queued = net->SendCmd(new pto::user::CReconn(msg));
        benchmark::DoNotOptimize(queued);
    }
    // Closing and the last update come while the network engine still runs; the sink outlives
    // both, being destroyed at return.
    net->Close();
    net->UpdateNet();
    NetEngine::Shutdown();
}
BENCHMARK(BM_SendCmd);

// The calling thread's own cost: the network thread is stopped after the connect, so no
// writer contends for the send queue, which is emptied between batches outside the timing.
void BM_SendCmdCallerOnly(benchmark::State& state) {
    pto::PtoRegistry::initRegistry();
    NetEngine::Start();
    Sink sink;
    LogicNet* net = LogicNet::Instance();
    net->Connect("127.0.0.1", sink.port);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!net->isConnected() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    net->UpdateNet();
    // The connect needs the network thread, so it must be complete before this stop.
    NetEngine::Shutdown();
    if (!net->isConnected()) {
        state.SkipWithError("no connection");
        return;
    }
    const auto msg = hundredBytes();
    const engine::acts::Scope press(engine::doors::key(), engine::acts::Context::Press, "the sender");
    long n = 0;
    for (auto _ : state) {
        bool queued = net->SendCmd(new pto::user::CReconn(msg));
        benchmark::DoNotOptimize(queued);
        // At about 100 bytes a frame, 4096 sends queue some 400 KB before a reset. The large batch
        // also spreads the cost of pausing the timer thinly.
        if (++n % 4096 == 0) {
            state.PauseTiming();
            net->currentConnection()->reset();  // empties the send queue at once
            state.ResumeTiming();
        }
    }
    net->Close();
    net->UpdateNet();
}
BENCHMARK(BM_SendCmdCallerOnly);

// The floor for the dispatch benchmark below: the same creation, cast and count, with no queue or
// handler lookup.
void BM_HandlerDirect(benchmark::State& state) {
    pto::PtoRegistry::initRegistry();
    const int id = zeph::net::ProtocolMap::idOf<pto::user::SLogin>();
    long handled = 0;
    auto handler = [&handled](pto::Message* m, zeph::net::PtoWatcher*) {
        if (pto::message_cast<pto::user::SLogin>(m) != nullptr) handled++;
    };
    for (auto _ : state) {
        std::unique_ptr<pto::Message> m(zeph::net::ProtocolMap::createProtocol(id));
        handler(m.get(), nullptr);
    }
    benchmark::DoNotOptimize(handled);
}
BENCHMARK(BM_HandlerDirect);

// No connection is opened: this thread both queues the message and pumps it, one per pass, so the
// queue doesn't grow.
void BM_UpdateNetDispatch(benchmark::State& state) {
    pto::PtoRegistry::initRegistry();
    const int id = zeph::net::ProtocolMap::idOf<pto::user::SLogin>();
    long handled = 0;
    LogicNet* net = LogicNet::Instance();
    net->m_invoker.registerHandler(engine::doors::key(), id, [&handled](pto::Message* m, zeph::net::PtoWatcher*) {
        if (pto::message_cast<pto::user::SLogin>(m) != nullptr) handled++;
    });
    for (auto _ : state) {
        // As the network thread queues it, then the main thread's frame.
        net->processProtocol(engine::doors::key(), {id, zeph::net::ProtocolMap::createProtocol(id)});
        net->UpdateNet();
    }
    // The handler holds a reference to the local `handled`, so it must be removed before this
    // function returns.
    net->clearHandler(engine::doors::key());
    // Each pass must count exactly one message; 999 handled in 1000 passes, through a lost message
    // or a failed cast, reports an error instead of a time.
    if (handled != static_cast<long>(state.iterations())) state.SkipWithError("a message was not handled");
}
BENCHMARK(BM_UpdateNetDispatch);

}  // namespace

BENCHMARK_MAIN();
