// The info page of the profile window: identity, counters, pets, achievements, photo slots
// and title, the praise list panel, and the reactions to the social and avatar events.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "config/TableConfigs.h"
#include "config/achieve/AchieveRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/achieve/AchievementDataManager.h"
#include "data/avatar/CustomHeadIconManager.h"
#include "data/country/QuaryDataManager.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/friend/CFriendDataMgr.h"
#include "data/petfight/CPetFightingModel.h"
#include "data/praise/PraiseInfoManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventArgs.h"
#include "net/ini/ReadIniConfig.h"
#include "platform/DeviceManager.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/profile/RoleInfoHUD.h"
#include "ui/features/profile/RoleInfoHUDText.h"
#include "ui/store/CountryFlags.h"
#include "ui/store/FollowButton.h"
#include "ui/store/PetFightWidgets.h"
#include "ui/store/RankTiers.h"
#include "ui/store/RoleWidgets.h"
#include "util/KorvoSort.h"
#include "util/TextFormatUtil.h"

namespace {

using nodes::child;

constexpr int kTextGuild = 15050;
constexpr int kTextName = 40000;
constexpr int kTextMatchPoint = 5021;
constexpr int kTextId = 5020;
constexpr int kTextGmUserId = 5022;
constexpr int kTextUnlockLevel = 40404;
constexpr int kOfflineStatus = 4;
constexpr int kSummaryMapLevel = 2;
constexpr int kSkinCollect = 3;
constexpr int kPetClass = 105;
constexpr int kHiddenAchievementKind = 5;
// Marks the entries of the record's achievement data that fillAchievements accepts; an entry with
// another showpos is left out.
constexpr int kShowPosUnset = -1;
constexpr int kCountedClasses[] = {2, 3, 5, 100, 105, 106, 107};

std::string countText(uint64_t v) { return std::to_string(v); }

// Returns the first pet entry of the record, or null. The pointer leads into r, so r has to
// outlive its use.
const pto::common::EnhanceInfo_FightPower* petPower(const RoleInfo& r) {
    for (const auto& p : r.enhanceInfo.ehancefightpower())
        if (p.type() == kPetClass) return &p;
    return nullptr;
}

// Decides whether a card of the player's own store counts in the item total. A true result also
// promises that config is not null, which updateRoleInfo relies on when it reads CardClass.
bool countedCard(const SEnhanceInfoWithConfig& c) {
    if (!c.hasCard || !c.opened || c.info.level() == 0 || c.config == nullptr) return false;
    return std::find(std::begin(kCountedClasses), std::end(kCountedClasses), c.config->CardClass) !=
           std::end(kCountedClasses);
}

// Where an achievement stands in the store's list of its badge group: 1 for the best.
int achievementTier(const config::achieve::AchievementConfig& conf) {
    // The result is the list position plus one, so the second id gives 2. An unknown badge group
    // or an id absent from its list gives 0, which fillAchievements draws with the plain backing.
    const auto& lists = AchievementDataManager::s_Instance.kindIndex();
    const auto it = lists.find(conf.BadgeGroup);
    if (it == lists.end()) return 0;
    const auto pos = std::find(it->second.begin(), it->second.end(), conf.Id);
    return pos == it->second.end() ? 0 : static_cast<int>(pos - it->second.begin()) + 1;
}

}  // namespace

// Newest first, with the smaller id first on equal times. Two equal entries compare false both
// ways, as a sort comparator must.
bool sortByTime(const pto::common::AchieveInfo_AchieveData& a, const pto::common::AchieveInfo_AchieveData& b) {
    if (a.reachedtime() != b.reachedtime()) return a.reachedtime() > b.reachedtime();
    return a.achieveid() < b.achieveid();
}

// The same order for the message type that the player's own achievement store holds, whose time
// field has another name.
bool sortByTime2(const pto::assign::AchieveInfo& a, const pto::assign::AchieveInfo& b) {
    if (a.firstreachedtime() != b.firstreachedtime()) return a.firstreachedtime() > b.firstreachedtime();
    return a.achieveid() < b.achieveid();
}

