/*
 * Loads the hero window's layout, wires its nodes to handlers and keeps its hero list and skin
 * strip in step with the upgrade store. show builds the node tree on first use, redraws, plays the
 * opening animation and then requests the hero list. One index ties the parts together: row i of
 * the hero table, page i of the page view, slot i of pageModelNodes and heroList[i] belong to the
 * same place, and currentHeroIndex points at it. Arrows, page swipes and table cells all pass such
 * an index to showSeleceHeroInfo. The skin strip works from its scroll position instead: update
 * reads it each frame to choose the centred skin, and the touch callbacks snap it to a cell.
 * Closing runs from startClosing through the "all_out" animation to hide, which takes the window
 * out of its parent.
 */
#include "ui/features/hero/HeroUpgradeHUD.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/item/ItemRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/guide/CUserGuideMgr.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Armature.h"
#include "engine/media/DrawNode.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrame.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "data/LogicLink.h"
#include "session/SendRefusals.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/UiEvents.h"
#include "ui/features/hero/HeroUpgradeCost.h"
#include "ui/features/hero/HeroWindowParts.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/ModelWidgetCalls.h"
#include "ui/neighbours/Neighbour.h"

using config::hero::HeroSelectConfig;
using config::hero::HeroSkinConfig;
using engine::ui::TouchEventType;
using herowindow::ended;
using herowindow::models;

// Maps an enhance id to the id of an item that links it. Being static, both maps are shared by all
// windows; an empty map is taken as not yet filled, so a map that found no match is searched for
// again at the next show.
std::unordered_map<int, int> HeroUpgradeHUD::s_itemByEnhanceId;
// Maps an enhance id to the id of the skin grade row that links it, filled and cleared together
// with the item map.
std::unordered_map<int, int> HeroUpgradeHUD::s_skinGradeByEnhanceId;

namespace {

// Moves a scroll view's inner container, the way the engine's move action moves a node.
class InnerMoveTo : public engine::ActionInterval {
public:
    // The action is handed out autoreleased, so the caller must run it or retain it before the
    // pool is drained; moveSkinsTo passes it straight to runAction.
    static InnerMoveTo* create(float seconds, const engine::Vec2& to) {
        auto* a = new InnerMoveTo(seconds, to);
        a->autorelease();
        return a;
    }
    InnerMoveTo* clone() const override { return create(duration_, to_); }
    // The start position is read when the action starts, not when it is created, so a snap sets
    // out from wherever the drag has left the container. On a target that is no scroll view the
    // start stays at zero and update does nothing.
    void startWithTarget(engine::Node* target) override {
        ActionInterval::startWithTarget(target);
        auto* view = dynamic_cast<engine::ui::ScrollView*>(target);
        from_ = view != nullptr ? view->getInnerContainerPosition() : engine::Vec2();
    }
    // Each step is computed from the fixed start and end, not from the previous step, so uneven
    // frames add no drift. From x = -250 to x = -200, t = 0.5 puts the container at -225 and t = 1
    // exactly at -200.
    void update(float t) override {
        auto* view = dynamic_cast<engine::ui::ScrollView*>(target_);
        if (view == nullptr) return;
        view->setInnerContainerPosition(
            engine::Vec2(from_.x + (to_.x - from_.x) * t, from_.y + (to_.y - from_.y) * t));
    }

private:
    InnerMoveTo(float seconds, const engine::Vec2& to) : ActionInterval(seconds), to_(to) {}
    engine::Vec2 to_;
    engine::Vec2 from_;
};

}  // namespace

// ------------------------------------------------------------------ lifecycle

HeroUpgradeHUD* HeroUpgradeHUD::create() { return engine::createObject<HeroUpgradeHUD>(); }

HeroUpgradeHUD::HeroUpgradeHUD() = default;

// Drops the armature data of the heroes in heroList, which holds the ids of the last rebuild. An
// id whose config row is gone is passed over, as its file name is no longer known.
HeroUpgradeHUD::~HeroUpgradeHUD() {
    clearGuideSlots();
    for (const int heroId : heroList) {
        const auto* row = zeph::xconf::TableConfigs::get<HeroSelectConfig>(heroId);
        if (row != nullptr) engine::ArmatureDataManager::getInstance().removeArmatureFileInfo(row->ArmatureFile);
    }
    // The listener's callbacks capture this window, so it has to leave the dispatcher before the
    // window is gone. The release then gives back the reference that build took with retain.
    if (skinTouchListener != nullptr) {
        engine::Director::getInstance().getEventDispatcher().removeEventListener(skinTouchListener);
        skinTouchListener->release();
    }
}

// Builds two reverse lookups, since the tables link from item or grade to enhance entry and the
// window needs the other direction. Each map is checked on its own, so a filled one is not walked
// again.
void HeroUpgradeHUD::fillLookupTables() {
    if (s_itemByEnhanceId.empty()) {
        for (const auto& [id, conf] : zeph::xconf::TableConfigs::getTableConf_internal(
                 config::item::BaseItemConfig::runtime_typeid())) {
            const auto* item = static_cast<const config::item::BaseItemConfig*>(conf);
            if (item == nullptr || item->Enhance == nullptr) continue;
            // Other items can link an enhance entry too; only those whose first two classification
            // values are 5 and 2 may enter the map.
            if (item->Classification[0] != 5 || item->Classification[1] != 2) continue;
            s_itemByEnhanceId.emplace(item->Enhance->Id, id);  // the first visited stays
        }
    }
    if (s_skinGradeByEnhanceId.empty()) {
        for (const auto& [id, conf] : zeph::xconf::TableConfigs::getTableConf_internal(
                 config::hero::HeroSkinGradeConfig::runtime_typeid())) {
            const auto* grade = static_cast<const config::hero::HeroSkinGradeConfig*>(conf);
            if (grade != nullptr && grade->Enhance != nullptr) s_skinGradeByEnhanceId.emplace(grade->Enhance->Id, id);
        }
    }
}

