// The fresh-open check's workshop of a player who made a map and passed the first creator level
// (the hall announces it once): the workshop open, the player's own
// map released on the server (its file not on the device yet, served by the scripted server's
// download address), room under the upload limit, and
// the server's details of a map describing such a map. With them the map detail page offers what
// it offers its author (the cover, the ranking settings, the report, the download, a comment),
// and the workshop hall its own list and a new map. The maps' comment service answers too: a
// map's comments are other players' and the player's own (it played the map and wrote one),
// which the player may write again or delete.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "config/TableConfigs.h"
#include "config/TableRows.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "data/clock/CTimeMgr.h"
#include "mapeditor/mapeditor.pb.h"
#include "net/ProtocolMap.h"
#include "rapidjson/document.h"
#include "testkit/FreshOpenImpl.h"
#include "testkit/MonkeyHandOver.h"
#include "user/user.pb.h"
#include "workshop/screens/MapRankingSettingPanel.h"

namespace tresk::testkit {

namespace {

namespace me = pto::mapeditor;

// The ids of the world's own map; above every id of the sample's tables.
constexpr uint64_t kOwnMapId = 7700001;
constexpr const char* kOwnMapUrl = "maps/7700001_1.map";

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
    m.set_mapurl(kOwnMapUrl);
    m.set_mapsize(20480);
    m.set_mapmark(0);
    m.set_mapstyle(1);
    m.set_playtimes(40);
    m.set_visible(true);
}

using Http = tresk::testsupport::LoopbackHttpServer;

// The bytes of the own map's released file: what the page needs of it is that it is on the device.
std::string ownMapFile() { return std::string(20480, '\0'); }

// A reply of the comment service: status 0 and its data, which names the map asked about.
std::string reply(uint64_t mapId, const std::string& fields) {
    return R"({"status":0,"msg":"","data":{"mapId":)" + std::to_string(mapId) + (fields.empty() ? "" : ",") + fields +
           "}}";
}

std::string comment(int id, const char* guid, const char* nick, int score, const char* content, int64_t timeMs,
                    int praise, int criticism) {
    return R"({"id":)" + std::to_string(id) + R"(,"guid":")" + guid + R"(","headIcon":1,"customHeadIcon":"","nickName":")" +
           nick + R"(","vipLevel":0,"vipFrozen":false,"score":)" + std::to_string(score) + R"(,"content":")" + content +
           R"(","time":)" + std::to_string(timeMs) + R"(,"praise":)" + std::to_string(praise) +
           R"(,"criticism":)" + std::to_string(criticism) + "}";
}

// A member of the request's JSON body, 0 or "" when it has none of that kind.
uint64_t uintOf(const rapidjson::Document& d, const char* name) {
    if (!d.IsObject()) return 0;
    const auto it = d.FindMember(name);
    return it != d.MemberEnd() && it->value.IsUint64() ? it->value.GetUint64() : 0;
}
int intOf(const rapidjson::Document& d, const char* name) {
    if (!d.IsObject()) return 0;
    const auto it = d.FindMember(name);
    return it != d.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}
std::string textOf(const rapidjson::Document& d, const char* name) {
    if (!d.IsObject()) return {};
    const auto it = d.FindMember(name);
    if (it == d.MemberEnd() || !it->value.IsString()) return {};
    std::string out;
    for (const char c : std::string(it->value.GetString(), it->value.GetStringLength()))
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) out += c;  // what goes back without escapes
    return out;
}

