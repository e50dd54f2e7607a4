#pragma once

// The holy-pet site upgrade window: unlocks a pet's site (level 0 to 1) or raises it (up to
// 10), with the cost of the next step, the fight power before and after, the special-pet
// effect, the answer's animations and the gain panel. A child "pHolyPetWndUp" of its opener.
// The site's level is the card store's, looked up by the pet's id at each draw: the window is
// drawn through the redraw door on every card and currency change. The upgrade guide's steps
// reach it through its notice door.

#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/LayoutLook.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"
#include "logic/logic.pb.h"

#include "config/skill/EnhanceRecords.h"

struct SEnhanceInfoWithConfig;
namespace engine {
class SkeletonAnimation;
struct SkeletonEvent;
struct TrackEntry;
}

class HolyPetWndUp : public engine::Layer {
public:
    using TouchType = engine::ui::TouchEventType;
    using Index = config::skill::EnhanceSiteConsumeIndexConfig;
    using Cost = config::skill::EnhanceSiteConsumeConfig;

    static constexpr const char* kClassName = "HolyPetWndUp";
    static constexpr const char* kLayout = "Gui/02_Ability_HolyPet_Upgrade.csb";
    static constexpr const char* kArrowLayout = "Gui/02_Ability_HolyPet_Upgrade_AnimArrow.csb";
    static constexpr const char* kGainLayout = "Gui/Pet_PowerUp.csb";
    static constexpr int64_t kPressGapMs = 601;
    static constexpr int kTextShort = 1114;
    static constexpr int kTextNotOwned = 1113;
    static constexpr int kTextNotSent = 3004;
    static constexpr int kTextNoWays = 1561;
    static constexpr int kOwnPieces = -170110;
    static constexpr int kCoinItem = 10110;
    static constexpr int kBootyItem = 20110;

    // Milliseconds of a monotonic clock for the press guard; replaceable for tests (null: the
    // steady clock). Returns the previous one.
    using MonotonicClock = int64_t (*)();
    static MonotonicClock setMonotonicClock(MonotonicClock clock);

    // A new window with init() run, autoreleased.
    static HolyPetWndUp* create();
    ~HolyPetWndUp() override;

    bool init() override;
    bool initLayer(int petId, const Index* index, int site, int level, bool fromTips);
    void refreshUI();
    // The site's level as the card store holds it now (the opener's while it holds no record
    // of the pet), then the whole window.
    void drawWindow();
    void freshUnlockView(int level, const Cost* cost);
    void freshUpGradeView(int level, const Cost* cost);
    void freshLvMaxView();
    void freshCoinBar(const Cost* cost);
    void showPetFightPower(int petId, int site);
    static std::string getSiteFrameIconPath(int level);
    static std::string getAccessPetSlotInfo(int level);
    void onClickUpButton(engine::Ref* sender, TouchType type);
    void onClickCloseButton(engine::Ref* sender, TouchType type);
    void onClickGetButton(engine::Ref* sender, TouchType type);
    bool onFreshHolyPet(const LogicEventArgs& args);
    void showSpine(pto::logic::OPTSITE_TYPE type);
    void SpineEventCallbackForUnlock(engine::TrackEntry* entry, const engine::SkeletonEvent& event);
    void SpineEventCallback(engine::TrackEntry* entry, const engine::SkeletonEvent& event);
    void SpineEventCallbackForEnd(engine::TrackEntry* entry, const engine::SkeletonEvent& event);
    void showPowerUpTipsUI();
    bool onCoinChange(const LogicEventArgs& args);
    bool onPetUpGuideClicked(const LogicEventArgs& args);

    int level() const { return m_level; }
    bool affordable() const { return m_affordable; }
    engine::Node* layoutRoot() const { return m_root; }

private:
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    HolyPetWndUp() = default;

    engine::Node* at(const char* path) const;
    void fillPicture(engine::Node* picture, int level, const std::string& frame);
    void fillSkillLine(engine::Node* line, const SEnhanceInfoWithConfig* pet, int sum);
    engine::SkeletonAnimation* playSpine(engine::SkeletonAnimation*& spine, const char* holder, const char* name,
                                         void (HolyPetWndUp::*listener)(engine::TrackEntry*,
                                                                        const engine::SkeletonEvent&));

    engine::Node* m_root = nullptr;
    const Index* m_index = nullptr;
    int m_petId = -1;
    ui::common::Asker m_asker{"HolyPetWndUp", this};
    int m_site = -1;
    int m_level = -1;
    // The level the opener handed over: drawn while the store holds no record of the pet.
    int m_openedLevel = -1;
    ui::common::LayoutLook m_layoutLook;
    bool m_affordable = true;
    // The index's entry for the site; null when the index has none.
    const Index::SiteConsumeConfig* m_siteCost = nullptr;
    engine::SkeletonAnimation* m_unlockSpine = nullptr;
    engine::SkeletonAnimation* m_upSpine1 = nullptr;
    engine::SkeletonAnimation* m_upSpine2 = nullptr;
    engine::SkeletonAnimation* m_upSpine3 = nullptr;
    engine::Node* m_gainPanel = nullptr;
    bool m_fromTips = true;
    int64_t m_lastPress = 0;
    bool m_pressed = false;
    ui::common::RedrawDoor m_redraw{this, [this] { drawWindow(); },
                                    {&LogicEventSystem::EnhanceInfoUpdate, &LogicEventSystem::CurrencyUpdate,
                                     &LogicEventSystem::ItemCountsChange}};
    ui::common::NoticeDoor m_notices{this};
};
