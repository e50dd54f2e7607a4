/*
 * Runs a paged window in which one page index ties together an element record, a tier picture and
 * a reward box. Setup reads the config tables into sorted id lists; showing the window then binds
 * the buttons, builds the pages on the first pass and turns to the player's own page. Page turns
 * go through refreshPageView, which stores the new index and asks the redraw door to draw the
 * lists, the box button and the arrow dots. A tapped row finds its record again through its tag
 * and the stored index, so the two have to agree.
 */
#include "ui/features/season/SeasonMapInfoHUD.h"

#include <algorithm>
#include <cstdlib>

#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/fight/FightLevelRecords.h"
#include "config/fight/GameModeRecords.h"
#include "config/item/ItemRecords.h"
#include "data/LogicLink.h"
#include "data/StoreSlots.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/season/SeasonWindowParts.h"
#include "ui/features/activities/ActivityCommon.h"
#include "ui/features/bag/CommonRulerTipsView.h"
#include "ui/features/season/SeasonDetail.h"
#include "ui/features/store/ItemDetail.h"
#include "ui/neighbours/WindowOpening.h"
#include "util/HelpFuncText.h"

using engine::ui::TouchEventType;
using config::fight::FightLevelConfig;
using config::fight::FightRewardBoxConfig;
using config::fight::GameMapNewElementsConfig;