void HeroUpgradeHUD::clearLookupTablesForTesting() {
    s_itemByEnhanceId.clear();
    s_skinGradeByEnhanceId.clear();
}

// There are three independent ways to be usable: a valid time still ahead of now, the limitFree
// flag, or a held card whose level is not 0. A card with a valid time equal to the current second
// counts as expired, so it then needs one of the other two. A missing record is not usable.
bool HeroUpgradeHUD::isUsable(const SEnhanceInfoWithConfig* r) {
    if (r == nullptr) return false;
    return r->info.validtime() > CTimeMgr::Instance()->GetCurTime() || r->limitFree ||
           (r->hasCard && r->info.level() != 0);
}

// Turns a member handler into the closure the touch helper takes. The closure holds a plain this
// pointer, so a bound node must not outlive the window; the nodes build passes come from the tree
// under rootNode, which is the window's child.
void HeroUpgradeHUD::bindTouch(engine::Node* n, void (HeroUpgradeHUD::*handler)(engine::Ref*, TouchEventType)) {
    nodes::bindTouch(n, [this, handler](engine::Ref* s, TouchEventType t) { (this->*handler)(s, t); });
}

void HeroUpgradeHUD::show(int heroIndex) {
    fillLookupTables();
    currentHeroIndex = heroIndex;
    // The layout is built once and reused by later calls. When loading fails, rootNode stays null
    // and the next show tries again.
    if (rootNode == nullptr) {
        build();
        if (rootNode == nullptr) return;
    }
    // startClosing returns early while this flag is set, so a window shown again must clear it or
    // it could not be closed a second time.
    closing = false;
    setVisible(true);
    updateHUD(true, false);
    m_redraw.open();
    if (windowTimeline != nullptr) windowTimeline->play("all_in", false);
    // Opens the second tab, the Enhance page, through the same handler as a real press, so the
    // button states and currentTab are set in one place. If the button is missing, the handler's
    // cast yields null and the tabs stay as they are.
    onClickTabs(tabButtons[1], TouchEventType::Ended);
    showGuide();
    // A refresh of what the window shows from the store already: the player asked for none.
    const BackgroundSends quiet;
    if (!data::LogicLink::send(pto::logic::CHeroList()))
        engine::log("HeroUpgradeHUD: the hero list request was not sent; the store's records are shown");
}

