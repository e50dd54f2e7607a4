// Peer operations: queueing outgoing and incoming commands, ordering, reassembly hand-off,
// throttle, disconnects and resets.

#include <cstring>

#include "net/enet/EnetWire.h"

namespace {

// Returned by enet_peer_queue_incoming_command for a command that is dropped without being an
// error. Callers can tell that case by its non-null pointer. It is not linked into a list and has
// no packet, so it must not be freed or filled.
ENetIncomingCommand placeholderCommand;

// Tells whether a sequence number is at or ahead of the last delivered one, within the accepted
// span of windows. Numbers below incoming are taken as having wrapped. With ENet's usual 16
// windows of 4096 numbers, 8 of them free, and incoming 0xFFF0 in window 15, sequence 5 counts as
// window 16 and passes (15 to 21). Sequence 0xFFEF, just behind, counts as window 31 and fails.
bool inReliableWindow(enet_uint16 sequence, enet_uint16 incoming) {
    enet_uint16 window = sequence / ENET_PEER_RELIABLE_WINDOW_SIZE;
    enet_uint16 current = incoming / ENET_PEER_RELIABLE_WINDOW_SIZE;
    if (sequence < incoming) window += ENET_PEER_RELIABLE_WINDOWS;
    return window >= current && window <= current + ENET_PEER_FREE_RELIABLE_WINDOWS - 2;
}

// Releases the command's single reference on its packet, then its fragment bitmap and itself. The
// command must already be unlinked, since its list node lies inside the freed memory.
void freeIncomingCommand(ENetIncomingCommand* command) {
    if (command->packet != nullptr) {
        --command->packet->referenceCount;
        if (command->packet->referenceCount == 0) enet_packet_destroy(command->packet);
    }
    if (command->fragments != nullptr) enet_free(command->fragments);
    enet_free(command);
}

// Frees the half-open range from start up to but not including end. The casts from list node to
// command rely on the node being the command's first member.
void removeIncomingCommands(ENetListIterator start, ENetListIterator end) {
    for (ENetListIterator it = start; it != end;) {
        ENetIncomingCommand* command = reinterpret_cast<ENetIncomingCommand*>(it);
        // Step on before the removal, because the node that it points to is freed below.
        it = enet_list_next(it);
        enet_list_remove(&command->incomingCommandList);
        freeIncomingCommand(command);
    }
}

// Empties a queue from the front. Fragments of one message share a packet and hold one reference
// each, so the packet goes when the last holder does, whichever queue that sits in.
void removeOutgoingCommands(ENetList* queue) {
    while (!enet_list_empty(queue)) {
        ENetOutgoingCommand* command =
            reinterpret_cast<ENetOutgoingCommand*>(enet_list_remove(enet_list_begin(queue)));
        if (command->packet != nullptr) {
            --command->packet->referenceCount;
            if (command->packet->referenceCount == 0) enet_packet_destroy(command->packet);
        }
        enet_free(command);
    }
}

// needsDispatch mirrors whether dispatchList is linked into the host's queue. Inserting a node
// that is already linked would corrupt the list, so code that unlinks it must clear the flag, as
// enet_peer_reset_queues does.
void joinDispatchQueue(ENetPeer* peer) {
    if (!peer->needsDispatch) {
        enet_list_insert(enet_list_end(&peer->host->dispatchQueue), &peer->dispatchList);
        peer->needsDispatch = 1;
    }
}

}  // namespace

// Compares against the old state, so it must run before peer->state is assigned. A move between
// CONNECTED and DISCONNECT_LATER finds the peer already counted and changes nothing.
void enet_peer_on_connect(ENetPeer* peer) {
    if (peer->state != ENET_PEER_STATE_CONNECTED && peer->state != ENET_PEER_STATE_DISCONNECT_LATER) {
        if (peer->incomingBandwidth != 0) ++peer->host->bandwidthLimitedPeers;
        ++peer->host->connectedPeers;
    }
}

// Mirror of enet_peer_on_connect. It too needs the old state, and incomingBandwidth must still be
// as it was when counted, or bandwidthLimitedPeers drifts.
void enet_peer_on_disconnect(ENetPeer* peer) {
    if (peer->state == ENET_PEER_STATE_CONNECTED || peer->state == ENET_PEER_STATE_DISCONNECT_LATER) {
        if (peer->incomingBandwidth != 0) --peer->host->bandwidthLimitedPeers;
        --peer->host->connectedPeers;
    }
}

void enet_protocol_change_state(ENetHost*, ENetPeer* peer, ENetPeerState state) {
    if (state == ENET_PEER_STATE_CONNECTED || state == ENET_PEER_STATE_DISCONNECT_LATER) {
        enet_peer_on_connect(peer);
    } else {
        enet_peer_on_disconnect(peer);
    }
    // Assigned last, because both counter functions decide by the state being left.
    peer->state = state;
}

void enet_protocol_dispatch_state(ENetHost* host, ENetPeer* peer, ENetPeerState state) {
    enet_protocol_change_state(host, peer, state);
    // Queues the peer even when no packet is waiting, so that the state change itself gets picked
    // up from the host's dispatch queue.
    joinDispatchQueue(peer);
}

// ---------------------------------------------------------------------------------------------
// Throttle

void enet_peer_throttle_configure(ENetPeer* peer, enet_uint32 interval, enet_uint32 acceleration,
                                  enet_uint32 deceleration) {
    // The values take effect locally at once, and the same three are then sent to the other side
    // in an acknowledged command.
    peer->packetThrottleInterval = interval;
    peer->packetThrottleAcceleration = acceleration;
    peer->packetThrottleDeceleration = deceleration;
    // Channel 0xFF stands for the peer itself: enet_peer_setup_outgoing_command numbers such
    // commands from the peer's own counter and touches no channel.
    ENetProtocol command = enet_command_make(
        ENET_PROTOCOL_COMMAND_THROTTLE_CONFIGURE | ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE, 0xFF);
    enet_put32(command.bytes + ENET_THROTTLE_INTERVAL, interval);
    enet_put32(command.bytes + ENET_THROTTLE_ACCELERATION, acceleration);
    enet_put32(command.bytes + ENET_THROTTLE_DECELERATION, deceleration);
    enet_peer_queue_outgoing_command(peer, &command, nullptr, 0, 0);
}

