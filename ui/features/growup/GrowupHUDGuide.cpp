// The growth road's guide page: the strategy categories with their popup of strategies and
// actions, and the hero grid with its detail popup, skill tips and recommended items.

#include "config/TableConfigs.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "config/task/TaskRecords.h"
#include "data/ServerSettings.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/item/ItemManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/sources/CDetectionDataInManager.h"
#include "data/task/AssignTaskDataManager.h"
#include "engine/LayoutLoader.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/growup/CJumpView.h"
#include "ui/features/growup/GrowupHUD.h"
#include "ui/features/growup/GrowupPages.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"
#include "util/SaturatingCast.h"
#include "ui/neighbours/MatchScreensCalls.h"

using config::task::HeroInfoGuidanceConfig;
using engine::Node;
using engine::ui::TouchEventType;
using zeph::xconf::TableConfigs;
using namespace growup;

namespace {

ui::neighbours::LobbyJumpCalls& grLobby() { return ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get(); }
// Jumps here pass no parameter string, and node stays null unless the caller names one. In this
// code, action 13 and the confirmed jumps of actions 16 and 17 hand over the window itself.
void grJump(int code, Node* node = nullptr) { grLobby().jumpUIByType(code, std::string(), node); }

// Reads the leading integer as std::stoi does, so "12abc" gives 12. Text without a number, or a
// number outside the int range, makes stoi throw and ends as 0, so a bad table cell cannot throw
// out of a touch handler.
int grAsInt(const std::string& s) {
    try {
        return std::stoi(s);
    } catch (...) {
        return 0;
    }
}

const HeroInfoGuidanceConfig* grHeroRecord(int id) { return TableConfigs::get<HeroInfoGuidanceConfig>(id); }

// Goes from the guidance record to its skin record by HeroSkinId. The result can be null, and so
// can the skin's Hero and Enhance links, so the callers test each step before they read on.
const config::hero::HeroSkinConfig* grSkinOf(const HeroInfoGuidanceConfig& hero) {
    return TableConfigs::get<config::hero::HeroSkinConfig>(hero.HeroSkinId);
}

// The star image of an upgrade record below six stars; hidden at six or more; unchanged
// without a record.
void grSetStar(Node* star, const HeroInfoGuidanceConfig& hero) {
    const auto* skin = grSkinOf(hero);
    if (star == nullptr || skin == nullptr || skin->Hero == nullptr) return;
    // The upgrade record is looked up by the id of the hero behind the skin, not by the id of the
    // guidance record that the grid buttons carry as their tag.
    const HeroUpgradeInfo* upgrade = HeroUpgradeDataManager::s_Instance.findHero(skin->Hero->Id);
    if (upgrade == nullptr) return;
    const int s = upgrade->lv;
    // At level 5 the star shows star_abil_5.png. At level 6 it is hidden and no frame is loaded,
    // so no star_abil_6.png is asked for. setVisible runs in both cases because the node may be
    // left over from another hero.
    star->setVisible(s < 6);
    if (s < 6) nodes::loadFrame(star, "star_abil_" + std::to_string(s) + ".png");
}

// Templates are kept hidden on their page, so the copy has to be made visible again. Null comes
// back for a null template, for a node that is not a Widget and for a failed clone, so callers can
// pass a child lookup straight in.
engine::ui::Widget* grVisibleClone(Node* templ) {
    auto* w = dynamic_cast<engine::ui::Widget*>(templ);
    auto* copy = w != nullptr ? dynamic_cast<engine::ui::Widget*>(w->clone()) : nullptr;
    if (copy != nullptr) copy->setVisible(true);
    return copy;
}

// The list must not be null, since nothing here checks it. The two lists on the guide page pass
// false for ownPressScrolls; the strategy popup and the hero detail pass true.
void grScrollingList(engine::ui::ListView* list, bool ownPressScrolls) {
    list->setDirection(engine::ui::ScrollView::Direction::Vertical);
    list->setVisible(true);
    list->setBounceEnabled(true);
    list->setScrollOnOwnPress(ownPressScrolls);
}

}  // namespace

