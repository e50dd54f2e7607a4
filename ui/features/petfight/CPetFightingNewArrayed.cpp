#include "ui/features/petfight/CPetFightingNewArrayed.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "config/TableConfigs.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/item/ItemRecords.h"
#include "config/petfight/PetFightRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/item/ItemManager.h"
#include "engine/Event.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/common/TableReload.h"
#include "ui/common/TableRows.h"
#include "ui/common/UiEvents.h"
#include "ui/features/petfight/CPetFightingTeamPopups.h"
#include "ui/features/petfight/CPetFightingUpgrade.h"
#include "ui/features/petfight/PetFightCoinBar.h"
#include "ui/features/petfight/PetFightPetRows.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/neighbours/WindowPlaces.h"
#include "ui/store/PetFightWidgets.h"
#include "util/SaturatingCast.h"
#include "util/TextFormatUtil.h"

namespace {

using Phase = engine::ui::TouchEventType;
using ui::neighbours::Neighbour;
using zeph::xconf::TableConfigs;

// A position unlock; its answer lists every open position and names no request, so the oldest
// unlock out takes it.
ui::common::AskKind<LogicEventArgs>& unlockAsk() {
    static ui::common::AskKind<LogicEventArgs> kind("a team position's unlock", &LogicEventSystem::UnlockSite,
                                                    [](const LogicEventArgs&) {
                                                        return std::optional(ui::common::Answers::nothing());
                                                    });
    return kind;
}

int teamCeil(float v) { return korvo_util::saturatingToInt(std::ceil(v)); }

// A text that shows a value, bright when the value is above 0.
void teamValue(engine::Node* n, int value) {
    nodes::setText(n, std::to_string(value));
    nodes::setBright(n, value > 0);
}

// The card's row at its level, the last row past the list.
const config::skill::EnhanceLevelConfig* teamLevelRow(const SEnhanceInfoWithConfig* r) {
    if (r == nullptr || r->config == nullptr || r->config->Levels.empty()) return nullptr;
    const size_t last = r->config->Levels.size() - 1;
    return r->config->Levels[std::min<size_t>(r->info.level(), last)];
}

const config::petfight::PetDataConfig* teamPetData(const SEnhanceInfoWithConfig* r) {
    const auto* level = teamLevelRow(r);
    return level != nullptr ? TableConfigs::get<config::petfight::PetDataConfig>(level->HeroConfigId)
                            : nullptr;
}

std::string teamText(int textId, const std::vector<std::string>& values) {
    return TextFormatUtil::getSingleton()->formatTextList(nodes::text(textId), values);
}

}  // namespace

CPetFightingNewArrayed* CPetFightingNewArrayed::create() {
    return engine::createObject<CPetFightingNewArrayed>();
}

CPetFightingNewArrayed::CPetFightingNewArrayed() {
    // What the other pet windows tell the screen; the stores' changes reach it through its door.
    m_notices.onEvent(&LogicEventSystem::PVECanPlayAnimForHp, [this](const LogicEventArgs&) { onCanPlayAnimForHp(); });
    m_notices.onEvent(&LogicEventSystem::OpenUnlockSiteView, [this](const LogicEventArgs&) { openUnlockSiteView(); });
}

// --- building

bool CPetFightingNewArrayed::initLayer() {
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("CPetFightingNewArrayed: %s is missing; the team screen stays closed", kLayout);
        return false;
    }
    addChild(rootNode, 0, kClassName);
    if (const engine::Node* info = nodes::child(rootNode, "Root/Team/PetInfo")) petInfoLaid = info->clone();
    unlockCount = model().getPetUnlockSiteCount();
    bindButtons();
    buildTable();
    petfight::addCoinBar(rootNode, 8, 2, 1);
    nodes::showAt(rootNode, "Root/Team/State/jiantou_up", false);
    nodes::showAt(rootNode, "Root/Team/State/jiantou_down", false);

    // Opening on an empty team arranges it; the team shown becomes the one in use at a tab
    // press or at the close, not at the opening.
    const int team = teamToShow();
    if (hasTeam(team)) setTab(team);
    m_redraw.open();
    // The teams' and the cards' syncs hold whoever sent the change (this screen, another, the
    // server after a battle): the upgrade popup follows the shown team's pet either way.
    for (ui::common::EventSource set : {ui::common::EventSource(&LogicEventSystem::PVEArrayedChange),
                                        ui::common::EventSource(&LogicEventSystem::EnhanceInfoUpdate)})
        m_notices.onStateEvent(set, [this](const LogicEventArgs&) { followUpgradePet(); });
    ui::common::addBackKeyListener(this, [this] { closeSteps(); });
    return true;
}