// Each of the service's requests, answered from what it asks; times from the world's `now`.
void serveComments(Http& http, int64_t nowSeconds) {
    const int64_t ms = nowSeconds * 1000;
    const std::string popular = comment(501, "player-501", "Rook", 5, "Fine jumps", ms - 7200000, 4, 1);
    const std::string mine =
        comment(601, kMonkeyAccounts[0].userId, kMonkeyAccounts[0].nickname, 4, "Played it through", ms - 3600000, 1, 0);
    const std::string all = mine + "," + popular + "," + comment(502, "player-502", "Wren", 3, "", ms - 86400000, 0, 2);
    auto on = [&http](const char* segment, std::function<std::string(const rapidjson::Document&)> data) {
        http.route(std::string("/comments/") + segment, [data](const Http::Request& r) {
            rapidjson::Document d;
            d.Parse(r.body.data(), r.body.size());
            return Http::Response{200, d.HasParseError() ? std::string(R"({"status":1,"msg":"bad request"})") : data(d)};
        });
    };
    on("getMapComments", [popular, mine, all](const rapidjson::Document& d) {
        return reply(uintOf(d, "mapId"), R"("monthlyScore":12,"monthlyNum":3,"totalScore":12,"totalNum":3,"myComment":[)" +
                                             mine + R"(],"popularComment":[)" + popular + R"(],"firstPage":[)" + all +
                                             R"(],"operates":[])");
    });
    on("showComments", [](const rapidjson::Document& d) {
        return reply(uintOf(d, "mapId"), R"("list":[],"pageId":)" + std::to_string(intOf(d, "pageId")));
    });
    // The player's one comment on a map is written again in place.
    on("addComments", [ms](const rapidjson::Document& d) {
        return reply(uintOf(d, "mapId"), R"("replace":true,"data":)" +
                                             comment(601, kMonkeyAccounts[0].userId, kMonkeyAccounts[0].nickname,
                                                     static_cast<int>(uintOf(d, "score")), textOf(d, "content").c_str(), ms, 0, 0));
    });
    on("deleteComments", [](const rapidjson::Document& d) { return reply(uintOf(d, "mapId"), ""); });
    on("optToOther", [](const rapidjson::Document& d) {
        const int up = intOf(d, "operation") == 0 ? 1 : 0;
        return reply(uintOf(d, "mapId"), R"("commentId":)" + std::to_string(intOf(d, "commentId")) + R"(,"operation":)" +
                                             std::to_string(intOf(d, "operation")) + R"(,"praise":)" + std::to_string(4 + up) +
                                             R"(,"criticism":)" + std::to_string(1 + 1 - up));
    });
    on("reportComment", [](const rapidjson::Document& d) {
        return R"({"status":0,"msg":"","data":{"commentId":)" + std::to_string(intOf(d, "commentId")) + "}}";
    });
}

}  // namespace

// The ranking's choice of whether a map's wins count, which the ranking settings and the comments
// read by its id: the sample's choice rows stop before it (its last is an entity's), so the
// workshop of the world's author has it, as the real tables do: a switch of two, off at first.
void FreshOpen::Impl::rankingChoiceRow() {
    namespace cfg = config::mapeditor;
    if (zeph::xconf::TableConfigs::get<cfg::EnumTypeParamConfig>(MapRankingSettingPanel::kWinsParam) != nullptr) return;
    auto* row = configrows::row<cfg::EnumTypeParamConfig>(MapRankingSettingPanel::kWinsParam);
    row->Name = "Wins count";
    row->Key = "wininrank";
    row->Desc = "Whether the ranking counts a player's wins";
    row->MaxSelect = 1;
    row->VisibleMask = 0;
    for (const char* label : {"No", "Yes"}) {
        auto choice = std::make_unique<cfg::EnumTypeParamConfig::EnumValueConfig>();
        choice->Label = label;
        row->Choices.push_back(std::move(choice));
    }
    row->DefaultIndex = 0;
}

void FreshOpen::Impl::fillWorkshop() {
    const int64_t now = CTimeMgr::Instance()->GetCurTime() / 1000;
    rankingChoiceRow();
    auto into = [this](const auto& m) {
        base.emplace_back(zeph::net::ProtocolMap::idOf<std::decay_t<decltype(m)>>(), m.SerializePartialAsString());
    };

    pto::user::SGMSwitch open;
    open.set_gmswitch(false);
    open.set_opencustommap(true);
    // The server asks the player to bind a phone (the profile offers it on a package that binds).
    open.set_tipsbindphone(true);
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
    // Past the first level: the hall announces the level it reached once.
    self->set_custommaplevel(2);
    profile.set_requestreason(me::CustomMapInfoRequestReason_0);
    describeOwnMap(*profile.add_uploadlist(), now);
    into(profile);

    // The server's answer to a map's details, which the scripted server echoes with the map asked.
    me::SSyncMapInfo details;
    describeOwnMap(*details.mutable_mapinfo(), now);
    into(details);

    // The comment service of every area (the low four bits of a map's id), and the token it takes.
    if (!commentService) {
        commentService = std::make_unique<Http>();
        serveComments(*commentService, now);
    }
    me::SCustomMapUrl urls;
    for (uint32_t area = 0; area < 16; ++area) {
        auto* c = urls.add_commenturls();
        c->set_areaid(area);
        c->set_url(commentService->url("/comments"));
    }
    urls.set_commenttoken("token-monkey");
    // The maps' files come from the scripted server, as the release's file of the own map.
    Http& files = *mi->server.http;
    urls.set_downloadurl(files.url("/workshop"));
    files.route(std::string("/workshop/") + kOwnMapUrl, Http::Response{200, ownMapFile()});
    into(urls);
}

}  // namespace tresk::testkit
