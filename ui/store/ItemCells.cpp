// The item store's fillers: item cells, compact cells and prices.

#include "ui/store/ItemCells.h"

#include <string>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/Neighbours.h"
#include "data/StoreSlots.h"
#include "data/item/ItemManager.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/StoreNodes.h"

using config::item::BaseItemConfig;
using config::item::HeadIconConfig;
using engine::Node;
using engine::ui::TextureResType;
using storeview::child;
using zeph::xconf::TableConfigs;

namespace {

constexpr engine::Color4B kWhite(255, 255, 255, 255);
constexpr engine::Color4B kRed(255, 0, 0, 255);

// The template, read once and kept for the process.
Node* g_itemCell = nullptr;

void loadPicture(Node* n, const std::string& picture) {
    auto* image = dynamic_cast<engine::ui::ImageView*>(n);
    if (image == nullptr) return;
    // A failed load keeps the picture drawn before: a picture the sheets lack shows none, as on a
    // node drawn the first time, not the earlier item's or currency's.
    if (!picture.empty() && !engine::SpriteFrameCache::getInstance().hasSpriteFrame(picture))
        image->loadTexture("", TextureResType::Local);
    // A picture name is looked up in the loaded sprite sheets (Plist), the same place the check
    // above searches; an empty name goes through Local and so needs no sheet.
    image->loadTexture(picture, picture.empty() ? TextureResType::Local : TextureResType::Plist);
}

void setCellString(Node* n, const std::string& s) {
    if (auto* text = dynamic_cast<engine::ui::Text*>(n)) text->setString(s);
}

void setBright(Node* n, bool bright) {
    if (auto* w = dynamic_cast<engine::ui::Widget*>(n)) w->setBright(bright);
}

// Shows exactly the quality child equal to `quality` among "1" to `highest`; returns the shown one.
Node* showQuality(Node* holder, int quality, int highest) {
    Node* shown = nullptr;
    // All seven frames are visited even when `highest` is 6, so a frame past the limit is hidden
    // and not left showing. Quality 7 with `highest` 6 shows no frame and returns null.
    for (int q = 1; q <= 7; ++q) {
        Node* frame = holder->getChildByName(std::to_string(q));
        if (frame == nullptr) continue;
        const bool on = q <= highest && q == quality;
        frame->setVisible(on);
        if (on) shown = frame;
    }
    return shown;
}

// The last four digits of an id tell its kind: 1230111 is a head icon and 1230110 an item. An id
// of 0 or -1 is neither, so fillFromRow clears the cell for it.
bool isHeadIconId(int id) { return id % 10000 == 111; }
bool isItemId(int id) { return id % 10000 == 110; }

// Fills icon, quality, grade, name and type from the item's row. `highest` is the last quality
// frame considered; returns the shown type icon (or null).
Node* fillFromRow(Node* node, int itemId, int highest) {
    if (isHeadIconId(itemId)) {
        const auto* row = TableConfigs::get<HeadIconConfig>(itemId);
        if (row == nullptr) return nullptr;
        if (!row->ItemIcon.empty())
            if (Node* back = node->getChildByName("Back")) loadPicture(back, row->ItemIcon);
        if (Node* icon = child<Node>(node, "Icon")) {
            loadPicture(icon, row->Icon);
            icon->setVisible(true);
        }
        // Head icon rows keep the quality at index 2 of Classification, while item rows below keep
        // it at index 3.
        if (Node* quality = child<Node>(node, "Quality")) showQuality(quality, row->Classification[2], highest);
        if (Node* grade = node->getChildByPath("Grade")) grade->setVisible(false);
        setCellString(node->getChildByPath("Name"), row->Name);
        return nullptr;
    }
    const auto* row = isItemId(itemId) ? TableConfigs::get<BaseItemConfig>(itemId) : nullptr;
    if (row == nullptr) {
        // No such item: nothing of the item the cell showed before, neither its picture, frame,
        // grade nor name (a cell a table reuses, or one drawn again, draws as a new one does).
        if (Node* icon = child<Node>(node, "Icon")) loadPicture(icon, "");
        // No frame is numbered 0, so this hides them all.
        if (Node* quality = child<Node>(node, "Quality")) showQuality(quality, 0, highest);
        if (Node* grade = node->getChildByPath("Grade")) grade->setVisible(false);
        setCellString(node->getChildByPath("Name"), "");
        return nullptr;
    }
    if (Node* icon = child<Node>(node, "Icon")) {
        loadPicture(icon, row->Icon);
        icon->setVisible(true);
    }
    if (Node* quality = child<Node>(node, "Quality")) showQuality(quality, row->Classification[3], highest);
    if (Node* grade = node->getChildByPath("Grade")) grade->setVisible(false);
    setCellString(node->getChildByPath("Name"), row->Name);
    // A null result tells setItemNodeView there is no type icon to brighten or grey. Both callers
    // hide "Type" before filling, so an item without a small icon shows none.
    if (row->SmallIcon.empty()) return nullptr;
    Node* type = child<Node>(node, "Type");
    if (type == nullptr) return nullptr;
    loadPicture(type, row->SmallIcon);
    type->setVisible(true);
    return type;
}

// Sets up the cell's "Btn_Hot" button. The id travels in the button's tag because the listeners
// capture nothing and read it back from the sender, so a cell drawn again for another item opens
// that item's detail.
void bindDetail(Node* node, int itemId, bool showDetail, bool petDetail) {
    auto* hot = dynamic_cast<engine::ui::Widget*>(node->getChildByPath("Btn_Hot"));
    if (hot == nullptr) return;
    hot->setTag(itemId);
    if (!showDetail) {
        hot->setVisible(false);
        return;
    }
    // The detail calls belong to the lobby; in other scenes only the tag is written, and no
    // listener is added.
    if (data::StoreSlots::sceneType() != data::kSceneLobby) return;
    hot->setVisible(true);
    const auto* row = isItemId(itemId) ? TableConfigs::get<BaseItemConfig>(itemId) : nullptr;
    if (petDetail && row != nullptr && row->Classification[0] == 5 && row->Classification[1] == 16 &&
        row->Enhance != nullptr) {
        // For this class of item the pet detail takes the id of the linked Enhance record, so it
        // replaces the item id written to the tag above.
        hot->setTag(row->Enhance->Id);
        hot->addTouchEventListener([](engine::Ref* sender, engine::ui::TouchEventType type) {
            if (type != engine::ui::TouchEventType::Ended) return;
            data::Neighbour<data::PetDetailNeighbour>::get().onClickPetDetailForDimensional(
                static_cast<Node*>(sender)->getTag());
        });
        return;
    }
    hot->addTouchEventListener([](engine::Ref* sender, engine::ui::TouchEventType type) {
        if (type != engine::ui::TouchEventType::Ended) return;
        const int id = static_cast<Node*>(sender)->getTag();
        // A cell drawn for no item carries an id of 0 or less, and pressing it opens nothing.
        if (id <= 0) return;
        ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().openItemDetail(id);
    });
}

// A type without a case, such as 5, gives an empty name, which loadPicture turns into no picture.
const char* moneyIcon(config::shop::MoneyType type) {
    switch (static_cast<int>(type)) {
    case 1: return "coin_2.png";
    case 2: return "coin_1.png";
    case 3: return "coin_7.png";
    case 4: return "coin_6.png";
    case 6: return "coin_5.png";
    default: return "";
    }
}

}  // namespace