// Fills both halves of the page whichever tab is chosen; m_guideTab decides just which half is
// visible. The strategy cells are cloned anew on each refresh, while the hero list is looked up
// once and then reloaded.
void GrowupHUD::refreshGuideTaskPanel() {
    if (!pageShown(5)) return;
    bool fresh = false;
    Node* page = attachPage(5, &fresh);
    if (page == nullptr) return;
    // A page that attachPage reports as fresh starts on tab 1. Otherwise the chosen tab survives
    // the refresh.
    if (fresh) m_guideTab = 1;
    redrawSubTabs(page, m_guideTab, &GrowupHUD::onClickGuildTabButton);
    if (Node* strategies = page->getChildByPath("Page/Page_1")) {
        strategies->setVisible(m_guideTab == 1);
        if (auto* list = dynamic_cast<engine::ui::ListView*>(strategies->getChildByName("List"))) {
            grScrollingList(list, false);
            list->jumpToTop();
            list->removeAllItems();
            // The number of categories comes from the layout: the loop ends at the first missing
            // Cell_ number, so the cells must be numbered from 1 without a gap. A cell that cannot
            // be cloned is skipped, and the ones after it are still tried.
            for (int e = 1;; ++e) {
                Node* cell = strategies->getChildByName("Cell_" + std::to_string(e));
                if (cell == nullptr) break;
                cell->setVisible(false);
                engine::ui::Widget* copy = grVisibleClone(cell);
                if (copy == nullptr) continue;
                list->pushBackCustomItem(copy);
                if (Node* go = copy->getChildByName("Btn_Go")) {
                    // The tag carries the category, counted from 1, to onClickStrategyButton,
                    // which passes it on to refreshGuildStrategy.
                    go->setTag(e);
                    bindTo(go, &GrowupHUD::onClickStrategyButton);
                }
            }
            list->doLayout();
        }
    }
    if (Node* heroes = page->getChildByPath("Page/Page_2")) {
        heroes->setVisible(m_guideTab == 2);
        // The list and its row template are looked up while m_heroList is still null and kept for
        // later refreshes. The template has to be stored before the reload below, which clones it
        // for each row.
        if (m_heroList == nullptr) {
            m_heroRowTemplate = heroes->getChildByName("Cell");
            nodes::show(m_heroRowTemplate, false);
            m_heroList = dynamic_cast<engine::ui::ListView*>(heroes->getChildByName("List"));
            if (m_heroList != nullptr) {
                grScrollingList(m_heroList, false);
                m_heroList->jumpToTop();
            }
        }
        reloadGuildHeroInfoListView();
    }
}

// A tap on the tab already open changes nothing. The new tab must be stored before the redraws,
// because refreshGuideTaskPanel reads m_guideTab to choose the visible half.
void GrowupHUD::setGuildTab(int tab) {
    Node* page = m_root != nullptr ? this->page(5) : nullptr;
    if (page == nullptr || tab == m_guideTab) return;
    m_guideTab = tab;
    redrawSubTabs(page, m_guideTab, &GrowupHUD::onClickGuildTabButton);
    refreshUI();
}

void GrowupHUD::onClickGuildTabButton(engine::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::Ended) setGuildTab(nodes::tagOf(sender));
}

void GrowupHUD::onClickStrategyButton(engine::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::Ended) refreshGuildStrategy(nodes::tagOf(sender));
}

