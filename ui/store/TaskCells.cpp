// The task store's filler: level-road cells.

#include "ui/store/TaskCells.h"

#include "data/item/ItemManager.h"
#include "data/task/AssignTaskData.h"
#include "engine/CustomProperty.h"
#include "engine/Node.h"
#include "engine/media/Particles.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/ItemCells.h"
#include "ui/store/StoreNodes.h"
#include "ui/store/StoreWindowViews.h"

using engine::Node;

namespace {

constexpr engine::Color3B kGrey(127, 127, 127);
constexpr engine::Color3B kWhite(255, 255, 255);
constexpr const char* kParticleHolder = "NewParticle";

// A hidden node is skipped and keeps its old colour, so a part shown later needs another pass to
// match the rest.
void colourIfShown(Node* n, const engine::Color3B& colour) {
    if (n != nullptr && n->isVisible()) n->setColor(colour);
}

// Works on the visibility the parts have at the moment of the call, so the item must be filled
// first. The children of "Quality" are tested one by one, since the grade frames inside it need
// not all be showing.
void colourItem(Node* item, const engine::Color3B& colour) {
    for (const char* name : {"_Back", "Icon", "Type"}) colourIfShown(item->getChildByName(name), colour);
    // The count and grade belong to the icon: they follow it only while it shows.
    if (nodes::shown(item->getChildByName("Icon")))
        for (const char* name : {"Num", "Grade"})
            if (Node* n = item->getChildByName(name)) n->setColor(colour);
    if (Node* quality = item->getChildByName("Quality"))
        for (Node* q : quality->getChildren()) colourIfShown(q, colour);
}

// The particles the layout names on the children of the mark, made once per mark.
void addParticles(Node* best) {
    // The holder doubles as the "already made" flag: a cell drawn again stops here instead of
    // stacking a second set of particles. It is added even when no child yields a particle system,
    // so a failed load is not retried for this mark.
    if (best->getChildByName(kParticleHolder) != nullptr) return;
    Node* holder = Node::create();
    for (Node* c : best->getChildren()) {
        const std::string& file = engine::getCustomProperty(c);
        if (file.empty()) continue;
        engine::ParticleSystem* particles = engine::ParticleSystem::create(file);
        if (particles == nullptr) continue;
        // The child's position can be copied unchanged because the holder gets no position of its
        // own and so shares the mark's coordinate space.
        particles->setPosition(c->getPosition());
        particles->setPositionType(engine::ParticleSystem::PositionType::Relative);
        holder->addChild(particles);
    }
    // Added after the loop, because adding it earlier would change the list of children being
    // walked.
    best->addChild(holder, 0, kParticleHolder);
}

}  // namespace

namespace storeview {

// Status 1 gives a grey item, the lock and "back_off"; status 2 gives a white item, "back_on" and
// the claimable mark; other values look like 2 without the mark. Both outcomes are written on each
// call, so a cell reused for another task keeps nothing of the old state.
void setLevelTaskCellInfoByTaskData(const AssignTaskDataManager&, Node* cell, const AssignTaskData& task) {
    Node* level = child<Node>(cell, "Level");
    if (level == nullptr) return;
    const bool inProgress = task.status == 1;
    const engine::Color3B& colour = inProgress ? kGrey : kWhite;
    nodes::setText(level->getChildByName("Tag"), task.title);
    Node* item = level->getChildByName("Item");
    if (item != nullptr && !task.rewards.empty()) {
        setItemNodeView(ItemManager::s_pItemManager, item, task.rewards.front().itemId, task.rewards.front().count,
                        false, false, false);
        // A claimable station's button carries its task, for the claim its window binds.
        if (Node* hot = item->getChildByName("Btn_Hot"); hot != nullptr && task.status == 2) hot->setTag(task.id);
        // Runs after setItemNodeView so that it colours the parts as now shown. White is applied
        // too, which clears the grey of an earlier draw.
        colourItem(item, colour);
    }
    if (Node* off = level->getChildByName("back_off")) {
        off->setVisible(inProgress);
        off->setColor(colour);
    }
    nodes::show(level->getChildByName("lock"), inProgress);
    nodes::show(level->getChildByName("back_on"), !inProgress);
    Node* best = level->getChildByName("best");
    nodes::show(best, task.status == 2);
    if (best != nullptr && task.status == 2) addParticles(best);
}

}  // namespace storeview
