// The protocol engine: building and sending a peer's datagrams, accepting and processing
// received datagrams, acknowledgements, time-outs and handing events out.

#include <errno.h>

#include <cstring>

#include "engine/base/Log.h"
#include "net/enet/EnetWire.h"

namespace {

// Indexed by command number, giving the bytes a command occupies before any payload. The parsing
// loop in handleIncomingCommands treats a 0 entry as a command it cannot take and stops there, and
// the send functions use the same entries to check free space and set buffer lengths. Both
// directions therefore depend on this table agreeing with the wire layout.
const size_t commandSizes[16] = {0, 8, 52, 44, 12, 4, 6, 8, 24, 8, 12, 16, 24, 0, 0, 0};

// Derived from the array itself, so the bounds checks in the send functions follow when
// ENetHost::buffers changes size.
const size_t kMaxBuffers = sizeof(ENetHost::buffers) / sizeof(ENetBuffer);

// Applied to MTU values read from the wire in both handshake handlers, so a remote number cannot
// push the peer's MTU outside the protocol's range.
enet_uint32 clampMtu(enet_uint32 mtu) {
    if (mtu < ENET_PROTOCOL_MINIMUM_MTU) return ENET_PROTOCOL_MINIMUM_MTU;
    if (mtu > ENET_PROTOCOL_MAXIMUM_MTU) return ENET_PROTOCOL_MAXIMUM_MTU;
    return mtu;
}

// Window from our outgoing and the peer's incoming bandwidth (0 = unlimited).
enet_uint32 windowFromBandwidths(enet_uint32 hostOutgoing, enet_uint32 peerIncoming) {
    // With neither side limited there is no bandwidth to scale from, so the largest window is
    // used. Without this case the formula below would start from 0 and give the smallest one.
    if (hostOutgoing == 0 && peerIncoming == 0) return ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE;
    enet_uint32 bw;
    // One side is unlimited here, and its 0 must not win as the smaller number, so the larger of
    // the two, the one real limit, is taken. When both are set the slower side decides.
    if (hostOutgoing == 0 || peerIncoming == 0) {
        bw = hostOutgoing > peerIncoming ? hostOutgoing : peerIncoming;
    } else {
        bw = hostOutgoing < peerIncoming ? hostOutgoing : peerIncoming;
    }
    // The division comes first, so the window grows in whole steps. With a scale of 65536 and a
    // minimum window of 4096, a bandwidth of 131072 gives 2 * 4096 = 8192. A bandwidth below the
    // scale divides to 0, which is why the result passes through enet_clamp_window.
    return enet_clamp_window((bw / ENET_PEER_WINDOW_SIZE_SCALE) * ENET_PROTOCOL_MINIMUM_WINDOW_SIZE);
}

// Drops one command's hold on a packet. Fragments of one packet are separate commands sharing it,
// so the packet is destroyed when the last of them lets go. The sent flag is set just before
// destruction, and commands without a packet pass null.
void releasePacket(ENetPacket* packet, bool sent) {
    if (packet == nullptr) return;
    --packet->referenceCount;
    if (packet->referenceCount == 0) {
        if (sent) packet->flags |= ENET_PACKET_FLAG_SENT;
        enet_packet_destroy(packet);
    }
}

// Finishes a handshake on either side. A caller that supplied an event gets the connect at once
// and the peer becomes connected. Without an event the peer is parked in an in-between state, and
// enet_protocol_dispatch_incoming_commands later turns that state into the connect event.
void notifyConnect(ENetHost* host, ENetPeer* peer, ENetEvent* event) {
    host->recalculateBandwidthLimits = 1;
    if (event != nullptr) {
        enet_protocol_change_state(host, peer, ENET_PEER_STATE_CONNECTED);
        event->type = ENET_EVENT_TYPE_CONNECT;
        event->peer = peer;
        event->data = peer->eventData;
    } else {
        // The state records which side this was: a peer still in CONNECTING started the connection
        // itself, while the other one accepted it. The dispatch function treats both states alike.
        enet_protocol_dispatch_state(host, peer,
                                     peer->state == ENET_PEER_STATE_CONNECTING
                                         ? ENET_PEER_STATE_CONNECTION_SUCCEEDED
                                         : ENET_PEER_STATE_CONNECTION_PENDING);
    }
}

// Ends a connection from this side, after a time-out or an acknowledged disconnect. The
// comparisons with < and >= rely on the numeric order of the peer states, so reordering that enum
// changes what happens here.
void notifyDisconnect(ENetHost* host, ENetPeer* peer, ENetEvent* event) {
    if (peer->state >= ENET_PEER_STATE_CONNECTION_PENDING) host->recalculateBandwidthLimits = 1;
    // A peer that was accepted but never finished its handshake was never announced, so it is
    // reset without an event. CONNECTING is excepted, because there the application asked for the
    // connection and has to learn that it failed.
    if (peer->state != ENET_PEER_STATE_CONNECTING && peer->state < ENET_PEER_STATE_CONNECTION_SUCCEEDED) {
        enet_peer_reset(peer);
    } else if (event != nullptr) {
        event->type = ENET_EVENT_TYPE_DISCONNECT;
        // The event keeps a pointer to the peer although the peer is reset right after. The data
        // is 0 because no disconnect command from the other side supplied a value.
        event->peer = peer;
        event->data = 0;
        enet_peer_reset(peer);
    } else {
        peer->eventData = 0;
        // With no event to fill, the peer waits as a zombie. The dispatch function reports the
        // disconnect from there and does the reset itself, so the reset must not happen here.
        enet_protocol_dispatch_state(host, peer, ENET_PEER_STATE_ZOMBIE);
    }
}

// Runs after the datagram has been handed to the socket. Until then the host's send buffers point
// into these packets, which is why sendUnreliableCommands parks the commands in this list instead
// of freeing them at once.
void removeSentUnreliableCommands(ENetPeer* peer) {
    while (!enet_list_empty(&peer->sentUnreliableCommands)) {
        // The list returns a pointer to the node, and the cast treats it as the whole command, so
        // the node has to stay the first member of ENetOutgoingCommand. The same holds for the
        // other list casts here.
        ENetOutgoingCommand* command = static_cast<ENetOutgoingCommand*>(
            enet_list_remove(enet_list_begin(&peer->sentUnreliableCommands)));
        releasePacket(command->packet, true);
        enet_free(command);
    }
}

// The next time-out is the earliest of all sent reliable commands, not only the oldest one's:
// the oldest may have doubled its time-out several times over while one sent after it, on
// its first time-out, would wait for it.
void resetNextTimeout(ENetPeer* peer) {
    // An empty list leaves nextTimeout at its old value. That does no harm because the sending
    // loop tests for an empty list before it looks at nextTimeout, and sendReliableCommands
    // overwrites it when the first command goes in. The flag makes the first entry replace the old
    // value, whichever is earlier.
    bool first = true;
    for (ENetListIterator it = enet_list_begin(&peer->sentReliableCommands);
         it != enet_list_end(&peer->sentReliableCommands); it = enet_list_next(it)) {
        const ENetOutgoingCommand* c = reinterpret_cast<const ENetOutgoingCommand*>(it);
        enet_uint32 due = c->sentTime + c->roundTripTimeout;
        if (first || ENET_TIME_LESS(due, peer->nextTimeout)) peer->nextTimeout = due;
        first = false;
    }
}

// Removes the acknowledged command; its command number, or none when it was not found.
enet_uint8 removeSentReliableCommand(ENetPeer* peer, enet_uint16 reliableSequenceNumber,
                                     enet_uint8 channelID) {
    ENetOutgoingCommand* outgoingCommand = nullptr;
    // Tells whether the command was still in flight or had already timed out and gone back to the
    // outgoing list. In the second case checkTimeouts has already taken its bytes out of
    // reliableDataInTransit, so they must not be subtracted again below.
    bool wasSent = true;
    for (ENetListIterator it = enet_list_begin(&peer->sentReliableCommands);
         it != enet_list_end(&peer->sentReliableCommands); it = enet_list_next(it)) {
        ENetOutgoingCommand* c = reinterpret_cast<ENetOutgoingCommand*>(it);
        if (c->reliableSequenceNumber == reliableSequenceNumber &&
            enet_command_channel(c->command) == channelID) {
            outgoingCommand = c;
            break;
        }
    }
    if (outgoingCommand == nullptr) {
        // A late acknowledgement can arrive for a command that is waiting to be sent again.
        // Finding it here saves the repeat.
        for (ENetListIterator it = enet_list_begin(&peer->outgoingReliableCommands);
             it != enet_list_end(&peer->outgoingReliableCommands); it = enet_list_next(it)) {
            ENetOutgoingCommand* c = reinterpret_cast<ENetOutgoingCommand*>(it);
            // checkTimeouts puts commands for resending ahead of those never sent, so the first
            // entry with no send attempt ends the part that could have been acknowledged.
            if (c->sendAttempts < 1) break;
            if (c->reliableSequenceNumber == reliableSequenceNumber &&
                enet_command_channel(c->command) == channelID) {
                outgoingCommand = c;
                break;
            }
        }
        if (outgoingCommand == nullptr) return ENET_PROTOCOL_COMMAND_NONE;
        wasSent = false;
    }

    // Connection-level commands use channel 0xFF, which lies beyond the channel count and has no
    // window bookkeeping. For the rest, this undoes the count that sendReliableCommands made on
    // the first sending. When a window's count reaches 0 its bit is cleared, which lets the sender
    // move into that range of sequence numbers again.
    if (channelID < peer->channelCount) {
        ENetChannel* channel = &peer->channels[channelID];
        enet_uint16 reliableWindow = reliableSequenceNumber / ENET_PEER_RELIABLE_WINDOW_SIZE;
        if (channel->reliableWindows[reliableWindow] > 0) {
            --channel->reliableWindows[reliableWindow];
            if (!channel->reliableWindows[reliableWindow])
                channel->usedReliableWindows &= enet_uint16(~(1u << reliableWindow));
        }
    }
    // Read now because the command is freed before the return. handleAcknowledge uses the number
    // to see whether the awaited handshake or disconnect step was the one acknowledged.
    enet_uint8 commandNumber = enet_command_number(outgoingCommand->command);
    // Must be worked out before the command is removed and freed. It spares a walk over the whole
    // list for each acknowledgement of a command that was not the next to time out.
    bool heldNextTimeout =
        wasSent && outgoingCommand->sentTime + outgoingCommand->roundTripTimeout == peer->nextTimeout;
    enet_list_remove(&outgoingCommand->outgoingCommandList);
    if (wasSent) {
        enet_uint32 length = outgoingCommand->fragmentLength;
        // Subtracts no more than is there, since the counter is unsigned and would otherwise wrap
        // to a huge value and block all further reliable data.
        peer->reliableDataInTransit -=
            length < peer->reliableDataInTransit ? length : peer->reliableDataInTransit;
    }
    releasePacket(outgoingCommand->packet, true);
    enet_free(outgoingCommand);

    // Only the command that held the earliest time-out moves it.
    if (heldNextTimeout) resetNextTimeout(peer);
    return commandNumber;
}

// ---------------------------------------------------------------------------------------------
// Command handlers: 0 goes on, -1 ends the datagram.

ENetPeer* handleConnect(ENetHost* host, const ENetProtocol* command) {
    const enet_uint8* c = command->bytes;
    enet_uint32 channelCount = enet_get32(c + ENET_CONNECT_CHANNEL_COUNT);
    if (channelCount < ENET_PROTOCOL_MINIMUM_CHANNEL_COUNT ||
        channelCount > ENET_PROTOCOL_MAXIMUM_CHANNEL_COUNT)
        return nullptr;
    enet_uint32 connectID = enet_get_connect_id(c + ENET_CONNECT_CONNECT_ID);

    ENetPeer* peer = nullptr;
    size_t duplicatePeers = 0;
    // One pass does three jobs: it remembers the first free slot, spots a repeated connect, and
    // counts the peers already in use from the same host address. Peers in CONNECTING are left out
    // of the last two because this side opened them.
    for (size_t i = 0; i < host->peerCount; ++i) {
        ENetPeer* current = &host->peers[i];
        if (current->state == ENET_PEER_STATE_DISCONNECTED) {
            if (peer == nullptr) peer = current;
        } else if (current->state != ENET_PEER_STATE_CONNECTING &&
                   ENET_ADDRESS_COMPARE_HOST(current->address, host->receivedAddress)) {
            if (current->connectID == connectID) return nullptr;  // a repeat of a connect we took
            ++duplicatePeers;
        }
    }
    // Refused when all slots are taken or the address already holds its allowance. With
    // duplicatePeers set to 2, a third connection from one address is turned down.
    if (peer == nullptr || duplicatePeers >= host->duplicatePeers) return nullptr;

    if (channelCount > host->channelLimit) channelCount = enet_uint32(host->channelLimit);
    // Allocated before the state changes, so a failed allocation leaves the slot still marked as
    // disconnected and free for the next request.
    peer->channels = static_cast<ENetChannel*>(enet_malloc(channelCount * sizeof(ENetChannel)));
    if (peer->channels == nullptr) return nullptr;
    peer->channelCount = channelCount;
    for (size_t i = 0; i < channelCount; ++i) {
        ENetChannel* channel = &peer->channels[i];
        std::memset(channel, 0, sizeof *channel);
        enet_list_clear(&channel->incomingReliableCommands);
        enet_list_clear(&channel->incomingUnreliableCommands);
    }

    peer->state = ENET_PEER_STATE_ACKNOWLEDGING_CONNECT;
    peer->connectID = connectID;
    peer->address = host->receivedAddress;
    // The sender's own index for this connection. finishDatagram puts it into the header of each
    // datagram going back, so the other side can find its peer.
    peer->outgoingPeerID = enet_get16(c + ENET_CONNECT_OUTGOING_PEER_ID);
    peer->incomingBandwidth = enet_get32(c + ENET_CONNECT_INCOMING_BANDWIDTH);
    peer->outgoingBandwidth = enet_get32(c + ENET_CONNECT_OUTGOING_BANDWIDTH);
    peer->packetThrottleInterval = enet_get32(c + ENET_CONNECT_THROTTLE_INTERVAL);
    peer->packetThrottleAcceleration = enet_get32(c + ENET_CONNECT_THROTTLE_ACCELERATION);
    peer->packetThrottleDeceleration = enet_get32(c + ENET_CONNECT_THROTTLE_DECELERATION);
    peer->eventData = enet_get64(c + ENET_CONNECT_DATA);

    // Session numbers tell a new connection on a slot from datagrams left over from the previous
    // one. 0xFF on the wire means the other side has no earlier number, so the one kept in this
    // slot is used. The number is stepped by one, and once more if it equals the slot's last
    // value. With a two-bit mask, a received 3 and a stored 0 give (3 + 1) & 3 = 0, which
    // collides, so the result is 1.
    enet_uint8 incomingSessionID =
        c[ENET_CONNECT_INCOMING_SESSION] == 0xFF ? peer->outgoingSessionID : c[ENET_CONNECT_INCOMING_SESSION];
    incomingSessionID =
        (incomingSessionID + 1) & (ENET_PROTOCOL_HEADER_SESSION_MASK >> ENET_PROTOCOL_HEADER_SESSION_SHIFT);
    if (incomingSessionID == peer->outgoingSessionID)
        incomingSessionID = (incomingSessionID + 1) &
                            (ENET_PROTOCOL_HEADER_SESSION_MASK >> ENET_PROTOCOL_HEADER_SESSION_SHIFT);
    // The two directions swap here: what the sender calls incoming is what this side writes into
    // outgoing headers. The verify connect sends it back under the incoming field, where
    // handleVerifyConnect stores it as incoming.
    peer->outgoingSessionID = incomingSessionID;

    // The same stepping for the other direction, checked against the number this slot last
    // expected in received datagrams.
    enet_uint8 outgoingSessionID =
        c[ENET_CONNECT_OUTGOING_SESSION] == 0xFF ? peer->incomingSessionID : c[ENET_CONNECT_OUTGOING_SESSION];
    outgoingSessionID =
        (outgoingSessionID + 1) & (ENET_PROTOCOL_HEADER_SESSION_MASK >> ENET_PROTOCOL_HEADER_SESSION_SHIFT);
    if (outgoingSessionID == peer->incomingSessionID)
        outgoingSessionID = (outgoingSessionID + 1) &
                            (ENET_PROTOCOL_HEADER_SESSION_MASK >> ENET_PROTOCOL_HEADER_SESSION_SHIFT);
    peer->incomingSessionID = outgoingSessionID;

    peer->mtu = clampMtu(enet_get32(c + ENET_CONNECT_MTU));
    peer->windowSize = windowFromBandwidths(host->outgoingBandwidth, peer->incomingBandwidth);

    // The window told to the other side for its sending: this host's incoming bandwidth sets the
    // ceiling, and the size asked for can only lower it. It differs from peer->windowSize, which
    // limits what this side sends.
    enet_uint32 windowSize =
        host->incomingBandwidth == 0
            ? ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE
            : (host->incomingBandwidth / ENET_PEER_WINDOW_SIZE_SCALE) * ENET_PROTOCOL_MINIMUM_WINDOW_SIZE;
    enet_uint32 askedWindow = enet_get32(c + ENET_CONNECT_WINDOW_SIZE);
    if (windowSize > askedWindow) windowSize = askedWindow;
    windowSize = enet_clamp_window(windowSize);

    ENetProtocol verify = enet_command_make(
        ENET_PROTOCOL_COMMAND_VERIFY_CONNECT | ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE, 0xFF);
    enet_uint8* v = verify.bytes;
    enet_put16(v + ENET_CONNECT_OUTGOING_PEER_ID, peer->incomingPeerID);
    v[ENET_CONNECT_INCOMING_SESSION] = peer->outgoingSessionID;
    v[ENET_CONNECT_OUTGOING_SESSION] = peer->incomingSessionID;
    enet_put32(v + ENET_CONNECT_MTU, peer->mtu);
    enet_put32(v + ENET_CONNECT_WINDOW_SIZE, windowSize);
    enet_put32(v + ENET_CONNECT_CHANNEL_COUNT, channelCount);
    enet_put32(v + ENET_CONNECT_INCOMING_BANDWIDTH, host->incomingBandwidth);
    enet_put32(v + ENET_CONNECT_OUTGOING_BANDWIDTH, host->outgoingBandwidth);
    enet_put32(v + ENET_CONNECT_THROTTLE_INTERVAL, peer->packetThrottleInterval);
    enet_put32(v + ENET_CONNECT_THROTTLE_ACCELERATION, peer->packetThrottleAcceleration);
    enet_put32(v + ENET_CONNECT_THROTTLE_DECELERATION, peer->packetThrottleDeceleration);
    // The connect ID goes back byte for byte, so the initiator can match the answer to its own
    // request.
    std::memcpy(v + ENET_CONNECT_CONNECT_ID, c + ENET_CONNECT_CONNECT_ID, 4);
    enet_peer_queue_outgoing_command(peer, &verify, nullptr, 0, 0);
    return peer;
}

int handleVerifyConnect(ENetHost* host, ENetEvent* event, ENetPeer* peer, const ENetProtocol* command) {
    // A verify connect in another state is a repeat or arrives too late. Returning 0 lets the rest
    // of the datagram go on, and the caller still acknowledges it if the state allows, which stops
    // the other side from resending.
    if (peer->state != ENET_PEER_STATE_CONNECTING) return 0;
    const enet_uint8* c = command->bytes;
    enet_uint32 channelCount = enet_get32(c + ENET_CONNECT_CHANNEL_COUNT);
    // The throttle settings and the connect ID must come back exactly as they were sent. A
    // mismatch means the answer does not belong to this request, so the attempt is given up and
    // reported as a disconnect with data 0.
    if (channelCount < ENET_PROTOCOL_MINIMUM_CHANNEL_COUNT ||
        channelCount > ENET_PROTOCOL_MAXIMUM_CHANNEL_COUNT ||
        enet_get32(c + ENET_CONNECT_THROTTLE_INTERVAL) != peer->packetThrottleInterval ||
        enet_get32(c + ENET_CONNECT_THROTTLE_ACCELERATION) != peer->packetThrottleAcceleration ||
        enet_get32(c + ENET_CONNECT_THROTTLE_DECELERATION) != peer->packetThrottleDeceleration ||
        enet_get_connect_id(c + ENET_CONNECT_CONNECT_ID) != peer->connectID) {
        peer->eventData = 0;
        enet_protocol_dispatch_state(host, peer, ENET_PEER_STATE_ZOMBIE);
        return -1;
    }
    // The verify connect answers the connect, so its delay is this side's first round-trip
    // sample; otherwise the estimate would stay at its 500 ms default until the first
    // acknowledgement. A connect sent more than once is left out: which copy was answered
    // is not known.
    for (ENetListIterator it = enet_list_begin(&peer->sentReliableCommands);
         it != enet_list_end(&peer->sentReliableCommands); it = enet_list_next(it)) {
        const ENetOutgoingCommand* c = reinterpret_cast<const ENetOutgoingCommand*>(it);
        // The connect is sequence number 1 on channel 0xFF, the same pair that
        // removeSentReliableCommand is given below. The loop must run before that call, which
        // frees the command and its send time.
        if (c->reliableSequenceNumber != 1 || enet_command_channel(c->command) != 0xFF) continue;
        if (c->sendAttempts == 1 && ENET_TIME_GREATER_EQUAL(host->serviceTime, c->sentTime))
            enet_peer_round_trip_sample(peer, ENET_TIME_DIFFERENCE(host->serviceTime, c->sentTime));
        break;
    }
    // The verify connect stands in for an acknowledgement of the connect, which is not sent
    // separately. Without this removal the connect would keep being resent and finally time the
    // peer out.
    removeSentReliableCommand(peer, 1, 0xFF);
    // Channels, MTU and window can only shrink from what this side proposed. An own MTU of 1400
    // answered with 1200 becomes 1200, while an answer of 1500 leaves 1400.
    if (channelCount < peer->channelCount) peer->channelCount = channelCount;
    peer->outgoingPeerID = enet_get16(c + ENET_CONNECT_OUTGOING_PEER_ID);
    peer->incomingSessionID = c[ENET_CONNECT_INCOMING_SESSION];
    peer->outgoingSessionID = c[ENET_CONNECT_OUTGOING_SESSION];
    enet_uint32 mtu = clampMtu(enet_get32(c + ENET_CONNECT_MTU));
    if (mtu < peer->mtu) peer->mtu = mtu;
    enet_uint32 windowSize = enet_clamp_window(enet_get32(c + ENET_CONNECT_WINDOW_SIZE));
    if (windowSize < peer->windowSize) peer->windowSize = windowSize;
    peer->incomingBandwidth = enet_get32(c + ENET_CONNECT_INCOMING_BANDWIDTH);
    peer->outgoingBandwidth = enet_get32(c + ENET_CONNECT_OUTGOING_BANDWIDTH);
    notifyConnect(host, peer, event);
    return 0;
}

// Handles a disconnect started by the other side. The queues are emptied first because nothing
// more will be delivered or sent. The state then decides between a reported end, a silent reset
// for a connection the application never saw, and an acknowledgement that still has to go out.
int handleDisconnect(ENetHost* host, ENetPeer* peer, const ENetProtocol* command) {
    if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->state == ENET_PEER_STATE_ZOMBIE ||
        peer->state == ENET_PEER_STATE_ACKNOWLEDGING_DISCONNECT)
        return 0;
    enet_peer_reset_queues(peer);
    if (peer->state == ENET_PEER_STATE_CONNECTION_SUCCEEDED || peer->state == ENET_PEER_STATE_DISCONNECTING ||
        peer->state == ENET_PEER_STATE_CONNECTING) {
        enet_protocol_dispatch_state(host, peer, ENET_PEER_STATE_ZOMBIE);
    } else if (!enet_peer_is_connected(peer)) {
        if (peer->state == ENET_PEER_STATE_CONNECTION_PENDING) host->recalculateBandwidthLimits = 1;
        enet_peer_reset(peer);
    } else if (command->bytes[ENET_CMD_COMMAND] & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE) {
        // The peer is kept alive to send the acknowledgement. sendAcknowledgements turns it into a
        // zombie once that acknowledgement is in a datagram, and from there the disconnect event
        // follows.
        enet_protocol_change_state(host, peer, ENET_PEER_STATE_ACKNOWLEDGING_DISCONNECT);
    } else {
        enet_protocol_dispatch_state(host, peer, ENET_PEER_STATE_ZOMBIE);
    }
    // Stored last, and not for a slot that was reset above, so that a freed slot does not carry
    // over a value from the old connection.
    if (peer->state != ENET_PEER_STATE_DISCONNECTED)
        peer->eventData = enet_get64(command->bytes + ENET_DISCONNECT_DATA);
    return 0;
}