// Builds the popup on first use and keeps it under m_root; closing it merely hides it. That is why
// the node, its list and its row template can be held in members and reused for the next category.
void GrowupHUD::refreshGuildStrategy(int category) {
    if (m_strategyPopup == nullptr && m_root != nullptr) {
        m_strategyPopup = engine::LayoutLoader::createNode(kStrategyLayout);
        if (m_strategyPopup == nullptr) return;
        m_root->addChild(m_strategyPopup, 0, "guildStrategyLayer");
        bindTo(nodes::child(m_strategyPopup, "Root/Space"), &GrowupHUD::onClickStrategyClose);
        // The back key is tied to the close button: a layout without that button gets no back key
        // listener. Like the button, the key hides the popup and does not remove it, so
        // m_strategyPopup stays valid.
        if (bindTo(nodes::child(m_strategyPopup, "Root/Wnd/Btn_Close"), &GrowupHUD::onClickStrategyClose)) {
            ui::common::addBackKeyListener(m_strategyPopup, [this] { m_strategyPopup->setVisible(false); });
        }
    }
    if (m_strategyPopup == nullptr) return;
    m_strategyPopup->setVisible(true);
    if (m_strategyList == nullptr) {
        m_strategyRowTemplate = nodes::child(m_strategyPopup, "Root/Wnd/Main/Cell");
        nodes::show(m_strategyRowTemplate, false);
        m_strategyList = nodes::childAs<engine::ui::ListView>(m_strategyPopup, "Root/Wnd/Main/List");
        if (m_strategyList != nullptr) {
            m_strategyList->setTouchEnabled(true);
            grScrollingList(m_strategyList, true);
        }
    }
    reloadGuildStrategyListView(category);
}

void GrowupHUD::reloadGuildStrategyListView(int category) {
    if (m_strategyList == nullptr) return;
    m_strategyList->removeAllItems();
    // Categories count from 1 and the store's types from 0, so category 3 reads type 2. For a
    // number outside 1 to 4 the list has already been emptied and stays empty.
    if (category >= 1 && category <= 4) {
        for (const GuildStrategyData& strategy : tasks().getGuildStrategyDataArrayByType(category - 1)) {
            engine::ui::Widget* row = grVisibleClone(m_strategyRowTemplate);
            // All rows come from the same template, so when one cannot be cloned the loop gives up
            // instead of trying the rest.
            if (row == nullptr) break;
            setGuildStrategyCellByData(row, strategy);
            m_strategyList->pushBackCustomItem(row);
        }
    }
    m_strategyList->doLayout();
}

void GrowupHUD::setGuildStrategyCellByData(Node* row, const GuildStrategyData& strategy) {
    row->setVisible(true);
    nodes::setText(row->getChildByName("Name"), strategy.name);
    nodes::setText(row->getChildByName("Tips"), strategy.tips);
    nodes::loadFrame(row->getChildByName("Icon"), strategy.icon);
    if (Node* go = row->getChildByName("Btn_Go")) {
        // The tag holds the strategy's id rather than its row, so the tap can look the strategy up
        // again in the store even after the list has been refilled.
        go->setTag(strategy.id);
        bindTo(go, &GrowupHUD::onClickStrategyGoButton);
    }
}

void GrowupHUD::onClickStrategyClose(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) nodes::show(m_strategyPopup, false);
}

