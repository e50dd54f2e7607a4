// The introduction page: the skins carousel, the centred skin's model and buttons, its grade
// notes, and the four collection cells.

#include <algorithm>
#include <cstdio>

#include "config/TableConfigs.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/item/ItemManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/ui/Text.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/hero/HeroUpgradeHUD.h"
#include "ui/features/hero/HeroWindowParts.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/store/EnhanceCards.h"

using config::hero::HeroSkinConfig;
using config::hero::HeroSkinGradeConfig;
using engine::ui::TouchEventType;
using herowindow::ended;
using herowindow::models;

namespace {

// Value of a record's opentype() for which onClickEquip shows a notice and sends no equip request.
constexpr int kHeroOpenTypeNoEquip = 3;
// Window number that onClickCollection hands to jumpUIByType.
constexpr int kHeroJumpEnhanceWindow = 2000;

ui::neighbours::ActivityRoomCalls& heroScreens() {
    return ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::get();
}

// Shared notice for requests that a manager turned down at once. The click handlers call it when
// ChooseEnhance, Enhance or ComposeItem returns false; a refusal that arrives later does not come
// through here.
void heroRefused() { MessageTip::CreateTips(nodes::text(HeroUpgradeHUD::kTextNotSent)); }

// Looks the record up afresh on each call. The result can be null, so the click handlers test it
// before reading any field.
SEnhanceInfoWithConfig* heroRecordOf(int enhanceId) { return CEnhanceMgr::Instance()->FindEnhanceInfoByID(enhanceId); }

// Pieces enough to compose: a needed count of 0 or less is never enough.
bool heroEnoughPieces(const SEnhanceInfoWithConfig* r) { return r->needPieces > 0 && r->ownPieces >= r->needPieces; }

// Share of the needed pieces for the slider, cut down to a whole number and capped at 100: 7 of 30
// gives 23, 45 of 30 gives 100. The product is taken in double, so a large piece count times 100
// cannot overflow an int. A needed count of 0 or less gives 0 and avoids the division.
int heroPiecePercent(int owned, int needed) {
    if (needed <= 0) return 0;
    return static_cast<int>(std::min(100.0, static_cast<double>(owned) * 100.0 / static_cast<double>(needed)));
}

// Goes in two steps, from enhance id to grade row id through the static map, then from row id to
// the config row. Null means that either step found nothing, so callers need a single test.
const HeroSkinGradeConfig* heroGradeOf(int enhanceId) {
    auto it = HeroUpgradeHUD::skinGradeByEnhanceId().find(enhanceId);
    return it != HeroUpgradeHUD::skinGradeByEnhanceId().end()
               ? zeph::xconf::TableConfigs::get<HeroSkinGradeConfig>(it->second)
               : nullptr;
}

}  // namespace

// Rebuilds the carousel as a hidden filler, one card for each skin of the shown hero, and a second
// hidden filler. Three skins give five items: the fillers sit at 0 and 4 and the skins at 1 to 3,
// while skinIds holds their enhance ids at 0 to 2. Code that goes from a list index to skinIds has
// to subtract 1.
void HeroUpgradeHUD::updateSkin() {
    const HeroUpgradeInfo* hero = shownHero();
    if (hero == nullptr || skinListView == nullptr) return;
    skinListView->removeAllItems();
    skinListView->pushBackDefaultItem();
    skinIds.clear();
    // Has to be reset before the loop, because updateSkinCell writes it when it meets the chosen
    // skin. If no card matches, it is still -1 at the end and the list starts at its first skin.
    centredSkinIndex = -1;
    for (const auto& [id, conf] : zeph::xconf::TableConfigs::getTableConf_internal(HeroSkinConfig::runtime_typeid())) {
        const auto* skin = static_cast<const HeroSkinConfig*>(conf);
        if (skin == nullptr || skin->Hero == nullptr || skin->Hero->Id != hero->heroId) continue;
        // A skin without an enhance row still adds an entry, as 0. Leaving it out would shift the
        // later ids against their cards.
        skinIds.push_back(skin->Enhance != nullptr ? skin->Enhance->Id : 0);
        skinListView->pushBackDefaultItem();
        engine::ui::Widget* item = skinListView->getItems().back();
        item->setVisible(true);
        // The tag carries the skin's config id. centredSkin and onEnhanceInfoUpdate use it to get
        // from a list item back to its row, and take 0 to mean a filler.
        item->setTag(id);
        updateSkinCell(dynamic_cast<engine::ui::Layout*>(item), skin);
    }
    skinListView->pushBackDefaultItem();
    const auto& items = skinListView->getItems();
    // Both fillers take up room at the ends but must not act as skins, hence hidden and tagged 0.
    // With no skins at all the list consists of just these two.
    for (engine::ui::Widget* filler : {items.front(), items.back()}) {
        filler->setVisible(false);
        filler->setTag(0);
    }
    // A hero without skins centres none, so no centring draws its buttons and notes: they are
    // drawn here, or the last hero's card would stay offered on this one.
    if (skinIds.empty()) {
        updateSkinHandle(0);
        nodes::show(introTips, true);
        nodes::show(skinInfoNode, false);
    }
    // The list lays its items out as they are pushed: the centred skin is scrolled to at once.
    const int p = centredSkinIndex;
    // The container moves left by one cell width per step: with cells 200 wide, a position of 2
    // gives -400. The value -1 gives 0, the same place as the first skin.
    const float x = p == -1 ? 0.f : -static_cast<float>(p) * skinCellWidth;
    skinListView->setInnerContainerPosition(engine::Vec2(x, skinListView->getInnerContainerPosition().y));
}

