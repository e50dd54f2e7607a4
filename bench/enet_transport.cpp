// Reliable UDP on loopback: the battle pattern's latency under loss, bulk throughput, and the
// range coder on datagram-sized input. Run by hand: ./bench_enet_transport

#include <arpa/inet.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "net/enet/Enet.h"

namespace {

using Clock = std::chrono::steady_clock;

// Microseconds on the steady clock. Sender and receiver run in one process and share this clock,
// so a stamp taken on one thread can be subtracted on another.
double nowUs() {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
                      .count()) /
           1e3;
}

// What stands between the two hosts in one direction: random loss, then a fixed one-way
// delay. Delayed datagrams are handed to the socket by a relay thread at their due time,
// in the order they were sent.
struct Lossy {
    // A share from 0 to 1. It is a plain double because Link::open sets it before the loop threads
    // exist, and the relay thread doesn't read it.
    double loss = 0;
    std::atomic<int> delayMs{0};
    enet_uint32 rng = 2024;

    // Holds its own copy of address and bytes, since the caller's buffers need not outlive the
    // send call.
    struct Held {
        Clock::time_point due;
        ENetAddress to;
        std::vector<enet_uint8> bytes;
    };
    std::mutex m;
    std::condition_variable changed;
    std::deque<Held> held;
    bool stopping = false;
    ENetSocket socket = ENET_SOCKET_NULL;
    std::thread relay;

    void start(ENetSocket s) {
        // Set before the thread is created, so the relay sees it without taking the lock.
        socket = s;
        relay = std::thread([this] {
            std::unique_lock<std::mutex> lock(m);
            while (!stopping) {
                // Both waits go back to the loop's head instead of acting at once, so a spurious
                // wakeup, a new datagram and a stop are all handled by the same checks.
                if (held.empty()) {
                    changed.wait(lock);
                    continue;
                }
                if (Clock::now() < held.front().due) {
                    // Only the front needs looking at: with a fixed delay the oldest datagram is
                    // also the first one due. The due time is waited on by reference, which stays
                    // valid because push_back on a deque leaves its elements in place and only
                    // this thread pops.
                    changed.wait_until(lock, held.front().due);
                    continue;
                }
                Held h = std::move(held.front());
                held.pop_front();
                // The datagram has been moved out of the queue, so the lock can be given up during
                // the send and lossySend can go on queueing meanwhile.
                lock.unlock();
                ENetBuffer b = {h.bytes.data(), h.bytes.size()};
                enet_socket_send(socket, &h.to, &b, 1);
                lock.lock();
            }
        });
    }
    // Ends the relay and drops whatever it still holds. The flag is set under the lock so that the
    // relay can't miss it between its check and its wait. Without a started thread the joinable
    // test makes this a plain no-op, as when a Link was never opened.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(m);
            stopping = true;
        }
        changed.notify_all();
        if (relay.joinable()) relay.join();
    }
};

// Takes the place of the host's socket send. It finds its direction's state through
// socketUserData, which therefore has to be set before the first datagram leaves.
int lossySend(ENetHost* host, const ENetAddress* address, const ENetBuffer* buffers, size_t count) {
    Lossy* l = static_cast<Lossy*>(host->socketUserData);
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) n += buffers[i].dataLength;
    l->rng = l->rng * 1103515245u + 12345u;
    // Sixteen bits of the generator give a value from 0 up to but not including 1, so a loss of 0
    // drops nothing. At 0.05 the values 0 to 3276 of 65536 are dropped. A lost datagram is
    // reported as fully sent, so the host learns of it only by the missing acknowledgement.
    if (double((l->rng >> 8) & 0xFFFF) / 65536.0 < l->loss) return int(n);
    int delay = l->delayMs.load();
    if (delay <= 0) return enet_socket_send(host->socket, address, buffers, count);
    Lossy::Held h;
    h.due = Clock::now() + std::chrono::milliseconds(delay);
    h.to = *address;
    // A datagram may come in several buffers; they are joined here so that the relay can send it
    // as one.
    for (size_t i = 0; i < count; ++i) {
        const enet_uint8* p = static_cast<const enet_uint8*>(buffers[i].data);
        h.bytes.insert(h.bytes.end(), p, p + buffers[i].dataLength);
    }
    {
        std::lock_guard<std::mutex> lock(l->m);
        l->held.push_back(std::move(h));
    }
    l->changed.notify_all();
    return int(n);
}

ENetAddress loopback(enet_uint16 port) {
    ENetAddress a;
    std::memset(&a, 0, sizeof a);
    a.v4.sin_family = AF_INET;
    a.v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    enet_address_set_port(&a, port);
    return a;
}