void CPetFightingNewArrayed::bindButtons() {
    using Handler = void (CPetFightingNewArrayed::*)(engine::Ref*, Phase);
    const std::pair<const char*, Handler> buttons[] = {
        {"Root/Btn_Close", &CPetFightingNewArrayed::onClickCloseButton},
        {"Root/Team/Btn_Setup", &CPetFightingNewArrayed::onClickSetupButton},
        {"Root/Hero/Btn_Switch", &CPetFightingNewArrayed::onClickHeroButton},
        {"Root/Hero/Card/Btn_Hot", &CPetFightingNewArrayed::onClickHeroButton},
        {"Root/Team/Btn_Info", &CPetFightingNewArrayed::onClickInfoButton},
        {"Root/Team/Btn_Auto", &CPetFightingNewArrayed::onClickAutoButton},
        {"Root/Team/PetInfo/Btn_Enhance", &CPetFightingNewArrayed::onClickEnhanceButton},
        {"Root/Team/State/Btn_Powerinfo", &CPetFightingNewArrayed::onClickPowerInfoButton},
    };
    for (const auto& [path, handler] : buttons)
        nodes::bindTouchAt(rootNode, path,
                           [this, h = handler](engine::Ref* s, Phase t) { (this->*h)(s, t); });

    for (int group = 1; group <= 2; ++group) {
        engine::Node* tips = nodes::child(rootNode, "Root/PetClassTips_" + std::to_string(group));
        nodes::show(tips, true);
        nodes::showAt(tips, "Space", false);
        nodes::showAt(tips, "Tips", false);
        nodes::bindTouchAt(tips, "Space",
                           [this, group](engine::Ref* s, Phase t) { onClickTipsSpace(group, s, t); });
        for (int page = 1; page <= 4; ++page) {
            engine::Node* b = nodes::child(tips, "Btn_" + std::to_string(page));
            if (b == nullptr) continue;
            b->setTag(page);
            nodes::bindTouch(b, [this, group](engine::Ref* s, Phase t) { onClickTipsButton(group, s, t); });
        }
    }
    engine::Node* bar = nodes::child(rootNode, "Root/TabBar");
    for (int n = 1; n <= kTeams; ++n) {
        engine::Node* tab = nodes::child(bar, "Btn_" + std::to_string(n));
        if (tab == nullptr) continue;
        tab->setTag(n - 1);
        nodes::bindTouch(tab, [this](engine::Ref* s, Phase t) { onClickTabButton(s, t); });
    }
}

void CPetFightingNewArrayed::buildTable() {
    engine::Node* team = nodes::child(rootNode, "Root/Team");
    if (engine::Node* cell = nodes::child(team, "Cell")) {
        cell->setVisible(false);
        rowSize = cell->getContentSize();
    }
    engine::Node* list = nodes::child(team, "List");
    if (list == nullptr) return;
    list->removeAllChildren();
    table = engine::ui::TableView::create(this, list->getContentSize());
    table->setDirection(engine::ui::TableView::Direction::Vertical);
    table->setAnchorPoint(engine::Vec2(0, 0));
    table->setIgnoreAnchorPointForPosition(false);
    table->setPosition(list->getPosition());
    table->setDelegate(this);
    table->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
    table->reloadData();
    team->addChild(table);
}

// The team's windows, each at the place it adds it.
const ui::neighbours::WindowPlace kPetChoosePlace =
    ui::neighbours::ownerPlace<CPetFightingNewArrayed>("CPetFightingPetChoose", "CPetFightingPetChoose", 0);
const ui::neighbours::WindowPlace kHeroChoosePlace =
    ui::neighbours::ownerPlace<CPetFightingNewArrayed>("CPetFightingHeroChoose", "CPetFightingHeroChoose", 0);
const ui::neighbours::WindowPlace kTeamInfoPlace =
    ui::neighbours::ownerPlace<CPetFightingNewArrayed>("CPetFightingTeamInfo", "CPetFightingTeamInfo", 0);

engine::Node* CPetFightingNewArrayed::openChild(const char* name, engine::Node* window) {
    removeChildByName(name, true);
    if (window != nullptr) addChild(window, 0, name);
    return window;
}

engine::Node* CPetFightingNewArrayed::openChild(const ui::neighbours::WindowPlace& place, engine::Node* window) {
    removeChildByName(place.name, true);
    if (window != nullptr) addChild(window, place.z, place.name);
    return window;
}

// --- the shown team