namespace seasonmap {

const GameMapNewElementsConfig* elementRow(int id) {
    return zeph::xconf::TableConfigs::get<GameMapNewElementsConfig>(id);
}

template <class T>
std::vector<int> idsOf() {
    // Null records are dropped and the ids come back ascending, so a position in the result
    // depends on the ids alone, not on the order the table is walked in. Pages and boxes are both
    // addressed by such positions.
    std::vector<int> ids;
    for (const auto& [id, rec] : zeph::xconf::TableConfigs::getTableConf_internal(T::runtime_typeid()))
        if (rec != nullptr) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Brightness of a widget and of its named children.
void brighten(engine::Node* row, bool bright) {
    nodes::setBright(row, bright);
    nodes::setBright(nodes::child(row, "Icon"), bright);
    nodes::setBright(nodes::child(row, "_Frame"), bright);
}

// A list grown with default items or shrunk from its end to `count` rows.
void sizeList(engine::ui::ListView* list, size_t count) {
    while (list->getItems().size() > count) list->removeItem(list->getItems().size() - 1);
    while (list->getItems().size() < count) list->pushBackDefaultItem();
}

}  // namespace seasonmap

SeasonMapInfoHUD* SeasonMapInfoHUD::create() { return engine::createObject<SeasonMapInfoHUD>(); }

bool SeasonMapInfoHUD::init() {
    if (!engine::Layer::init()) return false;
    initAllConfigInfo();
    return true;
}

// Fills the lists the page index points into. m_tierImages gets one entry per element id, even an
// empty one, so that entry i belongs to m_elementIds[i]. m_playerPage follows the fight level held
// at this moment and stays 0 when no band contains it.
void SeasonMapInfoHUD::initAllConfigInfo() {
    m_elementIds = seasonmap::idsOf<GameMapNewElementsConfig>();
    m_tierImages.clear();
    m_playerPage = 0;
    const int own = static_cast<int>(RoleInfoManager::s_Instance.m_selfInfo.fightLevel);
    const auto& tiers = zeph::xconf::TableConfigs::getTableConf_internal(FightLevelConfig::runtime_typeid());
    for (size_t i = 0; i < m_elementIds.size(); ++i) {
        const GameMapNewElementsConfig* row = seasonmap::elementRow(m_elementIds[i]);
        std::vector<std::string> parts;
        HelpFuncText::split(row != nullptr ? std::string(row->FightLevelRange) : std::string(), ",", parts);
        // A range of "3,5" gives low 3 and high 5. With fewer than two parts, as for a missing
        // record, the band stays 1 to 1.
        int low = 1;
        int high = 1;
        if (parts.size() >= 2) {
            low = std::atoi(parts[0].c_str());
            high = std::atoi(parts[1].c_str());
        }
        std::string image;
        for (const auto& [id, rec] : tiers) {
            const auto* tier = static_cast<const FightLevelConfig*>(rec);
            // The level is the id without its last four digits: 30220 / 10000 is 3. The first
            // record inside the band with a TierOrder other than 0 gives the picture; with none
            // the entry stays empty.
            const int level = id / 10000;
            if (tier != nullptr && tier->TierOrder != 0 && low <= level && level <= high) {
                image = tier->BadgeTexture;
                break;
            }
        }
        m_tierImages.push_back(image);
        // The loop goes on after a match, so where two bands hold the player's level the later
        // page wins.
        if (low <= own && own <= high) m_playerPage = static_cast<int>(i);
    }
    m_boxIds = seasonmap::idsOf<FightRewardBoxConfig>();
}

// The layout and the back key listener are made once; a later call finds m_root and reuses them.
// When the layout does not load, m_root stays null and the next call tries again.
void SeasonMapInfoHUD::show() {
    if (m_root == nullptr) {
        m_root = HelpFunc::CreateUINode(kLayout, true);
        if (m_root == nullptr) {
            engine::log("SeasonMapInfoHUD: %s does not load; the window stays empty\n", kLayout);
            return;
        }
        addChild(m_root, 0, "BattleMapInfoHUD");
        ui::common::addBackKeyListener(this, [this] { hide(); });
    }
    m_root->setVisible(true);
    nodes::bindTouchAt(m_root, "Root/Btn_Close", this, &SeasonMapInfoHUD::onClickClose);
    if (!nodes::bindTouchAt(m_root, "Root/Btn_Season", this, &SeasonMapInfoHUD::onClickOpenSeason))
        engine::log("SeasonMapInfoHUD: the layout has no Root/Btn_Season; the season detail cannot open\n");
    nodes::bindTouchAt(m_root, "Root/Info/Btn_Box", this, &SeasonMapInfoHUD::onClickRecieveButton);
    nodes::bindTouchAt(m_root, "Root/Info/Btn_More", this, &SeasonMapInfoHUD::onClickRulerButton);
    // The shown page already equals the player's page when refreshPageView runs, so without the
    // force flag it would return early and neither build the pages nor draw.
    m_shownPage = m_playerPage;
    refreshPageView(m_playerPage, true);
    m_redraw.open();
}

void SeasonMapInfoHUD::hide() {
    nodes::show(m_root, false);
    // The window vanishes at once but is closed 0.01 seconds later by the scheduler, so
    // closeWindow does not run inside the button or back key callback that called hide.
    scheduleOnce(
        [this](float) { season::closeWindow(this); }, 0.01f, "RemoveSelf");
}

void SeasonMapInfoHUD::refreshPageView(int page, bool force) {
    engine::Node* preview = nodes::child(m_root, "Root/Preview");
    if (preview == nullptr) return;
    // Without element records there is no page to show and nothing to list.
    if (m_elementIds.empty()) return;
    // Clamping lets the arrows pass an index one too far: with 4 pages, -1 becomes 0 and 4 becomes
    // 3. That is the page already shown, so the next line ends the call.
    page = std::clamp(page, 0, static_cast<int>(m_elementIds.size()) - 1);
    if (page == m_shownPage && !force) return;
    // Stored before scrollToPage below: a Turning event for this same page then finds it already
    // shown and returns, instead of starting another scroll and redraw.
    m_shownPage = page;
    if (!m_built) {
        m_built = true;
        nodes::bindTouchAt(preview, "Btn_L", this, &SeasonMapInfoHUD::onClickLeft);
        nodes::bindTouchAt(preview, "Btn_R", this, &SeasonMapInfoHUD::onClickRight);
        m_pageView = nodes::childAs<engine::ui::PageView>(preview, "PageView");
        if (m_pageView != nullptr) {
            m_pageView->setClippingEnabled(true);
            m_pageView->addTouchEventListener([](engine::Ref*, TouchEventType) {});
            m_pageView->addEventListener([this](engine::Ref*, engine::ui::PageView::EventType type) {
                if (type == engine::ui::PageView::EventType::Turning && m_pageView != nullptr)
                    refreshPageView(static_cast<int>(m_pageView->getCurrentPageIndex()), false);
            });
            m_pageView->setCustomScrollThreshold(kScrollThreshold);
            engine::Node* cell = nodes::child(m_pageView, "Cell");
            if (cell == nullptr) {
                for (engine::Node* c : m_pageView->getInnerContainer()->getChildren())
                    if (c->getName() == "Cell") cell = c;
            }
            if (cell != nullptr) {
                // resetPageViewCell clears the pages before it clones the template. The extra
                // reference keeps the template alive should the clearing take it off its parent,
                // and is given back once the clones exist.
                cell->retain();
                cell->setVisible(false);
                resetPageViewCell(cell);
                cell->release();
            }
        }
    }
    const int last = static_cast<int>(m_elementIds.size()) - 1;
    // Brightness alone marks the first and last page; the handlers stay bound, and the clamp above
    // absorbs a press there.
    nodes::setBright(nodes::child(preview, "Btn_L"), m_shownPage > 0);
    nodes::setBright(nodes::child(preview, "Btn_R"), m_shownPage < last);
    if (m_pageView != nullptr) m_pageView->scrollToPage(m_shownPage);
    m_redraw.redraw();
}

void SeasonMapInfoHUD::resetPageViewCell(engine::Node* pageTemplate) {
    m_pageView->removeAllPages();
    for (size_t i = 0; i < m_elementIds.size(); ++i) {
        auto* page = dynamic_cast<engine::ui::Widget*>(pageTemplate->clone());
        if (page == nullptr) continue;
        page->setPositionX(0);
        page->setVisible(true);
        m_pageView->insertPage(page, i);
        fillPage(page, static_cast<int>(i));
    }
}

void SeasonMapInfoHUD::fillPage(engine::Node* page, int index) {
    uint8_t opacity = 255;
    engine::Color3B colour(255, 255, 255);
    // Pages beyond the player's own take their opacity and colour from a layout node: with the
    // player on page 2, that is page 3 and up. Without that node they keep full opacity and white.
    if (index > m_playerPage) {
        if (engine::Node* dim = nodes::child(m_root, "Root/Preview/OpacityNode")) {
            opacity = dim->getOpacity();
            colour = dim->getColor();
        }
    }
    const GameMapNewElementsConfig* row = seasonmap::elementRow(m_elementIds[static_cast<size_t>(index)]);
    nodes::setTextAt(page, "Title/Tag", row != nullptr ? std::string(row->Tag) : std::string());
    nodes::showAt(page, "Name", index == m_playerPage);
    const std::pair<const char*, std::string> pictures[] = {
        {"Rank", m_tierImages[static_cast<size_t>(index)]},
        {"Image", row != nullptr ? std::string(row->Image) : std::string()},
    };
    for (const auto& [path, frame] : pictures) {
        engine::Node* n = nodes::child(page, path);
        if (n == nullptr) continue;
        nodes::loadFrame(n, frame);
        n->setOpacity(opacity);
        n->setColor(colour);
    }
}

void SeasonMapInfoHUD::refreshInfoList() {
    engine::Node* info = nodes::child(m_root, "Root/Info");
    // Without element records there is no page whose lists to draw.
    if (info == nullptr || m_elementIds.empty()) return;
    // The lists are looked up and given their row model once. The template is hidden here, so the
    // fill methods turn each row they use visible.
    if (!m_listsReady) {
        m_listsReady = true;
        m_rowTemplate = nodes::child(info, "Cell");
        nodes::show(m_rowTemplate, false);
        const char* paths[] = {"Skill/List", "Item/List", "Scene/List", "Reward/List"};
        for (int k = 0; k < 4; ++k) {
            m_lists[k] = nodes::childAs<engine::ui::ListView>(info, paths[k]);
            if (m_lists[k] == nullptr) continue;
            if (auto* model = dynamic_cast<engine::ui::Widget*>(m_rowTemplate)) m_lists[k]->setItemModel(model);
            m_lists[k]->removeAllItems();
        }
    }
    // Element types 1 to 3 go to lists 0 to 2, so type 2 fills Item/List. List 3 holds the box
    // rewards and has its own fill.
    for (int type = 1; type <= 3; ++type) fillElementList(m_lists[type - 1], type);
    fillRewardList();
    refreshRewardBtn();
}

void SeasonMapInfoHUD::fillElementList(engine::ui::ListView* list, int type) {
    if (list == nullptr) return;
    const GameMapNewElementsConfig* row = seasonmap::elementRow(m_elementIds[static_cast<size_t>(m_shownPage)]);
    if (row == nullptr) {
        list->removeAllItems();
        return;
    }
    // Holds positions in row->Elements, not in the list. With element types 1, 2, 1 and type 1 it
    // is {0, 2}; the second row then gets tag 2, with which onClickCellDetail indexes Elements
    // directly.
    std::vector<size_t> matching;
    for (size_t k = 0; k < row->Elements.size(); ++k)
        if (row->Elements[k] != nullptr && row->Elements[k]->ElementType == type) matching.push_back(k);
    seasonmap::sizeList(list, matching.size());
    // Elements are bright up to and including the player's own page and dim on later ones.
    const bool reached = m_playerPage >= m_shownPage;
    for (size_t j = 0; j < matching.size() && j < list->getItems().size(); ++j) {
        engine::ui::Widget* cell = list->getItems()[j];
        const auto& element = *row->Elements[matching[j]];
        cell->setVisible(true);
        cell->setTag(static_cast<int>(matching[j]));
        nodes::bindTouch(cell, this, &SeasonMapInfoHUD::onClickCellDetail);
        engine::Node* icon = nodes::child(cell, "Icon");
        nodes::show(icon, !element.Icon.empty());
        if (!element.Icon.empty()) nodes::loadFrame(icon, element.Icon);
        seasonmap::brighten(cell, reached);
        nodes::showAt(cell, "Num", false);
    }
}

const FightRewardBoxConfig* SeasonMapInfoHUD::shownBox() const {
    // Page and box are paired by position: page 2 goes with the third smallest box id. With fewer
    // boxes than pages, the last pages have none and the callers get null.
    if (m_shownPage < 0 || static_cast<size_t>(m_shownPage) >= m_boxIds.size()) return nullptr;
    return zeph::xconf::TableConfigs::get<FightRewardBoxConfig>(m_boxIds[static_cast<size_t>(m_shownPage)]);
}

void SeasonMapInfoHUD::fillRewardList() {
    engine::ui::ListView* list = m_lists[3];
    if (list == nullptr) return;
    // Cleared before the box is looked up, so a page without a box does not keep the rewards of
    // the page shown before.
    list->removeAllItems();
    const FightRewardBoxConfig* box = shownBox();
    if (box == nullptr) return;
    const bool unlocked = RoleInfoManager::s_Instance.getFightRewardBox(box->FightLevel).unlocked;
    seasonmap::sizeList(list, box->Rewards.size());
    for (size_t k = 0; k < box->Rewards.size() && k < list->getItems().size(); ++k) {
        const auto& entry = box->Rewards[k];
        if (entry == nullptr) continue;
        engine::ui::Widget* cell = list->getItems()[k];
        cell->setVisible(true);
        // The tag is the index in box->Rewards, read back by onClickReWardCellDetail.
        cell->setTag(static_cast<int>(k));
        nodes::bindTouch(cell, this, &SeasonMapInfoHUD::onClickReWardCellDetail);
        if (entry->Item != nullptr) nodes::loadFrame(nodes::child(cell, "Icon"), entry->Item->Icon);
        seasonmap::brighten(cell, unlocked);
        engine::Node* num = nodes::child(cell, "Num");
        nodes::show(num, true);
        nodes::setText(num, std::to_string(entry->Count));
    }
}

void SeasonMapInfoHUD::refreshRewardBtn() {
    const FightRewardBoxConfig* box = shownBox();
    if (box == nullptr || m_root == nullptr) return;
    const RoleInfoManager& roles = RoleInfoManager::s_Instance;
    const auto state = roles.getFightRewardBox(box->FightLevel);
    engine::Node* button = nodes::child(m_root, "Root/Info/Btn_Box");
    // Two flags give three looks: a locked box shows Icon_1 alone, an unlocked unopened one shows
    // Icon with Particle_1, and an opened one shows Image with Icon_1.
    const bool waiting = state.unlocked && !state.opened;
    nodes::showAt(button, "Image", state.unlocked && state.opened);
    nodes::showAt(button, "Particle_1", waiting);
    nodes::showAt(button, "Icon", waiting);
    nodes::showAt(button, "Icon_1", !waiting);
    bool left = false;
    bool right = false;
    // Looks for boxes ready to open on either side of the shown page, to put a dot on the arrow
    // leading there. With page 2 shown and boxes 0 and 4 waiting, both dots show; the walk stops
    // once both are known.
    for (size_t i = 0; i < m_boxIds.size() && !(left && right); ++i) {
        if (static_cast<int>(i) == m_shownPage) continue;
        const auto* other = zeph::xconf::TableConfigs::get<FightRewardBoxConfig>(m_boxIds[i]);
        if (other == nullptr) continue;
        const auto s = roles.getFightRewardBox(other->FightLevel);
        if (!s.unlocked || s.opened) continue;
        if (static_cast<int>(i) < m_shownPage) left = true;
        else right = true;
    }
    nodes::showAt(m_root, "Root/Preview/Btn_L/point", left);
    nodes::showAt(m_root, "Root/Preview/Btn_R/point", right);
}

void SeasonMapInfoHUD::onClickRecieveButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const FightRewardBoxConfig* box = shownBox();
    if (box == nullptr) return;
    const auto state = RoleInfoManager::s_Instance.getFightRewardBox(box->FightLevel);
    if (!state.unlocked) {
        activities::toastId(kTextLocked);
        return;
    }
    if (state.opened) {
        activities::toastId(kTextOpened);
        return;
    }
    // The request names the box by its fight level, and no local state changes here. The button
    // and the rows are drawn again when FightRewardBoxSync reaches the redraw door.
    pto::common::COpenFightRewardBox open;
    open.set_fightlevel(box->FightLevel);
    activities::sendOrTip(open, kClassName, "COpenFightRewardBox");
}