void RoleInfoHUD::fillHead(const RoleInfo& r) {
    storeview::setHeadIcon(RoleInfoManager::s_Instance, child(m_pages[0], "Info/Head"), r.headIcon, "",
                           r.customHeadIcon, 1, false, r.vipLevel, r.vipFrozen);
}

// Redraws the whole info page. The flag says whose data has changed: a call for the own record is
// ignored while another player's profile is open, and the other way round. The head, texts and
// counters are filled here, then the pet, achievement, praise, photo and relation parts follow
// through their own methods.
void RoleInfoHUD::updateRoleInfo(bool own) {
    if (m_root == nullptr || own != m_ownProfile) return;
    // Later steps take this local record by reference, so pointers found in it, such as the one
    // from petPower, stay valid until the method ends.
    RoleInfo r = shownRecord();
    engine::Node* p0 = m_pages[0];
    RoleInfoManager& roles = RoleInfoManager::s_Instance;
    const bool gm = ReadIniConfig::OPEN_GM;

    fillHead(r);
    engine::Node* guild = child(p0, "Info/Guild_Name");
    nodes::setText(guild, roleinfo::textWith(kTextGuild, r.guildName));
    nodes::show(guild, r.guildId > 0);
    storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, child(p0, "Info/Flag"), r.nationalFlag);

    // Names come in as values: a "#1" typed into a nickname stays as typed.
    std::string tag;
    // The nickname comes back in two parts, the simple name as the result and the tag through the
    // pointer. The label formats them separately, while m_nameText joins them with nothing
    // between.
    const std::string simple = RoleInfoManager::getSimpleName(r.nickName, &tag);
    nodes::setTextAt(p0, "Info/Name", roleinfo::textWith(kTextName, simple, tag));
    m_nameText = simple + tag;
    // Takes playerId as it is; the fallback to userId further down applies to the label alone.
    m_playerIdText = r.playerId;

    nodes::setTextAt(p0, "Info/Signature/Field", r.signature);
    nodes::showAt(p0, "Info/Other/Sex_0", r.sex == 0);
    nodes::showAt(p0, "Info/Other/Sex_1", r.sex == 1);
    nodes::setTextAt(p0, "LikeBar/Btn_Like/Num", countText(r.praiseNum));
    nodes::setTextAt(p0, "Count/Follow/Num", countText(r.followNum));
    nodes::setTextAt(p0, "Count/Fans/Num", countText(r.fansNum));
    // The box is ticked for any status other than the offline one, so a status value added later
    // counts as online.
    if (auto* online = nodes::childAs<engine::ui::CheckBox>(p0, "Info/Online")) online->setSelected(r.status != kOfflineStatus);
    engine::Node* matchPoint = child(p0, "Info/MatchPoint");
    nodes::setText(matchPoint, roleinfo::textWith(kTextMatchPoint, r.matchValue));
    nodes::show(matchPoint, gm);

    // The zeros go in first because a record may have no entry for the summary map level, and the
    // labels would otherwise keep the figures of the previous draw.
    nodes::setTextAt(p0, "Count/Time/Num", "0");
    nodes::setTextAt(p0, "GameInfo/Rate/Num", "0%");
    if (auto it = r.battleStats.find(kSummaryMapLevel); it != r.battleStats.end()) {
        nodes::setTextAt(p0, "Count/Time/Num", countText(static_cast<uint32_t>(it->second.playTimes)));
        nodes::setTextAt(p0, "GameInfo/Rate/Num", roleinfo::percentOf(it->second.firstRankTimes, it->second.playTimes) + "%");
    }

    engine::Node* id = child(p0, "Info/Id");
    nodes::setText(id, roleinfo::textWith(kTextId, r.playerId.empty() ? r.userId : r.playerId));
    nodes::show(id, true);
    nodes::setTextAt(p0, "Info/Num", DeviceManager::s_Instance.ReplaceLv(r.userLevel, ""));
    engine::Node* gmId = child(p0, "Info/G_Id");
    nodes::setText(gmId, roleinfo::textWith(kTextGmUserId, r.userId));
    nodes::show(gmId, gm);
    storeview::setFightLevel(roles, child(p0, "Info/Rank"), static_cast<int>(r.fightLevel), static_cast<int>(r.fightStar), 1,
                             RoleInfoManager::kKeepColor, false);
    // The channel line is there only while the GM lines show: one made while they did goes
    // when they stop, as a profile opened then has none.
    engine::Node* info = child(p0, "Info");
    // The extra line is found by name, so repeated updates reuse it instead of adding another
    // clone.
    engine::Node* channel = info != nullptr ? info->getChildByName("GGChannelID") : nullptr;
    if (!gm && channel != nullptr) {
        channel->removeFromParent();
        channel = nullptr;
    }
    // Cloning the user id line gives the channel line the same look. It is placed one line height
    // lower: with the id at y 200 and a height of 24 it lands at 176.
    if (gm && gmId != nullptr && info != nullptr && channel == nullptr) {
        channel = gmId->clone();
        if (channel != nullptr) {
            info->addChild(channel, 0, "GGChannelID");
            const engine::Vec2& at = gmId->getPosition();
            channel->setPosition(engine::Vec2(at.x, at.y - gmId->getContentSize().height));
        }
    }
    // Runs for a new line and a kept one alike, so the id shown is refreshed with each update.
    if (channel != nullptr)
        nodes::setText(channel, TextFormatUtil::getSingleton()->formatText(std::string("GGChannelID: #1"),
                                                                           DeviceManager::s_Instance.GetGGChannelID()));

    // Read as signed 32 bits, unlike the counters that go through countText: a value with the top
    // bit set shows as negative.
    nodes::setTextAt(p0, "GameInfo/Hot/Num", std::to_string(static_cast<int32_t>(r.obPraiseCount)));
    nodes::setTextAt(p0, "GameInfo/Achievement/Num", countText(r.petWeaponLevel));
    engine::Node* power = child(p0, "GameInfo/PetPower/Num");
    // Another player's totals come from the sums carried in the record, while the own ones are
    // counted from the local card store. Both branches fill the same three labels, so a label
    // added to one needs its counterpart in the other.
    if (!m_ownProfile) {
        int64_t cards = 0, skins = 0;
        for (const auto& c : r.enhanceInfo.collect()) {
            cards += c.nums();
            // Skins are part of the card total, not added beside it. Entries of 10 with type 2 and
            // 4 with type 3 give 14 items and 4 skins.
            if (c.type() == kSkinCollect) skins += c.nums();
        }
        nodes::setTextAt(p0, "GameInfo/Item/Num", std::to_string(cards));
        nodes::setTextAt(p0, "GameInfo/Skin/Num", std::to_string(skins));
        const auto* pets = petPower(r);
        // petPower returns null for a record without a pet entry, and the label then shows 0.
        nodes::setText(power, pets != nullptr ? std::to_string(pets->totalpower()) : "0");
    } else {
        CEnhanceMgr* store = CEnhanceMgr::Instance();
        int cards = 0, skins = 0;
        for (const auto& [cardId, c] : store->records) {
            // Has to stay ahead of the CardClass test below, since it filters out records without
            // a config.
            if (!countedCard(c)) continue;
            ++cards;
            if (c.config->CardClass == 3) ++skins;
        }
        nodes::setTextAt(p0, "GameInfo/Item/Num", std::to_string(cards));
        nodes::setTextAt(p0, "GameInfo/Skin/Num", std::to_string(skins));
        nodes::setText(power, std::to_string(store->getAllFightPower()));
    }
    setMaxPetItem(child(p0, "Pet"), r);
    fillAchievements(r);
    updatePraiseList();
    // updatePhoto and updatePraiseList fetch the record again and test m_root themselves, so they
    // can also be called without a full update.
    updatePhoto();
    drawRelations();
}

