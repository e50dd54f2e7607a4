/*
 * Shows the player's chest, the button that opens it and the items it can drop, and sends the
 * opening request. initLayer builds the window once, then sets the button and fills the list.
 * UpdateOpenButtonState works out the button from the keys held and the request still out, so it
 * runs again after a request is sent, answered or ended. Once an opening was sent, the next reward
 * popup to close takes this window down as well.
 */
#include "ui/features/store/JewelBox.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/item/ItemRecords.h"
#include "data/LogicLink.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/store/RewardCells.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"
#include "util/KorvoSort.h"

using config::item::BaseItemConfig;
using zeph::xconf::TableConfigs;

namespace {

constexpr int kRefusedTip = 3004;

// A reference into the role data, not a copy: each call sees the key and opening counts as they
// are now.
JewelBoxData& chestBox() { return RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0]; }

// Collects the rows in the table's own iteration order and skips null ones. The static_cast is
// unchecked, so T must be the type whose table runtime_typeid names.
template <class T>
std::vector<const T*> rowsInIdOrder() {
    std::vector<const T*> rows;
    for (const auto& [id, conf] : TableConfigs::getTableConf_internal(T::runtime_typeid()))
        if (conf != nullptr) rows.push_back(static_cast<const T*>(conf));
    return rows;
}

}  // namespace

namespace {

// The opening's result names nothing: the oldest opening out takes it.
ui::common::AskKind<LogicEventArgs>& openAsk() {
    // Built at the first call and shared by all windows of this class; m_asker tells whose request
    // is out.
    static ui::common::AskKind<LogicEventArgs> kind("a jewel box's opening", &LogicEventSystem::OpenJewelBoxResult,
                                                    [](const LogicEventArgs&) {
                                                        return std::optional(ui::common::Answers::nothing());
                                                    });
    return kind;
}

}  // namespace

bool Sort_ItemQuality(const BaseItemConfig* a, const BaseItemConfig* b) {
    // Higher values come first, and Classification[3] decides when Classification[1] is equal. Two
    // items equal in both compare false either way round, as a sort's ordering requires.
    if (a->Classification[1] != b->Classification[1]) return a->Classification[1] > b->Classification[1];
    return a->Classification[3] > b->Classification[3];
}

JewelBox* JewelBox::create() { return engine::createObject<JewelBox>(); }

bool JewelBox::init() {
    if (!engine::Layer::init()) return false;
    // Only the popup of its own chest closes it, not another window's reward.
    m_notices.onEvent(&LogicEventSystem::RewardPopupClosed, [this](const LogicEventArgs&) {
        // The short timer lets the event finish its delivery before the window that is listening
        // to it goes.
        if (m_openSent) scheduleOnce([this](float dt) { delayRemove(dt); }, 0.01f, "delayRemove");
    });
    return true;
}

bool JewelBox::initLayer() {
    // A repeated call keeps the window already built and reports success.
    if (m_root != nullptr) return true;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("JewelBox: %s did not load", kLayout);
        return false;
    }
    addChild(m_root, 0, "JewelBox");
    auto close = [this](engine::Ref* s, engine::ui::TouchEventType t) { onClickCloseButton(s, t); };
    nodes::bindTouchAt(m_root, "Root/Space", close);
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Close", close);
    nodes::bindTouchAt(m_root, "Root/Wnd/Main/Btn_Info",
                       [this](engine::Ref* s, engine::ui::TouchEventType t) { onClickRuleButton(s, t); });
    nodes::showAt(m_root, "Root/Wnd/Main/Btn_Info/Tips", false);
    engine::Node* holder = nodes::child(m_root, "Root/Wnd/Main/Top/Chest");
    m_chest = engine::SkeletonAnimation::createWithJsonFile("Spine/Chest.json", "Spine/Chest.atlas", 1.f);
    if (holder != nullptr && m_chest != nullptr) {
        m_chest->setPosition(rewards::centreOf(holder));
        holder->addChild(m_chest);
        const JewelBoxData& box = chestBox();
        // Below the limit "birth" plays once, and UpdateOpenButtonState queues the matching idle
        // behind it. At the limit the opened idle loops from the start and that method queues
        // nothing more.
        if (box.openBoxTimes < box.openBoxLimit)
            m_chest->setAnimation(0, "birth", false);
        else
            m_chest->addAnimation(0, "idle_opened", true, 0.f);
    } else {
        // A skeleton that found no holder has no parent to keep it, so its pointer is dropped; the
        // later uses test for null.
        m_chest = nullptr;
    }
    nodes::bindTouchAt(m_root, "Root/Wnd/Main/Btn_Open",
                       [this](engine::Ref* s, engine::ui::TouchEventType t) { onClickOpenJewelBoxButton(s, t); });
    // Must come after the chest's first animation is set, since setAnimation would throw away an
    // idle queued earlier.
    UpdateOpenButtonState();
    FallingItems();
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
        m_root->runAction(t);
        t->play("Birth", false);
    }
    return true;
}

