/*
 * Defines the records, limits and calls with which one host runs an array of peers over a single
 * socket. A packet given to a peer becomes commands on that peer's outgoing lists, which the
 * protocol engine encodes into the host's staging arrays and sends as one datagram. Incoming
 * datagrams take the reverse path: commands are queued on a channel, put in order, then handed out
 * as events, either by the service calls or by the event loop's callback. Queues are intrusive
 * lists, so records are linked by nodes embedded in them. Times are 32-bit milliseconds that wrap
 * and must be compared with the ENET_TIME helpers.
 */
#pragma once

// Reliable UDP transport of the battle connection: connection-oriented peers over one UDP
// socket, reliable / unreliable / unsequenced delivery, fragmentation, acknowledgements,
// optional CRC-32 and range-coder compression. A plain C-style interface over records;
// results are 0 (or a count) on success and -1 on failure.

#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>

// Gives one integer that sorts in version order as long as minor and patch stay below 256: 1, 3,
// 18 becomes 0x010312.
#define ENET_VERSION_CREATE(major, minor, patch) (((major) << 16) | ((minor) << 8) | (patch))
#define ENET_VERSION ENET_VERSION_CREATE(1, 3, 18)

typedef uint8_t enet_uint8;
typedef uint16_t enet_uint16;
typedef uint32_t enet_uint32;
typedef uint64_t enet_uint64;
typedef enet_uint32 ENetVersion;

// ---------------------------------------------------------------------------------------------
// Protocol constants

constexpr int ENET_PROTOCOL_MINIMUM_MTU = 548;
// Also sizes the packetData and pendingData arrays inside ENetHost, so raising it grows each host,
// and a datagram longer than this would not fit them.
constexpr int ENET_PROTOCOL_MAXIMUM_MTU = 4096;
// Sets the length of the host's commands array and, through it, of its buffers array, so all three
// change together.
constexpr int ENET_PROTOCOL_MAXIMUM_PACKET_COMMANDS = 32;
constexpr int ENET_PROTOCOL_MAXIMUM_RELIABLE_COMMANDS = 10;
constexpr int ENET_PROTOCOL_MINIMUM_WINDOW_SIZE = 4096;
constexpr int ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE = 65536;
constexpr int ENET_PROTOCOL_MINIMUM_CHANNEL_COUNT = 1;
constexpr int ENET_PROTOCOL_MAXIMUM_CHANNEL_COUNT = 255;
// Fills the low 11 bits of the 16-bit header word. The flag mask 0x3800 and the session mask
// 0xC000 take the other five, and the three add up to 0xFFFF without overlap, so a larger ID would
// run into the flags.
constexpr int ENET_PROTOCOL_MAXIMUM_PEER_ID = 0x7FF;
constexpr int ENET_PROTOCOL_MAXIMUM_FRAGMENT_COUNT = 1024 * 1024;
// ENetProtocol reserves this many bytes whatever the command is, so a command whose encoding grows
// beyond it would overrun the record.
constexpr int ENET_PROTOCOL_COMMAND_MAX_SIZE = 52;

// The command number shares one byte with the two command flags below, so it has to stay within
// the four bits of ENET_PROTOCOL_COMMAND_MASK.
constexpr int ENET_PROTOCOL_COMMAND_NONE = 0;
constexpr int ENET_PROTOCOL_COMMAND_ACKNOWLEDGE = 1;
constexpr int ENET_PROTOCOL_COMMAND_CONNECT = 2;
constexpr int ENET_PROTOCOL_COMMAND_VERIFY_CONNECT = 3;
constexpr int ENET_PROTOCOL_COMMAND_DISCONNECT = 4;
constexpr int ENET_PROTOCOL_COMMAND_PING = 5;
constexpr int ENET_PROTOCOL_COMMAND_SEND_RELIABLE = 6;
constexpr int ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE = 7;
constexpr int ENET_PROTOCOL_COMMAND_SEND_FRAGMENT = 8;
constexpr int ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED = 9;
constexpr int ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT = 10;
constexpr int ENET_PROTOCOL_COMMAND_THROTTLE_CONFIGURE = 11;
constexpr int ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT = 12;
constexpr int ENET_PROTOCOL_COMMAND_ECHO = 13;
// One past the highest command number. The mask can still yield 14 and 15, which name no command,
// so a received number has to be checked against this before it is used as an index.
constexpr int ENET_PROTOCOL_COMMAND_COUNT = 14;
constexpr int ENET_PROTOCOL_COMMAND_MASK = 0x0F;

// Both command flags lie above the mask 0x0F, so they can be combined with a number: 0x86 is
// command 6, a reliable send, with the acknowledge flag.
constexpr int ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE = 0x80;
constexpr int ENET_PROTOCOL_COMMAND_FLAG_UNSEQUENCED = 0x40;
constexpr int ENET_PROTOCOL_HEADER_FLAG_COMPRESSED = 0x0800;
constexpr int ENET_PROTOCOL_HEADER_FLAG_SENT_TIME = 0x1000;
constexpr int ENET_PROTOCOL_HEADER_FLAG_BARE_UNSEQUENCED = 0x2000;
// The union of the three header flags above: 0x0800 | 0x1000 | 0x2000. A new flag has to be added
// here as well, and there is no free bit left for one.
constexpr int ENET_PROTOCOL_HEADER_FLAG_MASK = 0x3800;
// Two bits hold a session number from 0 to 3. A header word of 0x9005 splits into session 2
// (0x8000 >> 14), the sent-time flag 0x1000 and peer ID 5.
constexpr int ENET_PROTOCOL_HEADER_SESSION_MASK = 0xC000;
constexpr int ENET_PROTOCOL_HEADER_SESSION_SHIFT = 14;

