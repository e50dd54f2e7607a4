/*
 * Draws the chooser from two sources: the config table gives each cell its picture and name, and
 * the model's checkpoint gives its lock and percentage. initLayer binds the buttons and then opens
 * the redraw door, whose callback drawMap picks a tab and passes it through setTab and refreshUI
 * to setCell. A tab press does not draw by itself: it records the tab and asks the door for a
 * redraw. difficulty and progress change as a pair in setTab, and the cells, the lock test and the
 * record lookup all read them.
 */
#include "ui/features/petfight/CPetFightingMap.h"

#include <algorithm>
#include <cstdint>

#include "config/TableConfigs.h"
#include "config/petfight/PveStageRecords.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/petfight/PetFightCoinBar.h"
#include "ui/features/petfight/PetFightPopupLayout.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetFightWindowCalls.h"
#include "ui/neighbours/WindowPlaces.h"

namespace {

using Phase = engine::ui::TouchEventType;

// Without a node the timeline is not even created, as nothing would run it. A layout without the
// child therefore just shows no animation.
void loopTimeline(engine::Node* node, const char* file) {
    if (node == nullptr) return;
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(file)) {
        node->runAction(t);
        t->play("animation0", true);
    }
}

}  // namespace

CPetFightingMap* CPetFightingMap::create() { return engine::createObject<CPetFightingMap>(); }

// With 25 stages per map, {map 2, stage 24} gives {2, 24}, while {map 2, stage 25} gives {3, 0}.
// The test is for exactly 25; a larger stage comes through unchanged, and setCell clamps it.
CPetFightingMap::Current CPetFightingMap::currentOf(const PetFightingCheckpoint& p) {
    // The server's last map an int can name stays current when finished.
    if (p.stage == kStagesPerMap) return {p.map < INT32_MAX ? p.map + 1 : p.map, 0};
    return {p.map, p.stage};
}

// Fills the lookup once per chooser. The key joins stage id and difficulty, the value is the table
// id that recordIdOf returns.
void CPetFightingMap::synItems() {
    if (!stageIndex.empty()) return;
    // Rows come in id order, so the smaller id keeps a key met twice.
    for (const auto& [id, conf] : zeph::xconf::TableConfigs::getTableConf_internal(
             config::petfight::PetFightPveStageInfo::runtime_typeid())) {
        // The cast is unchecked and rests on the table having been asked for by this same record
        // type.
        const auto* r = static_cast<const config::petfight::PetFightPveStageInfo*>(conf);
        if (r == nullptr) continue;
        stageIndex.emplace(stageRowKey(r->StageId, r->Difficulty), id);
    }
}

// Indices count from 0 and layout names from 1, so index 0 is Cell_1. Null past the last cell of
// the layout, which ends the bar loop in initLayer.
engine::Node* CPetFightingMap::cell(int index) const {
    return nodes::child(rootNode, "Root/Map/List/Cell_" + std::to_string(index + 1));
}

// Cell 0 stands for stage id 1. The lookup uses the difficulty shown now, so one index gives
// another record after a tab change. Returns 0 when the table has no row for the pair.
int CPetFightingMap::recordIdOf(int index) const {
    auto it = stageIndex.find(stageRowKey(int64_t{index} + 1, difficulty));
    return it != stageIndex.end() ? it->second : 0;
}