// Adjusts packetThrottle from one round trip and returns 1 when raised, -1 when lowered, 0
// otherwise. With a last round trip of 100 ms and variance 10, a sample of 90 raises it, 110
// leaves it alone, and 121 lowers it because it exceeds 100 + 2 * 10.
int enet_peer_throttle(ENetPeer* peer, enet_uint32 rtt) {
    // When the variance is as large as the round trip itself, the comparisons below say nothing
    // useful, so the throttle opens to its limit.
    if (peer->lastRoundTripTime <= peer->lastRoundTripTimeVariance) {
        peer->packetThrottle = peer->packetThrottleLimit;
    } else if (rtt < peer->lastRoundTripTime) {
        peer->packetThrottle += peer->packetThrottleAcceleration;
        if (peer->packetThrottle > peer->packetThrottleLimit)
            peer->packetThrottle = peer->packetThrottleLimit;
        return 1;
    } else if (rtt > peer->lastRoundTripTime + 2 * peer->lastRoundTripTimeVariance) {
        // The fields are unsigned, so a step larger than what is left has to stop at 0 rather than
        // wrap to a huge value.
        if (peer->packetThrottle > peer->packetThrottleDeceleration) {
            peer->packetThrottle -= peer->packetThrottleDeceleration;
        } else {
            peer->packetThrottle = 0;
        }
        return -1;
    }
    return 0;
}

// Keeps a running round-trip estimate and variance in units of 1/scale ms, then derives the
// whole-ms fields from them. A first sample of 100 ms gives 100 and 50. A second of 60 ms cuts the
// variance to 37.5, moves the estimate to 95, then adds (95 - 60) / 4, giving 46.25, which is
// published as 47.
void enet_peer_round_trip_sample(ENetPeer* peer, enet_uint32 roundTripTime) {
    const enet_uint64 scale = ENET_PEER_ROUND_TRIP_TIME_SCALE;
    // Samples beyond what the 16-bit sent time can tell apart are clamped, so that the fine
    // values cannot overflow.
    enet_uint64 sample = enet_uint64(roundTripTime < 0x10000u ? roundTripTime : 0x10000u) * scale;
    enet_uint64 rtt = peer->smoothedRoundTripTime;
    enet_uint64 variance = peer->smoothedRoundTripTimeVariance;
    if (peer->roundTripTimeSamples == 0) {
        // Smoothing from the 500 ms default would keep a new link at long time-outs for
        // its first seconds: the first measurement is the estimate.
        rtt = sample;
        variance = sample / 2;
    } else {
        // A quarter of the old variance decays before the new deviation is added. That deviation
        // is measured from the estimate after it has moved, so swapping the two statements in the
        // branches below would change the result.
        variance -= variance / 4;
        // The values are unsigned, so each branch subtracts the smaller from the larger.
        if (sample >= rtt) {
            rtt += (sample - rtt) / 8;
            variance += (sample - rtt) / 4;
        } else {
            rtt -= (rtt - sample) / 8;
            variance += (rtt - sample) / 4;
        }
    }
    // Saturates instead of wrapping: a count of 0 means that nothing has been measured, and would
    // make the next sample replace the whole estimate.
    if (peer->roundTripTimeSamples != ~enet_uint32(0)) ++peer->roundTripTimeSamples;
    peer->smoothedRoundTripTime = enet_uint32(rtt);
    peer->smoothedRoundTripTimeVariance = enet_uint32(variance);
    // Adding half the scale rounds to the nearest ms; plain division would read up to 1 ms low.
    peer->roundTripTime = enet_uint32((rtt + scale / 2) / scale);
    // Rounded up: whole-ms samples scatter by up to 1 ms, and a variance read as 0 would
    // make the throttle take every 1 ms of that scatter for congestion.
    peer->roundTripTimeVariance = enet_uint32((variance + scale - 1) / scale);
    if (peer->roundTripTime < peer->lowestRoundTripTime) peer->lowestRoundTripTime = peer->roundTripTime;
    if (peer->roundTripTimeVariance > peer->highestRoundTripTimeVariance)
        peer->highestRoundTripTimeVariance = peer->roundTripTimeVariance;
}

// Returns the smoothed round trip plus four times its variance, rounded up to whole ms. An
// estimate of 95 with variance 46.25 gives 95 + 185 = 280. With 20 and no variance the sum is 20,
// so the floor below makes it 21.
enet_uint32 enet_peer_retransmit_timeout(const ENetPeer* peer) {
    const enet_uint64 scale = ENET_PEER_ROUND_TRIP_TIME_SCALE;
    enet_uint64 rtt = peer->smoothedRoundTripTime;
    enet_uint64 timeout = (rtt + 4 * enet_uint64(peer->smoothedRoundTripTimeVariance) + scale - 1) / scale;
    // Before the first sample the estimate is a preset, not a measurement, so the floor does not
    // apply and a freshly reset peer gets exactly its default round-trip time.
    if (peer->roundTripTimeSamples == 0) return enet_uint32(timeout);
    // Sent times and the clock are whole ms, so an elapsed time can read up to 1 ms long:
    // a time-out at the estimate itself would fire before the acknowledgement is counted.
    enet_uint64 least = (rtt + scale - 1) / scale + 1;
    return enet_uint32(timeout > least ? timeout : least);
}

// ---------------------------------------------------------------------------------------------
// Sending

