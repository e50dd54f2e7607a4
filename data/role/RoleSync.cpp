// Filling the own and the viewed role from the role sync, and the small role messages.

#include <algorithm>
#include <optional>
#include <utility>

#include "common/common.pb.h"
#include "data/Neighbours.h"
#include "data/StoreEvents.h"
#include "data/guild/ClanDataManager.h"
#include "data/StoreSlots.h"
#include "data/StoreNotices.h"
#include "data/WindowNotices.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleClamp.h"
#include "data/role/RoleInfoManager.h"

#include <cstdint>
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "friends/friends.pb.h"
#include "util/KorvoSort.h"

namespace {

using data::toInt32;

// Replaces the statistics and the level history as a whole: a map level missing from the message
// is gone afterwards, not kept from the sync before.
void rebuildStats(RoleInfo& r, const pto::common::CompetitionInfo& c) {
    r.battleStats.clear();
    for (const auto& f : c.mapfightinfos()) {
        const int mapLevel = toInt32(f.maplevel());
        if (r.battleStats.count(mapLevel) != 0) continue;  // the first entry of a map level wins
        const auto& b = f.battleinfo();
        RoleInfoInBattle s;
        s.playTimes = toInt32(b.playtimes());
        s.deadNum = toInt32(b.deadnum());
        s.killNum = toInt32(b.killnum());
        s.playDuration = toInt32(b.playduration());
        s.maxScore = toInt32(b.maxscore());
        s.mapLevel = mapLevel;
        s.firstRankTimes = toInt32(b.firstranktimes());
        s.amongBestTimes = toInt32(b.amongbesttimes());
        for (const auto& g : f.gameinfos()) {
            GameInfo gi;
            gi.assistNum = toInt32(g.assistnum());
            gi.deadNum = toInt32(g.deadnum());
            gi.killNum = toInt32(g.killnum());
            gi.timeFromNow = g.timefromnow();
            gi.mapLevel = mapLevel;
            gi.rank = toInt32(g.rank());
            // Durations of single games are kept for map level 1 alone; other map levels hold 0
            // here.
            gi.playDuration = mapLevel == 1 ? toInt32(g.playduration()) : 0;
            s.games.push_back(gi);
        }
        // Sorted once all games are in and before the entry is moved into the map, since s must
        // not be read after that move.
        korvo_util::sort(s.games.begin(), s.games.end(), &sortByTime);
        r.battleStats.emplace(mapLevel, std::move(s));
    }
    r.historyLevels.clear();
    for (const auto& h : c.historylevelinfos())
        r.historyLevels.push_back({toInt32(h.seasonid()), toInt32(h.level()), toInt32(h.star())});
}

// The user info fields both paths copy whether or not they are present.
void copyAlways(RoleInfo& r, const pto::common::UserInfo& u) {
    // An absent field reads as its default, so a message without a signature empties the one held.
    r.nickName = u.nickname();
    r.userId = u.userid();
    r.age = u.age();
    r.signature = u.signature();
    r.headIcon = u.headicon();
}

// A praise count past an int holds at its top: cut to 32 bits it wrapped to a small number, and
// the profile shows it as an int.
uint32_t praiseCount(uint64_t v) { return static_cast<uint32_t>(data::clampToInt32(data::toInt64(v))); }

// Takes 64-bit differences because a gain or loss between two counters can exceed an int; each is
// clamped to fit the event.
void fireExpChange(int64_t expDelta, int64_t levelDelta) {
    Int2Args a;
    a.value1 = data::clampToInt32(expDelta);
    a.value2 = data::clampToInt32(levelDelta);
    data::fireEvent(&LogicEventSystem::RoleExpChange, a);
}

}  // namespace

