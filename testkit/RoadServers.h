/*
 * Plays the logic server for both clients, from login through the lobby and the team room to the
 * match start that points them at the relay. Each frame a client sends reaches answer(), which
 * logs it and then, one frame at a time, replies through send(). What one client has done reaches
 * the other through a few shared flags, because the two arrive in either order: the invitation
 * waits for both the room and the invited's lobby, the match start for both the captain's request
 * and the member's readiness.
 */
#pragma once

// The scripted logic servers: one per client, one script for both.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/common.pb.h"
#include "logic/logic.pb.h"
#include "net/ProtocolMap.h"
#include "room/room.pb.h"
#include "testkit/LoopbackTcpServer.h"
#include "testkit/RoadParts.h"
#include "testkit/ServerMessages.h"
#include "user/user.pb.h"

namespace tresk::testkit::road {

using tresk::testsupport::LoopbackTcpServer;
using zeph::net::ProtocolMap;

inline constexpr int kTeamMap = 7001;  // the team room's (the server opens the room on it)

// The frame handlers capture this, so an instance must stay where it was built; its mutexes
// already rule out copying and moving.
class LogicServers {
public:
    // One message in either direction. The time is from steadyNow(), the clock of a step's begin
    // and end, so a message can be placed within a step.
    struct Counted {
        int64_t at;
        bool fromClient;
    };

    LogicServers(int relayPort, std::string picture, int lateEntryMs)
        : relayPort_(relayPort), picture_(std::move(picture)), lateEntryMs_(lateEntryMs) {
        for (int seat = 1; seat <= kSeats; ++seat) {
            servers_[seat] = std::make_unique<LoopbackTcpServer>();
            // The seat is bound to the server here: a client is known by the port it connected to,
            // not by anything in its messages.
            servers_[seat]->setOnFrame([this, seat](const LoopbackTcpServer::Frame& f) { answer(seat, f); });
        }
    }
    // Seats run from 1 to kSeats; at() throws std::out_of_range for any other.
    int port(int seat) const { return servers_.at(seat)->port(); }
    // The client's messages and the server's, with their times, for the step lines.
    std::vector<Counted> log(int seat) {
        // Returns a copy, since the server threads may still be appending. The lock is needed even
        // for a seat without messages, because operator[] then inserts an empty list.
        std::lock_guard<std::mutex> lock(mutex_);
        return log_[seat];
    }

private:
    // Logs after the write, so the time is that of a message already handed over. It takes mutex_
    // itself, so a caller must not hold it.
    template <class M>
    void send(int seat, const M& m) {
        servers_.at(seat)->sendMessage(ProtocolMap::idOf<M>(), m);
        std::lock_guard<std::mutex> lock(mutex_);
        log_[seat].push_back({steadyNow(), false});
    }
    template <class M>
    static bool is(const LoopbackTcpServer::Frame& f) {
        return f.id == ProtocolMap::idOf<M>();
    }

    static pto::room::MapInfo map(int id = kTeamMap) {
        pto::room::MapInfo m;
        m.mutable_systemmapinfo()->set_mapid(static_cast<uint64_t>(id));
        return m;
    }
    // Builds the whole list anew from the flags: the captain alone until joined_ is set, then
    // both. The clients' wait for kSeats members therefore ends only after the invitation is
    // accepted. Positions count from 0, so seat 2 has position 1.
    pto::room::SGroupMemberInfo members() {
        pto::room::SGroupMemberInfo m;
        m.set_groupid(kGroup);
        *m.mutable_mapinfo() = map();
        m.set_groupmatcharea(kMatchArea);
        for (int seat = 1; seat <= kSeats; ++seat) {
            if (seat > 1 && !joined_) break;
            auto* member = m.add_members();
            member->set_userid(account(seat));
            member->set_nickname("Player " + std::to_string(seat));
            member->set_headicon(1);
            member->set_iscaptain(seat == 1);
            member->set_position(static_cast<uint32_t>(seat - 1));
            member->set_matcharea(kMatchArea);
            if (seat > 1 && ready_) member->set_readystatus(static_cast<pto::room::ReadyStatus>(1));
        }
        return m;
    }
    // Both seats get the same match and relay but a team index of their own, so they fight on
    // different teams despite sharing a room. The map is the battle's kMap, not the room's.
    void matchStart() {
        for (int seat = 1; seat <= kSeats; ++seat) {
            pto::room::SMatchStart m;
            m.set_playerindex(static_cast<uint32_t>(seat));
            m.set_teamindex(static_cast<uint32_t>(seat));
            auto* info = m.mutable_matchinfo();
            info->set_ip("127.0.0.1");
            info->set_port(static_cast<uint32_t>(relayPort_));
            info->set_matchid(77);
            *info->mutable_mapinfo() = map(kMap);
            send(seat, m);
        }
    }

