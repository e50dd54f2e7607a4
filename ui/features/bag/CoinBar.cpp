/*
 * Draws a bar of three currency cells, plays the effects of gains on them and opens the matching
 * purchase when a plus button is pressed. show() assigns a type to each cell, and the setters then
 * write store amounts into the cells whose type matches. Each written figure is also kept as the
 * tag of its number node, and the gain effects read it back to know what the player sees. A gain
 * first lowers the figure by the amount gained; events inside the skeleton animation then start a
 * scheduled count up to the stored amount. Figures held back by a running effect or count are
 * settled when both have ended.
 */
#include "ui/features/bag/CoinBar.h"

#include <sys/time.h>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <optional>

#include "config/Role/ProfileRecords.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/ServerSettings.h"
#include "data/StoreSlots.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "platform/DeviceManager.h"
#include "shop/shop.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/bag/BuyConform.h"
#include "ui/features/bag/BuyPhysicalView.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetCalls.h"
#include "ui/neighbours/PveStageCalls.h"
#include "ui/neighbours/WindowNames.h"
#include "ui/store/RechargeAsk.h"
#include "util/TextFormatUtil.h"
#include "ui/neighbours/OpeningWays.h"
#include "ui/neighbours/WindowOpening.h"

using engine::ui::TouchEventType;
using ui::neighbours::Neighbour;

