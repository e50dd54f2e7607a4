// Feeds arbitrary datagrams to a host with one connected peer and one free record.
// Input: a configuration byte, then datagrams, each as a 16-bit big-endian length and bytes.

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "fuzz/FuzzSupport.h"
#include "net/enet/Enet.h"
#include "net/enet/EnetWire.h"

namespace {

// Plays a scripted series of datagrams into an ENet host whose socket callbacks are replaced, so
// no network traffic is involved. Each round points the shared Feed at the next slice of input,
// moves the clock, runs the receive path, drains the queued events and lets every peer record
// send. The receive callback finds the Feed through the host's socketUserData and hands it over
// once; the send callback discards everything. The connected peer is built by hand, so input
// reaches the command parser without a handshake.
struct Feed {
    const uint8_t* data;
    size_t size;
    bool given;
};

int feedReceive(ENetHost* host, ENetAddress* address, ENetBuffer* buffers, size_t) {
    Feed* f = static_cast<Feed*>(host->socketUserData);
    if (f->given) return 0;
    // Set before copying, so the host's next read in the same pass gets 0 and the pass ends.
    f->given = true;
    size_t n = f->size < buffers[0].dataLength ? f->size : buffers[0].dataLength;
    std::memcpy(buffers[0].data, f->data, n);
    *address = host->peers[0].address;
    return int(n);
}

int dropSend(ENetHost*, const ENetAddress*, const ENetBuffer* buffers, size_t count) {
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) n += buffers[i].dataLength;
    // Reporting the full length makes the host treat the datagram as sent.
    return int(n);
}

enet_uint32 fuzzClock = 100000;
enet_uint32 clockSource(void*) { return fuzzClock; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The log setting and time source are process-wide, so they are installed on the first input
    // alone.
    static bool once = [] {
        fuzzsupport::quietLogs();
        enet_time_set_source(clockSource, nullptr);
        return true;
    }();
    (void)once;
    if (size < 1) return 0;
    const uint8_t config = data[0];
    ++data;
    --size;

    ENetHost* host = enet_host_create(nullptr, 2, 4, 0, 0, 0);
    if (host == nullptr) return 0;
    if (config & 1) host->checksum = enet_crc32;
    if (config & 2) enet_host_compress_with_range_coder(host);
    host->bareUnsequenced = (config & 4) ? 1 : 0;
    if (config & 8) host->maximumWaitingData = 4096;
    // Starts as already given, so a read before the first datagram finds nothing.
    Feed feed{nullptr, 0, true};
    host->socketReceive = feedReceive;
    host->socketSend = dropSend;
    host->socketUserData = &feed;

    // Peer 0: connected with four channels, as after a handshake.
    ENetPeer* peer = &host->peers[0];
    peer->channels = static_cast<ENetChannel*>(enet_malloc(4 * sizeof(ENetChannel)));
    std::memset(peer->channels, 0, 4 * sizeof(ENetChannel));
    for (int i = 0; i < 4; ++i) {
        // An empty ENet list links to itself; the zeroed links left by memset would be followed as
        // null pointers.
        enet_list_clear(&peer->channels[i].incomingReliableCommands);
        enet_list_clear(&peer->channels[i].incomingUnreliableCommands);
    }
    peer->channelCount = 4;
    peer->state = ENET_PEER_STATE_CONNECTED;
    ++host->connectedPeers;
    peer->outgoingPeerID = 0;
    peer->incomingSessionID = 0;
    peer->outgoingSessionID = 0;
    peer->connectID = 0x01020304;
    peer->address.v4.sin_family = AF_INET;
    peer->address.v4.sin_addr.s_addr = htonl(0x7F000001);
    peer->address.v4.sin_port = 4000;

    while (size >= 2) {
        // Bytes 01 02 announce 258 bytes. A length past the end of the input is cut to what
        // remains.
        size_t length = (size_t(data[0]) << 8) | data[1];
        data += 2;
        size -= 2;
        if (length > size) length = size;
        feed = Feed{data, length, false};
        data += length;
        size -= length;
        fuzzClock += 7;
        // The protocol functions are called directly below, bypassing enet_host_service, which
        // would otherwise refresh this time.
        host->serviceTime = fuzzClock;
        ENetEvent event;
        std::memset(&event, 0, sizeof event);
        int count = 0;
        enet_protocol_receive_incoming_commands(host, &event, &count);
        // A received packet belongs to the caller, so it is released here and again for each event
        // drained below.
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        while (enet_host_check_events(host, &event) > 0)
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        for (size_t i = 0; i < host->peerCount; ++i) {
            std::memset(&event, 0, sizeof event);
            enet_protocol_send_outgoing_commands(host, &event, 1, &host->peers[i]);
        }
    }
    enet_host_destroy(host);
    return 0;
}