// Returns false before anything is bound when the layout does not load. mapCount is read here
// alone, so later redraws cover the cells counted at opening.
bool CPetFightingMap::initLayer(int shownDifficulty) {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    CPetFightingModel& model = *CPetFightingModel::Instance();
    difficulty = openedDifficulty = shownDifficulty;
    progress = model.getHurdlesProgress(difficulty);
    mapCount = model.getMapOpenCount();
    synItems();

    nodes::bindTouchAt(rootNode, "Root/Btn_Close",
                       [this](engine::Ref* s, Phase t) { onClickCloseButton(s, t); });
    for (int i = 0; i < 3; ++i) {
        engine::Node* tab = nodes::child(rootNode, "Root/TabBar/Btn_" + std::to_string(i + 1));
        if (tab == nullptr) continue;
        // The tag carries the tab index to onClickTabButton: Btn_1 gets 0, Btn_3 gets 2.
        tab->setTag(i);
        nodes::bindTouch(tab, [this](engine::Ref* s, Phase t) { onClickTabButton(s, t); });
    }
    for (int i = 0; i < mapCount; ++i) {
        engine::Node* c = cell(i);
        // Both buttons of a cell get the cell index as their tag, so one handler of each kind
        // serves all the cells.
        for (const auto& [name, handler] : {std::pair{"Btn_Hot", &CPetFightingMap::onClickCellButton},
                                            std::pair{"Btn_Info", &CPetFightingMap::onClickInfoButton}}) {
            engine::Node* button = nodes::child(c, name);
            if (button == nullptr) continue;
            button->setTag(i);
            // The member pointer is copied into the callback, which lives on after this loop step
            // has ended.
            nodes::bindTouch(button, [this, h = handler](engine::Ref* s, Phase t) { (this->*h)(s, t); });
        }
    }
    petfight::addCoinBar(rootNode, 8, 2, 1);
    showTabBar();
    for (int i = 0; i < mapCount; ++i) {
        engine::Node* c = cell(i);
        // Hidden until setCell shows it on the current map's cell.
        nodes::show(c != nullptr ? c->getChildByName("MapAni") : nullptr, false);
        // Started here and not in setCell, which runs on each redraw and would add one more
        // timeline every time.
        loopTimeline(nodes::child(c, "Ani/Ani_1"), kArrowTimeline);
        loopTimeline(nodes::child(c, "Ani/Ani_2"), kGlowTimeline);
    }
    // The progress bars only show: a tap would move one by itself, a cell past the open maps too.
    for (int i = 0; cell(i) != nullptr; ++i)
        for (int d = 1; d <= 3; ++d) nodes::disableTouch(nodes::child(cell(i), "Bar/Bar_" + std::to_string(d)));
    // Opened once the stage index, mapCount and the buttons are ready, since drawMap relies on
    // them.
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

// Normal progress {map 1, stage 25} counts as map 2 and opens tab 1; {map 2, stage 25} counts as
// map 3 and opens tab 2. Tab 0 is open from the start, and an index outside 0 to 2 is closed.
bool CPetFightingMap::tabOpen(int tab) {
    // Every tab opens by the normal difficulty's progress.
    const int normalMap = currentOf(CPetFightingModel::Instance()->getHurdlesProgress(1)).map;
    return tab == 0 || (tab == 1 && normalMap >= 2) || (tab == 2 && normalMap >= 3);
}

void CPetFightingMap::showTabBar() {
    for (int tab = 0; tab < 3; ++tab)
        nodes::showAt(rootNode, "Root/TabBar/Btn_" + std::to_string(tab + 1) + "/Locked", !tabOpen(tab));
}

void CPetFightingMap::drawMap() {
    showTabBar();
    // The tab the player chose last that is open now, else the difficulty the chooser opened on:
    // a chooser opened now with the same presses shows the same.
    int tab = openedDifficulty - 1;
    // Newest press first. After presses on tab 0 and a locked tab 2 the list is {0, 2}: tab 0
    // shows while 2 is locked, and tab 2 once it opens.
    for (auto it = chosenTabs.rbegin(); it != chosenTabs.rend(); ++it)
        if (tabOpen(*it)) {
            tab = *it;
            break;
        }
    setTab(tab);
}

void CPetFightingMap::onClickTabButton(engine::Ref* sender, Phase type) {
    if (type != Phase::Ended) return;
    const int tab = nodes::tagOf(sender);
    if (tab < 0 || tab > 2) return;
    // Each tab once, in the order of the presses, a locked one too: it shows once it opens, as
    // it does on a chooser opened then with the same presses.
    chosenTabs.erase(std::remove(chosenTabs.begin(), chosenTabs.end(), tab), chosenTabs.end());
    // Presses on 1, 2 and 1 again leave {2, 1}, so the list never holds more than three entries.
    chosenTabs.push_back(tab);
    if (!tabOpen(tab)) {
        MessageTip::CreateTips(nodes::text(tab == 1 ? kTextHardClosed : kTextHellClosed));
        return;
    }
    // drawMap finds this tab at the end of the list and shows it.
    m_redraw.redraw();
}

// Tab 2 becomes difficulty 3. Progress is read from the model anew on each call, so a redraw picks
// up stages passed since the last one. Both are set before refreshUI, because the cells draw from
// them.
void CPetFightingMap::setTab(int tab) {
    for (int i = 0; i < 3; ++i) {
        nodes::showAt(rootNode, "Root/TabBar/Btn_" + std::to_string(i + 1) + "/Select", i == tab);
        if (i == tab) {
            difficulty = tab + 1;
            progress = CPetFightingModel::Instance()->getHurdlesProgress(difficulty);
        }
    }
    static constexpr const char* kBackdrops[3] = {"Root/Ani/Normal", "Root/Ani/Hard", "Root/Ani/Hell"};
    for (int i = 0; i < 3; ++i) nodes::showAt(rootNode, kBackdrops[i], i + 1 == difficulty);
    refreshUI();
}

void CPetFightingMap::refreshUI() {
    for (int i = 0; i < mapCount; ++i) setCell(i);
}

// With progress {map 3, stage 10} cells 0 and 1 show 100 percent, cell 2 shows 10 * 100 / 25 = 40
// and carries the map animation, and cells from 3 on are locked at 0.
void CPetFightingMap::setCell(int index) {
    engine::Node* c = cell(index);
    if (c == nullptr) return;
    const Current current = currentOf(progress);
    for (int d = 1; d <= 3; ++d) {
        nodes::showAt(c, "Back/Back_" + std::to_string(d), d == difficulty);
        nodes::showAt(c, "Bar/Bar_" + std::to_string(d), d == difficulty);
    }
    if (const auto* r =
            zeph::xconf::TableConfigs::get<config::petfight::PetFightPveStageInfo>(recordIdOf(index))) {
        nodes::loadFrame(c->getChildByName("Icon"), r->MapPicture);
        nodes::setText(c->getChildByName("Name"), r->Name);
    }
    // Widened before the subtraction, so the smallest int cannot overflow.
    const int64_t currentCell = int64_t{current.map} - 1;
    int percent = 0;
    if (index < currentCell)
        percent = 100;
    else if (index == currentCell)
        percent = static_cast<int>(static_cast<double>(std::clamp(current.passed, 0, kStagesPerMap)) * 100.0 /
                                   kStagesPerMap);
    // The other difficulties' bars are hidden and empty: a cell keeps nothing of the tab it drew before.
    for (int d = 1; d <= 3; ++d)
        nodes::setPercent(nodes::child(c, "Bar/Bar_" + std::to_string(d)), d == difficulty ? percent : 0);
    nodes::show(c->getChildByName("Locked"), index >= current.map);
    nodes::show(c->getChildByName("MapAni"), index == currentCell);
}

void CPetFightingMap::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) removeFromParentAndCleanup(true);
}