namespace coinbar {

constexpr const char* kCellNames[3] = {"Cell_1", "Cell_2", "Cell_3"};
constexpr const char* kSpace = "Space";
constexpr int kWeekSeconds = 604800;
constexpr int kLevelRowSuffix = 100;
// Level rows have the id level * 10000 + 100, so this suffix, 10000 larger, addresses the
// following level: for level 7 the ids are 70100 and 80100.
constexpr int kNextLevelRowSuffix = 10100;
constexpr int kTextMissingLevel = 5058;
constexpr int kTextCoinLimit = 5039;
constexpr int kTextExpLimit = 5053;
constexpr int kTextNoMonthCard = 10906;
constexpr int kTextMonthCardDays = 10905;
constexpr int kTextExpMushConfirm = 245;
constexpr int kTextStaminaTitle = 10820;
constexpr int kTextStaminaTips = 10821;
constexpr int kJumpPetEgg = 31000;
constexpr int kRechargePage = 2;
constexpr int kCoinSound = 69;
constexpr int kBootySound = 68;
constexpr int kExpSound = 167;

constexpr unsigned kAdd = CoinBar::kShowAdd;
constexpr unsigned kNum = CoinBar::kShowNum;
constexpr unsigned kInfo = CoinBar::kShowInfo;
constexpr unsigned kLimit = CoinBar::kShowLimit;
constexpr unsigned kLevel = CoinBar::kShowLevel;
constexpr unsigned kProcess = CoinBar::kShowProcessBar;

// In the order of the type values, from 1.
constexpr CoinBar::TypeRow kTypes[] = {
    {COINBAR_COIN, 0, "coin_1.png", 5028, 5029, kAdd | kNum | kLimit, true},
    {COINBAR_BOOTY, 0, "coin_2.png", 5026, 5027, kAdd | kNum, true},
    {COINBAR_LEVEL, 0, "coin_0.png", 5024, 5025, kNum | kLimit | kLevel | kProcess, false},
    {COINBAR_MONTH_CARD, 0, "coin_4.png", 5034, 5035, kInfo | kAdd, true},
    {COINBAR_MUSHROOM, 0, "coin_5.png", 5032, 5033, kAdd | kNum, true},
    {COINBAR_CHICKEN, 0, "coin_6.png", 5042, 5040, kNum, false},
    {COINBAR_DRAGON_COIN, 0, "coin_7.png", 5043, 5041, kNum, false},
    {COINBAR_CHICKEN_KEY, CoinBar::kChickenKeyItem, "coin_21.png", 0, 0, kAdd | kNum, true},
    {COINBAR_EXP_MUSH, CoinBar::kExpMushItem, "coin_22.png", 0, 0, kAdd | kNum, true},
    {COINBAR_BEKON_GEM, 0, "wi_icon-low_a.png", 93502, 93503, kAdd | kNum, true},
    {COINBAR_BEKON_JADE, 0, "wi_icon-high_a.png", 93504, 93505, kAdd | kNum, true},
    {COINBAR_PHYSICAL, CoinBar::kStaminaItem, "icon_chicken.png", 0, 0, kAdd | kNum, true},
    {COINBAR_CUBE, CoinBar::kCubeItem, "icon_world.png", 0, 0, kAdd | kNum, true},
    {COINBAR_SLOT_REWARD, CoinBar::kSlotRewardItem, nullptr, 0, 0, kAdd | kNum, true},
};

ItemManager& items() { return ItemManager::s_pItemManager; }

const config::item::BaseItemConfig* itemRecord(int id) {
    return zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(id);
}

// Null while there is no lobby; the dialogs are added to this node, so their openers return early
// without it.
engine::Node* lobby() { return Neighbour<ui::neighbours::LobbyMatchCalls>::get().lobbyNode(); }
ui::neighbours::PetCalls& pets() { return Neighbour<ui::neighbours::PetCalls>::get(); }

// Clamps instead of wrapping: a value one above INT_MAX becomes INT_MAX. The differences below are
// computed in 64 bits and come back to int through this.
int saturate(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// A level row by a 64-bit id: an id outside the int range has no row.
const config::Role::LevelConfig* levelRow(int64_t id) {
    if (id < INT_MIN || id > INT_MAX) return nullptr;
    return zeph::xconf::TableConfigs::get<config::Role::LevelConfig>(static_cast<int>(id));
}

// The clock counts in milliseconds; the stamina times are in seconds.
int64_t nowSeconds() { return CTimeMgr::Instance()->GetCurTime() / 1000; }

// The server time in milliseconds within the week.
int pressTime() {
    struct timeval tv {};
    CTimeMgr::Instance()->GetCurTime(&tv, nullptr);
    // The second modulo keeps the result in range for a negative time as well: -1 gives 604799.
    // The largest result is 604799999 ms, which fits an int.
    const int64_t inWeek = ((static_cast<int64_t>(tv.tv_sec) % kWeekSeconds) + kWeekSeconds) % kWeekSeconds;
    return static_cast<int>(inWeek * 1000 + static_cast<int64_t>(tv.tv_usec) / 1000);
}

using Stamina = ui::neighbours::PveStageCalls::Stamina;

Stamina staminaModel() { return Neighbour<ui::neighbours::PveStageCalls>::get().stamina(); }

// The stamina grown since the stored value, never beyond the maximum; no growth without an
// interval, or while the stored time lies ahead of the clock.
int currentStamina(const Stamina& s, int64_t now) {
    // A stored value at or above the maximum is returned unchanged, so stamina beyond the maximum
    // is shown in full and not cut down.
    if (s.stored >= s.maximum || s.intervalSeconds <= 0) return s.stored;
    // With 20 stored, a maximum of 60, an interval of 300 s and 700 s passed, 700 / 300 gives 2
    // whole points and the answer is 22.
    const int64_t grown = std::max<int64_t>(0, now - s.baseSeconds) / s.intervalSeconds;
    return static_cast<int>(std::min<int64_t>(s.maximum, int64_t{s.stored} + grown));
}

// Seconds to the next point; a stored time ahead of the clock waits the whole interval.
int64_t secondsToNextPoint(const Stamina& s, int64_t now) {
    const int64_t since = now - s.baseSeconds;
    if (since < 0) return s.intervalSeconds;
    // With an interval of 300 s and 700 s passed, 700 % 300 is 100, so 200 s remain. The interval
    // must not be 0 here; physicalTimeUpdate calls this only after checking that it is positive.
    return s.intervalSeconds - since % s.intervalSeconds;
}

// The amount goes into the node's tag beside the text, because the text may be a form such as
// "22/60". Whatever changes a figure that can climb should come through here, or the effects start
// from an old number.
void writeNum(engine::Node* cell, int amount, const std::string& text) {
    engine::Node* num = nodes::child(cell, "Bar/Num");
    nodes::setText(num, text);
    if (num != nullptr) num->setTag(amount);
}

// Reads back what writeNum stored; -1 stands for no number node, and writeAnimated does not count
// up from it.
int shownAmount(engine::Node* cell) {
    engine::Node* num = nodes::child(cell, "Bar/Num");
    return num != nullptr ? num->getTag() : -1;
}

// A null node or one that is not a loading bar is ignored, since the cast gives null for both.
void setPercent(engine::Node* bar, float percent) {
    if (auto* b = dynamic_cast<engine::ui::LoadingBar*>(bar)) b->setPercent(percent);
}

engine::ui::Widget* addButton(engine::Node* cell) {
    return nodes::childAs<engine::ui::Widget>(cell, "Bar/Btn_Add");
}

}  // namespace coinbar

// The effects of one kind of gain.
struct CoinBar::GainRow {
    const char* first;
    const char* second;
};

namespace coinbar {

constexpr const char* kSpine = "Spine/HuoDeHuoBi/";

struct GainFiles {
    COINBAR_TYPE type;
    CoinBar::GainRow row;
};

const GainFiles kGains[] = {
    {COINBAR_COIN, {"Jinbi_dh", "Jinbi_glow"}},
    {COINBAR_BOOTY, {"zuanshi_dh", "zuanshi_glow"}},
    {COINBAR_LEVEL, {"jingyan_dh", "jingyan_glow"}},
    {COINBAR_EXP_MUSH, {"jingyangu_dh", "jingyangu_glow"}},
};

// The gain handlers dereference the result without a check, so the coin, booty, level and exp
// mushroom rows have to stay in the table.
const CoinBar::GainRow* gainRow(COINBAR_TYPE type) {
    for (const GainFiles& g : kGains)
        if (g.type == type) return &g.row;
    return nullptr;
}

// The skeleton data and its atlas share one base name and differ in the extension.
engine::SkeletonAnimation* makeSkeleton(const char* name) {
    const std::string base = std::string(kSpine) + name;
    return engine::SkeletonAnimation::createWithJsonFile(base + ".json", base + ".atlas", 1.f);
}

}  // namespace coinbar

// The type value is also the position in the table, counted from 1: type 1 reads entry 0. A new
// type therefore needs its row at the matching place, and the upper bound here has to follow.
const CoinBar::TypeRow* CoinBar::typeRow(int type) {
    if (type < COINBAR_COIN || type > COINBAR_SLOT_REWARD) return nullptr;
    return &coinbar::kTypes[type - 1];
}

CoinBar* CoinBar::create() { return engine::createObject<CoinBar>(); }

CoinBar::~CoinBar() = default;

// Only the subscriptions are made here; the nodes are built by the first show().
bool CoinBar::init() {
    if (!engine::Node::init()) return false;
    subscribe();
    return true;
}

void CoinBar::subscribe() {
    m_redraw.open();
    // The gains, which play their effects on the cells.
    // The role's experience comes with its sync, whoever asked for it.
    m_notices.onStateEvent(&LogicEventSystem::RoleExpChange, [this](const LogicEventArgs& a) { onGetExp(a); });
    // Coins and booty play their effects once the reward popup has closed.
    m_notices.onEvent(&LogicEventSystem::RewardPopupClosed, [this](const LogicEventArgs& a) { onGetCoin(a); });
    m_notices.onEvent(&LogicEventSystem::ExpMushGain, [this](const LogicEventArgs& a) { onGetExpMushCount(a); });
}

// Refreshes the figures for the types already set; it neither changes the types nor resets the
// cells as show() does.
void CoinBar::drawCounts() {
    // The money and the exp mushrooms: a cell whose gain plays, or whose count climbs, keeps its
    // figure and counts on toward the amount held now; the money waits while a reward plays.
    drawGainCount(COINBAR_COIN, coinbar::items().getCoinNum(), m_updateView);
    drawGainCount(COINBAR_BOOTY, coinbar::items().getBootyNum(), m_updateView);
    drawGainCount(COINBAR_EXP_MUSH, coinbar::items().getItemNum(kExpMushItem), true);
    // Dragon coins and chickens have no counting animation, so they are simply skipped while
    // updates are held and catch up in the redraw that setUpdateView(true) asks for.
    if (m_updateView) {
        setDragonCoinNum();
        setChickenNum();
    }
    for (int i = 0; i < 3; ++i)
        if (m_types[i] == COINBAR_COIN || m_types[i] == COINBAR_LEVEL) setWeekLimit(m_cells[i], m_types[i]);
    setUserLevelInfo();
    setMonthCardInfo();
    setMushroomNum();
    setSlotRewardNum();
    setChickenKeyNum();
    setBekonGemCount(coinbar::items().getBekonGemNum(), false);
    setBekonJadeCount(coinbar::items().getBekonJadeNum(), false);
    // Stamina is worked out from the stored value and the clock, because it grows between two
    // messages from the server.
    setPhysicalCount(coinbar::currentStamina(coinbar::staminaModel(), coinbar::nowSeconds()), false);
    setCubeCount(coinbar::items().getItemNum(kCubeItem), false);
}

engine::Timeline* CoinBar::getHitTimeline(int index) const {
    return index >= 0 && index < 3 ? m_hitTimelines[index].get() : nullptr;
}
engine::Timeline* CoinBar::getValueUpTimeline(int index) const {
    return index >= 0 && index < 3 ? m_valueUpTimelines[index].get() : nullptr;
}
engine::SkeletonAnimation* CoinBar::getFirstEffect(int index) const {
    return index >= 0 && index < 3 ? m_firstEffects[index] : nullptr;
}
engine::SkeletonAnimation* CoinBar::getSecondEffect(int index) const {
    return index >= 0 && index < 3 ? m_secondEffects[index] : nullptr;
}

// show() calls this while m_root is null, so a failed load is tried again on the next show().
// Until it succeeds m_cells stay null, which setCoinCell and writeAmount check for.
bool CoinBar::build() {
    m_root = HelpFunc::CreateUINode(kLayout, false);
    if (m_root == nullptr) {
        engine::log("CoinBar: %s does not load", kLayout);
        return false;
    }
    // The sheet of the currency icons: a bar shows them whichever screen loaded it first, or none.
    if (engine::FileUtils::getInstance().isFileExist(kIconSheet))
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kIconSheet);
    addChild(m_root, 0, kRootName);
    for (int i = 0; i < 3; ++i) {
        engine::Node* cell = m_root->getChildByName(coinbar::kCellNames[i]);
        m_cells[i] = cell;
        if (cell == nullptr) {
            engine::log("CoinBar: %s has no %s", kLayout, coinbar::kCellNames[i]);
            // A cell absent from the layout stays null, and the other cells are still set up.
            continue;
        }
        // Each cell gets two timelines of the same layout, one for "Hit" and one for "ValueUp", so
        // that one can play without stopping the other.
        for (auto* line : {&m_hitTimelines[i], &m_valueUpTimelines[i]}) {
            *line = engine::LayoutLoader::createTimeline(kCellLayout);
            if (*line) cell->runAction(line->get());
        }
        if (engine::Node* hot = cell->getChildByName("Btn_Hot")) {
            hot->setTag(i);
            nodes::bindTouch(hot, [this](engine::Ref* s, TouchEventType t) { touchCoinBarTips(s, t); });
        }
        // The back key does the same as a tap on the space beside the tips. touchSpace ignores its
        // sender, so null will do.
        if (engine::Node* tips = cell->getChildByName("Tips"))
            ui::common::addBackKeyListener(tips, [this] { touchSpace(nullptr, TouchEventType::Ended); });
        if (engine::Node* add = coinbar::addButton(cell)) {
            // touchAdd finds the cell, and through it the currency, by this tag.
            add->setTag(i);
            nodes::bindTouch(add, [this](engine::Ref* s, TouchEventType t) { touchAdd(s, t); });
        }
    }
    engine::Node* space = m_root->getChildByName(coinbar::kSpace);
    nodes::bindTouch(space, [this](engine::Ref* s, TouchEventType t) { touchSpace(s, t); });
    // The space takes touches just while tips are open; touchCoinBarTips shows it together with
    // them.
    nodes::show(space, false);
    return true;
}