void CPetFightingNewArrayed::askTeamInUse(bool playerStarted) {
    CPetFightingModel& m = model();
    if (shownTeam == m.UseTeamIdx || !hasTeam(shownTeam)) return;
    if (m.setCurArrayedIndex(shownTeam)) return;
    engine::log("CPetFightingNewArrayed: the switch to team %d was not sent", shownTeam);
    if (playerStarted) MessageTip::CreateTips(nodes::text(kTextRefused));
}

void CPetFightingNewArrayed::setTab(int team) { showTeam(team, false); }

// The server may send fewer than four teams, and a sync may take the shown one away: the shown
// team stays while the model has it, else the team in use, else the first there is.
int CPetFightingNewArrayed::teamToShow() const {
    const int inUse = model().UseTeamIdx;
    // A move to a team the model lacks has no team to take the screen to: the player's tab stays.
    const bool keep = teamShown && !standIn &&
                      (inUse == useSeen || inUse == shownTeam || (teamChosen && !hasTeam(inUse)));
    int team = keep ? shownTeam : inUse;
    if (!hasTeam(team)) team = inUse;
    for (int i = 0; i < kTeams && !hasTeam(team); ++i) team = i;
    return team;
}

// A redraw sends nothing: a team shown because the one before left the list is not asked for
// nor arranged (closing asks for the team shown).
void CPetFightingNewArrayed::drawTeams(bool reload) {
    const int team = teamToShow();
    if (!hasTeam(team)) {
        engine::log("CPetFightingNewArrayed: no team to show");
        teamShown = false;
        teamChosen = false;
        shownTeam = model().UseTeamIdx;
    } else if (!teamShown || team != shownTeam) {
        // The player's tabs so far no longer show.
        if (teamChosen) tabsTakenFrom = tabPresses;
        shownTeam = team;
        teamShown = true;
        teamChosen = false;
        standIn = !hasTeam(model().UseTeamIdx);
        lastPower = -1;
    }
    // A team shown in place of a missing team in use is no choice: once that team comes, the
    // screen shows it, as one opened then would.
    if (hasTeam(model().UseTeamIdx)) useSeen = model().UseTeamIdx;
    markTabs();
    synItems();
    freshTableView(reload);
}

void CPetFightingNewArrayed::showTeam(int team, bool playerStarted) {
    if (!hasTeam(team)) return;
    shownTeam = team;
    teamShown = true;
    standIn = false;
    teamChosen = playerStarted;
    // A tab pressed is the player's choice while the team in use stays where it is.
    if (playerStarted) useSeen = model().UseTeamIdx;
    // The opening asks for no team: a screen opened on another team than the one in use (that
    // one missing) makes it the one in use at the close, as a tab press does at once.
    if (playerStarted) askTeamInUse(true);
    lastPower = -1;
    if (playerStarted) followPowerInfo();
    synItems();
    if (pets.empty()) {
        // The new team comes with PVEArrayedChange. A refusal is told: the screen's opening or
        // its tab was pressed for.
        // Without a pet to put in, the server's team is already what a save would send.
        CPetFightingModel& m = model();
        m.setPetAutoArrayed(shownTeam);
        const OneArrayInfo* arranged = m.team(shownTeam);
        if (arranged != nullptr && !arranged->pets.empty() && !m.sendSeverData(shownTeam)) {
            engine::log("CPetFightingNewArrayed: the arrangement of team %d was not sent", shownTeam);
            MessageTip::CreateTips(nodes::text(kTextRefused));
        }
    }
    m_redraw.redraw();
}

void CPetFightingNewArrayed::markTabs() {
    engine::Node* bar = nodes::child(rootNode, "Root/TabBar");
    for (int i = 0; i < kTeams; ++i) {
        auto* tab = nodes::childAs<engine::ui::Widget>(bar, "Btn_" + std::to_string(i + 1));
        if (tab == nullptr) continue;
        // The chosen tab is the dimmed one; a tab without a team is dimmed and closed.
        tab->setEnabled(hasTeam(i));
        tab->setBright(i != shownTeam && hasTeam(i));
    }
}

SEnhanceInfoWithConfig* CPetFightingNewArrayed::card(int id) {
    CEnhanceMgr* store = CEnhanceMgr::existing();
    return store != nullptr && id != 0 ? store->FindEnhanceInfoByID(id) : nullptr;
}

SEnhanceInfoWithConfig* CPetFightingNewArrayed::petAt(int position) const {
    return position >= 0 && position < static_cast<int>(pets.size()) ? card(pets[static_cast<size_t>(position)])
                                                                     : nullptr;
}