// Fills the three achievement slots with the newest entries. One of two sources is reduced to a
// sorted list of ids, and the slots are then drawn from that list in the same way for both.
void RoleInfoHUD::fillAchievements(const RoleInfo& r) {
    using config::achieve::AchievementConfig;
    std::vector<int> list;
    AchievementDataManager& store = AchievementDataManager::s_Instance;
    // The dot is for the own profile and needs a gap of at least two levels. With receivedAward
    // 30000 the left side is 3 + 1 = 4, so level 5 shows the dot and level 4 does not.
    nodes::show(child(m_pages[0], "Btn_Achievement/Point"),
                m_ownProfile && store.receivedAward / 10000 + 1 < store.level);
    // While the store is in another load state, the own profile uses the data in the record too,
    // so the page has something to show before the store is ready.
    if (m_ownProfile && store.loadState == 2) {
        std::vector<pto::assign::AchieveInfo> rows;
        const auto& table = zeph::xconf::TableConfigs::getTableConf_internal(AchievementConfig::runtime_typeid());
        for (const auto& [rowId, rec] : table) {
            const auto* conf = static_cast<const AchievementConfig*>(rec);
            const pto::assign::AchieveInfo* info = nullptr;
            // The null test must come first, as the other two read conf.
            if (conf == nullptr || conf->Kind == kHiddenAchievementKind || !conf->Listed) continue;
            // The entry is copied into rows, so sorting leaves the store's own data in place.
            if (store.findInAchieveInfo(rowId, &info) && info != nullptr) rows.push_back(*info);
        }
        korvo_util::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return sortByTime2(a, b); });
        for (const auto& a : rows) list.push_back(a.achieveid());
    } else {
        std::vector<pto::common::AchieveInfo_AchieveData> rows;
        for (const auto& a : r.achieveInfo.achdata())
            if (a.showpos() == kShowPosUnset) rows.push_back(a);
        korvo_util::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return sortByTime(a, b); });
        for (const auto& a : rows) list.push_back(a.achieveid());
    }

    // Slots count from 1 and the list from 0. With two achievements, Node_3 is hidden and the
    // first two read list[0] and list[1].
    for (int i = 1; i <= 3; ++i) {
        engine::Node* slot = child(m_pages[0], "Achievement/Node_" + std::to_string(i));
        if (slot == nullptr) continue;
        if (static_cast<size_t>(i) > list.size()) {
            slot->setVisible(false);
            continue;
        }
        slot->setVisible(true);
        // A slot keeps its state between draws, so all five marks go off before the switch turns
        // on those of the new achievement.
        for (const char* path : {"Cell_1/Icon_Back/Icon_Back_1", "Cell_1/Icon_Back/Icon_Back_2", "Cell_1/Icon_Back/Icon_Back_3",
                                 "Cell_1/Icon_effect/best", "Cell_1/Icon_effect/better"})
            nodes::showAt(slot, path, false);
        const auto* conf = zeph::xconf::TableConfigs::get<AchievementConfig>(list[static_cast<size_t>(i - 1)]);
        // An id without a config row still takes up its slot, with the plain backing.
        if (conf == nullptr) {
            nodes::showAt(slot, "Cell_1/Icon_Back/Icon_Back_1", true);
            continue;
        }
        nodes::loadFrame(child(slot, "Cell_1/Icon/Icon"), conf->Icon);
        // The backing numbers run against the tiers: tier 1 uses Icon_Back_3, tier 2 uses
        // Icon_Back_2, and anything else, 0 included, uses Icon_Back_1.
        switch (achievementTier(*conf)) {
            case 1:
                nodes::showAt(slot, "Cell_1/Icon_effect/best", true);
                nodes::showAt(slot, "Cell_1/Icon_Back/Icon_Back_3", true);
                break;
            case 2:
                nodes::showAt(slot, "Cell_1/Icon_effect/better", true);
                nodes::showAt(slot, "Cell_1/Icon_Back/Icon_Back_2", true);
                break;
            default: nodes::showAt(slot, "Cell_1/Icon_Back/Icon_Back_1", true); break;
        }
    }
}