void SeasonMapInfoHUD::onClickRulerButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Drops the rules window of an earlier press, so pressing again replaces it instead of
    // stacking a second one.
    removeChildByName(kRulesName, true);
    // Windows of their own over the map's card, closed by their own buttons and the back key.
    engine::Node* rules = ui::neighbours::openWindow<CommonRulerTipsView>(
        this,
        [](int rule) {
            CommonRulerTipsView* view = CommonRulerTipsView::create();
            if (view != nullptr) view->initLayer(rule);
            return view;
        },
        kRules);
    if (rules != nullptr) addChild(rules, 0, kRulesName);
}

void SeasonMapInfoHUD::onClickOpenSeason(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    engine::Node* detail = ui::neighbours::openWindow<SeasonDetail>(this, []() -> engine::Node* {
        SeasonDetail* view = SeasonDetail::create();
        // A detail whose initLayer fails is handed back as null, and then nothing is added to this
        // window.
        if (view != nullptr && !view->initLayer()) return nullptr;
        return view;
    });
    if (detail != nullptr) addChild(detail);
}

void SeasonMapInfoHUD::onClickClose(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) hide();
}

void SeasonMapInfoHUD::onClickLeft(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) refreshPageView(m_shownPage - 1, false);
}

void SeasonMapInfoHUD::onClickRight(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) refreshPageView(m_shownPage + 1, false);
}

