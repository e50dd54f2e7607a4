// The fresh-open check's workshop of a player who made a map: the workshop open, the player's own
// map released on the server (its file not on the device yet), room under the upload limit, and
// the server's details of a map describing such a map. With them the map detail page offers what
// it offers its author (the cover, the ranking settings, the report, the download, a comment),
// and the workshop hall its own list and a new map.
#include <cstdint>
#include <string>
#include <type_traits>

#include "data/clock/CTimeMgr.h"
#include "mapeditor/mapeditor.pb.h"
#include "net/ProtocolMap.h"
#include "testkit/FreshOpenImpl.h"
#include "testkit/MonkeyHandOver.h"
#include "user/user.pb.h"

namespace tresk::testkit {

namespace {

namespace me = pto::mapeditor;

// The ids of the world's own map; above every id of the sample's tables.
constexpr uint64_t kOwnMapId = 7700001;

void describeOwnMap(me::DetailMapInfo& m, int64_t nowSeconds) {
    const auto now = static_cast<uint32_t>(nowSeconds);
    m.set_mapid(kOwnMapId);
    m.set_versionflag(me::VersionFlag_1);
    m.set_version(1);
    m.set_mapname("Own map");
    m.set_mapdesc("A map of the player's own");
    m.set_rule("Reach the end");
    me::BaseAuthorInfo* author = m.mutable_authorinfo();
    author->set_authoruserid(kMonkeyAccounts[0].userId);
    author->set_authorname(kMonkeyAccounts[0].nickname);
    author->set_headicon(1);
    author->set_custommaplevel(1);
    m.set_createtime(now - 7 * 86400);
    m.set_updatetime(now - 86400);
    m.set_lastplaytime(now - 3600);
    m.set_score(4.0);
    m.set_collectnum(3);
    m.set_interest(12);
    m.set_icon(1);
    m.set_mapurl("maps/7700001_1.map");
    m.set_mapsize(20480);
    m.set_mapmark(0);
    m.set_mapstyle(1);
    m.set_playtimes(40);
    m.set_visible(true);
}

}  // namespace

void FreshOpen::Impl::fillWorkshop() {
    const int64_t now = CTimeMgr::Instance()->GetCurTime() / 1000;
    auto into = [this](const auto& m) {
        base.emplace_back(zeph::net::ProtocolMap::idOf<std::decay_t<decltype(m)>>(), m.SerializePartialAsString());
    };

    pto::user::SGMSwitch open;
    open.set_gmswitch(false);
    open.set_opencustommap(true);
    into(open);

    // Room under the limit for the maps the check's own presses make: the editor saves them in
    // the workshop's folder, which the lobby reads again at each entry.
    me::SCustomMapLimit limits;
    limits.set_maxuploadnum(50);
    limits.set_maxdailyuploadnum(3);
    limits.set_curdailyuploadnum(0);
    limits.set_maxcollectnum(20);
    limits.set_maxuploadiconnum(3);
    limits.set_curdailyuploadiconnum(0);
    into(limits);

    me::SCustomMapInfo profile;
    me::BaseAuthorInfo* self = profile.mutable_authorinfo();
    self->set_authoruserid(kMonkeyAccounts[0].userId);
    self->set_authorname(kMonkeyAccounts[0].nickname);
    self->set_headicon(1);
    self->set_custommaplevel(1);
    profile.set_requestreason(me::CustomMapInfoRequestReason_0);
    describeOwnMap(*profile.add_uploadlist(), now);
    into(profile);

    // The server's answer to a map's details, which the scripted server echoes with the map asked.
    me::SSyncMapInfo details;
    describeOwnMap(*details.mutable_mapinfo(), now);
    into(details);
}

}  // namespace tresk::testkit