// Draws one photo slot of the own profile. It only turns parts on, so updatePhoto must have hidden
// them all before. Status 1 means no photo and leads to the locked or unlocked look, 2 to 5 show
// the photo, and other values leave the slot blank.
void RoleInfoHUD::fillPhotoSlotOwn(engine::Node* cell, int slot, int64_t monthCardLeft) {
    CustomHeadIconManager& avatars = CustomHeadIconManager::s_Instance;
    const auto& icons = avatars.selfInfo().icons;
    // A slot beyond the list counts as status 1. That also keeps icons[slot] in range further
    // down, because a status from 2 to 5 can only come from an existing entry.
    const int status = static_cast<size_t>(slot) < icons.size() ? static_cast<int>(icons[slot].status()) : 1;
    if (status == 1) {
        // With the feature closed an empty slot stays blank, but a photo that already exists is
        // still drawn below.
        if (!avatars.isOpen()) return;
        // An active month card selects its own list of unlock levels; a time left of 0 or less
        // uses the normal one.
        const std::vector<int32_t>& levels = monthCardLeft < 1 ? avatars.lockLevels() : avatars.monthCardLockLevels();
        // An empty list leaves the slot open, and returning here also keeps levels.back() from
        // being called on nothing.
        if (levels.empty()) {
            engine::log("RoleInfoHUD: no unlock levels for avatar slot %d; the slot is open", slot);
            nodes::showAt(cell, "Unlocked", true);
            return;
        }
        // When the list is shorter than the slots, its last level covers the rest: with levels 10
        // and 20, slot 2 needs 20.
        const int level = static_cast<size_t>(slot) < levels.size() ? levels[slot] : levels.back();
        // Reaching the level exactly is enough; the slot is locked only below it.
        if (RoleInfoManager::s_Instance.m_selfInfo.userLevel < level) {
            nodes::showAt(cell, "Locked", true);
            nodes::setTextAt(cell, "Locked/Tips", roleinfo::textWith(kTextUnlockLevel, level));
        } else {
            nodes::showAt(cell, "Unlocked", true);
        }
        return;
    }
    if (status < 2 || status > 5) return;
    nodes::showAt(cell, "ShowPhoto", true);
    const std::string path = avatars.getLocalCustomHeadIconPath(icons[slot].name1());
    // An empty path leaves the image's texture untouched, though the photo frame is already
    // showing.
    if (!path.empty())
        if (auto* image = nodes::childAs<engine::ui::ImageView>(cell, "ShowPhoto/Image"))
            image->loadTexture(path, engine::ui::TextureResType::Local);
    // State marks and status numbers do not run in parallel: 3 shows Cell_2, 4 shows Cell_1 and 5
    // shows Cell_3. Status 2 shows the photo with no mark.
    if (status == 3) nodes::showAt(cell, "ShowPhoto/State/Cell_2", true);
    if (status == 4) nodes::showAt(cell, "ShowPhoto/State/Cell_1", true);
    if (status == 5) nodes::showAt(cell, "ShowPhoto/State/Cell_3", true);
}