int enet_peer_send(ENetPeer* peer, enet_uint8 channelID, ENetPacket* packet) {
    // Every -1 return in this function leaves the packet's reference count as it was, so the
    // caller still owns the packet and has to dispose of it. On success the queued commands hold
    // the references.
    if (peer->state != ENET_PEER_STATE_CONNECTED || channelID >= peer->channelCount ||
        packet->dataLength > peer->host->maximumPacketSize)
        return -1;
    ENetChannel* channel = &peer->channels[channelID];
    // Largest payload for one command. An mtu of 1400 gives 1372, or 1368 when the host has a
    // checksum. A packet of exactly this length still goes out whole.
    size_t fragmentLength = peer->mtu - 28 - (peer->host->checksum != nullptr ? 4 : 0);

    if (packet->dataLength > fragmentLength) {
        // Rounds up: 3000 bytes at 1372 per fragment make 3 fragments, of 1372, 1372 and 256
        // bytes.
        size_t fragmentCount = (packet->dataLength + fragmentLength - 1) / fragmentLength;
        if (fragmentCount > ENET_PROTOCOL_MAXIMUM_FRAGMENT_COUNT) return -1;
        enet_uint8 commandNumber;
        enet_uint16 startSequenceNumber;
        // Unreliable fragments need the fragment flag without the reliable flag, and an unreliable
        // number still left. Other oversized packets are sent as reliable fragments, even if the
        // caller did not ask for reliability.
        if ((packet->flags & (ENET_PACKET_FLAG_RELIABLE | ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT)) ==
                ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT &&
            channel->outgoingUnreliableSequenceNumber < 0xFFFF) {
            commandNumber = ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT;
            // Predicts the number that enet_peer_setup_outgoing_command will assign: the fragment
            // at offset 0 advances the counter to this value, and the remaining fragments share
            // it.
            startSequenceNumber = enet_uint16(channel->outgoingUnreliableSequenceNumber + 1);
        } else {
            commandNumber = ENET_PROTOCOL_COMMAND_SEND_FRAGMENT | ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE;
            // Here each fragment uses up a reliable number of its own. If the counter stands at
            // 10, three fragments take 11, 12 and 13, and all of them carry 11 as the start.
            startSequenceNumber = enet_uint16(channel->outgoingReliableSequenceNumber + 1);
        }

        // Fragments are collected privately first, so a failed allocation can be undone before
        // sequence counters, data totals or the peer's queues have changed.
        ENetList fragments;
        enet_list_clear(&fragments);
        size_t fragmentNumber = 0;
        for (size_t fragmentOffset = 0; fragmentOffset < packet->dataLength;
             ++fragmentNumber, fragmentOffset += fragmentLength) {
            size_t length = packet->dataLength - fragmentOffset < fragmentLength
                                ? packet->dataLength - fragmentOffset
                                : fragmentLength;
            ENetOutgoingCommand* fragment =
                static_cast<ENetOutgoingCommand*>(enet_malloc(sizeof(ENetOutgoingCommand)));
            if (fragment == nullptr) {
                while (!enet_list_empty(&fragments)) enet_free(enet_list_remove(enet_list_begin(&fragments)));
                return -1;
            }
            std::memset(fragment, 0, sizeof *fragment);
            fragment->fragmentOffset = enet_uint32(fragmentOffset);
            fragment->fragmentLength = enet_uint16(length);
            fragment->packet = packet;
            fragment->command = enet_command_make(commandNumber, channelID);
            enet_uint8* c = fragment->command.bytes;
            enet_put16(c + ENET_FRAGMENT_START_SEQUENCE, startSequenceNumber);
            enet_put16(c + ENET_FRAGMENT_DATA_LENGTH, enet_uint16(length));
            enet_put32(c + ENET_FRAGMENT_COUNT, enet_uint32(fragmentCount));
            enet_put32(c + ENET_FRAGMENT_NUMBER, enet_uint32(fragmentNumber));
            enet_put32(c + ENET_FRAGMENT_TOTAL_LENGTH, enet_uint32(packet->dataLength));
            enet_put32(c + ENET_FRAGMENT_OFFSET, enet_uint32(fragmentOffset));
            enet_list_insert(enet_list_end(&fragments), fragment);
        }
        // One reference per fragment, taken once all allocations have succeeded and before the
        // commands reach the peer's queues, where each is later released on its own.
        packet->referenceCount += fragmentNumber;
        // Handed over in offset order, which the start numbers computed above depend on.
        while (!enet_list_empty(&fragments)) {
            ENetOutgoingCommand* fragment =
                static_cast<ENetOutgoingCommand*>(enet_list_remove(enet_list_begin(&fragments)));
            enet_peer_setup_outgoing_command(peer, fragment);
        }
        return 0;
    }

    ENetProtocol command;
    // Reliable takes precedence: a packet with both flags set is sent by the reliable branch
    // below.
    if ((packet->flags & (ENET_PACKET_FLAG_RELIABLE | ENET_PACKET_FLAG_UNSEQUENCED)) ==
        ENET_PACKET_FLAG_UNSEQUENCED) {
        command = enet_command_make(
            ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED | ENET_PROTOCOL_COMMAND_FLAG_UNSEQUENCED, channelID);
        enet_put16(command.bytes + ENET_UNSEQUENCED_DATA_LENGTH, enet_uint16(packet->dataLength));
    } else if ((packet->flags & ENET_PACKET_FLAG_RELIABLE) ||
               channel->outgoingUnreliableSequenceNumber >= 0xFFFF) {
        // Unreliable packets also come here once the channel's unreliable counter has reached
        // 0xFFFF. Sending one reliably starts a new reliable number and sets that counter back to
        // 0, so it does not wrap and make later packets look old.
        command = enet_command_make(
            ENET_PROTOCOL_COMMAND_SEND_RELIABLE | ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE, channelID);
        enet_put16(command.bytes + ENET_RELIABLE_DATA_LENGTH, enet_uint16(packet->dataLength));
    } else {
        command = enet_command_make(ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE, channelID);
        enet_put16(command.bytes + ENET_UNRELIABLE_DATA_LENGTH, enet_uint16(packet->dataLength));
    }
    if (enet_peer_queue_outgoing_command(peer, &command, packet, 0, enet_uint16(packet->dataLength)) ==
        nullptr)
        return -1;
    return 0;
}