// Takes a round-trip sample, updates the throttle figures, removes the acknowledged command and
// moves the connection on when that command was a handshake or disconnect step.
int handleAcknowledge(ENetHost* host, ENetEvent* event, ENetPeer* peer, const ENetProtocol* command) {
    if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->state == ENET_PEER_STATE_ZOMBIE) return 0;
    enet_uint32 receivedSentTime = enet_get16(command->bytes + ENET_ACK_RECEIVED_SENT_TIME);
    // The wire carries only the low 16 bits of the send time, so the upper half is borrowed from
    // the current time. If the clock passed a 16-bit boundary since then, the result lies in the
    // future and is moved back by 0x10000. At 0x00020010 a received 0xFFF0 first becomes
    // 0x0002FFF0, then 0x0001FFF0, a round trip of 32.
    receivedSentTime |= host->serviceTime & 0xFFFF0000u;
    if ((receivedSentTime & 0x8000) > (host->serviceTime & 0x8000)) receivedSentTime -= 0x10000;
    // A time still in the future cannot be a real send time, so the acknowledgement is ignored and
    // gives no sample.
    if (ENET_TIME_LESS(host->serviceTime, receivedSentTime)) return 0;

    enet_uint32 roundTripTime = ENET_TIME_DIFFERENCE(host->serviceTime, receivedSentTime);
    peer->lastReceiveTime = host->serviceTime;
    // The other side is answering, so the run of time-outs that checkTimeouts measures from this
    // moment starts over. 0 means that no run is under way.
    peer->earliestTimeout = 0;
    enet_peer_throttle(peer, roundTripTime);
    enet_peer_round_trip_sample(peer, roundTripTime);

    // Once per interval the extremes of the past interval become the reference values, and a new
    // interval starts from the current estimate. An epoch of 0 makes the first acknowledgement
    // open the first interval.
    if (peer->packetThrottleEpoch == 0 ||
        ENET_TIME_DIFFERENCE(host->serviceTime, peer->packetThrottleEpoch) >= peer->packetThrottleInterval) {
        peer->lastRoundTripTime = peer->lowestRoundTripTime;
        peer->lastRoundTripTimeVariance = peer->highestRoundTripTimeVariance;
        peer->lowestRoundTripTime = peer->roundTripTime;
        peer->highestRoundTripTimeVariance = peer->roundTripTimeVariance;
        peer->packetThrottleEpoch = host->serviceTime;
    }

    enet_uint16 receivedReliableSequenceNumber =
        enet_get16(command->bytes + ENET_ACK_RECEIVED_RELIABLE_SEQUENCE);
    enet_uint8 commandNumber =
        removeSentReliableCommand(peer, receivedReliableSequenceNumber, enet_command_channel(*command));

    switch (peer->state) {
        case ENET_PEER_STATE_ACKNOWLEDGING_CONNECT:
            // During the handshake the verify connect has to be acknowledged first. Any other
            // acknowledgement, or one that matches no command, ends the datagram.
            if (commandNumber != ENET_PROTOCOL_COMMAND_VERIFY_CONNECT) return -1;
            notifyConnect(host, peer, event);
            break;
        case ENET_PEER_STATE_DISCONNECTING:
            if (commandNumber != ENET_PROTOCOL_COMMAND_DISCONNECT) return -1;
            notifyDisconnect(host, peer, event);
            break;
        case ENET_PEER_STATE_DISCONNECT_LATER:
            // The postponed disconnect starts when the last reliable command has been acknowledged
            // and nothing waits to be sent. When unreliable data is what empties last,
            // enet_protocol_send_outgoing_commands makes the same decision.
            if (enet_list_empty(&peer->outgoingReliableCommands) &&
                enet_list_empty(&peer->outgoingUnreliableCommands) &&
                enet_list_empty(&peer->sentReliableCommands))
                enet_peer_disconnect(peer, peer->eventData);
            break;
        default:
            break;
    }
    return 0;
}

