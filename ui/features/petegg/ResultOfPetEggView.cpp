/*
 * Shows what a draw or a sweep brought, page by page, in one fixed set of cells: page 1 holds the
 * items, page 2 what was converted, and a sweep goes straight to page 2. showEggResult and
 * showSweepResult take in a new result, open its pet shows and play the page's sound;
 * drawEggResult and drawSweepResult repaint quietly when the store holds something else. All pages
 * share the cells, so the order is fixed: initItems empties them, addItem fills them from the
 * front, and playConvMoneyAnim then reads the money notes addItem left on them.
 */
#include "ui/features/petegg/ResultOfPetEggView.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/StoreSlots.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/petfight/CPetFightingModel.h"
#include "data/item/ItemManager.h"
#include "data/petegg/PetEggSystemDataManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/UiEvents.h"
#include "ui/features/petegg/PetEggCost.h"
#include "ui/features/petegg/PetEggView.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"

namespace {

using config::item::BaseItemConfig;
using zeph::xconf::TableConfigs;
using Phase = engine::ui::TouchEventType;

// The value of Classification[0] that marks pieces. addItem may give such an item the puzzle bar,
// while transferConvItem gives a conversion into one no cell.
constexpr int kEggPieceType = 3;

// Tests the last three digits of an id: 1910110 % 1000 is 110, so it ends with 110. Zero and
// negative ids match nothing.
bool idEndsWith(int id, int suffix) { return id > 0 && id % 1000 == suffix; }

// Null has two meanings here: the id does not end in 110, or it does and the table has no row for
// it. Head icons, whose ids end in 111, therefore get null too and are looked up separately in
// addItem.
const BaseItemConfig* shownItemRow(int id) { return idEndsWith(id, 110) ? TableConfigs::get<BaseItemConfig>(id) : nullptr; }

// addItem reads 0 as "not money"; any other value makes it keep the source item in the cell and
// store the amount for the coin animation.
int convMoneyType(int id) { return static_cast<int>(ItemManager::getMoneyTypeById(id)); }

// Caps an unsigned notice value at INT32_MAX: 3000000000 becomes 2147483647, where a plain cast
// would give a negative id or count.
int noticeInt(uint32_t v) { return static_cast<int>(std::min<uint32_t>(v, INT32_MAX)); }

// What the money animation of a converted cell adds to its item, by name, and its glows' timer.
constexpr const char* kMoneySpineName = "ConvMoney";
constexpr const char* kMoneyGlowName = "ConvMoneyGlow";
// The timer has a name so that a repaint can cancel glows still waiting out their delay; otherwise
// they would appear on a cell that may already show something else.
constexpr const char* kMoneyGlowTimer = "particle";

}  // namespace

ResultOfPetEggView* ResultOfPetEggView::create() { return engine::createObject<ResultOfPetEggView>(); }

// A missing layout still yields a live layer: init returns true with rootNode null, so methods
// that can run later have to check it. The back key is bound before that check and so works in
// this case too.
bool ResultOfPetEggView::init() {
    if (!engine::Layer::init()) return false;
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    ui::common::addBackKeyListener(this, [this] { onClickButtonBack(nullptr); });
    if (rootNode == nullptr) {
        engine::log("ResultOfPetEggView: %s is missing", kLayout);
        return true;
    }
    addChild(rootNode, 0, kClassName);
    petegg::bindClick(nodes::child(rootNode, "Root/Btn/Btn_1"), [this](engine::Ref* s) { onClickButtonBack(s); });
    petegg::bindClick(nodes::child(rootNode, "Root/Space"), [this](engine::Ref* s) { onClickButtonBack(s); });
    // Runs before anything can fill a cell, because it records the names and tags the layout gave
    // them, and addItem overwrites those.
    initItems();
    // Needed for update, which moves the puzzle bars frame by frame.
    scheduleUpdate();
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kBirthLayout)) {
        rootNode->runAction(t);
        t->play("Birth", false);
    }
    initLotteryBtns();
    // Opened last, when the cells and buttons a redraw touches are in place.
    m_redraw.open();
    return true;
}