// Runs before the first redraw, because drawHUD and the table callbacks use the nodes found here.
// Layout nodes are looked up by path and any of them may be absent, hence the null checks before a
// node is used directly.
void HeroUpgradeHUD::build() {
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("HeroUpgradeHUD: %s is missing; nothing to show", kLayout);
        return;
    }
    addChild(rootNode, 0, kClassName);
    auto& frames = engine::SpriteFrameCache::getInstance();
    if (engine::FileUtils::getInstance().isFileExist(kSpriteSheet)) frames.addSpriteFramesWithFile(kSpriteSheet);
    windowTimeline = engine::LayoutLoader::createTimeline(kLayout);
    if (windowTimeline != nullptr) {
        rootNode->runAction(windowTimeline);
        windowTimeline->setAnimationEndCallFunc("all_out", [this] { hide(); });
        // luckyNode is assigned further down in build. That works because the callback reads the
        // member when "all_in" ends, and show plays that animation only after build has returned.
        windowTimeline->setAnimationEndCallFunc("all_in", [this] {
            if (luckyNode == nullptr) return;
            if (auto* t = dynamic_cast<engine::Timeline*>(luckyNode->getActionByTag(luckyNode->getTag())))
                t->play("loop", true);
        });
    }
    auto at = [this](const std::string& path) { return nodes::child(rootNode, path); };
    bindTouch(at("Root/Title/Btn_Close"), &HeroUpgradeHUD::onClickButtonBack);
    spaceCatcher = dynamic_cast<engine::ui::Widget*>(at("Root/Space"));
    bindTouch(spaceCatcher, &HeroUpgradeHUD::onClickSpace);

    heroPageView = dynamic_cast<engine::ui::PageView*>(at("Root/Hero/PageView"));
    if (heroPageView != nullptr) {
        heroPageView->setClippingEnabled(true);
        heroPageView->addEventListener([this](engine::Ref* s, engine::ui::PageView::EventType t) { onPageTurn(s, t); });
        bindTouch(heroPageView, &HeroUpgradeHUD::onCarouselTouch);
        heroPageView->setTouchEnabled(true);
        heroPageView->setCustomScrollThreshold(100.f);
        // The layout's own first page serves as a sample: its anchor position must be read before
        // removeAllPages discards it. drawHUD later adds one empty page for each hero.
        if (engine::Node* anchor = nodes::child(heroPageView, "Panel_1/Node_Hero")) modelAnchorPos = anchor->getPosition();
        heroPageView->removeAllPages();
    }
    bindTouch(at("Root/Hero/Btn_L"), &HeroUpgradeHUD::onClickLeft);
    bindTouch(at("Root/Hero/Btn_R"), &HeroUpgradeHUD::onClickRight);

    currentTab = 0;
    for (int i = 1; i <= 3; ++i) {
        auto* b = dynamic_cast<engine::ui::Button*>(at("Root/Page/TabBar/Tab_" + std::to_string(i)));
        tabButtons[i - 1] = b;
        if (b == nullptr) continue;
        // The tag is the tab's zero-based index, which onClickTabs compares and stores in
        // currentTab. Tab_3, for example, gets tag 2 and belongs to tabPages[2].
        b->setTag(i - 1);
        bindTouch(b, &HeroUpgradeHUD::onClickTabs);
    }
    collectionButton = dynamic_cast<engine::ui::Button*>(at("Root/Equip/Btn_Change"));
    bindTouch(collectionButton, &HeroUpgradeHUD::onClickCollection);
    tabPages[0] = at("Root/Page/Introduction");
    tabPages[1] = at("Root/Page/Enhance");
    tabPages[2] = at("Root/Page/Mastery");
    introTips = dynamic_cast<engine::ui::Text*>(at("Root/Page/Introduction/Tips"));

    skinInfoNode = at("Root/Page/Introduction/Skin_Info");
    nodes::show(skinInfoNode, false);
    skinListView = dynamic_cast<engine::ui::ListView*>(at("Root/Page/Introduction/Skin/List"));
    skinCellModel = dynamic_cast<engine::ui::Widget*>(at("Root/Page/Introduction/Skin/Cell"));
    nodes::show(skinCellModel, false);
    if (skinListView != nullptr) {
        skinListView->setClippingEnabled(true);
        // Inertia would go on moving the container after the finger lifts, at the same time as the
        // snap that moveSkinsTo starts.
        skinListView->setInertiaScrollEnabled(false);
        if (skinCellModel != nullptr) skinListView->setItemModel(skinCellModel);
    }
    scheduleUpdate();
    skinCellWidth = skinCellModel != nullptr ? skinCellModel->getContentSize().width : 0.f;

    if (skinListView != nullptr && skinListView->getParent() != nullptr) {
        // An extra node beside the list carries the touch listener, so the snapping logic sees
        // touches in scene order without replacing the list's own touch handling.
        skinTouchNode = engine::Node::create();
        skinListView->getParent()->addChild(skinTouchNode);
        skinTouchListener = engine::EventListenerTouchOneByOne::create();
        // The window keeps its own reference, so the pointer stays valid until the destructor
        // removes and releases the listener.
        skinTouchListener->retain();
        // Touches are passed on, since the skin list must still receive them in order to scroll.
        skinTouchListener->setSwallowTouches(false);
        skinTouchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onSkinTouchBegan(t, e); };
        skinTouchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onSkinTouchEnded(t, e); };
        skinTouchListener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
            onSkinTouchCancelled(t, e);
        };
        engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(skinTouchListener,
                                                                                                   skinTouchNode);
        // The listener starts disabled and is switched on by a one-shot timer with no delay, so
        // touches handled before that tick start no snap.
        skinTouchListener->setEnabled(false);
        scheduleOnce([this](float) { skinTouchListener->setEnabled(true); }, 0.f, "enableTouch");
    }

    introEquipButton = dynamic_cast<engine::ui::Button*>(at("Root/Page/Introduction/Btn_Equip"));
    bindTouch(introEquipButton, &HeroUpgradeHUD::onClickEquip);
    introEquipTag = nodes::child(introEquipButton, "Tag");
    introUnlockButton = dynamic_cast<engine::ui::Button*>(at("Root/Page/Introduction/Btn_Unlock"));
    bindTouch(introUnlockButton, &HeroUpgradeHUD::onClickUnlock);
    introBuyButton = dynamic_cast<engine::ui::Button*>(at("Root/Page/Introduction/Btn_Buy"));
    bindTouch(introBuyButton, &HeroUpgradeHUD::onClickBuy);
    unlockButton = dynamic_cast<engine::ui::Button*>(at("Root/Btn_Unlock"));
    bindTouch(unlockButton, &HeroUpgradeHUD::onClickUnlock);
    buyButton = dynamic_cast<engine::ui::Button*>(at("Root/Btn_Buy"));
    bindTouch(buyButton, &HeroUpgradeHUD::onClickBuy);
    selectButton = dynamic_cast<engine::ui::Button*>(at("Root/Btn_Select"));
    bindTouch(selectButton, &HeroUpgradeHUD::onClickSelect);
    introBuyTag = nodes::child(introBuyButton, "Tag");
    introTag = dynamic_cast<engine::ui::Text*>(at("Root/Page/Introduction/Tag"));
    introUpButton = dynamic_cast<engine::ui::Button*>(at("Root/Page/Introduction/Btn_Up"));
    bindTouch(introUpButton, &HeroUpgradeHUD::onClickUp);
    upButton = dynamic_cast<engine::ui::Button*>(at("Root/Btn_Up"));
    bindTouch(upButton, &HeroUpgradeHUD::onClickUp);

    engine::Node* enhanceButton = at("Root/Page/Enhance/Btn_Enhance");
    bindTouch(enhanceButton, &HeroUpgradeHUD::onClickUpgrade);
    nodes::showAt(enhanceButton, "Tag", true);
    nodes::showAt(enhanceButton, "Tag_go", false);
    nodes::showAt(enhanceButton, "Tag_stop", false);

    enhanceTips = at("Root/Page/Enhance/Tips");
    enhanceTipsLv5 = at("Root/Page/Enhance/Tips_LV5");
    coinTips = at("Root/Coin/Tips");
    for (engine::Node* n : {enhanceTips, enhanceTipsLv5, coinTips}) nodes::show(n, false);
    for (const char* c : {"Limit", "Level", "ProcessBar"}) nodes::showAt(coinTips, c, false);
    bindTouch(at("Root/Coin/Btn_Hot"), &HeroUpgradeHUD::onClickCoinTip);
    for (int j = 1; j <= 5; ++j) {
        engine::Node* b = at("Root/Page/Enhance/Btn_" + std::to_string(j));
        if (b == nullptr) continue;
        b->setTag(j);
        bindTouch(b, &HeroUpgradeHUD::onClickSkill);
    }
    ruleTips = at("Root/Page/Enhance/Btn_Rule/Tips");
    nodes::show(ruleTips, false);
    bindTouch(at("Root/Page/Enhance/Btn_Rule"), &HeroUpgradeHUD::onClickRule);
    goOnCheckBox = dynamic_cast<engine::ui::CheckBox*>(at("Root/Page/Enhance/CheckBox"));
    if (goOnCheckBox != nullptr)
        goOnCheckBox->addEventListener(
            [this](engine::Ref* s, engine::ui::CheckBox::EventType t) { onClickGoonUntilNextLevel(s, t); });

    awakenListView = dynamic_cast<engine::ui::ListView*>(at("Root/Page/Enhance/Awaken/List"));
    if (awakenListView != nullptr) {
        awakenListView->setGravity(static_cast<engine::ui::ListView::Gravity>(1));
        awakenCellModel = dynamic_cast<engine::ui::Widget*>(nodes::child(awakenListView->getParent(), "Cell_Last"));
        nodes::show(awakenCellModel, false);
        if (awakenCellModel != nullptr) {
            herowindow::fillAwakenList(awakenListView, awakenCellModel, kAwakenSteps);
            scheduleOnce(
                [this](float) {
                    // The items are fetched when the timer fires, not when it is set. Earlier
                    // steps are drawn over later ones where they overlap: item 0 gets order 25,
                    // item 1 gets 24 and so on.
                    const auto& items = awakenListView->getItems();
                    for (size_t k = 0; k < items.size(); ++k) items[k]->setLocalZOrder(25 - static_cast<int>(k));
                },
                0.f, "JuexingLevelNum");
        }
    }

    enhanceText1 = dynamic_cast<engine::ui::Text*>(at("Root/Page/Enhance/Text_1"));
    enhanceStarImage = dynamic_cast<engine::ui::ImageView*>(at("Root/Page/Enhance/Image_Star"));
    heroInfoText1 = dynamic_cast<engine::ui::Text*>(at("Root/Page/Enhance/Hero_Info/Text_1"));
    skillTipsText2 = dynamic_cast<engine::ui::Text*>(at("Root/Page/Enhance/Hero_Info/SkillTips/Text_2"));
    goToUpgradeButton = dynamic_cast<engine::ui::Button*>(at("Root/Page/Enhance/Btn_1"));
    bindTouch(goToUpgradeButton, &HeroUpgradeHUD::onClickGoToUpgrade);
    bindTouch(at("Root/Btn_Camp"), &HeroUpgradeHUD::onClickTrain);

    // This cell stays in the tree, hidden, as the template of the hero table:
    // tableCellSizeForIndex reads its size and tableCellAtIndex clones it. Touch is turned off on
    // its head image before any clone is made.
    if (engine::Node* cell = at("Root/HeroList/Cell_1")) {
        cell->setVisible(false);
        nodes::disableTouch(nodes::child(cell, "Hero"));
    }
    hideNode = at("Root/Hide");
    freeTimeLabel = at("Root/Page/Enhance/FreeTime");
    bindTouch(at("Root/Coin/Bar/Btn_Add"), &HeroUpgradeHUD::onClickAddCoin);
    nodes::showAt(rootNode, "Root/Coin/Bar/Info", false);
    createHeroTable();

    // The effect overlays: the hit ones hide at their last frame, the banners 2 s after it.
    struct Overlay {
        // Address of the window member that receives the node found at the path, so one loop can
        // fill all six members. The member becomes null when the node is missing.
        engine::Node** node;
        const char* path;
        const char* hideKey;  // null: hides at once
    };
    const Overlay overlays[] = {
        {&hitMaskNode, "Root/Enhance_Hit_Mask", nullptr},
        {&hitEffectNode, "Root/Hero/Enhance_Hit_Effect", nullptr},
        {&successBannerNode, "Root/Hero/Enhance_Success_Banner", "SuccessBanner"},
        {&successHeroEffectNode, "Root/Hero/Enhance_Success_HeroEffect", "SuccessHeroEffect"},
        {&failureBannerNode, "Root/Hero/Enhance_Failure_Banner", "FailureBanner"},
        {&failureHeroEffectNode, "Root/Hero/Enhance_Failure_HeroEffect", "FailureHeroEffect"},
    };
    for (const Overlay& o : overlays) {
        engine::Node* n = at(o.path);
        *o.node = n;
        if (n == nullptr) continue;
        n->setVisible(false);
        // A node's timeline runs on it as an action under the node's own tag, so it is looked up
        // by that tag. An overlay without one stays hidden here and gets no callbacks.
        auto* t = dynamic_cast<engine::Timeline*>(n->getActionByTag(n->getTag()));
        if (t == nullptr) continue;
        t->setFrameEventCallFunc([this](const std::string& e, int) { onFrameEvent(e); });
        // Copied into a string because the callback outlives this loop; the empty string stands
        // for a null key and selects hiding at once.
        const std::string key = o.hideKey != nullptr ? o.hideKey : "";
        t->setLastFrameCallFunc([this, n, key] {
            if (key.empty()) {
                n->setVisible(false);
                return;
            }
            // Each banner has its own key, so the pending hide of one does not take the place of
            // another's in the scheduler.
            scheduleOnce([n](float) { n->setVisible(false); }, kBannerHideDelay, key);
        });
    }
    astrolabeNode = at("Root/Page/Enhance/Astrolabe");
    if (astrolabeNode != nullptr)
        if (auto* t = dynamic_cast<engine::Timeline*>(astrolabeNode->getActionByTag(astrolabeNode->getTag())))
            t->setFrameEventCallFunc([this](const std::string& e, int) { onFrameEvent(e); });
    luckyNode = at("Root/Page/Enhance/Enhance_Lucky");

    if (engine::Node* root = at("Root")) {
        if (engine::Node* bar = ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::get().createCoinBar(0, 0, 2)) {
            const engine::Size& s = root->getContentSize();
            // Puts the bar at the upper right corner of Root, whose content size is given in the
            // same coordinates as its children.
            bar->setPosition(engine::Vec2(s.width, s.height));
            root->addChild(bar, 999, "CoinBar");
        }
    }
    initUserGuide();
    refreshDoubelReward();

    // A closed connection answers nothing: the page takes presses again, and a go-on run
    // ends, or the awaken line's next answer for this hero would send its next attempt.
    m_notices.onEvent(&LogicEventSystem::LogicNetClosed, [this](const LogicEventArgs&) {
        if (goOnRunning) endGoOnRun(shownHero());
    });

    auto* keys = engine::EventListenerKeyboard::create();
    // The listener is attached to this window, so the event's current target is the window and a
    // hidden one ignores the key. Propagation is stopped after the close starts; otherwise the
    // same Back press would also reach listeners further down.
    keys->onKeyReleased = [this](engine::KeyCode code, engine::Event* event) {
        if (code != engine::KeyCode::Back || event == nullptr || event->isStopped()) return;
        auto* target = event->getCurrentTarget();
        if (target == nullptr || !target->isVisible()) return;
        startClosing();
        event->stopPropagation();
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
}

