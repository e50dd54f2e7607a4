/*
 * Plays the server side of a battle on its own thread. Each turn of the loop in run() drains the
 * socket into handle() and receive(), which gather the clients' operations into one pending frame;
 * a due tick numbers and stores that frame, and each entered seat is sent what it has not
 * acknowledged. The seats, the frames and the pending frame belong to that thread and have no
 * lock; other threads get in through atomics, or through the mutex for sync records and injected
 * packets. Loss, duplication and reordering are applied beneath ENet, in its socket hooks, so its
 * own acknowledgements and resends suffer them too.
 */
#include "testkit/BattleRelay.h"

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "net/ProtocolMap.h"
#include "room/room.pb.h"

namespace tresk::testkit {

using pto::battle::COperateMessage;
using pto::battle::SFrameMessage;
using pto::battle::SFrameUpdate;

// A xorshift generator: the state must not be 0, which would stay 0 for good. The upper 24 bits
// over 2^24 give a value from 0 up to but not including 1, so a rate of 0 never hits and a rate of
// 1 hits each time.
double BattleRelay::Link::random() {
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    return static_cast<double>(rng >> 8) / 16777216.0;
}

namespace {

// Stands in for the host's socket send. It answers the full length for a lost or held datagram
// too, so ENet takes it as sent and finds out only by the missing acknowledgement.
int lossySend(ENetHost* host, const ENetAddress* address, const ENetBuffer* buffers, size_t count) {
    BattleRelay::Link* link = &static_cast<BattleRelay*>(host->socketUserData)->sendLink();
    std::vector<enet_uint8> bytes;
    // Joined into one owned block, since a held datagram outlives the caller's buffers.
    for (size_t i = 0; i < count; ++i) {
        const auto* p = static_cast<const enet_uint8*>(buffers[i].data);
        bytes.insert(bytes.end(), p, p + buffers[i].dataLength);
    }
    const int length = static_cast<int>(bytes.size());
    auto send = [host](const ENetAddress& to, const std::vector<enet_uint8>& b) {
        ENetBuffer buffer = {const_cast<enet_uint8*>(b.data()), b.size()};
        enet_socket_send(host->socket, &to, &buffer, 1);
    };
    // The rates apply one after the other: with 0.2, 0.1 and 0.1, 20% are lost, 10% of the
    // remaining 80% are held (8%), and 10% of the remaining 72% go twice (7.2%).
    if (link->random() < link->loss) {
        ++link->lost;
        return length;
    }
    if (link->random() < link->reorder) {
        ++link->reordered;
        link->held.emplace_back(*address, std::move(bytes));
        return length;
    }
    send(*address, bytes);
    if (link->random() < link->duplicate) {
        ++link->duplicated;
        send(*address, bytes);
    }
    // Held datagrams leave behind the next one that gets through, which is what puts them out of
    // order. A lost one does not release them.
    for (const auto& [to, b] : link->held) send(to, b);
    link->held.clear();
    return length;
}

// ENet's intercept hook: 1 tells it the datagram is dealt with, so it is dropped unread; 0 lets it
// through.
int lossyReceive(ENetHost* host, ENetEvent*) {
    BattleRelay::Link& link = static_cast<BattleRelay*>(host->socketUserData)->receiveLink();
    if (link.random() >= link.loss) return 0;
    ++link.lost;
    return 1;
}

// One id byte, then the body, the layout handle() takes apart; an id must fit in that byte.
std::string packet(int id, const pto::Message& m) {
    return std::string(1, static_cast<char>(id)) + m.SerializePartialAsString();
}

}  // namespace

BattleRelay::BattleRelay(const Options& options) : options_(options) {
    sendLink_.loss = receiveLink_.loss = options.loss;
    sendLink_.duplicate = options.duplicate;
    sendLink_.reorder = options.reorder;
    // Another start than the send end's, so the two ends do not draw the same sequence.
    receiveLink_.rng = 0x9E3779B9u;
    ENetAddress a;
    std::memset(&a, 0, sizeof a);
    a.v4.sin_family = AF_INET;
    a.v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left 0, so the system picks a free one, which port() reads back; that needs
    // ok() to be true.
    host_ = enet_host_create(&a, 8, 4, 0, 0, 0);
    if (host_ == nullptr) return;
    // The client's host must use the same compression and checksum, or neither end can read the
    // other's datagrams.
    enet_host_compress_with_range_coder(host_);
    host_->checksum = enet_crc32;
    host_->bareUnsequenced = 1;
    host_->socketUserData = this;
    // A clean link needs no hook: the socket sends as it would.
    if (options.loss > 0 || options.duplicate > 0 || options.reorder > 0) {
        host_->socketSend = lossySend;
        host_->intercept = lossyReceive;
    }
    frames_.emplace_back();  // frame numbers start at 1
}

BattleRelay::~BattleRelay() {
    // The thread uses the host until it is joined, so the host goes after it.
    stop();
    if (host_ != nullptr) enet_host_destroy(host_);
}

int BattleRelay::port() const { return ntohs(enet_address_port(host_->address)); }

void BattleRelay::start() {
    thread_ = std::thread([this] { run(); });
}

// May be called twice or without a start. The flag is not set back, so a later start() would end
// at once.
void BattleRelay::stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

std::map<int, std::map<uint32_t, std::pair<uint32_t, uint32_t>>> BattleRelay::syncs() {
    std::lock_guard<std::mutex> lock(mutex_);
    return syncs_;
}

void BattleRelay::run() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.runLimitMs);
    auto nextTick = std::chrono::steady_clock::now();
    // Stepped, the caller's ticks bound it, whatever time they take: it runs until stopped.
    while (!stop_ && (options_.stepped || std::chrono::steady_clock::now() < limit)) {
        ENetEvent ev;
        // The first wait of up to 1 ms keeps an idle loop from spinning; once an event came, the
        // rest are drained without waiting.
        int timeout = 1;
        while (enet_host_service(host_, &ev, static_cast<enet_uint32>(timeout)) > 0) {
            timeout = 0;
            handle(ev);
        }
        noteTurn();
        const auto now = std::chrono::steady_clock::now();
        // Read once per turn: a step() asked during the turn stays above the count stored at its
        // end and gets a turn of its own. Steps asked together before this read share one tick.
        const int asked = ticksAsked_.load();
        if (options_.stepped ? ticksDone_.load() >= asked : now < nextTick) continue;
        nextTick = now + std::chrono::milliseconds(options_.tickMs);
        // What a client sent before the tick was asked is in the socket by now, but may have come
        // after the drain above: it goes into this tick, however late this thread got to run.
        if (options_.stepped)
            while (enet_host_service(host_, &ev, 0) > 0) handle(ev);
        // The match starts once every player has added a hero: a client that a loaded machine
        // keeps loading would otherwise join after the end and have no hero in it.
        if (joinedPlayers() >= options_.players && frame_.load() < options_.endFrame && !withholding()) tick();
        // Runs with or without a new frame, so frames lost on the way are sent again until
        // acknowledged, after the end frame too.
        for (auto& [peer, s] : seats_)
            if (s.entered && !(withholding() && s.seat == options_.withholdSeat)) sendFrames(peer, s);
        // Swapped out so the lock is not held while sending.
        std::vector<std::pair<std::string, bool>> injected;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            injected.swap(injections_);
        }
        for (const auto& [bytes, reliable] : injected) {
            bool reached = false;
            for (auto& [peer, s] : seats_) {
                if (!s.entered) continue;
                enet_peer_send(peer, 0,
                               enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0));
                reached = true;
            }
            // Counts packets, not seats: one that met no entered seat is dropped uncounted.
            if (reached) ++injected_;
        }
        for (auto& [peer, s] : seats_) enet_host_flush(peer);
        // Stored after the flush, so a caller that sees the count knows the tick's packets have
        // left ENet's queues.
        if (options_.stepped) ticksDone_.store(asked);
    }
}