// Splits on isself, and a message without that flag counts as the own role. A viewed card is
// stored from scratch, announced and done. The own role is merged field by field, with changes
// noted against the old values along the way and announced once everything is written.
void RoleInfoManager::processSSynRoleInfo(const pto::common::SSynRoleInfo& m) {
    if (m.has_isself() && !m.isself()) {
        // Another player's card, kept under his id: the profile open on another player, and
        // whatever another window asked, stay as they are.
        if (!m.has_userinfo() || m.userinfo().userid().empty()) {
            engine::log("RoleInfoManager: a viewed role that names no player; ignored");
            return;
        }
        ViewedPlayer& kept = keepViewed(m.userinfo().userid());
        RoleInfo& r = kept.role;
        // Starts from an empty role, so a field this card lacks does not show a value from an
        // earlier card. The own role below does the opposite and mostly keeps what it had.
        r.clear();
        // Remembers whether the player was followed when the fan count was taken; viewedFans
        // corrects the count from this.
        kept.followedAtCard = data::Neighbour<data::SocialNeighbour>::get().follows(m.userinfo().userid());
        {
            const auto& u = m.userinfo();
            data::Neighbour<data::SocialNeighbour>::get().updateFriendsInfo(u);
            copyAlways(r, u);
            if (u.has_playerid()) r.playerId = u.playerid();
            if (u.has_sex()) r.sex = u.sex();
            if (u.has_customheadicon()) r.customHeadIcon = u.customheadicon();
            if (u.has_userlevel()) r.userLevel = u.userlevel();
            if (u.has_userexp()) r.userExp = u.userexp();
            if (u.has_phonenumber()) r.phoneNumber = u.phonenumber();
            if (u.has_mail()) r.mail = u.mail();
            if (u.has_geocoor()) r.geoCoor[0] = u.geocoor().longitude(), r.geoCoor[1] = u.geocoor().latitude();
            if (u.has_viplevel()) r.vipLevel = u.viplevel();
            if (u.has_vipfrozen()) r.vipFrozen = u.vipfrozen();
            if (u.has_monthlycard()) r.monthlyCard = u.monthlycard();
            if (u.has_resetskilltimes()) r.resetSkillTimes = u.resetskilltimes();
            if (u.has_createtime()) r.createTime = u.createtime();
            if (u.has_nationalflag()) r.nationalFlag = u.nationalflag();
            if (u.has_guildid()) r.guildId = u.guildid();
            if (u.has_guildname()) r.guildName = u.guildname();
            if (u.has_obpraisecount()) r.obPraiseCount = praiseCount(u.obpraisecount());
            if (u.has_title()) r.title = u.title();
        }
        if (m.has_follownum()) r.followNum = m.follownum();
        if (m.has_fansnum()) r.fansNum = m.fansnum();
        if (m.has_praisenum()) r.praiseNum = m.praisenum();
        if (m.has_status()) r.status = m.status();
        if (m.has_hideself()) r.hideSelf = m.hideself();
        if (m.has_competiotioninfo()) {
            const auto& c = m.competiotioninfo();
            r.level = c.level();
            r.levelExp = c.levelexp();
            if (c.has_fightlevel()) r.fightLevel = c.fightlevel();
            if (c.has_fightstar()) r.fightStar = c.fightstar();
            if (c.has_matchvalue()) r.matchValue = c.matchvalue();
            if (c.has_protectscore()) r.protectScore = c.protectscore();
            if (c.has_combowin()) r.comboWin = c.combowin();
            rebuildStats(r, c);
        }
        if (m.has_achinfo()) r.achieveInfo = m.achinfo();
        if (m.has_enhanceinfo()) r.enhanceInfo = m.enhanceinfo();
        if (m.has_petweaponlevel()) r.petWeaponLevel = m.petweaponlevel();
        // The window that asked for the card opens the profile on it (its ask); an open profile
        // of that player redraws.
        StringArgs told;
        // The event carries the player's id because several viewed players can be kept, and a
        // listener must tell whose card changed.
        told.text = r.userId;
        data::fireEvent(&LogicEventSystem::ViewedRoleUpdate, told);
        return;
    }

    RoleInfo& r = m_selfInfo;
    // Changes are collected in these locals while the role is half written and turned into events
    // near the end.
    std::optional<std::pair<int64_t, int64_t>> expChange;  // experience and levels gained
    bool guildLeft = false;
    bool guildJoined = false;
    if (m.has_follownum()) r.followNum = m.follownum();
    if (m.has_fansnum()) r.fansNum = m.fansnum();
    if (m.has_praisenum()) r.praiseNum = m.praisenum();
    if (m.has_status()) r.status = m.status();
    if (m.has_isdemonfirstreward()) r.isDemonFirstReward = m.isdemonfirstreward();
    if (m.has_petweaponlevel()) r.petWeaponLevel = m.petweaponlevel();
    if (m.has_hideself()) r.hideSelf = m.hideself();
    if (m.has_userinfo()) {
        const auto& u = m.userinfo();
        copyAlways(r, u);
        if (u.has_playerid()) r.playerId = u.playerid();
        if (u.has_sex()) r.sex = u.sex();
        if (u.has_customheadicon()) r.customHeadIcon = u.customheadicon();
        // Unlike the fields around them, phone and mail are emptied when absent. isGuest reads
        // both, so an account whose bindings are gone counts as a guest again.
        r.phoneNumber = u.has_phonenumber() ? u.phonenumber() : std::string();
        r.mail = u.has_mail() ? u.mail() : std::string();
        if (u.has_geocoor()) r.geoCoor[0] = u.geocoor().longitude(), r.geoCoor[1] = u.geocoor().latitude();
        // The differences must be taken before userExp and userLevel are overwritten below. Going
        // from level 5 with 100 experience to level 6 with 150 notes 50 and 1.
        if (u.has_userexp()) {
            // After a reset the level is -1: the first sync of a login is no change.
            if (r.userLevel >= 1)
                expChange = {static_cast<int64_t>(u.userexp()) - r.userExp, static_cast<int64_t>(u.userlevel()) - r.userLevel};
            r.userExp = u.userexp();
        }
        if (u.has_userlevel()) r.userLevel = u.userlevel();
        if (u.has_viplevel()) r.vipLevel = u.viplevel();
        if (u.has_vipfrozen()) r.vipFrozen = u.vipfrozen();
        if (u.has_monthlycard()) r.monthlyCard = u.monthlycard();
        if (u.has_resetskilltimes()) r.resetSkillTimes = u.resetskilltimes();
        if (u.has_createtime()) r.createTime = u.createtime();
        if (u.has_nationalflag()) {
            r.nationalFlag = u.nationalflag();
            // A negative flag is answered by sending the device's country index. The role keeps
            // the negative value until a later sync brings another one.
            if (r.nationalFlag < 0) {
                pto::common::CChange change;
                change.set_nationalflag(data::Neighbour<data::DeviceNeighbour>::get().getCountryIndex());
                data::LogicLink::send(change);
            }
        }
        if (u.has_guildid()) {
            const int64_t now = u.guildid();
            const int64_t before = r.guildId;
            // Joining and leaving are told apart by the old id: 0 to 7 is a join and 7 to 0 plays
            // the loss sound, while 7 to 9 does neither.
            if (before == 0 && now >= 1) {
                guildJoined = true;
            } else if (before >= 1 && now == 0) {
                data::StoreSlots::sceneManager().playSoundEffect(kGuildLostSound);
            }
            r.guildId = now;
            // Runs for every sync that carries guild id 0, also when the player had no guild
            // before, so the clan data is dropped and OpenClan fired each time. Only the sound
            // depends on an actual loss.
            if (r.guildId == 0) {
                // The invite lists read the guild's members whatever the guild id.
                ClanDataManager::s_Instance.dropOwnGuild();
                guildLeft = true;
            }
        }
        if (u.has_guildname()) r.guildName = u.guildname();
        if (u.has_obpraisecount()) r.obPraiseCount = praiseCount(u.obpraisecount());
        if (u.has_title()) r.title = u.title();
    }
    if (m.has_competiotioninfo()) {
        const auto& c = m.competiotioninfo();
        // Level and its experience are taken without a presence test, unlike the fields after
        // them.
        r.level = c.level();
        r.levelExp = c.levelexp();
        if (c.has_fightlevel()) {
            const uint32_t before = r.fightLevel;
            // Cleared only when a fight level arrives; a sync without one leaves the flag and the
            // previous level as they were.
            m_fightTierChanged = false;
            r.fightLevel = c.fightlevel();
            // With no earlier level the new one stands in for it, so a first sync reports no tier
            // change: 0 to 12 gives 12 and 12.
            m_prevFightLevel = toInt32(before != 0 ? before : r.fightLevel);
            const int now = toInt32(r.fightLevel);
            // A tier is recognised by its icon. Going from level 12 to 13 sets the flag only if
            // the two have different icons.
            if (m_prevFightLevel >= 1 && m_prevFightLevel != now)
                m_fightTierChanged = m_fightLevelIcons[m_prevFightLevel] != m_fightLevelIcons[now];
        }
        if (c.has_everreachmaxlevel()) m_everReachMaxLevel = c.everreachmaxlevel();
        if (c.has_fightstar()) r.fightStar = c.fightstar();
        if (c.has_matchvalue()) r.matchValue = c.matchvalue();
        if (c.has_protectscore()) r.protectScore = c.protectscore();
        if (c.has_combowin()) r.comboWin = c.combowin();
        rebuildStats(r, c);
    }
    if (m.has_achinfo()) r.achieveInfo = m.achinfo();
    if (m.has_enhanceinfo()) r.enhanceInfo = m.enhanceinfo();
    // Kept in a local because the value is stored now, while its event waits until the other
    // writes and events are through.
    const bool starCardSwitch = m.has_competiotioninfo() && m.competiotioninfo().has_useprotectstarcard();
    if (starCardSwitch) ItemManager::s_pItemManager.m_protectStarCard = m.competiotioninfo().useprotectstarcard();
    // Every write first: the events redraw at once, from what the role holds now.
    if (expChange) fireExpChange(expChange->first, expChange->second);
    if (guildJoined) data::StoreNotices<data::GuildJoinedNotice>::post(engine::doors::key(), {});
    // The value -1 goes out after the guild id and the clan data are already cleared, so whatever
    // redraws on it reads the state without a guild.
    if (guildLeft) {
        IntArgs a;
        a.value = -1;
        data::fireEvent(&LogicEventSystem::OpenClan, a);
    }
    if (m.has_userinfo()) data::fireEvent(&LogicEventSystem::RoleCertifyUpdate);
    // The team rooms draw the switch from the item store; the sync is its other writer.
    if (starCardSwitch) data::fireEvent(&LogicEventSystem::SaveStarCardSwitch);
    data::fireEvent(&LogicEventSystem::RoleLevelInfoUpdate);
    engine::UserDefault::getInstance().setStringForKey(kUserIdKey, r.userId);
    // Must follow the write of the user id, which the empty argument is resolved to and the answer
    // is matched against. It returns at once if the own statistics are already held.
    requesUserSeasonKDA("", 0);
}