void SeasonMapInfoHUD::showDetail(const std::string& title, const std::string& text, const std::string& icon) {
    if (data::StoreSlots::sceneType() != data::kSceneLobby) return;
    removeChildByName("ItemDetail", true);
    ItemDetail* detail = ui::neighbours::openWindow<ItemDetail>(
        this,
        [](const std::string& heading, const std::string& body, const std::string& image) {
            ItemDetail* made = ItemDetail::create();
            if (made != nullptr) made->initLayerWithUserInfo(heading, body, image);
            return made;
        },
        title, text, icon);
    if (detail == nullptr) return;
    // Order 999 puts the detail above the card and the rules window, which are both added with
    // order 0.
    addChild(detail, 999, "ItemDetail");
}

void SeasonMapInfoHUD::onClickCellDetail(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended || m_elementIds.empty()) return;
    const GameMapNewElementsConfig* row = seasonmap::elementRow(m_elementIds[static_cast<size_t>(m_shownPage)]);
    const int tag = nodes::tagOf(sender);
    // The tag is tested for below zero before the cast, since a negative value cast to size_t
    // becomes a huge index. A null element at that position ends the tap as well.
    if (row == nullptr || tag < 0 || static_cast<size_t>(tag) >= row->Elements.size() || row->Elements[static_cast<size_t>(tag)] == nullptr)
        return;
    const auto& e = *row->Elements[static_cast<size_t>(tag)];
    showDetail(e.Name, e.Description, e.Icon);
}

void SeasonMapInfoHUD::onClickReWardCellDetail(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const FightRewardBoxConfig* box = shownBox();
    const int tag = nodes::tagOf(sender);
    if (box == nullptr || tag < 0 || static_cast<size_t>(tag) >= box->Rewards.size()) return;
    const auto& entry = box->Rewards[static_cast<size_t>(tag)];
    // A reward without an item record still has a row with its count, but there is nothing to
    // describe, so the tap ends here.
    if (entry == nullptr || entry->Item == nullptr) return;
    showDetail(entry->Item->Name, entry->Item->Description, entry->Item->Icon);
}