// Draws one card, both while updateSkin builds the list and when onEnhanceInfoUpdate refreshes a
// card in place. The optional marks are therefore hidden before the fitting ones are shown. The
// cell must already be in the list, since its index there picks the price and becomes the button's
// tag.
void HeroUpgradeHUD::updateSkinCell(engine::ui::Layout* cell, const HeroSkinConfig* skin) {
    if (cell == nullptr || skin == nullptr || skinListView == nullptr) return;
    const long i = skinListView->getIndex(cell);
    engine::Node* card = nodes::child(cell, "Card");
    nodes::loadFrame(nodes::child(card, "Icon"), skin->Icon);
    nodes::showAt(card, "Star", false);
    nodes::setTextAt(card, "Name", skin->Name);

    const int enhanceId = skin->Enhance != nullptr ? skin->Enhance->Id : 0;
    if (engine::Node* grade = nodes::child(card, "Grade")) {
        // Hides the grade marks until a number has no node, so they must be numbered from 1
        // without a gap: a missing Grade_3 would leave Grade_4 untouched. Only then is the mark of
        // this skin's own grade turned on.
        for (int n = 1;; ++n) {
            engine::Node* g = nodes::child(grade, "Grade_" + std::to_string(n));
            if (g == nullptr) break;
            g->setVisible(false);
        }
        if (const HeroSkinGradeConfig* row = heroGradeOf(enhanceId))
            nodes::showAt(grade, "Grade_" + std::to_string(row->Grade), true);
    }

    const SEnhanceInfoWithConfig* record = heroRecordOf(enhanceId);
    engine::Node* cost = nodes::child(card, "Cost");
    if (!isUsable(record)) {
        nodes::show(cost, true);
        if (skin->Enhance != nullptr && skin->Enhance->PieceItem != nullptr) {
            int itemId = skin->Enhance->PieceItem->Id;
            // List index 1 is the first skin, as index 0 is the filler. Its price is looked up for
            // the item mapped to the enhance id, if there is one, and otherwise for the piece item
            // like the other cards.
            if (i == 1) {
                auto it = s_itemByEnhanceId.find(enhanceId);
                if (it != s_itemByEnhanceId.end()) itemId = it->second;
            }
            int kind = 0;
            const auto prices = CStoreDataInfoMgr::Instance()->getItemPrice(itemId, kind);
            // An empty price list leaves the icon and number as they were. The same goes for the
            // icon when the money type is neither 1 nor 2; the number is still written.
            if (!prices.empty()) {
                if (prices.front().moneyType == 1) nodes::loadFrame(nodes::child(cost, "Icon"), "coin_2.png");
                else if (prices.front().moneyType == 2) nodes::loadFrame(nodes::child(cost, "Icon"), "coin_1.png");
                nodes::setTextAt(cost, "Num", std::to_string(prices.front().moneyNums));
            }
        }
    } else {
        nodes::show(cost, false);
    }
    for (const char* tag : {"Tag/Free", "Tag/FreeCard", "Tag/Repair", "Tag/New", "Tag/Use"}) nodes::showAt(card, tag, false);
    if (engine::Node* hot = nodes::child(card, "Btn_Hot")) {
        // onClickSkin reads this list index back from the tag to work out how far to scroll.
        hot->setTag(static_cast<int>(i));
        bindTouch(hot, &HeroUpgradeHUD::onClickSkin);
    }
    // The chosen card is recognised by pointer, so the record and the manager's answer must be the
    // same object. While updateSkin adds cards, the list holds the front filler and the cards up
    // to this one, so size minus 2 counts skins from 0: the first card sees 2 items and gives 0,
    // the third sees 4 and gives 2. updateSkin turns that count into its scroll distance.
    if (record != nullptr && skin->Enhance != nullptr &&
        CEnhanceMgr::Instance()->GetMainChooseEnhanceInfo(skin->Enhance->CardType) == record)
        centredSkinIndex = static_cast<int>(skinListView->getItems().size()) - 2;

    engine::Node* bar = nodes::child(cell, "Bar");
    // A card without a record has no piece counts to show.
    if (record != nullptr && !record->hasCard && skinListView->getItems().size() != 2) {
        // The piece bar takes the place of the price, which the branch for unusable cards above
        // has just shown.
        nodes::show(cost, false);
        nodes::show(bar, true);
        // Two 32-bit numbers of at most 11 characters each, the slash and the terminator need 24
        // bytes, so the text fits.
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", record->ownPieces, record->needPieces);
        nodes::setTextAt(bar, "Num", text);
        if (auto* slider = dynamic_cast<engine::ui::Slider*>(bar))
            slider->setPercent(heroPiecePercent(record->ownPieces, record->needPieces));
    } else {
        nodes::show(bar, false);
    }
}