// The type selects the buttons and prices in drawButtons: 1 and 2 belong to one machine, 3 and 4
// to the other, and any other value hides them all.
void ResultOfPetEggView::showDrawOf(int openType) {
    m_openType = openType;
    m_redraw.redraw();
}

// m_eggResult is set only at the end, so a drawEggResult during the first painting returns at once
// and cannot add the same items twice. The key stored with it makes later redraws of the same
// opening do nothing.
void ResultOfPetEggView::showEggResult(int openType) {
    showDrawOf(openType);
    updateLayer(PetEggSystemDataManager::Instance()->openNotice.get(), false);
    m_eggResult = true;
    m_eggDrawn = eggOpeningKey();
}

void ResultOfPetEggView::showLastEggResult() { showEggResult(PetEggSystemDataManager::Instance()->lastOpenType); }

// Returns a copy of the conversions in the last sweep reply, or an empty list when there is no
// store or no reply yet.
std::vector<pto::backpack::SOptItemNotice_ConvItem> ResultOfPetEggView::sweepConversions() {
    const CPetFightingModel* store = CPetFightingModel::existing();
    const pto::logic::SPetFightPveSweep* sweep = store != nullptr ? store->lastSweep() : nullptr;
    if (sweep == nullptr) return {};
    return {sweep->notice().convitemlist().begin(), sweep->notice().convitemlist().end()};
}

// The serial held by the store, not the one passed in, is recorded as drawn, since the store's
// reply is what gets shown. It is recorded before the redraw, so drawSweepResult finds nothing new
// and leaves the first painting to the drawPage call at the end. The conversions must be loaded
// before openPetShows, which walks them from index 0.
void ResultOfPetEggView::showSweepResult(uint32_t sweepSerial) {
    m_sweepResult = true;
    const CPetFightingModel* store = CPetFightingModel::existing();
    const uint32_t held = store != nullptr ? store->sweepSerial() : 0;
    if (held != sweepSerial)
        engine::log("ResultOfPetEggView: opened on sweep reply %u, the store holds %u; that one is shown", sweepSerial, held);
    m_sweepDrawn = held;
    m_fromSweep = true;
    m_page = 2;
    m_convItems = sweepConversions();
    // The reply's pet shows open with the window that shows it first.
    openPetShows(0);
    m_redraw.redraw();
    drawPage(true);
}

// Repaints only when the store's serial differs from the one drawn last. The list is replaced, the
// cells are emptied before they are filled again, and neither the sound nor the pet shows are
// repeated.
void ResultOfPetEggView::drawSweepResult() {
    if (!m_sweepResult || rootNode == nullptr) return;
    const CPetFightingModel* store = CPetFightingModel::existing();
    const uint32_t held = store != nullptr ? store->sweepSerial() : 0;
    if (held == m_sweepDrawn) return;
    m_sweepDrawn = held;
    m_convItems = sweepConversions();
    initItems();
    drawPage(false);
}

// Builds a text that changes when the opening's content does: type 2 with a notice and two shown
// items gives "2|notice|item|item", each part in serialized form. It may hold raw bytes, so it
// serves for comparison, not for display.
std::string ResultOfPetEggView::eggOpeningKey() {
    const PetEggSystemDataManager& eggs = *PetEggSystemDataManager::Instance();
    std::string key = std::to_string(eggs.lastOpenType);
    if (eggs.openNotice) key += "|" + eggs.openNotice->SerializePartialAsString();
    for (const auto& shown : eggs.openShowItems) key += "|" + shown.SerializePartialAsString();
    return key;
}

// Unlike updateLayer, which appends, this replaces the conversions, so a changed opening does not
// pile up on the old one. The current page is kept, and initItems has to run before drawPage
// because addItem goes on from the last used cell.
void ResultOfPetEggView::drawEggResult() {
    if (!m_eggResult || rootNode == nullptr) return;
    std::string key = eggOpeningKey();
    if (key == m_eggDrawn) return;
    m_eggDrawn = std::move(key);
    const PetEggSystemDataManager& eggs = *PetEggSystemDataManager::Instance();
    m_openType = eggs.lastOpenType;
    m_convItems.clear();
    if (eggs.openNotice)
        m_convItems.assign(eggs.openNotice->convitemlist().begin(), eggs.openNotice->convitemlist().end());
    initItems();
    if (m_page == 2 && !anyConversion()) {
        // The conversions' page of an opening that converted nothing shows nothing, not even its
        // title: the page is turned past, and the next turn closes the window.
        nodes::setTextAt(rootNode, "Root/_Title/_Tag", "");
        return;
    }
    drawPage(false);
}