void CoinBar::show(COINBAR_TYPE t1, COINBAR_TYPE t2, COINBAR_TYPE t3, bool animate, bool) {
    m_animateGains = animate;
    if (m_root == nullptr) build();
    // Copied before m_types is overwritten, as the loop compares old and new types to decide
    // whether tips stay open.
    const std::array<COINBAR_TYPE, 3> before = m_types;
    // The arguments go in reversed: show(COINBAR_COIN, COINBAR_BOOTY, COINBAR_LEVEL) puts the
    // level in Cell_1, booty in Cell_2 and coins in Cell_3.
    m_types = {t3, t2, t1};
    for (int i = 0; i < 3; ++i) {
        // Tips the player opened on a cell that keeps its currency stay open through a redraw.
        const bool keepTips = before[i] == m_types[i] && m_cells[i] != nullptr && nodes::shown(nodes::child(m_cells[i], "Tips"));
        // Resetting the cell hides its tips, so whether they were open has to be read before this
        // call.
        setCoinCell(i, m_types[i]);
        if (keepTips) nodes::showAt(m_cells[i], "Tips", true);
        if (m_types[i] == COINBAR_PHYSICAL) {
            // Called once directly, so the countdown is right at once and not after the first
            // one-second tick.
            physicalTimeUpdate(0.f);
            setPhysicalTimeSchedule(true);
        }
    }
    setUserLevelInfo();
    setMonthCardInfo();
    // Passing false writes the amount without counting up: cells that have just been assigned
    // start from the true figure.
    setCoinNum(coinbar::items().getCoinNum(), false);
    setBootyNum(coinbar::items().getBootyNum(), false);
    setMushroomNum();
    setSlotRewardNum();
    setChickenNum();
    setDragonCoinNum();
    setChickenKeyNum();
    setExpMushNum(coinbar::items().getItemNum(kExpMushItem), false);
    setBekonGemCount(coinbar::items().getBekonGemNum());
    setBekonJadeCount(coinbar::items().getBekonJadeNum());
    setPhysicalCount(coinbar::currentStamina(coinbar::staminaModel(), coinbar::nowSeconds()));
    setCubeCount(coinbar::items().getItemNum(kCubeItem));
    // Effects belong to a cell index, not to a currency, so those left from the previous types
    // must not stay on cells that may now show something else.
    dropEffects();
    setCascadeOpacityEnabledRecursively(true);
}

// The slots are set to null as well as the nodes removed; the completion callback and settleGain
// both test the slots to see whether an effect is still there.
void CoinBar::dropEffects() {
    for (auto* list : {&m_firstEffects, &m_secondEffects})
        for (engine::SkeletonAnimation*& e : *list) {
            if (e != nullptr) e->removeFromParent();
            e = nullptr;
        }
}

// Switching on redraws straight away, because figures that changed meanwhile were not written.
// Switching off changes nothing on screen.
void CoinBar::setUpdateView(bool on) {
    if (on == m_updateView) return;
    m_updateView = on;
    if (on) m_redraw.redraw();
}

void CoinBar::setCoinCell(int index, COINBAR_TYPE type) {
    if (index < 0 || index > 2 || m_cells[index] == nullptr) return;
    engine::Node* cell = m_cells[index];
    cell->setVisible(true);
    coinbar::setPercent(cell->getChildByName("Bar"), 0.f);
    // "Bar/Time" too: a cell that showed stamina keeps no countdown under another type.
    for (const char* path : {"Tips", "Bar/Btn_Add", "Bar/Num", "Bar/Info", "Bar/Time", "ValueUp",
                             "Tips/Limit", "Tips/ProcessBar", "Tips/Level"})
        nodes::showAt(cell, path, false);
    // An empty slot hides the whole cell. Its parts were hidden above, so a later type starts from
    // a clean state.
    if (type == COINBAR_NONE) {
        cell->setVisible(false);
        return;
    }
    const TypeRow* row = typeRow(type);
    if (row == nullptr) return;
    std::string title, info, icon = row->icon != nullptr ? row->icon : "";
    // Types tied to an item take name and description from the item record, the others from text
    // ids. Without a record the title and info stay empty.
    if (row->item != 0) {
        if (const config::item::BaseItemConfig* rec = coinbar::itemRecord(row->item)) {
            title = rec->Name;
            info = rec->Description;
            // Only a row without an icon of its own takes the record's small icon; the slot reward
            // is such a row.
            if (row->icon == nullptr) icon = rec->SmallIcon;
        }
    } else {
        title = nodes::text(row->titleText);
        info = nodes::text(row->infoText);
    }
    nodes::setTextAt(cell, "Tips/Name", title);
    nodes::setTextAt(cell, "Tips/Info", info);
    // With no icon name known, the cell keeps the frame it already has.
    if (!icon.empty()) nodes::loadFrame(nodes::child(cell, "Bar/Icon"), icon);
    const std::pair<unsigned, const char*> shown[] = {
        {coinbar::kAdd, "Bar/Btn_Add"},  {coinbar::kNum, "Bar/Num"},
        {coinbar::kInfo, "Bar/Info"},    {coinbar::kLimit, "Tips/Limit"},
        {coinbar::kLevel, "Tips/Level"}, {coinbar::kProcess, "Tips/ProcessBar"}};
    // All these parts were hidden above, so just the set bits need handling. For coins, kAdd, kNum
    // and kLimit show the plus button, the number and the weekly limit, while the level and
    // progress parts stay hidden.
    for (const auto& [bit, path] : shown)
        if ((row->widgets & bit) != 0) nodes::showAt(cell, path, true);
    if (type == COINBAR_COIN || type == COINBAR_LEVEL) setWeekLimit(cell, type);
    if (type == COINBAR_LEVEL) coinbar::setPercent(nodes::child(cell, "Tips/ProcessBar"), 0.f);
}