// Builds a model from the four strings and puts it on the current hero's page in place of the one
// before. If createModel returns null, the page still gets a new, empty holder, so the previous
// model does not stay on show.
void HeroUpgradeHUD::changeModel(const std::string& a, const std::string& b, const std::string& c,
                                 const std::string& d, float scale) {
    engine::Node* model = models().createModel({a, b, c, d}, scale, false, 0, 0, false, true);
    if (model != nullptr) {
        models().setModelRotation(model, 15.f, 0.f, 0.f);
        playStyle(model, kStyleShow);
    }
    if (heroPageView == nullptr || currentHeroIndex < 0 ||
        static_cast<size_t>(currentHeroIndex) >= pageModelNodes.size() ||
        static_cast<size_t>(currentHeroIndex) >= heroPageView->getPages().size())
        return;
    engine::Node* inner = engine::Node::create();
    if (model != nullptr) inner->addChild(model, 0, "Armature");
    // This is a reference into pageModelNodes, so assigning the new holder below also updates the
    // stored entry. The old holder must be detached first: once the entry is overwritten, nothing
    // here could reach it and both models would stay on the page.
    engine::Node*& holder = pageModelNodes[static_cast<size_t>(currentHeroIndex)];
    if (holder != nullptr) holder->removeFromParent();
    engine::ui::Widget* page = heroPageView->getPages()[static_cast<size_t>(currentHeroIndex)];
    holder = engine::Node::create();
    page->addChild(holder);
    holder->setPosition(modelAnchorPos);
    // Lets the page's opacity carry over to its children, so that the model fades along with the
    // page.
    page->setCascadeOpacityEnabled(true);
    holder->addChild(inner, 0, "Armature");
}