// What happens depends on the scene. In the lobby with no battle started the level-up is posted at
// once; in the battle scene it is stored as pending; anywhere else it is neither shown nor stored.
// The platform data is passed on in all cases.
void RoleInfoManager::processSNoticeUpgrade(const pto::common::SNoticeUpgrade& m) {
    // A pending level-up from an earlier notice is dropped first, so at most the newest one waits.
    m_levelUpPending = false;
    const int scene = data::StoreSlots::sceneType();
    if (!data::Neighbour<data::PetFightingNeighbour>::get().isBattleStarted() && scene == data::kSceneLobby) {
        m_oldLevel = m.oldlevel();
        // The notice takes the new level and the number of levels gained: from 12 to 14 it carries
        // 14 and 2. The difference is taken in 64 bits and then clamped.
        if (!data::StoreNotices<data::LevelUpNotice>::post(engine::doors::key(),
                {m.newlevel(), data::clampToInt32(static_cast<int64_t>(m.newlevel()) - m.oldlevel())}))
            engine::log("RoleInfoManager: no lobby on the screen showed the level-up to %u", m.newlevel());
    } else if (scene == data::kSceneBattle) {
        m_levelUpPending = true;
        m_oldLevel = m.oldlevel();
        m_newLevel = m.newlevel();
    }
    // Of the values set here, updateGameUserInfo overwrites all but the server name.
    GameUserInfo info;
    info.roleId = "0";
    info.roleLevel = "0";
    info.zoneId = "1";
    info.serverName = "Plimsox";
    info.vipLevel = "0";
    info.balance = "0";
    updateGameUserInfo(info);
    // Set again after the fill, which writes the level from the own role. This handler does not
    // update that role, so it may still hold the old level.
    info.roleLevel = std::to_string(m.newlevel());
    data::StoreSlots::sceneManager().setGameUserInfo(3, info);
}

