/*
 * Runs the equipment screen: four hero slots, a table of unworn pieces followed by refine items,
 * and an operate menu with a level-up and an enhance panel. A click on a piece stores its id in
 * m_selectedId; the panel handlers look the piece up again through selected(), so no piece pointer
 * is kept between calls. Level-up and enhance are sent as asks keyed by piece id, and the answer
 * plays the animation if that piece is still selected. drawScreen() rebuilds the view from the
 * stores, while m_stardustCount and m_protectWanted carry the player's enhance choices across such
 * redraws.
 */
#include "ui/features/equipment/EquipmentView.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "config/TableConfigs.h"
#include "config/equip/EquipRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/item/ItemRecords.h"
#include "data/LogicLink.h"
#include "data/ServerSettings.h"
#include "data/activity/ActivityDataManager.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "equip/equip.pb.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/common/TableReload.h"
#include "ui/features/bag/BagButtons.h"
#include "ui/features/bag/BuyConform.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/features/bag/CommonRulerTipsView.h"
#include "ui/features/equipment/EquipComposeView.h"
#include "ui/features/equipment/EquipMakingView.h"
#include "ui/features/equipment/EquipScreens.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/ModelWidgetCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/EquipViews.h"
#include "ui/store/ItemCells.h"
#include "util/TextFormatUtil.h"
#include "ui/neighbours/WindowOpening.h"

using config::equip::EquipAwakeLevelUpConfig;
using config::equip::EquipBaseConfig;
using config::item::BaseItemConfig;
using engine::Node;
using equipscreens::baseOf;
using equipscreens::equips;
using zeph::xconf::TableConfigs;

namespace {

constexpr const char* kViewRoot = "World_Equipment";
constexpr const char* kViewTemplate = "Root/Wnd/Equipment/Equipment";
constexpr const char* kViewSeparator = "Root/Wnd/Equipment/Tab_1";
// Completed with a slot number from 1 to kSlots and "/Item", so slot 3 is looked up as
// Root/Wnd/Hero/Cell_3/Item.
constexpr const char* kViewSlotPrefix = "Root/Wnd/Hero/Cell_";
constexpr int kViewCoinBarZ = 999;
constexpr int kBuyDialogZ = 200;
constexpr int kSlots = 4;
constexpr int kHeroIdleStyle = 19;
constexpr float kHeroModelRotationX = 15.f;
// Awake rows: id = awake level * 10000 + 465, so the next level's is level * 10000 + 10465.
constexpr int64_t kAwakeRowStep = 10000;
constexpr int64_t kAwakeRowNext = 10465;
// Parts of an awake row's step list.
constexpr size_t kAwakeLimit = 1, kAwakeFall = 2, kAwakeBaseRate = 3, kAwakeRatePerStar = 4, kAwakeMostStars = 5,
                 kAwakeStarItem = 6;

const BaseItemConfig* itemRow(int id) { return TableConfigs::get<BaseItemConfig>(id); }
int owned(int itemId) { return ItemManager::s_pItemManager.getItemNum(itemId); }
std::string said(int id) { return nodes::text(id); }
template <class... A>
std::string said(int id, const A&... args) {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(id), args...);
}
// Worn is judged by the presence of the position field, not by its value: a piece whose position
// is 0 still counts as worn and stays out of the unworn list.
bool isWorn(const pto::equip::EquipmentInfo& p) { return p.has_positiontype(); }
int qualityOf(const EquipBaseConfig& r) { return r.Classification[4]; }
int positionOf(const EquipBaseConfig& r) { return r.Classification[0]; }
// A negative maximum is raised to 0 before the cast; -1 would otherwise turn into 4294967295 and
// the level check in onClickLevelUpBtn would never stop anything.
unsigned maxLevelOf(const EquipBaseConfig& r) { return static_cast<unsigned>(std::max(0, r.Classification[3])); }

// Sets both states together, so a blocked button refuses input and looks dimmed too. A null node
// or one that is not a widget fails the cast and is left alone.
void usable(Node* n, bool on) {
    if (auto* w = dynamic_cast<engine::ui::Widget*>(n)) {
        w->setEnabled(on);
        w->setBright(on);
    }
}

std::optional<uint64_t> idOfSender(engine::Ref* sender) {
    // The clicked node carries its piece id as text in its string tag. A sender that is no node,
    // or a tag that is not a plain decimal number, gives none.
    auto* n = dynamic_cast<Node*>(sender);
    return n != nullptr ? equipscreens::equipIdOf(n->getStringTag()) : std::nullopt;
}

// A piece's level-up and its enhance (awake), each answered by the store's event naming the
// piece.
std::optional<ui::common::Answers> pieceAnswered(const StringArgs& a) {
    // The event's text names the piece. The id is cast to int64_t here exactly as where the asks
    // are made, so both sides agree even for ids above the signed range.
    const auto id = equipscreens::equipIdOf(a.text);
    if (!id) return std::nullopt;
    return ui::common::Answers::of(static_cast<int64_t>(*id));
}
ui::common::AskKind<StringArgs>& levelUpAsk() {
    // A function-local static: built on first use and then shared by every view, so an answer is
    // matched by piece id under one kind.
    static ui::common::AskKind<StringArgs> kind("a piece's level-up", &LogicEventSystem::EquipLevelUp, pieceAnswered);
    return kind;
}
ui::common::AskKind<StringArgs>& enhanceAsk() {
    static ui::common::AskKind<StringArgs> kind("a piece's enhance", &LogicEventSystem::EquipEnhance, pieceAnswered);
    return kind;
}

// The two cost items of raising a piece from its level; none for broken data (no link, no
// entry, fewer than two items or an item without a row).
struct LevelCost {
    const config::item::ItemInfo* first;
    const config::item::ItemInfo* second;
};
std::optional<LevelCost> levelCostOf(const EquipBaseConfig& row, uint32_t level) {
    // Steps is indexed by the current level, so Steps[level] is the price of leaving that level.
    // With 10 entries, levels 0 to 9 have a price and level 10 has none.
    if (row.LevelUp == nullptr || level >= row.LevelUp->Steps.size()) return std::nullopt;
    const auto* entry = row.LevelUp->Steps[level];
    if (entry == nullptr || entry->Costs.size() < 2) return std::nullopt;
    // Only borrowed from the config row: LevelCost owns neither item and must not be kept longer
    // than the row it came from.
    const auto* a = entry->Costs[0] != nullptr ? entry->Costs[0]->Cost.get() : nullptr;
    const auto* b = entry->Costs[1] != nullptr ? entry->Costs[1]->Cost.get() : nullptr;
    if (a == nullptr || b == nullptr || a->Item == nullptr || b->Item == nullptr) return std::nullopt;
    return LevelCost{a, b};
}
// A row without a level-up link counts as 0 entries, which makes setLevelUpConcerned show even a
// level 0 piece as finished.
size_t levelEntries(const EquipBaseConfig& row) { return row.LevelUp != nullptr ? row.LevelUp->Steps.size() : 0; }

