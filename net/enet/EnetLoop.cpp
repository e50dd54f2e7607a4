// The event loop of one host: epoll over the socket, a wake-up eventfd and timer descriptors.
// Datagrams are received as they arrive, peers on the write list are sent to as soon as the
// socket takes data, and the full service runs from the periodic service timer.

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "net/enet/EnetWire.h"

namespace {

const size_t kWriteLinkOffset = offsetof(ENetPeer, writeList);

ENetPeer* peerOfWriteLink(ENetListNode* node) { return enet_container<ENetPeer>(node, kWriteLinkOffset); }

void clearEvent(ENetEvent* event) {
    event->type = ENET_EVENT_TYPE_NONE;
    event->peer = nullptr;
    event->packet = nullptr;
    event->channelID = 0;
    event->data = 0;
}

void deliver(ENetLoop* loop, ENetEvent* event) {
    if (loop->callback != nullptr) loop->callback(event, loop->userData);
    clearEvent(event);
}

void watchSocket(ENetLoop* loop, bool writable) {
    if (loop->host == nullptr) return;
    epoll_event ev;
    std::memset(&ev, 0, sizeof ev);
    ev.events = writable ? (EPOLLIN | EPOLLOUT) : EPOLLIN;
    ev.data.u64 = enet_uint64(loop->host->socket);
    epoll_ctl(loop->epollFd, EPOLL_CTL_MOD, loop->host->socket, &ev);
    loop->watchingWrite = writable ? 1 : 0;
}

bool hasWorkToWrite(ENetLoop* loop) { return loop->host->sendPending || !enet_list_empty(&loop->writeList); }

void servicePass(ENetLoopTimer* timer) {
    ENetLoop* loop = static_cast<ENetLoop*>(timer->data);
    if (loop->host == nullptr) return;
    ENetEvent event;
    clearEvent(&event);
    for (int i = 0; i < 128; ++i) {
        if (enet_host_service(loop->host, &event, 0) <= 0) break;
        deliver(loop, &event);
    }
    if (hasWorkToWrite(loop)) watchSocket(loop, true);
}

void releaseNothing(ENetLoopTimer*) {}

bool awaitsAcknowledgement(ENetPeer* peer) {
    return peer->state != ENET_PEER_STATE_DISCONNECTED && peer->state != ENET_PEER_STATE_ZOMBIE &&
           !enet_list_empty(&peer->sentReliableCommands);
}

void setTimer(int fd, enet_uint64 ns) {
    itimerspec its;
    std::memset(&its, 0, sizeof its);
    its.it_value.tv_sec = time_t(ns / 1000000000ull);
    its.it_value.tv_nsec = long(ns % 1000000000ull);
    timerfd_settime(fd, 0, &its, nullptr);
}

// Arms the retransmission timer for the earliest next time-out of the host's peers, or
// disarms it when no peer waits for an acknowledgement.
void armRetransmission(ENetLoop* loop) {
    ENetHost* host = loop->host;
    if (loop->retransmitFd == -1 || host == nullptr) return;
    bool any = false;
    enet_uint32 at = 0;
    for (size_t i = 0; i < host->peerCount; ++i) {
        ENetPeer* peer = &host->peers[i];
        if (!awaitsAcknowledgement(peer)) continue;
        if (!any || ENET_TIME_LESS(peer->nextTimeout, at)) at = peer->nextTimeout;
        any = true;
    }
    if (!any) {
        if (loop->retransmitArmed) setTimer(loop->retransmitFd, 0);
        loop->retransmitArmed = 0;
        return;
    }
    enet_uint32 now = enet_time_get();
    enet_uint64 ns;
    if (ENET_TIME_GREATER(at, now)) {
        // The clock counts whole ms: `at - now` ms from this instant never reads early.
        ns = enet_uint64(at - now) * 1000000ull;
    } else if (host->sendPending) {
        // Due, but nothing can go out until the socket takes the kept datagram: look again
        // in a ms instead of spinning.
        at = now + 1;
        ns = 1000000ull;
    } else {
        at = now;
        ns = 1;
    }
    if (loop->retransmitArmed && loop->retransmitAt == at) return;
    setTimer(loop->retransmitFd, ns);
    loop->retransmitArmed = 1;
    loop->retransmitAt = at;
}

// The retransmission timer fired: peers whose time-out has come are sent to (with the
// time-out check) by the flush of this pass.
void markDuePeers(ENetLoop* loop) {
    ENetHost* host = loop->host;
    loop->retransmitArmed = 0;
    if (host == nullptr) return;
    for (size_t i = 0; i < host->peerCount; ++i) {
        ENetPeer* peer = &host->peers[i];
        if (!awaitsAcknowledgement(peer) || ENET_TIME_LESS(host->serviceTime, peer->nextTimeout)) continue;
        if (peer->writeList.next == nullptr) enet_loop_mark_peer_for_write(peer);
    }
}

void armSlot(ENetLoop* loop, ENetLoopTimer* slot) {
    slot->fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK);
    if (slot->fd == -1) return;
    itimerspec its;
    std::memset(&its, 0, sizeof its);
    enet_uint64 first = slot->first + 1;
    its.it_value.tv_sec = time_t(first / 1000000000ull);
    its.it_value.tv_nsec = long(first % 1000000000ull);
    its.it_interval.tv_sec = time_t(slot->period / 1000000000ull);
    its.it_interval.tv_nsec = long(slot->period % 1000000000ull);
    timerfd_settime(slot->fd, 0, &its, nullptr);
    epoll_event ev;
    std::memset(&ev, 0, sizeof ev);
    ev.events = EPOLLIN;
    ev.data.ptr = slot;
    epoll_ctl(loop->epollFd, EPOLL_CTL_ADD, slot->fd, &ev);
    enet_loop_wakeup_s(loop);
}

}  // namespace