OneArrayInfo CPetFightingNewArrayed::getShownRecord() const {
    OneArrayInfo shown = record;
    for (int id : pets)
        if (SEnhanceInfoWithConfig* r = card(id)) shown.pets.push_back(r);
    for (int id : heros)
        if (SEnhanceInfoWithConfig* r = card(id)) shown.heros.push_back(r);
    return shown;
}

void CPetFightingNewArrayed::synItems() {
    const OneArrayInfo* t = model().team(shownTeam);
    record = t != nullptr ? *t : OneArrayInfo{};
    const int power = teamCeil(record.hp);
    if (lastPower == -1) {
        arrowDirection = 0;
        lastPower = power;
    } else if (power == lastPower) {
        arrowDirection = 0;
    } else {
        arrowDirection = power > lastPower ? 1 : 2;
        changePending = true;
        if (mayPlay) playHpAnim();
    }
    // A pet the player chose stays selected, wherever the new list puts its card; without a
    // choice the team's first is, as on a screen opened now.
    const int selectedId = petChosen && selectedPet >= 0 && selectedPet < static_cast<int>(pets.size())
                               ? pets[static_cast<size_t>(selectedPet)]
                               : 0;
    // The ids the team names that the card store holds now, not the model's resolved records:
    // on a card update this screen may hear the store before the model resolves again.
    pets.clear();
    heros.clear();
    for (int32_t id : record.petIds)
        if (card(id) != nullptr) pets.push_back(id);
    for (int32_t id : record.heroIds)
        if (card(id) != nullptr) heros.push_back(id);
    record.pets.clear();
    record.heros.clear();
    unlockCount = model().getPetUnlockSiteCount();
    morePositions = unlockCount != kMaxPositions;
    const auto kept = std::find(pets.begin(), pets.end(), selectedId);
    petChosen = selectedId != 0 && kept != pets.end();
    selectedPet = petChosen ? static_cast<int>(kept - pets.begin()) : 0;
}

void CPetFightingNewArrayed::playHpAnim() {
    const char* path = arrowDirection == 2   ? "Root/Team/State/jiantou_down"
                       : arrowDirection == 1 ? "Root/Team/State/jiantou_up"
                                             : nullptr;
    if (path != nullptr) {
        if (engine::Node* arrow = nodes::child(rootNode, path)) {
            lastPower = teamCeil(record.hp);
            arrow->setVisible(true);
            if (auto* p = dynamic_cast<engine::ParticleSystem*>(arrow)) p->resetSystem();
        }
    }
    arrowDirection = 0;
    changePending = false;
    mayPlay = false;
}

void CPetFightingNewArrayed::onArrowAllowed() {
    mayPlay = true;
    if (changePending) playHpAnim();
}

void CPetFightingNewArrayed::freshTableView(bool full) {
    if (table != nullptr) {
        // Rows a change adds or takes keep the player's place from the top (a table not scrolled
        // shows its first row), not the old offset that would show the new rows' end.
        if (full)
            ui::common::reloadTable(table, false);
        else
            updateRows();
    }
    freshPetInfo();
}

void CPetFightingNewArrayed::updateRows() {
    if (table == nullptr) return;
    const long rows = numberOfCellsInTableView(table);
    for (long r = 0; r < rows; ++r)
        if (table->cellAtIndex(r) != nullptr) table->updateCellAtIndex(r);
}