void drawCost(Node* cell, const config::item::ItemInfo& cost) {
    // Item is dereferenced unchecked, so the caller must pass a cost that has one; levelCostOf
    // returns a pair only when both items are present.
    const BaseItemConfig& item = *cost.Item;
    const int have = owned(item.Id);
    nodes::setTextAt(cell, "Text", item.Name);
    // Both texts take the owned and the needed count, and the comparison only picks the wording: 3
    // owned of 5 uses kTextNotEnough, 5 of 5 uses kTextEnough.
    nodes::setTextAt(cell, "Num", said(have >= cost.Count ? EquipmentView::kTextEnough : EquipmentView::kTextNotEnough,
                                       have, cost.Count));
    nodes::loadFrame(nodes::child(cell, "Icon"), item.Icon);
}

void hideWhenPlayed(Node* node, engine::Timeline* timeline) {
    // Fires at the end of the animation named "Play". The node is held as a plain pointer, which
    // is why playResult runs the timeline as an action on that same node.
    timeline->setAnimationEndCallFunc("Play", [node] { node->setVisible(false); });
}

}  // namespace

EquipmentView* EquipmentView::create() { return engine::createObject<EquipmentView>(); }

EquipmentView::~EquipmentView() = default;

const EquipAwakeLevelUpConfig* EquipmentView::nextAwakeRow(const pto::equip::EquipmentInfo& piece) {
    // Awake level 0 gives row 10465 and level 3 gives 3 * 10000 + 10465 = 40465. The sum is made
    // in 64 bits so that a huge level cannot wrap into a valid id; past INT_MAX the result is
    // null, which callers read as no further step.
    const int64_t id = static_cast<int64_t>(piece.awakelevel()) * kAwakeRowStep + kAwakeRowNext;
    return id <= INT_MAX ? TableConfigs::get<EquipAwakeLevelUpConfig>(static_cast<int>(id)) : nullptr;
}

// Looked up anew on each call, because the piece can leave the store while a panel is open.
// Callers must be ready for null and should not hold the pointer across a request.
const pto::equip::EquipmentInfo* EquipmentView::selected() const { return equips().getEquipInfoById(m_selectedId); }