// Bounds of the data that follows a data-carrying command; false ends the datagram.
bool takeData(ENetHost* host, const enet_uint8* dataStart, const enet_uint8* datagramEnd, size_t dataLength,
              enet_uint8** currentData) {
    // The length comes from the wire and is compared with the bytes really left before anything
    // reads them. currentData moves past the payload only on success, so a handler that later
    // returns 0 without keeping the data still leaves the parser at the next command.
    if (dataLength > host->maximumPacketSize || dataLength > size_t(datagramEnd - dataStart)) {
        enet_host_log_drop(host, "command data beyond the datagram");
        return false;
    }
    *currentData = const_cast<enet_uint8*>(dataStart) + dataLength;
    return true;
}

int handleSendReliable(ENetHost* host, ENetPeer* peer, const ENetProtocol* command,
                       const enet_uint8* commandData, const enet_uint8* end, enet_uint8** currentData) {
    if (enet_command_channel(*command) >= peer->channelCount || !enet_peer_is_connected(peer)) return -1;
    size_t dataLength = enet_get16(command->bytes + ENET_RELIABLE_DATA_LENGTH);
    if (!takeData(host, commandData, end, dataLength, currentData)) return -1;
    // A null result means the command could not be queued. The -1 stops the loop before the
    // acknowledgement step, so the sender will send the command again.
    if (enet_peer_queue_incoming_command(peer, command, commandData, dataLength, ENET_PACKET_FLAG_RELIABLE,
                                         0) == nullptr)
        return -1;
    return 0;
}

int handleSendUnreliable(ENetHost* host, ENetPeer* peer, const ENetProtocol* command,
                         const enet_uint8* commandData, const enet_uint8* end, enet_uint8** currentData) {
    if (enet_command_channel(*command) >= peer->channelCount || !enet_peer_is_connected(peer)) return -1;
    size_t dataLength = enet_get16(command->bytes + ENET_UNRELIABLE_DATA_LENGTH);
    if (!takeData(host, commandData, end, dataLength, currentData)) return -1;
    if (enet_peer_queue_incoming_command(peer, command, commandData, dataLength, 0, 0) == nullptr) return -1;
    return 0;
}

// Delivers packets without order but at most once, using a window of group numbers with one bit
// per group. A host in bareUnsequenced mode skips the duplicate check, because the short form of
// the datagram carries no group number.
int handleSendUnsequenced(ENetHost* host, ENetPeer* peer, const ENetProtocol* command,
                          const enet_uint8* commandData, const enet_uint8* end, enet_uint8** currentData) {
    if (enet_command_channel(*command) >= peer->channelCount || !enet_peer_is_connected(peer)) return -1;
    size_t dataLength = enet_get16(command->bytes + ENET_UNSEQUENCED_DATA_LENGTH);
    if (!takeData(host, commandData, end, dataLength, currentData)) return -1;

    enet_uint32 index = 0;
    if (!host->bareUnsequenced) {
        enet_uint32 unsequencedGroup = enet_get16(command->bytes + ENET_UNSEQUENCED_GROUP);
        index = unsequencedGroup % ENET_PEER_UNSEQUENCED_WINDOW_SIZE;
        // Group numbers are 16 bits and wrap, so one below the window's base is taken as belonging
        // to the next round. With 32 windows of 1024 groups and a base of 2048, the limit is
        // 34816: group 2100 is accepted, while a late group 1000 counts as 66536 and is dropped.
        // Returning 0 skips just this packet.
        if (unsequencedGroup < peer->incomingUnsequencedGroup) unsequencedGroup += 0x10000;
        if (unsequencedGroup >= enet_uint32(peer->incomingUnsequencedGroup) +
                                    ENET_PEER_FREE_UNSEQUENCED_WINDOWS * ENET_PEER_UNSEQUENCED_WINDOW_SIZE)
            return 0;
        unsequencedGroup &= 0xFFFF;
        // Subtracting the index gives the base of the group's window: 2100 - 52 = 2048 for a
        // window of 1024. A different base moves the window forward, and the old bits are cleared
        // because they described other groups. With the same base, a set bit means the packet was
        // already taken.
        if (unsequencedGroup - index != peer->incomingUnsequencedGroup) {
            peer->incomingUnsequencedGroup = enet_uint16(unsequencedGroup - index);
            std::memset(peer->unsequencedWindow, 0, sizeof peer->unsequencedWindow);
        } else if (peer->unsequencedWindow[index / 32] & (1u << (index % 32))) {
            return 0;
        }
    }
    if (enet_peer_queue_incoming_command(peer, command, commandData, dataLength, ENET_PACKET_FLAG_UNSEQUENCED,
                                         0) == nullptr)
        return -1;
    // Marked after queueing succeeded, so a packet that could not be queued is not remembered as
    // received.
    if (!host->bareUnsequenced) peer->unsequencedWindow[index / 32] |= 1u << (index % 32);
    return 0;
}