// Looks the tapped strategy up again, hides the popup and runs its action. Actions that leave the
// switch by break go on to removeSelf and close the window; those that return keep it open.
void GrowupHUD::onClickStrategyGoButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const GuildStrategyData* found = tasks().getGuildStrategyDataById(nodes::tagOf(sender));
    if (found == nullptr) return;
    // A copy, so the action and its parameter no longer depend on the store's own element once the
    // popup is hidden and a jump has begun.
    const GuildStrategyData strategy = *found;
    nodes::show(m_strategyPopup, false);
    engine::RefPtr<Node> keep(this);  // a jump may take the window off the lobby
    const int strategyId = nodes::tagOf(sender);
    // This lambda may borrow the local strategy because it is called before the method returns.
    // The box's callbacks run later, so they capture copies: the id, the jump code and a weak
    // handle to the window.
    auto confirmThen = [this, &strategy, strategyId](int code) {
        std::weak_ptr<GrowupHUD*> handle = m_handle;
        // The Yes only jumps to a window, while the task store still holds the strategy.
        PopBoxesManager::Instance()->showConfirmBox(
            {this,
             [strategyId]() -> std::string {
                 return tasks().getGuildStrategyDataById(strategyId) != nullptr ? "" : "the strategy is no longer offered";
             }},
            text(grAsInt(strategy.actionParam)).c_str(),
            [handle, code] {
                // The window may be gone by the time the player answers, so both the handle and
                // the pointer in it are checked. keepHud then holds the window through the jump,
                // so that removeSelf still has an object to work on.
                auto alive = handle.lock();
                GrowupHUD* hud = alive ? *alive : nullptr;
                if (hud == nullptr) return;
                engine::RefPtr<Node> keepHud(hud);
                grJump(code, hud);
                hud->removeSelf();
            },
            nullptr);
    };
    switch (strategy.action) {
    case 1: grJump(2300); break;
    case 2: grJump(2100); break;
    case 3: grJump(16000); break;
    case 4: grJump(11000); break;
    case 5: grJump(12000); break;
    case 6: grJump(15300); break;
    case 7:
    case 8: {
        const int needed = data::serverSettingInt(kPetFightLevelSetting, 0);
        // The needed level itself is enough: with 30 required, level 29 gets the tip and level 30
        // jumps. The early return leaves the growth window open behind the tip.
        if (static_cast<long>(RoleInfoManager::s_Instance.m_selfInfo.level) < needed) {
            MessageTip::CreateTips(textWith(kTextPetFightLevel, needed));
            return;
        }
        grJump(18000);
        break;
    }
    case 9: grJump(3000); break;
    // These two actions lead to another tab of this same window, so they return before removeSelf
    // would close it.
    case 10: setTab(3); return;
    case 11: setTab(1); return;
    case 12:
        if (!RechargeManager::s_Instance.m_rechargeData.gainFirstPay) {
            // Here, as in the confirm box of actions 16 and 17, actionParam is read as the id of a
            // text. The return keeps the window open, since nothing was opened in its place.
            MessageTip::CreateTips(text(grAsInt(strategy.actionParam)));
            return;
        }
        grLobby().touchOpener("touchFirstPay", 0);
        break;
    case 13: grJump(7500, this); break;
    case 14: grLobby().touchOpener("touchShare", 0); break;
    case 15:
        ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::get().openNewStore(4, 0, -1, true);
        break;
    case 16: confirmThen(7100); return;
    case 17: confirmThen(7200); return;
    // With an unknown action the popup is already hidden, and the window stays where it was.
    default: return;
    }
    removeSelf();
}

// Rebuilds the grid in rows of five and notes the shown heroes in m_heroIds, the order in which
// the detail popup pages. The old row pointers are cleared along with the list items they point
// to.
void GrowupHUD::reloadGuildHeroInfoListView() {
    if (m_heroList == nullptr) return;
    m_heroList->removeAllItems();
    m_heroRows.clear();
    const auto& heroes = tasks().getHeroInfoArray();
    // Rounds up: 12 heroes make (12 + 4) / 5 = 3 rows, and the last row shows two cells and hides
    // three. No heroes make no rows.
    const size_t rows = (heroes.size() + 4) / 5;
    for (size_t r = 0; r < rows; ++r) {
        engine::ui::Widget* row = grVisibleClone(m_heroRowTemplate);
        if (row == nullptr) break;
        m_heroList->pushBackCustomItem(row);
        m_heroRows.push_back(row);
    }
    m_heroIds.clear();
    for (size_t r = 0; r < m_heroRows.size(); ++r) {
        for (size_t k = 1; k <= 5; ++k) {
            Node* cell = m_heroRows[r]->getChildByName("Cell_" + std::to_string(k));
            if (cell == nullptr) continue;
            // Turns row and cell into the hero's index. Rows count from 0 and cells from 1, so row
            // 1, cell 3 is 1 * 5 + 3 - 1 = 7.
            const size_t at = r * 5 + k - 1;
            cell->setVisible(at < heroes.size());
            if (at >= heroes.size() || heroes[at] == nullptr) continue;
            setGuildHeroInfoCellByData(cell, static_cast<int>(at));
            // Null entries were skipped above, so a place in m_heroIds can be lower than the index
            // in the hero array. m_heroPosition counts places in m_heroIds.
            m_heroIds.push_back(heroes[at]->Id);
        }
    }
    m_heroList->doLayout();
}