    // The captain's invitation, as the server passes it on to the invited once they are in
    // the lobby (the two clients arrive in either order).
    void invite() {
        pto::room::SGroupInvite invite;
        invite.set_inviterid(account(1));
        invite.set_inviteeid(account(2));
        invite.set_invitername("Player 1");
        invite.set_groupid(kGroup);
        *invite.mutable_mapinfo() = map();
        invite.set_headicon(1);
        invite.set_groupmatcharea(kMatchArea);
        // Goes out through seat 2's server even when the captain's message set it off.
        send(2, invite);
    }

    // Messages without a branch here are logged and get no reply. The arrival is logged in a scope
    // of its own: its time does not include waiting for the other seat's turn, and mutex_ is free
    // again when send() needs it.
    void answer(int seat, const LoopbackTcpServer::Frame& f) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            log_[seat].push_back({steadyNow(), true});
        }
        // One script for both servers: their threads take turns.
        std::lock_guard<std::mutex> turn(scriptMutex_);
        if (is<pto::user::CLoginToLI>(f)) {
            pto::user::SLoginFormLI reply;
            reply.set_st(static_cast<pto::user::LoginStCode>(1));
            reply.set_uid("u" + std::to_string(seat));
            reply.set_pwd("p");
            reply.set_token("t");
            reply.set_belongarea(4);
            send(seat, reply);
        } else if (is<pto::user::CCheckCreateRole>(f)) {
            pto::user::SCheckCreateRole check;
            check.set_isneed(false);
            send(seat, check);
        } else if (is<pto::logic::CEnterPvp>(f)) {
            // A busy server: the lobby waits for its entry while the client renders on.
            if (lateEntryMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(lateEntryMs_));
            send(seat, pto::common::SInit());
            // The client's "role" step waits for its own user id to equal this account.
            send(seat, enteredRole(account(seat), "Player " + std::to_string(seat)));
            // The match types' icons: a picture the lobby fetches.
            pto::logic::SMatchConfigInfo config;
            auto* match = config.add_matchconfiginfo();
            match->set_id(1);
            match->set_icon(picture_);
            send(seat, config);
            if (seat == 2) {
                // Set after the entry replies are sent, so an invitation never overtakes them. If
                // the captain opened the room first, the invitation left pending goes out now.
                inLobby_ = true;
                if (invitePending_) invite();
            }
        } else if (is<pto::room::CGroupUp>(f) && seat == 1) {
            pto::room::SGroupOpen open;
            open.set_groupid(kGroup);
            *open.mutable_mapinfo() = map();
            open.set_groupmatcharea(kMatchArea);
            send(1, open);
            send(1, members());
            if (inLobby_)
                invite();
            else
                invitePending_ = true;
        } else if (is<pto::room::CGroupAnswer>(f) && seat == 2) {
            // The one message whose body is read. A refusal or an unparsable body changes no flag
            // and sends nothing.
            pto::room::CGroupAnswer a;
            if (!a.ParseFromString(f.body) || !a.accept()) return;
            // Must precede members(), which lists seat 2 only once this is set.
            joined_ = true;
            pto::room::SGroupOpen open;
            open.set_groupid(kGroup);
            *open.mutable_mapinfo() = map();
            open.set_groupmatcharea(kMatchArea);
            send(2, open);
            send(1, members());
            send(2, members());
        } else if (is<pto::room::CSetReadyStatus>(f) && seat == 2) {
            ready_ = true;
            send(1, members());
            send(2, members());
            if (matchUp_) matchStart();
        } else if (is<pto::room::CGroupMatchUp>(f) && seat == 1) {
            // Whichever comes second starts the match: a captain who asks before the member is
            // ready just leaves this flag, and the CSetReadyStatus branch then calls matchStart().
            matchUp_ = true;
            if (ready_) matchStart();
        }
    }

    int relayPort_;
    std::string picture_;
    // Milliseconds before the reply to CEnterPvp, 0 for no wait. The sleep holds scriptMutex_, so
    // at 500 two entries arriving together are answered after about 500 and 1000 ms.
    int lateEntryMs_;
    std::map<int, std::unique_ptr<LoopbackTcpServer>> servers_;
    // Guards log_ alone. It is taken inside scriptMutex_ through send(), so code holding it must
    // not go on to take scriptMutex_.
    std::mutex mutex_;
    std::map<int, std::vector<Counted>> log_;
    std::mutex scriptMutex_;
    // Guarded by scriptMutex_. They go from false to true and are not set back, so an instance
    // serves one run of the road.
    bool joined_ = false, ready_ = false, matchUp_ = false, inLobby_ = false, invitePending_ = false;
};

}  // namespace tresk::testkit::road