// One command as it goes on the wire (big-endian fields, see EnetWire.h for the offsets).
struct ENetProtocol {
    // Plain bytes instead of typed fields, so neither struct padding nor the byte order of the
    // machine can reach the wire.
    enet_uint8 bytes[ENET_PROTOCOL_COMMAND_MAX_SIZE];
};

// ---------------------------------------------------------------------------------------------
// Platform layer: sockets, addresses, buffers

typedef int ENetSocket;
// The value that POSIX socket calls return on failure. Descriptor 0 is a valid socket, so test
// against this constant and not for zero.
enum { ENET_SOCKET_NULL = -1 };

enum ENetSocketType { ENET_SOCKET_TYPE_STREAM = 1, ENET_SOCKET_TYPE_DATAGRAM = 2 };

// These combine as bits: waiting for both directions is 1 | 2 = 3.
enum ENetSocketWait {
    ENET_SOCKET_WAIT_NONE = 0,
    ENET_SOCKET_WAIT_SEND = 1 << 0,
    ENET_SOCKET_WAIT_RECEIVE = 1 << 1,
    ENET_SOCKET_WAIT_INTERRUPT = 1 << 2,
};

enum ENetSocketOption : int {  // fixed type: an unknown option number read from a caller stays defined
    ENET_SOCKOPT_NONBLOCK = 1,
    ENET_SOCKOPT_BROADCAST = 2,
    ENET_SOCKOPT_RCVBUF = 3,
    ENET_SOCKOPT_SNDBUF = 4,
    ENET_SOCKOPT_REUSEADDR = 5,
    ENET_SOCKOPT_RCVTIMEO = 6,
    ENET_SOCKOPT_SNDTIMEO = 7,
    ENET_SOCKOPT_ERROR = 8,
    ENET_SOCKOPT_NODELAY = 9,
    ENET_SOCKOPT_LOWDELAY = 10,
};

enum ENetSocketShutdown {
    ENET_SOCKET_SHUTDOWN_READ = 0,
    ENET_SOCKET_SHUTDOWN_WRITE = 1,
    ENET_SOCKET_SHUTDOWN_READ_WRITE = 2,
};

// A socket address of 128 bytes (IPv4 or IPv6). The port field is kept in host byte order
// inside the transport; socket calls convert it in a copy.
struct ENetAddress {
    // The views overlap and keep the address family in the same place, so the family can be read
    // first to tell whether v4 or v6 applies.
    union {
        sockaddr_storage storage;
        sockaddr_in v4;
        sockaddr_in6 v6;
    };
};
// Holds where sockaddr_storage has 128 bytes, as on Linux. Elsewhere the build stops here, before
// any code that counts on the size can run.
static_assert(sizeof(ENetAddress) == 128, "ENetAddress is a 128-byte socket address");

// Family, port and host bytes equal.
bool ENET_ADDRESS_COMPARE_HOST(const ENetAddress& a, const ENetAddress& b);

// Reading through the v4 view serves IPv6 too, because sin_port and sin6_port lie at the same
// offset. No byte swap happens here, so an address straight from a socket call must be converted
// before this gives a usable number.
inline enet_uint16 enet_address_port(const ENetAddress& a) { return a.v4.sin_port; }
inline void enet_address_set_port(ENetAddress* a, enet_uint16 port) { a->v4.sin_port = port; }

// A borrowed view of memory: it frees nothing, so the bytes must outlive the call that reads them.
struct ENetBuffer {
    void* data;
    size_t dataLength;
};

// An fd_set has room for descriptors below FD_SETSIZE, and adding a higher one with FD_SET is
// undefined behaviour.
typedef fd_set ENetSocketSet;

// ---------------------------------------------------------------------------------------------
// Lists: circular, doubly linked, with a sentinel node

struct ENetListNode {
    // Embedded in the records that get queued, so linking allocates nothing. One node can be in
    // one list at a time; a record that must be in two lists at once needs two nodes.
    ENetListNode* next;
    ENetListNode* previous;
};
typedef ENetListNode* ENetListIterator;
// The sentinel sits both before the first and after the last element, which spares insert and
// remove any null checks. Its links must point to itself before first use, which enet_list_clear
// does. Do not copy a list by value: the neighbours would still point at the old sentinel.
struct ENetList {
    ENetListNode sentinel;
};

void enet_list_clear(ENetList* list);
ENetListIterator enet_list_insert(ENetListIterator position, void* data);
void* enet_list_remove(ENetListIterator position);
ENetListIterator enet_list_move(ENetListIterator position, void* dataFirst, void* dataLast);
size_t enet_list_size(ENetList* list);