// The index must be in range and its entry not null, because the record is dereferenced at once.
// reloadGuildHeroInfoListView checks both before it calls.
void GrowupHUD::setGuildHeroInfoCellByData(Node* cell, int heroIndex) {
    const HeroInfoGuidanceConfig& hero = *tasks().getHeroInfoArray()[static_cast<size_t>(heroIndex)];
    Node* card = cell->getChildByName("FileNode_1");
    if (card == nullptr) return;
    if (Node* hot = card->getChildByName("Btn_Hot")) {
        hot->setTag(hero.Id);
        bindTo(hot, &GrowupHUD::onClickHeroInfoButton);
    }
    for (const char* n : {"Grade", "Select", "Tag", "Cost"}) nodes::show(card->getChildByName(n), false);
    nodes::loadFrame(card->getChildByName("Icon"), hero.Icon);
    nodes::setText(card->getChildByName("Name"), hero.Name);
    grSetStar(card->getChildByName("Star"), hero);
}

void GrowupHUD::onClickHeroInfoButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const int id = nodes::tagOf(sender);
    // The position has to be set before refreshHeroInfo, which uses it to show or hide the arrows.
    // An id that occurs twice ends on its last place, and an unknown id leaves the position as it
    // was.
    for (size_t i = 0; i < m_heroIds.size(); ++i)
        if (m_heroIds[i] == id) m_heroPosition = static_cast<int>(i);
    refreshHeroInfo(id);
}

void GrowupHUD::addHeroDetailBackKey() {
    ui::common::addBackKeyListener(m_heroDetail, [this] { m_heroDetail->setVisible(false); });
}