// Checks of a fragment shared by both kinds; false ends the datagram.
bool fragmentConsistent(ENetHost* host, enet_uint32 fragmentCount, enet_uint32 fragmentNumber,
                        enet_uint32 totalLength, enet_uint32 fragmentOffset, enet_uint32 fragmentLength) {
    // The offset is tested against the total first, so the subtraction in the last condition
    // cannot wrap. Writing it as offset plus length could overflow with large wire values. The
    // fragment number is bounded here too, before it is used to index the bit array.
    if (fragmentCount > ENET_PROTOCOL_MAXIMUM_FRAGMENT_COUNT || fragmentNumber >= fragmentCount ||
        totalLength > host->maximumPacketSize || fragmentOffset >= totalLength ||
        fragmentLength > totalLength - fragmentOffset) {
        enet_host_log_drop(host, "inconsistent fragment");
        return false;
    }
    // Every fragment carries at least one byte: a packet cannot have more fragments than bytes.
    if (totalLength < fragmentCount) {
        enet_host_log_drop(host, "fragment count above total length");
        return false;
    }
    return true;
}

// Files one fragment into the packet being assembled. Callers test the fragment's bit beforehand:
// a repeat that got this far would lower fragmentsRemaining twice and complete the packet with a
// gap in it.
void storeFragment(ENetIncomingCommand* startCommand, enet_uint32 fragmentNumber, enet_uint32 fragmentOffset,
                   enet_uint32 fragmentLength, const enet_uint8* data) {
    startCommand->fragmentsRemaining--;
    // One bit per fragment, 32 to a word: fragment 37 is bit 5 of word 1.
    startCommand->fragments[fragmentNumber / 32] |= 1u << (fragmentNumber % 32);
    if (fragmentOffset + fragmentLength > startCommand->packet->dataLength)
        fragmentLength = enet_uint32(startCommand->packet->dataLength - fragmentOffset);
    std::memcpy(startCommand->packet->data + fragmentOffset, data, fragmentLength);
}

// Collects the fragments of a reliable packet. The first fragment to arrive, whichever number it
// has, queues a placeholder with room for the whole packet, and later ones find that placeholder
// by the start sequence number. The packet is released for delivery when none are missing.
int handleSendFragment(ENetHost* host, ENetPeer* peer, const ENetProtocol* command,
                       const enet_uint8* commandData, const enet_uint8* end, enet_uint8** currentData) {
    enet_uint8 channelID = enet_command_channel(*command);
    if (channelID >= peer->channelCount || !enet_peer_is_connected(peer)) return -1;
    const enet_uint8* c = command->bytes;
    enet_uint32 fragmentLength = enet_get16(c + ENET_FRAGMENT_DATA_LENGTH);
    if (!takeData(host, commandData, end, fragmentLength, currentData)) return -1;

    ENetChannel* channel = &peer->channels[channelID];
    enet_uint16 startSequenceNumber = enet_get16(c + ENET_FRAGMENT_START_SEQUENCE);
    enet_uint16 startWindow = startSequenceNumber / ENET_PEER_RELIABLE_WINDOW_SIZE;
    enet_uint16 currentWindow = channel->incomingReliableSequenceNumber / ENET_PEER_RELIABLE_WINDOW_SIZE;
    // Sequence numbers wrap, so a start below the channel's current number is counted as one full
    // round later. With windows of 4096, 16 windows and 8 free ones, a current number of 65000
    // lies in window 15. A start of 100 becomes window 16, inside the accepted range 15 to 21.
    if (startSequenceNumber < channel->incomingReliableSequenceNumber)
        startWindow += ENET_PEER_RELIABLE_WINDOWS;
    // Outside the range the fragment is old or too far ahead. The 0 leaves the rest of the
    // datagram valid and lets the caller acknowledge it, which stops the sender from repeating an
    // old one.
    if (startWindow < currentWindow || startWindow >= currentWindow + ENET_PEER_FREE_RELIABLE_WINDOWS - 1)
        return 0;

    enet_uint32 fragmentNumber = enet_get32(c + ENET_FRAGMENT_NUMBER);
    enet_uint32 fragmentCount = enet_get32(c + ENET_FRAGMENT_COUNT);
    enet_uint32 fragmentOffset = enet_get32(c + ENET_FRAGMENT_OFFSET);
    enet_uint32 totalLength = enet_get32(c + ENET_FRAGMENT_TOTAL_LENGTH);
    if (!fragmentConsistent(host, fragmentCount, fragmentNumber, totalLength, fragmentOffset, fragmentLength))
        return -1;

    ENetIncomingCommand* startCommand = nullptr;
    // Walks from the newest entry back, since fragments of a recent packet sit near the end.
    for (ENetListIterator it = enet_list_previous(enet_list_end(&channel->incomingReliableCommands));
         it != enet_list_end(&channel->incomingReliableCommands); it = enet_list_previous(it)) {
        ENetIncomingCommand* ic = reinterpret_cast<ENetIncomingCommand*>(it);
        // The list may hold numbers from before and after a wrap, and plain comparison would mix
        // them up. For a start that has not wrapped, entries below the channel's number are later
        // ones and are passed over. For a wrapped start, reaching an entry at or above the
        // channel's number means its place has been passed and nothing will be found.
        if (startSequenceNumber >= channel->incomingReliableSequenceNumber) {
            if (ic->reliableSequenceNumber < channel->incomingReliableSequenceNumber) continue;
        } else if (ic->reliableSequenceNumber >= channel->incomingReliableSequenceNumber) {
            break;
        }
        if (ic->reliableSequenceNumber <= startSequenceNumber) {
            if (ic->reliableSequenceNumber < startSequenceNumber) break;
            // The same start number must describe the same packet. A different command, length or
            // fragment count would make the bit array and the data buffer wrong for this fragment.
            if (enet_command_number(ic->command) != ENET_PROTOCOL_COMMAND_SEND_FRAGMENT ||
                totalLength != ic->packet->dataLength || fragmentCount != ic->fragmentCount)
                return -1;
            startCommand = ic;
            break;
        }
    }
    if (startCommand == nullptr) {
        // The placeholder has to be filed under the first fragment's sequence number, not that of
        // the fragment which happened to come first. Fragment 12 of a packet that starts at 10 is
        // therefore queued as 10. A copy is changed so the original still carries 12 for the
        // acknowledgement.
        ENetProtocol hostCommand = *command;
        enet_put16(hostCommand.bytes + ENET_CMD_RELIABLE_SEQUENCE, startSequenceNumber);
        startCommand = enet_peer_queue_incoming_command(peer, &hostCommand, nullptr, totalLength,
                                                        ENET_PACKET_FLAG_RELIABLE, fragmentCount);
        if (startCommand == nullptr) return -1;
    }
    // A set bit means a repeat: it is not stored again but still returns 0, so that it is
    // acknowledged.
    if ((startCommand->fragments[fragmentNumber / 32] & (1u << (fragmentNumber % 32))) == 0) {
        storeFragment(startCommand, fragmentNumber, fragmentOffset, fragmentLength, commandData);
        if (startCommand->fragmentsRemaining <= 0)
            enet_peer_dispatch_incoming_reliable_commands(peer, channel);
    }
    return 0;
}

// The unreliable counterpart of handleSendFragment. Its packets are placed by two numbers, the
// reliable sequence number they follow and their own unreliable start number, so the range check
// and the search compare both.
int handleSendUnreliableFragment(ENetHost* host, ENetPeer* peer, const ENetProtocol* command,
                                 const enet_uint8* commandData, const enet_uint8* end,
                                 enet_uint8** currentData) {
    enet_uint8 channelID = enet_command_channel(*command);
    if (channelID >= peer->channelCount || !enet_peer_is_connected(peer)) return -1;
    const enet_uint8* c = command->bytes;
    enet_uint32 fragmentLength = enet_get16(c + ENET_FRAGMENT_DATA_LENGTH);
    if (!takeData(host, commandData, end, fragmentLength, currentData)) return -1;

    ENetChannel* channel = &peer->channels[channelID];
    enet_uint16 reliableSequenceNumber = enet_command_sequence(*command);
    enet_uint16 startSequenceNumber = enet_get16(c + ENET_FRAGMENT_START_SEQUENCE);
    enet_uint16 reliableWindow = reliableSequenceNumber / ENET_PEER_RELIABLE_WINDOW_SIZE;
    enet_uint16 currentWindow = channel->incomingReliableSequenceNumber / ENET_PEER_RELIABLE_WINDOW_SIZE;
    if (reliableSequenceNumber < channel->incomingReliableSequenceNumber)
        reliableWindow += ENET_PEER_RELIABLE_WINDOWS;
    if (reliableWindow < currentWindow ||
        reliableWindow >= currentWindow + ENET_PEER_FREE_RELIABLE_WINDOWS - 1)
        return 0;
    // In the same reliable position, a start number not above the channel's last one belongs to a
    // packet already delivered or passed by. Its fragments would only rebuild something that can
    // no longer be handed out.
    if (reliableSequenceNumber == channel->incomingReliableSequenceNumber &&
        startSequenceNumber <= channel->incomingUnreliableSequenceNumber)
        return 0;

    enet_uint32 fragmentNumber = enet_get32(c + ENET_FRAGMENT_NUMBER);
    enet_uint32 fragmentCount = enet_get32(c + ENET_FRAGMENT_COUNT);
    enet_uint32 fragmentOffset = enet_get32(c + ENET_FRAGMENT_OFFSET);
    enet_uint32 totalLength = enet_get32(c + ENET_FRAGMENT_TOTAL_LENGTH);
    if (!fragmentConsistent(host, fragmentCount, fragmentNumber, totalLength, fragmentOffset, fragmentLength))
        return -1;

    ENetIncomingCommand* startCommand = nullptr;
    for (ENetListIterator it = enet_list_previous(enet_list_end(&channel->incomingUnreliableCommands));
         it != enet_list_end(&channel->incomingUnreliableCommands); it = enet_list_previous(it)) {
        ENetIncomingCommand* ic = reinterpret_cast<ENetIncomingCommand*>(it);
        if (reliableSequenceNumber >= channel->incomingReliableSequenceNumber) {
            if (ic->reliableSequenceNumber < channel->incomingReliableSequenceNumber) continue;
        } else if (ic->reliableSequenceNumber >= channel->incomingReliableSequenceNumber) {
            break;
        }
        // The list is ordered by reliable number first and unreliable number second. Unreliable
        // numbers are therefore compared only between entries with the same reliable number, and
        // an entry with a lower reliable number ends the search.
        if (ic->reliableSequenceNumber < reliableSequenceNumber) break;
        if (ic->reliableSequenceNumber > reliableSequenceNumber) continue;
        if (ic->unreliableSequenceNumber <= startSequenceNumber) {
            if (ic->unreliableSequenceNumber < startSequenceNumber) break;
            if (enet_command_number(ic->command) != ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT ||
                totalLength != ic->packet->dataLength || fragmentCount != ic->fragmentCount)
                return -1;
            startCommand = ic;
            break;
        }
    }
    bool created = false;
    if (startCommand == nullptr) {
        // The command is passed on unchanged here, because all fragments of the packet share its
        // reliable sequence number and the start number is a field of its own.
        startCommand = enet_peer_queue_incoming_command(peer, command, nullptr, totalLength,
                                                        ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT, fragmentCount);
        if (startCommand == nullptr) return -1;
        created = true;  // not dispatched yet: that waits until its first fragment is in
    }
    if ((startCommand->fragments[fragmentNumber / 32] & (1u << (fragmentNumber % 32))) == 0) {
        storeFragment(startCommand, fragmentNumber, fragmentOffset, fragmentLength, commandData);
        if (created || startCommand->fragmentsRemaining <= 0)
            enet_peer_dispatch_incoming_unreliable_commands(peer, channel);
    }
    return 0;
}