void JewelBox::UpdateOpenButtonState() {
    RoleInfoManager& role = RoleInfoManager::s_Instance;
    const JewelBoxData& box = chestBox();
    const int64_t need = role.getJewelBoxKeys(box.openBoxTimes);
    // boxKeyNums is taken as a total that still includes the keys of earlier openings. With 10
    // keys in all and 6 spent, 4 are held: enough when the next opening needs 4, not when it needs
    // 5. The cast keeps the subtraction in 64 bits.
    const int64_t held = static_cast<int64_t>(box.boxKeyNums) - role.spentJewelBoxKeys(box.openBoxTimes);
    const bool openable = held >= need;
    // Queued rather than set, so a running "birth" or "open" plays to its end first.
    if (m_chest != nullptr && box.openBoxTimes < box.openBoxLimit)
        m_chest->addAnimation(0, openable ? "idle_jump" : "idle", true, 0.f);
    auto* button = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/Main/Btn_Open");
    if (button == nullptr) return;
    // Enough keys are not sufficient: while a request is out the button stays off, so that one
    // result answers one opening.
    const bool enabled = openable && !isOpening();
    button->setEnabled(enabled);
    HelpFunc::SetButtonBright(button, enabled);
}

void JewelBox::onClickOpenJewelBoxButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended || isOpening()) return;
    pto::common::COpenJewelBox open;
    open.set_jewelboxtype(1);
    open.set_version(2);
    // One opening per result: a second tap before it would open a second chest. A closed
    // connection brings no result: the button takes a press again.
    if (!openAsk().ask(
            m_asker, {}, open,
            [this](const LogicEventArgs& a) {
                // The button is refreshed before the guide may open over this window.
                UpdateOpenButtonState();
                openExpCardGuide(a);
            },
            {.ended = [this] { UpdateOpenButtonState(); }, .sayRefused = false})) {
        // A refused request leaves m_openSent, the chest and the button as they were, so the
        // player can simply tap again.
        MessageTip::CreateTips(nodes::text(kRefusedTip));
        return;
    }
    // Set once the request is accepted; from here on the RewardPopupClosed handler of init may
    // remove the window.
    m_openSent = true;
    if (m_chest != nullptr) m_chest->setAnimation(0, "open", false);
    // The request is out by now, so this call turns the button off.
    UpdateOpenButtonState();
}

void JewelBox::openExpCardGuide(const LogicEventArgs& answer) {
    const auto* args = dynamic_cast<const PointEventArgs*>(&answer);
    // The dynamic_cast checks the event's class, but the pointer inside is untyped: this cast
    // relies on the event carrying an SOpenJewelBoxResult.
    const auto* result = args != nullptr ? static_cast<const pto::common::SOpenJewelBoxResult*>(args->pointer) : nullptr;
    // Passes for the first opening of type 1, the type this window asks for; a total of 2 or a
    // result without a type ends here.
    if (result == nullptr || result->totalopentimes() != 1 || !result->has_jewelboxtype() || result->jewelboxtype() != 1)
        return;
    // The player's very first chest leads into the experience card, unless the team room is up.
    auto& lobby = ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get();
    if (lobby.lobbyChild("CreateTeam") == nullptr) lobby.openExpCardGuide();
}

// Asks the request itself instead of keeping a flag, so an answer or a lost connection frees the
// button without further bookkeeping.
bool JewelBox::isOpening() const { return openAsk().out(m_asker); }

void JewelBox::onClickRuleButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    if (engine::Node* tips = nodes::child(m_root, "Root/Wnd/Main/Btn_Info/Tips")) tips->setVisible(!tips->isVisible());
}

void JewelBox::onClickCloseButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended) removeFromParentAndCleanup(true);
}