// Shows one hero in the detail popup, which is created on first use and afterwards refilled. It
// trusts m_heroPosition for the arrows, so both callers set that to the hero's place before they
// call.
void GrowupHUD::refreshHeroInfo(int heroId) {
    if (m_heroDetail == nullptr && m_root != nullptr) {
        m_heroDetail = engine::LayoutLoader::createNode(kDetailLayout);
        if (m_heroDetail == nullptr) return;
        m_root->addChild(m_heroDetail, 0, "growupGuideDetailLayer");
        if (bindTo(nodes::child(m_heroDetail, "Root/Btn_Close"), &GrowupHUD::onClickHeroInfoClose)) addHeroDetailBackKey();
    }
    if (m_heroDetail == nullptr) return;
    m_heroDetail->setVisible(true);
    m_heroLeft = nodes::child(m_heroDetail, "Root/Btn_Left");
    m_heroRight = nodes::child(m_heroDetail, "Root/Btn_right");
    if (m_heroLeft != nullptr) {
        m_heroLeft->setTag(1);
        // The arrows hide at the ends of the list: with 12 heroes the left one is gone at position
        // 0 and the right one at position 11. Their tags, 1 and 2, tell the switch handler which
        // way to go.
        m_heroLeft->setVisible(m_heroPosition != 0);
        bindTo(m_heroLeft, &GrowupHUD::onClickHeroDetailSwitchButton);
    }
    if (m_heroRight != nullptr) {
        m_heroRight->setTag(2);
        m_heroRight->setVisible(m_heroPosition != static_cast<int>(m_heroIds.size()) - 1);
        bindTo(m_heroRight, &GrowupHUD::onClickHeroDetailSwitchButton);
    }
    const HeroInfoGuidanceConfig* hero = grHeroRecord(heroId);
    if (hero == nullptr) return;
    nodes::loadFrame(nodes::child(m_heroDetail, "Root/Hero/Card/Icon"), hero->Icon);
    nodes::setTextAt(m_heroDetail, "Root/Hero/Card/Name", hero->Name);
    // Held at the int range: a rating of a fifth of it or more overflowed into an empty bar.
    const int ratings[3] = {hero->PositionScore1, hero->PositionScore2, hero->PositionScore3};
    // Ratings count out of five, so a 4 fills the bar to 4 / 5.0 * 100 = 80. Dividing by 5.0 keeps
    // the fraction, which an integer division would cut to 0 for ratings below five.
    for (int i = 0; i < 3; ++i) {
        nodes::setPercent(nodes::child(m_heroDetail, "Root/Hero/Position/Cell_" + std::to_string(i + 1) + "/Bar"),
                          korvo_util::saturatingToInt(ratings[i] / 5.0 * 100.0));
    }
    grSetStar(nodes::child(m_heroDetail, "Root/Hero/Card/Star"), *hero);

    // Without the player's record of the card nothing is for sale: the button hides.
    if (Node* buy = nodes::child(m_heroDetail, "Root/Hero/Btn_Buy")) {
        bool sells = false;
        const auto* skin = grSkinOf(*hero);
        if (skin != nullptr && skin->Enhance != nullptr) {
            const SEnhanceInfoWithConfig* own = CEnhanceMgr::Instance()->FindEnhanceInfoByID(skin->Enhance->Id);
            // Pieces are offered while the player still lacks some: 12 of 20 shows the button, 20
            // of 20 hides it. The tag is the id of the piece item, which
            // onClickHeroDetailBuyButton hands to the store.
            if (own != nullptr && own->config != nullptr && own->ownPieces < own->needPieces &&
                own->config->PieceItem != nullptr) {
                sells = true;
                buy->setTag(own->config->PieceItem->Id);
            }
        }
        buy->setVisible(sells);
        bindTo(buy, &GrowupHUD::onClickHeroDetailBuyButton);
    }

    auto* list = nodes::childAs<engine::ui::ListView>(m_heroDetail, "Root/Info/List");
    if (list == nullptr) return;
    grScrollingList(list, true);
    list->jumpToTop();
    list->removeAllItems();
    // Entry 0 stays unused so that the index matches the layout's names, Cell_1 to Cell_7. A
    // missing cell leaves null, which append accepts.
    Node* cells[8] = {};
    for (int c = 1; c <= 7; ++c) {
        cells[c] = nodes::child(m_heroDetail, "Root/Info/Cell_" + std::to_string(c));
        nodes::show(cells[c], false);
    }
    // Rows appear in the order of the append calls, so the sequence below is the popup's layout
    // from top to bottom. The result is null when the template cannot be cloned, and nothing is
    // added then.
    auto append = [list](Node* templ) {
        engine::ui::Widget* copy = grVisibleClone(templ);
        if (copy != nullptr) list->pushBackCustomItem(copy);
        return copy;
    };
    if (engine::ui::Widget* about = append(cells[1])) nodes::setText(about->getChildByName("Tag"), hero->Intro);
    append(cells[2]);
    // Unlike the first row, this one is filled and bound on the template and cloned afterwards.
    // The row on screen therefore depends on the clone taking over the icon, the text and the
    // touch handler, and the append has to stay last.
    if (cells[3] != nullptr) {
        if (hero->Skill) {
            nodes::loadFrame(cells[3]->getChildByName("Icon"), hero->Skill->Icon);
            nodes::setText(cells[3]->getChildByName("Tips"), hero->Skill->Tips);
        }
        // The text is copied for the handler, so a later tap needs neither the hero nor the skill
        // record.
        const std::string detail = hero->Skill ? hero->Skill->DetailTips : std::string();
        std::weak_ptr<GrowupHUD*> handle = m_handle;
        nodes::bindTouch(cells[3]->getChildByName("Btn_Getway"), [handle, detail](engine::Ref*, TouchEventType t) {
            auto alive = handle.lock();
            GrowupHUD* hud = alive ? *alive : nullptr;
            if (t != TouchEventType::Ended || hud == nullptr || hud->m_heroDetail == nullptr) return;
            // One tips node is kept under the detail popup and found again by name. Its text is
            // set on each tap because the node may still show the skill of the hero viewed before.
            Node* tips = hud->m_heroDetail->getChildByName("growupGuideDetailSkillTips");
            if (tips == nullptr) {
                tips = engine::LayoutLoader::createNode(kSkillTipsLayout);
                if (tips == nullptr) return;
                hud->m_heroDetail->addChild(tips, 0, "growupGuideDetailSkillTips");
            }
            tips->setVisible(true);
            nodes::setTextAt(tips, "Wnd/Main/Tips_2", detail);
            nodes::bindTouch(tips->getChildByName("Space"), [tips](engine::Ref*, TouchEventType e) {
                if (e == TouchEventType::Ended) tips->setVisible(false);
            });
        });
        append(cells[3]);
    }
    append(cells[4]);
    // The parameter named list is the hero's item list and hides the ListView of the same name;
    // append still writes to the ListView it captured. Null items are skipped, while a failed
    // clone ends this group, as its other rows use the same template.
    auto items = [&](Node* templ, const auto& list) {
        for (const auto& item : list) {
            if (!item) continue;
            engine::ui::Widget* row = append(templ);
            if (row == nullptr) return;
            if (Node* icon = row->getChildByName("Icon")) {
                nodes::show(icon->getChildByPath("Item/Type"), false);
                storeview::setSimpleItemNode(ItemManager::s_pItemManager, icon, item->ItemId);
            }
            nodes::setText(row->getChildByName("Name"), item->Name);
            nodes::setText(row->getChildByName("Tips"), item->Tips);
            if (Node* go = row->getChildByName("Btn_Getway")) {
                go->setTag(item->ItemId);
                bindTo(go, &GrowupHUD::onClickHeroDetailGoButton);
            }
        }
    };
    items(cells[5], hero->ItemList1);
    append(cells[6]);
    items(cells[7], hero->ItemList2);
    list->doLayout();
}