bool EquipmentView::init() {
    if (!engine::Layer::init()) return false;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("EquipmentView: %s did not load", kLayout);
        // The view still reports success, but stays empty: m_root is null, no button is bound, and
        // m_redraw is never opened.
        return true;
    }
    addChild(m_root, 0, kViewRoot);
    nodes::bindTouchAt(m_root, "Root/Wnd/Top/Btn_Close",
                       [this](engine::Ref* s, engine::ui::TouchEventType t) { onClickCloseBtn(s, t); });
    if (auto* compose = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/Equipment/Composite/Btn"))
        compose->addClickEventListener([this](engine::Ref* s) { onClickComposeBtn(s); });
    if (Node* c = nodes::child(m_root, "Root/Wnd/Equipment/Composite")) c->setLocalZOrder(1);
    // Found before the table is made, since the table's cell size is read from this node. It stays
    // hidden and is only cloned; the zero anchor lets a clone placed at (0, 0) fill its cell from
    // the lower left corner.
    m_cellTemplate = nodes::child(m_root, kViewTemplate);
    if (m_cellTemplate != nullptr) {
        m_cellTemplate->setIgnoreAnchorPointForPosition(false);
        m_cellTemplate->setVisible(false);
        m_cellTemplate->setAnchorPoint(engine::Vec2(0, 0));
    }
    m_table = ui::common::tableInPlaceOf(nodes::child(m_root, "Root/Wnd/Equipment/List"), this, this, true);
    if (Node* tab = nodes::child(m_root, "Root/Wnd/Equipment/Tab")) {
        tab->setLocalZOrder(1);
        if (auto* show = nodes::childAs<engine::ui::Widget>(tab, "Btn_Show")) {
            // The tag remembers whether the filter list is open, 0 for closed and 1 for open.
            // onClickSortBtn flips it and onClickFilterTypeBtn sets it back to 0.
            show->setTag(0);
            show->addClickEventListener([this](engine::Ref* s) { onClickSortBtn(s); });
        }
        m_filterView = tab->getChildByName("FilterView");
        for (int i = 1; i <= 3; ++i)
            if (auto* b = nodes::childAs<engine::ui::Widget>(m_filterView, "Btn_" + std::to_string(i))) {
                // The tag becomes m_orderType when clicked: 1 sorts by position, 2 by quality, 3
                // by awake level.
                b->setTag(i);
                b->addClickEventListener([this](engine::Ref* s) { onClickFilterTypeBtn(s); });
            }
    }
    if (auto* space = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/Space"))
        space->addClickEventListener([this](engine::Ref* s) { onClickSpaceBtn(s); });
    // Prepared like the cell template: hidden here, cloned by tableCellAtIndex for the one row
    // between pieces and refine items.
    if (Node* separator = nodes::child(m_root, kViewSeparator)) {
        separator->setIgnoreAnchorPointForPosition(false);
        separator->setAnchorPoint(engine::Vec2(0, 0));
        separator->setVisible(false);
    }
    if (Node* root = nodes::child(m_root, "Root")) {
        m_coinBar = CoinBar::create();
        if (m_coinBar != nullptr) {
            m_coinBar->show(COINBAR_PHYSICAL, COINBAR_CUBE, COINBAR_BOOTY, true, false);
            const engine::Size& size = root->getContentSize();
            m_coinBar->setPosition(engine::Vec2(size.width, size.height));
            root->addChild(m_coinBar, kViewCoinBarZ, "CoinBar");
        }
    }
    ui::common::addBackKeyListener(this, [this] { closeSelf(); });
    // First drawing of the parts that need neither the menu nor the panels, which are only created
    // below. drawScreen() repeats these calls for later changes.
    setHeroModel();
    initEquipments();
    setCanComposeRedPoint();
    setCanMakeRedPoint();
    drawAttributes();

    m_operateMenu = engine::LayoutLoader::createNode(kMenuLayout);
    if (m_operateMenu != nullptr) {
        m_root->addChild(m_operateMenu, 0, "OperateMenu");
        m_operateMenu->setVisible(false);
    } else {
        engine::log("EquipmentView: %s did not load", kMenuLayout);
    }
    Node* wnd = nodes::child(m_root, "Root/Wnd");
    m_levelUpPanel = engine::LayoutLoader::createNode(kLevelUpLayout);
    if (m_levelUpPanel != nullptr && wnd != nullptr) {
        wnd->addChild(m_levelUpPanel, 0, "LevelUpPanel");
        if (auto* b = nodes::childAs<engine::ui::Widget>(m_levelUpPanel, "Details/Btn_2"))
            b->addClickEventListener([this](engine::Ref* s) { onClickLevelUpBtn(s); });
        m_levelUpPanel->setVisible(false);
    } else {
        // Also reached when the panel loaded but Root/Wnd is absent. Clearing the pointer keeps
        // the rule the other methods test for: a non-null panel is one attached to the screen.
        m_levelUpPanel = nullptr;
        engine::log("EquipmentView: %s did not load", kLevelUpLayout);
    }
    m_enhancePanel = engine::LayoutLoader::createNode(kEnhanceLayout);
    if (m_enhancePanel != nullptr && wnd != nullptr) {
        wnd->addChild(m_enhancePanel, 0, "EnhancePanel");
        m_enhancePanel->setVisible(false);
        if (auto* b = nodes::childAs<engine::ui::Widget>(m_enhancePanel, "Details/Btn"))
            b->addClickEventListener([this](engine::Ref* s) { onClickEnhanceBtn(s); });
        // The tag gives the direction: OnClickChangeStardustNum adds one for a non-zero tag and
        // takes one away for 0.
        for (const auto& [path, tag] : {std::pair{"Details/Rate/Btn_Add", 1}, std::pair{"Details/Rate/Btn_Reduce", 0}})
            if (auto* b = nodes::childAs<engine::ui::Widget>(m_enhancePanel, path)) {
                b->setTag(tag);
                // The two listeners divide the work: the touch listener starts and stops a
                // repeating timer while the button is held, and the click listener makes the
                // single step of a tap.
                b->addTouchEventListener(
                    [this](engine::Ref* s, engine::ui::TouchEventType t) { onHoldDownChangeStardustNum(s, t); });
                b->addClickEventListener([this](engine::Ref* s) { OnClickChangeStardustNum(s); });
            }
        if (auto* b = nodes::childAs<engine::ui::Widget>(m_enhancePanel, "Details/Protect/Btn_Switch")) {
            // Tag 1 means protection is on. onClickEnhanceBtn reads this tag when it builds the
            // request, so it has to agree with the On and Off pictures.
            b->setTag(1);
            b->addClickEventListener([this](engine::Ref* s) { onClickProtectSwitch(s); });
        }
        // The result effects wait hidden; playResult shows one of them and its timeline hides it
        // again at the end.
        nodes::showAt(m_enhancePanel, "Details/Equipment_Enhance_Failure", false);
        nodes::showAt(m_enhancePanel, "Details/Equipment_Enhance_Success", false);
    } else {
        m_enhancePanel = nullptr;
        engine::log("EquipmentView: %s did not load", kEnhanceLayout);
    }
    if (m_operateMenu != nullptr) {
        const std::pair<const char*, void (EquipmentView::*)(engine::Ref*)> buttons[] = {
            {"Equip", &EquipmentView::onClickOperateEquipBtn},
            {"Level", &EquipmentView::onClickShowLevelUpBtn},
            {"Enhance", &EquipmentView::onClickShowEnhanceBtn},
            {"Share", &EquipmentView::onClickShareBtn},
            {"Details/Tip", &EquipmentView::onClickRulesBtn}};
        // The init-capture copies the member pointer into the lambda, because the local button
        // table is gone by the time a click arrives.
        for (const auto& [path, handler] : buttons)
            if (auto* b = nodes::childAs<engine::ui::Widget>(m_operateMenu, path))
                b->addClickEventListener([this, handler = handler](engine::Ref* s) { (this->*handler)(s); });
    }
    if (auto* make = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/Equipment/Make/Btn"))
        make->addClickEventListener([this](engine::Ref* s) { onClickMakeBtn(s); });
    // Opened last, when the table, the menu and the panels have been set up and a redraw can find
    // them.
    m_redraw.open();
    return true;
}

// --- the screen

void EquipmentView::setHeroModel() {
    Node* holder = nodes::child(m_root, "Root/Wnd/Hero/Node_Hero");
    if (holder == nullptr) return;
    CEnhanceMgr* cards = CEnhanceMgr::Instance();
    const int skinId = cards->getHeroSkinIdByEnhanceId(cards->getCurSelectHeroEnhanceId());
    // drawScreen() calls this on each redraw, so an unchanged skin returns here and the model is
    // neither rebuilt nor restarted.
    if (skinId == m_modelSkinId) return;
    // Recorded before the config row and the model are fetched: a skin that has neither is not
    // tried again until another skin is chosen.
    m_modelSkinId = skinId;
    // The model is a child of this node, so removing it clears the previous hero as well.
    holder->removeChildByName("OutlineNode", true);
    auto& models = ui::neighbours::Neighbour<ui::neighbours::ModelWidgetCalls>::get();
    Node* outline = models.createOutline();
    // A plain node stands in when no outline can be made, so the model still has a parent and the
    // next change finds something named OutlineNode to remove.
    if (outline == nullptr) outline = Node::create();
    holder->addChild(outline, 0, "OutlineNode");
    const auto* skin = TableConfigs::get<config::hero::HeroSkinConfig>(skinId);
    if (skin == nullptr) return;
    Node* model = models.createModel({skin->ModelFile, skin->Model2, skin->ModelName3, skin->ModelName4},
                                     static_cast<float>(skin->ModelScale) * 0.5f, false, 0, 0, false, true);
    if (model == nullptr) return;
    models.resetPlayAction(model, true, kHeroIdleStyle, true);
    models.resetPlayAction(model, false, kHeroIdleStyle, true);
    models.setModelRotation(model, kHeroModelRotationX, 0, 0);
    outline->addChild(model);
}

void EquipmentView::drawAttributes() {
    nodes::setTextAt(m_root, "Root/Wnd/Hero/Attributes/Back/Hp", said(kTextHp, equips().getPropertyValueByType(11)));
    nodes::setTextAt(m_root, "Root/Wnd/Hero/Attributes/Back/Attack",
                     said(kTextAttack, equips().getPropertyValueByType(14)));
}

void EquipmentView::drawScreen() {
    setHeroModel();
    refreshDoubelReward();
    initEquipments();
    setCanComposeRedPoint();
    setCanMakeRedPoint();
    drawAttributes();
    // The panels show the selected piece, open or closed; the protect switch keeps the player's
    // choice (the answer to his own enhance resets it, through its ask).
    const pto::equip::EquipmentInfo* piece = selected();
    // The panels describe a piece, so without one there is nothing further to draw. The slots,
    // list, red points and attributes above do not depend on the selection.
    if (piece == nullptr) return;
    if (m_levelUpPanel != nullptr) {
        storeview::showEquipDetailInfo(equips(), m_levelUpPanel, piece);
        setLevelUpConcerned();
    }
    refreshEnhance(ProtectRefresh::KeepChoice);
}

void EquipmentView::setCanComposeRedPoint() {
    nodes::showAt(m_root, "Root/Wnd/Equipment/Composite/Btn/Point", equips().getCanCompose());
}

void EquipmentView::setCanMakeRedPoint() {
    nodes::showAt(m_root, "Root/Wnd/Equipment/Make/Btn/Point", equips().getCanMake());
}

void EquipmentView::onClickCloseBtn(engine::Ref*, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended) closeSelf();
}

void EquipmentView::onClickComposeBtn(engine::Ref*) {
    // The window is hung on this view under its class name. When openWindow gives null, nothing is
    // added.
    if (EquipComposeView* view = ui::neighbours::openWindow<EquipComposeView>(this, [] { return EquipComposeView::create(); })) addChild(view, 0, EquipComposeView::kClassName);
}

void EquipmentView::onClickMakeBtn(engine::Ref*) {
    if (EquipMakingView* view = ui::neighbours::openWindow<EquipMakingView>(this, [] { return EquipMakingView::create(); }))
        addChild(view, 0, EquipMakingView::kClassName);
}

void EquipmentView::onClickRulesBtn(engine::Ref*) {
    if (m_root == nullptr) return;
    CommonRulerTipsView* rules = ui::neighbours::openWindow<CommonRulerTipsView>(
        this, [](int rule) { return CommonRulerTipsView::createWithRule(rule); }, kRulesId);
    if (rules == nullptr) return;
    m_root->addChild(rules, 0, CommonRulerTipsView::kRootName);
}

void EquipmentView::onClickSpaceBtn(engine::Ref*) {
    nodes::show(m_operateMenu, false);
    nodes::show(m_enhancePanel, false);
    nodes::show(m_levelUpPanel, false);
    // The chosen stardust belongs to one visit to the panel, so the next one starts from 0.
    // m_selectedId is kept, and redraws go on filling the hidden panels.
    m_stardustCount = 0;
}

void EquipmentView::moveToSide(Node* node, const pto::equip::EquipmentInfo& piece) {
    // The level-up and enhance panels hang under Root/Wnd, as do these two markers, so a marker's
    // position can be copied without converting coordinates.
    Node* side = nodes::child(m_root, isWorn(piece) ? "Root/Wnd/Take_Off" : "Root/Wnd/Wear");
    if (node != nullptr && side != nullptr) node->setPosition(side->getPosition());
}

void EquipmentView::onClickEquipNode(engine::Ref* sender) {
    const auto id = idOfSender(sender);
    if (!id || m_operateMenu == nullptr) return;
    // The selection moves before the kind row is checked, so after a click on a piece of unknown
    // kind the menu closes while the new id stays selected. The stardust count is cleared with it,
    // since it was chosen for the previous piece.
    m_selectedId = *id;
    m_stardustCount = 0;
    const pto::equip::EquipmentInfo* piece = selected();
    const EquipBaseConfig* row = piece != nullptr ? baseOf(*piece) : nullptr;
    if (row == nullptr) {
        m_operateMenu->setVisible(false);
        return;
    }
    auto* button = dynamic_cast<Node*>(sender);
    // The slot around the button tells where the piece sits: initEquipments tags a filled hero
    // slot 1, tableCellAtIndex tags a list slot 0. A button without a parent counts as not worn.
    const int worn = button->getParent() != nullptr && button->getParent()->getTag() != 0 ? 1 : 0;
    storeview::showEquipDetailInfo(equips(), m_operateMenu, piece);
    m_operateMenu->setVisible(true);
    // Shown again on each click because opening the level-up or enhance panel hides the menu's own
    // details.
    nodes::showAt(m_operateMenu, "Details", true);
    Node* side = nodes::child(m_root, worn != 0 ? "Root/Wnd/Take_Off" : "Root/Wnd/Wear");
    if (side != nullptr) m_operateMenu->setPosition(side->getPosition());
    if (Node* equip = m_operateMenu->getChildByName("Equip")) {
        // onClickOperateEquipBtn reads this tag to decide between taking off (1) and putting on
        // (0), so it must be set along with the two captions.
        equip->setTag(worn);
        nodes::showAt(equip, "Tag", worn == 0);
        nodes::showAt(equip, "Tag_1", worn != 0);
    }
    if (Node* level = m_operateMenu->getChildByName("Level")) level->setTag(worn);
    if (Node* enhance = m_operateMenu->getChildByName("Enhance")) {
        // Bright from quality 2 up, and the share button below from quality 5 up. The click
        // handlers test the quality themselves and answer with a tip, so they do not lean on this
        // look.
        HelpFunc::SetButtonBright(enhance, qualityOf(*row) > 1);
        enhance->setTag(worn);
    }
    HelpFunc::SetButtonBright(m_operateMenu->getChildByName("Share"), qualityOf(*row) > 4);
}

void EquipmentView::onClickOperateEquipBtn(engine::Ref* sender) {
    bool sent = false;
    // Takes the state the menu was opened with, not the piece's current one: a positive tag sends
    // a take-off, 0 sends a put-on.
    if (nodes::tagOf(sender) > 0) {
        pto::equip::CEquipTakeOff request;
        request.set_equipid(m_selectedId);
        sent = data::LogicLink::send(request);
    } else {
        pto::equip::CEquipPutOn request;
        request.set_equipid(m_selectedId);
        sent = data::LogicLink::send(request);
    }
    // A refused send leaves the menu open, so the player can press the button again.
    if (!sent) {
        engine::log("EquipmentView: the wear or take-off request was refused by the logic connection");
        bag::showRefusedSend();
        return;
    }
    // Closed as soon as the request is out, without waiting for an answer; slots and list change
    // only when they are next drawn from the store.
    nodes::show(m_operateMenu, false);
}

void EquipmentView::onClickShareBtn(engine::Ref*) {
    const pto::equip::EquipmentInfo* piece = selected();
    const EquipBaseConfig* row = piece != nullptr ? baseOf(*piece) : nullptr;
    if (row == nullptr) {
        nodes::show(m_operateMenu, false);
        return;
    }
    if (qualityOf(*row) <= 4) {
        MessageTip::CreateTips(said(kTextShareLowQuality));
        return;
    }
    equips().transformEquipInfoToChatMsg(m_selectedId);
    ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().jumpUIByType(kJumpChat, "", nullptr);
    equips().transformEquipInfoToString(m_selectedId);
}


// --- slots and list

void EquipmentView::sortUnworn() {
    // The sort key is the position for order 1 and the quality otherwise. It is empty when the
    // piece or its kind row cannot be found.
    const auto key = [this](uint64_t id) -> std::optional<int> {
        const pto::equip::EquipmentInfo* p = equips().getEquipInfoById(id);
        const EquipBaseConfig* row = p != nullptr ? baseOf(*p) : nullptr;
        if (row == nullptr) return std::nullopt;
        return m_orderType == 1 ? positionOf(*row) : qualityOf(*row);
    };
    // With an order type other than 1, 2 or 3 the ids keep the order in which the store was
    // walked. std::sort is not stable, so pieces with equal keys may change places between
    // redraws.
    if (m_orderType == 3) {
        // Highest awake level first. The lookups are dereferenced unchecked, which relies on the
        // ids having just been copied from the store; sorting an older list would break that.
        std::sort(m_unworn.begin(), m_unworn.end(), [](uint64_t a, uint64_t b) {
            return equips().getEquipInfoById(a)->awakelevel() > equips().getEquipInfoById(b)->awakelevel();
        });
    } else if (m_orderType == 1 || m_orderType == 2) {
        // Pieces without a kind row come after all others.
        const bool ascending = m_orderType == 1;
        std::sort(m_unworn.begin(), m_unworn.end(), [&](uint64_t a, uint64_t b) {
            const auto ka = key(a), kb = key(b);
            // Two pieces without a key compare false both ways and so count as equal, as the
            // strict ordering required by std::sort demands. If only one has a key, that one goes
            // first.
            if (!ka || !kb) return ka.has_value() && !kb.has_value();
            // Position 1 comes before 2, whereas quality 5 comes before 4.
            return ascending ? *ka < *kb : *ka > *kb;
        });
    }
}

void EquipmentView::initEquipments() {
    for (int n = 1; n <= kSlots; ++n)
        if (Node* item = nodes::child(m_root, kViewSlotPrefix + std::to_string(n) + "/Item")) {
            // Each slot is emptied first, so a piece that was taken off disappears; only slots
            // that still hold a piece are shown again below.
            item->setVisible(false);
            item->setTag(0);
        }
    m_worn.clear();
    m_unworn.clear();
    // Each piece lands in exactly one list, so a worn piece is never offered in the table.
    for (const auto& [id, piece] : equips().m_equipments) (isWorn(piece) ? m_worn : m_unworn).push_back(id);
    for (uint64_t id : m_worn) {
        const pto::equip::EquipmentInfo* piece = equips().getEquipInfoById(id);
        const uint32_t slot = piece->positiontype();
        // Slots run from 1 to kSlots, so 0 and 5 are both rejected. Such a piece is then shown
        // nowhere, as it is not in the unworn list either.
        if (slot < 1 || slot > kSlots) {
            engine::log("EquipmentView: piece %llu is worn in slot %u, which the hero has not; not shown",
                        static_cast<unsigned long long>(id), slot);
            continue;
        }
        Node* item = nodes::child(m_root, kViewSlotPrefix + std::to_string(slot) + "/Item");
        if (item == nullptr) continue;
        item->setVisible(true);
        item->setTag(1);
        storeview::setEquipNodeView(equips(), item, piece, [this](engine::Ref* s) { onClickEquipNode(s); }, false);
    }
    sortUnworn();
    // Reloading makes the table ask for its row count, and that call sets m_cellCount. Without a
    // table the count is asked for directly, because the Empty marker below depends on it.
    if (m_table != nullptr) m_table->reloadData();
    else m_cellCount = static_cast<int>(numberOfCellsInTableView(nullptr));
    nodes::showAt(m_root, "Root/Wnd/Equipment/Empty", m_cellCount == 0);
}

long EquipmentView::equipmentRows() const {
    // Rounds up to whole rows: 9 pieces at 4 to a row give (9 + 3) / 4 = 3 rows, and no pieces
    // give 0. m_cellsPerRow must not be 0.
    return static_cast<long>((m_unworn.size() + m_cellsPerRow - 1) / m_cellsPerRow);
}

long EquipmentView::refineRows() const {
    const size_t n = ItemManager::s_pItemManager.getEquipRefineItems().size();
    return static_cast<long>((n + m_cellsPerRow - 1) / m_cellsPerRow);
}

long EquipmentView::numberOfCellsInTableView(engine::ui::TableView*) {
    const long r = refineRows();
    // The extra row is the separator, present only when refine items follow. With 3 rows of pieces
    // and 2 of refine items there are 6 rows: 0 to 2 pieces, 3 the separator, 4 and 5 refine
    // items.
    const long rows = r > 0 ? equipmentRows() + r + 1 : equipmentRows();
    m_cellCount = static_cast<int>(std::min<long>(rows, INT_MAX));
    return rows;
}

engine::Size EquipmentView::cellSizeForTable(engine::ui::TableView*) {
    return m_cellTemplate != nullptr ? m_cellTemplate->getContentSize() : engine::Size();
}

engine::Size EquipmentView::tableCellSizeForIndex(engine::ui::TableView* table, long idx) {
    // The row right after the pieces is the separator and has its own height. Without refine items
    // the row count ends before this index.
    if (idx == equipmentRows())
        if (Node* separator = nodes::child(m_root, kViewSeparator)) return separator->getContentSize();
    return cellSizeForTable(table);
}

engine::ui::TableViewCell* EquipmentView::tableCellAtIndex(engine::ui::TableView*, long idx) {
    // A new cell is built on each call instead of taking up a used one, so no old content has to
    // be cleared. Even without a template or separator the table gets an empty cell, never null.
    engine::ui::TableViewCell* cell = engine::ui::TableViewCell::create();
    const long rows = equipmentRows();
    if (idx == rows) {
        Node* separator = nodes::child(m_root, kViewSeparator);
        Node* copy = separator != nullptr ? separator->clone() : nullptr;
        if (copy != nullptr) {
            copy->setVisible(true);
            copy->setPosition(engine::Vec2(0, 0));
            cell->addChild(copy);
        }
        return cell;
    }
    Node* row = m_cellTemplate != nullptr ? m_cellTemplate->clone() : nullptr;
    if (row == nullptr) return cell;
    row->setVisible(true);
    row->setPosition(engine::Vec2(0, 0));
    cell->addChild(row, 0, "EquipCell");
    if (idx < rows) {
        for (int j = 1; j <= m_cellsPerRow; ++j) {
            Node* slot = row->getChildByName("Cell_" + std::to_string(j));
            if (slot == nullptr) continue;
            // Index of the piece behind slot j, which counts from 1: row 2, slot 3 at 4 to a row
            // is 2 * 4 + 3 - 1 = 10. Indices past the end leave the slot hidden.
            const size_t i = static_cast<size_t>(idx) * m_cellsPerRow + j - 1;
            const pto::equip::EquipmentInfo* piece =
                i < m_unworn.size() ? equips().getEquipInfoById(m_unworn[i]) : nullptr;
            slot->setVisible(piece != nullptr);
            if (piece == nullptr) continue;
            // Marks the slot as not worn; onClickEquipNode reads it from the clicked button's
            // parent.
            slot->setTag(0);
            if (auto* hot = nodes::childAs<engine::ui::Widget>(slot, "Btn_Hot")) {
                // Lets the touch pass on to the table below, so a drag that begins on a piece can
                // still scroll the list.
                hot->setSwallowTouches(false);
                hot->addTouchEventListener(nullptr);
            }
            storeview::setEquipNodeView(equips(), slot, piece, [this](engine::Ref* s) { onClickEquipNode(s); }, false);
        }
        return cell;
    }
    // A local copy that has to live until the loop ends, since the iterator walks through it.
    const auto refine = ItemManager::s_pItemManager.getEquipRefineItems();
    auto it = refine.begin();
    // Steps past the items shown in earlier rows; the piece rows and the separator are taken off
    // first. With 3 piece rows and 4 to a row, row 5 skips 4 * (5 - 3 - 1) = 4 items.
    for (long skip = static_cast<long>(m_cellsPerRow) * (idx - rows - 1); skip > 0 && it != refine.end(); --skip) ++it;
    for (int j = 1; j <= m_cellsPerRow; ++j) {
        Node* slot = row->getChildByName("Cell_" + std::to_string(j));
        if (slot == nullptr) continue;
        if (it == refine.end()) {
            slot->setVisible(false);
            continue;
        }
        slot->setVisible(true);
        if (auto* hot = nodes::childAs<engine::ui::Widget>(slot, "Btn_Hot")) {
            hot->setSwallowTouches(false);
            hot->addClickEventListener(nullptr);
        }
        // An entry without item data is still drawn, with a count of 0.
        const int count = it->second != nullptr ? it->second->itemNum : 0;
        storeview::setItemNodeView(ItemManager::s_pItemManager, slot, it->first, count, true, false, false);
        ++it;
    }
    return cell;
}

void EquipmentView::onClickSortBtn(engine::Ref* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    if (button == nullptr) return;
    button->setTag(button->getTag() != 0 ? 0 : 1);
    nodes::show(m_filterView, button->getTag() == 1);
}

void EquipmentView::onClickFilterTypeBtn(engine::Ref* sender) {
    const int chosen = nodes::tagOf(sender);
    // Set before initEquipments(), which splits the pieces again and sorts them by this value.
    m_orderType = chosen;
    initEquipments();
    nodes::show(m_filterView, false);
    // The list was closed without its button, so the tag has to follow; left at 1, the next click
    // would turn it to 0 and hide a list that is already hidden.
    if (Node* show = nodes::child(m_root, "Root/Wnd/Equipment/Tab/Btn_Show")) show->setTag(0);
    for (int i = 1; i <= 3; ++i) {
        Node* b = nodes::child(m_filterView, "Btn_" + std::to_string(i));
        if (b == nullptr) continue;
        // The chosen order is the one that loses its brightness and shows Tag_2; the others stay
        // bright with Tag_1.
        const bool differs = b->getTag() != chosen;
        nodes::setBright(b, differs);
        nodes::showAt(b, "Tag_1", differs);
        nodes::showAt(b, "Tag_2", !differs);
    }
}

// --- level-up panel

void EquipmentView::onClickShowLevelUpBtn(engine::Ref*) {
    const pto::equip::EquipmentInfo* piece = selected();
    if (piece == nullptr || baseOf(*piece) == nullptr || m_levelUpPanel == nullptr) {
        nodes::show(m_operateMenu, false);
        return;
    }
    setLevelUpConcerned();
    nodes::showAt(m_operateMenu, "Details", false);
    // The two panels use the same side markers, so opening one closes the other.
    nodes::show(m_enhancePanel, false);
    m_levelUpPanel->setVisible(true);
    moveToSide(m_levelUpPanel, *piece);
}

void EquipmentView::setLevelUpConcerned() {
    const pto::equip::EquipmentInfo* piece = selected();
    if (piece == nullptr || m_levelUpPanel == nullptr) return;
    storeview::showEquipDetailInfo(equips(), m_levelUpPanel, piece);
    const EquipBaseConfig* row = baseOf(*piece);
    if (row == nullptr) return;
    Node* button = nodes::child(m_levelUpPanel, "Details/Btn_2");
    const uint32_t level = piece->level();
    // The display takes the end from the number of price entries, while onClickLevelUpBtn takes it
    // from maxLevelOf. With 10 entries a piece at level 10 shows no price and the Tag_2 caption.
    if (level >= levelEntries(*row)) {
        nodes::showAt(m_levelUpPanel, "Details/Cost", false);
        nodes::showAt(button, "Tag_1", false);
        nodes::showAt(button, "Tag_2", true);
        return;
    }
    const auto cost = levelCostOf(*row, level);
    if (!cost) {
        engine::log("EquipmentView: the level-up cost of kind %d at level %u is incomplete", row->Id, level);
        nodes::showAt(m_levelUpPanel, "Details/Cost", false);
        return;
    }
    nodes::showAt(m_levelUpPanel, "Details/Cost", true);
    // The cells take the prices in reverse: the second cost goes to Cell_1 and the first to
    // Cell_2.
    drawCost(nodes::child(m_levelUpPanel, "Details/Cost/Cell_1"), *cost->second);
    drawCost(nodes::child(m_levelUpPanel, "Details/Cost/Cell_2"), *cost->first);
    nodes::showAt(button, "Tag_1", true);
    nodes::showAt(button, "Tag_2", false);
}

void EquipmentView::onClickLevelUpBtn(engine::Ref*) {
    const pto::equip::EquipmentInfo* piece = selected();
    const EquipBaseConfig* row = piece != nullptr ? baseOf(*piece) : nullptr;
    if (row == nullptr) return;
    if (piece->level() >= maxLevelOf(*row)) {
        MessageTip::CreateTips(said(kTextMaxLevel));
        return;
    }
    const auto cost = levelCostOf(*row, piece->level());
    if (!cost) {
        engine::log("EquipmentView: no level-up cost for kind %d at level %u; nothing sent", row->Id, piece->level());
        return;
    }
    const int firstHave = owned(cost->first->Item->Id);
    // Both prices must be covered before anything is sent; owning exactly the needed count is
    // enough.
    if (owned(cost->second->Item->Id) >= cost->second->Count && firstHave >= cost->first->Count) {
        pto::equip::CEquipLevelUp request;
        request.set_equipid(m_selectedId);
        const uint64_t id = m_selectedId;
        // The id is captured by value, so the answer still names the piece it was asked for if the
        // player has picked another meanwhile. sayRefused is off because a refusal is reported
        // right below.
        if (!levelUpAsk().ask(m_asker, static_cast<int64_t>(id), request,
                              [this, id](const StringArgs&) { playLevelUp(id); }, {.sayRefused = false})) {
            engine::log("EquipmentView: CEquipLevelUp not sent, the logic connection refused it");
            bag::showRefusedSend();
        }
        return;
    }
    // Only a shortage of the first cost, and only when it is the cube item, opens the purchase. It
    // does so even if the second cost is short too; other shortages end in the tip below.
    if (cost->first->Item->Id == kCubeItem && firstHave < cost->first->Count) {
        if (m_coinBar != nullptr) m_coinBar->showBuyOneItem(COINBAR_CUBE);
        return;
    }
    MessageTip::CreateTips(said(kTextShort));
}

void EquipmentView::playLevelUp(uint64_t id) {
    // An answer for a piece that is no longer selected plays nothing, as the panel now shows
    // another one.
    if (id != m_selectedId || m_levelUpPanel == nullptr) return;
    if (engine::Timeline* timeline = engine::LayoutLoader::createTimeline(kLevelUpLayout)) {
        m_levelUpPanel->runAction(timeline);
        timeline->play("animation0", false);
    }
}

// --- enhance panel

void EquipmentView::onClickShowEnhanceBtn(engine::Ref*) {
    const pto::equip::EquipmentInfo* piece = selected();
    const EquipBaseConfig* row = piece != nullptr ? baseOf(*piece) : nullptr;
    if (row == nullptr || m_enhancePanel == nullptr) {
        nodes::show(m_operateMenu, false);
        return;
    }
    // Pieces of quality 1 cannot be enhanced; the tip explains it and the menu stays as it was.
    if (qualityOf(*row) == 1) {
        MessageTip::CreateTips(said(kTextQualityOne));
        return;
    }
    nodes::showAt(m_operateMenu, "Details", false);
    nodes::show(m_levelUpPanel, false);
    m_enhancePanel->setVisible(true);
    moveToSide(m_enhancePanel, *piece);
    setEnhacenConcerned();
}

// Used when the panel opens and after an own result, the two moments when protection is offered
// afresh instead of following the last choice.
void EquipmentView::setEnhacenConcerned() { refreshEnhance(ProtectRefresh::Reset); }

void EquipmentView::setProtectSwitch(bool on) {
    Node* sw = nodes::child(m_enhancePanel, "Details/Protect/Btn_Switch");
    if (sw == nullptr) return;
    // The tag is what onClickEnhanceBtn sends, the On and Off nodes are what the player sees; they
    // are changed together so that they cannot disagree.
    sw->setTag(on ? 1 : 0);
    nodes::showAt(sw, "On", on);
    nodes::showAt(sw, "Off", !on);
}

void EquipmentView::refreshEnhance(ProtectRefresh mode) {
    const pto::equip::EquipmentInfo* piece = selected();
    if (piece == nullptr || m_enhancePanel == nullptr) return;
    storeview::showEquipDetailInfo(equips(), m_enhancePanel, piece);
    Node* button = nodes::child(m_enhancePanel, "Details/Btn");
    const EquipAwakeLevelUpConfig* next = nextAwakeRow(*piece);
    // Shared by the two ways of being finished: no config row for the next step, or an awake level
    // that has reached the row's limit. Only the first also hides the protection part.
    const auto topReached = [&] {
        nodes::showAt(button, "Tag", false);
        nodes::showAt(button, "Num", false);
        nodes::showAt(button, "Icon", false);
        nodes::showAt(button, "Tag_1", true);
        nodes::showAt(m_enhancePanel, "Details/Rate", false);
    };
    if (next == nullptr) {
        nodes::showAt(m_enhancePanel, "Details/Protect", false);
        topReached();
    } else {
        nodes::showAt(m_enhancePanel, "Details/Protect", next->ProtectEnabled);
        if (next->ProtectEnabled) {
            const int have = owned(next->ProtectItem);
            // Opening and a result offer protection whenever an item is owned; a refresh of the
            // counts keeps the player's last choice and only turns it off when none is left.
            const bool on = mode == ProtectRefresh::Reset ? have > 0 : have > 0 && m_protectWanted;
            // Only a reset rewrites the wish. A refresh with no item left shows the switch off but
            // keeps a wish of true, so once an item is bought the next refresh turns it on again.
            if (mode == ProtectRefresh::Reset) m_protectWanted = on;
            setProtectSwitch(on);
            storeview::setItemNodeView(ItemManager::s_pItemManager, nodes::child(m_enhancePanel, "Details/Protect/Item"),
                                       next->ProtectItem, have, true, false, false);
            if (const BaseItemConfig* item = itemRow(next->ProtectItem))
                nodes::setTextAt(m_enhancePanel, "Details/Protect/Tag", item->Name);
        } else if (Node* sw = nodes::child(m_enhancePanel, "Details/Protect/Btn_Switch")) {
            // The tag is cleared for a step without protection, or a value left from another piece
            // would be sent with the request.
            sw->setTag(0);
        }
        // The limit itself is excluded: with a limit of 5, levels 0 to 4 can be enhanced and level
        // 5 shows the end state. onClickEnhanceBtn applies the same test.
        if (static_cast<int64_t>(piece->awakelevel()) < next->Step[kAwakeLimit]) {
            nodes::showAt(m_enhancePanel, "Details/Rate", true);
            nodes::showAt(button, "Tag", true);
            nodes::showAt(button, "Tag_1", false);
            const config::item::ItemInfo* cost = next->Costs.empty() ? nullptr : next->Costs[0].get();
            nodes::showAt(button, "Num", cost != nullptr);
            nodes::showAt(button, "Icon", cost != nullptr && cost->Item != nullptr);
            if (cost != nullptr) {
                nodes::setTextAt(button, "Num", std::to_string(cost->Count));
                if (cost->Item != nullptr) nodes::loadFrame(nodes::child(button, "Icon"), cost->Item->Icon);
            }
            if (const BaseItemConfig* star = itemRow(next->Step[kAwakeStarItem]))
                nodes::loadFrame(nodes::child(m_enhancePanel, "Details/Rate/Icon"), star->Icon);
            // Run after the rate part is made visible; it trims the chosen count to this step and
            // writes the chance that goes with it.
            setStardustNum();
        } else {
            topReached();
        }
    }
    nodes::showAt(m_enhancePanel, "Details/Rate/Rate/Fall", false);
}

void EquipmentView::setStardustNum() {
    const pto::equip::EquipmentInfo* piece = selected();
    const EquipAwakeLevelUpConfig* next = piece != nullptr ? nextAwakeRow(*piece) : nullptr;
    // Stardust spent elsewhere or a piece synced to another step: the chosen count is held to
    // what is owned and to the step's maximum, so the request never asks for more.
    if (next != nullptr)
        m_stardustCount =
            std::max(0, std::min({m_stardustCount, owned(next->Step[kAwakeStarItem]), next->Step[kAwakeMostStars]}));
    usable(nodes::child(m_enhancePanel, "Details/Rate/Btn_Reduce"), m_stardustCount > 0);
    if (next != nullptr) {
        // Bound to the step's maximum but not to the owned count: the button has to stay usable so
        // that a press beyond the stock can open the buy dialog.
        usable(nodes::child(m_enhancePanel, "Details/Rate/Btn_Add"), m_stardustCount < next->Step[kAwakeMostStars]);
        // Rates are kept in thousandths of a percent and added in 64 bits. A base of 25000 with
        // 1500 per star and 3 stars gives 29500 / 1000 = 29, the rest being cut off.
        const int64_t chance = (static_cast<int64_t>(next->Step[kAwakeBaseRate]) +
                                static_cast<int64_t>(next->Step[kAwakeRatePerStar]) * m_stardustCount) /
                               1000;
        nodes::setTextAt(m_enhancePanel, "Details/Rate/Rate/Text_62", said(kTextChance, chance) + "%");
        if (Node* fall = nodes::child(m_enhancePanel, "Details/Protect/Fall")) {
            fall->setVisible(true);
            nodes::setText(fall, said(kTextFall, next->Step[kAwakeFall]));
        }
    }
    nodes::setTextAt(m_enhancePanel, "Details/Rate/Num", std::to_string(m_stardustCount));
}

void EquipmentView::openBuyDialog(int itemId, int mode, bool reuseOpen) {
    // The dialog hangs on the lobby node and not on this view, so it is also searched for there by
    // name; without a lobby nothing opens.
    Node* lobby = ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get().lobbyNode();
    const BaseItemConfig* item = itemRow(itemId);
    if (lobby == nullptr || item == nullptr) return;
    if (auto* open = dynamic_cast<BuyConform*>(lobby->getChildByName(BuyConform::kName))) {
        // An open dialog is never doubled. The protect switch asks to point it at its own item,
        // while the stardust buttons leave it as it is.
        if (reuseOpen) open->initLayerWithBuyItem(item, 0, static_cast<BuyConform::BuyItem>(mode));
        return;
    }
    BuyConform* dialog = ui::neighbours::openWindow<BuyConform>(
        this,
        [](int id, int buyMode) -> BuyConform* {
            BuyConform* made = BuyConform::create();
            const BaseItemConfig* row = itemRow(id);
            if (made != nullptr && row != nullptr) made->initLayerWithBuyItem(row, 1, static_cast<BuyConform::BuyItem>(buyMode));
            return made;
        },
        itemId, mode);
    if (dialog == nullptr) return;
    lobby->addChild(dialog, kBuyDialogZ, BuyConform::kName);
}

void EquipmentView::OnClickChangeStardustNum(engine::Ref* sender) {
    const pto::equip::EquipmentInfo* piece = selected();
    const EquipAwakeLevelUpConfig* next = piece != nullptr ? nextAwakeRow(*piece) : nullptr;
    if (next == nullptr) {
        // Without a next step the count cannot change, so a running hold timer is stopped too.
        unschedule(kHoldKey);
        return;
    }
    const int n = nodes::tagOf(sender) != 0 ? m_stardustCount + 1 : m_stardustCount - 1;
    const int have = owned(next->Step[kAwakeStarItem]);
    const int most = next->Step[kAwakeMostStars];
    // With 3 owned and a maximum of 5, the count moves freely between 0 and 3. The step to 4 fails
    // on the owned count and leads to the buy dialog; a step below 0 or past the maximum only ends
    // the hold.
    if (n >= 0 && have >= n && n <= most) {
        m_stardustCount = n;
        setStardustNum();
        return;
    }
    // Stopped before the dialog is opened, or a held button would keep asking for it on each tick.
    unschedule(kHoldKey);
    if (have < n && n <= most) openBuyDialog(next->Step[kAwakeStarItem], BuyConform::BuyItem_Stardust, false);
}

void EquipmentView::onHoldDownChangeStardustNum(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Began) {
        // Both buttons use the same key, and the timer is also cancelled by
        // OnClickChangeStardustNum once a bound is reached.
        schedule([this, sender](float) { OnClickChangeStardustNum(sender); }, kHoldInterval, kHoldKey);
    } else if (type == engine::ui::TouchEventType::Ended || type == engine::ui::TouchEventType::Canceled) {
        unschedule(kHoldKey);
    }
}