// One routine serves both weekly limits: any type other than coins is treated as experience, so
// callers check the type first.
void CoinBar::setWeekLimit(engine::Node* cell, COINBAR_TYPE type) {
    const RoleInfoManager& role = RoleInfoManager::s_Instance;
    const bool coins = type == COINBAR_COIN;
    const std::string text = TextFormatUtil::getSingleton()->formatText(
        nodes::text(coins ? coinbar::kTextCoinLimit : coinbar::kTextExpLimit),
        std::to_string(coins ? role.m_weekCoinNum : role.m_weekExpNum),
        std::to_string(coins ? role.m_weekCoinLimit : role.m_weekExpLimit));
    nodes::setTextAt(cell, "Tips/Limit", text);
}

// Goes through all three cells without stopping, since show() does not forbid the same type in two
// of them.
void CoinBar::writeAmount(COINBAR_TYPE type, int amount) {
    for (int i = 0; i < 3; ++i)
        if (m_types[i] == type && m_cells[i] != nullptr)
            coinbar::writeNum(m_cells[i], amount, std::to_string(amount));
}

void CoinBar::writeAnimated(COINBAR_TYPE type, int amount, bool animated, const char* key,
                            void (CoinBar::*update)(float)) {
    if (!animated) {
        writeAmount(type, amount);
        return;
    }
    // The target is stored before anything is scheduled, because countUp reads it on each tick.
    if (int* target = countTarget(type)) *target = amount;
    for (int i = 0; i < 3; ++i) {
        if (m_types[i] != type || m_cells[i] == nullptr) continue;
        const int shown = coinbar::shownAmount(m_cells[i]);
        // Counting starts only when the figure is at least 2 short: from 100 to 101 is written at
        // once, from 100 to 150 climbs. Lower amounts are also written at once. The sum is in 64
        // bits so that INT_MAX + 1 cannot overflow.
        if (int64_t{shown} + 1 < amount && shown != -1 && m_animateGains) {
            schedule([this, update](float dt) { (this->*update)(dt); }, key);
            // One schedule is enough, as countUp moves each cell of the type.
            return;
        }
        coinbar::writeNum(m_cells[i], amount, std::to_string(amount));
    }
}

void CoinBar::setCoinNum(int amount, bool animated) {
    writeAnimated(COINBAR_COIN, amount, animated, kCoinCountKey, &CoinBar::addCoinEffectUpdate);
}
void CoinBar::setBootyNum(int amount, bool animated) {
    writeAnimated(COINBAR_BOOTY, amount, animated, kBootyCountKey, &CoinBar::addBootyEffectUpdate);
}
void CoinBar::setExpMushNum(int amount, bool animated) {
    writeAnimated(COINBAR_EXP_MUSH, amount, animated, kExpMushCountKey, &CoinBar::addExpMushEffectUpdate);
}
// The flag is ignored for gems, jade and cubes: their amounts are written directly, with no climb.
void CoinBar::setBekonGemCount(int amount, bool) { writeAmount(COINBAR_BEKON_GEM, amount); }
void CoinBar::setBekonJadeCount(int amount, bool) { writeAmount(COINBAR_BEKON_JADE, amount); }
void CoinBar::setCubeCount(int amount, bool) { writeAmount(COINBAR_CUBE, amount); }
void CoinBar::setDragonCoinNum() { writeAmount(COINBAR_DRAGON_COIN, coinbar::items().getDragonNum()); }
void CoinBar::setChickenNum() { writeAmount(COINBAR_CHICKEN, coinbar::items().getChickenNum()); }
void CoinBar::setChickenKeyNum() {
    writeAmount(COINBAR_CHICKEN_KEY, coinbar::items().getItemNum(kChickenKeyItem));
}
void CoinBar::setSlotRewardNum() {
    writeAmount(COINBAR_SLOT_REWARD, coinbar::items().getItemNum(kSlotRewardItem));
}
// The server settings decide which item counts as the mushroom; without the setting, item id 0 is
// looked up.
void CoinBar::setMushroomNum() {
    writeAmount(COINBAR_MUSHROOM, coinbar::items().getItemNum(data::serverSettingInt(kMushroomSetting, 0)));
}

// The text shows the amount with the maximum, such as "22/60", while the tag keeps 22 alone.
void CoinBar::setPhysicalCount(int amount, bool) {
    const int maximum = coinbar::staminaModel().maximum;
    for (int i = 0; i < 3; ++i)
        if (m_types[i] == COINBAR_PHYSICAL && m_cells[i] != nullptr)
            coinbar::writeNum(m_cells[i], amount, std::to_string(amount) + "/" + std::to_string(maximum));
}

// Experience is compared with running totals, not with a per-level count. If this level starts at
// 1000, the next at 1500 and the role has 1250, the fraction is 250 / 500, the bar shows 50 and
// the tips read "250/500".
void CoinBar::setUserLevelInfo() {
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    const int level = coinbar::saturate(self.level);
    const int64_t exp = self.levelExp;
    const config::Role::LevelConfig* here =
        coinbar::levelRow(int64_t{level} * 10000 + coinbar::kLevelRowSuffix);
    const config::Role::LevelConfig* next =
        coinbar::levelRow(int64_t{level} * 10000 + coinbar::kNextLevelRowSuffix);
    const bool rows = here != nullptr && next != nullptr;
    // Equal starts would divide by zero: such a level shows as full.
    float fraction = 1.f;
    if (rows && next->TotalExp != here->TotalExp)
        fraction = static_cast<float>(static_cast<double>(exp - here->TotalExp) /
                                      static_cast<double>(int64_t{next->TotalExp} - here->TotalExp));
    // Bounded before the cast, because converting a float beyond the int range is undefined.
    // Experience below the start of the level gives 0, above the next start gives 100.
    const int percent = fraction > 1.f ? 100 : static_cast<int>(std::max(fraction, 0.f) * 100.f);
    const std::string levelText = DeviceManager::s_Instance.ReplaceLv(level, "LV.");
    for (int i = 0; i < 3; ++i) {
        engine::Node* cell = m_cells[i];
        if (m_types[i] != COINBAR_LEVEL || cell == nullptr) continue;
        nodes::setTextAt(cell, "Bar/Num", levelText);
        coinbar::setPercent(cell->getChildByName("Bar"), static_cast<float>(percent));
        if (engine::Node* process = nodes::child(cell, "Tips/ProcessBar")) {
            // Without both level rows there is nothing to divide, so a message replaces the
            // numbers and the bar is full, as fraction keeps its initial 1.
            nodes::setTextAt(process, "Num",
                             rows ? std::to_string(exp - here->TotalExp) + "/" +
                                        std::to_string(int64_t{next->TotalExp} - here->TotalExp)
                                  : nodes::text(coinbar::kTextMissingLevel));
            coinbar::setPercent(process, static_cast<float>(percent));
        }
        nodes::setTextAt(cell, "Tips/Level", levelText);
    }
}