// Removal from the parent may drop the last reference to the window. The local pointer keeps the
// object alive until removeFromParent has returned.
void HeroUpgradeHUD::hide() {
    engine::RefPtr<HeroUpgradeHUD> keep(this);
    removeFromParent();
}

void HeroUpgradeHUD::startClosing() {
    // "all_out" runs once; a second close while it plays would fire the event again.
    if (closing) return;
    closing = true;
    if (windowTimeline != nullptr) windowTimeline->play("all_out", false);
    // Listeners are told as soon as closing begins, while "all_out" is still playing and the
    // window is still in the scene.
    ui::common::fireUi(&LogicEventSystem::HeroWindowClosed, LogicEventArgs());
}

void HeroUpgradeHUD::onClickButtonBack(engine::Ref*, TouchEventType type) {
    if (ended(type)) startClosing();
}

void HeroUpgradeHUD::onClickSpace(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    // The cast gives the braced list a single element type, which the loop needs in order to
    // deduce it. The catcher is hidden along with the tips, so it stops taking touches once
    // nothing is open.
    for (engine::Node* n : {static_cast<engine::Node*>(spaceCatcher), coinTips, ruleTips, enhanceTips, enhanceTipsLv5})
        nodes::show(n, false);
}

void HeroUpgradeHUD::onPageTurn(engine::Ref*, engine::ui::PageView::EventType type) {
    if (type != engine::ui::PageView::EventType::Turning || heroPageView == nullptr) return;
    // Moves made by the player, whether swipe, arrow or table cell, pass false and true here; the
    // redraw in drawHUD passes true and false.
    showSeleceHeroInfo(static_cast<int>(heroPageView->getCurrentPageIndex()), false, true);
}