bool ResultOfPetEggView::anyConversion() const {
    return std::any_of(m_convItems.begin(), m_convItems.end(), [](const auto& c) { return hasConvItem(c); });
}

// Looks the cells up once and keeps the pointers. A second search by "Cell_1" and so on would miss
// cells in use, because addItem renames them to their item's id. A cell absent from the layout is
// skipped, so m_cells can be shorter than kCells.
void ResultOfPetEggView::collectCells() {
    if (m_cellsCollected) return;
    m_cellsCollected = true;
    for (int i = 1; i <= kCells; ++i)
        if (engine::Node* c = nodes::child(rootNode, "Root/Wnd/Cell/Cell_" + std::to_string(i))) {
            m_cells.push_back(c);
            m_cellMarks.push_back({c->getName(), c->getStringTag(), c->getTag()});
        }
}

void ResultOfPetEggView::initItems() {
    collectCells();
    // A cell this draw leaves empty keeps nothing of the last one: its item's name, and the
    // amount and money its conversion's coin animation reads.
    for (size_t k = 0; k < m_cells.size(); ++k) {
        engine::Node* c = m_cells[k];
        c->setVisible(false);
        c->setName(m_cellMarks[k].name);
        c->setTag(m_cellMarks[k].tag);
        c->setStringTag(m_cellMarks[k].stringTag);
    }
    m_cellCount = 0;
    // The pending animations point at bars inside the cells just emptied; left in place, they
    // would go on moving bars that now belong to other items.
    m_barAnims.clear();
}

void ResultOfPetEggView::initLotteryBtns() {
    const std::pair<const char*, int> draws[] = {
        {"Root/Btn/Btn_2", 1}, {"Root/Btn/Btn_3", 2}, {"Root/Btn/Btn_4", 3}, {"Root/Btn/Btn_5", 4}};
    // The tags are the opening types that drawCost prices, one below the number in the button's
    // name: Btn_2 carries 1 and Btn_5 carries 4. The button itself is passed on to the machine
    // window as the sender.
    for (const auto& [path, tag] : draws) {
        engine::Node* b = nodes::child(rootNode, path);
        if (b == nullptr) continue;
        b->setTag(tag);
        petegg::bindClick(b, [this](engine::Ref* s) { onClickLotteryDraw(s); });
    }
    nodes::bindTouchAt(rootNode, "Root/Btn_2/Btn_1", [this](engine::Ref* s, Phase t) { onClickContinueButton(s, t); });
    nodes::bindTouchAt(rootNode, "Root/Btn_2/Btn_2", [this](engine::Ref* s, Phase t) { onClickSweepButton(s, t); });
    nodes::bindTouchAt(rootNode, "Root/Btn_2/Btn_3", [this](engine::Ref* s, Phase t) { onClickSweepButton5(s, t); });
}