// Touches the own role alone; a count missing from the message keeps its value.
void RoleInfoManager::processSGetSocialData(const pto::friends::SGetSocialData& m) {
    if (m.has_follownum()) m_selfInfo.followNum = m.follownum();
    if (m.has_fansnum()) m_selfInfo.fansNum = m.fansnum();
    if (m.has_praisenum()) m_selfInfo.praiseNum = m.praisenum();
    // The own profile draws these counts, and they come after the role's own sync (a
    // reconnect's too): told as that sync is.
    data::fireEvent(&LogicEventSystem::RoleLevelInfoUpdate);
}

void RoleInfoManager::processEnhanceInfo(const pto::common::EnhanceInfo& m) {
    if (m_selfInfo.userId.empty()) {
        // Before the own role arrives an empty id would match it.
        engine::log("RoleInfoManager: enhance info before the own role; ignored");
        return;
    }
    // Cards of any other player are ignored here; theirs are taken from the role sync.
    if (m.guid() != m_selfInfo.userId) return;
    m_selfInfo.enhanceInfo = m;
    // The own profile draws the strongest pets from it, wherever it is open.
    IntArgs own;
    own.value = 1;
    data::fireEvent(&LogicEventSystem::ProfileRecordChange, own);
}

// A partial copy. VIP level, guild, title, achievements, enhance info, win streak and creation
// time are among the fields the target keeps, so a field added to RoleInfo is not carried over
// until it is listed here.
void RoleInfoManager::copyRole(RoleInfo& to, const RoleInfo& from) {
    to.nickName = from.nickName;
    to.userId = from.userId;
    to.playerId = from.playerId;
    to.headIcon = from.headIcon;
    to.customHeadIcon = from.customHeadIcon;
    to.signature = from.signature;
    to.userLevel = from.userLevel;
    to.userExp = from.userExp;
    to.level = from.level;
    to.levelExp = from.levelExp;
    to.age = from.age;
    to.sex = from.sex;
    to.fightLevel = from.fightLevel;
    to.fightStar = from.fightStar;
    to.followNum = from.followNum;
    to.fansNum = from.fansNum;
    to.matchValue = from.matchValue;
    to.status = from.status;
    to.praiseNum = from.praiseNum;
    to.protectScore = from.protectScore;
    to.geoCoor[0] = from.geoCoor[0];
    to.geoCoor[1] = from.geoCoor[1];
    to.phoneNumber = from.phoneNumber;
    to.mail = from.mail;
    to.nationalFlag = from.nationalFlag;
    to.isDemonFirstReward = from.isDemonFirstReward;
    to.monthlyCard = from.monthlyCard;
    to.jewelBoxes = from.jewelBoxes;
    to.battleStats = from.battleStats;
    to.historyLevels = from.historyLevels;
}

