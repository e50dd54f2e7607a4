/*
 * Shows the gains the item store holds unseen, on up to two pages, and walks the player through
 * them. drawPage rebuilds the cells and totals from the store's whole list at every redraw, so
 * late notices and changed counts take the same path as the opening. advance moves m_page on to 2
 * or 3, and drawPage may step it back to 1 when items come late. Page 3 is final: the store is
 * told its gains were shown and the popup is removed. The totals in m_cells.gains outlive the
 * cells and are announced in onExit.
 */
#include "ui/features/store/GetItemsCommon.h"

#include "backpack/backpack.pb.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/StoreSlots.h"
#include "data/item/ItemManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/UiEvents.h"

using config::item::BaseItemConfig;
using pto::backpack::SOptItemNotice;
using pto::backpack::SOptItemNotice_ConvItem;

namespace {

constexpr float kItemsTipDelay = 2.f;
constexpr int kItemsSound = 403;
constexpr int kConversionsSound = 404;
constexpr int kConversionsTitle = 10225;

// The unsigned wire value is read as signed 32 bit, so 4294967295 becomes -1.
int noticeCount(uint32_t wire) { return static_cast<int32_t>(wire); }
int noticeId(uint32_t wire) { return static_cast<int>(wire); }

const BaseItemConfig* noticeItemRow(int id) { return zeph::xconf::TableConfigs::get<BaseItemConfig>(id); }

// A destination page 1 shows: an item record of a piece.
bool isPieceDestination(int id) {
    // An id without a record counts as no piece, so transferConvItem still adds it to page 2,
    // while hasConvItem does not open page 2 for it.
    const BaseItemConfig* r = noticeItemRow(id);
    return r != nullptr && r->Classification[0] == rewards::kPieceType;
}

}  // namespace

GetItemsCommon* GetItemsCommon::create() { return engine::createObject<GetItemsCommon>(); }

GetItemsCommon::GetItemsCommon() = default;

GetItemsCommon::~GetItemsCommon() = default;

bool GetItemsCommon::init() {
    if (!engine::Layer::init()) return false;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("GetItemsCommon: %s did not load", kLayout);
        return false;
    }
    addChild(m_root, 0, "GetItem");
    auto onConfirm = [this](engine::Ref*, engine::ui::TouchEventType type) {
        if (type == engine::ui::TouchEventType::Ended) confirm();
    };
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Ok", onConfirm);
    nodes::bindTouchAt(m_root, "Root/Space", onConfirm);
    // Page 2 overwrites this title, and drawPage needs the layout's own text back when it returns
    // to page 1.
    if (engine::Node* title = m_root->getChildByPath("Root/_Title/_Tag")) m_itemsTitle = nodes::getText(title);
    m_cells.setList(nodes::childAs<engine::ui::ListView>(m_root, "Root/Wnd/List"), nodes::child(m_root, "Root/Wnd/Cell"));
    showWIthDelay(kItemsTipDelay);
    scheduleUpdate();
    // What the item store holds unseen, drawn from the opening on.
    m_redraw.open();
    // Has to follow the first drawing, because it decides by the number of cells drawn.
    passEmptyItemsPage();
    ui::common::addBackKeyListener(this, [this] { confirm(); });
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
        m_root->runAction(t);
        t->play("Birth", false);
    }
    return true;
}

void GetItemsCommon::update(float dt) { m_cells.stepBars(dt); }

void GetItemsCommon::onExit() {
    // Its gains went with it, seen through or torn down with its scene: no later popup shows them.
    ItemManager::s_pItemManager.gainsShown();
    m_cells.gains.announceOnRemoval(this);
    engine::Layer::onExit();
}

void GetItemsCommon::showGains() {
    // The redraw comes first: both calls after it read the page and the cell count it leaves.
    m_redraw.redraw();
    passEmptyItemsPage();
    playPageSound();
}

void GetItemsCommon::playPageSound() {
    // An empty page 1 stays silent, since it is about to pass by itself.
    if (m_page == 1 && m_cells.cellCount() > 0) data::StoreSlots::sceneManager().playSoundEffect(kItemsSound);
    if (m_page == 2) data::StoreSlots::sceneManager().playSoundEffect(kConversionsSound);
}

void GetItemsCommon::addItem(int srcId, int srcCount, int desId, int desCount) {
    m_cells.addItem(srcId, srcCount, desId, desCount);
}