// Chooses which buttons the card offers, by the first case that fits: no record, usable, owned at
// level 0, or not owned. An id of 0 stands for no card and skips the lookup. introTag is hidden up
// front because a single branch below turns it on.
void HeroUpgradeHUD::updateSkinHandle(int enhanceId) {
    nodes::show(introTag, false);
    const SEnhanceInfoWithConfig* record = enhanceId != 0 ? heroRecordOf(enhanceId) : nullptr;
    // These three helpers switch the intro page's button and its twin together, so that the two
    // places cannot offer different actions.
    auto showBuy = [this](bool on) {
        nodes::show(introBuyButton, on);
        nodes::show(buyButton, on);
    };
    auto showUp = [this](bool on) {
        nodes::show(introUpButton, on);
        nodes::show(upButton, on);
    };
    auto showUnlock = [this](bool on) {
        nodes::show(introUnlockButton, on);
        nodes::show(unlockButton, on);
    };
    if (record == nullptr) {
        // No card, or one not owned and without pieces the store knows of: nothing to equip,
        // buy or compose.
        nodes::show(introEquipButton, false);
        nodes::show(selectButton, false);
        showUnlock(false);
        showBuy(false);
        showUp(false);
    } else if (isUsable(record)) {
        // No card of its type chosen yet (as while a sync fills the cards): none is equipped.
        const SEnhanceInfoWithConfig* main =
            record->config != nullptr ? CEnhanceMgr::Instance()->GetMainChooseEnhanceInfo(record->config->CardType)
                                      : nullptr;
        nodes::show(introEquipButton, true);
        nodes::show(selectButton, true);
        showUnlock(false);
        showBuy(false);
        showUp(false);
        // The configs are compared, not the records, and a missing main card counts as not
        // equipped. An equipped card keeps its button on show, but disabled, dimmed and with the
        // other text.
        const bool equipped = main != nullptr && main->config == record->config;
        if (introEquipButton != nullptr) introEquipButton->setEnabled(!equipped);
        HelpFunc::SetButtonBright(introEquipButton, !equipped);
        nodes::setText(introEquipTag, nodes::text(equipped ? kTextEquipped : kTextEquip));
    } else if (record->hasCard && record->info.level() == 0) {
        showUnlock(true);
        nodes::show(introEquipButton, false);
        nodes::show(selectButton, false);
        showBuy(false);
        showUp(false);
    } else if (!record->hasCard) {
        nodes::show(introEquipButton, false);
        nodes::show(selectButton, false);
        showUnlock(false);
        auto grade = s_skinGradeByEnhanceId.find(enhanceId);
        // Composing comes before buying: 30 of 30 pieces offers the compose button, 29 of 30 goes
        // on to the shop cases. A needed count of 0 also goes on to them.
        if (heroEnoughPieces(record)) {
            showBuy(false);
            showUp(true);
        } else if (grade == s_skinGradeByEnhanceId.end()) {
            // A skin with no grade entry is offered for sale without asking the shop.
            showBuy(true);
            showUp(false);
        } else if (const auto* row = zeph::xconf::TableConfigs::get<HeroSkinGradeConfig>(grade->second);
                   row != nullptr && record->pieceItem != nullptr) {
            CStoreDataInfoMgr* shop = CStoreDataInfoMgr::Instance();
            const int commodity = shop->findShopIDByItemID(record->pieceItem->Id, true);
            // A graded skin can be bought only if its piece item leads to a shop entry with a type
            // other than 0. Otherwise the row's own text is shown in place of a button.
            if (shop->getShopTypeByID(commodity) != 0) {
                showBuy(true);
                showUp(false);
            } else {
                showBuy(false);
                showUp(false);
                nodes::show(introTag, true);
                nodes::setText(introTag, row->Text2);
            }
        } else {
            // A grade without its row or piece item: nothing to buy, too few pieces to compose.
            showBuy(false);
            showUp(false);
        }
    }
    // Must stay last, as it reads the visibility that the branches above have just set. The power
    // display gives way to a buy, compose or unlock button.
    nodes::showAt(rootNode, "Root/Power",
                  !nodes::shown(buyButton) && !nodes::shown(upButton) && !nodes::shown(introUnlockButton));
}