inline ENetListIterator enet_list_begin(ENetList* list) { return list->sentinel.next; }
inline ENetListIterator enet_list_end(ENetList* list) { return &list->sentinel; }
inline bool enet_list_empty(ENetList* list) { return enet_list_begin(list) == enet_list_end(list); }
inline ENetListIterator enet_list_next(ENetListIterator it) { return it->next; }
inline ENetListIterator enet_list_previous(ENetListIterator it) { return it->previous; }
// On an empty list this returns the sentinel, not null, so check enet_list_empty before casting
// the result to a record. The same goes for enet_list_back.
inline void* enet_list_front(ENetList* list) { return list->sentinel.next; }
inline void* enet_list_back(ENetList* list) { return list->sentinel.previous; }

// ---------------------------------------------------------------------------------------------
// Packets

constexpr int ENET_PACKET_FLAG_RELIABLE = 1 << 0;
constexpr int ENET_PACKET_FLAG_UNSEQUENCED = 1 << 1;
// The packet borrows the caller's pointer: enet_packet_create copies nothing and
// enet_packet_destroy leaves the data alone. The memory must live as long as the packet, and
// freeCallback is the place to release it.
constexpr int ENET_PACKET_FLAG_NO_ALLOCATE = 1 << 2;
constexpr int ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT = 1 << 3;
constexpr int ENET_PACKET_FLAG_SENT = 1 << 8;

struct ENetPacket;
typedef void (*ENetPacketFreeCallback)(ENetPacket*);

struct ENetPacket {
    // Starts at 0, and enet_packet_destroy frees the packet without looking at it, so code that
    // drops a reference has to check for 0 itself before it destroys the packet.
    size_t referenceCount;
    enet_uint32 flags;
    enet_uint8* data;
    size_t dataLength;
    // Called by enet_packet_destroy while the record and its data are still readable; null means
    // no call. It must not free the record, which is freed straight afterwards.
    ENetPacketFreeCallback freeCallback;
    void* userData;
};

// A null data with a non-zero length gives a buffer of uninitialised bytes for the caller to fill.
// With ENET_PACKET_FLAG_NO_ALLOCATE the pointer is taken as it is. Returns null when memory runs
// out and the no_memory callback returns.
ENetPacket* enet_packet_create(const void* data, size_t dataLength, enet_uint32 flags);
void enet_packet_destroy(ENetPacket* packet);
int enet_packet_resize(ENetPacket* packet, size_t dataLength);

// ---------------------------------------------------------------------------------------------
// Records of a connection

struct ENetAcknowledgement {
    // First member on purpose of the casts: a node pointer taken from the list is also a pointer
    // to the whole record. The outgoing and incoming command records follow the same layout, and
    // moving the node would break it.
    ENetListNode acknowledgementList;
    enet_uint32 sentTime;
    ENetProtocol command;
};

// One command on its way out. It has a single node, so moving it from an outgoing list to a sent
// list means unlinking it from the first.
struct ENetOutgoingCommand {
    ENetListNode outgoingCommandList;
    enet_uint16 reliableSequenceNumber;
    enet_uint16 unreliableSequenceNumber;
    enet_uint32 sentTime;
    enet_uint32 roundTripTimeout;
    enet_uint32 roundTripTimeoutLimit;
    // Together with fragmentLength this marks the slice of packet->data that the command carries,
    // so several fragments can share one packet. A 2500-byte packet cut into 1000-byte pieces has
    // offsets 0, 1000 and 2000, and lengths 1000, 1000 and 500.
    enet_uint32 fragmentOffset;
    enet_uint16 fragmentLength;
    enet_uint16 sendAttempts;
    ENetProtocol command;
    ENetPacket* packet;
};

struct ENetIncomingCommand {
    ENetListNode incomingCommandList;
    enet_uint16 reliableSequenceNumber;
    enet_uint16 unreliableSequenceNumber;
    ENetProtocol command;
    // For a fragmented packet, fragmentsRemaining falls to 0 when the packet is whole, and
    // fragments records which pieces have arrived so that a duplicate is not counted twice.
    enet_uint32 fragmentCount;
    enet_uint32 fragmentsRemaining;
    enet_uint32* fragments;
    ENetPacket* packet;
};

// The numbers follow the life of a connection: 1 to 4 are the handshake, 5 is established, 6 waits
// for queued data to drain, and 7 to 9 wind down. With DISCONNECTED as 0, a zero-filled peer reads
// as a free slot.
enum ENetPeerState {
    ENET_PEER_STATE_DISCONNECTED = 0,
    ENET_PEER_STATE_CONNECTING = 1,
    ENET_PEER_STATE_ACKNOWLEDGING_CONNECT = 2,
    ENET_PEER_STATE_CONNECTION_PENDING = 3,
    ENET_PEER_STATE_CONNECTION_SUCCEEDED = 4,
    ENET_PEER_STATE_CONNECTED = 5,
    ENET_PEER_STATE_DISCONNECT_LATER = 6,
    ENET_PEER_STATE_DISCONNECTING = 7,
    ENET_PEER_STATE_ACKNOWLEDGING_DISCONNECT = 8,
    ENET_PEER_STATE_ZOMBIE = 9,
};