void BattleRelay::noteTurn() {
    bool quiet = true;
    for (const auto& [peer, s] : seats_)
        quiet = quiet && enet_list_empty(&peer->sentReliableCommands) && enet_list_empty(&peer->outgoingReliableCommands) &&
                enet_list_empty(&peer->outgoingUnreliableCommands);
    const uint64_t turn = ++turns_;
    if (quiet) lastQuietTurn_.store(turn);
}

void BattleRelay::inject(std::string packet, bool reliable) {
    std::lock_guard<std::mutex> lock(mutex_);
    injections_.emplace_back(std::move(packet), reliable);
}

// With withholdFrame 150, the tick that makes frame 150 already turns this on: the seat does not
// get 150, the others do, and 151 waits for the reconnect. One reconnect ends it for good.
bool BattleRelay::withholding() const {
    return options_.withholdSeat != 0 && frame_.load() >= options_.withholdFrame && reconnects_.load() == 0;
}

// A disconnect takes its seat out of the count, which pauses the ticks; a reconnected seat counts
// at once, its hero being remembered by seat number.
int BattleRelay::joinedPlayers() const {
    int n = 0;
    for (const auto& [peer, s] : seats_) n += s.entered && !s.observer && heroSeats_.count(s.seat) != 0;
    return n;
}

