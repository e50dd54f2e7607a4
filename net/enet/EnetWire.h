#pragma once

// Byte-level access to commands and headers, and the transport's internal helpers.
// Every multi-byte field on the wire is big-endian.

#include <cstring>

#include "net/enet/Enet.h"

inline enet_uint16 enet_get16(const enet_uint8* p) { return enet_uint16((p[0] << 8) | p[1]); }
inline enet_uint32 enet_get32(const enet_uint8* p) {
    return (enet_uint32(p[0]) << 24) | (enet_uint32(p[1]) << 16) | (enet_uint32(p[2]) << 8) | p[3];
}
inline enet_uint64 enet_get64(const enet_uint8* p) {
    return (enet_uint64(enet_get32(p)) << 32) | enet_get32(p + 4);
}
inline void enet_put16(enet_uint8* p, enet_uint16 v) {
    p[0] = enet_uint8(v >> 8);
    p[1] = enet_uint8(v);
}
inline void enet_put32(enet_uint8* p, enet_uint32 v) {
    p[0] = enet_uint8(v >> 24);
    p[1] = enet_uint8(v >> 16);
    p[2] = enet_uint8(v >> 8);
    p[3] = enet_uint8(v);
}
inline void enet_put64(enet_uint8* p, enet_uint64 v) {
    enet_put32(p, enet_uint32(v >> 32));
    enet_put32(p + 4, enet_uint32(v));
}
// The connect id travels as four opaque bytes; this side writes its 32-bit id little-endian.
inline void enet_put_connect_id(enet_uint8* p, enet_uint32 id) {
    p[0] = enet_uint8(id);
    p[1] = enet_uint8(id >> 8);
    p[2] = enet_uint8(id >> 16);
    p[3] = enet_uint8(id >> 24);
}
inline enet_uint32 enet_get_connect_id(const enet_uint8* p) {
    return enet_uint32(p[0]) | (enet_uint32(p[1]) << 8) | (enet_uint32(p[2]) << 16) |
           (enet_uint32(p[3]) << 24);
}

// Command header.
constexpr int ENET_CMD_COMMAND = 0;
constexpr int ENET_CMD_CHANNEL = 1;
constexpr int ENET_CMD_RELIABLE_SEQUENCE = 2;
constexpr int ENET_CMD_HEADER_SIZE = 4;

// Field offsets within a command (including its 4-byte header).
constexpr int ENET_ACK_RECEIVED_RELIABLE_SEQUENCE = 4;
constexpr int ENET_ACK_RECEIVED_SENT_TIME = 6;
constexpr int ENET_CONNECT_OUTGOING_PEER_ID = 4;
constexpr int ENET_CONNECT_INCOMING_SESSION = 6;
constexpr int ENET_CONNECT_OUTGOING_SESSION = 7;
constexpr int ENET_CONNECT_MTU = 8;
constexpr int ENET_CONNECT_WINDOW_SIZE = 12;
constexpr int ENET_CONNECT_CHANNEL_COUNT = 16;
constexpr int ENET_CONNECT_INCOMING_BANDWIDTH = 20;
constexpr int ENET_CONNECT_OUTGOING_BANDWIDTH = 24;
constexpr int ENET_CONNECT_THROTTLE_INTERVAL = 28;
constexpr int ENET_CONNECT_THROTTLE_ACCELERATION = 32;
constexpr int ENET_CONNECT_THROTTLE_DECELERATION = 36;
constexpr int ENET_CONNECT_CONNECT_ID = 40;
constexpr int ENET_CONNECT_DATA = 44;
constexpr int ENET_DISCONNECT_DATA = 4;
constexpr int ENET_RELIABLE_DATA_LENGTH = 4;
constexpr int ENET_UNRELIABLE_SEQUENCE = 4;
constexpr int ENET_UNRELIABLE_DATA_LENGTH = 6;
constexpr int ENET_UNSEQUENCED_GROUP = 4;
constexpr int ENET_UNSEQUENCED_DATA_LENGTH = 6;
constexpr int ENET_FRAGMENT_START_SEQUENCE = 4;
constexpr int ENET_FRAGMENT_DATA_LENGTH = 6;
constexpr int ENET_FRAGMENT_COUNT = 8;
constexpr int ENET_FRAGMENT_NUMBER = 12;
constexpr int ENET_FRAGMENT_TOTAL_LENGTH = 16;
constexpr int ENET_FRAGMENT_OFFSET = 20;
constexpr int ENET_BANDWIDTH_INCOMING = 4;
constexpr int ENET_BANDWIDTH_OUTGOING = 8;
constexpr int ENET_THROTTLE_INTERVAL = 4;
constexpr int ENET_THROTTLE_ACCELERATION = 8;
constexpr int ENET_THROTTLE_DECELERATION = 12;

inline enet_uint8 enet_command_number(const ENetProtocol& c) {
    return c.bytes[ENET_CMD_COMMAND] & ENET_PROTOCOL_COMMAND_MASK;
}
inline enet_uint8 enet_command_channel(const ENetProtocol& c) { return c.bytes[ENET_CMD_CHANNEL]; }
inline enet_uint16 enet_command_sequence(const ENetProtocol& c) {
    return enet_get16(c.bytes + ENET_CMD_RELIABLE_SEQUENCE);
}
inline ENetProtocol enet_command_make(enet_uint8 command, enet_uint8 channel) {
    ENetProtocol c;
    std::memset(&c, 0, sizeof c);
    c.bytes[ENET_CMD_COMMAND] = command;
    c.bytes[ENET_CMD_CHANNEL] = channel;
    return c;
}

template <typename T>
inline T* enet_container(ENetListNode* node, size_t offset) {
    return reinterpret_cast<T*>(reinterpret_cast<char*>(node) - offset);
}

// Internal steps shared by the host, peer and protocol files.
void enet_protocol_change_state(ENetHost* host, ENetPeer* peer, ENetPeerState state);
void enet_protocol_dispatch_state(ENetHost* host, ENetPeer* peer, ENetPeerState state);
int enet_host_socket_send(ENetHost* host, const ENetAddress* address, const ENetBuffer* buffers,
                          size_t bufferCount);
// Logs a dropped hostile or broken datagram, thinned out so that a flood cannot flood the log.
void enet_host_log_drop(ENetHost* host, const char* why);
bool enet_address_is_broadcast(const ENetAddress& a);
// Folds one measured round trip (ms) into the peer's estimate and its ms fields.
void enet_peer_round_trip_sample(ENetPeer* peer, enet_uint32 roundTripTime);
// The retransmission time-out (ms) a reliable command gets at its first send.
enet_uint32 enet_peer_retransmit_timeout(const ENetPeer* peer);

inline bool enet_peer_is_connected(const ENetPeer* peer) {
    return peer->state == ENET_PEER_STATE_CONNECTED || peer->state == ENET_PEER_STATE_DISCONNECT_LATER;
}
inline enet_uint32 enet_clamp_window(enet_uint32 windowSize) {
    if (windowSize < ENET_PROTOCOL_MINIMUM_WINDOW_SIZE) return ENET_PROTOCOL_MINIMUM_WINDOW_SIZE;
    if (windowSize > ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE) return ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE;
    return windowSize;
}