constexpr int ENET_HOST_RECEIVE_BUFFER_SIZE = 256 * 1024;
constexpr int ENET_HOST_SEND_BUFFER_SIZE = 256 * 1024;
constexpr int ENET_HOST_BANDWIDTH_THROTTLE_INTERVAL = 1000;
constexpr int ENET_HOST_DEFAULT_MTU = 548;
constexpr int ENET_HOST_DEFAULT_MAXIMUM_PACKET_SIZE = 32 * 1024 * 1024;
constexpr int ENET_HOST_DEFAULT_MAXIMUM_WAITING_DATA = 32 * 1024 * 1024;
// Added to the maximum MTU in each packetData row, giving 4096 + 8 = 4104 bytes.
constexpr int ENET_HOST_RECEIVE_SPARE = 8;
constexpr int ENET_PEER_DEFAULT_ROUND_TRIP_TIME = 500;
constexpr int ENET_PEER_DEFAULT_PACKET_THROTTLE = 32;
// The packet throttle is a share of this scale, and the default of 32 means fully open. A throttle
// of 8 would let through about 8 / 32, a quarter, of the unreliable packets.
constexpr int ENET_PEER_PACKET_THROTTLE_SCALE = 32;
// Step of a counter that wraps at the scale of 32. As 7 shares no factor with 32, the counter
// visits all 32 values before repeating (7, 14, 21, 28, 3, ...), so dropped packets are spread out
// and not bunched together.
constexpr int ENET_PEER_PACKET_THROTTLE_COUNTER = 7;
constexpr int ENET_PEER_PACKET_THROTTLE_ACCELERATION = 2;
constexpr int ENET_PEER_PACKET_THROTTLE_DECELERATION = 2;
constexpr int ENET_PEER_PACKET_THROTTLE_INTERVAL = 5000;
// Loss is a fixed-point fraction of 65536: one packet lost in a hundred comes to 655.
constexpr int ENET_PEER_PACKET_LOSS_SCALE = 1 << 16;
constexpr int ENET_PEER_PACKET_LOSS_INTERVAL = 10000;
constexpr int ENET_PEER_WINDOW_SIZE_SCALE = 64 * 1024;
constexpr int ENET_PEER_TIMEOUT_LIMIT = 32;
constexpr int ENET_PEER_TIMEOUT_MINIMUM = 5000;
constexpr int ENET_PEER_TIMEOUT_MAXIMUM = 30000;
constexpr int ENET_PEER_PING_INTERVAL = 500;
// 64 windows of 1024 groups cover the 16-bit group number exactly (65536), so a change to one
// constant calls for a change to the other.
constexpr int ENET_PEER_UNSEQUENCED_WINDOWS = 64;
constexpr int ENET_PEER_UNSEQUENCED_WINDOW_SIZE = 1024;
constexpr int ENET_PEER_FREE_UNSEQUENCED_WINDOWS = 32;
// 16 windows of 0x1000 numbers cover the whole 16-bit sequence range. Number 0x2345 lies in window
// 0x2345 / 0x1000 = 2.
constexpr int ENET_PEER_RELIABLE_WINDOWS = 16;
constexpr int ENET_PEER_RELIABLE_WINDOW_SIZE = 0x1000;
constexpr int ENET_PEER_FREE_RELIABLE_WINDOWS = 8;
constexpr int ENET_PEER_RETRANSMIT_TIMEOUT_CAP = 5000;
// The round-trip estimate and its variance are kept in 1/1024 ms: in whole ms, a step of
// (sample - estimate) / 8 is 0 once they are within 7 ms, so a fast link's estimate would
// never get below 7 ms.
constexpr int ENET_PEER_ROUND_TRIP_TIME_SCALE = 1024;

struct ENetChannel {
    // Sequence numbers have 16 bits and go from 65535 back to 0, so a plain less-than gives the
    // wrong order around the wrap; the window arithmetic has to settle which is newer.
    enet_uint16 outgoingReliableSequenceNumber;
    enet_uint16 outgoingUnreliableSequenceNumber;
    // One bit for each entry of reliableWindows, set while that window has reliable commands in
    // flight, so a range of windows can be tested with one mask. The 16 bits match
    // ENET_PEER_RELIABLE_WINDOWS, and more windows would need a wider type.
    enet_uint16 usedReliableWindows;
    enet_uint16 reliableWindows[ENET_PEER_RELIABLE_WINDOWS];
    enet_uint16 incomingReliableSequenceNumber;
    enet_uint16 incomingUnreliableSequenceNumber;
    ENetList incomingReliableCommands;
    ENetList incomingUnreliableCommands;
};

struct ENetHost;