// Redraws the three photo slots, then the certify mark and its title. Own slots go through
// fillPhotoSlotOwn; those of another player are filled here under stricter conditions.
void RoleInfoHUD::updatePhoto() {
    if (m_root == nullptr) return;
    RoleInfo r = shownRecord();
    CustomHeadIconManager& avatars = CustomHeadIconManager::s_Instance;
    // The month card matters for the own unlock levels alone, so for another player it is not
    // asked for.
    const int64_t monthCardLeft = m_ownProfile ? RechargeManager::s_Instance.getMonthCardLeftTime() : 0;
    for (int slot = 0; slot < 3; ++slot) {
        engine::Node* cell = child(m_pages[0], "Photo/Cell_" + std::to_string(slot + 1));
        if (cell == nullptr) continue;
        // The state marks are reset along with their parent, or an old mark would come back as
        // soon as ShowPhoto is shown again.
        for (const char* path : {"Locked", "Unlocked", "ShowPhoto", "ShowPhoto/State/Cell_1", "ShowPhoto/State/Cell_2",
                                 "ShowPhoto/State/Cell_3"})
            nodes::showAt(cell, path, false);
        if (m_ownProfile) {
            fillPhotoSlotOwn(cell, slot, monthCardLeft);
            continue;
        }
        const CustomHeadIconInfo* other = avatars.othersInfo(r.userId);
        // For another player a slot stays blank when there is no photo data, the feature is closed
        // or the list is too short; no lock or unlock look is drawn.
        if (other == nullptr || !avatars.isOpen() || static_cast<size_t>(slot) >= other->icons.size()) continue;
        const auto& icon = other->icons[slot];
        // Another player's photo appears with status 2 alone, while the own profile also shows 3,
        // 4 and 5 with their marks.
        if (icon.status() != 2) continue;
        nodes::showAt(cell, "ShowPhoto", true);
        const std::string path = avatars.getLocalCustomHeadIconPath(icon.name1());
        if (!path.empty())
            if (auto* image = nodes::childAs<engine::ui::ImageView>(cell, "ShowPhoto/Image"))
                image->loadTexture(path, engine::ui::TextureResType::Local);
    }
    // Has to come before showRicherAnimate, which reads the visibility of this mark to decide on
    // touches and on the title.
    nodes::showAt(m_pages[0], "Info/Certify", r.certified);
    showRicherAnimate(r);
}