int handleBandwidthLimit(ENetHost* host, ENetPeer* peer, const ENetProtocol* command) {
    if (!enet_peer_is_connected(peer)) return -1;
    // Keeps the host's count of limited peers correct across the change: the old value is taken
    // out before the new one is counted in. A change from one limit to another leaves the count as
    // it was.
    if (peer->incomingBandwidth != 0) --host->bandwidthLimitedPeers;
    peer->incomingBandwidth = enet_get32(command->bytes + ENET_BANDWIDTH_INCOMING);
    peer->outgoingBandwidth = enet_get32(command->bytes + ENET_BANDWIDTH_OUTGOING);
    if (peer->incomingBandwidth != 0) ++host->bandwidthLimitedPeers;
    // The new incoming limit of the peer can make it the slower side, so the send window is worked
    // out again at once.
    peer->windowSize = windowFromBandwidths(host->outgoingBandwidth, peer->incomingBandwidth);
    return 0;
}

int handleThrottleConfigure(ENetPeer* peer, const ENetProtocol* command) {
    if (!enet_peer_is_connected(peer)) return -1;
    peer->packetThrottleInterval = enet_get32(command->bytes + ENET_THROTTLE_INTERVAL);
    peer->packetThrottleAcceleration = enet_get32(command->bytes + ENET_THROTTLE_ACCELERATION);
    peer->packetThrottleDeceleration = enet_get32(command->bytes + ENET_THROTTLE_DECELERATION);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Accepting a received datagram

int handleIncomingCommands(ENetHost* host, ENetEvent* event) {
    enet_uint8* data = host->receivedData;
    size_t length = host->receivedDataLength;
    if (length < 2) return 0;

    const size_t checksumSize = host->checksum != nullptr ? sizeof(enet_uint32) : 0;
    enet_uint16 peerIdWord = enet_get16(data);
    bool bare = (peerIdWord & ENET_PROTOCOL_HEADER_FLAG_BARE_UNSEQUENCED) != 0;
    if (bare) {
        // A sent time would lengthen the header, while the bare form assumes the two-byte one when
        // it shifts the data below.
        if (peerIdWord & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) {
            enet_host_log_drop(host, "bare datagram with a sent time");
            return 0;
        }
        size_t headerSize = 2 + checksumSize;
        if (length < headerSize) {
            enet_host_log_drop(host, "short bare datagram");
            return 0;
        }
        // Rebuild the command header the sender left out (the buffer has room behind it).
        std::memmove(data + headerSize + 8, data + headerSize, length - headerSize);
        static const enet_uint8 rebuilt[8] = {ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED, 0, 0, 0, 0, 0, 0, 0};
        std::memcpy(data + headerSize, rebuilt, 8);
        length += 8;
    }

    enet_uint8 sessionID =
        enet_uint8((peerIdWord & ENET_PROTOCOL_HEADER_SESSION_MASK) >> ENET_PROTOCOL_HEADER_SESSION_SHIFT);
    enet_uint16 flags = peerIdWord & ENET_PROTOCOL_HEADER_FLAG_MASK;
    enet_uint16 peerID = peerIdWord & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    // Two bytes for the peer word, two more if a sent time follows, then the checksum if the host
    // uses one. The flag comes from the sender, so the length is compared with this size before
    // the fields behind it are read.
    size_t headerSize = ((flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2) + checksumSize;

    ENetPeer* peer = nullptr;
    // The maximum id marks a sender that has no peer here yet. For those the loop below accepts a
    // connect, or an echo that is answered as it stands, and nothing else.
    if (peerID != ENET_PROTOCOL_MAXIMUM_PEER_ID) {
        if (peerID >= host->peerCount) {
            enet_host_log_drop(host, "unknown peer id");
            return 0;
        }
        peer = &host->peers[peerID];
        if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->state == ENET_PEER_STATE_ZOMBIE) return 0;
        // The peer id alone proves nothing, so the sender's host address must match as well. A
        // peer reached through a broadcast address is the exception, since the answer comes from
        // the real address of whichever host replied.
        if (!ENET_ADDRESS_COMPARE_HOST(host->receivedAddress, peer->address) &&
            !enet_address_is_broadcast(peer->address)) {
            enet_host_log_drop(host, "wrong sender address");
            return 0;
        }
        // Session numbers are settled in the handshake, so they are checked only after the other
        // side's peer id is known. A mismatch is a leftover of an earlier connection and is
        // dropped without a log entry.
        if (peer->outgoingPeerID < ENET_PROTOCOL_MAXIMUM_PEER_ID && sessionID != peer->incomingSessionID)
            return 0;
    }
    if (length < headerSize) {
        enet_host_log_drop(host, "short datagram");
        return 0;
    }

    if (flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) {
        if (host->compressor.context == nullptr || host->compressor.decompress == nullptr) {
            enet_host_log_drop(host, "compressed, but no decompressor");
            return 0;
        }
        // For a bare datagram the 8 rebuilt bytes sit in front of the compressed data and were
        // never compressed, so they are copied along with the header. The limit leaves room for
        // that prefix in the output buffer.
        size_t prefix = headerSize + (bare ? 8 : 0);
        size_t limit = ENET_PROTOCOL_MAXIMUM_MTU - prefix;
        enet_uint8* out = host->packetData[2];
        size_t originalSize = host->compressor.decompress(host->compressor.context, data + prefix,
                                                          length - prefix, out + prefix, limit);
        if (originalSize == 0 || originalSize > limit) {
            enet_host_log_drop(host, "decompression failed");
            return 0;
        }
        std::memcpy(out, data, prefix);
        data = out;
        length = prefix + originalSize;
    }

    // Runs after decompression because the sender computes its checksum over the uncompressed
    // content. During the calculation the field holds the seed that finishDatagram used: the
    // connect ID for a known peer, 0 otherwise. A sender who does not know the connect ID
    // therefore cannot produce a matching value by summing the bytes alone.
    if (checksumSize != 0) {
        enet_uint8* field = data + headerSize - checksumSize;
        enet_uint32 desired = enet_get32(field);
        if (peer != nullptr) {
            enet_put_connect_id(field, peer->connectID);
        } else {
            enet_put32(field, 0);
        }
        ENetBuffer buffer = {data, length};
        enet_uint32 actual = host->checksum(&buffer, 1);
        // The received value is put back so the buffer holds the original bytes again, which the
        // echo reply below relies on.
        enet_put32(field, desired);
        if (actual != desired) {
            enet_host_log_drop(host, "checksum mismatch");
            return 0;
        }
    }

    // The payload length can be filled in only now. The sender computed its checksum with these
    // rebuilt bytes still 0, so writing the length earlier would make every checksummed bare
    // datagram fail.
    if (bare)
        enet_put16(data + headerSize + ENET_UNSEQUENCED_DATA_LENGTH, enet_uint16(length - headerSize - 8));

    if (peer != nullptr) {
        // Updated after all checks have passed, so replies follow a peer whose port changed, and a
        // broadcast target is replaced by the host that really answered. The byte total counts the
        // length after rebuilding and decompression.
        peer->address = host->receivedAddress;
        peer->incomingDataTotal += enet_uint32(length);
    }

    enet_uint8* end = data + length;
    enet_uint8* currentData = data + headerSize;
    while (currentData < end) {
        // Too few bytes for a command header: what is left is ignored, and the commands already
        // handled stay in effect.
        if (size_t(end - currentData) < ENET_CMD_HEADER_SIZE) break;
        enet_uint8 commandByte = currentData[ENET_CMD_COMMAND];
        enet_uint8 commandNumber = commandByte & ENET_PROTOCOL_COMMAND_MASK;
        if (commandNumber >= ENET_PROTOCOL_COMMAND_COUNT) break;
        if (commandNumber == ENET_PROTOCOL_COMMAND_ECHO) {
            if (peer == nullptr) {
                // Sent back as it came, whatever follows.
                ENetBuffer buffer = {host->receivedData, host->receivedDataLength};
                enet_host_socket_send(host, &host->receivedAddress, &buffer, 1);
            }
            break;
        }
        size_t commandSize = commandSizes[commandNumber];
        if (commandSize == 0 || commandSize > size_t(end - currentData)) break;

        ENetProtocol command;
        // The copy frees the handlers from the datagram's alignment and from later changes to it.
        // Clearing it first keeps the bytes beyond this command's size at 0.
        std::memset(&command, 0, sizeof command);
        std::memcpy(command.bytes, currentData, commandSize);
        const enet_uint8* commandData = currentData + commandSize;
        currentData += commandSize;

        if (peer == nullptr && commandNumber != ENET_PROTOCOL_COMMAND_CONNECT) break;

        int result = 0;
        switch (commandNumber) {
            case ENET_PROTOCOL_COMMAND_ACKNOWLEDGE:
                result = handleAcknowledge(host, event, peer, &command);
                break;
            case ENET_PROTOCOL_COMMAND_CONNECT:
                // A connect must come from a sender without a peer. After success the new peer is
                // used for the remaining commands of the same datagram.
                if (peer != nullptr) {
                    result = -1;
                    break;
                }
                peer = handleConnect(host, &command);
                if (peer == nullptr) result = -1;
                break;
            case ENET_PROTOCOL_COMMAND_VERIFY_CONNECT:
                result = handleVerifyConnect(host, event, peer, &command);
                break;
            case ENET_PROTOCOL_COMMAND_DISCONNECT:
                result = handleDisconnect(host, peer, &command);
                break;
            case ENET_PROTOCOL_COMMAND_PING:
                result = enet_peer_is_connected(peer) ? 0 : -1;
                break;
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
                result = handleSendReliable(host, peer, &command, commandData, end, &currentData);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
                result = handleSendUnreliable(host, peer, &command, commandData, end, &currentData);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
                result = handleSendUnsequenced(host, peer, &command, commandData, end, &currentData);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
                result = handleSendFragment(host, peer, &command, commandData, end, &currentData);
                break;
            case ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT:
                result = handleBandwidthLimit(host, peer, &command);
                break;
            case ENET_PROTOCOL_COMMAND_THROTTLE_CONFIGURE:
                result = handleThrottleConfigure(peer, &command);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
                result = handleSendUnreliableFragment(host, peer, &command, commandData, end, &currentData);
                break;
            default:
                result = -1;
                break;
        }
        if (result != 0) break;

        // Acknowledging happens after the handler succeeded, so a command that was refused is sent
        // again by the other side. The acknowledgement carries the datagram's sent time back, and
        // without that time none can be built.
        if (peer != nullptr && (commandByte & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE)) {
            if (!(flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME)) break;
            enet_uint16 sentTime = enet_get16(data + 2);
            switch (peer->state) {
                case ENET_PEER_STATE_DISCONNECTING:
                // The connect itself ends up here in ACKNOWLEDGING_CONNECT and gets no separate
                // acknowledgement, because the queued verify connect already answers it.
                case ENET_PEER_STATE_ACKNOWLEDGING_CONNECT:
                case ENET_PEER_STATE_DISCONNECTED:
                case ENET_PEER_STATE_ZOMBIE:
                    break;
                case ENET_PEER_STATE_ACKNOWLEDGING_DISCONNECT:
                    // The queues were emptied when the disconnect was taken, and the one thing
                    // still owed to the other side is the acknowledgement of that disconnect.
                    if (commandNumber == ENET_PROTOCOL_COMMAND_DISCONNECT)
                        enet_peer_queue_acknowledgement(peer, &command, sentTime);
                    break;
                default:
                    enet_peer_queue_acknowledgement(peer, &command, sentTime);
                    break;
            }
        }
    }
    if (event != nullptr && event->type != ENET_EVENT_TYPE_NONE) return 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Building a peer's datagram

void sendAcknowledgements(ENetHost* host, ENetPeer* peer, int* continueSending) {
    ENetListIterator current = enet_list_begin(&peer->acknowledgements);
    while (current != enet_list_end(&peer->acknowledgements)) {
        if (host->commandCount >= ENET_PROTOCOL_MAXIMUM_PACKET_COMMANDS || host->bufferCount >= kMaxBuffers ||
            peer->mtu - host->packetSize < 8) {
            *continueSending = 1;
            break;
        }
        ENetAcknowledgement* acknowledgement = reinterpret_cast<ENetAcknowledgement*>(current);
        current = enet_list_next(current);

        ENetProtocol* command = &host->commands[host->commandCount];
        ENetBuffer* buffer = &host->buffers[host->bufferCount];
        enet_uint16 sequence = enet_command_sequence(acknowledgement->command);
        *command = enet_command_make(ENET_PROTOCOL_COMMAND_ACKNOWLEDGE,
                                     enet_command_channel(acknowledgement->command));
        enet_put16(command->bytes + ENET_CMD_RELIABLE_SEQUENCE, sequence);
        enet_put16(command->bytes + ENET_ACK_RECEIVED_RELIABLE_SEQUENCE, sequence);
        enet_put16(command->bytes + ENET_ACK_RECEIVED_SENT_TIME, enet_uint16(acknowledgement->sentTime));
        // The buffer points into host->commands and not at the list entry, so the entry can be
        // freed below before the datagram is sent.
        buffer->data = command->bytes;
        buffer->dataLength = 8;
        host->packetSize += 8;

        // The other side's disconnect is now answered and the connection is over. The sending loop
        // looks at the state only at its top, so this datagram still goes out before the loop
        // stops.
        if (enet_command_number(acknowledgement->command) == ENET_PROTOCOL_COMMAND_DISCONNECT)
            enet_protocol_dispatch_state(host, peer, ENET_PEER_STATE_ZOMBIE);

        enet_list_remove(&acknowledgement->acknowledgementList);
        enet_free(acknowledgement);
        ++host->commandCount;
        ++host->bufferCount;
    }
}

// Moves overdue commands from the sent list back to the outgoing one, or gives the peer up. It
// returns 1 in the second case, and the caller must then stop building the datagram, since the
// peer may already have been reset.
int checkTimeouts(ENetHost* host, ENetPeer* peer, ENetEvent* event) {
    // Fixed before the loop, so that each overdue command goes in front of the commands never sent
    // and behind the ones moved before it. Overdue 5 and 6 ahead of a new 9 give 5, 6, 9.
    // removeSentReliableCommand depends on this order when it stops at the first unsent entry.
    ENetListIterator insertPosition = enet_list_begin(&peer->outgoingReliableCommands);
    ENetListIterator current = enet_list_begin(&peer->sentReliableCommands);
    while (current != enet_list_end(&peer->sentReliableCommands)) {
        ENetOutgoingCommand* outgoingCommand = reinterpret_cast<ENetOutgoingCommand*>(current);
        current = enet_list_next(current);
        if (ENET_TIME_DIFFERENCE(host->serviceTime, outgoingCommand->sentTime) <
            outgoingCommand->roundTripTimeout)
            continue;
        // Remembers the send time of the oldest command in the current run of time-outs.
        // handleAcknowledge sets it back to 0, so the spans below measure how long the peer has
        // gone without an acknowledgement.
        if (peer->earliestTimeout == 0 || ENET_TIME_LESS(outgoingCommand->sentTime, peer->earliestTimeout))
            peer->earliestTimeout = outgoingCommand->sentTime;
        // There are two ways to give up: the silence has reached timeoutMaximum, or this command
        // has backed off to its own limit and the silence is at least timeoutMinimum. The second
        // condition keeps a fast link with short time-outs from being dropped after a brief gap.
        if (peer->earliestTimeout != 0 &&
            (ENET_TIME_DIFFERENCE(host->serviceTime, peer->earliestTimeout) >= peer->timeoutMaximum ||
             (outgoingCommand->roundTripTimeout >= outgoingCommand->roundTripTimeoutLimit &&
              ENET_TIME_DIFFERENCE(host->serviceTime, peer->earliestTimeout) >= peer->timeoutMinimum))) {
            notifyDisconnect(host, peer, event);
            return 1;
        }
        if (outgoingCommand->packet != nullptr) {
            enet_uint32 length = outgoingCommand->fragmentLength;
            // The bytes no longer count as in flight while the command waits. sendReliableCommands
            // adds them again when it is resent.
            peer->reliableDataInTransit -=
                length < peer->reliableDataInTransit ? length : peer->reliableDataInTransit;
        }
        ++peer->packetsLost;
        // Doubling spaces the repeats out, so a slow or congested link is not flooded: 300 becomes
        // 600, then 1200, until the cap holds it.
        outgoingCommand->roundTripTimeout *= 2;
        if (outgoingCommand->roundTripTimeout > ENET_PEER_RETRANSMIT_TIMEOUT_CAP)
            outgoingCommand->roundTripTimeout = ENET_PEER_RETRANSMIT_TIMEOUT_CAP;
        enet_list_insert(insertPosition, enet_list_remove(&outgoingCommand->outgoingCommandList));
        // A null link means the peer is not queued for writing yet. Marking it makes sure the
        // commands just moved back are picked up.
        if (peer->writeList.next == nullptr) enet_loop_mark_peer_for_write(peer);
    }
    resetNextTimeout(peer);
    return 0;
}

// Puts reliable commands in; true when nothing went in (a ping may then be added).
bool sendReliableCommands(ENetHost* host, ENetPeer* peer, int* continueSending) {
    bool nothingPut = true;
    bool windowExceeded = false, windowWrap = false;
    int taken = 0;
    ENetListIterator current = enet_list_begin(&peer->outgoingReliableCommands);
    while (current != enet_list_end(&peer->outgoingReliableCommands)) {
        if (taken >= ENET_PROTOCOL_MAXIMUM_RELIABLE_COMMANDS) {
            *continueSending = 1;
            break;
        }
        ENetOutgoingCommand* outgoingCommand = reinterpret_cast<ENetOutgoingCommand*>(current);
        enet_uint8 channelID = enet_command_channel(outgoingCommand->command);
        ENetChannel* channel = channelID < peer->channelCount ? &peer->channels[channelID] : nullptr;
        enet_uint16 reliableWindow = outgoingCommand->reliableSequenceNumber / ENET_PEER_RELIABLE_WINDOW_SIZE;
        if (channel != nullptr) {
            // Checked when a new command is the first of its sequence window. Entering the window
            // is refused while the previous one is still completely unacknowledged or while
            // windows just ahead are in use, because after a wrap the receiver could confuse old
            // and new numbers.
            if (!windowWrap && outgoingCommand->sendAttempts < 1 &&
                !(outgoingCommand->reliableSequenceNumber % ENET_PEER_RELIABLE_WINDOW_SIZE)) {
                // Marks eight windows from the current one on, going round the end. With 16
                // windows and window 12, the left shift covers 12 to 15 after masking, and 0xFF >>
                // 4 adds 0 to 3.
                enet_uint32 ahead =
                    (0xFFu << reliableWindow) | (0xFFu >> (ENET_PEER_RELIABLE_WINDOWS - reliableWindow));
                if (channel->reliableWindows[(reliableWindow + ENET_PEER_RELIABLE_WINDOWS - 1) %
                                             ENET_PEER_RELIABLE_WINDOWS] >= ENET_PEER_RELIABLE_WINDOW_SIZE ||
                    (channel->usedReliableWindows & ahead & 0xFFFF))
                    windowWrap = true;
            }
            // Once set, this holds back the remaining channel commands of this pass. Commands on
            // channel 0xFF have no channel entry and still go out, so pings and disconnects are
            // not blocked.
            if (windowWrap) {
                *continueSending = 1;
                current = enet_list_next(current);
                continue;
            }
        }
        if (outgoingCommand->packet != nullptr) {
            if (windowExceeded) {
                current = enet_list_next(current);
                continue;
            }
            // The throttle scales the window: 16 of 32 on a window of 65536 leaves 32768 bytes in
            // flight. The limit never falls below one MTU, since otherwise a heavily throttled
            // peer could not send reliable data at all. After the first command beyond it, later
            // ones with a payload are skipped too, while commands without one still fit.
            enet_uint32 windowSize =
                (peer->packetThrottle * peer->windowSize) / ENET_PEER_PACKET_THROTTLE_SCALE;
            enet_uint32 limit = windowSize > peer->mtu ? windowSize : peer->mtu;
            if (peer->reliableDataInTransit + outgoingCommand->fragmentLength > limit) {
                windowExceeded = true;
                *continueSending = 1;
                current = enet_list_next(current);
                continue;
            }
        }
        size_t commandSize = commandSizes[enet_command_number(outgoingCommand->command)];
        // A command with a payload takes two buffers, hence the + 1. Stopping here rather than
        // trying smaller commands keeps the reliable order.
        if (host->commandCount >= ENET_PROTOCOL_MAXIMUM_PACKET_COMMANDS ||
            host->bufferCount + 1 >= kMaxBuffers || peer->mtu - host->packetSize < commandSize ||
            (outgoingCommand->packet != nullptr &&
             enet_uint16(peer->mtu - host->packetSize) <
                 enet_uint16(commandSize + outgoingCommand->fragmentLength))) {
            *continueSending = 1;
            break;
        }
        current = enet_list_next(current);

        // Counted on the first sending only. A resent command is still in its window's count, and
        // removeSentReliableCommand takes it out once.
        if (channel != nullptr && outgoingCommand->sendAttempts < 1) {
            channel->usedReliableWindows |= enet_uint16(1u << reliableWindow);
            ++channel->reliableWindows[reliableWindow];
        }
        ++outgoingCommand->sendAttempts;
        // 0 means never sent. A resent command keeps the doubled time-out from checkTimeouts, and
        // its limit stays tied to the estimate at the first sending.
        if (outgoingCommand->roundTripTimeout == 0) {
            outgoingCommand->roundTripTimeout = enet_peer_retransmit_timeout(peer);
            outgoingCommand->roundTripTimeoutLimit = peer->timeoutLimit * outgoingCommand->roundTripTimeout;
        }
        enet_uint32 due = host->serviceTime + outgoingCommand->roundTripTimeout;
        // Must be tested before the command joins the sent list: with an empty list nextTimeout is
        // a leftover and has to be replaced whatever its value.
        if (enet_list_empty(&peer->sentReliableCommands) || ENET_TIME_LESS(due, peer->nextTimeout))
            peer->nextTimeout = due;
        enet_list_insert(enet_list_end(&peer->sentReliableCommands),
                         enet_list_remove(&outgoingCommand->outgoingCommandList));
        outgoingCommand->sentTime = host->serviceTime;

        ENetProtocol* command = &host->commands[host->commandCount];
        *command = outgoingCommand->command;
        ENetBuffer* buffer = &host->buffers[host->bufferCount];
        buffer->data = command->bytes;
        buffer->dataLength = commandSize;
        host->packetSize += commandSize;
        // Reliable commands are acknowledged with the datagram's sent time, so the header must
        // carry it. The receiver stops at a command that asks for acknowledgement when the time is
        // absent.
        host->headerFlags |= ENET_PROTOCOL_HEADER_FLAG_SENT_TIME;
        ++host->commandCount;
        ++host->bufferCount;
        if (outgoingCommand->packet != nullptr) {
            buffer = &host->buffers[host->bufferCount];
            // Points into the packet without copying. The packet stays valid because the command,
            // now in the sent list, still holds its reference.
            buffer->data = outgoingCommand->packet->data + outgoingCommand->fragmentOffset;
            buffer->dataLength = outgoingCommand->fragmentLength;
            host->packetSize += outgoingCommand->fragmentLength;
            peer->reliableDataInTransit += outgoingCommand->fragmentLength;
            ++host->bufferCount;
        }
        ++peer->packetsSent;
        ++taken;
        nothingPut = false;
    }
    return nothingPut;
}

// Unreliable commands fill the space that acknowledgements and reliable commands left. They are
// sent once and then released, and under throttling some packets are dropped here on purpose.
void sendUnreliableCommands(ENetHost* host, ENetPeer* peer, int* continueSending) {
    ENetListIterator current = enet_list_begin(&peer->outgoingUnreliableCommands);
    while (current != enet_list_end(&peer->outgoingUnreliableCommands)) {
        ENetOutgoingCommand* outgoingCommand = reinterpret_cast<ENetOutgoingCommand*>(current);
        size_t commandSize = commandSizes[enet_command_number(outgoingCommand->command)];
        if (host->commandCount >= ENET_PROTOCOL_MAXIMUM_PACKET_COMMANDS ||
            host->bufferCount + 1 >= kMaxBuffers || peer->mtu - host->packetSize < commandSize ||
            (outgoingCommand->packet != nullptr &&
             peer->mtu - host->packetSize < commandSize + outgoingCommand->fragmentLength)) {
            *continueSending = 1;
            break;
        }
        current = enet_list_next(current);

        // The decision falls once per packet, at its first fragment, so a packet goes out whole or
        // not at all. With a step of 7 and a scale of 32, a throttle of 16 lets counters 7 and 14
        // pass, drops 21 and 28, and passes again at 3. At a throttle of 32 the counter never
        // exceeds it and nothing is dropped.
        if (outgoingCommand->packet != nullptr && outgoingCommand->fragmentOffset == 0) {
            peer->packetThrottleCounter += ENET_PEER_PACKET_THROTTLE_COUNTER;
            peer->packetThrottleCounter %= ENET_PEER_PACKET_THROTTLE_SCALE;
            if (peer->packetThrottleCounter > peer->packetThrottle) {
                // Copied because the command is freed inside the loop, which goes on to discard
                // the remaining fragments. These are recognised by having both sequence numbers
                // the same. The packets are released without the sent flag, as they never left.
                enet_uint16 reliableSequenceNumber = outgoingCommand->reliableSequenceNumber;
                enet_uint16 unreliableSequenceNumber = outgoingCommand->unreliableSequenceNumber;
                for (;;) {
                    releasePacket(outgoingCommand->packet, false);
                    enet_list_remove(&outgoingCommand->outgoingCommandList);
                    enet_free(outgoingCommand);
                    if (current == enet_list_end(&peer->outgoingUnreliableCommands)) break;
                    outgoingCommand = reinterpret_cast<ENetOutgoingCommand*>(current);
                    if (outgoingCommand->reliableSequenceNumber != reliableSequenceNumber ||
                        outgoingCommand->unreliableSequenceNumber != unreliableSequenceNumber)
                        break;
                    current = enet_list_next(current);
                }
                continue;
            }
        }

        ENetProtocol* command = &host->commands[host->commandCount];
        *command = outgoingCommand->command;
        ENetBuffer* buffer = &host->buffers[host->bufferCount];
        buffer->data = command->bytes;
        buffer->dataLength = commandSize;
        host->packetSize += commandSize;
        ++host->commandCount;
        ++host->bufferCount;
        enet_list_remove(&outgoingCommand->outgoingCommandList);
        if (outgoingCommand->packet != nullptr) {
            buffer = &host->buffers[host->bufferCount];
            buffer->data = outgoingCommand->packet->data + outgoingCommand->fragmentOffset;
            buffer->dataLength = outgoingCommand->fragmentLength;
            host->packetSize += outgoingCommand->fragmentLength;
            ++host->bufferCount;
            // Kept until the datagram has been handed over, because the buffer above points into
            // the packet. Without a packet nothing refers to the command any more, its header
            // having been copied into host->commands.
            enet_list_insert(enet_list_end(&peer->sentUnreliableCommands), outgoingCommand);
        } else {
            enet_free(outgoingCommand);
        }
    }
}

// Once per interval, turns the counts of sent and lost reliable commands into a smoothed loss
// figure and its variance. The first call only starts the clock, and an interval with nothing sent
// is extended until there is something to divide by.
void updatePacketLoss(ENetHost* host, ENetPeer* peer) {
    if (peer->packetLossEpoch == 0) {
        peer->packetLossEpoch = host->serviceTime;
    } else if (ENET_TIME_DIFFERENCE(host->serviceTime, peer->packetLossEpoch) >=
                   ENET_PEER_PACKET_LOSS_INTERVAL &&
               peer->packetsSent > 0) {
        // Widened to 64 bits because the product can exceed 32. With a scale of 65536, 5 lost out
        // of 100 give 3276. Starting from 0, the average then rises by 3276 / 8 = 409 and the
        // variance by (3276 - 409) / 4 = 716.
        enet_uint32 packetLoss =
            enet_uint32((enet_uint64(peer->packetsLost) * ENET_PEER_PACKET_LOSS_SCALE) / peer->packetsSent);
        peer->packetLossVariance -= peer->packetLossVariance / 4;
        if (packetLoss >= peer->packetLoss) {
            peer->packetLoss += (packetLoss - peer->packetLoss) / 8;
            peer->packetLossVariance += (packetLoss - peer->packetLoss) / 4;
        } else {
            peer->packetLoss -= (peer->packetLoss - packetLoss) / 8;
            peer->packetLossVariance += (peer->packetLoss - packetLoss) / 4;
        }
        peer->packetLossEpoch = host->serviceTime;
        peer->packetsSent = 0;
        peer->packetsLost = 0;
    }
}

// Header, optional bare form, compression and checksum; leaves host->buffers ready to send.
void finishDatagram(ENetHost* host, ENetPeer* peer) {
    enet_uint8* header = host->headerData;
    // The header length depends on what was put in: reliable commands set the sent-time flag,
    // while a datagram of acknowledgements and unreliable data gets by with two bytes.
    size_t headerLength = (host->headerFlags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
    if (headerLength == 4) enet_put16(header + 2, enet_uint16(host->serviceTime & 0xFFFF));
    const size_t checksumSize = host->checksum != nullptr ? sizeof(enet_uint32) : 0;
    enet_uint8* checksumField = header + headerLength;
    host->buffers[0].data = header;
    host->buffers[0].dataLength = headerLength + checksumSize;

    enet_uint16 flags = host->headerFlags;
    // Before the handshake has supplied a peer id there is no agreed session number either, and
    // the receiver does not compare one then.
    if (peer->outgoingPeerID < ENET_PROTOCOL_MAXIMUM_PEER_ID)
        flags |= enet_uint16(peer->outgoingSessionID << ENET_PROTOCOL_HEADER_SESSION_SHIFT);

    // The seed stands in the checksum field while the checksum is computed and is then overwritten
    // by it. It has to match the choice that handleIncomingCommands makes: the connect ID once the
    // datagram is addressed to a peer, 0 before that.
    auto fillChecksumSeed = [&]() {
        if (peer->outgoingPeerID < ENET_PROTOCOL_MAXIMUM_PEER_ID) {
            enet_put_connect_id(checksumField, peer->connectID);
        } else {
            enet_put32(checksumField, 0);
        }
    };

    // Applies when the datagram holds exactly one unsequenced command with its payload: three
    // buffers for header, command and data. The 8 command bytes can then be left out, because the
    // receiver rebuilds them and takes the length from the datagram's size.
    bool bareForm = host->bareUnsequenced && !(flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) &&
                    host->commandCount == 1 && host->bufferCount == 3 &&
                    enet_command_number(host->commands[0]) == ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED;
    if (bareForm) {
        flags |= ENET_PROTOCOL_HEADER_FLAG_BARE_UNSEQUENCED;
        ENetBuffer dataBuffer = host->buffers[2];
        size_t compressedSize = 0;
        if (host->compressor.context != nullptr && dataBuffer.dataLength > 0) {
            // The output limit equals the input size, and a result that is not smaller is thrown
            // away, so compression never makes the datagram longer. Only the payload is
            // compressed, matching the prefix that the receiver keeps apart.
            compressedSize =
                host->compressor.compress(host->compressor.context, &dataBuffer, 1, dataBuffer.dataLength,
                                          host->packetData[1], dataBuffer.dataLength);
            if (compressedSize > 0 && compressedSize < dataBuffer.dataLength) {
                flags |= ENET_PROTOCOL_HEADER_FLAG_COMPRESSED;
            } else {
                compressedSize = 0;
            }
        }
        enet_put16(header, enet_uint16(peer->outgoingPeerID | flags));
        if (checksumSize != 0) {
            fillChecksumSeed();
            static const enet_uint8 rebuilt[8] = {
                ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED, 0, 0, 0, 0, 0, 0, 0};
            // The checksum covers the form the receiver will have after rebuilding, including the
            // 8 command bytes that are not sent and with the payload uncompressed.
            ENetBuffer parts[3] = {host->buffers[0], {const_cast<enet_uint8*>(rebuilt), 8}, dataBuffer};
            enet_put32(checksumField, host->checksum(parts, 3));
        }
        if (compressedSize > 0) {
            host->buffers[1].data = host->packetData[1];
            host->buffers[1].dataLength = compressedSize;
        } else {
            host->buffers[1] = dataBuffer;
        }
        host->bufferCount = 2;
        return;
    }

    size_t compressedSize = 0;
    if (host->compressor.context != nullptr && host->bufferCount > 1) {
        size_t originalSize = 0;
        for (size_t i = 1; i < host->bufferCount; ++i) originalSize += host->buffers[i].dataLength;
        // All commands and payloads are compressed together into one block. The header stays
        // readable, since the receiver needs its flags before it can decompress.
        compressedSize =
            host->compressor.compress(host->compressor.context, &host->buffers[1], host->bufferCount - 1,
                                      originalSize, host->packetData[1], originalSize);
        if (compressedSize > 0 && compressedSize < originalSize) {
            flags |= ENET_PROTOCOL_HEADER_FLAG_COMPRESSED;
        } else {
            compressedSize = 0;
        }
    }
    // Written after compression, when the flags are final, and before the checksum, which covers
    // these two bytes as well.
    enet_put16(header, enet_uint16(peer->outgoingPeerID | flags));
    if (checksumSize != 0) {
        fillChecksumSeed();
        enet_put32(checksumField, host->checksum(host->buffers, host->bufferCount));
    }
    // The buffers are swapped only after the checksum was taken over the uncompressed ones.
    if (compressedSize > 0) {
        host->buffers[1].data = host->packetData[1];
        host->buffers[1].dataLength = compressedSize;
        host->bufferCount = 2;
    }
}

// Copies a datagram the socket would not take at the moment. The copy is needed because the
// buffers point into packets and host arrays that are released or reused right afterwards. The
// host has one such slot, and a new call replaces its content.
void keepDatagram(ENetHost* host, const ENetAddress* address) {
    size_t length = 0;
    for (size_t i = 0; i < host->bufferCount; ++i) {
        size_t n = host->buffers[i].dataLength;
        if (length + n > sizeof host->pendingData) n = sizeof host->pendingData - length;
        if (n == 0) continue;  // an empty packet has no data pointer to copy from
        std::memcpy(host->pendingData + length, host->buffers[i].data, n);
        length += n;
    }
    host->pendingLength = length;
    host->pendingAddress = *address;
    host->sendPending = 1;
}

}  // namespace

// The mask keeps the index inside the table for any byte, so a command byte with its flag bits
// still set can be passed too.
size_t enet_protocol_command_size(enet_uint8 commandNumber) {
    return commandSizes[commandNumber & ENET_PROTOCOL_COMMAND_MASK];
}

// Retries the datagram that keepDatagram stored. It returns 1 when nothing is waiting or it went
// out, and -1 when the socket is still full or failed. A full socket leaves sendPending set for
// another try, while a real error gives the datagram up.
int enet_protocol_send_pending_commands(ENetHost* host) {
    if (!host->sendPending) return 1;
    ENetBuffer buffer = {host->pendingData, host->pendingLength};
    int sent = enet_host_socket_send(host, &host->pendingAddress, &buffer, 1);
    if (sent == 0) return -1;
    host->sendPending = 0;
    if (sent < 0) {
        // Not a full buffer but a real error: report it once and let retransmission recover.
        engine::log("enet: sending a kept datagram failed: %s", std::strerror(errno));
        return -1;
    }
    ++host->totalSentPackets;
    host->totalSentData += enet_uint32(sent);
    return 1;
}

// Builds and sends datagrams for one peer until nothing more fits or is due. It returns 0 when
// finished, 1 when a time-out filled in the event, -1 when the socket refused or failed, and -2
// when commands wait but none could be put in, for instance because the window is full.
int enet_protocol_send_outgoing_commands(ENetHost* host, ENetEvent* event, int checkForTimeouts,
                                         ENetPeer* peer) {
    if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->state == ENET_PEER_STATE_ZOMBIE) return 0;
    int continueSending = 1;
    while (continueSending && peer->state != ENET_PEER_STATE_DISCONNECTED &&
           peer->state != ENET_PEER_STATE_ZOMBIE) {
        continueSending = 0;
        host->headerFlags = 0;
        host->commandCount = 0;
        // Buffer 0 is reserved for the header, which finishDatagram writes last. The 4 bytes set
        // aside hold the peer word and the sent time, even if the time is then left out.
        host->bufferCount = 1;
        host->packetSize = 4;

        if (!enet_list_empty(&peer->acknowledgements)) sendAcknowledgements(host, peer, &continueSending);

        // Looked at after the acknowledgements and before the reliable commands, so that commands
        // timed out now can go into this same datagram. nextTimeout saves walking the sent list on
        // rounds where nothing can be due.
        if (checkForTimeouts != 0 && !enet_list_empty(&peer->sentReliableCommands) &&
            ENET_TIME_GREATER_EQUAL(host->serviceTime, peer->nextTimeout) &&
            checkTimeouts(host, peer, event) == 1) {
            if (event != nullptr && event->type != ENET_EVENT_TYPE_NONE) return 1;
            return 0;
        }

        bool nothingReliable = enet_list_empty(&peer->outgoingReliableCommands) ||
                               sendReliableCommands(host, peer, &continueSending);
        // A ping goes out only when no reliable command was put in or is in flight and nothing has
        // been heard for the ping interval. Anything reliable already makes the other side answer.
        // The ping is queued like other commands, so a second pass is needed to place it.
        if (nothingReliable && enet_list_empty(&peer->sentReliableCommands) &&
            ENET_TIME_DIFFERENCE(host->serviceTime, peer->lastReceiveTime) >= peer->pingInterval &&
            peer->mtu - host->packetSize >= 4) {
            enet_peer_ping(peer);
            sendReliableCommands(host, peer, &continueSending);
        }

        bool foundUnreliable = !enet_list_empty(&peer->outgoingUnreliableCommands);
        if (foundUnreliable) sendUnreliableCommands(host, peer, &continueSending);

        // Disconnect later goes out once everything is gone; checked after the datagram,
        // since resetting the queues now would free data this datagram still points at.
        bool disconnectNow = foundUnreliable && peer->state == ENET_PEER_STATE_DISCONNECT_LATER &&
                             enet_list_empty(&peer->outgoingReliableCommands) &&
                             enet_list_empty(&peer->outgoingUnreliableCommands) &&
                             enet_list_empty(&peer->sentReliableCommands);

        if (host->commandCount == 0) {
            // Happens when the throttle dropped the last unreliable packets and left the datagram
            // empty. The disconnect just queued goes out in the next round.
            if (disconnectNow) {
                enet_peer_disconnect(peer, peer->eventData);
                continueSending = 1;
                continue;
            }
            return continueSending ? -2 : 0;
        }

        updatePacketLoss(host, peer);
        finishDatagram(host, peer);

        peer->lastSendTime = host->serviceTime;
        int sentLength = enet_host_socket_send(host, &peer->address, host->buffers, host->bufferCount);
        // Saved at once, since the copying and freeing below may change errno before it is logged.
        int sendError = errno;
        if (sentLength == 0) keepDatagram(host, &peer->address);
        removeSentUnreliableCommands(peer);
        // Whether or not the socket took the datagram, its bytes are no longer needed (a
        // refused one is kept as a copy): the disconnect is queued now, or never.
        if (disconnectNow) enet_peer_disconnect(peer, peer->eventData);

        // A refused datagram has been kept, so sending stops until it gets through. After a real
        // error, reliable commands are recovered by their time-outs, since they are already in the
        // sent list.
        if (sentLength == 0) return -1;
        if (sentLength < 0) {
            engine::log("enet: sending to peer %u failed: %s", unsigned(peer->incomingPeerID),
                        std::strerror(sendError));
            return -1;
        }
        host->totalSentData += enet_uint32(sentLength);
        ++host->totalSentPackets;
        // The disconnect was queued after this datagram was built, so another round is needed to
        // send it.
        if (disconnectNow) continueSending = 1;
    }
    return 0;
}

// Reads datagrams until the socket is empty, an event is ready or 256 have been taken, so that a
// steady stream cannot hold the caller for ever. It returns 1 with an event, 0 when the socket is
// empty, and -1 after an error or at the limit. datagramCount includes overlong and dropped
// datagrams.
int enet_protocol_receive_incoming_commands(ENetHost* host, ENetEvent* event, int* datagramCount) {
    int packets;
    for (packets = 0; packets < 256; ++packets) {
        ENetBuffer buffer = {host->packetData[0], ENET_PROTOCOL_MAXIMUM_MTU};
        int receivedLength = host->socketReceive != nullptr
                                 ? host->socketReceive(host, &host->receivedAddress, &buffer, 1)
                                 : enet_socket_receive(host->socket, &host->receivedAddress, &buffer, 1);
        if (receivedLength == -2) {
            enet_host_log_drop(host, "datagram longer than the receive buffer");
            continue;
        }
        if (receivedLength < 0) {
            if (datagramCount != nullptr) *datagramCount = packets;
            return -1;
        }
        if (receivedLength == 0) {
            if (datagramCount != nullptr) *datagramCount = packets;
            return 0;
        }
        host->receivedData = host->packetData[0];
        host->receivedDataLength = size_t(receivedLength);
        host->totalReceivedData += enet_uint32(receivedLength);
        ++host->totalReceivedPackets;

        // The hook sees the datagram before the protocol does. With 1 it has dealt with the
        // datagram itself, with -1 receiving stops, and any other value lets normal processing go
        // on. After a 1 the loop returns only if the hook also filled in an event.
        if (host->intercept != nullptr) {
            int r = host->intercept(host, event);
            if (r == 1) {
                if (event != nullptr && event->type != ENET_EVENT_TYPE_NONE) {
                    if (datagramCount != nullptr) *datagramCount = packets + 1;
                    return 1;
                }
                continue;
            }
            if (r == -1) {
                if (datagramCount != nullptr) *datagramCount = packets + 1;
                return -1;
            }
        }
        if (handleIncomingCommands(host, event) == 1) {
            if (datagramCount != nullptr) *datagramCount = packets + 1;
            return 1;
        }
    }
    if (datagramCount != nullptr) *datagramCount = packets;
    return -1;
}

// Hands out one event per call from the peers waiting in the queue and returns 0 when none has
// anything to report. The event must not be null, because it is written without a check.
int enet_protocol_dispatch_incoming_commands(ENetHost* host, ENetEvent* event) {
    while (!enet_list_empty(&host->dispatchQueue)) {
        // The node is taken as the peer itself, so dispatchList has to stay the first member of
        // ENetPeer. The flag is cleared together with the removal, which lets the peer be queued
        // again later.
        ENetPeer* peer = static_cast<ENetPeer*>(enet_list_remove(enet_list_begin(&host->dispatchQueue)));
        peer->needsDispatch = 0;
        switch (peer->state) {
            case ENET_PEER_STATE_CONNECTION_PENDING:
            case ENET_PEER_STATE_CONNECTION_SUCCEEDED:
                enet_protocol_change_state(host, peer, ENET_PEER_STATE_CONNECTED);
                event->type = ENET_EVENT_TYPE_CONNECT;
                event->peer = peer;
                event->data = peer->eventData;
                return 1;
            case ENET_PEER_STATE_ZOMBIE:
                host->recalculateBandwidthLimits = 1;
                event->type = ENET_EVENT_TYPE_DISCONNECT;
                event->peer = peer;
                // Read before the reset below, which ends this connection's use of the slot.
                event->data = peer->eventData;
                enet_peer_reset(peer);
                return 1;
            case ENET_PEER_STATE_CONNECTED:
                // A peer can still be queued after its packets were taken some other way. It
                // simply drops out of the queue, and the loop goes on to the next peer.
                if (enet_list_empty(&peer->dispatchedCommands)) continue;
                event->packet = enet_peer_receive(peer, &event->channelID);
                if (event->packet == nullptr) continue;
                event->type = ENET_EVENT_TYPE_RECEIVE;
                event->peer = peer;
                // A peer with more packets goes to the back of the queue, so peers take turns and
                // a busy one cannot starve the others.
                if (!enet_list_empty(&peer->dispatchedCommands)) {
                    peer->needsDispatch = 1;
                    enet_list_insert(enet_list_end(&host->dispatchQueue), &peer->dispatchList);
                }
                return 1;
            default:
                break;
        }
    }
    return 0;
}