void JewelBox::delayRemove(float) { removeFromParentAndCleanup(true); }

void JewelBox::FallingItems() {
    const int band = chestBox().obtainSegLevel;
    const config::common::JewelBoxConfig* chestRow = nullptr;
    // Both ends of a row's range are included and the first match wins: with ranges 1 to 5 and 5
    // to 9, band 5 takes whichever row comes first.
    for (const auto* row : rowsInIdOrder<config::common::JewelBoxConfig>())
        if (row->MinSegLevel <= band && band <= row->MaxSegLevel) {
            chestRow = row;
            break;
        }
    if (chestRow == nullptr) return;
    // Grouped by each item's own type, in ascending type order.
    std::map<int, std::vector<const BaseItemConfig*>> groups;
    const auto bags = rowsInIdOrder<config::item::ItemFallingBagConfig>();
    for (const auto& drop : chestRow->DropList1) {
        if (drop == nullptr || drop->DropGroup == nullptr) continue;
        for (const auto& entry : drop->DropGroup->Entries) {
            const auto* bag = entry != nullptr ? entry->Bag : nullptr;
            if (bag == nullptr || bag->Drop == nullptr) continue;
            // The entry's bag must lead to a known item itself, or the whole bag name is passed
            // over for this entry.
            if (TableConfigs::get<BaseItemConfig>(bag->Drop->Values[0]) == nullptr) continue;
            for (const auto* other : bags) {
                // The entry's bag serves for its name: every row sharing that BagName adds its
                // item, except rows whose Values[1] is 0.
                if (other->BagName != bag->BagName || other->Drop == nullptr || other->Drop->Values[1] == 0) continue;
                // Two entries may name the same bag, so an item can land here more than once; the
                // repeats are dropped below.
                if (const auto* item = TableConfigs::get<BaseItemConfig>(other->Drop->Values[0]))
                    groups[item->Classification[0]].push_back(item);
            }
        }
    }
    auto* list = nodes::childAs<engine::ui::ListView>(m_root, "Root/Wnd/Main/List");
    auto* model = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/Main/Cell");
    if (groups.empty() || list == nullptr || model == nullptr) return;
    // The list makes its rows from a clone, so the layout's own cell can be hidden and does not
    // show beside them.
    list->setItemModel(model->clone());
    model->setVisible(false);
    for (auto& [type, items] : groups) {
        std::vector<const BaseItemConfig*> unique;
        for (const BaseItemConfig* item : items)
            if (std::find(unique.begin(), unique.end(), item) == unique.end()) unique.push_back(item);
        korvo_util::sort(unique.begin(), unique.end(), Sort_ItemQuality);
        // Rounds up so that a part-filled row counts: if kItemsPerRow were 4, 9 items would give
        // (9 + 3) / 4 = 3 rows.
        const size_t rows = (unique.size() + kItemsPerRow - 1) / kItemsPerRow;
        for (size_t r = 0; r < rows; ++r) {
            list->pushBackDefaultItem();
            engine::ui::Widget* row = list->getItems().back();
            row->setVisible(true);
            engine::Node* title = row->getChildByPath("Cell_2/Type");
            nodes::show(title, r == 0);
            // The group was formed by Classification[0], so its first item names the title for all
            // of them.
            if (r == 0) nodes::setText(title, nodes::text(kGroupTitleText + unique.front()->Classification[0]));
            if (r > 0) {
                // Rows after the first carry no title and give up the height it would take.
                const engine::Size& size = row->getContentSize();
                row->setContentSize(engine::Size(size.width, size.height - kShorterRow));
            }
            for (int c = 1; c <= kItemsPerRow; ++c) {
                engine::Node* cell = row->getChildByPath("Cell_1/Item_" + std::to_string(c));
                if (cell == nullptr) continue;
                // Cell names count from 1 and the items from 0: with 4 per row, Item_1 of the
                // second row is 1 * 4 + 0 = index 4.
                const size_t index = r * kItemsPerRow + static_cast<size_t>(c - 1);
                if (index < unique.size()) {
                    cell->setVisible(true);
                    storeview::setItemView(ItemManager::s_pItemManager, cell, unique[index]->Id, -1, true);
                } else {
                    // Places beyond the last item are hidden and their tag set to 0: 9 items at 4
                    // per row leave three such cells in the third row.
                    cell->setVisible(false);
                    cell->setTag(0);
                }
            }
        }
    }
}