// Plays the title's animation once and hides the title three seconds after it ends. The caller
// must pass a node that is not null.
void RoleInfoHUD::playTitleTips(engine::Node* title) {
    // Ends an earlier timeline and any hide still waiting; otherwise the old delay could hide the
    // title in the middle of the new run.
    title->stopAllActions();
    engine::Timeline* t = engine::LayoutLoader::createTimeline(kTitleTipsLayout);
    // Without the timeline the title simply stays visible, as nothing schedules the hide.
    if (t == nullptr) return;
    title->runAction(t);
    // The callback is set before play, so the end of the animation cannot pass unnoticed.
    t->setAnimationEndCallFunc("Loop", [title] {
        title->runAction(engine::Sequence::create({engine::DelayTime::create(3.0f), engine::Hide::create()}));
    });
    t->play("Loop", false);
}

// Shows or hides the title beside the certify mark. It needs both a title text and a visible mark,
// so updatePhoto sets the mark's visibility first.
void RoleInfoHUD::showRicherAnimate(RoleInfo& r) {
    engine::Node* certify = child(m_pages[0], "Info/Certify");
    engine::Node* button = child(certify, "Btn");
    engine::Node* title = child(certify, "Title");
    // The mark takes touches only while it shows a title; the layout has it untouchable.
    if (auto* w = dynamic_cast<engine::ui::Widget*>(certify)) w->setTouchEnabled(!r.title.empty() && nodes::shown(certify));
    // Hides what an earlier record with a title may have left visible.
    if (r.title.empty()) {
        nodes::show(button, false);
        nodes::show(title, false);
        return;
    }
    if (!nodes::shown(certify)) return;
    if (auto* w = dynamic_cast<engine::ui::Widget*>(button)) w->setTouchEnabled(true);
    nodes::show(button, true);
    nodes::show(title, true);
    engine::Node* tag = child(title, "Tips/Tag");
    nodes::setText(tag, r.title);
    nodes::show(tag, true);
    // playTitleTips uses the node directly, so a layout without the title has to be caught here.
    if (title != nullptr && nodes::shown(tag)) playTitleTips(title);
}