// The index is handed over without clamping: from hero 0 a left press asks showSeleceHeroInfo for
// -1, and from the last hero a right press asks for an index equal to the list's size.
void HeroUpgradeHUD::onClickLeft(engine::Ref*, TouchEventType type) {
    if (ended(type)) showSeleceHeroInfo(currentHeroIndex - 1, false, true);
}

void HeroUpgradeHUD::onClickRight(engine::Ref*, TouchEventType type) {
    if (ended(type)) showSeleceHeroInfo(currentHeroIndex + 1, false, true);
}

// Switches the three tabs together. The chosen button stops taking touches, so pressing the open
// tab again does nothing, while the others are enabled again. A page whose button is missing is
// hidden, because it can never count as chosen.
void HeroUpgradeHUD::onClickTabs(engine::Ref* sender, TouchEventType type) {
    auto* pressed = dynamic_cast<engine::ui::Button*>(sender);
    if (!ended(type) || pressed == nullptr) return;
    const int t = pressed->getTag();
    for (int i = 0; i < 3; ++i) {
        engine::ui::Button* b = tabButtons[i];
        const bool chosen = b != nullptr && b->getTag() == t;
        if (b != nullptr) {
            b->setTouchEnabled(!chosen);
            b->setBright(!chosen);
            nodes::showAt(b, "Tag_1", !chosen);
            nodes::showAt(b, "Tag_2", chosen);
        }
        nodes::show(tabPages[i], chosen);
    }
    currentTab = t;
    // Once set, this lets onSkinTouchEnded snap the strip. Until the introduction page has been
    // opened, the end of a touch moves no skins.
    if (t == 0) introTabOpened = true;
}

// ------------------------------------------------------------------ carousels

engine::Node* HeroUpgradeHUD::currentModel() const {
    // Guards both ends, as the index can be negative or lie past a list that has become shorter. A
    // slot inside the range may still be null, since drawHUD fills the list with nulls.
    if (currentHeroIndex < 0 || static_cast<size_t>(currentHeroIndex) >= pageModelNodes.size()) return nullptr;
    engine::Node* holder = pageModelNodes[static_cast<size_t>(currentHeroIndex)];
    return nodes::child(nodes::child(holder, "Armature"), "Armature");
}