struct ENetPeer {
    ENetListNode dispatchList;
    ENetHost* host;
    // The ID that the remote side gave to this connection, written into the datagrams sent to it.
    // incomingPeerID is the matching number on this side, the peer's index in host->peers.
    enet_uint16 outgoingPeerID;
    enet_uint16 incomingPeerID;
    enet_uint32 connectID;
    // The header has two bits for a session, so this and incomingSessionID matter in the range 0
    // to 3. They help to tell late datagrams of an earlier connection from those of the present
    // one in the same slot.
    enet_uint8 outgoingSessionID;
    enet_uint8 incomingSessionID;
    ENetAddress address;
    void* data;
    ENetPeerState state;
    // An array of channelCount entries, so a channel ID from the wire must be below channelCount
    // before it is used as an index.
    ENetChannel* channels;
    size_t channelCount;
    enet_uint32 incomingBandwidth;
    enet_uint32 outgoingBandwidth;
    enet_uint32 incomingBandwidthThrottleEpoch;
    enet_uint32 outgoingBandwidthThrottleEpoch;
    enet_uint32 incomingDataTotal;
    enet_uint32 outgoingDataTotal;
    enet_uint32 lastSendTime;
    enet_uint32 lastReceiveTime;
    enet_uint32 nextTimeout;
    enet_uint32 earliestTimeout;
    enet_uint32 packetLossEpoch;
    enet_uint32 packetsSent;
    enet_uint32 packetsLost;
    enet_uint32 packetLoss;
    enet_uint32 packetLossVariance;
    enet_uint32 packetThrottle;
    enet_uint32 packetThrottleLimit;
    enet_uint32 packetThrottleCounter;
    enet_uint32 packetThrottleEpoch;
    enet_uint32 packetThrottleAcceleration;
    enet_uint32 packetThrottleDeceleration;
    enet_uint32 packetThrottleInterval;
    enet_uint32 pingInterval;
    enet_uint32 timeoutLimit;
    enet_uint32 timeoutMinimum;
    enet_uint32 timeoutMaximum;
    enet_uint32 lastRoundTripTime;
    enet_uint32 lowestRoundTripTime;
    enet_uint32 lastRoundTripTimeVariance;
    enet_uint32 highestRoundTripTimeVariance;
    enet_uint32 roundTripTime;          // ms, from the smoothed estimate below (nearest)
    enet_uint32 roundTripTimeVariance;  // ms, from the smoothed variance below (rounded up)
    // A round trip of 500 ms is held as 512000. The 32 bits leave room for estimates up to 4194303
    // ms, about 70 minutes.
    enet_uint32 smoothedRoundTripTime;  // 1/ENET_PEER_ROUND_TRIP_TIME_SCALE ms
    enet_uint32 smoothedRoundTripTimeVariance;
    enet_uint32 roundTripTimeSamples;  // acknowledgements measured (stops counting at the top)
    enet_uint32 mtu;
    enet_uint32 windowSize;
    // Reliable bytes sent but not yet acknowledged. This is what the window limits, so it has to
    // fall again for each acknowledged command, or sending would stall.
    enet_uint32 reliableDataInTransit;
    // Numbers commands that belong to no channel, such as connect and ping; each channel has a
    // counter of its own.
    enet_uint16 outgoingReliableSequenceNumber;
    ENetList acknowledgements;
    ENetList sentReliableCommands;
    ENetList sentUnreliableCommands;
    ENetList outgoingReliableCommands;
    ENetList outgoingUnreliableCommands;
    // Commands ready for enet_peer_receive, in delivery order. Those still waiting for an earlier
    // command stay in the lists of their channel.
    ENetList dispatchedCommands;
    // Non-zero while the peer is linked into host->dispatchQueue. Without this mark the single
    // dispatchList node could be inserted twice, which would corrupt the queue.
    int needsDispatch;
    enet_uint16 incomingUnsequencedGroup;
    enet_uint16 outgoingUnsequencedGroup;
    // One bit for each group of the current window, 1024 / 32 = 32 words. Group 37 of the window
    // is bit 5 of word 1.
    enet_uint32 unsequencedWindow[ENET_PEER_UNSEQUENCED_WINDOW_SIZE / 32];
    enet_uint64 eventData;
    // Bytes received but not yet taken by the application. host->maximumWaitingData bounds it, so
    // a slow reader cannot make the queues grow without end.
    size_t totalWaitingData;
    // Unlike dispatchList this node is not at offset 0, so getting from the node to the peer means
    // subtracting the member's offset. enet_list_remove leaves the old links in place, so they
    // must be set to null after unlinking.
    ENetListNode writeList;  // both links null: not in the loop's write list
};

// ---------------------------------------------------------------------------------------------
// Compression, checksum, events, host

struct ENetCompressor {
    void* context;
    // Takes a list of buffers because an outgoing datagram is gathered from many pieces, while
    // decompress reads the single block that arrived. Both return the number of bytes written, and
    // 0 means the output is not usable.
    size_t (*compress)(void* context, const ENetBuffer* inBuffers, size_t inBufferCount, size_t inLimit,
                       enet_uint8* outData, size_t outLimit);
    size_t (*decompress)(void* context, const enet_uint8* inData, size_t inLimit, enet_uint8* outData,
                         size_t outLimit);
    void (*destroy)(void* context);
};

typedef enet_uint32 (*ENetChecksumCallback)(const ENetBuffer* buffers, size_t bufferCount);

enum ENetEventType {
    ENET_EVENT_TYPE_NONE = 0,
    ENET_EVENT_TYPE_CONNECT = 1,
    ENET_EVENT_TYPE_DISCONNECT = 2,
    ENET_EVENT_TYPE_RECEIVE = 3,
};

struct ENetEvent {
    ENetEventType type;
    ENetPeer* peer;
    enet_uint8 channelID;
    enet_uint64 data;
    ENetPacket* packet;
};