void EquipmentView::onClickProtectSwitch(engine::Ref* sender) {
    auto* sw = dynamic_cast<Node*>(sender);
    const pto::equip::EquipmentInfo* piece = selected();
    const EquipAwakeLevelUpConfig* next = piece != nullptr ? nextAwakeRow(*piece) : nullptr;
    if (sw == nullptr || next == nullptr) return;
    const bool on = sw->getTag() != 0;
    // Switching off is possible at any time; switching on needs at least one protect item in
    // stock.
    if (on || owned(next->ProtectItem) >= 1) {
        sw->setTag(on ? 0 : 1);
        nodes::showAt(sw, "Off", on);
        nodes::showAt(sw, "On", !on);
        m_protectWanted = !on;
        return;
    }
    m_protectWanted = true;  // asked for protection; it comes on once an item is bought
    openBuyDialog(next->ProtectItem, BuyConform::BuyItem_Protect, true);
}

void EquipmentView::onClickEnhanceBtn(engine::Ref*) {
    const pto::equip::EquipmentInfo* piece = selected();
    const EquipAwakeLevelUpConfig* next = piece != nullptr ? nextAwakeRow(*piece) : nullptr;
    if (next == nullptr) return;
    if (static_cast<int64_t>(piece->awakelevel()) >= next->Step[kAwakeLimit]) {
        MessageTip::CreateTips(said(kTextAwakeLimit));
        return;
    }
    const config::item::ItemInfo* cost = next->Costs.empty() ? nullptr : next->Costs[0].get();
    if (cost == nullptr || cost->Item == nullptr) {
        engine::log("EquipmentView: awake row %d has no cost; nothing sent", next->Id);
        return;
    }
    // A shortage opens the purchase for the cube or the booty item only; for another item, or
    // without a coin bar, the click ends here.
    if (owned(cost->Item->Id) < cost->Count) {
        if (m_coinBar == nullptr) return;
        if (cost->Item->Id == kCubeItem) m_coinBar->showBuyOneItem(COINBAR_CUBE);
        else if (cost->Item->Id == kBootyItem) m_coinBar->showBuyOneItem(COINBAR_BOOTY);
        return;
    }
    const Node* sw = nodes::child(m_enhancePanel, "Details/Protect/Btn_Switch");
    // The switch's tag decides, not m_protectWanted, which may hold a wish that no owned item
    // covers yet. A missing switch counts as unprotected.
    const bool protect = sw != nullptr && sw->getTag() != 0;
    // Without a readable protect level every unprotected attempt asks first.
    const std::optional<int> protectLevel = data::serverSettingNumber(kProtectLevelSetting);
    // Copied now, so that changing the selection or the count while the confirm box is open cannot
    // alter what is sent.
    const uint64_t id = m_selectedId;
    const int stardust = m_stardustCount;
    // With a setting of 6, an unprotected try at awake level 6 is sent at once and one at level 7
    // asks first. A protected try never asks.
    if (protect || (protectLevel && static_cast<int64_t>(piece->awakelevel()) <= *protectLevel)) {
        sendAwake(id, stardust, protect);
        return;
    }
    // The box sends what the panel showed when it opened, and nothing once the screen or the
    // piece has gone.
    PopBoxesManager::Instance()->showConfirmBox(
        {this, "equipid", std::to_string(id),
         [id]() -> std::string { return equips().getEquipInfoById(id) != nullptr ? "" : "the piece is no longer owned"; }},
        said(kTextConfirmUnprotected).c_str(),
        [this, id, stardust, protect] { sendAwake(id, stardust, protect); },
        nullptr);
}

