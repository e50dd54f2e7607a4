// Lobby clocks and animations: the sale gift's countdown, the jewel-box chest's daily reset,
// the preorder gift, the activity-mode button's picture, the pieces-obtained queue, the gift
// windows' opening replay and the new fight-reward box hint.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/pet/PetRecords.h"
#include "common/common.pb.h"
#include "data/Neighbours.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleClamp.h"
#include "data/role/RoleInfoManager.h"
#include "data/item/ItemManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "mapeditor/mapeditor.pb.h"
#include "recharge/recharge.pb.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "util/TextFormatUtil.h"
#include "ui/lobby/MainScene.h"
#include "ui/store/ItemCells.h"

namespace {

using nodes::show;

// Row 300240 of SvrGameConfig. Its Value is read as three numbers split by colons, hour first.
constexpr int kResetTimeRow = 30 * 10000 + 240;
// The reset time could not be read: the countdown stays off.
constexpr int32_t kResetUnknown = -2;
constexpr float kRechargeRefreshDelay = 3.0f;
constexpr float kTomorrowInterval = 1.0f;
constexpr float kFirstPieceDelay = 0.1f;
constexpr float kPieceSpacing = 1.0f;
// The order matters: updateActiveGameImage reads index 0, 1 and 2 as b, a and c and walks its
// open[] array in the same order, so a swapped entry would change which picture and title a map
// gets.
constexpr int kActivityMaps[3] = {20223, 480223, 120223};

// A null node, or one that is not a Text, is skipped by the cast. Hours are not wrapped at 24, so
// 90061 seconds reads 25:01:01. The caller has to pass zero or more, since a negative value would
// put a minus sign into the fields.
void writeHMS(engine::Node* n, int64_t seconds) {
    auto* t = dynamic_cast<engine::ui::Text*>(n);
    if (t == nullptr) return;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds % 3600 / 60), static_cast<long long>(seconds % 60));
    t->setString(buf);
}

// A map is open now when a map-open record of it has open time 0.
bool mapOpenNow(int mapId) {
    // A map may have several records. One with open time 0 is enough, whatever the others say, and
    // a map without a record counts as closed.
    for (const SOpenInfo& o : CTimeMgr::Instance()->mapOpenInfos)
        if (o.mapId == mapId && o.openTime == 0) return true;
    return false;
}

}  // namespace