ENetLoop* enet_loop_create(const ENetLoopOptions* options) {
    ENetLoop* loop = static_cast<ENetLoop*>(enet_malloc(sizeof(ENetLoop)));
    if (loop == nullptr) return nullptr;
    std::memset(loop, 0, sizeof *loop);
    loop->host = options->host;
    loop->callback = options->callback;
    loop->userData = options->userData;
    enet_list_clear(&loop->writeList);
    loop->timerCount = (options->timerCount > 0 ? options->timerCount : 0) + 1;
    loop->timers = static_cast<ENetLoopTimer*>(enet_malloc(sizeof(ENetLoopTimer) * size_t(loop->timerCount)));
    if (loop->timers == nullptr) {
        enet_free(loop);
        return nullptr;
    }
    for (int i = 0; i < loop->timerCount; ++i) {
        std::memset(&loop->timers[i], 0, sizeof(ENetLoopTimer));
        loop->timers[i].fd = -1;
    }
    loop->wakeup = options->wakeup;
    if (loop->host != nullptr) loop->host->loop = loop;

    loop->epollFd = epoll_create(1);
    loop->eventFd = eventfd(0, EFD_NONBLOCK);

    epoll_event ev;
    std::memset(&ev, 0, sizeof ev);
    ev.events = EPOLLIN;
    ev.data.u64 = enet_uint64(loop->eventFd);
    if (epoll_ctl(loop->epollFd, EPOLL_CTL_ADD, loop->eventFd, &ev) == -1)
        std::fprintf(stderr, "epoll event fd error: %s\n", std::strerror(errno));
    if (loop->host != nullptr) {
        std::memset(&ev, 0, sizeof ev);
        ev.events = EPOLLIN;
        ev.data.u64 = enet_uint64(loop->host->socket);
        if (epoll_ctl(loop->epollFd, EPOLL_CTL_ADD, loop->host->socket, &ev) == -1)
            std::fprintf(stderr, "epoll input fd error: %s\n", std::strerror(errno));
    }

    loop->retransmitFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK);
    if (loop->retransmitFd != -1) {
        std::memset(&ev, 0, sizeof ev);
        ev.events = EPOLLIN;
        ev.data.u64 = enet_uint64(loop->retransmitFd);
        if (epoll_ctl(loop->epollFd, EPOLL_CTL_ADD, loop->retransmitFd, &ev) == -1) {
            close(loop->retransmitFd);
            loop->retransmitFd = -1;
        }
    }

    ENetLoopTimer* service = &loop->timers[0];
    service->first = 0;
    service->period = enet_uint64(options->serviceInterval > 0 ? options->serviceInterval : 1) * 1000000ull;
    service->count = -1;
    service->callback = servicePass;
    service->release = releaseNothing;
    service->data = loop;
    armSlot(loop, service);
    return loop;
}