// Called for every received datagram (host->receivedData / receivedDataLength /
// receivedAddress) before it is processed: 1 skips it, -1 ends the receive call with -1.
typedef int (*ENetInterceptCallback)(ENetHost* host, ENetEvent* event);

// Replaceable socket I/O of a host (tests inject loss, duplication and reordering here).
// Same results as enet_socket_send / enet_socket_receive.
typedef int (*ENetSocketSendCallback)(ENetHost* host, const ENetAddress* address, const ENetBuffer* buffers,
                                      size_t bufferCount);
typedef int (*ENetSocketReceiveCallback)(ENetHost* host, ENetAddress* address, ENetBuffer* buffers,
                                         size_t bufferCount);

struct ENetLoop;

struct ENetHost {
    ENetSocket socket;
    ENetAddress address;
    enet_uint32 incomingBandwidth;
    enet_uint32 outgoingBandwidth;
    enet_uint32 bandwidthThrottleEpoch;
    enet_uint32 mtu;
    enet_uint32 randomSeed;
    int recalculateBandwidthLimits;
    // An array of peerCount slots. A slot's index doubles as its ID on the wire, so the count is
    // bounded by ENET_PROTOCOL_MAXIMUM_PEER_ID.
    ENetPeer* peers;
    size_t peerCount;
    size_t channelLimit;
    enet_uint32 serviceTime;
    ENetList dispatchQueue;
    size_t packetSize;
    enet_uint16 headerFlags;
    ENetProtocol commands[ENET_PROTOCOL_MAXIMUM_PACKET_COMMANDS];
    size_t commandCount;
    // 1 + 2 * 32 = 65 entries: one for the datagram header, then up to two for each command, its
    // encoded bytes and its packet data. The entries point into other memory, which must stay put
    // until the datagram is sent.
    ENetBuffer buffers[1 + 2 * ENET_PROTOCOL_MAXIMUM_PACKET_COMMANDS];
    size_t bufferCount;
    ENetChecksumCallback checksum;
    ENetCompressor compressor;
    // [0] receives datagrams (with spare room for a rebuilt bare command), [1] holds the
    // compressed output of a send; [2] the decompressed input of a receive, so that a send
    // made while a datagram is processed cannot overwrite it.
    enet_uint8 packetData[3][ENET_PROTOCOL_MAXIMUM_MTU + ENET_HOST_RECEIVE_SPARE];
    enet_uint8 headerData[8];
    ENetAddress receivedAddress;
    enet_uint8* receivedData;
    size_t receivedDataLength;
    enet_uint32 totalSentData;
    enet_uint32 totalSentPackets;
    enet_uint32 totalReceivedData;
    enet_uint32 totalReceivedPackets;
    ENetInterceptCallback intercept;
    size_t connectedPeers;
    size_t bandwidthLimitedPeers;
    size_t duplicatePeers;
    size_t maximumPacketSize;
    size_t maximumWaitingData;
    int bareUnsequenced;
    ENetLoop* loop;
    // Tells whether the pending fields below hold a datagram that the socket would not take yet.
    // There is room for one, so it has to go out before another can be kept.
    int sendPending;
    ENetAddress pendingAddress;
    enet_uint8 pendingData[ENET_PROTOCOL_MAXIMUM_MTU];
    size_t pendingLength;
    ENetSocketSendCallback socketSend;
    ENetSocketReceiveCallback socketReceive;
    void* socketUserData;
    enet_uint32 droppedDatagrams;
};

// ---------------------------------------------------------------------------------------------
// Set-up, memory, time, log

struct ENetCallbacks {
    // malloc and free come as a pair: enet_initialize_with_callbacks refuses one without the
    // other, as memory from one allocator must not go to the free of another.
    void* (*malloc)(size_t size);
    void (*free)(void* memory);
    // May return, in which case enet_malloc passes null on to its caller. The default is abort,
    // which does not return.
    void (*no_memory)(void);
    int (*log)(const char* text);
};

int enet_initialize(void);
int enet_initialize_with_callbacks(ENetVersion version, const ENetCallbacks* inits);
void enet_deinitialize(void);
ENetVersion enet_linked_version(void);
void* enet_malloc(size_t size);
void enet_free(void* memory);
int enet_strlog(const char* text);
int elog(const char* text);

// Milliseconds of the transport clock (monotonic) minus the process-wide time base.
enet_uint32 enet_time_get(void);
void enet_time_set(enet_uint32 newTimeBase);
// Replaces the clock's source of milliseconds (tests step time with it); none restores
// the monotonic clock.
typedef enet_uint32 (*ENetTimeSource)(void* userData);
void enet_time_set_source(ENetTimeSource source, void* userData);