namespace storeview {

// The template is never added to a parent, so it is retained to outlive this call; setItemView
// only adds clones of it. A failed read leaves the pointer null, and the next call tries again.
void loadItemCell() {
    if (g_itemCell != nullptr) return;
    g_itemCell = storeview::cloneTemplate("Gui/ItemCell.csb", "Cell");
    if (g_itemCell == nullptr) return;
    g_itemCell->retain();
    g_itemCell->setPosition(engine::Vec2(0, 0));
}

void setItemNodeView(const ItemManager& items, Node* node, int itemId, int64_t count, bool showDetail, bool grey,
                     bool petDetail) {
    if (node == nullptr) return;
    // Must come before fillFromRow, which shows "Type" again only for an item with a small icon;
    // otherwise a reused cell would keep the earlier item's type.
    if (Node* type = node->getChildByPath("Type")) type->setVisible(false);
    if (Node* num = child<Node>(node, "Num")) {
        // No count: nothing of an earlier count stays under the hidden text.
        num->setVisible(count >= 0);
        setCellString(num, count >= 0 ? std::to_string(count) : "");
    }
    if (Node* super = node->getChildByPath("Super")) super->setVisible(false);
    Node* type = fillFromRow(node, itemId, 7);
    // Written either way: a cell drawn grey and drawn again for a player no longer frozen lights up.
    setBright(node->getChildByPath("Icon"), !grey);
    if (Node* quality = node->getChildByPath("Quality"))
        for (int q = 1; q <= 7; ++q) setBright(quality->getChildByName(std::to_string(q)), !grey);
    setBright(type, !grey);
    bindDetail(node, itemId, showDetail, petDetail);
    // Nothing here fills these two, so they are hidden in case the node showed them before.
    for (const char* name : {"Level", "Equip"})
        if (Node* n = node->getChildByName(name)) n->setVisible(false);
}

void setItemView(const ItemManager& items, Node* target, int itemId, int64_t count, bool showDetail) {
    loadItemCell();
    if (target == nullptr || g_itemCell == nullptr) return;
    // Each call builds a new cell, so the previous one is taken out by name first; without this,
    // repeated calls would stack cells on the target.
    target->removeChildByName("ItemCell", true);
    Node* cell = g_itemCell->clone();
    target->addChild(cell, 0, "ItemCell");
    const float width = cell->getContentSize().width;
    // The scale follows the width alone: a cell 120 wide in a target 90 wide is drawn at 0.75. A
    // cell of zero width keeps its own scale, which avoids a division by zero.
    if (width > 0) cell->setScale(target->getContentSize().width / width);
    if (Node* type = cell->getChildByPath("Type")) type->setVisible(false);
    if (Node* num = child<Node>(cell, "Num")) {
        num->setVisible(count >= 2);
        if (count >= 2) setCellString(num, std::to_string(count));
    }
    fillFromRow(cell, itemId, 6);
    bindDetail(cell, itemId, showDetail, false);
}

// Handles base items only. For any other id it returns before touching the node, unlike
// fillFromRow, which clears the cell when there is no row.
void setSimpleItemNode(const ItemManager& items, Node* node, int itemId) {
    if (node == nullptr) return;
    const auto* row = isItemId(itemId) ? TableConfigs::get<BaseItemConfig>(itemId) : nullptr;
    if (row == nullptr) return;
    if (Node* icon = child<Node>(node, "Item/Icon")) {
        loadPicture(icon, row->Icon);
        icon->setVisible(true);
    }
    if (Node* quality = child<Node>(node, "Item/Quality")) {
        quality->setVisible(true);
        // Here the quality is one image picked by name, not a set of numbered child frames:
        // quality 4 loads "quality_4.png".
        loadPicture(quality, "quality_" + std::to_string(row->Classification[3]) + ".png");
    }
    if (Node* grade = node->getChildByPath("Item/Grade")) grade->setVisible(false);
    if (Node* type = node->getChildByPath("Item/Type")) type->setVisible(row->Classification[0] == 3);
}

void setMoneyView(const ItemManager& items, Node* node, config::shop::MoneyType type, int price, bool checkOwned) {
    if (node == nullptr) return;
    if (Node* icon = node->getChildByName("Icon")) loadPicture(icon, moneyIcon(type));
    auto* num = dynamic_cast<engine::ui::Text*>(node->getChildByName("Num"));
    if (num == nullptr) return;
    num->setString(std::to_string(price));
    // A price of -1 stands for no price and hides the number; 0 is still shown.
    num->setVisible(price != -1);
    if (!checkOwned) return;
    const int t = static_cast<int>(type);
    // Only types 1 to 4 are compared with what the player holds; the others count as affordable.
    // For type 2 at a price of 100, holding 99 gives red and holding 100 gives white.
    const bool enough = t < 1 || t > 4 || items.getItemNum(ItemManager::getItemIdForMoneyType(type)) >= price;
    num->setTextColor(enough ? kWhite : kRed);
    // A disabled button shows its price plain.
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    // Has to follow the colouring above, since it overrides the red.
    if (widget != nullptr && !widget->isBright()) num->setTextColor(kWhite);
}

void setItemMoneyView(const ItemManager& items, Node* node, int priceItemId, int price, bool checkOwned) {
    if (node == nullptr || priceItemId == -1) return;
    const auto* row = TableConfigs::get<BaseItemConfig>(priceItemId);
    if (row == nullptr) return;
    // Rows with 3 here are currencies, which are converted to their money type and drawn by
    // setMoneyView. Anything else is a price paid in items and is counted by its own item id.
    if (row->Classification[1] == 3) {
        setMoneyView(items, node, ItemManager::getMoneyTypeById(priceItemId), price, checkOwned);
        return;
    }
    if (Node* icon = node->getChildByName("Icon"))
        loadPicture(icon, priceItemId == ItemManager::kEventTicketItem ? "coin_22.png" : "");
    if (auto* num = dynamic_cast<engine::ui::Text*>(node->getChildByName("Num"))) {
        num->setString(std::to_string(price));
        // The colour is written in both cases, so a node that was red for an earlier price turns
        // white again.
        num->setTextColor(checkOwned && items.getItemNum(priceItemId) < price ? kRed : kWhite);
    }
}

}  // namespace storeview
