#pragma once

// The strip of three currency cells on top of most lobby screens: each cell shows one kind of
// currency with its live amount, a tips panel on a tap or a long press, and a "+" that starts
// that currency's purchase route. After a reward popup closes, flying-coin effects run over the
// cells and the amounts count up to their new values.

#include <array>
#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"
#include "ui/common/Asker.h"

namespace engine {
class SkeletonAnimation;
class Timeline;
struct SkeletonEvent;
struct TrackEntry;
}  // namespace engine

// Fixed values: callers pass them as numbers.
enum COINBAR_TYPE : int32_t {
    COINBAR_NONE = 0,
    COINBAR_COIN = 1,
    COINBAR_BOOTY = 2,
    COINBAR_LEVEL = 3,
    COINBAR_MONTH_CARD = 4,
    COINBAR_MUSHROOM = 5,
    COINBAR_CHICKEN = 6,
    COINBAR_DRAGON_COIN = 7,
    COINBAR_CHICKEN_KEY = 8,
    COINBAR_EXP_MUSH = 9,
    COINBAR_BEKON_GEM = 10,
    COINBAR_BEKON_JADE = 11,
    COINBAR_PHYSICAL = 12,
    COINBAR_CUBE = 13,
    COINBAR_SLOT_REWARD = 14,
};

namespace coinbar {
// The mushroom purchase dialog on the lobby: an open one is re-initialised with 0, a new one
// opens with `newOpening`; nothing without the mushroom shop's item row or the lobby.
void openMushroomDialog(int newOpening);
}  // namespace coinbar

class CoinBar : public engine::Node {
public:
    static constexpr const char* kLayout = "Gui/01_Node_CoinBar.csb";
    static constexpr const char* kIconSheet = "Gui/hero_info.plist";
    static constexpr const char* kCellLayout = "Gui/01_Node_CoinBar_Cell.csb";
    static constexpr const char* kRootName = "CoinBar";
    static constexpr const char* kStaminaKey = "physicalTimeUpdate";
    static constexpr const char* kCoinCountKey = "addCoinEffectUpdate";
    static constexpr const char* kBootyCountKey = "addBootyEffectUpdate";
    static constexpr const char* kExpMushCountKey = "addExpMushEffectUpdate";
    // A hold opens the tips after this long, in milliseconds.
    static constexpr int kHoldMs = 800;
    static constexpr int kEffectZOrder = 999;
    static constexpr int kDialogZOrder = 200;
    static constexpr int kExpMushItem = 910440110;
    static constexpr int kChickenKeyItem = 900010110;
    static constexpr int kStaminaItem = 310110;
    static constexpr int kCubeItem = 330110;
    static constexpr int kSlotRewardItem = 600720110;
    static constexpr int kMushroomSetting = 3550240;
    static constexpr int kMushroomShopSetting = 3520240;
    static constexpr int kGemShopSetting = 7560240;
    static constexpr int kJadeShopSetting = 7570240;
    static constexpr int kCubeShopItem = 1710110;
    static constexpr int kSlotRewardShopItem = 1950110;
    // The pet egg open type a press by hand leaves as the shortage mark (it names no currency).
    static constexpr int kNoShortage = 5;
    static constexpr int kGemOpenType = 2;
    static constexpr int kJadeOpenType = 4;

    // One row of the type table: what a cell of that type shows.
    struct TypeRow {
        COINBAR_TYPE type;
        int item;          // the item whose record gives the tips texts (and type 14's icon); 0: fixed texts
        const char* icon;  // a sprite frame; null: the item record's second image
        int titleText;
        int infoText;
        unsigned widgets;  // the kShow* bits below
        bool plus;
    };
    static constexpr unsigned kShowAdd = 1u << 0;
    static constexpr unsigned kShowNum = 1u << 1;
    static constexpr unsigned kShowInfo = 1u << 2;
    static constexpr unsigned kShowLimit = 1u << 3;
    static constexpr unsigned kShowLevel = 1u << 4;
    static constexpr unsigned kShowProcessBar = 1u << 5;
    // Null for COINBAR_NONE and for values outside 1 to 14.
    static const TypeRow* typeRow(int type);

    static CoinBar* create();
    CoinBar() = default;
    ~CoinBar() override;
    bool init() override;

    void show(COINBAR_TYPE t1, COINBAR_TYPE t2, COINBAR_TYPE t3, bool animate, bool unused);
    void setUpdateView(bool on);
    void setCoinCell(int index, COINBAR_TYPE type);

    void setCoinNum(int amount, bool animated);
    void setBootyNum(int amount, bool animated);
    void setExpMushNum(int amount, bool animated);
    void setBekonGemCount(int amount, bool animated = false);
    void setBekonJadeCount(int amount, bool animated = false);
    void setPhysicalCount(int amount, bool animated = false);
    void setCubeCount(int amount, bool animated = false);
    void setDragonCoinNum();
    void setChickenNum();
    void setSlotRewardNum();
    void setMushroomNum();
    void setChickenKeyNum();
    void setUserLevelInfo();
    void setMonthCardInfo();

    void physicalTimeUpdate(float dt);
    void setPhysicalTimeSchedule(bool on);