// Gives the command its sequence numbers, writes them into the wire bytes, links it into the
// matching outgoing queue and marks the peer for writing. The caller must have filled in command,
// fragmentOffset and fragmentLength. A channel other than 0xFF must exist, as it is used as an
// index unchecked.
void enet_peer_setup_outgoing_command(ENetPeer* peer, ENetOutgoingCommand* outgoingCommand) {
    enet_uint8* c = outgoingCommand->command.bytes;
    enet_uint8 channelID = c[ENET_CMD_CHANNEL];
    // Counted when queued, not when sent: the command's wire size plus its payload.
    peer->outgoingDataTotal +=
        enet_uint32(enet_protocol_command_size(c[ENET_CMD_COMMAND]) + outgoingCommand->fragmentLength);

    if (channelID == 0xFF) {
        ++peer->outgoingReliableSequenceNumber;
        outgoingCommand->reliableSequenceNumber = peer->outgoingReliableSequenceNumber;
        outgoingCommand->unreliableSequenceNumber = 0;
    } else {
        ENetChannel* channel = &peer->channels[channelID];
        if (c[ENET_CMD_COMMAND] & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE) {
            ++channel->outgoingReliableSequenceNumber;
            // Unreliable numbers count from the latest reliable command. The receiving side
            // restarts its own counter in the same way when it delivers reliable commands.
            channel->outgoingUnreliableSequenceNumber = 0;
            outgoingCommand->reliableSequenceNumber = channel->outgoingReliableSequenceNumber;
            outgoingCommand->unreliableSequenceNumber = 0;
        } else if (c[ENET_CMD_COMMAND] & ENET_PROTOCOL_COMMAND_FLAG_UNSEQUENCED) {
            // Unsequenced commands get a group number from the peer and leave the channel counters
            // alone, so they have no place in the channel's order.
            ++peer->outgoingUnsequencedGroup;
            outgoingCommand->reliableSequenceNumber = 0;
            outgoingCommand->unreliableSequenceNumber = 0;
        } else {
            // Whole packets have offset 0 as well, so each of them advances the counter, while
            // later fragments of a message reuse the number of the first.
            if (outgoingCommand->fragmentOffset == 0) ++channel->outgoingUnreliableSequenceNumber;
            // Ties the packet to the last reliable command queued before it; the receiver holds it
            // back until that one has been delivered.
            outgoingCommand->reliableSequenceNumber = channel->outgoingReliableSequenceNumber;
            outgoingCommand->unreliableSequenceNumber = channel->outgoingUnreliableSequenceNumber;
        }
    }

    outgoingCommand->sendAttempts = 0;
    outgoingCommand->sentTime = 0;
    outgoingCommand->roundTripTimeout = 0;
    outgoingCommand->roundTripTimeoutLimit = 0;
    enet_put16(c + ENET_CMD_RELIABLE_SEQUENCE, outgoingCommand->reliableSequenceNumber);

    // Fragment commands fall to the default because enet_peer_send has already written their start
    // number.
    switch (c[ENET_CMD_COMMAND] & ENET_PROTOCOL_COMMAND_MASK) {
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
            enet_put16(c + ENET_UNRELIABLE_SEQUENCE, outgoingCommand->unreliableSequenceNumber);
            break;
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
            enet_put16(c + ENET_UNSEQUENCED_GROUP, peer->outgoingUnsequencedGroup);
            break;
        default:
            break;
    }

    if (c[ENET_CMD_COMMAND] & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE) {
        enet_list_insert(enet_list_end(&peer->outgoingReliableCommands), outgoingCommand);
    } else {
        enet_list_insert(enet_list_end(&peer->outgoingUnreliableCommands), outgoingCommand);
    }
    // A null next pointer means that the peer is not on the write list yet; the check keeps it
    // from being linked twice.
    if (peer->writeList.next == nullptr) enet_loop_mark_peer_for_write(peer);
}

// Copies the command, takes one reference on the packet if there is one, and passes it on for
// numbering. A null return means that the allocation failed, with the peer and the packet
// unchanged.
ENetOutgoingCommand* enet_peer_queue_outgoing_command(ENetPeer* peer, const ENetProtocol* command,
                                                      ENetPacket* packet, enet_uint32 offset,
                                                      enet_uint16 length) {
    ENetOutgoingCommand* outgoingCommand =
        static_cast<ENetOutgoingCommand*>(enet_malloc(sizeof(ENetOutgoingCommand)));
    if (outgoingCommand == nullptr) return nullptr;
    std::memset(outgoingCommand, 0, sizeof *outgoingCommand);
    outgoingCommand->command = *command;
    outgoingCommand->fragmentOffset = offset;
    outgoingCommand->fragmentLength = length;
    outgoingCommand->packet = packet;
    if (packet != nullptr) ++packet->referenceCount;
    enet_peer_setup_outgoing_command(peer, outgoingCommand);
    return outgoingCommand;
}

// Queues an acknowledgement that holds a copy of the received command. Null means either that the
// command was refused as too far ahead or that memory ran out; in both cases nothing was queued.
ENetAcknowledgement* enet_peer_queue_acknowledgement(ENetPeer* peer, const ENetProtocol* command,
                                                     enet_uint16 sentTime) {
    enet_uint8 channelID = enet_command_channel(*command);
    // Commands for the peer itself, on channel 0xFF, have no channel window to check and go
    // straight to the allocation.
    if (channelID < peer->channelCount) {
        ENetChannel* channel = &peer->channels[channelID];
        enet_uint16 sequence = enet_command_sequence(*command);
        enet_uint16 reliableWindow = sequence / ENET_PEER_RELIABLE_WINDOW_SIZE;
        enet_uint16 currentWindow = channel->incomingReliableSequenceNumber / ENET_PEER_RELIABLE_WINDOW_SIZE;
        // Numbers behind the current one land a full cycle ahead and so pass the refusal below.
        // With the channel at 100, a repeated 50 counts as window 16, beyond 7 and 8, and is
        // acknowledged again, which lets the sender stop retrying.
        if (sequence < channel->incomingReliableSequenceNumber) reliableWindow += ENET_PEER_RELIABLE_WINDOWS;
        // 7 or 8 windows ahead: too far to take now, let the sender retry.
        if (reliableWindow >= currentWindow + ENET_PEER_FREE_RELIABLE_WINDOWS - 1 &&
            reliableWindow <= currentWindow + ENET_PEER_FREE_RELIABLE_WINDOWS)
            return nullptr;
    }
    ENetAcknowledgement* acknowledgement =
        static_cast<ENetAcknowledgement*>(enet_malloc(sizeof(ENetAcknowledgement)));
    if (acknowledgement == nullptr) return nullptr;
    peer->outgoingDataTotal += 8;
    acknowledgement->sentTime = sentTime;
    acknowledgement->command = *command;
    enet_list_insert(enet_list_end(&peer->acknowledgements), acknowledgement);
    if (peer->writeList.next == nullptr) enet_loop_mark_peer_for_write(peer);
    return acknowledgement;
}

void enet_peer_ping(ENetPeer* peer) {
    if (peer->state != ENET_PEER_STATE_CONNECTED) return;
    ENetProtocol command =
        enet_command_make(ENET_PROTOCOL_COMMAND_PING | ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE, 0xFF);
    enet_peer_queue_outgoing_command(peer, &command, nullptr, 0, 0);
}