// A null role changes nothing. The old level and experience must be read before copyRole
// overwrites them, and a level of -1 means no role was held yet, so no gain is reported.
void RoleInfoManager::setRoleInfo(const RoleInfo* info) {
    if (info == nullptr) return;
    const bool report = m_selfInfo.userLevel != -1;
    // Widened before subtracting so that a loss comes out negative: 500 down to 480 gives -20.
    const int64_t expGained = static_cast<int64_t>(info->userExp) - m_selfInfo.userExp;
    const int64_t levelsGained = static_cast<int64_t>(info->userLevel) - m_selfInfo.userLevel;
    copyRole(m_selfInfo, *info);
    if (report) fireExpChange(expGained, levelsGained);
}

// Updates a player already kept and does nothing for others. No event is fired, so a caller that
// needs a redraw has to trigger it.
void RoleInfoManager::setViewedRole(const RoleInfo& info) {
    if (ViewedPlayer* v = mutableViewed(info.userId)) copyRole(v->role, info);
}

// Corrects the card's fan count by the viewer's own follow since then. With 100 fans and no follow
// at the card, following now gives 101; if he was followed then and is not now, it gives 99. The
// stored count is not changed, so switching back and forth cannot make it drift. An unknown player
// gives 0.
uint32_t RoleInfoManager::viewedFans(const std::string& userId, bool followingNow) const {
    const ViewedPlayer* v = viewed(userId);
    if (v == nullptr) return 0;
    uint32_t fans = v->role.fansNum;
    // The limits here and in the next line keep the unsigned count from wrapping round.
    if (followingNow && !v->followedAtCard && fans < UINT32_MAX) ++fans;
    if (!followingNow && v->followedAtCard && fans > 0) --fans;
    return fans;
}

// Counts one praise on the kept card without waiting for the server; the next card of that player
// replaces the number. At the top of the range it stays put.
void RoleInfoManager::countPraise(const std::string& userId) {
    ViewedPlayer* v = mutableViewed(userId);
    if (v != nullptr && v->role.praiseNum < UINT32_MAX) ++v->role.praiseNum;
}

// Fills the record from the own role, with the balance read from the item store. The server name
// is left as the caller set it.
void RoleInfoManager::updateGameUserInfo(GameUserInfo& out) const {
    out.roleName = m_selfInfo.nickName;
    out.roleId = m_selfInfo.userId;
    out.roleLevel = std::to_string(m_selfInfo.userLevel);
    out.zoneId = std::to_string(m_selfInfo.areaId);
    out.vipLevel = std::to_string(m_selfInfo.vipLevel);
    out.guildId = std::to_string(m_selfInfo.guildId);
    out.balance = std::to_string(ItemManager::s_pItemManager.getBootyNum());
    out.createTime = static_cast<int>(m_selfInfo.createTime);
}
