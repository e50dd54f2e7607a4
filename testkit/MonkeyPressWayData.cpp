// The press ways' scripted data: each way's syncs and answers, made as the server makes them.
#include "testkit/MonkeyPressWays.h"

namespace tresk::testkit {

namespace {
using MM = MonkeyMessages;
// The player in guild kGuild as its leader (post 1, which holds the approve right), with an
// applicant waiting.
constexpr const char* kGuild = "70001";
const std::vector<PressWay::Sync> inGuild = {{"SSynRoleInfo", {{"IsSelf", "1"}, {"UserInfo.UserId", MM::kPlayer}, {"UserInfo.GuildId", kGuild}}}};
const std::vector<std::pair<const char*, MM::Scripted>> guildAnswers = {
    {"CGuildInfoRequire",
     {"SGuildInfoResponse", {{"GuildInfo.GuildId", kGuild}, {"GuildInfo.MemberList.BaseInfo.UserId", MM::kPlayer}, {"GuildInfo.MemberList.Post", "1"}}}},
    {"CGuildApplyInfoRequire", {"SGuildApplyInfoResponse", {{"ApplyInfo.ApplyList.BaseInfo.UserId", "applicant-1"}}}},
};
// One pet star card in the bag while the trial of its pet (card 10001) runs and lacks its stars:
// its use asks first. Its kind has a tab of its own, where a full bag cannot scroll it away.
constexpr const char* kStarCard = "8010110";
const std::vector<PressWay::Sync> starCardHeld = {
    {"SEnhance",
     {{"EnhanceInfo.Uid", "10001"}, {"EnhanceInfo.ValidTime", "4102444800000"}, {"EnhanceInfo.IsOwned", "1"}, {"EnhanceInfo.OpenType", "0"},
      {"EnhanceInfo.attachEffect.ExperLvl", "0"}}},
    {"SSynItem", {{std::string("Info[ItemID=") + kStarCard + "].ItemNum", "1"}, {"ShowNewItem", "0"}}},
};
// An invitation to the own player into a group on the sample's battle map, as the server's notice
// brings it: the lobby lists it in the team store and brings up the list.
const std::vector<PressWay::Sync> invited = {
    {"SGroupInvite",
     {{"InviterId", "monkey-inviter"}, {"InviteeId", MM::kPlayer}, {"InviterName", "monkey-inviter"}, {"GroupId", "78"},
      {"MapInfo.SystemMapInfo.MapId", "1001"}}}};
// A team in use at the first place, so the team screen shows one to arrange.
const std::vector<PressWay::Sync> teamInUse = {{"SPetFightArrayInfo", {{"UseTeamIdx", "0"}, {"Infos[Idx=0].Idx", "0"}}}};
}  // namespace

// The room list's answer holds a match on an official map (the sample's battle map), which its
// row offers to watch.
const std::vector<std::pair<const char*, MM::Scripted>> matchInRoomList = {
    {"CRoomList",
     {"SRoomList",
      {{"Type", "1"}, {"RoomList[GroupId=77].MapId", "1001"}, {"RoomList[GroupId=77].Official", "2"},
       {"RoomList[GroupId=77].MatchId", "770001"}, {"RoomList[GroupId=77].CaptainId", "monkey-captain"},
       {"RoomList[GroupId=77].CurNum", "2"}, {"RoomList[GroupId=77].MaxNum", "4"}}}},
};

namespace {
// The own photos and a viewed player's, three or more, each passed, with the photo service open
// and no addresses (nothing to fetch): the window offers the remove on an own photo and the
// report on another's.
std::vector<PressWay::Sync> photosOf(const char* guid) {
    std::vector<MM::FieldValue> fields = {{"Guid", guid}, {"UseIndex", "0"}, {"IsOpen", "1"}, {"AssetUpload", ""},
                                          {"AssetDownload", ""}, {"AssetDelete", ""}};
    for (const char* name : {"photo-0", "photo-1", "photo-2"}) fields.push_back({std::string("HeadIcons[Name2=") + name + "].Name1", name});
    fields.push_back({"HeadIcons.Status", "2"});
    return {{"SCustomHeadIconInfo", fields}};
}
const std::vector<PressWay::Sync> photosShown = [] {
    std::vector<PressWay::Sync> both = photosOf(MM::kPlayer);
    both.push_back(photosOf("monkey-viewed").front());
    return both;
}();
}  // namespace

const std::vector<PressWay>& pressWays() {
    static const std::vector<PressWay> ways = {
        {"GuildMainHUD", 0, {"Tab_2", "Btn_Exit"}, "quit the guild", nullptr, inGuild, guildAnswers},
        {"GuildMainHUD", 0, {"Tab_2", "Btn_Apply", "Btn_Clear"}, "refuse every applicant", nullptr, inGuild, guildAnswers},
        {"CPetFightingNewArrayed", 0, {"Btn_Auto"}, "arrange the team shown", nullptr, teamInUse},
        {"SpectatorHUD", 0, {"Player_1"}, "watch a live match", nullptr},
        {"SpectatorHUD", 0, {"Player_2"}, "watch a live match", nullptr},
        {"GroupInvite", 0, {"Btn_Yes"}, "join an invitation", nullptr, invited},
        {"CBagView", 0, {"Tab_4", "Icon#8010110", "Btn_Use"}, "use the selected item", nullptr, starCardHeld},
        {"DifficultyHUD", 7400, {"Match_3", "Btn_Yes"}, "a room of one's own on an official map", "CreateCustomTeam"},
        {"GameLobby", 0, {"Btn_Hot"}, "watch a match from the room list", nullptr, {}, matchInRoomList},
        {"CustomHeadIconHUD", 0, {"Btn_Remove|Btn_Report"}, "remove or report the photo shown", nullptr, photosShown},
    };
    return ways;
}

std::string wayLabel(const PressWay& w) { return std::string(w.what) + " (" + w.window + ")"; }

}  // namespace tresk::testkit