void enet_peer_ping_interval(ENetPeer* peer, enet_uint32 pingInterval) {
    // Zero restores the default interval.
    peer->pingInterval = pingInterval ? pingInterval : ENET_PEER_PING_INTERVAL;
}

void enet_peer_timeout(ENetPeer* peer, enet_uint32 timeoutLimit, enet_uint32 timeoutMinimum,
                       enet_uint32 timeoutMaximum) {
    // Each argument is handled separately, so a zero resets that one value to its default while
    // the others are still applied.
    peer->timeoutLimit = timeoutLimit ? timeoutLimit : ENET_PEER_TIMEOUT_LIMIT;
    peer->timeoutMinimum = timeoutMinimum ? timeoutMinimum : ENET_PEER_TIMEOUT_MINIMUM;
    peer->timeoutMaximum = timeoutMaximum ? timeoutMaximum : ENET_PEER_TIMEOUT_MAXIMUM;
}

// ---------------------------------------------------------------------------------------------
// Receiving

ENetPacket* enet_peer_receive(ENetPeer* peer, enet_uint8* channelID) {
    // Takes the oldest dispatched command and hands its packet to the caller. Null means that
    // nothing is waiting, and channelID is then left unwritten.
    if (enet_list_empty(&peer->dispatchedCommands)) return nullptr;
    ENetIncomingCommand* incomingCommand =
        static_cast<ENetIncomingCommand*>(enet_list_remove(enet_list_begin(&peer->dispatchedCommands)));
    if (channelID != nullptr) *channelID = enet_command_channel(incomingCommand->command);
    ENetPacket* packet = incomingCommand->packet;
    // Drops the command's reference without destroying the packet at 0, because ownership passes
    // to the caller.
    --packet->referenceCount;
    if (incomingCommand->fragments != nullptr) enet_free(incomingCommand->fragments);
    enet_free(incomingCommand);
    // Clamped so that the unsigned total stops at 0 instead of wrapping, which would make the
    // waiting-data check refuse all later input.
    peer->totalWaitingData -=
        packet->dataLength < peer->totalWaitingData ? packet->dataLength : peer->totalWaitingData;
    return packet;
}

// Moves the unbroken run of complete commands at the head of the reliable queue to the peer's
// dispatched list. It stops at the first gap or unfinished message, since later commands must not
// overtake it. This relies on the queue being kept in sequence order.
void enet_peer_dispatch_incoming_reliable_commands(ENetPeer* peer, ENetChannel* channel) {
    ENetListIterator current = enet_list_begin(&channel->incomingReliableCommands);
    for (; current != enet_list_end(&channel->incomingReliableCommands); current = enet_list_next(current)) {
        ENetIncomingCommand* incomingCommand = reinterpret_cast<ENetIncomingCommand*>(current);
        // The cast makes the expected number wrap, so 0 follows 65535.
        if (incomingCommand->fragmentsRemaining > 0 ||
            incomingCommand->reliableSequenceNumber !=
                enet_uint16(channel->incomingReliableSequenceNumber + 1))
            break;
        channel->incomingReliableSequenceNumber = incomingCommand->reliableSequenceNumber;
        // A fragmented message covers one number per fragment. One that starts at 11 with 3
        // fragments moves the channel to 13, and 14 is expected next.
        if (incomingCommand->fragmentCount > 0)
            channel->incomingReliableSequenceNumber += enet_uint16(incomingCommand->fragmentCount - 1);
    }
    if (current == enet_list_begin(&channel->incomingReliableCommands)) return;
    // The reliable number has advanced, so unreliable numbers start over; keeping the old value
    // would make new packets look late.
    channel->incomingUnreliableSequenceNumber = 0;
    enet_list_move(enet_list_end(&peer->dispatchedCommands),
                   enet_list_begin(&channel->incomingReliableCommands), enet_list_previous(current));
    joinDispatchQueue(peer);
    // Unreliable commands may have been waiting for exactly the reliable number just reached.
    if (!enet_list_empty(&channel->incomingUnreliableCommands))
        enet_peer_dispatch_incoming_unreliable_commands(peer, channel);
}

// Walks the unreliable queue in order. startCommand marks the beginning of a run ready for
// delivery, and entries before droppedCommand are freed at the end. Take 1 complete, 2 partial and
// 3 complete, all for the current reliable number: 1 is moved out when 2 is met, 3 is moved after
// the loop, and 2 is freed because a later packet has overtaken it.
void enet_peer_dispatch_incoming_unreliable_commands(ENetPeer* peer, ENetChannel* channel) {
    ENetList* queue = &channel->incomingUnreliableCommands;
    ENetListIterator droppedCommand, startCommand, current;
    droppedCommand = startCommand = current = enet_list_begin(queue);

    for (; current != enet_list_end(queue); current = enet_list_next(current)) {
        ENetIncomingCommand* incomingCommand = reinterpret_cast<ENetIncomingCommand*>(current);
        // Unsequenced commands are deliverable whatever the channel's position, so they simply
        // extend the current run.
        if (enet_command_number(incomingCommand->command) == ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED) continue;

        if (incomingCommand->reliableSequenceNumber == channel->incomingReliableSequenceNumber) {
            if (incomingCommand->fragmentsRemaining <= 0) {
                // Records the newest number delivered, against which late arrivals are tested in
                // enet_peer_queue_incoming_command.
                channel->incomingUnreliableSequenceNumber = incomingCommand->unreliableSequenceNumber;
                continue;
            }
            // An unfinished message ends the run. What stands before it is delivered, and the drop
            // mark stops at the message itself, so it stays queued to receive more fragments.
            if (startCommand != current) {
                enet_list_move(enet_list_end(&peer->dispatchedCommands), startCommand,
                               enet_list_previous(current));
                joinDispatchQueue(peer);
                droppedCommand = current;
            } else if (droppedCommand != current) {
                droppedCommand = enet_list_previous(current);
            }
        } else {
            // Ahead of the channel: this command waits for a reliable one that has not been
            // delivered. The queue is ordered, so the walk can end here.
            if (inReliableWindow(incomingCommand->reliableSequenceNumber,
                                 channel->incomingReliableSequenceNumber))
                break;
            // Behind the channel: its reliable number has been passed, so the mark goes beyond it
            // and it will be freed. The run before it is still delivered first.
            droppedCommand = enet_list_next(current);
            if (startCommand != current) {
                enet_list_move(enet_list_end(&peer->dispatchedCommands), startCommand,
                               enet_list_previous(current));
                joinDispatchQueue(peer);
            }
        }
        // Reached for commands that cannot be delivered now; the next run can begin no earlier
        // than the entry after this one.
        startCommand = enet_list_next(current);
    }

    // Delivers the run still open when the walk ended. Here current is either the list end or the
    // first command that has to wait, and that one is kept.
    if (startCommand != current) {
        enet_list_move(enet_list_end(&peer->dispatchedCommands), startCommand, enet_list_previous(current));
        joinDispatchQueue(peer);
        droppedCommand = current;
    }

    // What is left before the drop mark can no longer be delivered; it no longer counts
    // against the peer's waiting data either.
    for (ENetListIterator it = enet_list_begin(queue); it != droppedCommand;) {
        ENetIncomingCommand* incomingCommand = reinterpret_cast<ENetIncomingCommand*>(it);
        it = enet_list_next(it);
        enet_list_remove(&incomingCommand->incomingCommandList);
        if (incomingCommand->packet != nullptr) {
            size_t length = incomingCommand->packet->dataLength;
            peer->totalWaitingData -= length < peer->totalWaitingData ? length : peer->totalWaitingData;
        }
        freeIncomingCommand(incomingCommand);
    }
}