void EquipmentView::sendAwake(uint64_t id, int stardust, bool protect) {
    pto::equip::CEquipAwakeLevelUp request;
    request.set_equipid(id);
    // The message field is unsigned, so a negative count is raised to 0 rather than becoming a
    // huge number.
    request.set_stardustnum(static_cast<uint32_t>(std::max(0, stardust)));
    request.set_useprotect(protect);
    // Keyed by the piece, so the answer runs playEnhanceResult for that id. After a refused send
    // the stardust count and the switch stay as chosen for another try.
    if (!enhanceAsk().ask(m_asker, static_cast<int64_t>(id), request,
                          [this, id](const StringArgs&) { playEnhanceResult(id); }, {.sayRefused = false})) {
        engine::log("EquipmentView: CEquipAwakeLevelUp not sent, the logic connection refused it");
        bag::showRefusedSend();
    }
}

void EquipmentView::playResult(const char* path, const char* layout) {
    Node* node = nodes::child(m_enhancePanel, path);
    if (node == nullptr) return;
    node->setVisible(true);
    // Ends an effect still running from the previous result, whose end callback would otherwise
    // hide the node in the middle of the new one.
    node->stopAllActions();
    if (engine::Timeline* timeline = engine::LayoutLoader::createTimeline(layout)) {
        node->runAction(timeline);
        hideWhenPlayed(node, timeline);
        timeline->play("Play", false);
    }
}

