/*
 * Shows one map's config record in two popups. The information popup keeps only the record id and
 * draws through its redraw door, so its enemy icon follows the card store. The new-map popup finds
 * its record by map and difficulty, draws once in initLayer, and then lets a frame event of its
 * timeline reveal the particle effect. Its enter button removes the popup and then fires the event
 * for the hub.
 */
#include "ui/features/petfight/CPetFightingMapPopups.h"

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/petfight/PveStageRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/petfight/PetFightPopupLayout.h"
#include "ui/store/ItemCells.h"
#include "ui/store/PetFightWidgets.h"

namespace {

using Phase = engine::ui::TouchEventType;

// Null for an id without a row; both popups test for that and leave the layout's own texts in
// place.
const config::petfight::PetFightPveStageInfo* mapRow(int id) {
    return zeph::xconf::TableConfigs::get<config::petfight::PetFightPveStageInfo>(id);
}

}  // namespace

// --- the map information

CPetFightingStageInfo* CPetFightingStageInfo::create() {
    return engine::createObject<CPetFightingStageInfo>();
}

// The id is stored before the door opens, because initUI looks the record up by it. A layout that
// does not load returns false with nothing bound.
bool CPetFightingStageInfo::initLayer(int id) {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    rowId = static_cast<uint32_t>(id);
    nodes::bindTouchAt(rootNode, "Root/Wnd/Btn_Close",
                       [this](engine::Ref* s, Phase t) { onClickCloseButton(s, t); });
    engine::Node* yes = nodes::child(rootNode, "Root/Wnd/Btn_Yes");
    nodes::bindTouch(yes, [this](engine::Ref* s, Phase t) { onClickYesButton(s, t); });
    nodes::show(yes, false);
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

// Runs again on each redraw, so visibility is set in both directions and not only switched on.
void CPetFightingStageInfo::initUI() {
    nodes::showAt(rootNode, "Root/Wnd/Loot_2", false);
    const auto* r = mapRow(static_cast<int>(rowId));
    if (r == nullptr) {
        engine::log("%s: map record %u does not exist; the layout's texts stay", kClassName, rowId);
        return;
    }
    for (int k = 1; k <= kRewardSlots; ++k) {
        engine::Node* node = nodes::child(rootNode, "Root/Wnd/Loot_1/Item_" + std::to_string(k));
        if (node == nullptr) continue;
        // The size is tested before the entry is read. With two rewards, slots 1 and 2 show and
        // slots 3 and 4 are hidden; a null entry hides its slot too.
        const bool has = k <= static_cast<int>(r->LootItems.size()) && r->LootItems[k - 1] != nullptr;
        node->setVisible(has);
        if (has)
            storeview::setItemNodeView(ItemManager::s_pItemManager, node, r->LootItems[k - 1]->Id, -1, true,
                                       false, true);
    }
    engine::Node* enemy = nodes::child(rootNode, "Root/Wnd/Enemy");
    if (engine::Node* icon = nodes::child(enemy, "Icon")) {
        // No icon while the store holds no such card: what it drew of a card gone would stay.
        const SEnhanceInfoWithConfig* hero = CEnhanceMgr::Instance()->FindEnhanceInfoByID(r->HeroId);
        // A card without its config counts as missing as well, so setHeroIcon is called with both
        // present.
        const bool drawn = hero != nullptr && hero->config != nullptr;
        icon->setVisible(drawn);
        if (drawn) storeview::setHeroIcon(icon, hero, false);
    }
    nodes::setTextAt(enemy, "Name", r->Name);
    nodes::showAt(enemy, "Power", false);
    nodes::setTextAt(enemy, "Info", r->Info);
}

void CPetFightingStageInfo::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) removeFromParentAndCleanup(true);
}

// --- the new map

CPetFightingNextMap* CPetFightingNextMap::create() { return engine::createObject<CPetFightingNextMap>(); }

// The order matters: the row index is filled first, refreshUI draws from it, and the timeline
// starts last.
bool CPetFightingNextMap::initLayer(int map, int shownDifficulty) {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    mapNumber = map;
    difficulty = shownDifficulty;
    // Keyed by stage id and difficulty like the chooser's index; of two rows with one key the
    // first met stays.
    if (rowIds.empty()) {
        for (const auto& [id, conf] : zeph::xconf::TableConfigs::getTableConf_internal(
                 config::petfight::PetFightPveStageInfo::runtime_typeid())) {
            const auto* r = static_cast<const config::petfight::PetFightPveStageInfo*>(conf);
            if (r != nullptr) rowIds.emplace(stageRowKey(r->StageId, r->Difficulty), id);
        }
    }
    nodes::bindTouchAt(rootNode, "_Back", [this](engine::Ref* s, Phase t) { onClickCloseButton(s, t); });
    nodes::bindTouchAt(rootNode, "Root/Btn_Enter",
                       [this](engine::Ref* s, Phase t) { onClickEnterButton(s, t); });
    // Must come before the timeline: it hides all three particles, and a later call would hide the
    // one a frame event had already revealed.
    refreshUI();
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
        // Set before play, so that no event of the first frames is missed.
        t->setFrameEventCallFunc([this](const std::string& event, int frame) { onFrameEvent(event, frame); });
        rootNode->runAction(t);
        // Plays once, unlike the looping timelines of the chooser.
        t->play("animation0", false);
    }
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

// The range test guards the array index: difficulty 2 reads entry 1, "lan", and anything outside 1
// to 3 gives null.
engine::Node* CPetFightingNextMap::particle(int d) const {
    if (d < 1 || d > 3) return nullptr;
    return nodes::child(rootNode, std::string("Root/") + kParticles[d - 1]);
}

// A difficulty outside 1 to 3 leaves the backdrops as the layout has them, and a pair without a
// record leaves icon and name so.
void CPetFightingNextMap::refreshUI() {
    if (difficulty >= 1 && difficulty <= 3)
        for (int d = 1; d <= 3; ++d)
            nodes::showAt(rootNode, "Root/Back/Back_" + std::to_string(d), d == difficulty);
    auto it = rowIds.find(stageRowKey(mapNumber, difficulty));
    if (const auto* r = it != rowIds.end() ? mapRow(it->second) : nullptr) {
        nodes::loadFrame(nodes::child(rootNode, "Root/Icon"), r->MapPicture);
        nodes::setTextAt(rootNode, "Root/Name", r->Name);
    }
    for (int d = 1; d <= 3; ++d) nodes::show(particle(d), false);
}

void CPetFightingNextMap::onFrameEvent(const std::string& event, int) {
    // Here "lv" is the name of the timeline event and is the same for every difficulty. It only
    // happens to match the first entry of kParticles; the particle shown depends on difficulty.
    if (event != "lv") return;
    engine::Node* p = particle(difficulty);
    if (p == nullptr) return;
    p->setVisible(true);
    // The reset starts the emission from its beginning at the moment the node appears. A node of
    // another type is just made visible.
    if (auto* system = dynamic_cast<engine::ParticleSystem*>(p)) system->resetSystem();
}

void CPetFightingNextMap::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) removeFromParentAndCleanup(true);
}

void CPetFightingNextMap::onClickEnterButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    // Removed first, so the map chooser the hub opens is the only window left; kept alive
    // until the event returns.
    retain();
    // The reverse of the chooser's cell press, which fires its event first and removes itself
    // afterwards.
    removeFromParentAndCleanup(true);
    if (LogicEventSystem* e = Singleton<LogicEventSystem>::ms_Singleton)
        e->PetFightingNextMap.FireEvent(LogicEventArgs(), true);
    // Comes last, as this may drop the final reference and destroy the popup.
    release();
}