// The battle host's configuration on both ends.
ENetHost* battleHost(const ENetAddress* bind, Lossy* lossy) {
    ENetHost* h = enet_host_create(bind, 5, 4, 0, 0, 0);
    // Checksum and compressor have to be the same on both ends, or the receiver can't read what
    // arrives. Building both hosts here keeps them alike.
    h->checksum = enet_crc32;
    enet_host_compress_with_range_coder(h);
    h->bareUnsequenced = 1;
    h->socketSend = lossySend;
    h->socketUserData = lossy;
    lossy->start(h->socket);
    return h;
}

// One connected pair of hosts on loopback with a separate loss and delay state for each direction.
// It owns both hosts; the peers belong to their hosts and go with them.
struct Link {
    Lossy serverLoss, clientLoss;
    ENetHost* server = nullptr;
    ENetHost* client = nullptr;
    ENetPeer* clientPeer = nullptr;
    ENetPeer* serverPeer = nullptr;

    // The delay is there from the first datagram, as on a real link; the loss starts once
    // connected.
    bool open(double loss, int delayMs = 0) {
        serverLoss.delayMs = clientLoss.delayMs = delayMs;
        // Port 0 lets the system choose a free port, which is read back from the server's address
        // for the client to connect to.
        ENetAddress any = loopback(0);
        server = battleHost(&any, &serverLoss);
        client = battleHost(nullptr, &clientLoss);
        ENetAddress to = loopback(enet_address_port(server->address));
        clientPeer = enet_host_connect(client, &to, 4, 0);
        auto deadline = Clock::now() + std::chrono::seconds(5);
        ENetEvent ev;
        bool up = false;
        while (!(up && serverPeer) && Clock::now() < deadline) {
            // One thread drives both ends, so they are serviced in turn, each waiting at most 1
            // ms. The handshake needs both to run, and the loop ends only when each side has
            // reported the connection or 5 seconds are over.
            if (enet_host_service(client, &ev, 1) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT) up = true;
            if (enet_host_service(server, &ev, 1) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT)
                serverPeer = ev.peer;
        }
        serverLoss.loss = clientLoss.loss = loss;
        return up && serverPeer;
    }
    ~Link() {
        // The relays send on the hosts' sockets, so they must be stopped before the hosts are
        // destroyed.
        serverLoss.stop();
        clientLoss.stop();
        if (client) enet_host_destroy(client);
        if (server) enet_host_destroy(server);
    }
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Takes the nearest rank in the sorted copy, with no interpolation: for 600 values, 0.99 gives
    // 593.01 + 0.5, cut to index 593. The fraction 1.0 gives the largest value.
    size_t i = size_t(p * double(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// (a) The battle pattern: one reliable 100-byte message 60 times a second from the client to
// the server, both ends run by the event loop with the battle's 10 ms service interval,
// datagrams lost at random in both directions (and delayed one way, second argument, ms).
// 1 s of warm-up, then 10 s measured. Latency: from queueing to the receive event.
void BM_BattlePatternLatency(benchmark::State& state) {
    const double loss = double(state.range(0)) / 100.0;
    const int delayMs = int(state.range(1));
    const int perSecond = 60;
    const int warmup = perSecond * 1;
    const int messages = perSecond * 10;
    std::vector<double> latencies;
    for (auto _ : state) {
        Link link;
        if (!link.open(loss, delayMs)) {
            state.SkipWithError("no connection");
            return;
        }
        std::mutex m;
        std::vector<double> received;
        struct Ctx {
            std::mutex* m;
            std::vector<double>* received;
        } ctx{&m, &received};
        // It captures nothing, so it can be handed over as a plain function pointer; its state
        // comes in through the user pointer. The stamp is copied out before the packet is
        // destroyed.
        auto onServer = [](ENetEvent* ev, void* user) {
            Ctx* c = static_cast<Ctx*>(user);
            if (ev->type != ENET_EVENT_TYPE_RECEIVE) return;
            double sentAt;
            std::memcpy(&sentAt, ev->packet->data, sizeof sentAt);
            {
                std::lock_guard<std::mutex> lock(*c->m);
                c->received->push_back(nowUs() - sentAt);
            }
            enet_packet_destroy(ev->packet);
        };
        ENetLoopOptions so = {0, 10, link.server, 1, onServer, &ctx};
        ENetLoopOptions co = {0,
                              10,
                              link.client,
                              1,
                              [](ENetEvent* ev, void*) {
                                  if (ev->type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev->packet);
                              },
                              nullptr};
        ENetLoop* serverLoop = enet_loop_create(&so);
        ENetLoop* clientLoop = enet_loop_create(&co);
        std::atomic<bool> stop{false};
        std::mutex queueMutex;
        // Messages pass through this queue because a host is not made for use by several threads
        // at once: while the loops run, only the client thread calls enet_peer_send.
        std::vector<std::vector<enet_uint8>> queue;
        std::thread serverThread([&] {
            while (!stop) enet_loop_run_s(serverLoop);
        });
        std::thread clientThread([&] {
            while (!stop) {
                {
                    std::lock_guard<std::mutex> lock(queueMutex);
                    for (auto& q : queue)
                        enet_peer_send(link.clientPeer, 0,
                                       enet_packet_create(q.data(), q.size(), ENET_PACKET_FLAG_RELIABLE));
                    queue.clear();
                }
                enet_loop_run_s(clientLoop);
            }
        });
        // Messages at the pattern's rate; returns when `count` receive events have been seen.
        auto play = [&](int from, int count) {
            auto next = Clock::now();
            for (int i = from; i < from + count; ++i) {
                // Counted on from the planned time and not from now, so a late wakeup doesn't
                // shift later messages. The step is 16666 microseconds after integer division.
                next += std::chrono::microseconds(1000000 / perSecond);
                std::this_thread::sleep_until(next);
                std::vector<enet_uint8> msg(100, enet_uint8(i));
                // Stamped before queueing, so the latency includes the wait for the client thread.
                // The stamp takes the first eight of the 100 bytes.
                double t = nowUs();
                std::memcpy(msg.data(), &t, sizeof t);
                {
                    std::lock_guard<std::mutex> lock(queueMutex);
                    queue.push_back(std::move(msg));
                }
                // Comes after the push, so that a loop run ended by the wakeup finds the message
                // in the queue.
                enet_loop_wakeup_s(clientLoop);
            }
            auto deadline = Clock::now() + std::chrono::seconds(30);
            for (;;) {
                {
                    std::lock_guard<std::mutex> lock(m);
                    // The list also holds the earlier messages, so the target is the running
                    // total: 60 after the warm-up, 660 at the end. If some never come, the
                    // 30-second limit ends the wait and the delivered counter shows fewer than
                    // 600.
                    if (received.size() >= size_t(from + count)) return;
                }
                if (Clock::now() > deadline) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        };
        play(0, warmup);
        play(warmup, messages);
        // Set before the wakeups, so that both threads see it when their loop run returns. The
        // loops may be destroyed only after the joins.
        stop = true;
        enet_loop_wakeup_s(serverLoop);
        enet_loop_wakeup_s(clientLoop);
        serverThread.join();
        clientThread.join();
        enet_loop_destroy(serverLoop);
        enet_loop_destroy(clientLoop);
        std::lock_guard<std::mutex> lock(m);
        // Delivery is in order, so the first `warmup` receive events are the warm-up messages.
        if (received.size() > size_t(warmup))
            latencies.insert(latencies.end(), received.begin() + warmup, received.end());
        state.counters["delivered"] = double(received.size() > size_t(warmup) ? received.size() - warmup : 0);
        state.counters["client_datagrams"] = double(link.client->totalSentPackets);
        state.counters["throttle"] = double(link.clientPeer->packetThrottle);
        state.counters["rtt_ms"] = double(link.clientPeer->roundTripTime);
        state.counters["rtt_var_ms"] = double(link.clientPeer->roundTripTimeVariance);
        state.counters["rtt_fine_ms"] =
            double(link.clientPeer->smoothedRoundTripTime) / ENET_PEER_ROUND_TRIP_TIME_SCALE;
    }
    // Latencies are kept in microseconds and shown in milliseconds.
    state.counters["p50_ms"] = percentile(latencies, 0.50) / 1000.0;
    state.counters["p99_ms"] = percentile(latencies, 0.99) / 1000.0;
    state.counters["max_ms"] = percentile(latencies, 1.0) / 1000.0;
}
BENCHMARK(BM_BattlePatternLatency)
    ->Args({0, 0})
    ->Args({5, 0})
    ->Args({20, 0})
    ->Args({5, 40})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// (b) Bulk reliable throughput: 100-byte messages as fast as the window lets them go.
void BM_BulkReliableThroughput(benchmark::State& state) {
    const int messages = int(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        Link link;
        if (!link.open(0)) {
            state.SkipWithError("no connection");
            return;
        }
        std::vector<enet_uint8> msg(100, 0x42);
        int queued = 0, received = 0;
        auto start = Clock::now();
        auto deadline = start + std::chrono::seconds(60);
        ENetEvent ev;
        while (received < messages && Clock::now() < deadline) {
            // Keep a bounded backlog queued, as a sender would.
            while (queued < messages && queued - received < 2000) {
                enet_peer_send(link.clientPeer, 0,
                               enet_packet_create(msg.data(), msg.size(), ENET_PACKET_FLAG_RELIABLE));
                ++queued;
            }
            // With a timeout of 0 neither call blocks, so this one thread can drive both ends; the
            // client has to be serviced for its sends and for the acknowledgements coming back.
            enet_host_service(link.client, &ev, 0);
            while (enet_host_service(link.server, &ev, 0) > 0) {
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    ++received;
                    enet_packet_destroy(ev.packet);
                }
            }
        }
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["messages_per_s"] = double(received) / seconds;
        // Counts the 100 payload bytes of each message, without headers or resends.
        state.counters["bytes_per_s"] = double(received) * 100.0 / seconds;
    }
}
BENCHMARK(BM_BulkReliableThroughput)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// (c) The range coder on 548-byte datagrams shaped like battle traffic: command headers,
// a message-type byte and small varint-coded fields.
std::vector<enet_uint8> battleDatagram(enet_uint32 seed) {
    std::vector<enet_uint8> d;
    enet_uint16 seq = enet_uint16(seed);
    while (d.size() + 40 <= 544) {
        seed = seed * 1664525u + 1013904223u;
        // The top five bits add 0 to 31, so a message has 20 to 51 bytes after its 6-byte header.
        enet_uint8 len = enet_uint8(20 + (seed >> 27));
        const enet_uint8 header[6] = {0x86, 0, enet_uint8(seq >> 8), enet_uint8(seq), 0, len};
        ++seq;
        d.insert(d.end(), header, header + 6);
        d.push_back(0x11);  // message type
        for (int i = 1; i < len; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // Every fourth byte ranges over 0 to 127 and the others over 0 to 7. This uneven
            // spread is what the coder can shorten; evenly random bytes would hardly shrink.
            d.push_back(enet_uint8((seed >> 24) % ((i % 4 == 0) ? 128 : 8)));
        }
    }
    // The loop may stop at 505 to 561 bytes, as a message of up to 57 can be added at 504. This
    // pads or cuts to the fixed size.
    d.resize(544, 0);
    return d;
}

void BM_RangeCoderCompress(benchmark::State& state) {
    void* c = enet_range_coder_create();
    std::vector<std::vector<enet_uint8>> inputs;
    for (int i = 0; i < 64; ++i) inputs.push_back(battleDatagram(enet_uint32(i * 7919)));
    std::vector<enet_uint8> out(4096);
    size_t in = 0, packed = 0, i = 0;
    for (auto _ : state) {
        const auto& d = inputs[i++ % inputs.size()];
        ENetBuffer b = {const_cast<enet_uint8*>(d.data()), d.size()};
        // The output limit is the input's own size, so a datagram that wouldn't shrink yields 0.
        // It is then counted at full size, as it would be sent unpacked, and the ratio can't
        // exceed 1.
        size_t n = enet_range_coder_compress(c, &b, 1, d.size(), out.data(), d.size());
        benchmark::DoNotOptimize(n);
        in += d.size();
        packed += n ? n : d.size();
    }
    state.SetBytesProcessed(int64_t(in));
    state.counters["ratio"] = double(packed) / double(in);
    enet_range_coder_destroy(c);
}
BENCHMARK(BM_RangeCoderCompress);

void BM_RangeCoderDecompress(benchmark::State& state) {
    void* c = enet_range_coder_create();
    std::vector<std::vector<enet_uint8>> blocks;
    for (int i = 0; i < 64; ++i) {
        auto d = battleDatagram(enet_uint32(i * 7919));
        std::vector<enet_uint8> out(4096);
        ENetBuffer b = {d.data(), d.size()};
        // Packing happens before the timed loop, with more room than the input needs, and each
        // block is cut to its packed length, which the decoder is given as its input size.
        out.resize(enet_range_coder_compress(c, &b, 1, d.size(), out.data(), out.size()));
        blocks.push_back(out);
    }
    std::vector<enet_uint8> out(4096);
    size_t produced = 0, i = 0;
    for (auto _ : state) {
        const auto& blk = blocks[i++ % blocks.size()];
        size_t n = enet_range_coder_decompress(c, blk.data(), blk.size(), out.data(), out.size());
        benchmark::DoNotOptimize(n);
        produced += n;
    }
    // Counts unpacked bytes, as the compress benchmark does, so the two rates can be compared
    // directly.
    state.SetBytesProcessed(int64_t(produced));
    enet_range_coder_destroy(c);
}
BENCHMARK(BM_RangeCoderDecompress);

}  // namespace

BENCHMARK_MAIN();