void CPetFightingNewArrayed::freshPetInfo() {
    CPetFightingModel& m = model();
    engine::Node* state = nodes::child(rootNode, "Root/Team/State");
    nodes::setTextAt(state, "Num", std::to_string(int64_t{shownTeam} + 1));
    nodes::setTextAt(state, "Power", std::to_string(teamCeil(record.hp)));
    const float teamValues[4] = {record.speed, record.defence, record.dodge, record.morale};
    for (int i = 0; i < 4; ++i)
        teamValue(nodes::child(state, "PetClass/Cell_" + std::to_string(i + 1) + "/Num"),
                  teamCeil(teamValues[i]));

    engine::Node* info = nodes::child(rootNode, "Root/Team/PetInfo");
    SEnhanceInfoWithConfig* shown = petAt(selectedPet);
    // No pet selected (an empty team): no icon of the one before.
    nodes::showAt(info, "Icon", shown != nullptr);
    const auto* data = shown != nullptr ? teamPetData(shown) : nullptr;
    // What the pet's rows give nothing for (a skill level outside the row's list, an entry
    // without its skill, no pet data) shows as the layout has it, not as the pet drawn before.
    const size_t skill = shown != nullptr ? static_cast<size_t>(std::max(0, shown->growthSkillLv)) : 0;
    if (data != nullptr && skill < data->Skills.size() && data->Skills[skill] != nullptr) {
        nodes::setTextAt(info, "Name", data->Skills[skill]->Name);
        nodes::setTextAt(info, "Tips", data->Skills[skill]->Description);
    } else {
        petfight::textAsLaid(info, petInfoLaid.get(), "Name");
        petfight::textAsLaid(info, petInfoLaid.get(), "Tips");
    }
    if (data == nullptr) {
        for (const char* part : {"PetClass/Cell_1/Num", "PetClass/Cell_2/Num", "PetClass/Cell_3/Num",
                                 "PetClass/Cell_4/Num", "Power/Num"})
            petfight::textAsLaid(info, petInfoLaid.get(), part);
    }
    if (SEnhanceInfoWithConfig* pet = shown) {
        if (data != nullptr) {
            const CPetFightingModel::Dimensional d = m.getEnhanceDimensional(pet);
            const float values[4] = {d.speed, d.defence, d.dodge, d.morale};
            for (int i = 0; i < 4; ++i)
                teamValue(nodes::child(info, "PetClass/Cell_" + std::to_string(i + 1) + "/Num"),
                          korvo_util::saturatingToInt(values[i]));
            nodes::setTextAt(info, "Power/Num",
                             std::to_string(CEnhanceMgr::Instance()->getEnhanceFightPower(pet)));
        }
        storeview::setPetIcon(m, nodes::child(info, "Icon"), pet, false, false, false, false, true);
    }
    fillHeroCard();
}

void CPetFightingNewArrayed::fillHeroCard() {
    const SEnhanceInfoWithConfig* hero = heros.empty() ? nullptr : card(heros.front());
    engine::Node* card = nodes::child(rootNode, "Root/Hero/Card");
    // A team without a hero (or one the card store no longer holds) shows no hero's card.
    for (const char* part : {"Icon", "Star", "Name"}) nodes::showAt(card, part, hero != nullptr);
    if (hero == nullptr) {
        nodes::setTextAt(rootNode, "Root/Hero/Tips", "");
        return;
    }
    const int enhanceId = hero->config != nullptr ? hero->config->Id : static_cast<int>(hero->info.uid());
    // A hero without a selectable row shows no icon, not the one of the hero before.
    bool iconShown = false;
    for (const auto& [id, conf] :
         TableConfigs::getTableConf_internal(config::hero::HeroSelectConfig::runtime_typeid())) {
        const auto* r = static_cast<const config::hero::HeroSelectConfig*>(conf);
        if (r->Entity != nullptr && r->Enabled && r->Enhance != nullptr && r->Enhance->Id == enhanceId) {
            nodes::loadFrame(nodes::child(card, "Icon"), r->Icon);
            iconShown = true;
        }
    }
    nodes::showAt(card, "Icon", iconShown);
    const HeroUpgradeDataManager& upgrades = HeroUpgradeDataManager::s_Instance;
    const int star = upgrades.getHeroStarFromEnhanceId(enhanceId, false);
    const int level = upgrades.getHeroTotalLevelFromEnhanceId(enhanceId, false);
    nodes::loadFrame(nodes::child(card, "Star"), "star_abil_" + std::to_string(star) + ".png");
    const auto* skill = TableConfigs::get<config::petfight::HeroPetFightSkillConfig>(
        model().getHeroConfigForEnhance(enhanceId, level));
    nodes::setTextAt(rootNode, "Root/Hero/Tips", skill != nullptr ? skill->Description : std::string());
    nodes::setTextAt(card, "Name", hero->config != nullptr ? hero->config->Name : std::string());
}

// --- the pet rows

long CPetFightingNewArrayed::numberOfCellsInTableView(engine::ui::TableView*) {
    return (unlockCount + (morePositions ? 1 : 0) + 6) / kSlotsPerRow;
}

engine::ui::TableViewCell* CPetFightingNewArrayed::tableCellAtIndex(engine::ui::TableView* view, long idx) {
    engine::Node* row = nullptr;
    engine::ui::TableViewCell* cell = nodes::rowCell(view, nodes::child(rootNode, "Root/Team/Cell"), row);
    for (int i = 1; i <= kSlotsPerRow; ++i)
        fillSlot(nodes::child(row, "Cell_" + std::to_string(i)),
                 static_cast<int>(idx) * kSlotsPerRow + i - 1);
    return cell;
}