// Files a received command in its channel's ordered queue and delivers what has become ready. It
// returns the new command, the shared placeholder for a harmless drop, or null on an error or a
// dropped fragment. The channel number must be in range, as it is used before any check.
ENetIncomingCommand* enet_peer_queue_incoming_command(ENetPeer* peer, const ENetProtocol* command,
                                                      const void* data, size_t dataLength, enet_uint32 flags,
                                                      enet_uint32 fragmentCount) {
    ENetHost* host = peer->host;
    ENetChannel* channel = &peer->channels[enet_command_channel(*command)];
    enet_uint8 commandNumber = enet_command_number(*command);
    enet_uint16 reliableSequenceNumber = enet_command_sequence(*command);
    // The locals are declared up here because C++ does not allow a goto to jump forward past an
    // initialised variable in the same scope.
    enet_uint16 unreliableSequenceNumber = 0;
    ENetListIterator current = enet_list_end(&channel->incomingUnreliableCommands);
    ENetPacket* packet = nullptr;
    ENetIncomingCommand* incomingCommand = nullptr;

    // The peer is only finishing its own sends, so new input is dropped.
    if (peer->state == ENET_PEER_STATE_DISCONNECT_LATER) goto discardCommand;

    if (commandNumber != ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED &&
        !inReliableWindow(reliableSequenceNumber, channel->incomingReliableSequenceNumber))
        goto discardCommand;

    switch (commandNumber) {
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
            // This number has been delivered already, so the command is a repeat.
            if (reliableSequenceNumber == channel->incomingReliableSequenceNumber) goto discardCommand;
            // Searches from the tail, which ends quickly when commands arrive in order. Afterwards
            // current is the entry to insert behind, or the list end if the new command belongs at
            // the front.
            for (current = enet_list_previous(enet_list_end(&channel->incomingReliableCommands));
                 current != enet_list_end(&channel->incomingReliableCommands);
                 current = enet_list_previous(current)) {
                ENetIncomingCommand* existing = reinterpret_cast<ENetIncomingCommand*>(current);
                // Keeps the order right across the wrap. With the channel at 65530, a new 65533
                // skips a queued 2, which comes later, while a new 2 stops at a queued 65533 and
                // goes behind it.
                if (reliableSequenceNumber >= channel->incomingReliableSequenceNumber) {
                    if (existing->reliableSequenceNumber < channel->incomingReliableSequenceNumber) continue;
                } else if (existing->reliableSequenceNumber >= channel->incomingReliableSequenceNumber) {
                    break;
                }
                if (existing->reliableSequenceNumber <= reliableSequenceNumber) {
                    if (existing->reliableSequenceNumber < reliableSequenceNumber) break;
                    // The same number is already queued, so this copy is dropped.
                    goto discardCommand;
                }
            }
            break;

        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
            // Read at one offset for both commands, so a fragment's start number has to sit where
            // a plain unreliable command keeps its own number.
            unreliableSequenceNumber = enet_get16(command->bytes + ENET_UNRELIABLE_SEQUENCE);
            // A newer or equal unreliable packet has already been delivered for this reliable
            // number; accepting this one would deliver it out of order or twice.
            if (reliableSequenceNumber == channel->incomingReliableSequenceNumber &&
                unreliableSequenceNumber <= channel->incomingUnreliableSequenceNumber)
                goto discardCommand;
            for (current = enet_list_previous(enet_list_end(&channel->incomingUnreliableCommands));
                 current != enet_list_end(&channel->incomingUnreliableCommands);
                 current = enet_list_previous(current)) {
                ENetIncomingCommand* existing = reinterpret_cast<ENetIncomingCommand*>(current);
                if (enet_command_number(existing->command) == ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED)
                    continue;
                if (reliableSequenceNumber >= channel->incomingReliableSequenceNumber) {
                    if (existing->reliableSequenceNumber < channel->incomingReliableSequenceNumber) continue;
                } else if (existing->reliableSequenceNumber >= channel->incomingReliableSequenceNumber) {
                    break;
                }
                // Ordered by reliable number first; the unreliable number decides only between
                // equal ones.
                if (existing->reliableSequenceNumber < reliableSequenceNumber) break;
                if (existing->reliableSequenceNumber > reliableSequenceNumber) continue;
                if (existing->unreliableSequenceNumber <= unreliableSequenceNumber) {
                    if (existing->unreliableSequenceNumber < unreliableSequenceNumber) break;
                    goto discardCommand;
                }
            }
            break;

        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
            // Appended at the tail, with no ordering and no check for duplicates.
            current = enet_list_previous(enet_list_end(&channel->incomingUnreliableCommands));
            break;

        default:
            goto discardCommand;
    }

    // Compares what is already waiting; the length of the new packet is added once the command has
    // been built.
    if (peer->totalWaitingData >= host->maximumWaitingData) goto notifyError;
    if (fragmentCount > 0) {
        // The bitmap is bounded by the waiting-data cap as well.
        size_t bitmapBytes = ((size_t(fragmentCount) + 31) / 32) * sizeof(enet_uint32);
        if (fragmentCount > ENET_PROTOCOL_MAXIMUM_FRAGMENT_COUNT ||
            peer->totalWaitingData + bitmapBytes > host->maximumWaitingData)
            goto notifyError;
    }

    packet = enet_packet_create(data, dataLength, flags);
    if (packet == nullptr) goto notifyError;
    // A reassembly buffer: fragments need not cover all of it, and what they leave out must
    // not show the heap's old contents.
    if (data == nullptr && packet->data != nullptr) std::memset(packet->data, 0, dataLength);

    incomingCommand = static_cast<ENetIncomingCommand*>(enet_malloc(sizeof(ENetIncomingCommand)));
    if (incomingCommand == nullptr) goto notifyError;
    incomingCommand->reliableSequenceNumber = reliableSequenceNumber;
    incomingCommand->unreliableSequenceNumber = unreliableSequenceNumber;
    incomingCommand->command = *command;
    incomingCommand->fragmentCount = fragmentCount;
    // Stays 0 for a whole packet, which the dispatch functions read as complete.
    incomingCommand->fragmentsRemaining = fragmentCount;
    incomingCommand->packet = packet;
    incomingCommand->fragments = nullptr;
    if (fragmentCount > 0) {
        // One bit per fragment, rounded up to 32-bit words: 33 fragments take 2 words.
        size_t words = (size_t(fragmentCount) + 31) / 32;
        incomingCommand->fragments = static_cast<enet_uint32*>(enet_malloc(words * sizeof(enet_uint32)));
        if (incomingCommand->fragments == nullptr) {
            // Frees just the command. The packet has no reference yet, so the error exit destroys
            // it.
            enet_free(incomingCommand);
            goto notifyError;
        }
        std::memset(incomingCommand->fragments, 0, words * sizeof(enet_uint32));
    }

    // Taken after the last step that can fail. The error exit recognises a packet that it must
    // destroy by its count of 0.
    ++packet->referenceCount;
    peer->totalWaitingData += packet->dataLength;
    // Inserting before the successor of current puts the command directly behind current, or at
    // the front when the search ran through to the list end.
    enet_list_insert(enet_list_next(current), incomingCommand);

    switch (commandNumber) {
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
            // A message that still needs fragments stops the dispatch and stays in the channel
            // queue. A complete one may already be on the peer's dispatched list when this
            // function returns.
            enet_peer_dispatch_incoming_reliable_commands(peer, channel);
            break;
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
            // The fragment handler dispatches once its fragment is stored: a dispatch here
            // drops a start command older than a pending one, and the caller would write
            // into freed memory.
            break;
        default:
            enet_peer_dispatch_incoming_unreliable_commands(peer, channel);
            break;
    }
    return incomingCommand;

discardCommand:
    // A fragment's caller expects a buffer and bitmap to write into, and the shared placeholder
    // has neither, so null is returned instead.
    if (fragmentCount > 0) goto notifyError;
    return &placeholderCommand;

notifyError:
    if (packet != nullptr && packet->referenceCount == 0) enet_packet_destroy(packet);
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Reset and disconnect

void enet_peer_reset_queues(ENetPeer* peer) {
    // Unlinks the peer from the host's queue and clears the flag with it, so that a later state
    // change can queue it again.
    if (peer->needsDispatch) {
        enet_list_remove(&peer->dispatchList);
        peer->needsDispatch = 0;
    }
    enet_loop_unmark_peer_for_write(peer);
    while (!enet_list_empty(&peer->acknowledgements))
        enet_free(enet_list_remove(enet_list_begin(&peer->acknowledgements)));
    removeOutgoingCommands(&peer->sentReliableCommands);
    removeOutgoingCommands(&peer->sentUnreliableCommands);
    removeOutgoingCommands(&peer->outgoingReliableCommands);
    removeOutgoingCommands(&peer->outgoingUnreliableCommands);
    removeIncomingCommands(enet_list_begin(&peer->dispatchedCommands),
                           enet_list_end(&peer->dispatchedCommands));
    if (peer->channels != nullptr && peer->channelCount > 0) {
        // The channels own these lists, so they are emptied before the channel array itself is
        // freed.
        for (size_t i = 0; i < peer->channelCount; ++i) {
            ENetChannel* channel = &peer->channels[i];
            removeIncomingCommands(enet_list_begin(&channel->incomingReliableCommands),
                                   enet_list_end(&channel->incomingReliableCommands));
            removeIncomingCommands(enet_list_begin(&channel->incomingUnreliableCommands),
                                   enet_list_end(&channel->incomingUnreliableCommands));
        }
    }
    if (peer->channels != nullptr) enet_free(peer->channels);
    // Clearing both lets this function run twice in a row, as happens in enet_peer_disconnect_now.
    // Commands on channel 0xFF can still be queued afterwards, because they do not touch the
    // channels.
    peer->channels = nullptr;
    peer->channelCount = 0;
}

void enet_peer_reset(ENetPeer* peer) {
    // Must come first: it reads the old state and incomingBandwidth, both of which are overwritten
    // just below.
    enet_peer_on_disconnect(peer);
    peer->outgoingPeerID = ENET_PROTOCOL_MAXIMUM_PEER_ID;
    peer->connectID = 0;
    peer->state = ENET_PEER_STATE_DISCONNECTED;
    peer->incomingBandwidth = 0;
    peer->outgoingBandwidth = 0;
    peer->incomingBandwidthThrottleEpoch = 0;
    peer->outgoingBandwidthThrottleEpoch = 0;
    peer->incomingDataTotal = 0;
    peer->outgoingDataTotal = 0;
    peer->lastSendTime = 0;
    peer->lastReceiveTime = 0;
    peer->nextTimeout = 0;
    peer->earliestTimeout = 0;
    peer->packetLossEpoch = 0;
    peer->packetsSent = 0;
    peer->packetsLost = 0;
    peer->packetLoss = 0;
    peer->packetLossVariance = 0;
    peer->packetThrottle = ENET_PEER_DEFAULT_PACKET_THROTTLE;
    peer->packetThrottleLimit = ENET_PEER_PACKET_THROTTLE_SCALE;
    peer->packetThrottleCounter = 0;
    peer->packetThrottleEpoch = 0;
    peer->packetThrottleAcceleration = ENET_PEER_PACKET_THROTTLE_ACCELERATION;
    peer->packetThrottleDeceleration = ENET_PEER_PACKET_THROTTLE_DECELERATION;
    peer->packetThrottleInterval = ENET_PEER_PACKET_THROTTLE_INTERVAL;
    peer->pingInterval = ENET_PEER_PING_INTERVAL;
    peer->timeoutLimit = ENET_PEER_TIMEOUT_LIMIT;
    peer->timeoutMinimum = ENET_PEER_TIMEOUT_MINIMUM;
    peer->timeoutMaximum = ENET_PEER_TIMEOUT_MAXIMUM;
    peer->lastRoundTripTime = ENET_PEER_DEFAULT_ROUND_TRIP_TIME;
    peer->lowestRoundTripTime = ENET_PEER_DEFAULT_ROUND_TRIP_TIME;
    peer->lastRoundTripTimeVariance = 0;
    peer->highestRoundTripTimeVariance = 0;
    peer->roundTripTime = ENET_PEER_DEFAULT_ROUND_TRIP_TIME;
    peer->roundTripTimeVariance = 0;
    // The fine estimate has to match the whole-ms default above, since
    // enet_peer_retransmit_timeout reads this one.
    peer->smoothedRoundTripTime = ENET_PEER_DEFAULT_ROUND_TRIP_TIME * ENET_PEER_ROUND_TRIP_TIME_SCALE;
    peer->smoothedRoundTripTimeVariance = 0;
    // Makes the next measurement replace the default estimate instead of being averaged into it.
    peer->roundTripTimeSamples = 0;
    peer->mtu = peer->host->mtu;
    peer->windowSize = ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE;
    peer->reliableDataInTransit = 0;
    peer->outgoingReliableSequenceNumber = 0;
    peer->incomingUnsequencedGroup = 0;
    peer->outgoingUnsequencedGroup = 0;
    peer->eventData = 0;
    // Set here because enet_peer_reset_queues frees waiting packets without subtracting their
    // lengths.
    peer->totalWaitingData = 0;
    std::memset(peer->unsequencedWindow, 0, sizeof peer->unsequencedWindow);
    enet_peer_reset_queues(peer);
}

// Drops everything queued, sends one disconnect without waiting for an answer, and resets the peer
// before returning.
void enet_peer_disconnect_now(ENetPeer* peer, enet_uint64 data) {
    if (peer->state == ENET_PEER_STATE_DISCONNECTED) return;
    // In these two states no further disconnect command is sent and the peer is just reset.
    if (peer->state != ENET_PEER_STATE_ZOMBIE && peer->state != ENET_PEER_STATE_DISCONNECTING) {
        // Clears the queues first, so the flush below carries the disconnect and no leftover data.
        enet_peer_reset_queues(peer);
        ENetProtocol command = enet_command_make(
            ENET_PROTOCOL_COMMAND_DISCONNECT | ENET_PROTOCOL_COMMAND_FLAG_UNSEQUENCED, 0xFF);
        enet_put64(command.bytes + ENET_DISCONNECT_DATA, data);
        enet_peer_queue_outgoing_command(peer, &command, nullptr, 0, 0);
        // Has to happen before the reset, which would free the queued command unsent.
        enet_host_flush(peer);
    }
    enet_peer_reset(peer);
}

void enet_peer_disconnect(ENetPeer* peer, enet_uint64 data) {
    if (peer->state == ENET_PEER_STATE_DISCONNECTING || peer->state == ENET_PEER_STATE_DISCONNECTED ||
        peer->state == ENET_PEER_STATE_ACKNOWLEDGING_DISCONNECT || peer->state == ENET_PEER_STATE_ZOMBIE)
        return;
    // Data not yet sent, and packets received but not yet collected, are discarded here.
    // enet_peer_disconnect_later is the way to let outgoing data finish first.
    enet_peer_reset_queues(peer);
    // An established peer asks for an acknowledgement and stays in DISCONNECTING. In other states
    // the command goes out unsequenced and the peer is reset at once.
    bool connected =
        peer->state == ENET_PEER_STATE_CONNECTED || peer->state == ENET_PEER_STATE_DISCONNECT_LATER;
    ENetProtocol command = enet_command_make(
        ENET_PROTOCOL_COMMAND_DISCONNECT |
            (connected ? ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE : ENET_PROTOCOL_COMMAND_FLAG_UNSEQUENCED),
        0xFF);
    enet_put64(command.bytes + ENET_DISCONNECT_DATA, data);
    enet_peer_queue_outgoing_command(peer, &command, nullptr, 0, 0);
    if (connected) {
        // Uncounts the peer while the old state is still set. Later calls see DISCONNECTING and do
        // not subtract a second time.
        enet_peer_on_disconnect(peer);
        peer->state = ENET_PEER_STATE_DISCONNECTING;
    } else {
        enet_host_flush(peer);
        enet_peer_reset(peer);
    }
}

void enet_peer_disconnect_later(ENetPeer* peer, enet_uint64 data) {
    // Waits only while something is still queued to send or a sent reliable command is
    // unacknowledged; otherwise it disconnects straight away. From then on enet_peer_send refuses
    // new packets, as the state is no longer CONNECTED.
    if ((peer->state == ENET_PEER_STATE_CONNECTED || peer->state == ENET_PEER_STATE_DISCONNECT_LATER) &&
        !(enet_list_empty(&peer->outgoingReliableCommands) &&
          enet_list_empty(&peer->outgoingUnreliableCommands) &&
          enet_list_empty(&peer->sentReliableCommands))) {
        peer->state = ENET_PEER_STATE_DISCONNECT_LATER;
        // Nothing is sent yet, so the value is kept in the peer. Calling again while still waiting
        // replaces it.
        peer->eventData = data;
    } else {
        enet_peer_disconnect(peer, data);
    }
}

// Tells whether the peer has something that could be sent now. When windowBlocked is set, queued
// reliable commands do not count, so a peer held back by its window is not reported as ready on
// their account.
bool enet_peer_is_wait_for_write(ENetPeer* peer, int windowBlocked) {
    return !enet_list_empty(&peer->acknowledgements) || !enet_list_empty(&peer->outgoingUnreliableCommands) ||
           (!windowBlocked && !enet_list_empty(&peer->outgoingReliableCommands));
}