void GetItemsCommon::drawPage() {
    // Every gain the item store holds unseen, in its order, whoever opened the popup: page 1's
    // cells count into the gains on every page, page 2 shows the conversions over them.
    const auto& notices = ItemManager::s_pItemManager.unshownGains();
    // Leaving before the reset below keeps the last totals for onExit, even if a count change asks
    // for a redraw while the popup is going.
    if (m_page > 2) return;
    removeAllItems();
    // Every drawing counts all notices from zero; without this reset a gain of 5 drawn twice would
    // be announced as 10.
    m_cells.gains = rewards::Gains{};
    for (const auto& notice : notices) {
        for (const auto& item : notice->itemlist()) {
            const int id = noticeId(item.itemid());
            // Cells are keyed by the id as text. With item 7 gained as 2 and then as 3, the first
            // notice builds the cell and the second adds its 3 to the totals without another cell.
            if (!m_cells.hasCell(std::to_string(id)))
                addItem(id, noticeCount(item.itemnums()), 0, 0);
            else
                // One cell per id, but every notice's gain counts.
                m_cells.gains.add(id, noticeCount(item.itemnums()));
        }
        for (const auto& conv : notice->convitemlist())
            for (const auto& des : conv.desitemlist())
                if (isPieceDestination(noticeId(des.itemid())))
                    addItem(noticeId(conv.srcitem().itemid()), noticeCount(conv.srcitem().itemnums()), noticeId(des.itemid()),
                            noticeCount(des.itemnums()));
    }
    // Items that came after an empty page 1 passed by itself are shown on it, as a popup opened
    // now shows them: only the player's own pass keeps page 2.
    if (m_page == 2 && !m_itemsPassed && m_cells.cellCount() > 0) {
        // The page 1 cells are already built at this point, so going back takes just the page
        // number and the title.
        m_page = 1;
        nodes::setTextAt(m_root, "Root/_Title/_Tag", m_itemsTitle);
    }
    if (m_page == 1) return;
    // Clears the page 1 cells, which were built on this page too for the sake of the totals; the
    // totals themselves stay.
    removeAllItems();
    nodes::setTextAt(m_root, "Root/_Title/_Tag", nodes::text(kConversionsTitle));
    for (const auto& notice : notices)
        for (const auto& conv : notice->convitemlist()) transferConvItem(conv);
    playConvMoneyAnim();
}

void GetItemsCommon::passEmptyItemsPage() {
    // Put off by a timer because init gets here before its caller can attach the popup, and
    // advance may end by removing it from its parent.
    if (m_page == 1 && m_cells.cellCount() == 0)
        scheduleOnce([this](float) { advance(false); }, 0.01f, "DelayEnterNextState");
}

void GetItemsCommon::transferConvItem(const SOptItemNotice_ConvItem& conv) { transferConvItem(conv, 0); }

void GetItemsCommon::transferConvItem(const SOptItemNotice_ConvItem& conv, int depth) {
    // The outermost conversion has depth 0, so kMaxConvDepth levels are walked and whatever lies
    // deeper is logged and dropped. This bounds the recursion on data that came in a message.
    if (depth >= rewards::kMaxConvDepth) {
        engine::log("GetItemsCommon: conversions nested deeper than %d skipped", rewards::kMaxConvDepth);
        return;
    }
    // Inner conversions are added before the one that holds them.
    for (const auto& nested : conv.convitem()) transferConvItem(nested, depth + 1);
    for (const auto& des : conv.desitemlist())
        if (!isPieceDestination(noticeId(des.itemid())))
            addItem(noticeId(conv.srcitem().itemid()), noticeCount(conv.srcitem().itemnums()), noticeId(des.itemid()),
                    noticeCount(des.itemnums()));
}

bool GetItemsCommon::hasConvItem(const SOptItemNotice_ConvItem& conv) const { return hasConvItem(conv, 0); }

bool GetItemsCommon::hasConvItem(const SOptItemNotice_ConvItem& conv, int depth) const {
    // The same limit as in transferConvItem, so a conversion too deep to be drawn does not open
    // page 2.
    if (depth >= rewards::kMaxConvDepth) return false;
    for (const auto& des : conv.desitemlist()) {
        const BaseItemConfig* r = noticeItemRow(noticeId(des.itemid()));
        if (r != nullptr && r->Classification[0] != rewards::kPieceType) return true;
    }
    for (const auto& nested : conv.convitem())
        if (hasConvItem(nested, depth + 1)) return true;
    return false;
}

void GetItemsCommon::playConvMoneyAnim() { m_cells.playConvMoneyAnim(); }

void GetItemsCommon::showWIthDelay(float seconds) {
    // A zero or negative delay leaves both nodes as they are. Otherwise Space and the tip wait,
    // while Btn_Ok and the back key still act at once.
    if (seconds <= 0) return;
    nodes::showAt(m_root, "Root/Space", false);
    nodes::showAt(m_root, "Root/_Tips", false);
    scheduleOnce([this](float dt) { delayShowTip(dt); }, seconds, "delayShowTip");
}

void GetItemsCommon::delayShowTip(float) {
    nodes::showAt(m_root, "Root/Space", true);
    nodes::showAt(m_root, "Root/_Tips", true);
}

void GetItemsCommon::removeAllItems() { m_cells.clear(); }

void GetItemsCommon::confirm() { advance(true); }

void GetItemsCommon::advance(bool byPlayer) {
    if (m_page == 3) return;
    if (m_page == 1) {
        // Remembered for drawPage: after a pass by the player, items that come later do not bring
        // page 1 back.
        m_itemsPassed = byPlayer;
        showWIthDelay(kItemsTipDelay);
        // Set before the redraw and the sound below, which both go by m_page.
        m_page = 2;
        bool any = false;
        for (const auto& notice : ItemManager::s_pItemManager.unshownGains())
            for (const auto& conv : notice->convitemlist()) any = any || hasConvItem(conv);
        // Conversions into nothing but pieces were already on page 1, so page 2 is skipped.
        if (!any) m_page = 3;
    } else {
        m_page = 3;
    }
    if (m_page == 3) {
        // Seen through: the gains are announced as the page last drawn counted them.
        ItemManager::s_pItemManager.gainsShown();
        removeAllItems();
    } else {
        m_redraw.redraw();
        playPageSound();
    }
    // Fired at each step, from page 1 to 2 as well as at the end.
    ui::common::fireUi(&LogicEventSystem::GetItemsViewClosed);
    // Kept last, as the removal may free this popup and no member may be touched after it.
    if (m_page == 3) removeFromParentAndCleanup(true);
}