void CoinBar::setMonthCardInfo() {
    const int64_t left = RechargeManager::s_Instance.getMonthCardLeftTime();
    // The time left is in seconds, and a day that has begun counts as a day: 3600 s shows 1 and
    // 90000 s shows 2. Below 1 s the text for having no card is used.
    const std::string text =
        left < 1 ? nodes::text(coinbar::kTextNoMonthCard)
                 : TextFormatUtil::getSingleton()->formatText(nodes::text(coinbar::kTextMonthCardDays),
                                                              std::to_string(left / 86400 + 1));
    for (int i = 0; i < 3; ++i)
        if (m_types[i] == COINBAR_MONTH_CARD) nodes::setTextAt(m_cells[i], "Bar/Info", text);
}

// Everything is recomputed from the clock on each tick and the elapsed time passed in is ignored,
// so late or skipped ticks cause no drift.
void CoinBar::physicalTimeUpdate(float) {
    const coinbar::Stamina model = coinbar::staminaModel();
    const int64_t now = coinbar::nowSeconds();
    const int current = coinbar::currentStamina(model, now);
    // Without an interval stamina never grows, so there is nothing to count down to.
    const bool counting = current < model.maximum && model.intervalSeconds > 0;
    const std::string left =
        counting ? CTimeMgr::TimeToHMS(coinbar::saturate(coinbar::secondsToNextPoint(model, now))) : "";
    for (int i = 0; i < 3; ++i) {
        engine::Node* cell = m_cells[i];
        if (m_types[i] != COINBAR_PHYSICAL || cell == nullptr) continue;
        if (engine::Node* time = nodes::child(cell, "Bar/Time")) {
            // At the maximum the countdown is hidden, and its old text is left alone.
            time->setVisible(counting);
            if (counting) nodes::setText(time, left);
        }
        coinbar::writeNum(cell, current, std::to_string(current) + "/" + std::to_string(model.maximum));
    }
}

void CoinBar::setPhysicalTimeSchedule(bool on) {
    if (on)
        schedule([this](float dt) { physicalTimeUpdate(dt); }, 1.0f, kStaminaKey);
    else
        unschedule(kStaminaKey);
}

void CoinBar::touchCoinBarTips(engine::Ref* sender, TouchEventType type) {
    auto* hot = dynamic_cast<engine::ui::Widget*>(sender);
    // The cell is found as the parent of the touched button, so the button must stay a direct
    // child of its cell.
    engine::Node* cell = hot != nullptr ? hot->getParent() : nullptr;
    if (cell == nullptr) return;
    engine::Node* icon = nodes::child(cell, "Bar/Icon");
    auto showTips = [&](bool visible) {
        nodes::showAt(cell, "Tips", visible);
        nodes::showAt(m_root, coinbar::kSpace, visible);
    };
    switch (type) {
        case TouchEventType::Began:
            // Icons rest at scale 0.9 and grow to 1.0 while pressed; the other branches bring them
            // back to 0.9.
            if (icon != nullptr) icon->runAction(engine::ScaleTo::create(0.1f, 1.0f));
            m_pressStart = coinbar::pressTime();
            break;
        case TouchEventType::Moved:
            // A hard press works as a shortcut to the plus button. Move events keep arriving
            // during the press, so m_hardPress lets the purchase open once and not on each of
            // them.
            if (hot->getTouchForceType() == 1) {
                if (m_hardPress) break;
                m_hardPress = true;
                touchAdd(coinbar::addButton(cell), TouchEventType::Ended);
                showTips(false);
            } else if (coinbar::pressTime() - m_pressStart > kHoldMs) {
                showTips(true);
                m_hardPress = false;
            }
            break;
        case TouchEventType::Ended: {
            if (icon != nullptr) {
                // The press animation is stopped first; if it were still running, it would go on
                // scaling over the value set below.
                icon->stopAllActions();
                icon->setScale(0.9f);
            }
            // Remembered before the reset, so that the release ending a hard press does not open
            // the tips over the purchase.
            const bool hard = m_hardPress;
            m_hardPress = false;
            if (!hard) showTips(true);
            break;
        }
        case TouchEventType::Canceled:
            if (icon != nullptr) icon->runAction(engine::ScaleTo::create(0.1f, 0.9f));
            break;
    }
}

// Closes the tips of every cell, not just one, and hides the space itself so that touches reach
// what lies beneath again.
void CoinBar::touchSpace(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    nodes::showAt(m_root, coinbar::kSpace, false);
    for (engine::Node* cell : m_cells) nodes::showAt(cell, "Tips", false);
}

void CoinBar::hide() { removeFromParent(); }

namespace coinbar {

// The icon of the cell a button sits in; null for a null sender.
engine::Node* senderIcon(engine::Ref* sender) {
    auto* n = dynamic_cast<engine::Node*>(sender);
    return n != nullptr ? nodes::child(n->getParent(), "Bar/Icon") : nullptr;
}

}  // namespace coinbar

void CoinBar::scaleBarButtonMax(engine::Ref* sender) {
    if (engine::Node* icon = coinbar::senderIcon(sender))
        icon->runAction(engine::ScaleTo::create(0.1f, 1.0f));
}

void CoinBar::scaleBarButtonMin(engine::Ref* sender) {
    if (engine::Node* icon = coinbar::senderIcon(sender))
        icon->runAction(engine::ScaleTo::create(0.1f, 0.9f));
}

// Jumps to the resting scale at once, where scaleBarButtonMin animates towards it; running actions
// are stopped so they cannot override it.
void CoinBar::scaleBarButtonReset(engine::Ref* sender) {
    if (engine::Node* icon = coinbar::senderIcon(sender)) {
        icon->stopAllActions();
        icon->setScale(0.9f);
    }
}

// --- buy routes