// Shows the grade notes of the centred skin. centredSkinIndex is taken as a list index here: with
// three skins, 1 to 3 are valid and 3 reads skinIds[2]. The filler positions 0 and 4 return early
// and leave the notes as they are.
void HeroUpgradeHUD::updateSkinGrade() {
    if (centredSkinIndex < 1 || static_cast<size_t>(centredSkinIndex) > skinIds.size()) return;
    auto it = s_skinGradeByEnhanceId.find(skinIds[static_cast<size_t>(centredSkinIndex) - 1]);
    if (it == s_skinGradeByEnhanceId.end()) {
        nodes::show(introTips, true);
        nodes::show(skinInfoNode, false);
        return;
    }
    const auto* row = zeph::xconf::TableConfigs::get<HeroSkinGradeConfig>(it->second);
    if (row == nullptr) return;
    nodes::show(introTips, !row->ShowInfo);
    nodes::show(skinInfoNode, row->ShowInfo);
    if (!row->ShowInfo) return;
    auto* list = nodes::childAs<engine::ui::ListView>(skinInfoNode, "List");
    auto* info = nodes::childAs<engine::ui::Widget>(skinInfoNode, "Info");
    // Info is the template for the note lines. It stays hidden itself, and because a clone starts
    // out hidden too, each copy has to be made visible.
    nodes::show(info, false);
    if (list == nullptr) return;
    list->removeAllItems();
    if (info == nullptr) return;
    for (const auto& note : row->InfoLines) {
        if (note == nullptr) continue;
        engine::ui::Widget* copy = info->clone();
        copy->setVisible(true);
        nodes::setTextAt(copy, "Tip", note->Line);
        list->pushBackCustomItem(copy);
    }
    list->doLayout();
}

void HeroUpgradeHUD::onClickSkin(engine::Ref* sender, TouchEventType type) {
    auto* button = dynamic_cast<engine::ui::Button*>(sender);
    if (!ended(type) || button == nullptr) return;
    // Turns the tag into a container position: tag 1, the first skin, gives 0 and tag 3 gives
    // minus two cell widths, the same scale that updateSkin uses.
    moveSkinsTo(skinCellWidth * static_cast<float>(1 - button->getTag()));
}

// Finds the config of the item at the centre, or null for a filler, an index outside the list or a
// skin without an enhance row. Because of that last test, callers may read skin->Enhance without
// checking it.
const HeroSkinConfig* HeroUpgradeHUD::centredSkin() const {
    if (skinListView == nullptr || centredSkinIndex < 0) return nullptr;
    const auto& items = skinListView->getItems();
    if (static_cast<size_t>(centredSkinIndex) >= items.size()) return nullptr;
    auto* item = dynamic_cast<engine::ui::Layout*>(items[static_cast<size_t>(centredSkinIndex)]);
    if (item == nullptr || item->getTag() == 0) return nullptr;
    const auto* skin = zeph::xconf::TableConfigs::get<HeroSkinConfig>(item->getTag());
    return skin != nullptr && skin->Enhance != nullptr ? skin : nullptr;
}

void HeroUpgradeHUD::onClickEquip(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    const HeroSkinConfig* skin = centredSkin();
    const SEnhanceInfoWithConfig* record = skin != nullptr ? heroRecordOf(skin->Enhance->Id) : nullptr;
    if (record == nullptr) return;
    if (record->info.opentype() == kHeroOpenTypeNoEquip) {
        MessageTip::CreateTips(nodes::text(kTextNoEquip));
        return;
    }
    // A card can be equipped if it has a level, if its time limit still lies ahead, or if it is
    // free for now. The time test is strict, so a card whose validtime equals the current time no
    // longer passes by it. Otherwise the press does nothing.
    if (record->info.level() != 0 || record->info.validtime() > CTimeMgr::Instance()->GetCurTime() ||
        record->limitFree) {
        if (!CEnhanceMgr::Instance()->ChooseEnhance(skin->Enhance->Id, 0, false)) heroRefused();
    }
}

void HeroUpgradeHUD::onClickUnlock(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    const HeroSkinConfig* skin = centredSkin();
    if (skin == nullptr || heroRecordOf(skin->Enhance->Id) == nullptr) return;
    if (!CEnhanceMgr::Instance()->Enhance(skin->Enhance->Id)) heroRefused();
}

void HeroUpgradeHUD::onClickBuy(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    const HeroSkinConfig* skin = centredSkin();
    const SEnhanceInfoWithConfig* record = skin != nullptr ? heroRecordOf(skin->Enhance->Id) : nullptr;
    if (record == nullptr || record->pieceItem == nullptr) return;  // no piece item: nothing to buy
    int item = record->pieceItem->Id;
    // The first skin, at list index 1, is bought as the finished item its pieces compose into, and
    // the others as pieces. The store call's second argument follows the same split. Without a
    // compose target, 0 is passed.
    if (centredSkinIndex == 1) item = record->pieceItem->ComposeTarget != nullptr ? record->pieceItem->ComposeTarget->Id : 0;
    heroScreens().openNewStorePublic(1, centredSkinIndex == 1 ? 0 : 1, item, true);
}