// Times wrap at 32 bits; a has reached b when a - b is below one day.
constexpr int ENET_TIME_OVERFLOW = 86400000;
// Unsigned subtraction keeps this right across the wrap: for a = 0xFFFFFFF0 and b = 16, a - b is
// 0xFFFFFFE0, far more than a day, so a counts as earlier although its number is larger.
inline bool ENET_TIME_LESS(enet_uint32 a, enet_uint32 b) { return a - b >= ENET_TIME_OVERFLOW; }
// Meant for times less than a day apart; beyond that, both this and ENET_TIME_LESS hold. For equal
// times neither does.
inline bool ENET_TIME_GREATER(enet_uint32 a, enet_uint32 b) { return b - a >= ENET_TIME_OVERFLOW; }
inline bool ENET_TIME_LESS_EQUAL(enet_uint32 a, enet_uint32 b) { return !ENET_TIME_GREATER(a, b); }
inline bool ENET_TIME_GREATER_EQUAL(enet_uint32 a, enet_uint32 b) { return !ENET_TIME_LESS(a, b); }
// The distance whatever the order: for 3 and 5, a - b wraps to a huge number, so b - a = 2 is
// taken.
inline enet_uint32 ENET_TIME_DIFFERENCE(enet_uint32 a, enet_uint32 b) {
    return a - b >= ENET_TIME_OVERFLOW ? b - a : a - b;
}

// ---------------------------------------------------------------------------------------------
// Sockets and addresses

ENetSocket enet_socket_create(ENetSocketType type, int ipv6);
int enet_socket_bind(ENetSocket socket, const ENetAddress* address);
int enet_socket_get_address(ENetSocket socket, ENetAddress* address);
int enet_socket_set_option(ENetSocket socket, ENetSocketOption option, int value);
int enet_socket_get_option(ENetSocket socket, ENetSocketOption option, int* value);
int enet_socket_connect(ENetSocket socket, const ENetAddress* address);
int enet_socket_listen(ENetSocket socket, int backlog);
ENetSocket enet_socket_accept(ENetSocket socket, ENetAddress* address);
int enet_socket_shutdown(ENetSocket socket, ENetSocketShutdown how);
void enet_socket_destroy(ENetSocket socket);
// Bytes sent; 0 when the socket would block or is out of buffers (nothing sent, try again
// later); -1 on any other error (the datagram is lost).
int enet_socket_send(ENetSocket socket, const ENetAddress* address, const ENetBuffer* buffers,
                     size_t bufferCount);
// Bytes received; 0 when nothing is waiting; -1 on error; -2 when the datagram was longer
// than the buffers (it is dropped, not cut).
int enet_socket_receive(ENetSocket socket, ENetAddress* address, ENetBuffer* buffers, size_t bufferCount);
// condition goes in as the events to wait for and comes back as those that occurred, so set it
// again before each call.
int enet_socket_wait(ENetSocket socket, enet_uint32* condition, enet_uint32 timeout);
int enet_socketset_select(ENetSocket maxSocket, ENetSocketSet* readSet, ENetSocketSet* writeSet,
                          enet_uint32 timeout);

int enet_address_set_host(ENetAddress* address, const char* hostName);
int enet_address_get_host_ip(const ENetAddress* address, char* hostName, size_t nameLength);
int enet_address_get_host(const ENetAddress* address, char* hostName, size_t nameLength);

// ---------------------------------------------------------------------------------------------
// Checksum and range coder

enet_uint32 enet_crc32(const ENetBuffer* buffers, size_t bufferCount);

// These functions have the same signatures as the members of ENetCompressor, so they can be stored
// there directly with this context.
void* enet_range_coder_create(void);
void enet_range_coder_destroy(void* context);
size_t enet_range_coder_compress(void* context, const ENetBuffer* inBuffers, size_t inBufferCount,
                                 size_t inLimit, enet_uint8* outData, size_t outLimit);
size_t enet_range_coder_decompress(void* context, const enet_uint8* inData, size_t inLimit,
                                   enet_uint8* outData, size_t outLimit);

// ---------------------------------------------------------------------------------------------
// Hosts

ENetHost* enet_host_create(const ENetAddress* address, size_t peerCount, size_t channelLimit,
                           enet_uint32 incomingBandwidth, enet_uint32 outgoingBandwidth, int ipv6);
void enet_host_destroy(ENetHost* host);
ENetPeer* enet_host_connect(ENetHost* host, const ENetAddress* address, size_t channelCount,
                            enet_uint64 data);
// Hands out events that are already queued, without touching the socket; enet_host_service also
// sends and receives, and may wait up to timeout ms.
int enet_host_check_events(ENetHost* host, ENetEvent* event);
int enet_host_service(ENetHost* host, ENetEvent* event, enet_uint32 timeout);
int enet_host_flush(ENetPeer* peer);
void enet_host_broadcast(ENetHost* host, enet_uint8 channelID, ENetPacket* packet);
void enet_host_compress(ENetHost* host, const ENetCompressor* compressor);
int enet_host_compress_with_range_coder(ENetHost* host);
void enet_host_channel_limit(ENetHost* host, size_t channelLimit);
void enet_host_bandwidth_limit(ENetHost* host, enet_uint32 incomingBandwidth, enet_uint32 outgoingBandwidth);
void enet_host_bandwidth_throttle(ENetHost* host);
enet_uint32 enet_host_random_seed(void);

// ---------------------------------------------------------------------------------------------
// Peers