void CPetFightingNewArrayed::fillSlot(engine::Node* slot, int position) {
    if (slot == nullptr) return;
    const bool visible = position < unlockCount + (morePositions ? 1 : 0);
    slot->setVisible(visible);
    // The hot area marks where the slot is touched, and the table tells the slot by it: a button
    // of the layout's that took the touch itself left every slot untouchable.
    nodes::disableTouch(nodes::child(slot, "Btn_Hot"));
    if (!visible) return;
    const SEnhanceInfoWithConfig* pet = petAt(position);
    const bool isPet = pet != nullptr;
    const bool isLock = position >= static_cast<int>(pets.size()) && morePositions && position == unlockCount;
    engine::Node* icon = nodes::child(slot, "Icon");
    nodes::show(icon, isPet);
    if (isPet) storeview::setPetIcon(model(), icon, pet, false, false, false, false, true);
    engine::Node* select = nodes::child(slot, "Select");
    if (select != nullptr) select->setTag(position);
    nodes::show(select, isPet && position == selectedPet);
    engine::Node* lock = nodes::child(slot, "Lock");
    nodes::show(lock, isLock);
    if (isLock) nodes::setTextAt(lock, "Tips", nodes::text(kTextLockSlot));
    nodes::showAt(slot, "Empty", !isPet && !isLock);
    nodes::showAt(slot, "Team", false);
}

void CPetFightingNewArrayed::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell,
                                              engine::Touch* touch) {
    if (cell == nullptr || touch == nullptr) return;
    engine::Node* hit = nullptr;
    for (int i = 1; i <= kSlotsPerRow && hit == nullptr; ++i) {
        engine::Node* slot = nodes::child(cell, "Cell/Cell_" + std::to_string(i));
        if (slot == nullptr || !slot->isVisible()) continue;
        engine::Node* hot = nodes::child(slot, "Btn_Hot");
        if (hot != nullptr && hot->getWorldBoundingBox().containsPoint(touch->getLocation())) hit = slot;
    }
    if (hit == nullptr) return;
    engine::Node* select = nodes::child(hit, "Select");
    const int position = select != nullptr ? select->getTag() : -1;
    if (position < 0) return;
    if (position < static_cast<int>(pets.size())) {
        selectedPet = position;
        petChosen = true;
    } else if (morePositions && position == unlockCount) {
        unLockSite();
    } else {
        onClickSetupButton(nullptr, Phase::Ended);
    }
    freshTableView(false);
}

// --- position unlock

void CPetFightingNewArrayed::unLockSite() {
    const int rowId = CPetFightingConfirmWnd::nextRowId();
    if (TableConfigs::get<config::petfight::PetFightPositionUnlock>(rowId) == nullptr) {
        engine::log("CPetFightingNewArrayed: no unlock row %d", rowId);
        return;
    }
    // The window closes at its yes, which asks this screen for the unlock; the screen hears the answer.
    auto* wnd = ui::neighbours::openWindow<CPetFightingConfirmWnd>(this, []() -> CPetFightingConfirmWnd* {
        CPetFightingConfirmWnd* made = CPetFightingConfirmWnd::create();
        return made != nullptr && made->initLayer() ? made : nullptr;
    });
    if (wnd != nullptr) openChild(CPetFightingConfirmWnd::kClassName, wnd);
}

void CPetFightingNewArrayed::openUnlockSiteView() {
    if (morePositions)
        unLockSite();
    else
        MessageTip::CreateTips(nodes::text(kTextAllUnlocked));
}

// --- buttons

void CPetFightingNewArrayed::onClickTabButton(engine::Ref* sender, Phase type) {
    if (type != Phase::Ended) return;
    const int team = nodes::tagOf(sender);
    if (!hasTeam(team)) return;
    ++tabPresses;
    lastTabBy = sender;
    lastTab = team;
    chooseTab(team);
}

void CPetFightingNewArrayed::chooseTab(int team) {
    showTeam(team, true);
    MessageTip::CreateTips(teamText(kTextTeamShown, {std::to_string(team + 1)}));
}

namespace {
constexpr const char* kTabMeaning = "tab ";
}  // namespace

std::string CPetFightingNewArrayed::meaningOfPress(const engine::Node* widget) const {
    if (widget == nullptr || widget != lastTabBy) return "";
    return kTabMeaning + std::to_string(tabPresses) + " " + std::to_string(lastTab);
}

std::string CPetFightingNewArrayed::meaningNow(const std::string& meaning) const {
    if (meaning.rfind(kTabMeaning, 0) != 0) return meaning;
    std::istringstream in(meaning.substr(std::string(kTabMeaning).size()));
    int number = 0;
    if (!(in >> number)) return meaning;
    return number > tabsTakenFrom ? meaning : "";
}

