/*
 * Streams a store's fields into one labelled string, with an overload of describe chosen by the
 * store's type. Each overload reads the store through a const reference and leaves it unchanged,
 * and helpers write the parts that repeat, such as a role, a component or an optional message.
 * Some fields go in by value and some collections only by their size, so two equal texts mean
 * equal values for the first and equal counts for the second. A field that is not streamed cannot
 * show up in a comparison, so a new account field in a store has to be added here too.
 */
#pragma once

// Everything a store holds about the account, as one text, so that tests can compare a store
// with a fresh one and look for traces of an account.

#include <sstream>
#include <string>

#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/island/PetWeaponDataManager.h"
#include "data/item/ItemManager.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "data/petegg/PetEggSystemDataManager.h"
#include "data/role/RoleInfoManager.h"

namespace storetest {

// Appends to the caller's stream, so the player's own role and each viewed player get the same
// layout. Names, mail and phone number go in as plain values, which lets a test search the text
// for them.
inline void describeRole(std::ostream& o, const RoleInfo& r) {
    o << r.nickName << '|' << r.userId << '|' << r.playerId << '|' << r.headIcon << '|' << r.customHeadIcon << '|'
      << r.signature << '|' << r.userLevel << '|' << r.userExp << '|' << r.vipLevel << '|' << r.vipFrozen << '|'
      << r.resetSkillTimes << '|' << r.level << '|' << r.levelExp << '|' << r.age << '|' << r.sex << '|'
      << r.fightLevel << '|' << r.fightStar << '|' << r.followNum << '|' << r.fansNum << '|' << r.praiseNum << '|'
      << r.matchValue << '|' << r.status << '|' << r.protectScore << '|' << r.petWeaponLevel << '|' << r.createTime
      << '|' << r.areaId << '|' << r.nationalFlag << '|' << r.isDemonFirstReward << '|' << r.monthlyCard << '|'
      << r.guildId << '|' << r.guildName << '|' << r.obPraiseCount << '|' << r.certified << '|' << r.hideSelf << '|'
      << r.title << '|' << r.comboWin << '|' << r.geoCoor[0] << '|' << r.geoCoor[1] << '|' << r.phoneNumber << '|'
      << r.mail << "|stats:";
    // A key 3 with 5 plays and 2 recorded games reads 3:5,2; because the games themselves are only
    // counted.
    for (const auto& [k, s] : r.battleStats) o << k << ':' << s.playTimes << ',' << s.games.size() << ';';
    o << "|history:" << r.historyLevels.size() << "|boxes:";
    for (const auto& b : r.jewelBoxes)
        o << b.boxKeyNums << ',' << b.openBoxTimes << ',' << b.unlockState << ',' << b.newlyUnlocked << ','
          << b.gainedKeys << ',' << b.boxType << ',' << b.progressBefore << ',' << b.refreshTime << ';';
    o << "|icons:";
    for (const auto& h : r.headIcons) o << h.id << ',' << h.validTime << ';';
    o << "|frames:";
    for (const auto& h : r.headFrames) o << h.id << ',' << h.validTime << ';';
    // The partial form serializes a message even when required fields are unset. The bytes may
    // include zeros, so the result must be handled as a whole std::string, not as a C string.
    o << "|seeded:" << r.headIconsSeeded << "|ach:" << r.achieveInfo.SerializePartialAsString()
      << "|enh:" << r.enhanceInfo.SerializePartialAsString();
}

// Keeps a missing message apart from an empty one: null gives the word none, while a message with
// no field set serializes to no bytes at all.
template <class M>
std::string bytesOf(const M* m) {
    return m == nullptr ? std::string("none") : m->SerializePartialAsString();
}

// Season 12 with one user 7 named Bo gives 12:7,Bo; and a season without users still leaves its
// 12: in the text. An empty history gives an empty string.
inline std::string historyOf(const RoleInfoManager& s) {
    std::string out;
    for (const auto& h : s.m_historySeasons) {
        out += std::to_string(h.seasonId) + ":";
        for (const auto& u : h.users) out += u.userId + "," + u.nickName + ";";
    }
    return out;
}

// The own role comes first, then one line for each viewed player, then the remaining fields on a
// last line.
inline std::string describe(const RoleInfoManager& s) {
    std::ostringstream o;
    o << "self:";
    describeRole(o, s.m_selfInfo);
    // Viewed players are written in full, so a profile left over from an earlier account shows by
    // its name and ids, not just as a count.
    for (const RoleInfoManager::ViewedPlayer& v : s.m_viewed) {
        o << "\nviewed:";
        describeRole(o, v.role);
        o << " kda:" << v.seasonKDA.size();
    }
    // Optional messages pass through bytesOf, so a pending season result that was dropped reads
    // none. Teams, enemies, open levels and similar collections give only their size: replacing
    // one enemy by another leaves the text the same, while clearing the list changes it.
    o << "\nprevFight:" << s.m_prevFightLevel << " tier:" << s.m_fightTierChanged << " max:" << s.m_everReachMaxLevel
      << " team:" << s.m_teamMembers.size() << " group:" << s.m_groupSize << " enemies:" << s.m_enemies.size()
      << " pendingSeason:" << bytesOf(s.m_pendingSeasonResult.get())
      << " shownSeason:" << bytesOf(s.m_shownSeasonResult.get()) << s.m_seasonRewardsTaken << " season:" << s.m_curSeasonId << ','
      << s.m_curSeasonRemainTime << " history:" << historyOf(s) << " gm:" << s.m_gmDebug << s.m_gmSwitch
      << s.m_bindPhone << " watching:" << s.m_watching << " week:" << s.m_weekCoinLimit << ',' << s.m_weekCoinNum
      << ',' << s.m_weekExpLimit << ',' << s.m_weekExpNum << ',' << s.m_dailySoloTimes << ',' << s.m_nextUpdateSoloTime
      << " levelUp:" << s.m_oldLevel << ',' << s.m_newLevel << ',' << s.m_levelUpPending
      << " open:" << s.m_openFightLevels.size() << " share:" << s.m_shareTotalTimes << ',' << s.m_shareDailyTimes
      << ',' << s.m_shareCdTime100 << ',' << s.m_shareCdTime110 << " ads:" << bytesOf(s.m_lotteryAd.get()) << ','
      << bytesOf(s.m_protectStarAd.get()) << ',' << bytesOf(s.m_jewelBoxAd.get()) << ','
      << bytesOf(s.m_mapShare.get()) << ',' << bytesOf(s.m_petFightingAd.get())
      << " invite:" << s.m_inviteRewards.size() << " kda:" << s.m_selfHeroKDA.size() << s.m_selfSeasonKDA.size()
      << " keys:" << s.m_jewelBoxKeys.size()
      << " fightBoxes:" << s.m_fightRewardBoxes.size() << " newBox:" << s.m_newFightRewardBox
      << " areas:" << bytesOf(s.m_matchAreaInfo.get()) << " chosen:" << s.m_chosenMatchArea
      << " games:" << s.m_activityGames.size() << " config:" << bytesOf(s.m_matchConfig.get())
      << " close:" << s.m_closeHomeIos << s.m_closeOversea << " ack:" << s.m_ackFightLevel
      << " rules:" << s.m_battleRoyaleRulesSeen << " summary:" << bytesOf(s.m_matchSummary.get()) << ','
      << s.m_matchSummaryMatch;
    return o.str();
}

// Both item maps hold pointers that are followed without a check, so an entry must never be null.
// Item 5 with 20 owned reads 5=20; and the consume map is written under its own label, so an item
// that stays in just one of the two still shows.
inline std::string describe(const ItemManager& s) {
    std::ostringstream o;
    o << "anniversary:" << s.m_anniversaryItemOwned << " items:";
    for (const auto& [id, item] : s.m_items) o << id << '=' << item->itemNum << ';';
    o << " consume:";
    for (const auto& [id, item] : s.m_consumeItems) o << id << '=' << item->itemNum << ';';
    o << " seen:";
    for (int id : s.m_seenItems) o << id << ';';
    o << " star:" << s.m_protectStarCard << " gift:" << s.m_backGiftPending << ',' << s.m_backGiftOfflineDays << ','
      << bytesOf(s.m_backGiftNotice.get()) << " jumps:" << s.m_jumpGroups.size();
    return o.str();
}

inline std::string describe(const CEnhanceMgr& s) {
    std::ostringstream o;
    // The card's message counts by its byte length only, so a change that keeps the length is not
    // seen through it; the fields after it are written by value.
    for (const auto& [id, r] : s.records)
        o << id << ':' << r.info.SerializePartialAsString().size() << ',' << r.ownPieces << ',' << r.hasCard << ','
          << r.limitFree << ',' << r.opened << ',' << r.growthLv << ';';
    o << " lists:" << s.typeLists.size() << " pets:" << s.petLists.size() << " free:" << s.limitTimeFrees.size()
      << " red:" << s.collectRedPoint << s.petRedPoint << " open:" << s.openInfo.SerializePartialAsString().size()
      << " queue:" << s.getQueue.size() << " petPopups:" << s.newPetShowCount << " skins:" << s.petSkins.size()
      << s.skinGradeIds.size() << s.heroSkinIds.size() << " heroes:" << s.playableHeroes.size();
    return o.str();
}

// There is no label around the heroes, so a store without any gives an empty string.
inline std::string describe(const HeroUpgradeDataManager& s) {
    std::ostringstream o;
    for (const auto& [id, h] : s.heroes)
        o << id << ':' << h.lv << ',' << h.safeValue << ',' << h.experLvl << ',' << h.experValidTime << ','
          << h.heroCardId << ',' << h.groupId << ',' << h.totalLv << ',' << h.luckExpireTime << ',' << h.luckCount
          << ',' << h.luckLeftCount << ';';
    return o.str();
}

// Shared by the owned components and the popup queue, so a record reads the same in both places.
// Skills are only counted.
inline void describeComponent(std::ostream& o, const MushRoomGodItemData& r) {
    o << r.uid << ',' << r.slot << ',' << r.grade << ',' << r.score << ',' << r.inUse << ',' << r.name << ','
      << r.icon << ',' << r.fightValue << ',' << r.skills.size() << ';';
}

inline std::string describe(const MushRoomGodItemDataManager& s) {
    std::ostringstream o;
    // The map's key is left out because the record writes its own uid.
    for (const auto& [uid, r] : s.items) describeComponent(o, r);
    o << " slots:";
    for (const auto& [p, uid] : s.slotUids) o << p << ':' << uid << ';';
    o << " queue:";
    // The queue is written in order, so the same records waiting in another order give a different
    // text.
    for (const auto& r : s.combQueue) describeComponent(o, r);
    o << " hold:" << s.holdCombShow << " red:" << s.redPointUids.size() << " tip:" << s.repeatSkillTip;
    return o.str();
}

inline std::string describe(const PetEggSystemDataManager& s) {
    std::ostringstream o;
    o << s.eggPlanId << " plans:";
    // Each plan is reduced to its key and the byte length of its message, whereas the open notice
    // further down goes in with its full bytes.
    for (const auto& [t, p] : s.plans) o << t << ':' << p.SerializePartialAsString().size() << ';';
    o << " boxes:" << s.openedBoxes.size() << " stars:" << s.luckyStars.size() << " show:" << s.openShowItems.size()
      << " notice:" << bytesOf(s.openNotice.get()) << " type:" << s.lastOpenType << " guide:" << s.guideStep
      << " drops:" << s.planDrops.size() << " free:" << s.freeChance << " ani:" << s.showPetEggAni
      << " short:" << s.notEnoughOpenType;
    return o.str();
}

inline std::string describe(const PetWeaponDataManager& s) {
    std::ostringstream o;
    // The three messages are written in full or as none, with bars between them; the lists and
    // maps after them are counted.
    o << bytesOf(s.petWeaponInfo.get()) << '|' << bytesOf(s.showPetWeaponInfo.get()) << '|'
      << bytesOf(s.addPetInfo.get()) << " pets:" << s.enhancePetList.size() << " placed:" << s.petExpList.size()
      << " store:" << s.totalExpNow << " guide:" << s.nowGuideStep << " limit:" << s.expLimit
      << " rate:" << s.expPerInterval << " types:" << s.classTypeRows.size() << " souls:" << s.soulHad.size();
    return o.str();
}

}  // namespace storetest