void enet_loop_wakeup_s(ENetLoop* loop) {
    if (!loop->wakeup) return;
    enet_uint64 one = 1;
    ssize_t r = write(loop->eventFd, &one, sizeof one);
    (void)r;
}

int enet_loop_timer_create(ENetLoop* loop, const ENetLoopTimer* timer) {
    if (loop->timerCount < 2) return -1;
    for (int i = 1; i < loop->timerCount; ++i) {
        ENetLoopTimer* slot = &loop->timers[i];
        if (slot->count != 0) continue;
        *slot = *timer;
        armSlot(loop, slot);
        return i;
    }
    return -1;
}

void enet_loop_timer_destroy(ENetLoop* loop, int index) {
    if (index < 0 || index >= loop->timerCount) return;
    ENetLoopTimer* slot = &loop->timers[index];
    if (slot->fd == -1) return;
    if (slot->release != nullptr) slot->release(slot);
    epoll_ctl(loop->epollFd, EPOLL_CTL_DEL, slot->fd, nullptr);
    close(slot->fd);
    std::memset(slot, 0, sizeof *slot);
    slot->fd = -1;
}

void enet_loop_destroy(ENetLoop* loop) {
    if (loop == nullptr) return;
    for (int i = 0; i < loop->timerCount; ++i) enet_loop_timer_destroy(loop, i);
    enet_free(loop->timers);
    while (!enet_list_empty(&loop->writeList)) {
        ENetListNode* node = static_cast<ENetListNode*>(enet_list_remove(enet_list_begin(&loop->writeList)));
        node->next = node->previous = nullptr;
    }
    if (loop->host != nullptr) loop->host->loop = nullptr;
    if (loop->retransmitFd != -1) close(loop->retransmitFd);
    if (loop->eventFd != -1) close(loop->eventFd);
    if (loop->epollFd != -1) close(loop->epollFd);
    enet_free(loop);
}

void enet_loop_mark_peer_for_write(ENetPeer* peer) {
    ENetLoop* loop = peer->host->loop;
    if (loop == nullptr) return;
    enet_list_insert(enet_list_end(&loop->writeList), &peer->writeList);
}

void enet_loop_unmark_peer_for_write(ENetPeer* peer) {
    if (peer->host == nullptr || peer->host->loop == nullptr) return;
    if (peer->writeList.next == nullptr) return;
    enet_list_remove(&peer->writeList);
    peer->writeList.next = peer->writeList.previous = nullptr;
}

void enet_loop_flush(ENetLoop* loop) {
    ENetHost* host = loop->host;
    if (host == nullptr) return;
    host->serviceTime = enet_time_get();
    if (enet_protocol_send_pending_commands(host) < 0) return;
    ENetEvent event;
    clearEvent(&event);
    ENetListIterator current = enet_list_begin(&loop->writeList);
    while (current != enet_list_end(&loop->writeList) && !host->sendPending) {
        ENetListIterator next = enet_list_next(current);
        ENetPeer* peer = peerOfWriteLink(current);
        int result;
        do {
            result = enet_protocol_send_outgoing_commands(host, &event, 1, peer);
            if (result == 1) deliver(loop, &event);
        } while (result == 1 && !host->sendPending);
        if (peer->writeList.next != nullptr && !enet_peer_is_wait_for_write(peer, result == -2))
            enet_loop_unmark_peer_for_write(peer);
        // A callback may have taken the next peer out of the list; the rest waits for the
        // next pass then (the socket is watched for writability meanwhile).
        if (next != enet_list_end(&loop->writeList) && next->next == nullptr) break;
        current = next;
    }
}