bool CPetFightingNewArrayed::pressMeaning(const std::string& meaning) {
    if (meaning.rfind(kTabMeaning, 0) != 0) return false;
    std::istringstream in(meaning.substr(std::string(kTabMeaning).size()));
    int number = 0, team = 0;
    if (!(in >> number >> team) || !hasTeam(team)) return false;
    chooseTab(team);
    return true;
}

void CPetFightingNewArrayed::onClickSetupButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended || !hasTeam(shownTeam)) return;
    const int team = shownTeam;
    removeChildByName(kPetChoosePlace.name, true);
    openChild(kPetChoosePlace, ui::neighbours::WindowMakers::open(kPetChoosePlace.className, this, team));
}

void CPetFightingNewArrayed::onClickHeroButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended || !hasTeam(shownTeam)) return;
    removeChildByName(kHeroChoosePlace.name, true);
    openChild(kHeroChoosePlace, ui::neighbours::WindowMakers::open(kHeroChoosePlace.className, this, shownTeam));
}

void CPetFightingNewArrayed::onClickInfoButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended || !hasTeam(shownTeam)) return;
    removeChildByName(kTeamInfoPlace.name, true);
    openChild(kTeamInfoPlace, ui::neighbours::WindowMakers::open(kTeamInfoPlace.className, this, shownTeam));
}

void CPetFightingNewArrayed::onClickAutoButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended || !hasTeam(shownTeam)) return;
    // The team the box asked about, whichever the window shows by the Yes; a sync that put
    // another team at its place leaves that one alone.
    const int team = shownTeam;
    const int idx = model().team(team)->idx;
    PopBoxesManager::Instance()->showConfirmBox(
        {this, "idx", std::to_string(idx),
         [this, team, idx]() -> std::string {
             if (!hasTeam(team)) return "team " + std::to_string(team) + " left the team list";
             return model().team(team)->idx == idx ? "" : "team " + std::to_string(idx) + " is no longer at its place";
         }},
        nodes::text(kTextAutoConfirm).c_str(), [this, team] { confirmAutoArrange(team); }, nullptr);
}

void CPetFightingNewArrayed::confirmAutoArrange(int team) {
    CPetFightingModel& m = model();
    m.setPetAutoArrayed(team);
    if (!m.sendSeverData(team)) {
        engine::log("CPetFightingNewArrayed: the arrangement of team %d was not sent", team);
        MessageTip::CreateTips(nodes::text(kTextRefused));
    }
    ui::common::fireUi(&LogicEventSystem::PVECanPlayAnimForHp);
}

void CPetFightingNewArrayed::onClickEnhanceButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    if (selectedPet < 0 || selectedPet >= static_cast<int>(pets.size())) return;
    const SEnhanceInfoWithConfig* pet = petAt(selectedPet);
    if (pet == nullptr) {
        engine::log("CPetFightingNewArrayed: the selected pet is gone; nothing to enhance");
        return;
    }
    auto* popup = openUpgrade(pets[static_cast<size_t>(selectedPet)]);
    if (popup != nullptr) openChild(CPetFightingUpgradeLevel::kClassName, popup);
}

// The upgrade popup on a pet's id, looked up by its maker: a copy made from the record is the
// same, and none opens on a card the store no longer holds.
CPetFightingUpgradeLevel* CPetFightingNewArrayed::openUpgrade(int pet) {
    return ui::neighbours::openWindow<CPetFightingUpgradeLevel>(
        this,
        [](int id) -> CPetFightingUpgradeLevel* {
            const SEnhanceInfoWithConfig* record = card(id);
            if (record == nullptr) return nullptr;
            CPetFightingUpgradeLevel* made = CPetFightingUpgradeLevel::create();
            return made != nullptr && made->initLayer(record) ? made : nullptr;
        },
        pet);
}

int CPetFightingNewArrayed::petToSelect() const {
    const OneArrayInfo* t = model().team(teamToShow());
    if (t == nullptr) return 0;
    std::vector<int> listed;
    for (int32_t id : t->petIds)
        if (card(id) != nullptr) listed.push_back(id);
    if (listed.empty()) return 0;
    const int selected = petChosen && selectedPet >= 0 && selectedPet < static_cast<int>(pets.size())
                             ? pets[static_cast<size_t>(selectedPet)]
                             : 0;
    return std::find(listed.begin(), listed.end(), selected) != listed.end() ? selected : listed.front();
}

