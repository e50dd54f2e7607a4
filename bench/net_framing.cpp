// Framing cost against protobuf's own serializer and parser, and loopback throughput of
// framed messages through the looper against a plain blocking socket pair.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/Encoding.h"
#include "net/NetLooper.h"
#include "net/ProtocolMap.h"
#include "net/PtoHelper.h"
#include "net/PtoWatcher.h"
#include "tcp_test.pb.h"

using zeph::dataformat::Encoding;
using zeph::dataformat::Octets;
using zeph::net::NetLooper;
using zeph::net::NetWatcher;
using zeph::net::ProtocolMap;
using zeph::net::PtoHelper;
using zeph::net::PtoWatcher;

namespace {

// Encoding writes this id into the frame and decoding looks the message type up by it, so both
// sides must use the value passed to registerProtocol.
constexpr int kRoleId = 16384;

tcptest::RoleInfo typicalMessage() {
    tcptest::RoleInfo m;
    m.set_role_id(12345678901LL);
    m.set_level(57);
    m.set_name("PlayerOfTheMonth");
    m.set_exp(987654);
    m.set_gold(123456);
    m.set_diamond(4321);
    m.set_score(1234.5f);
    for (int i = 0; i < 12; ++i) m.add_hero_ids(1000 + i * 37);
    m.set_signature(std::string(32, 's'));
    return m;
}

// The static initializer runs once per process, so the benchmarks that decode can call this at
// each start, including the repeated runs the library makes to settle its iteration count, without
// registering twice.
void registerMessages() {
    static bool done = [] {
        ProtocolMap::registerProtocol<tcptest::RoleInfo>(kRoleId);
        return true;
    }();
    (void)done;
}

void BM_ProtobufSerializeToArray(benchmark::State& state) {
    tcptest::RoleInfo m = typicalMessage();
    // Sized once outside the timing. SerializeToArray fails rather than grows when the array is
    // too small, so the room must be at least ByteSizeLong().
    std::vector<unsigned char> buf(m.ByteSizeLong() + 16);
    for (auto _ : state) {
        bool ok = m.SerializeToArray(buf.data(), static_cast<int>(buf.size()));
        benchmark::DoNotOptimize(ok);
        // Makes the compiler assume the buffer is read, so the writes into it cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(m.ByteSizeLong());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProtobufSerializeToArray);

void BM_FrameEncode(benchmark::State& state) {
    tcptest::RoleInfo m = typicalMessage();
    Octets out(256);
    for (auto _ : state) {
        // Without the clear, frames would pile up behind one another and the count reported below
        // would cover them all. The storage is reused, which sets this apart from the fresh-buffer
        // variant.
        out.clear();
        PtoHelper::toOctets(kRoleId, m, &out);
        benchmark::DoNotOptimize(out.getRawData());
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = out.getCount();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameEncode);

void BM_FrameEncodeFreshBuffer(benchmark::State& state) {
    tcptest::RoleInfo m = typicalMessage();
    for (auto _ : state) {
        // This overload hands over a heap buffer that the caller owns; freeing it inside the loop
        // puts allocation and release into the measured time.
        std::unique_ptr<Octets> out(PtoHelper::toOctets(kRoleId, m));
        benchmark::DoNotOptimize(out->getRawData());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameEncodeFreshBuffer);

void BM_ProtobufParseFromArray(benchmark::State& state) {
    std::string body = typicalMessage().SerializeAsString();
    for (auto _ : state) {
        // A new message per pass mirrors the decode benchmark, which gets one from the registry
        // and deletes it, so the gap between the two is framing and lookup.
        auto* m = new tcptest::RoleInfo;
        bool ok = m->ParseFromArray(body.data(), static_cast<int>(body.size()));
        benchmark::DoNotOptimize(ok);
        delete m;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProtobufParseFromArray);

// What the reader does per frame once its bytes are in: length, id, registry, parse.
void BM_FrameDecode(benchmark::State& state) {
    registerMessages();
    Octets frame;
    PtoHelper::toOctets(kRoleId, typicalMessage(), &frame);
    Octets in(frame.getCount());
    in.add(frame);
    for (auto _ : state) {
        // The frame's bytes stay in the storage: rewind over them instead of copying again.
        in.clear();
        // After the clear the count is zero; skipping over the frame's length makes the bytes
        // already stored there readable again.
        in.addSkip(frame.getCount());
        // The order is fixed by the frame layout: size, then id, then body. Both unpack calls
        // consume from the front, so what remains for the parse is exactly the body, as the buffer
        // holds a single frame.
        int length = Encoding::unpackProtocolSize(&in);
        int id = Encoding::_unpackInt(&in);
        pto::Message* m = ProtocolMap::createProtocol(id);
        bool ok = m->ParseFromArray(in.getRawData() + in.getOffset(), in.getCount());
        in.remove(in.getCount());
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(length);
        delete m;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameDecode);

// Loopback throughput ------------------------------------------------------------------

class CountingPeer : public PtoWatcher {
public:
    // The watcher owns the delivered message and must delete it. The counter is what the benchmark
    // thread waits on.
    void processProtocol(const PtoUnit& unit) override {
        delete unit.message;
        received++;
    }
    std::atomic<long> received{0};
};

class Listener : public NetWatcher {
public:
    // The listener keeps ownership and returns a borrowed pointer. The peer is stored before the
    // flag is raised, because the benchmark thread reads the pointer once it sees the flag. Meant
    // for one connection: another call would destroy the previous peer.
    NetWatcher* createRemoteWatcher(int fd) override {
        peer = std::make_unique<CountingPeer>();
        peer->sock = fd;
        accepted = true;
        return peer.get();
    }
    bool handleRead() override { return false; }
    int handleWrite() override { return 0; }
    std::unique_ptr<CountingPeer> peer;
    std::atomic<bool> accepted{false};
};

class Sender : public PtoWatcher {
public:
    void onConnectionCallback(bool ok) override { connected = ok; }
    void processProtocol(const PtoUnit& unit) override { delete unit.message; }
    std::atomic<bool> connected{false};
};

// Reads back, in host byte order, the port the kernel picked for a socket bound to port 0.
int boundPort(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof(addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

void BM_LooperLoopbackThroughput(benchmark::State& state) {
    registerMessages();
    const int batch = static_cast<int>(state.range(0));
    NetLooper serverLooper(16), clientLooper(2);
    Listener listener;
    listener.createSocket(0);
    NetLooper::makeNonBlocking(listener.sock, true);
    listener.listen("127.0.0.1", 0);
    serverLooper.registerWatcher(&listener, NetLooper::kAccept);
    std::atomic<bool> stop{false};
    std::thread serverThread([&] {
        while (!stop) serverLooper.run();
    });
    std::thread clientThread([&] {
        while (!stop) clientLooper.run();
    });
    Sender sender;
    sockaddr_storage addr{};
    size_t len = 0;
    NetWatcher::resolve("127.0.0.1", addr, len);
    sender.createSocket(0);
    NetLooper::makeNonBlocking(sender.sock, true);
    clientLooper.connect(&sender, boundPort(listener.sock), &addr, len);
    while (!sender.connected || !listener.accepted) std::this_thread::yield();

    // Encoded once, outside the timing; the sends share this one buffer, so the loop measures
    // transport and the receiver's decoding.
    auto frame = std::shared_ptr<Octets>(PtoHelper::toOctets(kRoleId, typicalMessage()));
    // A running total, since the peer's counter is not reset: with a batch of 1000, the third
    // iteration waits for 3000.
    long expected = 0;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) sender.sendShared(frame);
        expected += batch;
        while (listener.peer->received < expected) std::this_thread::yield();
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.SetBytesProcessed(state.iterations() * batch * frame->getCount());
    // Set before the wakeups, so that a looper returning from run() finds the flag and leaves its
    // loop. Both threads are joined before the watchers and loopers they use go out of scope.
    stop = true;
    serverLooper.wakeup();
    clientLooper.wakeup();
    serverThread.join();
    clientThread.join();
}
// Wall-clock time, because much of the work happens on the looper threads.
BENCHMARK(BM_LooperLoopbackThroughput)->Arg(1000)->UseRealTime();

void BM_BlockingSocketPairThroughput(benchmark::State& state) {
    const int batch = static_cast<int>(state.range(0));
    int listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    ::listen(listenFd, 1);
    addr.sin_port = htons(static_cast<uint16_t>(boundPort(listenFd)));
    int out = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(out, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    // No second thread is needed here: the kernel completes the loopback connect against the
    // listen backlog before accept is called.
    int in = ::accept(listenFd, nullptr, nullptr);

    Octets frame;
    PtoHelper::toOctets(kRoleId, typicalMessage(), &frame);
    const size_t frameSize = static_cast<size_t>(frame.getCount());
    // Progress is counted in bytes, not frames, because TCP is a stream and one recv may return
    // part of a frame or several.
    std::atomic<long long> want{0};
    std::atomic<long long> got{0};
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        std::vector<unsigned char> buf(64 * 1024);
        while (!stop) {
            ssize_t n = ::recv(in, buf.data(), buf.size(), 0);
            if (n <= 0) break;
            got += n;
        }
    });
    const bool bulk = state.range(1) != 0;
    int one = 1;
    // Without this, small sends could be held back until earlier data is acknowledged, and the
    // per-frame variant would measure that delay.
    setsockopt(out, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    std::vector<unsigned char> all;
    for (int i = 0; i < batch; ++i)
        all.insert(all.end(), frame.getRawData() + frame.getOffset(), frame.getRawData() + frame.getTail());
    for (auto _ : state) {
        if (bulk) {
            // The whole batch in as few writes as the socket allows.
            size_t done = 0;
            // send may take fewer bytes than offered, so the offset advances by what was accepted.
            while (done < all.size()) {
                ssize_t n = ::send(out, all.data() + done, all.size() - done, MSG_NOSIGNAL);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
        } else {
            // One send per frame, as the looper writes them.
            for (int i = 0; i < batch; ++i)
                ::send(out, frame.getRawData() + frame.getOffset(), frameSize, MSG_NOSIGNAL);
        }
        want += static_cast<long long>(batch) * static_cast<long long>(frameSize);
        while (got < want) std::this_thread::yield();
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.SetBytesProcessed(state.iterations() * batch * static_cast<int64_t>(frameSize));
    // The flag alone cannot end a reader blocked in recv; the shutdown that follows makes recv
    // return. The receiving descriptor is closed after the join, when the reader no longer uses
    // it.
    stop = true;
    ::shutdown(out, SHUT_RDWR);
    ::close(out);
    reader.join();
    ::close(in);
    ::close(listenFd);
}
// The second argument picks the write pattern: 0 sends frame by frame, 1 sends the joined batch.
BENCHMARK(BM_BlockingSocketPairThroughput)->Args({1000, 0})->Args({1000, 1})->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