// Shows one machine's buttons and hides the other's. For the single draw, price and free tip
// depend on the clock: with the next free time at 1000, a redraw at 900 shows the price and one at
// 1100 the tip. Nothing here runs on a timer, so the change appears with the next call.
void ResultOfPetEggView::drawButtons() {
    if (rootNode == nullptr) return;
    showButton();
    const int w = m_openType;
    const int64_t now = petegg::nowSeconds();
    auto cost = [](int type) { return std::to_string(petegg::drawCost(type)); };
    if (w == 1 || w == 2) {
        const int64_t next1 = petegg::nextFreeTime(petegg::kMachineOneSingle);
        for (const char* p : {"Root/Btn/Btn_2", "Root/Btn/Btn_3", "Root/Cost/Cost_2"}) nodes::showAt(rootNode, p, true);
        nodes::showAt(rootNode, "Root/Cost/Cost_1", now < next1);
        nodes::setTextAt(rootNode, "Root/Cost/Cost_1/Num", cost(1));
        nodes::showAt(rootNode, "Root/Cost/Tips_1", now > next1);
        nodes::setTextAt(rootNode, "Root/Cost/Cost_2/Num", cost(2));
        for (const char* p : {"Root/Btn/Btn_4", "Root/Btn/Btn_5", "Root/Cost/Tips_2", "Root/Cost/Cost_3", "Root/Cost/Cost_4"})
            nodes::showAt(rootNode, p, false);
    } else if (w == 3 || w == 4) {
        const int64_t next3 = petegg::nextFreeTime(petegg::kMachineTwoSingle);
        for (const char* p : {"Root/Btn/Btn_2", "Root/Btn/Btn_3", "Root/Cost/Tips_1", "Root/Cost/Cost_1", "Root/Cost/Cost_2"})
            nodes::showAt(rootNode, p, false);
        for (const char* p : {"Root/Btn/Btn_4", "Root/Btn/Btn_5", "Root/Cost/Cost_4"}) nodes::showAt(rootNode, p, true);
        nodes::showAt(rootNode, "Root/Cost/Cost_3", now < next3);
        nodes::setTextAt(rootNode, "Root/Cost/Cost_3/Num", cost(3));
        nodes::showAt(rootNode, "Root/Cost/Tips_2", now > next3);
        nodes::setTextAt(rootNode, "Root/Cost/Cost_4/Num", cost(4));
    } else {
        // No machine's opening: nothing to draw again.
        for (const char* p : {"Root/Btn/Btn_2", "Root/Btn/Btn_3", "Root/Btn/Btn_4", "Root/Btn/Btn_5", "Root/Cost/Tips_1",
                              "Root/Cost/Tips_2", "Root/Cost/Cost_1", "Root/Cost/Cost_2", "Root/Cost/Cost_3",
                              "Root/Cost/Cost_4"})
            nodes::showAt(rootNode, p, false);
    }
}

// The draw buttons with their costs and the sweep buttons with theirs exclude each other;
// m_fromSweep alone decides which group is visible.
void ResultOfPetEggView::showButton() {
    nodes::showAt(rootNode, "Root/Btn", !m_fromSweep);
    nodes::showAt(rootNode, "Root/Cost", !m_fromSweep);
    nodes::showAt(rootNode, "Root/Btn_2", m_fromSweep);
    nodes::showAt(rootNode, "Root/Cost_2", m_fromSweep);
}

// Adds a notice to the conversions already held and paints the page. A null notice just paints the
// current page, which is how onClickButtonBack uses it. With three conversions held and two
// arriving, firstNew is 3, so shows open for indexes 3 and 4 only.
void ResultOfPetEggView::updateLayer(const pto::backpack::SOptItemNotice* notice, bool fromSweep) {
    m_fromSweep = fromSweep;
    if (fromSweep) m_page = 2;
    m_redraw.redraw();
    if (notice != nullptr) {
        const int firstNew = static_cast<int>(m_convItems.size());
        m_convItems.insert(m_convItems.end(), notice->convitemlist().begin(), notice->convitemlist().end());
        // Only what this notice brought: a repeated page must not open the shows again.
        openPetShows(firstNew);
    }
    drawPage(true);
}

// Fills cells without emptying them on pages 1 and 2, so the caller must have run initItems since
// the last painting. On page 2 the animation comes after the transfers because it reads the
// amounts they store. The arriving flag limits the sound to a page newly reached, not one
// repainted.
void ResultOfPetEggView::drawPage(bool arriving) {
    if (m_page == 2) {
        nodes::setTextAt(rootNode, "Root/_Title/_Tag", nodes::text(kTextConversions));
        for (const auto& c : m_convItems) transferConvItem(c);
        playConvMoneyAnim();
        if (arriving) data::StoreSlots::sceneManager().playSoundEffect(kSoundConversions);
    } else if (m_page == 1) {
        for (const auto& shown : PetEggSystemDataManager::Instance()->openShowItems)
            addItem(shown.itemid(), shown.itemnums(), 0, 0);
        if (arriving) data::StoreSlots::sceneManager().playSoundEffect(kSoundItems);
    } else {
        initItems();
    }
}

