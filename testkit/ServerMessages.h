#pragma once

// Messages the scripted servers send that more than one of them builds alike: the own role at
// the lobby's entry, and the lobby's answer to a watch (header-only).

#include <cstdint>
#include <string>

#include "common/common.pb.h"
#include "room/room.pb.h"

namespace tresk::testkit {

// The own role as the logic server sends it once the lobby is entered: the account's id and name,
// the first head and flag, no age and no signature.
inline pto::common::SSynRoleInfo enteredRole(const std::string& userId, const std::string& nickname) {
    pto::common::SSynRoleInfo role;
    auto* u = role.mutable_userinfo();
    u->set_userid(userId);
    u->set_nickname(nickname);
    u->set_age(0);
    u->set_signature("");
    u->set_headicon(1);
    u->set_nationalflag(1);
    return role;
}

// The lobby server's answer to a watch: match `match` on map `map` to observe from the battle
// server at 127.0.0.1:port, as its first seat sees it. Who is watched is the caller's to name.
inline pto::room::SMatchObserveStart observeStartAt(uint64_t match, int port, uint32_t map) {
    pto::room::SMatchObserveStart watch;
    watch.set_matchid(match);
    watch.set_observeip("127.0.0.1");
    watch.set_observeport(port);
    pto::room::SMatchStart* start = watch.mutable_matchinfo();
    start->set_playerindex(0);
    start->set_teamindex(0);
    pto::room::SMatchInfo* info = start->mutable_matchinfo();
    info->set_ip("127.0.0.1");
    info->set_port(static_cast<uint32_t>(port));
    info->set_matchid(match);
    info->mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(map);
    return watch;
}

}  // namespace tresk::testkit