int enet_peer_send(ENetPeer* peer, enet_uint8 channelID, ENetPacket* packet);
ENetPacket* enet_peer_receive(ENetPeer* peer, enet_uint8* channelID);
void enet_peer_ping(ENetPeer* peer);
void enet_peer_ping_interval(ENetPeer* peer, enet_uint32 pingInterval);
void enet_peer_timeout(ENetPeer* peer, enet_uint32 timeoutLimit, enet_uint32 timeoutMinimum,
                       enet_uint32 timeoutMaximum);
void enet_peer_reset(ENetPeer* peer);
void enet_peer_reset_queues(ENetPeer* peer);
void enet_peer_disconnect(ENetPeer* peer, enet_uint64 data);
void enet_peer_disconnect_now(ENetPeer* peer, enet_uint64 data);
// Lets queued outgoing packets drain first, whereas enet_peer_disconnect drops them and starts the
// disconnect at once.
void enet_peer_disconnect_later(ENetPeer* peer, enet_uint64 data);
void enet_peer_throttle_configure(ENetPeer* peer, enet_uint32 interval, enet_uint32 acceleration,
                                  enet_uint32 deceleration);
int enet_peer_throttle(ENetPeer* peer, enet_uint32 rtt);
void enet_peer_on_connect(ENetPeer* peer);
void enet_peer_on_disconnect(ENetPeer* peer);
void enet_peer_setup_outgoing_command(ENetPeer* peer, ENetOutgoingCommand* outgoingCommand);
ENetOutgoingCommand* enet_peer_queue_outgoing_command(ENetPeer* peer, const ENetProtocol* command,
                                                      ENetPacket* packet, enet_uint32 offset,
                                                      enet_uint16 length);
// sentTime has 16 bits and so wraps every 65536 ms, although the record stores it in a 32-bit
// field.
ENetAcknowledgement* enet_peer_queue_acknowledgement(ENetPeer* peer, const ENetProtocol* command,
                                                     enet_uint16 sentTime);
ENetIncomingCommand* enet_peer_queue_incoming_command(ENetPeer* peer, const ENetProtocol* command,
                                                      const void* data, size_t dataLength, enet_uint32 flags,
                                                      enet_uint32 fragmentCount);
void enet_peer_dispatch_incoming_reliable_commands(ENetPeer* peer, ENetChannel* channel);
void enet_peer_dispatch_incoming_unreliable_commands(ENetPeer* peer, ENetChannel* channel);
bool enet_peer_is_wait_for_write(ENetPeer* peer, int windowBlocked);

// ---------------------------------------------------------------------------------------------
// Protocol engine (used by the host service and the event loop)

size_t enet_protocol_command_size(enet_uint8 commandNumber);
int enet_protocol_send_outgoing_commands(ENetHost* host, ENetEvent* event, int checkForTimeouts,
                                         ENetPeer* peer);
int enet_protocol_send_pending_commands(ENetHost* host);
int enet_protocol_receive_incoming_commands(ENetHost* host, ENetEvent* event, int* datagramCount);
int enet_protocol_dispatch_incoming_commands(ENetHost* host, ENetEvent* event);

// ---------------------------------------------------------------------------------------------
// Event loop

struct ENetLoopTimer;
typedef void (*ENetLoopTimerCallback)(ENetLoopTimer* timer);

// Times here are in nanoseconds, unlike the milliseconds of the transport clock and
// serviceInterval: half a second is 500000000.
struct ENetLoopTimer {
    enet_uint64 first;   // ns until the first expiry
    enet_uint64 period;  // ns, 0 = once
    int count;           // -1 without end, n > 0 more expiries, 0 = free slot
    ENetLoopTimerCallback callback;
    ENetLoopTimerCallback release;
    void* data;
    int fd;
};

typedef void (*ENetLoopCallback)(ENetEvent* event, void* userData);

struct ENetLoopOptions {
    int timerCount;
    int serviceInterval;  // ms
    ENetHost* host;
    int wakeup;
    ENetLoopCallback callback;
    void* userData;
};

struct ENetLoop {
    ENetHost* host;
    ENetList writeList;
    // An array of timerCount slots, where a count of 0 marks a slot that can be taken.
    ENetLoopTimer* timers;
    int timerCount;
    int wakeup;
    ENetLoopCallback callback;
    void* userData;
    int epollFd;
    int eventFd;
    int watchingWrite;
    // One-shot timer at the earliest retransmission time-out of the host's peers, so that a
    // lost datagram is resent when its time-out comes, not at the next service tick.
    int retransmitFd;
    // A separate flag because retransmitAt has no spare value to mean "not armed": the clock
    // wraps, so any 32-bit number is a valid time.
    int retransmitArmed;
    enet_uint32 retransmitAt;  // transport clock, ms
};

ENetLoop* enet_loop_create(const ENetLoopOptions* options);
int enet_loop_run_s(ENetLoop* loop);
void enet_loop_flush(ENetLoop* loop);
void enet_loop_wakeup_s(ENetLoop* loop);
int enet_loop_timer_create(ENetLoop* loop, const ENetLoopTimer* timer);
void enet_loop_timer_destroy(ENetLoop* loop, int index);
void enet_loop_destroy(ENetLoop* loop);
void enet_loop_mark_peer_for_write(ENetPeer* peer);
void enet_loop_unmark_peer_for_write(ENetPeer* peer);
