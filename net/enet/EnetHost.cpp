// Hosts: creation, connecting, service, flush, broadcast, compression and the host-wide
// bandwidth throttle.

#include <errno.h>

#include <cstring>
#include <ctime>

#include "engine/base/Log.h"
#include "net/enet/EnetWire.h"

namespace {

void initChannels(ENetChannel* channels, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        ENetChannel* channel = &channels[i];
        std::memset(channel, 0, sizeof *channel);
        enet_list_clear(&channel->incomingReliableCommands);
        enet_list_clear(&channel->incomingUnreliableCommands);
    }
}

}  // namespace

int enet_host_socket_send(ENetHost* host, const ENetAddress* address, const ENetBuffer* buffers,
                          size_t bufferCount) {
    if (host->socketSend != nullptr) return host->socketSend(host, address, buffers, bufferCount);
    return enet_socket_send(host->socket, address, buffers, bufferCount);
}

void enet_host_log_drop(ENetHost* host, const char* why) {
    ++host->droppedDatagrams;
    // The first drop and then every power of two: enough to see it, not enough to flood.
    if ((host->droppedDatagrams & (host->droppedDatagrams - 1)) == 0) {
        char name[64] = "?";
        enet_address_get_host_ip(&host->receivedAddress, name, sizeof name);
        engine::log("enet: dropped datagram from %s:%u: %s (%u dropped so far)", name,
                    unsigned(enet_address_port(host->receivedAddress)), why,
                    unsigned(host->droppedDatagrams));
    }
}

enet_uint32 enet_host_random_seed(void) { return enet_uint32(std::time(nullptr)); }

ENetHost* enet_host_create(const ENetAddress* address, size_t peerCount, size_t channelLimit,
                           enet_uint32 incomingBandwidth, enet_uint32 outgoingBandwidth, int ipv6) {
    if (peerCount > ENET_PROTOCOL_MAXIMUM_PEER_ID) return nullptr;
    ENetHost* host = static_cast<ENetHost*>(enet_malloc(sizeof(ENetHost)));
    if (host == nullptr) return nullptr;
    std::memset(host, 0, sizeof *host);
    host->peers = static_cast<ENetPeer*>(enet_malloc((peerCount ? peerCount : 1) * sizeof(ENetPeer)));
    if (host->peers == nullptr) {
        enet_free(host);
        return nullptr;
    }
    std::memset(host->peers, 0, (peerCount ? peerCount : 1) * sizeof(ENetPeer));

    int family6 = address != nullptr ? address->storage.ss_family == AF_INET6 : ipv6;
    host->socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM, family6);
    if (host->socket == ENET_SOCKET_NULL ||
        (address != nullptr && enet_socket_bind(host->socket, address) < 0)) {
        if (host->socket != ENET_SOCKET_NULL) enet_socket_destroy(host->socket);
        enet_free(host->peers);
        enet_free(host);
        return nullptr;
    }
    enet_socket_set_option(host->socket, ENET_SOCKOPT_NONBLOCK, 1);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_BROADCAST, 1);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, ENET_HOST_RECEIVE_BUFFER_SIZE);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, ENET_HOST_SEND_BUFFER_SIZE);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_LOWDELAY, 1);
    if (address != nullptr && enet_socket_get_address(host->socket, &host->address) < 0)
        host->address = *address;

    if (!channelLimit || channelLimit > ENET_PROTOCOL_MAXIMUM_CHANNEL_COUNT)
        channelLimit = ENET_PROTOCOL_MAXIMUM_CHANNEL_COUNT;

    host->randomSeed = enet_uint32(reinterpret_cast<size_t>(host));
    host->randomSeed += enet_host_random_seed();
    host->randomSeed = (host->randomSeed << 16) | (host->randomSeed >> 16);
    host->channelLimit = channelLimit;
    host->incomingBandwidth = incomingBandwidth;
    host->outgoingBandwidth = outgoingBandwidth;
    host->mtu = ENET_HOST_DEFAULT_MTU;
    host->peerCount = peerCount;
    host->duplicatePeers = ENET_PROTOCOL_MAXIMUM_PEER_ID;
    host->maximumPacketSize = ENET_HOST_DEFAULT_MAXIMUM_PACKET_SIZE;
    host->maximumWaitingData = ENET_HOST_DEFAULT_MAXIMUM_WAITING_DATA;
    enet_list_clear(&host->dispatchQueue);

    for (size_t i = 0; i < peerCount; ++i) {
        ENetPeer* peer = &host->peers[i];
        peer->host = host;
        peer->incomingPeerID = enet_uint16(i);
        peer->outgoingSessionID = peer->incomingSessionID = 0xFF;
        peer->data = nullptr;
        enet_list_clear(&peer->acknowledgements);
        enet_list_clear(&peer->sentReliableCommands);
        enet_list_clear(&peer->sentUnreliableCommands);
        enet_list_clear(&peer->outgoingReliableCommands);
        enet_list_clear(&peer->outgoingUnreliableCommands);
        enet_list_clear(&peer->dispatchedCommands);
        peer->writeList.next = peer->writeList.previous = nullptr;
        enet_peer_reset(peer);
    }
    return host;
}

