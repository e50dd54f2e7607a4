#pragma once

// The VIP windows: the VIP window with one page per level (picture, progress, privileges, the
// weekly gift and the limited gift bought with booty), the animated level-up announcement and
// the month-card window shown after a month card was paid. Each closes on the back key.

#include <map>
#include <string>

#include "engine/MeantPresses.h"
#include "engine/Node.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"

namespace config::vip {
struct VipConfig;
}
namespace config::petspecial {
struct SpecialEffectConfig;
}
namespace config::item {
struct ItemInfo;
}
namespace engine {
class SkeletonAnimation;
class Timeline;
struct SkeletonEvent;
struct TrackEntry;
}  // namespace engine

// Its page arrows choose a level's page: a press is told by that level ("vip 3"), so a copy
// opened after the player's level moved turns to the same page.
class VIPView : public engine::Layer, public engine::MeantPresses {
public:
    using TouchType = engine::ui::TouchEventType;
    static constexpr const char* kLayout = "Gui/Vip.csb";
    static constexpr const char* kPageLayout = "Gui/Vip_pageview.csb";
    static constexpr float kScrollThreshold = 80.f;
    static constexpr int kNotEnoughBootyText = 217;
    static constexpr int kCostText = 11534;
    static constexpr int kFrozenText = 11535;
    static constexpr int kBuyableState = 2;

    // Built and drawn; null when the layer cannot be made.
    static VIPView* create();
    ~VIPView() override = default;

    // Builds the window on the first call; every call draws it.
    bool initLayer();
    void initUIEvent();
    void initTableData();
    // The whole window from the VIP store: one page per level, the shown one and its
    // neighbours filled; the shown page is the player's level until the player turns one.
    void drawPages();
    // Fills the pages around `level` that have no content yet.
    void refreshPage(int level);
    void refreshPage_(int level);
    void setTitleInfo(engine::Node* page, int level);
    void setWeekGifts(engine::Node* page, int level);
    void setLimitGifts(engine::Node* page, int level, int state);
    std::string getVIPCost() const;
    static std::string getSpecialEffectConfigsString(const config::petspecial::SpecialEffectConfig* effect);
    void setItem(engine::Node* cell, const config::item::ItemInfo* item, bool grey);

    void onClickCloseButton(engine::Ref* sender, TouchType type);
    void onClickLeftButton(engine::Ref* sender, TouchType type);
    void onClickRightButton(engine::Ref* sender, TouchType type);
    void onClickRechargeButton(engine::Ref* sender, TouchType type);
    void onClickBuyGiftButton(engine::Ref* sender, TouchType type);
    void pageViewEvent(engine::Ref* sender, engine::ui::PageView::EventType type);

    engine::Node* getRootNode() const { return m_rootNode; }
    engine::ui::PageView* getPageView() const { return m_pageView; }
    int getShownPage() const;
    int getTopLevel() const;

    std::string meaningOfPress(const engine::Node* widget) const override;
    bool pressMeaning(const std::string& meaning) override;

private:
    // Turns to the page of `level`, which the window keeps from then on.
    void turnTo(int level);
    const config::vip::VipConfig* levelRow(int level) const;
    void fillPage(engine::Node* content, int level);

    engine::Node* m_rootNode = nullptr;
    engine::ui::PageView* m_pageView = nullptr;
    std::map<int, const config::vip::VipConfig*> m_levels;
    // The page the player turned to; -1 while it follows the player's level.
    int m_pickedPage = -1;
    ui::common::RedrawDoor m_redraw{this, [this] { drawPages(); }, {&LogicEventSystem::VIPInfoChange}};
};

class VIPLevelUpView : public engine::Layer {
public:
    using TouchType = engine::ui::TouchEventType;
    static constexpr const char* kLayout = "Gui/Get_vip_level.csb";
    static constexpr const char* kSkeleton = "Spine/skeleton.json";
    static constexpr const char* kAtlas = "Spine/skeleton.atlas";
    static constexpr int kGrowUpText = 11533;

    static VIPLevelUpView* create();
    ~VIPLevelUpView() override = default;

    // Builds the window on the first call; every call draws it.
    bool initLayer();
    // The player's level as the VIP store holds it: picture, progress, text.
    void drawLevel();
    void onClickCloseButton(engine::Ref* sender, TouchType type);
    void onClickGoButton(engine::Ref* sender, TouchType type);
    void SpineAnimationEventCallback1(engine::TrackEntry* entry, const engine::SkeletonEvent& event);

    engine::Node* getRootNode() const { return m_rootNode; }
    engine::SkeletonAnimation* getSkeleton() const { return m_skeleton; }

private:
    engine::Node* m_rootNode = nullptr;
    engine::SkeletonAnimation* m_skeleton = nullptr;
    ui::common::RedrawDoor m_redraw{this, [this] { drawLevel(); }, {&LogicEventSystem::VIPInfoChange}};
};

class UserGetMonthCard : public engine::Layer {
public:
    using TouchType = engine::ui::TouchEventType;
    static constexpr const char* kLayout = "Gui/GetVIP.csb";

    static UserGetMonthCard* create();
    ~UserGetMonthCard() override = default;

    // Builds the window on the first call; every call plays its opening once.
    bool initLayer();
    void onClickSure(engine::Ref* sender, TouchType type);

    engine::Node* getRootNode() const { return m_rootNode; }
    engine::Timeline* getTimeline() const { return m_timeline; }

private:
    engine::Node* m_rootNode = nullptr;
    engine::Timeline* m_timeline = nullptr;
};

namespace storeview {

// The picture of a VIP level: "fnt_vip_0" + the level + ".png".
std::string vipLevelPicture(int level);
// A tip for a buy or claim the connection did not take.
void showNotSentTip();

}  // namespace storeview