    void touchCoinBarTips(engine::Ref* sender, engine::ui::TouchEventType type);
    void touchSpace(engine::Ref* sender, engine::ui::TouchEventType type);
    void touchAdd(engine::Ref* sender, engine::ui::TouchEventType type);
    void hide();
    void scaleBarButtonMax(engine::Ref* sender);
    void scaleBarButtonMin(engine::Ref* sender);
    void scaleBarButtonReset(engine::Ref* sender);

    void showBuyOneItem(COINBAR_TYPE type);

    bool onGetExp(const LogicEventArgs& args);
    bool onGetCoin(const LogicEventArgs& args);
    bool onGetExpMushCount(const LogicEventArgs& args);

    void CoinAnimationSpineEventCallback(engine::TrackEntry* entry, const engine::SkeletonEvent& event);
    void setCoinAddNum(int n);
    void setBootyAddNum(int n);
    void setExpAddNum(int n);
    void addCoinEffectUpdate(float dt);
    void addBootyEffectUpdate(float dt);
    void addExpMushEffectUpdate(float dt);

    // Read-back for the screens and tests.
    engine::Node* getRoot() const { return m_root; }
    engine::Node* getCell(int index) const { return index >= 0 && index < 3 ? m_cells[index] : nullptr; }
    COINBAR_TYPE getCellType(int index) const {
        return index >= 0 && index < 3 ? m_types[index] : COINBAR_NONE;
    }
    engine::Timeline* getHitTimeline(int index) const;
    engine::Timeline* getValueUpTimeline(int index) const;
    engine::SkeletonAnimation* getFirstEffect(int index) const;
    engine::SkeletonAnimation* getSecondEffect(int index) const;
    bool isUpdateView() const { return m_updateView; }
    bool isAnimateGains() const { return m_animateGains; }

    // The two effect skeletons of one kind of gain.
    struct GainRow;

private:
    bool build();
    void subscribe();
    // Writes an amount into the cells of a type: text and tag of "Bar/Num".
    void writeAmount(COINBAR_TYPE type, int amount);
    void writeAnimated(COINBAR_TYPE type, int amount, bool animated, const char* key,
                       void (CoinBar::*update)(float));
    // One step of a count-up toward the type's target; the last step ends it.
    void countUp(COINBAR_TYPE type, const char* key);
    // The figure a count-up of that type climbs to: the amount the store held at the last draw
    // or animated write. Null for a type that does not count up.
    int* countTarget(COINBAR_TYPE type);
    static const char* countKey(COINBAR_TYPE type);
    // Makes the amount the type's count-up target and, when `write`, writes it into the cells of
    // the type whose gain is not playing or counting.
    void drawGainCount(COINBAR_TYPE type, int amount, bool write);
    void setWeekLimit(engine::Node* cell, COINBAR_TYPE type);
    void setAddNum(COINBAR_TYPE type, int n);
    void playHit(COINBAR_TYPE type);
    // Creates the cell's two effects of that gain when they are missing and the cell has an icon.
    void makeEffects(int index, const GainRow& gain);
    void playEffects(int index);
    void dropEffects();
    // Hides a cell's "+N" once its gain is over: its effects gone and no count of it climbing.
    void settleGain(int index);
    void openShopItem(int itemId, const char* name, int subMode, int openType);

    engine::Node* m_root = nullptr;
    std::array<engine::RefPtr<engine::Timeline>, 3> m_hitTimelines;
    std::array<engine::RefPtr<engine::Timeline>, 3> m_valueUpTimelines;
    std::array<engine::Node*, 3> m_cells{};
    std::array<engine::SkeletonAnimation*, 3> m_firstEffects{};
    std::array<engine::SkeletonAnimation*, 3> m_secondEffects{};
    std::array<COINBAR_TYPE, 3> m_types{COINBAR_NONE, COINBAR_NONE, COINBAR_NONE};
    bool m_hardPress = false;
    // When the press on a cell began (a hold opens its tips); the cell keeps its index as tag.
    int m_pressStart = 0;
    bool m_updateView = true;
    bool m_animateGains = true;
    // The count-ups' targets: coins, booty, exp mushrooms.
    std::array<int, 3> m_countTargets{};
    // The counts the stores hold: the money and exp mushrooms (held while a gain plays or a
    // reward holds the bar), mushrooms, week limits, level, month card, chicken keys, gems, jade,
    // stamina, cubes and slot coins.
    void drawCounts();
    ui::common::RedrawDoor m_redraw{this, [this] { drawCounts(); },
                                    {&LogicEventSystem::CurrencyUpdate, &LogicEventSystem::ExpMushCount,
                                     &LogicEventSystem::MushroomCountUpdate, &LogicEventSystem::DailyDataSync,
                                     &LogicEventSystem::RoleLevelInfoUpdate, &LogicEventSystem::ChickenKeyCount,
                                     &LogicEventSystem::BekonGemCount, &LogicEventSystem::BekonJadeCount,
                                     &LogicEventSystem::RechargeOpen, &LogicEventSystem::UserLevelDataUpdate,
                                     &LogicEventSystem::CubeCountChange, &LogicEventSystem::SlotRewardCount,
                                     &LogicEventSystem::ItemCountsChange}};
    ui::common::NoticeDoor m_notices{this};
    // The recharge page a cell's add button asks for opens on this bar's own answer.
    ui::common::Asker m_asker{"CoinBar", this};
};