void BattleRelay::handle(ENetEvent& ev) {
    if (ev.type == ENET_EVENT_TYPE_CONNECT) {
        // The link's throttle, which drops unreliable packets as the round trips of the
        // machine's wall time vary, is held open on both ends: what the relay and its client
        // send each other is lost only by the loss the options ask for, however loaded the
        // machine.
        enet_peer_throttle_configure(ev.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
        Seat s;
        // The connect data packs the seat in bits 10 to 17, the observer mark in bit 54 and the
        // first-connect mark in bit 8: 0x900 is seat 2 connecting for the first time.
        s.seat = static_cast<int>((ev.data >> 10) & 0xFF);
        s.observer = ((ev.data >> 54) & 1) != 0;
        // A reconnect (no first-connect bit) goes on with the frames at once; the client
        // drops those it has and acknowledges where it stands.
        s.entered = (ev.data & 0x100u) == 0;
        // Its first connect came before any frame, so any later one is a reconnect, with or
        // without the first-connect bit.
        if (s.seat == options_.withholdSeat && frame_.load() >= options_.withholdFrame) ++reconnects_;
        seats_[ev.peer] = s;
        return;
    }
    if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
        seats_.erase(ev.peer);
        return;
    }
    if (ev.type != ENET_EVENT_TYPE_RECEIVE) return;
    auto it = seats_.find(ev.peer);
    if (it != seats_.end() && ev.packet->dataLength > 0) {
        const int id = ev.packet->data[0];
        // An unknown id or a body that does not parse is ignored; the packet is still destroyed
        // below.
        if (pto::Message* m = zeph::net::ProtocolMap::createProtocol(id)) {
            if (m->ParseFromArray(ev.packet->data + 1, static_cast<int>(ev.packet->dataLength - 1)))
                receive(ev.peer, it->second, *m);
            delete m;
        }
    }
    enet_packet_destroy(ev.packet);
}