// The answer to its own enhance: the result plays for the piece it was asked for, while the
// panel still shows it, and the stardust put in is used up.
void EquipmentView::playEnhanceResult(uint64_t id) {
    const pto::equip::EquipmentInfo* piece = selected();
    if (id != m_selectedId || piece == nullptr || m_enhancePanel == nullptr) return;
    const pto::equip::EquipmentInfo* before = equips().getEuipInfoBefore();
    // The store's earlier copy is used only if it is of the same piece. From level 4 to 5 the
    // success effect plays; staying at 4 or falling to 3 plays the failure.
    if (before != nullptr && before->equipid() == piece->equipid()) {
        if (before->awakelevel() < piece->awakelevel())
            playResult("Details/Equipment_Enhance_Success", kSuccessLayout);
        else
            playResult("Details/Equipment_Enhance_Failure", kFailureLayout);
    }
    // Cleared before the refresh, which draws the count and the chance from it.
    m_stardustCount = 0;
    setEnhacenConcerned();
}

void EquipmentView::refreshDoubelReward() {
    // Asked again on each drawScreen(), so the icon changes with the next redraw and not at the
    // moment the double reward opens or ends.
    if (Node* icon = nodes::child(m_enhancePanel, "Details/Icon_Anniversary"))
        icon->setVisible(ActivityDataManager::Instance()->isDoubleRewardOpen(5));
}