void enet_host_destroy(ENetHost* host) {
    if (host == nullptr) return;
    // Resetting takes the peers off a loop's write list; only then is the loop let go of.
    for (size_t i = 0; i < host->peerCount; ++i) enet_peer_reset(&host->peers[i]);
    if (host->loop != nullptr) host->loop->host = nullptr;
    host->loop = nullptr;
    enet_socket_destroy(host->socket);
    if (host->compressor.context != nullptr && host->compressor.destroy != nullptr)
        host->compressor.destroy(host->compressor.context);
    enet_free(host->peers);
    enet_free(host);
}

ENetPeer* enet_host_connect(ENetHost* host, const ENetAddress* address, size_t channelCount,
                            enet_uint64 data) {
    if (channelCount < ENET_PROTOCOL_MINIMUM_CHANNEL_COUNT)
        channelCount = ENET_PROTOCOL_MINIMUM_CHANNEL_COUNT;
    if (channelCount > ENET_PROTOCOL_MAXIMUM_CHANNEL_COUNT)
        channelCount = ENET_PROTOCOL_MAXIMUM_CHANNEL_COUNT;

    ENetPeer* peer = nullptr;
    for (size_t i = 0; i < host->peerCount; ++i) {
        if (host->peers[i].state == ENET_PEER_STATE_DISCONNECTED) {
            peer = &host->peers[i];
            break;
        }
    }
    if (peer == nullptr) return nullptr;

    peer->channels = static_cast<ENetChannel*>(enet_malloc(channelCount * sizeof(ENetChannel)));
    if (peer->channels == nullptr) return nullptr;
    peer->channelCount = channelCount;
    peer->state = ENET_PEER_STATE_CONNECTING;
    peer->address = *address;
    peer->connectID = ++host->randomSeed;
    if (host->outgoingBandwidth == 0) {
        peer->windowSize = ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE;
    } else {
        peer->windowSize = enet_clamp_window((host->outgoingBandwidth / ENET_PEER_WINDOW_SIZE_SCALE) *
                                       ENET_PROTOCOL_MINIMUM_WINDOW_SIZE);
    }
    initChannels(peer->channels, channelCount);

    ENetProtocol command =
        enet_command_make(ENET_PROTOCOL_COMMAND_CONNECT | ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE, 0xFF);
    enet_uint8* c = command.bytes;
    enet_put16(c + ENET_CONNECT_OUTGOING_PEER_ID, peer->incomingPeerID);
    c[ENET_CONNECT_INCOMING_SESSION] = peer->incomingSessionID;
    c[ENET_CONNECT_OUTGOING_SESSION] = peer->outgoingSessionID;
    enet_put32(c + ENET_CONNECT_MTU, peer->mtu);
    enet_put32(c + ENET_CONNECT_WINDOW_SIZE, peer->windowSize);
    enet_put32(c + ENET_CONNECT_CHANNEL_COUNT, enet_uint32(channelCount));
    enet_put32(c + ENET_CONNECT_INCOMING_BANDWIDTH, host->incomingBandwidth);
    enet_put32(c + ENET_CONNECT_OUTGOING_BANDWIDTH, host->outgoingBandwidth);
    enet_put32(c + ENET_CONNECT_THROTTLE_INTERVAL, peer->packetThrottleInterval);
    enet_put32(c + ENET_CONNECT_THROTTLE_ACCELERATION, peer->packetThrottleAcceleration);
    enet_put32(c + ENET_CONNECT_THROTTLE_DECELERATION, peer->packetThrottleDeceleration);
    enet_put_connect_id(c + ENET_CONNECT_CONNECT_ID, peer->connectID);
    enet_put64(c + ENET_CONNECT_DATA, data);
    if (enet_peer_queue_outgoing_command(peer, &command, nullptr, 0, 0) == nullptr) {
        enet_peer_reset(peer);
        return nullptr;
    }
    return peer;
}