void BattleRelay::receive(ENetPeer* peer, Seat& s, const pto::Message& m) {
    if (pto::message_cast<pto::battle::CNetReset>(&m) != nullptr) {
        s.entered = true;
        pto::StockMessage<pto::room::SEnterBattle> enter(new pto::room::SEnterBattle());
        enter.get()->set_seed(options_.seed);
        enter.get()->set_battlestage(options_.battleStage);
        enter.get()->set_serverframe(static_cast<uint32_t>(frame_.load()));
        enter.get()->set_framepersecond(options_.framesPerSecond);
        enter.get()->set_gamelimittime(options_.gameLimitSeconds);
        send(peer, zeph::net::ProtocolMap::idOf<pto::room::SEnterBattle>(), enter, true);
        return;
    }
    const auto* op = pto::message_cast<COperateMessage>(&m);
    if (op == nullptr) return;
    const uint32_t seat = static_cast<uint32_t>(s.seat);
    SFrameUpdate& next = pending_;
    // True the first time a seat uses a number, whatever the kind of operation: 5, 7, 5 gives
    // true, true, false and leaves maxNumber at 7, which goes back to the client with the frames.
    auto fresh = [&s](uint32_t number) {
        s.maxNumber = std::max(s.maxNumber, number);
        return s.seen.insert(number).second;
    };
    if (op->has_cmdframemessageack()) {
        fresh(op->cmdframemessageack().number());
        // An acknowledgement that arrives late cannot move it back: 35 after 40 leaves 40.
        s.acked = std::max(s.acked, op->cmdframemessageack().ackframe());
    }
    if (op->has_cmdsync() && fresh(op->cmdsync().number())) {
        std::lock_guard<std::mutex> lock(mutex_);
        syncs_[s.seat][op->cmdsync().frame()] = {op->cmdsync().randomnum(), op->cmdsync().randomcallmark()};
    }
    if (op->has_cmdmove() && fresh(op->cmdmove().number())) {
        auto* o = next.add_cmdmove();
        o->set_number(op->cmdmove().number());
        // The index comes from the connection's seat, not from the message.
        o->set_playerindex(seat);
        o->set_thumbnaildir(op->cmdmove().thumbnaildir());
    }
    if (op->has_cmdnormalattack() && fresh(op->cmdnormalattack().number())) {
        auto* o = next.add_cmdnormalattack();
        o->set_number(op->cmdnormalattack().number());
        o->set_playerindex(seat);
    }
    if (op->has_cmdskill() && fresh(op->cmdskill().number())) {
        auto* o = next.add_cmdskill();
        o->set_number(op->cmdskill().number());
        o->set_playerindex(seat);
        o->set_skillindex(op->cmdskill().skillindex());
        if (op->cmdskill().has_thumbnaildir()) o->set_thumbnaildir(op->cmdskill().thumbnaildir());
    }
    if (op->has_cmdaddhero() && fresh(op->cmdaddhero().number())) {
        if (!s.observer) heroSeats_.insert(s.seat);
        auto* o = next.add_cmdaddhero();
        o->set_number(op->cmdaddhero().number());
        o->set_playerindex(seat);
        o->set_heroid(op->cmdaddhero().heroid());
        // Each seat is a team of its own.
        o->set_teamindex(seat);
        o->mutable_playerinfo()->set_nickname("player " + std::to_string(seat));
        o->mutable_playerinfo()->set_accountid("acc-" + std::to_string(seat));
    }
    // These two kinds only have their numbers recorded; nothing of them goes into the frame.
    for (int kind : {op->has_cmdsendfrequency() ? 1 : 0, op->has_cmdresetpurseframe() ? 2 : 0}) {
        if (kind == 1) fresh(op->cmdsendfrequency().number());
        if (kind == 2) fresh(op->cmdresetpurseframe().number());
    }
}

void BattleRelay::tick() {
    const int f = frame_.load() + 1;
    if (f == options_.endFrame) {
        auto* end = pending_.add_cmdroomend();
        end->set_number(1);
        end->set_playerindex(0);
    }
    // frames_[f] must be frame f, so exactly one entry is added per tick, an empty one when nobody
    // did anything.
    frames_.push_back(pending_);
    pending_.Clear();
    frame_.store(f);
}

void BattleRelay::sendFrames(ENetPeer* peer, const Seat& s) {
    const uint32_t last = static_cast<uint32_t>(frame_.load());
    if (s.acked >= last) return;
    SFrameMessage m;
    m.set_startframe(s.acked + 1);
    m.set_maxnumber(s.maxNumber);
    // With 100 acknowledged, 200 made and a window of 60, this sends 101 to 160; the rest follow
    // as the acknowledgement moves on.
    for (uint32_t f = s.acked + 1; f <= last && f <= s.acked + static_cast<uint32_t>(options_.window); ++f)
        *m.add_messages()->mutable_cframe() = frames_[f];
    // Unreliable, since a lost message is made up for by the next turn's.
    send(peer, zeph::net::ProtocolMap::idOf<SFrameMessage>(), m, false);
}

void BattleRelay::send(ENetPeer* peer, int id, const pto::Message& m, bool reliable) {
    const std::string bytes = packet(id, m);
    // ENet copies the bytes here, so the local string may go; the packet is queued until the host
    // is serviced or flushed.
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    enet_peer_send(peer, 0, p);
}

}  // namespace tresk::testkit