// Sets the same style under both values of the flag. That is why onCarouselTouch can read the
// style back for true alone.
void HeroUpgradeHUD::playStyle(engine::Node* model, int style) {
    models().resetPlayAction(model, true, style, true);
    models().resetPlayAction(model, false, style, true);
}

// Acts when the finger goes down, so the start of a swipe changes the style too. From the dance
// style it goes to the show style; from whatever other style it goes to the dance.
void HeroUpgradeHUD::onCarouselTouch(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Began) return;
    engine::Node* model = currentModel();
    if (model == nullptr) return;
    playStyle(model, models().getActionStyle(model, true) == kStyleDance ? kStyleShow : kStyleDance);
}

void HeroUpgradeHUD::update(float delta) {
    // A width of 0 or less would divide by zero: no scaling, centring or snapping then.
    if (skinListView != nullptr && skinCellWidth > 0.f) {
        const float w = skinCellWidth;
        const float x = skinListView->getInnerContainerPosition().x;
        // c counts the whole cells scrolled and e is the fraction of the next one; together they
        // blend the scale of two neighbours between 0.8 and 1. With w = 100 and x = -200, item 3
        // has scale 1. At x = -250, c = 2 and e = 0.5, so items 3 and 4 both have 0.9 and the rest
        // 0.8.
        const int c = static_cast<int>(-x / w);
        const float e = (-x - w * static_cast<float>(c)) / w;
        const auto& items = skinListView->getItems();
        for (size_t i = 0; i < items.size(); ++i) {
            float scale = 0.8f;
            if (static_cast<long>(i) == c + 1) scale = (1.f - e) * 0.2f + 0.8f;
            else if (static_cast<long>(i) == c + 2) scale = e * 0.2f + 0.8f;
            items[i]->setScale(scale);
        }
        // Finds the item lying 1.5 cells in from the strip's left edge. With w = 100 and x = -200
        // this is 350 / 100, cut to 3, the same item that has full scale above.
        const int d = static_cast<int>((w * 1.5f - x) / w);
        // The model and the marks change only when another item reaches the centre, not on each
        // frame. An index outside the items, as when the strip is pulled far past its end, leaves
        // the last centred item in force.
        if (d != centredSkinIndex) {
            if (d < 0 || static_cast<size_t>(d) >= items.size()) return;
            auto* item = dynamic_cast<engine::ui::Layout*>(items[static_cast<size_t>(d)]);
            if (item == nullptr) return;
            centredSkinIndex = d;
            // The tag carries the skin's config id. An item with tag 0 can be centred, but the
            // model on the page then stays as it was.
            if (item->getTag() != 0) showSkinOnPage(item->getTag());
            for (size_t i = 0; i < items.size(); ++i) {
                // The second child of an item is shown only on the centred one, so the marks of
                // all items are set again in the same pass.
                const auto& kids = items[i]->getChildren();
                if (kids.size() >= 2) kids[1]->setVisible(static_cast<int>(i) == centredSkinIndex);
            }
        }
    }
    updateRefreshTime(delta);
}

// Puts the skin's model on the page and updates its controls if the skin links an enhance entry.
// The grade is refreshed even when no config row is found for the tag.
void HeroUpgradeHUD::showSkinOnPage(int tag) {
    if (const auto* skin = zeph::xconf::TableConfigs::get<HeroSkinConfig>(tag)) {
        changeModel(skin->ModelFile, skin->Model2, skin->ModelName3, skin->ModelName4, static_cast<float>(skin->ModelScale));
        if (skin->Enhance != nullptr) updateSkinHandle(skin->Enhance->Id);
    }
    updateSkinGrade();
}

bool HeroUpgradeHUD::onSkinTouchBegan(engine::Touch*, engine::Event*) {
    // A snap still running would work against the finger, so it is stopped at once. The touch is
    // claimed by returning true, because a declined touch would bring no end callback and so no
    // new snap.
    if (skinListView != nullptr) skinListView->stopAllActions();
    return true;
}

void HeroUpgradeHUD::onSkinTouchEnded(engine::Touch*, engine::Event*) {
    // skipNextSkinSnap works once: the touch end that finds it set clears it and leaves the strip
    // where it is.
    if (skipNextSkinSnap || !introTabOpened) {
        skipNextSkinSnap = false;
        return;
    }
    snapSkins();
}

void HeroUpgradeHUD::onSkinTouchCancelled(engine::Touch*, engine::Event*) { snapSkins(); }

void HeroUpgradeHUD::snapSkins() {
    if (skinCellWidth <= 0.f) return;
    // This is the inverse of the centring formula in update. With w = 100 and item 3 centred the
    // target is 100 * (1 - 3) = -200, which update maps back to 3. Item 0 rests at +100, one cell
    // in from the left edge.
    moveSkinsTo(skinCellWidth * static_cast<float>(1 - centredSkinIndex));
}

void HeroUpgradeHUD::moveSkinsTo(float x) {
    if (skinListView == nullptr) return;
    // A snap already under way is replaced; two running moves would both set the container's
    // position in each frame.
    skinListView->stopAllActions();
    skinListView->runAction(InnerMoveTo::create(kSnapSeconds, engine::Vec2(x, 0.f)));
}

// ------------------------------------------------------------------ the hero list