void CPetFightingNewArrayed::followUpgradePet() {
    auto* popup = dynamic_cast<CPetFightingUpgradeLevel*>(getChildByName(CPetFightingUpgradeLevel::kClassName));
    if (popup == nullptr) return;
    const int pet = petToSelect();
    // The popup keeps the card's own id, as it was opened with.
    const SEnhanceInfoWithConfig* r = card(pet);
    if (r != nullptr && r->config != nullptr && r->config->Id == popup->getPetId()) return;
    if (pet == 0) {
        engine::log("CPetFightingNewArrayed: the shown team has no pet left; the upgrade popup closes");
        popup->removeFromParentAndCleanup(true);
        return;
    }
    if (CPetFightingUpgradeLevel* next = openUpgrade(pet))
        openChild(CPetFightingUpgradeLevel::kClassName, next);
    else
        popup->removeFromParentAndCleanup(true);
}

void CPetFightingNewArrayed::onClickPowerInfoButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    openPowerInfo(teamToShow());
}

// On the team's index and the team in use, as a copy made from its record opens it too.
void CPetFightingNewArrayed::openPowerInfo(int team) {
    auto* popup = ui::neighbours::openWindow<CPetFightingPowerInfo>(
        this,
        [](int shown, int inUse) -> CPetFightingPowerInfo* {
            CPetFightingPowerInfo* made = CPetFightingPowerInfo::create();
            return made != nullptr && made->initLayer(shown, inUse) ? made : nullptr;
        },
        team, model().UseTeamIdx);
    if (popup != nullptr) openChild(CPetFightingPowerInfo::kClassName, popup);
}

// A tab the player presses under the power popup takes it to that team: it opens again there.
void CPetFightingNewArrayed::followPowerInfo() {
    const auto* popup = dynamic_cast<const CPetFightingPowerInfo*>(getChildByName(CPetFightingPowerInfo::kClassName));
    if (popup != nullptr && popup->shownTeam() != shownTeam) openPowerInfo(shownTeam);
}

void CPetFightingNewArrayed::onClickTipsButton(int group, engine::Ref* sender, Phase type) {
    if (type != Phase::Ended) return;
    CPetFightingModel& m = model();
    float sums[4] = {0, 0, 0, 0};
    for (int id : pets) {
        const SEnhanceInfoWithConfig* pet = card(id);
        if (pet == nullptr || pet->config == nullptr) continue;
        if (group == 1) {
            const CPetFightingModel::Dimensional d = m.getEnhanceDimensional(pet);
            sums[0] += d.speed, sums[1] += d.defence, sums[2] += d.dodge, sums[3] += d.morale;
        } else if (const auto* data = teamPetData(pet)) {
            sums[0] += static_cast<float>(data->ClassValue1),
                sums[1] += static_cast<float>(data->ClassValue2);
            sums[2] += static_cast<float>(data->ClassValue3),
                sums[3] += static_cast<float>(data->ClassValue4);
        }
    }
    engine::Node* tips = nodes::child(rootNode, "Root/PetClassTips_" + std::to_string(group));
    nodes::showAt(tips, "Space", true);
    nodes::showAt(tips, "Tips", true);
    storeview::setDimensionalInfo(nodes::child(tips, "Tips"), nodes::tagOf(sender), sums[0], sums[1], sums[2],
                                  sums[3]);
}

void CPetFightingNewArrayed::onClickTipsSpace(int group, engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    engine::Node* tips = nodes::child(rootNode, "Root/PetClassTips_" + std::to_string(group));
    nodes::showAt(tips, "Space", false);
    nodes::showAt(tips, "Tips", false);
}

void CPetFightingNewArrayed::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) closeSteps();
}

void CPetFightingNewArrayed::closeSteps() {
    // The team store tells the other screens when the team in use changes.
    askTeamInUse(true);
    removeFromParentAndCleanup(true);
}

// --- events

void CPetFightingNewArrayed::cleanup() {
    m_asker.end();
    engine::Layer::cleanup();
}

bool CPetFightingNewArrayed::askUnlock(int rowId) {
    pto::logic::CPetFightPositionUnlock m;
    m.set_uid(static_cast<uint32_t>(rowId));
    return unlockAsk().ask(
        m_asker, rowId, m,
        [this](const LogicEventArgs&) { MessageTip::CreateTips(teamText(kTextUnlocked, {std::to_string(unlockCount)})); },
        {.sayRefused = false});
}

void CPetFightingNewArrayed::guideStep(int step) {
    if (step == 6)
        closeSteps();
    else if (step == 5)
        onClickHeroButton(nullptr, Phase::Ended);
    else if (step == 4)
        onClickAutoButton(nullptr, Phase::Ended);
}

void CPetFightingNewArrayed::onCanPlayAnimForHp() {
    scheduleOnce([this](float) { onArrowAllowed(); }, kArrowDelay, kArrowOnce);
}