// Opens one show per unit of each source item of the show grade, so a stack of three opens three.
// The limit counts over all the entries walked, not per item, and also bounds the loop when a
// notice names a huge count.
void ResultOfPetEggView::openPetShows(int firstNew) {
    int opened = 0;
    bool capped = false;
    for (size_t i = static_cast<size_t>(firstNew); i < m_convItems.size(); ++i) {
        const auto& c = m_convItems[i];
        if (!c.has_srcitem()) continue;
        const BaseItemConfig* row = TableConfigs::get<BaseItemConfig>(noticeInt(c.srcitem().itemid()));
        if (row == nullptr || row->Enhance == nullptr || row->Classification[4] != kShowGrade) continue;
        const uint32_t units = c.srcitem().itemnums();
        for (uint32_t u = 0; u < units; ++u) {
            if (opened >= kMaxPetShowsPerNotice) {
                capped = true;
                break;
            }
            CEnhanceMgr::Instance()->convItemShowEnhanceGet(row->Enhance->Id, true);
            ++opened;
        }
    }
    if (capped) engine::log("ResultOfPetEggView: more than %d pet shows in one notice; the rest are dropped",
                            kMaxPetShowsPerNotice);
    if (opened > 0) data::StoreSlots::sceneManager().playSoundEffect(kSoundPetCard);
}

// Fills the next free cell in one of three ways. Without a destination it shows the source; with
// an ordinary destination it shows that instead; with money it keeps the source visible and notes
// the amount. Five units turned into 200 of money type 2 show the source with 5, and leave tag 200
// and string tag "2".
void ResultOfPetEggView::addItem(int srcId, int srcCount, int desId, int desCount) {
    collectCells();
    if (m_cellCount >= static_cast<int>(m_cells.size())) {
        engine::log("ResultOfPetEggView: no cell left for item %d; it is not shown", desId > 0 ? desId : srcId);
        return;
    }
    const int t = desId > 0 ? convMoneyType(desId) : 0;
    const bool showDes = desId > 0 && t == 0;
    const int id = showDes ? desId : srcId;
    // An item no table names takes no cell: one shown for it would show what the cell's last
    // item left there.
    if (shownItemRow(id) == nullptr && !(idEndsWith(id, 111) && TableConfigs::get<config::item::HeadIconConfig>(id))) {
        engine::log("ResultOfPetEggView: no table names item %d; it is not shown", id);
        return;
    }
    // The cell is claimed only after the id has passed the table check, so a skipped item leaves
    // no gap.
    engine::Node* cell = m_cells[m_cellCount++];
    cell->setVisible(true);
    engine::Node* name = cell->getChildByName("Name");
    engine::Node* bar = cell->getChildByName("BarPuzzle");
    nodes::show(cell->getChildByName("CastToCoin"), false);
    const int count = showDes ? desCount : srcCount;
    const int amount = t != 0 ? desCount : 0;
    // INT32_MIN has no positive counterpart in an int, so std::abs on it would be undefined.
    const int shownCount = count == INT32_MIN ? INT32_MAX : std::abs(count);
    engine::Node* item = cell->getChildByName("Item");

    if (const BaseItemConfig* row = shownItemRow(id)) {
        storeview::setItemNodeView(ItemManager::s_pItemManager, item, id, shownCount, true, false, false);
        nodes::setText(name, row->Name);
        const bool pieces = row->Classification[0] == kEggPieceType && count > 0 && t == 0;
        nodes::show(bar, pieces);
        engine::Node* num = nodes::child(bar, "Num");
        const auto* compose = row->Compose != nullptr ? &row->Compose->Cells : nullptr;
        if (pieces && num != nullptr && compose != nullptr && !compose->empty() && compose->front() != nullptr) {
            const int owned = ItemManager::s_pItemManager.getItemNum(id);
            const SEnhanceInfoWithConfig* card =
                row->Enhance != nullptr ? CEnhanceMgr::Instance()->FindEnhanceInfoByID(row->Enhance->Id) : nullptr;
            const int need = compose->front()->Count;
            // A card already owned at level 1 or higher needs no progress towards it, so the bar
            // is hidden.
            if (card != nullptr && card->hasCard && card->info.level() > 0) {
                nodes::show(bar, false);
                nodes::setText(num, std::to_string(owned));
            } else if (need <= 0) {
                // A composition needing nothing has no share to show.
                nodes::show(bar, false);
            } else {
                nodes::setText(num, std::to_string(owned) + "/" + std::to_string(need));
                auto share = [need](int64_t n) {
                    return std::clamp(static_cast<float>(n) * 100.f / static_cast<float>(need), 0.f, 100.f);
                };
                // The owned count is taken to include the new pieces, so the start is found by
                // subtracting them. With 50 needed, 30 owned and 10 new, the bar runs from 40 to
                // 60 percent; 70 owned would be held at 100. The 64-bit subtraction cannot
                // overflow.
                const float from = share(static_cast<int64_t>(owned) - count);
                const float to = share(owned);
                auto* fill = nodes::childAs<engine::ui::LoadingBar>(bar, "Bar");
                if (fill != nullptr) fill->setPercent(from);
                if (auto* add = nodes::childAs<engine::ui::LoadingBar>(bar, "Add")) add->setPercent(to);
                // The negative start time holds the bar still for half a second before its
                // one-second move. "Add" already stands at the final share, so the fill grows
                // towards it.
                if (fill != nullptr) m_barAnims.push_back({from, to, fill, -0.5f});
            }
        }
        // Type and amount travel on the cell itself to playConvMoneyAnim. An item without money
        // gets amount 0, which that method skips.
        cell->setStringTag(std::to_string(t));
        cell->setTag(amount);
        cell->setName(std::to_string(id));
    } else if (idEndsWith(id, 111)) {
        if (const auto* head = TableConfigs::get<config::item::HeadIconConfig>(id)) {
            storeview::setItemNodeView(ItemManager::s_pItemManager, item, id, shownCount, true, false, false);
            nodes::setText(name, head->Name);
            nodes::show(bar, false);
            cell->setStringTag(std::to_string(t));
            cell->setTag(amount);
        }
    }
}