void HeroUpgradeHUD::onClickUp(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    const HeroSkinConfig* skin = centredSkin();
    const SEnhanceInfoWithConfig* record = skin != nullptr ? heroRecordOf(skin->Enhance->Id) : nullptr;
    if (record == nullptr || record->pieceItem == nullptr || record->pieceItem->ComposeTarget == nullptr) return;
    // The request names the item to be made, not the pieces, which is why the compose target was
    // checked above.
    if (!ItemManager::s_pItemManager.ComposeItem(record->pieceItem->ComposeTarget->Id, 1, 0, 0)) heroRefused();
}

// Chooses the hero's own card, not the centred skin, and closes the window after a short delay
// once the request is accepted. The tutorial overlay calls it too, through the action set in
// initUserGuide.
void HeroUpgradeHUD::onClickSelect(engine::Ref*, TouchEventType type) {
    if (!ended(type) || closing) return;
    const HeroUpgradeInfo* hero = shownHero();
    if (hero == nullptr) return;
    const SEnhanceInfoWithConfig* record = heroRecordOf(hero->heroCardId);
    if (record == nullptr || !isUsable(record)) return;
    if (!CEnhanceMgr::Instance()->ChooseEnhance(hero->heroCardId, 0, true)) {
        heroRefused();
        return;
    }
    scheduleOnce([this](float) { startClosing(); }, kSelectCloseDelay, "onClickSelect");
}

void HeroUpgradeHUD::onClickCollection(engine::Ref*, TouchEventType type) {
    if (ended(type)) heroScreens().jumpUIByType(kHeroJumpEnhanceWindow, "", nullptr);
}

bool HeroUpgradeHUD::onEnhanceInfoUpdate(const LogicEventArgs&) {
    if (skinListView != nullptr && centredSkinIndex >= 0 &&
        static_cast<size_t>(centredSkinIndex) < skinListView->getItems().size()) {
        auto* item = dynamic_cast<engine::ui::Layout*>(skinListView->getItems()[static_cast<size_t>(centredSkinIndex)]);
        const auto* skin =
            item != nullptr && item->getTag() != 0 ? zeph::xconf::TableConfigs::get<HeroSkinConfig>(item->getTag()) : nullptr;
        if (skin != nullptr) {
            // The item and its skin were fetched beforehand and are used from here on, because
            // updateSkinCell can itself write centredSkinIndex.
            updateSkinCell(item, skin);
            if (skin->Enhance != nullptr) updateSkinHandle(skin->Enhance->Id);
            // The hero's entry in the table is redrawn as well. The other skin cards stay
            // untouched.
            if (heroTableView != nullptr) heroTableView->updateCellAtIndex(currentHeroIndex);
        }
    }
    updateCollection();
    return true;
}

// Fills Cell_1 to Cell_4, next to the collection button, from kCollectionTypes[0] to [3]. Each
// cell shows the first chosen card of its type and is hidden when there is none.
void HeroUpgradeHUD::updateCollection() {
    engine::Node* parent = collectionButton != nullptr ? collectionButton->getParent() : nullptr;
    if (parent == nullptr) return;
    CEnhanceMgr* store = CEnhanceMgr::Instance();
    for (int i = 0; i < 4; ++i) {
        engine::Node* cell = nodes::child(parent, "Cell_" + std::to_string(i + 1));
        if (cell == nullptr) continue;
        const auto chosen = store->GetChooseEnhanceInfos(kCollectionTypes[i]);
        cell->setVisible(!chosen.empty());
        if (!chosen.empty()) {
            storeview::SetEnhanceItemView(*store, cell, chosen.front(), false, true, false);
        } else {
            // An empty slot keeps no card's id.
            cell->setTag(0);
            if (engine::Node* icon = cell->getChildByName("Icon")) icon->setTag(0);
            nodes::showAt(cell, "Num", true);
        }
    }
}
