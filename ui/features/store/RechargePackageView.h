#pragma once

// The two recharge package popups the lobby opens on the server's package offers: the package
// item, the items it contains (its first drop group), its price and a buy button that orders
// the package's overflow product. `Recharge_HeroExpView` (the mastery package) and
// `RestrictionView` (the limited package) are one popup with a style each. Both run the
// "Birth" of "Gui/Restrictions.csb"; the limited one's root child keeps the name
// "RestrictionView" that the lobby's gift animation looks for.

#include <string>

#include "engine/Node.h"
#include "ui/common/RedrawDoor.h"

class RechargePackageView : public engine::Layer {
public:
    struct Style {
        const char* className;
        const char* layout;
        const char* rootName;  // the layout root's name under the popup
        bool showsTag;         // "Root/Wnd/Tag" shows the package item's description
    };
    static constexpr const char* kTimelineLayout = "Gui/Restrictions.csb";
    static constexpr const char* kBuyPauseKey = "RechargePackageBuyPause";
    // Taps on buy after a sent order are ignored this long: each one is a real-money order.
    static constexpr float kBuyPause = 3.0f;
    static constexpr int kRefusedTip = 3004;

    explicit RechargePackageView(const Style& style) : m_style(style) {}

    // Builds the layout, wires the close controls, the opening animation and the back key.
    bool init() override;
    void initView(int itemId, int overflowId);
    // The price, drawn at the opening and on every change of the recharge lists.
    void drawPrice();
    void onClickBuyButton(engine::Ref* sender);
    void onClickCloseButton(engine::Ref* sender);

    engine::Node* getRoot() const { return m_pRoot; }
    int getOverflowId() const { return m_nOverflowId; }
    const Style& style() const { return m_style; }

private:
    Style m_style;
    engine::Node* m_pRoot = nullptr;
    int m_nOverflowId = -1;
    ui::common::RedrawDoor m_redraw{this, [this] { drawPrice(); }, {&LogicEventSystem::RechargeOpen}};
};

class Recharge_HeroExpView : public RechargePackageView {
public:
    static constexpr Style kStyle{"Recharge_HeroExpView", "Gui/MasteryPackage.csb", "MasteryPackage", false};
    static constexpr const char* kClassName = kStyle.className;
    Recharge_HeroExpView() : RechargePackageView(kStyle) {}
    static Recharge_HeroExpView* create() { return engine::createObject<Recharge_HeroExpView>(); }
};

class RestrictionView : public RechargePackageView {
public:
    static constexpr Style kStyle{"RestrictionView", "Gui/Restrictions.csb", "RestrictionView", true};
    static constexpr const char* kClassName = kStyle.className;
    RestrictionView() : RechargePackageView(kStyle) {}
    static RestrictionView* create() { return engine::createObject<RestrictionView>(); }
};
