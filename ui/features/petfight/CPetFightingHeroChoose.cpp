/*
 * Shows the hero cards for one team, lets the player select one and puts it into the team.
 * synItems copies the team and hero ids from the model, and cards are looked up again by id
 * whenever they are needed. The selected index drives the card marks, the info panel and the
 * insert button, so a change of selection has to refresh all three. Inserting changes the model
 * first, sends it, and takes the change back if sending fails. The insert, close and back key
 * paths all leave through close().
 */
#include "ui/features/petfight/CPetFightingHeroChoose.h"

#include "config/TableConfigs.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/petfight/PetFightRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableReload.h"
#include "ui/common/TouchHit.h"
#include "ui/common/UiEvents.h"
#include "ui/features/petfight/CPetFightingHeroInfo.h"
#include "ui/features/petfight/PetFightCoinBar.h"
#include "ui/features/petfight/PetFightHeroRows.h"
#include "ui/features/petfight/PetFightPopupLayout.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"

using config::hero::HeroSelectConfig;
using Phase = engine::ui::TouchEventType;

namespace {

CPetFightingModel& heroModel() { return *CPetFightingModel::Instance(); }

}  // namespace

CPetFightingHeroChoose* CPetFightingHeroChoose::create() { return engine::createObject<CPetFightingHeroChoose>(); }

// The config's id is the usual key; a card without a config falls back to its uid, and null gives
// 0.
int CPetFightingHeroChoose::enhanceIdOf(const SEnhanceInfoWithConfig* hero) {
    if (hero == nullptr) return 0;
    return hero->config != nullptr ? hero->config->Id : static_cast<int>(hero->info.uid());
}

// Keeps ids rather than pointers between calls, so a card that has left the store gives null
// instead of a stale pointer. An index of -1, meaning no selection, also gives null, and callers
// have to test for it.
const SEnhanceInfoWithConfig* CPetFightingHeroChoose::heroAt(int index) const {
    if (index < 0 || index >= heroCount()) return nullptr;
    const int id = heroIds[static_cast<size_t>(index)];
    const CEnhanceMgr* store = CEnhanceMgr::existing();
    const SEnhanceInfoWithConfig* r = store != nullptr ? store->FindEnhanceInfoByID(id) : nullptr;
    if (r == nullptr) engine::log("CPetFightingHeroChoose: hero card %d is gone from the card store; skipped", id);
    return r;
}

// Not every card needs a row: callers get null and then skip the icon, show a power of 0 or jump
// with id 0.
const HeroSelectConfig* CPetFightingHeroChoose::heroRow(int enhanceId) const {
    auto it = heroRows.find(enhanceId);
    return it != heroRows.end() ? it->second : nullptr;
}

bool CPetFightingHeroChoose::initLayer(int team) {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    teamIndex = team;
    heroRows = petfight::lastHeroRows();
    // The lists have to be filled before the first selection is made from their count.
    synItems();
    // An empty hero list leaves nothing to select.
    selected = heroCount() > 0 ? 0 : -1;

    // One loop ties four buttons to member functions. The handler is copied into h because a
    // structured binding cannot be captured by its plain name before C++20.
    for (const auto& [path, handler] :
         {std::pair{"Root/Btn_Close", &CPetFightingHeroChoose::onClickCloseButton},
          std::pair{"Root/Pool/Btn_Insert", &CPetFightingHeroChoose::onClickChooseButton},
          std::pair{"Root/Pool/Btn_Up", &CPetFightingHeroChoose::onClickAwakenButton},
          std::pair{"Root/Pool/HeroInfo/Btn_Info", &CPetFightingHeroChoose::onClickInfoButton}})
        nodes::bindTouchAt(rootNode, path, [this, h = handler](engine::Ref* s, Phase t) { (this->*h)(s, t); });

    engine::Node* cardTemplate = nodes::child(rootNode, "Root/Pool/Cell");
    nodes::show(cardTemplate, false);
    // The template stays hidden and is only copied from; its size becomes the size of a card.
    if (cardTemplate != nullptr) cardSize = cardTemplate->getContentSize();
    tableView = ui::common::tableInPlaceOf(nodes::child(rootNode, "Root/Pool/List"), this, this);
    if (tableView != nullptr) {
        tableView->setDirection(engine::ui::TableView::Direction::Horizontal);
        tableView->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::BottomUp);
        tableView->setTag(0);
        tableView->setTouchEnabled(true);
    }
    petfight::addCoinBar(rootNode, 8, 2, 1);
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { close(); });
    return true;
}

void CPetFightingHeroChoose::synItems() {
    const OneArrayInfo* t = heroModel().team(teamIndex);
    // Tells a team that does not exist from one that is empty: both leave teamHeroIds empty, but
    // only the first keeps the insert button off.
    teamKnown = t != nullptr;
    teamHeroIds.clear();
    if (t != nullptr)
        for (const SEnhanceInfoWithConfig* h : t->heros) teamHeroIds.push_back(enhanceIdOf(h));
    heroIds.clear();
    for (const SEnhanceInfoWithConfig* h : heroModel().getAllHeros()) heroIds.push_back(enhanceIdOf(h));
    // The hero in use is the team's own, whether or not its card has been drawn yet.
    inUseHeroId = teamHeroIds.empty() ? 0 : teamHeroIds.front();
}