void enet_host_broadcast(ENetHost* host, enet_uint8 channelID, ENetPacket* packet) {
    for (size_t i = 0; i < host->peerCount; ++i) {
        ENetPeer* peer = &host->peers[i];
        if (peer->state != ENET_PEER_STATE_CONNECTED) continue;
        enet_peer_send(peer, channelID, packet);
    }
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

void enet_host_compress(ENetHost* host, const ENetCompressor* compressor) {
    if (host->compressor.context != nullptr && host->compressor.destroy != nullptr)
        host->compressor.destroy(host->compressor.context);
    if (compressor != nullptr) {
        host->compressor = *compressor;
    } else {
        std::memset(&host->compressor, 0, sizeof host->compressor);
    }
}

int enet_host_compress_with_range_coder(ENetHost* host) {
    ENetCompressor compressor;
    compressor.context = enet_range_coder_create();
    if (compressor.context == nullptr) return -1;
    compressor.compress = enet_range_coder_compress;
    compressor.decompress = enet_range_coder_decompress;
    compressor.destroy = enet_range_coder_destroy;
    enet_host_compress(host, &compressor);
    return 0;
}

void enet_host_channel_limit(ENetHost* host, size_t channelLimit) {
    if (!channelLimit || channelLimit > ENET_PROTOCOL_MAXIMUM_CHANNEL_COUNT)
        channelLimit = ENET_PROTOCOL_MAXIMUM_CHANNEL_COUNT;
    host->channelLimit = channelLimit;
}

void enet_host_bandwidth_limit(ENetHost* host, enet_uint32 incomingBandwidth, enet_uint32 outgoingBandwidth) {
    host->incomingBandwidth = incomingBandwidth;
    host->outgoingBandwidth = outgoingBandwidth;
    host->recalculateBandwidthLimits = 1;
}

int enet_host_flush(ENetPeer* peer) {
    ENetHost* host = peer->host;
    host->serviceTime = enet_time_get();
    if (enet_protocol_send_pending_commands(host) < 0) return -1;
    return enet_protocol_send_outgoing_commands(host, nullptr, 0, peer);
}

int enet_host_check_events(ENetHost* host, ENetEvent* event) {
    if (event == nullptr) return -1;
    event->type = ENET_EVENT_TYPE_NONE;
    event->peer = nullptr;
    event->packet = nullptr;
    return enet_protocol_dispatch_incoming_commands(host, event);
}

namespace {

// Sends for every peer; 1 when a time-out produced an event, -1 when the socket is full.
// A peer whose destination fails does not hold up the others.
int sendToAllPeers(ENetHost* host, ENetEvent* event) {
    for (size_t i = 0; i < host->peerCount; ++i) {
        int result = enet_protocol_send_outgoing_commands(host, event, 1, &host->peers[i]);
        if (result == 1) return 1;
        if (result == -1 && host->sendPending) return -1;
    }
    return 0;
}

}  // namespace

int enet_host_service(ENetHost* host, ENetEvent* event, enet_uint32 timeout) {
    if (event != nullptr) {
        event->type = ENET_EVENT_TYPE_NONE;
        event->peer = nullptr;
        event->packet = nullptr;
        if (enet_protocol_dispatch_incoming_commands(host, event) == 1) return 1;
    }
    host->serviceTime = enet_time_get();
    timeout += host->serviceTime;

    enet_uint32 waitCondition;
    do {
        if (ENET_TIME_DIFFERENCE(host->serviceTime, host->bandwidthThrottleEpoch) >=
            ENET_HOST_BANDWIDTH_THROTTLE_INTERVAL)
            enet_host_bandwidth_throttle(host);

        if (enet_protocol_send_pending_commands(host) >= 0) {
            if (sendToAllPeers(host, event) == 1) return 1;
        }

        int datagrams = 0;
        if (enet_protocol_receive_incoming_commands(host, event, &datagrams) == 1) return 1;

        if (!host->sendPending) {
            if (sendToAllPeers(host, event) == 1) return 1;
        }

        if (event != nullptr && enet_protocol_dispatch_incoming_commands(host, event) == 1) return 1;

        if (ENET_TIME_GREATER_EQUAL(host->serviceTime, timeout)) return 0;

        do {
            host->serviceTime = enet_time_get();
            if (ENET_TIME_GREATER_EQUAL(host->serviceTime, timeout)) return 0;
            waitCondition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
            if (enet_socket_wait(host->socket, &waitCondition,
                                 ENET_TIME_DIFFERENCE(timeout, host->serviceTime)) != 0)
                return -1;
        } while (waitCondition & ENET_SOCKET_WAIT_INTERRUPT);

        host->serviceTime = enet_time_get();
    } while (waitCondition & ENET_SOCKET_WAIT_RECEIVE);
    return 0;
}

void enet_host_bandwidth_throttle(ENetHost* host) {
    enet_uint32 timeCurrent = enet_time_get();
    enet_uint32 elapsedTime = timeCurrent - host->bandwidthThrottleEpoch;
    if (elapsedTime < ENET_HOST_BANDWIDTH_THROTTLE_INTERVAL) return;
    if (host->outgoingBandwidth == 0 && host->incomingBandwidth == 0) return;
    host->bandwidthThrottleEpoch = timeCurrent;

    enet_uint32 peersRemaining = enet_uint32(host->connectedPeers);
    if (peersRemaining == 0) return;

    enet_uint32 dataTotal = ~0u, bandwidth = ~0u, throttle = 0, bandwidthLimit = 0;
    int needsAdjustment = host->bandwidthLimitedPeers > 0 ? 1 : 0;

    if (host->outgoingBandwidth != 0) {
        dataTotal = 0;
        bandwidth = enet_uint32((enet_uint64(host->outgoingBandwidth) * elapsedTime) / 1000);
        for (size_t i = 0; i < host->peerCount; ++i) {
            ENetPeer* peer = &host->peers[i];
            if (!enet_peer_is_connected(peer)) continue;
            dataTotal += peer->outgoingDataTotal;
        }
    }

    auto throttleFor = [](enet_uint32 total, enet_uint32 bw) -> enet_uint32 {
        if (total <= bw || total == 0) return ENET_PEER_PACKET_THROTTLE_SCALE;
        return enet_uint32((enet_uint64(bw) * ENET_PEER_PACKET_THROTTLE_SCALE) / total);
    };

    while (peersRemaining > 0 && needsAdjustment != 0) {
        needsAdjustment = 0;
        throttle = throttleFor(dataTotal, bandwidth);
        for (size_t i = 0; i < host->peerCount; ++i) {
            ENetPeer* peer = &host->peers[i];
            if (!enet_peer_is_connected(peer) || peer->incomingBandwidth == 0 ||
                peer->outgoingBandwidthThrottleEpoch == timeCurrent)
                continue;
            enet_uint32 peerBandwidth =
                enet_uint32((enet_uint64(peer->incomingBandwidth) * elapsedTime) / 1000);
            if ((enet_uint64(throttle) * peer->outgoingDataTotal) / ENET_PEER_PACKET_THROTTLE_SCALE <=
                peerBandwidth)
                continue;
            peer->packetThrottleLimit = enet_uint32(
                (enet_uint64(peerBandwidth) * ENET_PEER_PACKET_THROTTLE_SCALE) / peer->outgoingDataTotal);
            if (peer->packetThrottleLimit == 0) peer->packetThrottleLimit = 1;
            if (peer->packetThrottle > peer->packetThrottleLimit)
                peer->packetThrottle = peer->packetThrottleLimit;
            peer->outgoingBandwidthThrottleEpoch = timeCurrent;
            peer->incomingDataTotal = 0;
            peer->outgoingDataTotal = 0;
            needsAdjustment = 1;
            --peersRemaining;
            bandwidth -= peerBandwidth < bandwidth ? peerBandwidth : bandwidth;
            dataTotal -= peerBandwidth < dataTotal ? peerBandwidth : dataTotal;
        }
    }

    if (peersRemaining > 0) {
        throttle = throttleFor(dataTotal, bandwidth);
        for (size_t i = 0; i < host->peerCount; ++i) {
            ENetPeer* peer = &host->peers[i];
            if (!enet_peer_is_connected(peer) || peer->outgoingBandwidthThrottleEpoch == timeCurrent) continue;
            peer->packetThrottleLimit = throttle;
            if (peer->packetThrottle > peer->packetThrottleLimit)
                peer->packetThrottle = peer->packetThrottleLimit;
            peer->incomingDataTotal = 0;
            peer->outgoingDataTotal = 0;
        }
    }

    if (host->recalculateBandwidthLimits) {
        host->recalculateBandwidthLimits = 0;
        peersRemaining = enet_uint32(host->connectedPeers);
        bandwidth = host->incomingBandwidth;
        needsAdjustment = 1;
        if (bandwidth == 0) {
            bandwidthLimit = 0;
        } else {
            while (peersRemaining > 0 && needsAdjustment != 0) {
                needsAdjustment = 0;
                bandwidthLimit = bandwidth / peersRemaining;
                for (size_t i = 0; i < host->peerCount; ++i) {
                    ENetPeer* peer = &host->peers[i];
                    if (!enet_peer_is_connected(peer) || peer->incomingBandwidthThrottleEpoch == timeCurrent) continue;
                    if (peer->outgoingBandwidth > 0 && peer->outgoingBandwidth >= bandwidthLimit) continue;
                    peer->incomingBandwidthThrottleEpoch = timeCurrent;
                    needsAdjustment = 1;
                    --peersRemaining;
                    bandwidth -= peer->outgoingBandwidth < bandwidth ? peer->outgoingBandwidth : bandwidth;
                }
            }
        }
        for (size_t i = 0; i < host->peerCount; ++i) {
            ENetPeer* peer = &host->peers[i];
            if (!enet_peer_is_connected(peer)) continue;
            ENetProtocol command = enet_command_make(
                ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT | ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE, 0xFF);
            enet_put32(command.bytes + ENET_BANDWIDTH_OUTGOING, host->outgoingBandwidth);
            enet_put32(command.bytes + ENET_BANDWIDTH_INCOMING,
                       peer->incomingBandwidthThrottleEpoch == timeCurrent ? peer->outgoingBandwidth
                                                                           : bandwidthLimit);
            enet_peer_queue_outgoing_command(peer, &command, nullptr, 0, 0);
        }
    }
}