int enet_loop_run_s(ENetLoop* loop) {
    // Packets queued since the last pass (enet_peer_send between passes) would otherwise
    // wait for the next service tick: have the wait return as soon as the socket takes data.
    if (loop->host != nullptr && !loop->watchingWrite && hasWorkToWrite(loop)) watchSocket(loop, true);
    epoll_event events[10];
    int count = epoll_wait(loop->epollFd, events, 10, -1);
    if (count <= 0) return 0;
    ENetHost* host = loop->host;
    if (host != nullptr) {
        host->serviceTime = enet_time_get();
        if (ENET_TIME_DIFFERENCE(host->serviceTime, host->bandwidthThrottleEpoch) >=
            ENET_HOST_BANDWIDTH_THROTTLE_INTERVAL)
            enet_host_bandwidth_throttle(host);
    }

    bool woken = false;
    enet_uint32 socketBits = 0;
    for (int i = 0; i < count; ++i) {
        const epoll_event& ev = events[i];
        if (ev.data.u64 == enet_uint64(loop->eventFd)) {
            woken = true;
            enet_uint64 value;
            ssize_t r = read(loop->eventFd, &value, sizeof value);
            (void)r;
        } else if (host != nullptr && ev.data.u64 == enet_uint64(host->socket)) {
            socketBits |= ev.events;
        } else if (loop->retransmitFd != -1 && ev.data.u64 == enet_uint64(loop->retransmitFd)) {
            enet_uint64 expirations;
            ssize_t r = read(loop->retransmitFd, &expirations, sizeof expirations);
            (void)r;
            markDuePeers(loop);
            woken = true;
        } else {
            ENetLoopTimer* slot = static_cast<ENetLoopTimer*>(ev.data.ptr);
            if (slot->fd == -1) continue;
            enet_uint64 expirations = 0;
            ssize_t r = read(slot->fd, &expirations, sizeof expirations);
            if (r != ssize_t(sizeof expirations)) {
                char text[100];
                std::snprintf(text, sizeof text, "timer event read failed, read bytes:%d, timer fd:%d",
                              int(r), slot->fd);
                enet_strlog(text);
                continue;
            }
            int index = int(slot - loop->timers);
            for (enet_uint64 e = 0; e < expirations; ++e) {
                if (slot->callback == nullptr) break;
                woken = true;
                slot->callback(slot);
                if (slot->count == 0) break;
                if (slot->count == -1) continue;
                if (--slot->count == 0) {
                    enet_loop_timer_destroy(loop, index);
                    break;
                }
            }
        }
    }

    host = loop->host;
    if (host != nullptr && (woken || socketBits != 0)) {
        ENetEvent event;
        clearEvent(&event);
        if (socketBits & EPOLLIN) {
            int total = 0;
            for (;;) {
                int datagrams = 0;
                int result = enet_protocol_receive_incoming_commands(host, &event, &datagrams);
                total += datagrams;
                if (result != 1) break;
                deliver(loop, &event);
                if (total >= 513) break;
            }
        }
        if (woken || (socketBits & EPOLLOUT)) enet_loop_flush(loop);
        while (enet_protocol_dispatch_incoming_commands(host, &event) == 1) deliver(loop, &event);
        if (!(socketBits & EPOLLOUT)) {
            if (hasWorkToWrite(loop)) watchSocket(loop, true);
        } else if (!hasWorkToWrite(loop)) {
            watchSocket(loop, false);
        }
    }
    if (loop->host != nullptr) armRetransmission(loop);
    return count;
}