long CPetFightingHeroChoose::numberOfCellsInTableView(engine::ui::TableView*) { return heroCount(); }

engine::ui::TableViewCell* CPetFightingHeroChoose::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = ui::common::cellWithCopyOf(table, nodes::child(rootNode, "Root/Pool/Cell"), "Cell");
    engine::Node* card = cell->getChildByName("Cell");
    // A cell past the end of the list is hidden, and tableCellTouched ignores hidden cells.
    const bool shown = idx >= 0 && idx < heroCount();
    nodes::show(card, shown);
    if (shown) fillCard(card, static_cast<int>(idx));
    return cell;
}

void CPetFightingHeroChoose::fillCard(engine::Node* clone, int index) {
    const SEnhanceInfoWithConfig* hero = heroAt(index);
    if (clone == nullptr || hero == nullptr) return;
    const int e = enhanceIdOf(hero);
    engine::Node* card = clone->getChildByName("Card");
    if (engine::Node* mark = nodes::child(card, "Card/Select")) {
        mark->setVisible(index == selected);
        // tableCellTouched reads this tag back to learn which hero was hit, so it has to be set
        // again each time a cell is reused for another index.
        mark->setTag(index);
    }
    nodes::showAt(card, "Card/Cost", false);
    engine::Node* icon = nodes::child(card, "Card/Icon");
    if (const HeroSelectConfig* r = heroRow(e)) nodes::loadFrame(icon, r->Icon);
    const int star = HeroUpgradeDataManager::s_Instance.getHeroStarFromEnhanceId(e, false);
    // The star count picks the picture by name: 3 stars load star_abil_3.png.
    nodes::loadFrame(nodes::child(card, "Card/Star"), "star_abil_" + std::to_string(star) + ".png");
    if (hero->config != nullptr) nodes::setTextAt(card, "Card/Name", hero->config->Name);
    bool inTeam = false;
    // Compared by id, the same key synItems stored, so it does not matter whether the two lists
    // share card objects.
    for (int id : teamHeroIds) inTeam = inTeam || id == e;
    nodes::show(clone->getChildByName("Use"), inTeam);
    nodes::show(clone->getChildByName("Free"), false);
    // Cards the player does not own stay in the list and can be selected, but their icon is not
    // bright.
    nodes::setBright(icon, CPetFightingModel::ownsCard(hero));
}

// Redraws in place and keeps the scroll position, which suits a change of selection or team. It
// does not ask for a new count; drawHeroes reloads the table for that.
void CPetFightingHeroChoose::refreshAll() {
    if (tableView != nullptr)
        for (int i = 0; i < heroCount(); ++i)
            if (tableView->cellAtIndex(i) != nullptr) tableView->updateCellAtIndex(i);
    setHeroInfo();
    showButton();
}

void CPetFightingHeroChoose::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell,
                                              engine::Touch* touch) {
    engine::Node* clone = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    if (clone == nullptr || !clone->isVisible()) return;
    // The same node that fillCard reaches as Card/Select, seen from one level higher up.
    engine::Node* mark = nodes::child(clone, "Card/Card/Select");
    if (!nodes::touchInBox(mark, touch)) return;
    // The tag is checked against the present count, so an old tag cannot become an index outside
    // the list.
    if (mark->getTag() >= 0 && mark->getTag() < heroCount()) selected = mark->getTag();
    refreshAll();
}

// Fills the info panel and also stores the id, star and level of the selected hero.
// onClickInfoButton passes the stored id and star on, so this has to run after each change of
// selection. With no hero, the panel and the stored values stay as they were.
void CPetFightingHeroChoose::setHeroInfo() {
    const SEnhanceInfoWithConfig* hero = heroAt(selected);
    if (hero == nullptr) return;
    const HeroUpgradeDataManager& upgrades = HeroUpgradeDataManager::s_Instance;
    heroEnhanceId = enhanceIdOf(hero);
    heroStar = upgrades.getHeroStarFromEnhanceId(heroEnhanceId, false);
    heroLevel = upgrades.getHeroTotalLevelFromEnhanceId(heroEnhanceId, false);
    engine::Node* panel = nodes::child(rootNode, "Root/Pool/HeroInfo");
    // The skill row depends on both hero and level; without one, name and text are cleared so that
    // nothing of the hero shown before remains.
    const auto* skill = zeph::xconf::TableConfigs::get<config::petfight::HeroPetFightSkillConfig>(
        heroModel().getHeroConfigForEnhance(heroEnhanceId, heroLevel));
    nodes::setTextAt(panel, "Name", skill != nullptr ? skill->Name : std::string());
    nodes::setTextAt(panel, "Tips", skill != nullptr ? skill->Description : std::string());
    // A level past the row's list has no power to show.
    int power = 0;
    if (const HeroSelectConfig* r = heroRow(heroEnhanceId)) {
        // The level is used as a direct index: a list of 5 entries serves levels 0 to 4, and level
        // 5 leaves the power at 0.
        if (heroLevel >= 0 && static_cast<size_t>(heroLevel) < r->UpgradeLevels.size()) {
            const auto& value = r->UpgradeLevels[static_cast<size_t>(heroLevel)];
            if (value != nullptr) power = value->Value3;
        }
    }
    nodes::setTextAt(panel, "Power/Num", std::to_string(power));
}