void HeroUpgradeHUD::sortHeroes(std::vector<HeroUpgradeInfo*>& heroes) {
    // Sorts by three keys in turn: heroes whose card has a config row first, then the card's
    // SortOrder, then the hero id. Hero 9 with order 1 comes before hero 3 with order 2, and hero
    // 1 without a card row comes last in spite of its low id. The id also settles equal orders, so
    // rebuilds list the heroes alike.
    auto key = [](const HeroUpgradeInfo* h) {
        const auto* card = zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(h->heroCardId);
        return std::make_tuple(card == nullptr, card != nullptr ? card->SortOrder : 0, h->heroId);
    };
    std::stable_sort(heroes.begin(), heroes.end(),
                     [&key](const HeroUpgradeInfo* a, const HeroUpgradeInfo* b) { return key(a) < key(b); });
}

// The layout's List node is only a placeholder: it is hidden, and the table takes over its size
// and position. Without it heroTableView is not created, and drawHUD then just keeps the cell
// count.
void HeroUpgradeHUD::createHeroTable() {
    engine::Node* holder = nodes::child(rootNode, "Root/HeroList");
    engine::Node* list = nodes::child(holder, "List");
    if (holder == nullptr || list == nullptr) {
        engine::log("HeroUpgradeHUD: Root/HeroList/List is missing; no hero list");
        return;
    }
    list->setVisible(false);
    heroTableView = engine::ui::TableView::create(this, list->getContentSize());
    heroTableView->setDelegate(this);
    heroTableView->setTag(0);
    heroTableView->setAnchorPoint(engine::Vec2(0.f, 1.f));
    // The top left anchor set above takes part in placing the table only when it is not ignored.
    heroTableView->setIgnoreAnchorPointForPosition(false);
    heroTableView->setPosition(list->getPosition());
    heroTableView->setDirection(engine::ui::TableView::Direction::Vertical);
    heroTableView->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
    heroTableView->reloadData();
    heroTableView->setCascadeOpacityEnabled(true);
    holder->addChild(heroTableView);
    holder->setVisible(true);
}

void HeroUpgradeHUD::updateHUD(bool rebuild, bool keepHideNode) {
    drawHUD(rebuild, keepHideNode);
    // A request still out keeps its flag through redraws; its answer, a closed connection or a
    // rebuild releases it.
    if (rebuild) herowindow::upgradeAsk().drop(m_asker);
}

bool HeroUpgradeHUD::heroListStale() const {
    // By the heroes' ids: the store's records may be made again at other addresses, or a freed
    // one's address taken by another hero.
    const auto& heroes = HeroUpgradeDataManager::s_Instance.heroes;
    // Equal sizes do not prove equal lists, so the ids are compared as well. The listed ids are
    // sorted on a copy, as heroList itself is in display order, and the walk relies on the store
    // giving its heroes by ascending id. Ids 3 and 7 against a store of 3 and 8 differ at the
    // second pair, so the list is stale.
    if (heroes.size() != heroList.size()) return true;
    std::vector<int> listed = heroList;
    std::sort(listed.begin(), listed.end());
    auto held = heroes.begin();
    for (const int id : listed) {
        if (held->first != id) return true;
        ++held;
    }
    return false;
}

// Looks the record up in the store at each call instead of keeping a pointer, since records can be
// replaced between redraws. The result is null for a row past the end, so callers check it before
// use.
const HeroUpgradeInfo* HeroUpgradeHUD::heroAt(size_t row) const {
    return row < heroList.size() ? HeroUpgradeDataManager::s_Instance.findHero(heroList[row]) : nullptr;
}

// Keeps one entry for each row, nulls included, so an index into the result matches the same index
// in heroList.
std::vector<const HeroUpgradeInfo*> HeroUpgradeHUD::getHeroList() const {
    std::vector<const HeroUpgradeInfo*> out;
    for (size_t i = 0; i < heroList.size(); ++i) out.push_back(heroAt(i));
    return out;
}

void HeroUpgradeHUD::drawWindow() {
    // The list is made again when the store's records are not the ones it points at.
    drawHUD(heroListStale(), goOnRunning);
    refreshDoubelReward();
    showCoinBar();
    onEnhanceInfoUpdate(LogicEventArgs());
    // The upgrade guide is up while the guide stands at the upgrade's step, as on a window opened
    // now; the step's own answer goes on to the upgrade through the ask.
    if (CUserGuideMgr::Instance()->heroUpgradeStep == 3) {
        showGuide();
    } else if (guideNode != nullptr) {
        // The pointer is cleared with the removal, so the next redraw does not touch a node that
        // is gone.
        guideNode->removeFromParentAndCleanup(true);
        guideNode = nullptr;
    }
}

// With rebuild set, the ids, model slots and pages are made anew in equal number, so that one
// index fits all three. The rest runs on each redraw, after the lists are complete.
void HeroUpgradeHUD::drawHUD(bool rebuild, bool keepHideNode) {
    if (rebuild) {
        heroList.clear();
        pageModelNodes.clear();
        if (heroPageView != nullptr) heroPageView->removeAllPages();
        std::vector<HeroUpgradeInfo*> sorted;
        // The pages are added empty, so it does not matter that the store's order differs from the
        // sorted one; only their number counts. The pointers in sorted are used within this call,
        // and just the ids are kept.
        for (auto& [id, info] : HeroUpgradeDataManager::s_Instance.heroes) {
            sorted.push_back(&info);
            pageModelNodes.push_back(nullptr);
            if (heroPageView != nullptr) {
                auto* page = engine::ui::Layout::create();
                page->setContentSize(heroPageView->getContentSize());
                heroPageView->addPage(page);
            }
        }
        sortHeroes(sorted);
        for (const HeroUpgradeInfo* hero : sorted) heroList.push_back(hero->heroId);
    }
    if (heroTableView != nullptr) {
        const engine::Vec2 offset = heroTableView->getContentOffset();
        // The count must be set before reloadData, which asks numberOfCellsInTableView for it.
        heroCellCount = static_cast<int>(heroList.size());
        heroTableView->reloadData();
        // reloadData may move the table, so the offset saved before it is put back. After a
        // rebuild the old offset belongs to a different list and is dropped.
        if (!rebuild) heroTableView->setContentOffset(offset, false);
    } else {
        heroCellCount = static_cast<int>(heroList.size());
    }
    showSeleceHeroInfo(currentHeroIndex, true, false);
    onUpdateSkillPoint(LogicEventArgs());
    if (!keepHideNode) nodes::show(hideNode, false);
    if (goOnCheckBox != nullptr) goOnCheckBox->setSelected(goOnSelected);
    updateCollection();
}