namespace coinbar {

// The mushroom dialog of types 1 and 5: an open one is re-initialised with 0.
void openMushroomDialog(int newOpening) {
    // Without the server setting, the item record or the lobby nothing opens, and the press has no
    // effect.
    const std::optional<int> id = data::serverSettingNumber(CoinBar::kMushroomShopSetting);
    const config::item::BaseItemConfig* record = id ? itemRecord(*id) : nullptr;
    engine::Node* main = lobby();
    if (record == nullptr || main == nullptr) return;
    // The dialog is found by its name among the lobby's children. A second press therefore refills
    // the open dialog and does not stack another on it.
    if (auto* open = dynamic_cast<BuyConform*>(main->getChildByName(BuyConform::kName))) {
        open->initLayerWithBuyMushroomInfo(record, 0);
        return;
    }
    BuyConform* dialog = ui::neighbours::openWindow<BuyConform>(
        nullptr,
        [](int itemId, int opening) -> BuyConform* {
            // The builder receives the item id and looks the record up itself, so the opening
            // carries plain values and no pointer. It answers null when the dialog cannot be
            // filled, and then nothing is added.
            BuyConform* made = BuyConform::create();
            const config::item::BaseItemConfig* item = itemRecord(itemId);
            return made != nullptr && item != nullptr && made->initLayerWithBuyMushroomInfo(item, opening) ? made : nullptr;
        },
        *id, newOpening);
    if (dialog != nullptr) main->addChild(dialog, CoinBar::kDialogZOrder, BuyConform::kName);
}

// Declared ahead of its body because the registration below takes its address.
void openStaminaDialog();
// The initialiser is run for its effect, during static initialisation; the constant itself is not
// read in this code.
[[maybe_unused]] const bool kStaminaOpensAsTheAppDoes = ui::neighbours::OpeningWays::add<&openStaminaDialog>({});

void openStaminaDialog() {
    engine::Node* main = lobby();
    if (main == nullptr) return;
    // An open stamina dialog is removed and built anew. Calling initLayer on it again would add a
    // second root beside the first, since that method does not take the old one out.
    if (engine::Node* old = main->getChildByName(BuyPhysicalView::kName))
        old->removeFromParentAndCleanup(true);
    BuyPhysicalView* dialog = ui::neighbours::openWindow<BuyPhysicalView>(nullptr, []() -> BuyPhysicalView* {
        BuyPhysicalView* made = BuyPhysicalView::create();
        return made != nullptr &&
                       made->initLayer(CoinBar::kStaminaItem, nodes::text(kTextStaminaTitle), nodes::text(kTextStaminaTips))
                   ? made
                   : nullptr;
    });
    if (dialog != nullptr) main->addChild(dialog, CoinBar::kDialogZOrder, BuyPhysicalView::kName);
}

}  // namespace coinbar

namespace coinbar {

// The egg plan a dialog opened for `openType` makes up the shortfall of: the plan the egg
// machine marked short, 0 for none.
int shortPlanOf(int openType) { return openType != 0 && pets().eggNotEnoughOpenType() == openType ? openType : 0; }

// That plan's shortfall, preset as the count to buy.
void presetEggShortfall(BuyConform& dialog, int shortPlan) {
    // Has to run after the dialog was initialised for its item, because the cap comes from
    // getMaxCount().
    if (shortPlan == 0) return;
    const pto::shop::SEggSystemData_EggSysPlan* plan = pets().eggPlan(shortPlan);
    if (plan == nullptr) return;
    // A discounted amount of at least 1 replaces the normal one. With 9 needed and 4 owned, 5 are
    // missing; if the dialog allows at most 3, the count is preset to 3.
    const int64_t needed = plan->discountnums() >= 1 ? plan->discountnums() : plan->consumeitemnums();
    const int64_t missing = needed - items().getItemNum(plan->consumeitemid());
    dialog.setBuyCount(saturate(std::min<int64_t>(missing, dialog.getMaxCount())));
}

}  // namespace coinbar

// The name is both the lookup key in the lobby and the name given to a new dialog, so gem and jade
// dialogs are kept apart by their names. An item id of 0, which stands for an absent setting,
// opens nothing.
void CoinBar::openShopItem(int itemId, const char* name, int subMode, int openType) {
    const config::item::BaseItemConfig* record = itemId != 0 ? coinbar::itemRecord(itemId) : nullptr;
    engine::Node* main = coinbar::lobby();
    if (record == nullptr || main == nullptr) return;
    if (auto* dialog = dynamic_cast<BuyConform*>(main->getChildByName(name))) {
        // Refilling an open dialog passes 0 as the opening animation, a new one passes 1.
        dialog->initLayerWithBuyItem(record, 0, static_cast<BuyConform::BuyItem>(subMode));
        coinbar::presetEggShortfall(*dialog, coinbar::shortPlanOf(openType));
        return;
    }
    BuyConform* dialog = ui::neighbours::openWindow<BuyConform>(
        nullptr,
        [](int id, int mode, int shortPlan) -> BuyConform* {
            // The shortfall is preset before the dialog is handed back, so it already has its
            // count when it joins the lobby.
            BuyConform* made = BuyConform::create();
            const config::item::BaseItemConfig* item = coinbar::itemRecord(id);
            if (made == nullptr || item == nullptr || !made->initLayerWithBuyItem(item, 1, static_cast<BuyConform::BuyItem>(mode)))
                return nullptr;
            coinbar::presetEggShortfall(*made, shortPlan);
            return made;
        },
        itemId, subMode, coinbar::shortPlanOf(openType));
    if (dialog != nullptr) main->addChild(dialog, kDialogZOrder, name);
}

void CoinBar::touchAdd(engine::Ref* sender, TouchEventType type) {
    const int index = nodes::tagOf(sender);
    // A tag outside 0 to 2 belongs to no cell, and using it would read past m_types.
    if (index < 0 || index > 2) return;
    const COINBAR_TYPE kind = m_types[index];
    if (type == TouchEventType::Began) {
        // A press by hand clears the shortage a screen marked before it called showBuyOneItem.
        if (kind == COINBAR_BEKON_GEM || kind == COINBAR_BEKON_JADE)
            coinbar::pets().setEggNotEnoughOpenType(kNoShortage);
        return;
    }
    // The purchase opens on release; moved and cancelled touches do nothing.
    if (type != TouchEventType::Ended) return;
    switch (kind) {
        case COINBAR_COIN:
            coinbar::openMushroomDialog(1);
            break;
        case COINBAR_MUSHROOM:
            coinbar::openMushroomDialog(0);
            break;
        case COINBAR_BOOTY:
        case COINBAR_MONTH_CARD:
            // Booty and the month card are both bought on the recharge page, so they share one
            // route.
            storeview::askRechargePage(m_asker, coinbar::kRechargePage);
            break;
        case COINBAR_CHICKEN_KEY:
            if (coinbar::lobby() != nullptr)
                Neighbour<ui::neighbours::LobbyFeatureCalls>::get().openNewStore(0, 0, kChickenKeyItem, true);
            break;
        case COINBAR_EXP_MUSH:
            // The Yes only opens the egg machine (which asks for its data): the box names its bar
            // and that window.
            PopBoxesManager::Instance()->showConfirmBox(
                BoxSubject::opening(this, ui::neighbours::windows::kEggMachine, BoxRecheck::nothingElse()),
                nodes::text(coinbar::kTextExpMushConfirm).c_str(),
                [] {
                    Neighbour<ui::neighbours::LobbyJumpCalls>::get().jumpUIByType(coinbar::kJumpPetEgg, "",
                                                                                  nullptr);
                },
                nullptr);
            break;
        case COINBAR_BEKON_GEM:
            // The sub-mode numbers passed to openShopItem are BuyConform::BuyItem values: 1 for
            // gems, 2 for jade, 3 for cubes and 6 for slot rewards.
            openShopItem(data::serverSettingNumber(kGemShopSetting).value_or(0), "BuyPetGem", 1,
                         kGemOpenType);
            break;
        case COINBAR_BEKON_JADE:
            openShopItem(data::serverSettingNumber(kJadeShopSetting).value_or(0), "BuyPetJade", 2,
                         kJadeOpenType);
            break;
        case COINBAR_PHYSICAL:
            coinbar::openStaminaDialog();
            break;
        case COINBAR_CUBE:
            openShopItem(kCubeShopItem, "CUBE", 3, 0);
            break;
        case COINBAR_SLOT_REWARD:
            // Uses the same dialog name as the mushroom dialog, so if one of the two is open, the
            // other refills it and no second dialog appears.
            openShopItem(kSlotRewardShopItem, BuyConform::kName, 6, 0);
            break;
        default:
            break;
    }
}