void CPetFightingHeroChoose::showButton() {
    const SEnhanceInfoWithConfig* hero = heroAt(selected);
    engine::Node* button = nodes::child(rootNode, "Root/Pool/Btn_Insert");
    if (hero == nullptr || button == nullptr) return;
    // Inserting makes sense only for an existing team, an owned card and a hero other than the one
    // already in use.
    const bool can = teamKnown && CPetFightingModel::ownsCard(hero) && enhanceIdOf(hero) != inUseHeroId;
    // The node is looked up as a plain Node, and only a widget can be disabled; the brightness is
    // set in either case.
    if (auto* w = dynamic_cast<engine::ui::Widget*>(button)) w->setEnabled(can);
    HelpFunc::SetButtonBright(button, can);
}

void CPetFightingHeroChoose::onClickChooseButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    const SEnhanceInfoWithConfig* hero = heroAt(selected);
    if (hero == nullptr || !CPetFightingModel::ownsCard(hero)) return;
    OneArrayInfo* t = heroModel().team(teamIndex);
    if (t == nullptr) {
        engine::log("CPetFightingHeroChoose: team %d is not the model's; nothing saved", teamIndex);
        return;
    }
    // A copy of the list, taken before the change, because changeHeroArrayed works on the model's
    // own team and restoreHeros needs the former heroes.
    const std::vector<SEnhanceInfoWithConfig*> before = t->heros;
    heroModel().changeHeroArrayed(teamIndex, enhanceIdOf(hero));
    if (!heroModel().sendSeverData(teamIndex)) {
        // The model keeps no change the server never heard of.
        heroModel().restoreHeros(teamIndex, before);
        MessageTip::CreateTips(nodes::text(kTextRefused));
        return;
    }
    // Reads the changed team back first, so the use marks and the insert button drawn next match
    // it.
    synItems();
    refreshAll();
    // Kept alive across the events, whose handlers may rebuild the screens around this one.
    retain();
    ui::common::fireUi(&LogicEventSystem::PVECanPlayAnimForHp);
    close();
    release();
}

void CPetFightingHeroChoose::onClickAwakenButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended || heroAt(selected) == nullptr) return;
    // The jump takes the hero row's id, not the card's enhance id; a card without a row sends 0.
    const HeroSelectConfig* r = heroRow(enhanceIdOf(heroAt(selected)));
    ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::get().jumpUIByType(
        kJumpHeroUpgrade, std::to_string(r != nullptr ? r->Id : 0), nullptr);
}

void CPetFightingHeroChoose::onClickInfoButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended || heroAt(selected) == nullptr) return;
    // Removes an info window left from an earlier touch, so no more than one hangs under this
    // name.
    removeChildByName(kInfoName, true);
    auto* info = ui::neighbours::openWindow<CPetFightingHeroInfo>(
        this,
        [](int star, int enhanceId) -> CPetFightingHeroInfo* {
            CPetFightingHeroInfo* made = CPetFightingHeroInfo::create();
            // A window whose layout fails to load is turned into null, and the test below then
            // adds nothing.
            return made != nullptr && made->initLayer(star, enhanceId) ? made : nullptr;
        },
        heroStar, heroEnhanceId);
    if (info != nullptr) addChild(info, 0, kInfoName);
}

void CPetFightingHeroChoose::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) close();
}

// The retain keeps this layer alive while the event's handlers run and through its own removal.
// The guide is handed back before the layer goes, and the event fires only if handGuideBack says a
// guide was waiting.
void CPetFightingHeroChoose::close() {
    retain();
    CPetFightingModel& m = heroModel();
    // A guide that waits for this choice shows again, once.
    if (m.handGuideBack()) ui::common::fireUi(&LogicEventSystem::PetFightingHeroChooseClosed);
    removeFromParentAndCleanup(true);
    release();
}

// Rebuilds the lists and keeps the selection on the same hero, not the same position: a hero that
// moves from index 2 to 4 stays selected at 4. If that hero is gone the first card is selected,
// and an empty list gives -1.
void CPetFightingHeroChoose::drawHeroes() {
    if (rootNode == nullptr) return;
    // Has to be read before synItems replaces heroIds, or the old index would point into the new
    // list.
    const int chosen = selected >= 0 && selected < heroCount() ? heroIds[static_cast<size_t>(selected)] : 0;
    synItems();
    selected = heroCount() > 0 ? 0 : -1;
    for (int i = 0; i < heroCount(); ++i)
        if (heroIds[static_cast<size_t>(i)] == chosen) selected = i;
    // The number of heroes may have changed, so the table is reloaded in full instead of cell by
    // cell.
    if (tableView != nullptr) tableView->reloadData();
    setHeroInfo();
    showButton();
}