// Fires the one-based map number with the difficulty: cell 0 on the second tab sends {1, 2}. The
// window closes even when there is no event system to tell.
void CPetFightingMap::onClickCellButton(engine::Ref* sender, Phase type) {
    if (type != Phase::Ended) return;
    const int index = nodes::tagOf(sender);
    // The same bound that shows the Locked node in setCell, so a cell drawn as locked also answers
    // as locked.
    if (index < 0 || index >= currentOf(progress).map) {
        MessageTip::CreateTips(nodes::text(kTextMapClosed));
        return;
    }
    // Kept alive across the event, whose handler may rebuild the hub around this chooser.
    retain();
    if (LogicEventSystem* e = Singleton<LogicEventSystem>::ms_Singleton) {
        Int2Args a;
        a.value1 = index + 1;
        a.value2 = difficulty;
        e->PetFightingMapCellClick.FireEvent(a, true);
    }
    // Removal can drop the parent's reference; the retain above keeps the object valid until
    // release, after which no member may be touched.
    removeFromParentAndCleanup(true);
    release();
}

const ui::neighbours::WindowPlace kInfoPlace =
    ui::neighbours::ownerPlace<CPetFightingMap>(CPetFightingMap::kInfoName, CPetFightingMap::kInfoName, 0);

void CPetFightingMap::onClickInfoButton(engine::Ref* sender, Phase type) {
    if (type != Phase::Ended) return;
    const int index = nodes::tagOf(sender);
    if (index < 0) return;
    // Locked maps can be inspected too.
    const int id = recordIdOf(index);
    // An information popup still open is taken away first, so a second tap replaces it instead of
    // stacking another under the same name.
    removeChildByName(kInfoName, true);
    // The popup is made by its class name and gets this chooser and the record id. When none is
    // made, nothing is added.
    if (engine::Node* info = ui::neighbours::WindowMakers::open(kInfoPlace.className, this, id))
        addChild(info, kInfoPlace.z, kInfoPlace.name);
}