// Acts as a press on the plus button, but sends the release alone. The press phase would clear the
// shortage mark, and with it the preset count for gems and jade.
void CoinBar::showBuyOneItem(COINBAR_TYPE type) {
    for (int i = 0; i < 3; ++i)
        if (m_types[i] == type)
            if (engine::ui::Widget* add = coinbar::addButton(m_cells[i]))
                touchAdd(add, TouchEventType::Ended);
}

// --- event handlers

int* CoinBar::countTarget(COINBAR_TYPE type) {
    switch (type) {
        case COINBAR_COIN: return &m_countTargets[0];
        case COINBAR_BOOTY: return &m_countTargets[1];
        case COINBAR_EXP_MUSH: return &m_countTargets[2];
        default: return nullptr;
    }
}

const char* CoinBar::countKey(COINBAR_TYPE type) {
    return type == COINBAR_COIN       ? kCoinCountKey
           : type == COINBAR_BOOTY    ? kBootyCountKey
           : type == COINBAR_EXP_MUSH ? kExpMushCountKey
                                      : nullptr;
}

void CoinBar::drawGainCount(COINBAR_TYPE type, int amount, bool write) {
    // The target is updated even when nothing is written, so a count already running heads for the
    // newest amount.
    if (int* target = countTarget(type)) *target = amount;
    if (!write) return;
    const char* key = countKey(type);
    for (int i = 0; i < 3; ++i) {
        if (m_types[i] != type || m_cells[i] == nullptr) continue;
        const bool playing = m_firstEffects[i] != nullptr || m_secondEffects[i] != nullptr;
        // The cell is passed over while its effect plays or its count runs; writing the full
        // amount now would reveal the gain before the animation gets there.
        if (playing || (key != nullptr && isScheduled(key))) continue;
        coinbar::writeNum(m_cells[i], amount, std::to_string(amount));
    }
}

// --- gain effects

void CoinBar::makeEffects(int index, const GainRow& gain) {
    engine::Node* cell = m_cells[index];
    engine::Node* icon = nodes::child(cell, "Bar/Icon");
    engine::Node* bar = nodes::child(cell, "Bar");
    if (icon == nullptr || bar == nullptr) return;
    const std::pair<engine::SkeletonAnimation**, const char*> both[] = {
        {&m_firstEffects[index], gain.first}, {&m_secondEffects[index], gain.second}};
    for (const auto& [slot, file] : both) {
        // An effect still in its slot is reused: playEffects restarts it, and its listeners are
        // already attached.
        if (*slot != nullptr) continue;
        engine::SkeletonAnimation* effect = coinbar::makeSkeleton(file);
        if (effect == nullptr) continue;
        bar->addChild(effect);
        effect->setLocalZOrder(kEffectZOrder);
        // The effect is added to the bar, which is also the icon's parent, so the icon's position
        // can be taken over as it is.
        effect->setPosition(icon->getPosition());
        // Events inside the animation decide when the cell flashes, when the figure climbs and
        // when the "+N" appears.
        effect->setEventListener([this](engine::TrackEntry* e, const engine::SkeletonEvent& ev) {
            CoinAnimationSpineEventCallback(e, ev);
        });
        // A gain's effect goes once it has played, so the bar shows no leftover of it; after the
        // frame, as the skeleton is in its own step here, and only if no new gain replayed it.
        effect->setCompleteListener([this, index, slot = slot, key = std::string(file)](engine::TrackEntry*) {
            scheduleOnce(
                [this, index, slot](float) {
                    engine::SkeletonAnimation* done = *slot;
                    const engine::TrackEntry* now = done != nullptr ? done->getCurrent(0) : nullptr;
                    // The effect stays if dropEffects has already emptied the slot, if it loops,
                    // or if a new gain restarted it, which shows as a track with no completed run.
                    if (done == nullptr || (now != nullptr && (now->loop || now->completions == 0))) return;
                    done->removeFromParent();
                    *slot = nullptr;
                    // The slot must be empty before this call, as settleGain returns early while
                    // an effect is present.
                    settleGain(index);
                    // The figure the gain held back shows what the store holds now.
                    m_redraw.redraw();
                },
                0.f, "effectDone_" + key);
        });
        *slot = effect;
    }
}

void CoinBar::playEffects(int index) {
    // Played once on track 0 without looping, which lets the completion callback remove it
    // afterwards.
    for (engine::SkeletonAnimation* e : {m_firstEffects[index], m_secondEffects[index]})
        if (e != nullptr) e->setAnimation(0, "animation", false);
}

bool CoinBar::onGetCoin(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const Int3Args*>(&args);
    if (!m_animateGains || a == nullptr) return false;
    struct Gain {
        COINBAR_TYPE type;
        int gained;
        int sound;
    };
    for (const Gain& g : {Gain{COINBAR_COIN, a->value1, coinbar::kCoinSound},
                          Gain{COINBAR_BOOTY, a->value2, coinbar::kBootySound}}) {
        // The event carries both gains, value1 for coins and value2 for booty; a part that gained
        // nothing plays no effect.
        if (g.gained < 1) continue;
        for (int i = 0; i < 3; ++i) {
            if (m_types[i] != g.type || m_cells[i] == nullptr) continue;
            makeEffects(i, *coinbar::gainRow(g.type));
            // The store already includes the gain, so the cell is first set back by it: with 1500
            // held and 200 gained it shows 1300. The "hit" event of the effect then counts up to
            // 1500.
            if (g.type == COINBAR_COIN)
                setCoinNum(coinbar::saturate(int64_t{coinbar::items().getCoinNum()} - g.gained), false);
            else
                setBootyNum(coinbar::saturate(int64_t{coinbar::items().getBootyNum()} - g.gained), false);
            playEffects(i);
            data::StoreSlots::sceneManager().playSoundEffect(g.sound);
        }
    }
    return true;
}

bool CoinBar::onGetExp(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const Int2Args*>(&args);
    if (a == nullptr || a->value1 <= 0) return false;
    for (int i = 0; i < 3; ++i) {
        if (m_types[i] != COINBAR_LEVEL || m_cells[i] == nullptr) continue;
        // The amount gained is parked in the tag of the "ValueUp" node until the animation's
        // number event reads it.
        if (engine::Node* up = m_cells[i]->getChildByName("ValueUp")) up->setTag(a->value1);
        makeEffects(i, *coinbar::gainRow(COINBAR_LEVEL));
        playEffects(i);
    }
    return true;
}