// Tells whether a conversion, or one nested in it at any depth, yields a known item other than
// pieces. anyConversion relies on it to decide whether page 2 is worth showing.
bool ResultOfPetEggView::hasConvItem(const pto::backpack::SOptItemNotice_ConvItem& c) {
    for (const auto& d : c.desitemlist()) {
        const BaseItemConfig* row = TableConfigs::get<BaseItemConfig>(noticeInt(d.itemid()));
        if (row != nullptr && row->Classification[0] != kEggPieceType) return true;
    }
    for (const auto& nested : c.convitem())
        if (hasConvItem(nested)) return true;
    return false;
}

// Nested conversions go first, so their cells come before those of the conversion holding them.
// Each destination takes its own cell: one source turned into two items fills two.
void ResultOfPetEggView::transferConvItem(const pto::backpack::SOptItemNotice_ConvItem& c) {
    for (const auto& nested : c.convitem()) transferConvItem(nested);
    for (const auto& d : c.desitemlist()) {
        const BaseItemConfig* row = TableConfigs::get<BaseItemConfig>(noticeInt(d.itemid()));
        if (row != nullptr && row->Classification[0] == kEggPieceType) continue;
        addItem(noticeInt(c.srcitem().itemid()), noticeInt(c.srcitem().itemnums()), noticeInt(d.itemid()), noticeInt(d.itemnums()));
    }
}