// Shows up to three pets from the record's maxpower list, in the order the list gives; nothing is
// sorted here. Slots without a pet are hidden, so two pets leave Item_3 invisible.
void RoleInfoHUD::setMaxPetItem(engine::Node* row, RoleInfo& r) {
    if (row == nullptr) return;
    std::vector<std::pair<int32_t, int32_t>> strongest;
    // Without a pet entry or its maxpower part the list stays empty and all three items are
    // hidden.
    if (const auto* pets = petPower(r); pets != nullptr && pets->has_maxpower())
        for (const auto& p : pets->maxpower().power()) strongest.emplace_back(p.uid(), p.fightpower());
    CEnhanceMgr* store = CEnhanceMgr::Instance();
    for (int i = 0; i < 3; ++i) {
        engine::Node* item = child(row, "Item_" + std::to_string(i + 1));
        if (item == nullptr) continue;
        const bool has = static_cast<size_t>(i) < strongest.size();
        item->setVisible(has);
        if (has)
            storeview::setPetIcon(*CPetFightingModel::Instance(), item, store->FindEnhanceInfoByID(strongest[i].first), true,
                                  false, false, false, false);
    }
}

// Redraws the praise panel for the current page: the total, the page number and arrows first, then
// the rows. The early returns come after the header, so that stays right while the rows are
// missing.
void RoleInfoHUD::updatePraiseList() {
    if (m_root == nullptr) return;
    const PraiseInfoManager& praise = PraiseInfoManager::s_Instance;
    nodes::setTextAt(m_praisePanel, "LikeBar/Btn_Like/Num", countText(shownRecord().praiseNum));
    const int64_t total = praise.totalNum();
    // Ten lines make a page, rounded up: 21 praises give (21 + 9) / 10 = 3 pages. With none there
    // is still one page, so the text reads 1/1 on the first page.
    m_praisePageCount = total <= 0 ? 1 : static_cast<int>((total + 9) / 10);
    char pages[32];
    std::snprintf(pages, sizeof pages, "%d/%d", m_praisePage, m_praisePageCount);
    nodes::setTextAt(m_praisePanel, "Main/PageNum", pages);
    nodes::showAt(m_praisePanel, "Main/Btn_L", m_praisePage > 1);
    nodes::showAt(m_praisePanel, "Main/Btn_R", m_praisePage < m_praisePageCount);
    if (m_praiseList == nullptr) return;
    m_praiseList->removeAllItems();
    // A page whose data is not there yet leaves the list empty, since the old rows were removed
    // just before.
    if (!praise.getHaveInfoByPage(m_praisePage)) return;
    const PraisePageInfo* page = praise.getPraiseInfoByPage(m_praisePage);
    if (page == nullptr) return;
    // The count comes with the data, so it is clamped to the array size before it serves as a
    // bound for page->lines.
    const int rows = std::clamp<int>(page->count, 0, PraisePageInfo::kLines);
    // Each list item holds five people. With 7 lines there are (7 + 4) / 5 = 2 items, and the
    // second one shows two cells and hides three.
    for (int r = 0; r < (rows + 4) / 5; ++r) {
        m_praiseList->pushBackDefaultItem();
        engine::ui::Widget* item = m_praiseList->getItems().back();
        item->setVisible(true);
        for (int j = 0; j < 5; ++j) {
            const int k = r * 5 + j;
            engine::Node* who = child(item, std::to_string(j + 1));
            nodes::show(who, k < rows);
            if (who == nullptr || k >= rows) continue;
            const PraiseLineInfo& line = page->lines[static_cast<size_t>(k)];
            nodes::setTextAt(who, "Name", RoleInfoManager::getSimpleName(line.nickName));
            storeview::setHeadIcon(RoleInfoManager::s_Instance, child(who, "Head"), static_cast<uint32_t>(line.headIcon), "",
                                   line.customHeadIcon, 1, false, line.vipLevel, line.frozen);
            nodes::setTextAt(who, "Num", countText(static_cast<uint32_t>(line.praiseNum)));
        }
    }
}