namespace lobby {

// Reads the number at the start of the text without throwing: "12abc" gives 12, and a text with no
// number there gives 0. Values beyond 64 bits stick at an end of the range instead of wrapping.
int64_t toInt64(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // std::from_chars takes a minus but no plus, and skips no blanks, so both are stepped over by
    // hand first.
    if (i < text.size() && text[i] == '+') ++i;
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
    // On overflow from_chars leaves v as it was, so the direction has to come from the text:
    // twenty nines give the largest int64_t, the same with a minus in front the smallest.
    if (ec == std::errc::result_out_of_range)
        return text.find('-') == std::string::npos ? std::numeric_limits<int64_t>::max()
                                                   : std::numeric_limits<int64_t>::min();
    if (ec != std::errc()) return 0;
    return static_cast<int64_t>(v);
}

// Clamps where a plain cast would wrap: 3000000000 gives 2147483647, not a negative number.
int32_t toInt(const std::string& text) {
    const int64_t v = toInt64(text);
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace lobby

// m_nJewelBoxResetHMS[0] doubles as the state: -1 means the row has not been read yet,
// kResetUnknown that reading it failed, and 0 to 23 is the hour. So the row is parsed once, and a
// bad one logged once, however often this runs.
void MainScene::updateJewelBoxResetTime() {
    auto* text = dynamic_cast<engine::ui::Text*>(m_pChestTimeText);
    if (text == nullptr) return;
    if (m_nJewelBoxResetHMS[0] == -1) {
        const auto* row = zeph::xconf::TableConfigs::get<config::common::SvrGameConfig>(kResetTimeRow);
        std::vector<std::string> parts;
        if (row != nullptr) {
            // Keeps the piece after the last colon too: "5:00:00" gives three parts, an empty
            // Value gives a single empty part and so counts as short. Parts past the third are
            // ignored.
            size_t from = 0;
            for (;;) {
                const size_t colon = row->Value.find(':', from);
                parts.push_back(row->Value.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
                if (colon == std::string::npos) break;
                from = colon + 1;
            }
        }
        if (parts.size() < 3) {
            // Without a reset time there is nothing to count down to, and no reset to run.
            engine::log("MainScene: the chest reset time (row %d) is missing or short; no countdown\n", kResetTimeRow);
            // Differs from -1, so the next call does not read and log again, and is below 0, so
            // that call stops at the check under this block.
            m_nJewelBoxResetHMS[0] = kResetUnknown;
            return;
        }
        // Kept inside the clock's ranges so the remainders below stay non-negative.
        const int32_t limits[3] = {23, 59, 59};
        // A part that is not a number becomes 0 through toInt, and an hour of 25 becomes 23.
        // Writing index 0 also ends the unread state.
        for (int i = 0; i < 3; ++i) m_nJewelBoxResetHMS[i] = std::clamp(lobby::toInt(parts[static_cast<size_t>(i)]), 0, limits[i]);
    }
    if (m_nJewelBoxResetHMS[0] < 0) return;

    // The clock is in milliseconds. localtime_r converts to the device's time zone, so the reset
    // time is taken as local time.
    const time_t now = static_cast<time_t>(CTimeMgr::Instance()->GetCurTime() / 1000);
    struct tm local {};
    localtime_r(&now, &local);
    // 47 and 119 keep the left side of % positive: the smallest hour difference, -23, becomes 24,
    // and the smallest minute or second difference, -59, becomes 60. With a reset at 5:00:00 and
    // the clock at 3:30:15 the fields are 1, 29 and 44. At the reset second the differences are 0,
    // which gives 23, 59 and 59.
    const int h = (m_nJewelBoxResetHMS[0] - local.tm_hour + 47) % 24;
    const int m = (m_nJewelBoxResetHMS[1] - local.tm_min + 119) % 60;
    // tm_sec can be 60 on a leap second. Uncapped, it would leave the same remainder as second 0.
    const int s = (m_nJewelBoxResetHMS[2] - std::min(local.tm_sec, 59) + 119) % 60;
    // 23:59:59 comes up just when the local time equals the reset time. That lasts one second, and
    // further calls within it write the same zeros again. The first box's counts are cleared
    // before showJewelBoxPanel runs, so the panel code meets the new values. Nothing is cleared
    // while the time text is hidden.
    if (h == 23 && m == 59 && s >= 59 && m_pChestTimeText->isVisible()) {
        JewelBoxData& box = RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0];
        box.boxKeyNums = 0;
        box.openBoxTimes = 0;
        showJewelBoxPanel(false);
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
    text->setString(buf);
}

// --- the time-limited sale gift

void MainScene::updateTimeLimitGiftItemsTime() {
    // The text is the "Tag" child of the sale button, so its parent is the button to show or hide.
    // The layout may lack the button, which leaves this pointer null. Just the first entry of
    // m_limitGiftItems is looked at, and the gift pointer into that list is not kept past the
    // call.
    if (m_pLimitSaleTimeText == nullptr) return;
    engine::Node* button = m_pLimitSaleTimeText->getParent();
    const int64_t now = CTimeMgr::Instance()->GetTimeStamp(nullptr);
    const auto& items = RechargeManager::s_Instance.m_limitGiftItems;
    const pto::recharge::RechargeFiledItem_LimitTimeGiftInfo* gift =
        !items.empty() && items.front().has_limitgift() ? &items.front().limitgift() : nullptr;
    // The end time is not part of this test. A gift that is over passes here and is hidden by the
    // branch below, which also asks for new data.
    const bool active = gift != nullptr && gift->itemlist_size() > 0 &&
                        now >= data::toInt64(gift->begintime());
    show(button, active);
    if (!active) return;
    const int64_t end = data::toInt64(gift->endtime());
    const int64_t remaining = end - now;
    int64_t seconds = 0;
    // For the first second after the end the button stays and shows 00:00:00; from 1000 ms past
    // the end it hides. Before the end, 3725000 ms left gives 3725 seconds, shown as 01:02:05.
    if (remaining <= -1000) {
        show(button, false);
        // Fresh recharge data at most once an hour from here.
        if (now - s_nLastRechargeRefreshTime >= kRechargeRefreshIntervalMs) {
            // Stamped before the delayed request has run, so calls made during its three seconds
            // of delay find the interval already started and schedule nothing more.
            s_nLastRechargeRefreshTime = now;
            scheduleOnce([](float) { RechargeManager::s_Instance.OpenRecharge(1, true); }, kRechargeRefreshDelay,
                         "DelayOpenRecharge");
        }
    } else {
        seconds = std::max<int64_t>(remaining / 1000, 0);
    }
    // Comes after the time check, so a reward already taken hides the button even while the gift
    // is still running.
    if (gift->rewardtaked()) show(button, false);
    writeHMS(m_pLimitSaleTimeText, seconds);
}

// --- the preorder gift

void MainScene::showTomorrowBox() {
    engine::Node* button = widget("Root/BtnBar_2/Btn_Preorder");
    if (button == nullptr) return;
    // Must come before the update, because updateTomorrowTime returns at once for a hidden button.
    // The direct call after scheduling sets the real state now instead of one interval later.
    button->setVisible(true);
    engine::Node::schedule([this](float dt) { updateTomorrowTime(dt); }, kTomorrowInterval, "updateTomorrowTime");
    updateTomorrowTime(0.f);
}

// Once this hides the button, later ticks stop at the guard below, so the button stays hidden
// until showTomorrowBox, or other code, makes it visible again.
void MainScene::updateTomorrowTime(float) {
    engine::Node* button = widget("Root/BtnBar_2/Btn_Preorder");
    engine::Node* tag = button != nullptr ? button->getChildByName("Tag") : nullptr;
    if (button == nullptr || !button->isVisible() || tag == nullptr) return;
    const CStoreDataInfoMgr& store = *CStoreDataInfoMgr::Instance();
    // Status 3 shows the button with Tag_1 and no countdown. Status 2 shows the countdown up to
    // and including the end second, status 4 only while the end is still ahead. Another status, or
    // f being false, hides the button. Both times are cut to whole seconds before they are
    // compared.
    const int s = store.m_tomorrowStatus;
    const int64_t e = store.m_tomorrowEndTime / 1000;
    const int64_t now = CTimeMgr::Instance()->GetCurTime() / 1000;
    const bool f = store.m_tomorrowShown;
    // Past the end there is nothing left to count, so the timer stops. The rest of this pass still
    // runs and sets the final look.
    if (e < now) engine::Node::unschedule("updateTomorrowTime");
    show(button->getChildByName("Tag_1"), s == 3 || (s == 4 && e < now));
    button->setVisible(f && (s == 3 || (s == 2 && e >= now) || (s == 4 && e > now)));
    // Limited to the int range before the narrowing cast: a past end gives 0, and a very distant
    // one cannot wrap to a negative time.
    const int64_t left = std::clamp<int64_t>(e - now, 0, std::numeric_limits<int32_t>::max());
    if (auto* t = dynamic_cast<engine::ui::Text*>(tag)) t->setString(CTimeMgr::TimeToHMS(static_cast<int>(left)));
    tag->setVisible((s == 2 && e >= now) || (s == 4 && e > now));
}

// --- the activity-mode button

void MainScene::updateActiveGameImage(float) {
    // With three maps open the shared look wins. Otherwise the order is b, a, c: if a and c are
    // open, the look of a is used. With none open, look stays null and the previous picture and
    // titles remain.
    const bool b = mapOpenNow(kActivityMaps[0]);
    const bool a = mapOpenNow(kActivityMaps[1]);
    const bool c = mapOpenNow(kActivityMaps[2]);
    // A button picture with its four title flags. Each look below sets exactly one flag, so one
    // title shows at a time.
    struct Look {
        const char* image;
        bool chicken, time, solo, all;
    };
    const Look* look = nullptr;
    static constexpr Look kAll{"_Sennaru/moregame_4.png", false, false, false, true};
    static constexpr Look kChicken{"_Sennaru/card_2.png", true, false, false, false};
    static constexpr Look kTime{"_Sennaru/moregame_5.png", false, true, false, false};
    static constexpr Look kSolo{"_Sennaru/moregame_6.png", false, false, true, false};
    if (b && a && c)
        look = &kAll;
    else if (b)
        look = &kChicken;
    else if (a)
        look = &kTime;
    else if (c)
        look = &kSolo;
    // The picture is loaded once per change, not every frame.
    if (look != nullptr && look->image != m_pActiveGameImage) {
        // Remembered even when the button is missing, so the titles are not switched again until
        // the look changes.
        m_pActiveGameImage = look->image;
        if (auto* button = dynamic_cast<engine::ui::Button*>(m_pChickenButton)) {
            button->loadTextureNormal(look->image);
            button->loadTexturePressed(look->image);
        }
        show(m_pChickenTitleChicken, look->chicken);
        show(m_pChickenTitleTime, look->time);
        show(m_pChickenTitleSolo, look->solo);
        show(m_pChickenTitleAll, look->all);
    }
    // Worked out on each call, outside the picture check, because the first win can change while
    // the open maps stay the same. One open map whose first win is outstanding is enough to show
    // both marks; with no map open both hide.
    bool firstWinToCome = false;
    const bool open[3] = {b, a, c};
    for (int i = 0; i < 3; ++i)
        if (open[i] && !RoleInfoManager::s_Instance.getActivityGameInfo(kActivityMaps[i]).todayFirstWin)
            firstWinToCome = true;
    show(m_pChickenDecor, firstWinToCome);
    show(m_pChickenTag, firstWinToCome);
}

// --- pieces obtained

void MainScene::pushPiecesGetAnims(int itemId) {
    // The map holds, for each item id, the seconds left until it plays. An id already waiting
    // keeps its delay and is not added twice. A new id goes one second behind the longest wait:
    // three pushed together get 0.1, 1.1 and 2.1, and one pushed while another has 0.4 left gets
    // 1.4.
    if (m_mapPiecesGetAnims.count(itemId) != 0) return;
    float base = kFirstPieceDelay;
    for (const auto& [id, delay] : m_mapPiecesGetAnims) base = std::max(base, delay);
    // Since C++17 the right side of an assignment is evaluated first, so empty() is asked before
    // operator[] adds the key. The other way round, the first item would wait 1.1 seconds instead
    // of 0.1.
    m_mapPiecesGetAnims[itemId] = m_mapPiecesGetAnims.empty() ? base : base + kPieceSpacing;
}

// An entry plays once its delay drops below 0, and leaves the queue even if the icon is missing,
// so entries do not pile up. The entries share one Item node, which is why pushPiecesGetAnims
// spaces them out.
void MainScene::updatePiecesAnims(float dt) {
    if (m_mapPiecesGetAnims.empty()) return;
    engine::Node* icon = m_pCollectButton != nullptr ? m_pCollectButton->getChildByName("Icon") : nullptr;
    for (auto it = m_mapPiecesGetAnims.begin(); it != m_mapPiecesGetAnims.end();) {
        it->second -= dt;
        if (it->second >= 0.f) {
            ++it;
            continue;
        }
        if (icon != nullptr) {
            if (engine::Node* item = icon->getChildByName("Item")) {
                item->setVisible(true);
                storeview::setItemView(ItemManager::s_pItemManager, item, it->first, -1, true);
            }
            // The timeline is the action running on the icon under the icon's own tag. Its end
            // callback is set before play, and hides the item again when "Play" is over.
            if (auto* timeline = dynamic_cast<engine::Timeline*>(icon->getActionByTag(icon->getTag()))) {
                timeline->setAnimationEndCallFunc("Play", [this] { piecesAnimCallback(); });
                timeline->play("Play", false);
            }
        }
        // erase hands back the next entry, so the loop steps forward by itself only for entries it
        // keeps.
        it = m_mapPiecesGetAnims.erase(it);
    }
}

void MainScene::piecesAnimCallback() {
    // Looked up again instead of being captured by the callback, so no icon pointer is held for
    // the length of the animation.
    engine::Node* icon = m_pCollectButton != nullptr ? m_pCollectButton->getChildByName("Icon") : nullptr;
    show(icon != nullptr ? icon->getChildByName("Item") : nullptr, false);
}

// --- gift windows' opening animation

void MainScene::playRechargeGiftAnimation() {
    // Each pair is a window's node name and its layout. The window is a child of the scene, and
    // its content is a child of the same name inside it. Windows that are not open are passed
    // over.
    static constexpr std::pair<const char*, const char*> kGiftWindows[] = {
        {"RestrictionView", "Gui/Restrictions.csb"},
        {"TomorrowGiftView", "Gui/PreorderPackage.csb"},
        {"FirstPayHUD", "Gui/FirstRecharge.csb"},
    };
    for (const auto& [name, layout] : kGiftWindows) {
        engine::Node* window = getChildByName(name);
        engine::Node* root = window != nullptr ? window->getChildByName(name) : nullptr;
        if (root == nullptr) continue;
        engine::Timeline* t = engine::LayoutLoader::createTimeline(layout);
        if (t == nullptr) continue;
        root->runAction(t);
        t->play("Birth", false);
    }
}

// --- the new fight-reward box hint

void MainScene::showNewFightRewardBoxAnim() {
    auto& role = RoleInfoManager::s_Instance;
    if (role.m_newFightRewardBox < 1) return;
    if (engine::Node* hint = widget("Root/Battle/FileNode_1")) {
        hint->setVisible(true);
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline("Gui/MainScene_BindTips03.csb")) {
            hint->runAction(t);
            t->play("animation0", false);
        }
    }
    // Cleared even when the hint or its animation could not be found, so a new box is announced at
    // most once and later calls return early until the value is set again.
    role.m_newFightRewardBox = 0;
}

// --- the idle-loot marker and the luck bonus

namespace {

// found is set even if nodes are missing, so the search runs once and the callers have to check
// each pointer they use. m_pPetIdleButton must be wired before the first call, or its null
// children are kept. The pointers are not owned, so found must be cleared if the layout is
// rebuilt.
void findStayNodes(MainScene::StayNodes& n, engine::Node* petIdle, engine::Node* root) {
    n = MainScene::StayNodes();
    n.found = true;
    if (petIdle != nullptr) {
        n.point = petIdle->getChildByName("Point");
        n.num = n.point != nullptr ? n.point->getChildByName("Num") : nullptr;
        n.bar = petIdle->getChildByName("Bar");
        n.effect = petIdle->getChildByName("Effect");
        n.icon1 = petIdle->getChildByName("Icon_1");
        n.icon2 = petIdle->getChildByName("Icon_2");
    }
    n.buff = root != nullptr ? root->getChildByPath("Root/BtnBar_2/Btn_Buff") : nullptr;
    n.buffTag = n.buff != nullptr ? n.buff->getChildByName("Tag") : nullptr;
}

// 24 bytes hold the longest 64-bit number, 20 characters with its sign, and the terminator.
void setNum(engine::Node* n, int64_t v) {
    if (auto* t = dynamic_cast<engine::ui::Text*>(n)) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
        t->setString(buf);
    }
}

}  // namespace

// Turns the time since the stay began into a number of finished loot steps, limits it to
// getPrizeMaxCount, and sets point, bar, effect and icons from the result. A start of 0 or less
// means no stay is running.
void MainScene::updateStayingFlag() {
    if (!m_stayNodes.found) findStayNodes(m_stayNodes, m_pPetIdleButton, m_pRootNode);
    StayNodes& n = m_stayNodes;
    auto& pets = korvo_util::Neighbour<data::PetFightingNeighbour>::get();
    const int64_t start = pets.stayStartMs();
    if (m_pPetIdleButton != nullptr && n.point != nullptr && n.bar != nullptr) {
        const int64_t cap = pets.getPrizeMaxCount();
        const int64_t now = CTimeMgr::Instance()->GetCurTime();
        int64_t count = 0;
        bool timed = false;
        if (start > 0) {
            n.point->setVisible(true);
            n.bar->setVisible(true);
            // The buffer is a member reused between calls, emptied first so that steps of the
            // previous call are not walked again.
            m_stayLootSteps.clear();
            timed = pets.stayLootSteps(m_stayLootSteps);
            int64_t left = (now - start) / 1000;
            // Each step is a length in seconds, taken off the elapsed time in turn. With steps of
            // 60, 60 and 120 and 150 seconds elapsed, 90 and then 30 remain and the count is 2.
            // The comparison is strict, so exactly 60 seconds still count as 0.
            for (int64_t t : m_stayLootSteps) {
                if (!(t < left)) break;
                ++count;
                left -= t;
            }
        }
        const int64_t got = std::min(count, cap);
        if (start > 0 && timed && got >= 1) {
            setNum(n.num, got);
            // got is at least 1 and at most cap here, so the division cannot meet a cap of 0. A
            // full count is set to 100 directly; otherwise the fraction is cut off, and 1 of 3
            // shows as 33.
            const float percent = got == cap ? 100.f : static_cast<float>(got) * 100.f / static_cast<float>(cap);
            if (auto* bar = dynamic_cast<engine::ui::LoadingBar*>(n.bar)) bar->setPercent(static_cast<float>(static_cast<int>(percent)));
            show(n.effect, got == cap);
            if (n.icon1 != nullptr && n.icon2 != nullptr) {
                n.icon1->setVisible(false);
                n.icon2->setVisible(true);
            }
        } else {
            n.point->setVisible(false);
            n.bar->setVisible(false);
            show(n.effect, false);
            // The icons swap back only while a stay is running. Without one they are left as they
            // were.
            if (start > 0 && n.icon1 != nullptr && n.icon2 != nullptr) {
                n.icon1->setVisible(true);
                n.icon2->setVisible(false);
            }
        }
    }
    // The team panel's entertainment point, only once the weapon record has come.
    auto& weapons = korvo_util::Neighbour<data::PetWeaponNeighbour>::get();
    if (const pto::common::SPetWeaponInfo* info = weapons.weaponInfo()) {
        // Pending pets are enough by themselves. Otherwise the record's experience must exceed the
        // level row's Exp, or the total must reach its limit. A missing level row leaves just the
        // limit test. Exp is checked for a negative value before the cast, which would turn it
        // into a huge unsigned number.
        bool w = weapons.hasPendingPets();
        if (!w) {
            const auto* level =
                zeph::xconf::TableConfigs::get<config::pet::PetWeaponLevelConfig>(data::levelRowId(info->level(), 10394));
            w = (level != nullptr && level->Exp >= 0 && static_cast<uint64_t>(level->Exp) < info->exp()) ||
                weapons.getTotalExpNow() >= weapons.getExpLimit();
        }
        if (m_pTeamPanel != nullptr) m_pTeamPanel->showYulePoint(w || start > 0);
    }
}

void MainScene::updateHeroLuckBuff(float) {
    if (!m_stayNodes.found) findStayNodes(m_stayNodes, m_pPetIdleButton, m_pRootNode);
    if (m_stayNodes.buff == nullptr) return;
    int64_t endMs = 0;
    const bool active = korvo_util::Neighbour<data::HeroLuckNeighbour>::get().heroLuckEndMs(endMs);
    m_stayNodes.buff->setVisible(active);
    if (!active) return;
    if (auto* t = dynamic_cast<engine::ui::Text*>(m_stayNodes.buffTag)) {
        // Both times are cut to seconds before subtracting: an end at 10500 ms and a clock at 9900
        // ms give 1, although 600 ms remain.
        const int64_t left = endMs / 1000 - CTimeMgr::Instance()->GetCurTime() / 1000;
        t->setString(CTimeMgr::TimeToHMS(static_cast<int>(std::clamp<int64_t>(left, 0, std::numeric_limits<int32_t>::max()))));
    }
}

// --- the workshop ranking tip

void MainScene::onGetOnTheRankingList() {
    auto& workshop = korvo_util::Neighbour<data::WorkshopNeighbour>::get();
    // The notice is borrowed from the store and read only during this call. The close handler does
    // not capture it but asks the store again, since it may be gone by then.
    const pto::mapeditor::SUpdateMapRank* notice = workshop.pendingMapRank();
    if (notice == nullptr) return;
    // Built before the old tip is removed, so if the layout cannot be loaded an earlier tip stays
    // on screen and the notice is still pending for the next call.
    engine::Node* tip = HelpFunc::CreateScenePart("Gui/CreativeWorkshop_RankList_Tips.csb", true);
    if (tip == nullptr) {
        engine::log("MainScene: the ranking tip layout is missing; the notice waits\n");
        return;
    }
    tip->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const engine::Size& size = getContentSize();
    tip->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    // One tip: a later notice shows its place in place of the earlier one.
    removeChildByName("CreativeWorkshop_RankList_Tips", true);
    // Added after the removal above. In the reverse order two children would share the name, and
    // the removal could take the new tip.
    addChild(tip, 200, "CreativeWorkshop_RankList_Tips");
    if (auto* t = dynamic_cast<engine::ui::Text*>(tip->getChildByPath("Root/Wnd/Main/Tips_1")))
        t->setString(TextFormatUtil::getSingleton()->formatText(lobby::text(100279), static_cast<int>(notice->rank())));
    setNum(tip->getChildByPath("Root/Wnd/Main/Score/Num"), notice->score());
    // The store owns the notice: closing drops it there.
    auto close = [tip](engine::Ref*) {
        // Kept to the end of the frame: the pressed button belongs to the tip.
        tip->retain();
        tip->autorelease();
        tip->removeFromParent();
        auto& store = korvo_util::Neighbour<data::WorkshopNeighbour>::get();
        if (store.pendingMapRank() != nullptr) store.clearPendingMapRank();
    };
    // The three widgets share one close handler, and a path the layout lacks is skipped.
    for (const char* path : {"Root/Wnd/Btn_Close", "Root/Space", "Root/Wnd/Main/Btn_2"})
        if (auto* w = dynamic_cast<engine::ui::Widget*>(tip->getChildByPath(path))) w->addClickEventListener(close);
}