long HeroUpgradeHUD::numberOfCellsInTableView(engine::ui::TableView*) { return heroCellCount; }

engine::Size HeroUpgradeHUD::tableCellSizeForIndex(engine::ui::TableView*, long) {
    engine::Node* cell = nodes::child(rootNode, "Root/HeroList/Cell_1");
    return cell != nullptr ? cell->getContentSize() : engine::Size();
}

// Cells are recycled, so one may still show another hero. The selection mark, the star's
// visibility and the brightness are therefore set in both directions. Only a new cell gets a clone
// of the template, under the name the paths below use.
engine::ui::TableViewCell* HeroUpgradeHUD::tableCellAtIndex(engine::ui::TableView* table, long index) {
    engine::ui::TableViewCell* cell = table != nullptr ? table->dequeueCell() : nullptr;
    if (cell == nullptr) {
        cell = engine::ui::TableViewCell::create();
        if (auto* templ = dynamic_cast<engine::ui::Widget*>(nodes::child(rootNode, "Root/HeroList/Cell_1"))) {
            engine::ui::Widget* copy = templ->clone();
            copy->setVisible(true);
            copy->setPosition(engine::Vec2());
            // The clone takes no touches itself, leaving the press to the table, which reports it
            // through tableCellTouched.
            copy->setTouchEnabled(false);
            cell->addChild(copy, 0, "Cell_1");
        }
    }
    if (index < 0 || static_cast<size_t>(index) >= heroList.size()) return cell;
    // The tag records the row for tableCellTouched, and a recycled cell needs it set again.
    cell->setTag(static_cast<int>(index));
    nodes::showAt(cell, "Cell_1/Image", index == currentHeroIndex);
    const HeroUpgradeInfo* r = heroAt(static_cast<size_t>(index));
    if (r == nullptr) return cell;
    const auto* s = zeph::xconf::TableConfigs::get<HeroSelectConfig>(r->heroId);
    // Stays false when the config row, its enhance link or the enhance record is missing, so such
    // a hero is drawn dimmed.
    bool bright = false;
    engine::Node* head = nodes::child(cell, "Cell_1/Hero");
    if (s != nullptr) {
        if (s->Enhance != nullptr) bright = isUsable(CEnhanceMgr::Instance()->FindEnhanceInfoByID(s->Enhance->Id));
        if (s->Entity != nullptr) {
            const auto* hero = zeph::xconf::TableConfigs::get<config::hero::HeroConfig>(s->Entity->ConfigId);
            if (hero != nullptr && hero->Resource != nullptr) nodes::loadFrame(head, hero->Resource->HeadIcon);
        }
    }
    nodes::setBright(head, bright);
    engine::Node* star = nodes::child(cell, "Cell_1/Star");
    // Star frames are used for levels 1 to 5: level 3 loads "star_abil_3.png", while level 0 or 6
    // hides the star and leaves its frame alone.
    const bool starShown = r->lv >= 1 && r->lv <= 5;
    nodes::show(star, starShown);
    if (starShown) nodes::loadFrame(star, "star_abil_" + std::to_string(r->lv) + ".png");
    nodes::setBright(star, bright);
    cell->setCascadeOpacityEnabled(true);
    return cell;
}

void HeroUpgradeHUD::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell) {
    if (cell != nullptr) showSeleceHeroInfo(cell->getTag(), false, true);
}

void HeroUpgradeHUD::scrollToHeroItemCellByHeroId(int heroId) {
    // The row is searched when the timer fires, so a list rebuilt in the meantime is searched in
    // its new order. An id that is no longer listed selects nothing.
    scheduleOnce(
        [this, heroId](float) {
            for (size_t i = 0; i < heroList.size(); ++i) {
                if (heroList[i] != heroId) continue;
                // A temporary cell that carries just the tag lets this go through the same path as
                // a real touch, even when the hero's own cell is scrolled out of view. The local
                // pointer holds it during the call.
                engine::RefPtr<engine::ui::TableViewCell> cell(engine::ui::TableViewCell::create());
                cell->setTag(static_cast<int>(i));
                tableCellTouched(nullptr, cell.get());
                return;
            }
        },
        0.f, "scrollToHeroItemCellByHeroId");
}

void HeroUpgradeHUD::jumpToUpgrade(const HeroUpgradeInfo* info) {
    if (info == nullptr) return;
    // Searches by hero id, so a record from an earlier state of the store still finds its row. A
    // null record or an unlisted hero leaves the selection as it was.
    auto it = std::find(heroList.begin(), heroList.end(), info->heroId);
    if (it == heroList.end()) return;
    currentHeroIndex = static_cast<int>(it - heroList.begin());
    // Runs the button's handler directly with no sender, so that handler must not depend on one.
    // The index is set first, so that the handler finds the requested hero selected.
    onClickGoToUpgrade(nullptr, TouchEventType::Ended);
}