void GrowupHUD::onClickHeroDetailSwitchButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Tag 1 steps back and any other tag steps forward. The range check catches a step past either
    // end: from position 0 a step back gives -1, and the tap is ignored.
    const int position = m_heroPosition + (nodes::tagOf(sender) == 1 ? -1 : 1);
    if (position < 0 || position >= static_cast<int>(m_heroIds.size())) return;
    m_heroPosition = position;
    refreshHeroInfo(m_heroIds[static_cast<size_t>(position)]);
}

void GrowupHUD::onClickHeroDetailBuyButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::get().openNewStore(1, 0, nodes::tagOf(sender), true);
}

void GrowupHUD::onClickHeroDetailGoButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const int id = nodes::tagOf(sender);
    const auto* item = TableConfigs::get<config::item::BaseItemConfig>(id);
    if (item == nullptr || item->Jump == nullptr) return;
    // The tip appears when the item's jump record lists no ways and the detection data does not
    // know the item either. One of the two is enough to open the jump view.
    if (item->Jump->Ways.empty() && !CDetectionDataInManager::itemInDataForJump(id)) {
        MessageTip::CreateTips(text(kTextNoWay));
        return;
    }
    // An earlier jump view is removed first, so taps on several items do not stack views under the
    // same name.
    removeChildByName("CJumpView", true);
    engine::Node* view = ui::neighbours::WindowMakers::open(CJumpView::kClassName, this, id, item->Classification[1] == 16, true, -1);
    if (view != nullptr) addChild(view, 0, "CJumpView");
}

void GrowupHUD::onClickHeroInfoClose(engine::Ref*, TouchEventType type) {
    // Just hides the popup. refreshHeroInfo finds m_heroDetail still set and uses it again.
    if (type == TouchEventType::Ended) nodes::show(m_heroDetail, false);
}