bool CoinBar::onGetExpMushCount(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const IntArgs*>(&args);
    if (!m_animateGains || a == nullptr || a->value < 1) return false;
    for (int i = 0; i < 3; ++i) {
        if (m_types[i] != COINBAR_EXP_MUSH || m_cells[i] == nullptr) continue;
        makeEffects(i, *coinbar::gainRow(COINBAR_EXP_MUSH));
        // Set back by the gain before the effect starts, in the same way as coins, so the figure
        // has something to climb.
        setExpMushNum(coinbar::saturate(int64_t{coinbar::items().getItemNum(kExpMushItem)} - a->value),
                      false);
        playEffects(i);
        data::StoreSlots::sceneManager().playSoundEffect(coinbar::kCoinSound);
    }
    return true;
}

void CoinBar::playHit(COINBAR_TYPE type) {
    for (int i = 0; i < 3; ++i)
        if (m_types[i] == type && m_hitTimelines[i]) m_hitTimelines[i]->play("Hit", false);
}

void CoinBar::CoinAnimationSpineEventCallback(engine::TrackEntry*, const engine::SkeletonEvent& event) {
    const std::string& name = event.name;
    // The "+N" events: the part of the gain the cell does not show yet.
    auto addNum = [this](COINBAR_TYPE type, int current, const char* sound) {
        for (int i = 0; i < 3; ++i) {
            if (m_types[i] != type || m_cells[i] == nullptr) continue;
            // The number is the difference between the stored and the shown amount, not the
            // original gain: 1500 held and 1300 shown gives "+200". If the figure has already
            // caught up, nothing appears.
            const int64_t d = int64_t{current} - coinbar::shownAmount(m_cells[i]);
            if (d <= 0) continue;
            setAddNum(type, coinbar::saturate(d));
            data::StoreSlots::sceneManager().playSoundEffect(std::string(sound));
        }
    };
    if (name == "hit_jinbi") {
        playHit(COINBAR_COIN);
        // The stored amount is passed with animation on, which starts the climb from the figure
        // the gain handler set back.
        setCoinNum(coinbar::items().getCoinNum(), true);
    } else if (name == "hit_zuanshi") {
        playHit(COINBAR_BOOTY);
        setBootyNum(coinbar::items().getBootyNum(), true);
    } else if (name == "hit_pvejingyangu") {
        playHit(COINBAR_EXP_MUSH);
        setExpMushNum(coinbar::items().getItemNum(kExpMushItem), true);
    } else if (name == "hit_jingyan") {
        // The level cell just flashes here; setUserLevelInfo writes its figure without a climb.
        playHit(COINBAR_LEVEL);
    } else if (name == "hit_jinbi_shuzi") {
        addNum(COINBAR_COIN, coinbar::items().getCoinNum(), "event:/UI/gaingold");
    } else if (name == "hit_zuanshi_shuzi") {
        addNum(COINBAR_BOOTY, coinbar::items().getBootyNum(), "event:/UI/gaincrystle");
    } else if (name == "hit_jingyan_shuzi") {
        for (int i = 0; i < 3; ++i) {
            engine::Node* up = m_types[i] == COINBAR_LEVEL ? nodes::child(m_cells[i], "ValueUp") : nullptr;
            // A tag below 1 means no gain was parked for this cell, so no "+N" is shown.
            if (up == nullptr || up->getTag() < 1) continue;
            setExpAddNum(up->getTag());
            data::StoreSlots::sceneManager().playSoundEffect(coinbar::kExpSound);
        }
    }
}

void CoinBar::setAddNum(COINBAR_TYPE type, int n) {
    for (int i = 0; i < 3; ++i) {
        if (m_types[i] != type || m_cells[i] == nullptr) continue;
        engine::Node* up = m_cells[i]->getChildByName("ValueUp");
        nodes::show(up, true);
        nodes::setText(up, "+" + std::to_string(n));
        // The timeline is restarted for each new number; settleGain hides the node again once the
        // gain is over.
        if (m_valueUpTimelines[i]) m_valueUpTimelines[i]->play("ValueUp", false);
    }
}

void CoinBar::setCoinAddNum(int n) { setAddNum(COINBAR_COIN, n); }
void CoinBar::setBootyAddNum(int n) { setAddNum(COINBAR_BOOTY, n); }
void CoinBar::setExpAddNum(int n) { setAddNum(COINBAR_LEVEL, n); }

// One tick of a climb. Each step is 9% of the distance plus 1, rounded down: with 1500 as target
// and 1350 shown, 150 * 0.09 + 1 gives 14, so 1364 is next, then 1377. Steps shrink near the end
// but are at least 1, so the target is reached.
void CoinBar::countUp(COINBAR_TYPE type, const char* key) {
    const int* aim = countTarget(type);
    const int target = aim != nullptr ? *aim : 0;
    bool done = false;
    for (int i = 0; i < 3; ++i) {
        if (m_types[i] != type || m_cells[i] == nullptr) continue;
        const int shown = coinbar::shownAmount(m_cells[i]);
        if (shown < target) {
            const int64_t d = int64_t{target} - shown;
            const int64_t step =
                std::min<int64_t>(d, static_cast<int64_t>(static_cast<double>(d) * 0.09 + 1));
            const int next = coinbar::saturate(shown + step);
            coinbar::writeNum(m_cells[i], next, std::to_string(next));
        } else {
            // Also covers an amount that fell below the figure during the climb: the cell drops
            // straight to the target.
            coinbar::writeNum(m_cells[i], target, std::to_string(target));
            done = true;
        }
    }
    // No cell of the type left (a later show): nothing to count.
    bool any = false;
    for (COINBAR_TYPE t : m_types) any = any || t == type;
    // Unscheduled before settleGain is called, because that method does nothing while the key is
    // still scheduled.
    if (done || !any) unschedule(key);
    if (done)
        for (int i = 0; i < 3; ++i)
            if (m_types[i] == type) settleGain(i);
}

// Hides the "+N" once both effects are gone and no count is running. The end of an effect and the
// end of a count both call it, so whichever comes last does the hiding. Types without a count key,
// such as the level, wait for their effects alone.
void CoinBar::settleGain(int index) {
    if (index < 0 || index >= 3 || m_cells[index] == nullptr) return;
    if (m_firstEffects[index] != nullptr || m_secondEffects[index] != nullptr) return;
    const char* count = countKey(m_types[index]);
    if (count != nullptr && isScheduled(count)) return;
    nodes::showAt(m_cells[index], "ValueUp", false);
}

// These three give the scheduler functions of the signature it needs; each pairs its type with the
// key that countUp cancels, so the pair must match the one in writeAnimated's callers.
void CoinBar::addCoinEffectUpdate(float) { countUp(COINBAR_COIN, kCoinCountKey); }
void CoinBar::addBootyEffectUpdate(float) { countUp(COINBAR_BOOTY, kBootyCountKey); }
void CoinBar::addExpMushEffectUpdate(float) { countUp(COINBAR_EXP_MUSH, kExpMushCountKey); }