void ResultOfPetEggView::playConvMoneyAnim() {
    collectCells();
    for (engine::Node* cell : m_cells) {
        engine::Node* item = cell->getChildByName("Item");
        if (item == nullptr) continue;
        // Every draw of the page plays it anew: what the last one left on the cell goes first, so
        // a page drawn again holds what a page drawn once does.
        item->unschedule(kMoneyGlowTimer);
        // Both glows share one name and a lookup returns one node at a time, hence the loop until
        // none is left.
        for (const char* left : {kMoneySpineName, kMoneyGlowName})
            while (engine::Node* old = item->getChildByName(left)) old->removeFromParentAndCleanup(true);
        const int amount = cell->getTag();
        if (amount < 1) continue;
        const int m = std::atoi(cell->getStringTag().c_str());
        const engine::Size& size = item->getContentSize();
        const engine::Vec2 centre(size.width / 2, size.height / 2);
        // Only types 2 and 3 have a coin animation; other money still gets the glows and the
        // price.
        const char* spine = m == 3 ? "Spine/LongBi" : m == 2 ? "Spine/JinBi" : nullptr;
        if (spine != nullptr) {
            const std::string base = spine;
            if (auto* s = engine::SkeletonAnimation::createWithJsonFile(base + ".json", base + ".atlas", 1.f)) {
                s->setPosition(centre);
                item->addChild(s, 999, kMoneySpineName);
                s->setAnimation(0, "animation", false);
            }
        }
        // The centre is captured by value because this function has returned by the time the timer
        // fires.
        item->scheduleOnce([item, centre](float) {
            const std::pair<const char*, int> glows[] = {{"Particle/Jinbi/bigglow.plist", 998},
                                                        {"Particle/Jinbi/smallglow.plist", 999}};
            for (const auto& [file, z] : glows) {
                if (auto* p = engine::ParticleSystem::create(file)) {
                    p->setPosition(centre);
                    item->addChild(p, z, kMoneyGlowName);
                }
            }
        }, kGlowDelay, kMoneyGlowTimer);
        engine::Node* price = cell->getChildByName("CastToCoin");
        nodes::show(price, true);
        storeview::setMoneyView(ItemManager::s_pItemManager, price, static_cast<config::shop::MoneyType>(m), amount, true);
    }
}

// Each entry's time runs from -0.5 to 1 and blends between its two shares: from 40 to 60 at time
// 0.25 gives 45. Capping the time at 1 makes the bar end exactly on its target after a long frame.
// A finished entry is overwritten by the last one, and the index stays put so that the moved entry
// is handled in the same frame.
void ResultOfPetEggView::update(float dt) {
    for (size_t i = 0; i < m_barAnims.size();) {
        BarAnim& a = m_barAnims[i];
        a.time += dt;
        if (a.time < 0.f) {
            ++i;
            continue;
        }
        a.time = std::min(a.time, 1.f);
        if (a.bar != nullptr) a.bar->setPercent(a.from * (1.f - a.time) + a.to * a.time);
        if (a.time >= 1.f) {
            a = m_barAnims.back();
            m_barAnims.pop_back();
        } else {
            ++i;
        }
    }
}

void ResultOfPetEggView::closeWindow() {
    // Run from a handler of one of its own buttons: let that handler return first.
    scheduleOnce([this](float) { removeFromParent(); }, 0.f, "close");
}

// Turns one page. From page 1 it goes to the conversions if there are any, otherwise the page
// jumps to 3 and the window closes. From page 2 it closes, so a sweep result, which starts there,
// needs a single press.
void ResultOfPetEggView::onClickButtonBack(engine::Ref*) {
    const int p = m_page;
    m_page = p + 1;
    if (p == 1) {
        // The next page fills from the first cell, so the items of page 1 must be cleared first.
        initItems();
        if (!anyConversion()) m_page = 3;
    }
    if (m_page >= 3) {
        closeWindow();
        return;
    }
    updateLayer(nullptr, false);
}

// Hands the draw to the machine window in the lobby, and does nothing if that window is not there.
// Unlike the sweep buttons, it does not close this window itself.
void ResultOfPetEggView::onClickLotteryDraw(engine::Ref* sender) {
    auto& lobby = ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get();
    auto* machine = dynamic_cast<PetEggView*>(lobby.lobbyChild(PetEggView::kClassName));
    if (machine == nullptr) return;
    // The next result comes without the machine animation.
    PetEggSystemDataManager::Instance()->setShowPetEggAni(false);
    machine->onClickLotteryDraw(sender);
}

// Touch handlers are called for every phase of a touch; acting on Ended alone gives one event per
// press. The event is fired before the window is told to close.
void ResultOfPetEggView::onClickContinueButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    ui::common::fireUi(&LogicEventSystem::PetEggContinue);
    closeWindow();
}

// Sends the same event as onClickSweepButton5, with the value 1 instead of 5.
void ResultOfPetEggView::onClickSweepButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    IntArgs args;
    args.value = 1;
    ui::common::fireUi(&LogicEventSystem::SweepRequest, args);
    closeWindow();
}

void ResultOfPetEggView::onClickSweepButton5(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    IntArgs args;
    args.value = 5;
    ui::common::fireUi(&LogicEventSystem::SweepRequest, args);
    closeWindow();
}
