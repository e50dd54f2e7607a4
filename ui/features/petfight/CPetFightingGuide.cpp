/*
 * Walks the player through the hub's tutorial panels. A touch moves the step kept in the model,
 * and drawGuide shows the panel for that step, so the panels are never switched directly by the
 * touch.
 */
#include "ui/features/petfight/CPetFightingGuide.h"

#include <string>

#include "data/petfight/CPetFightingModel.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"

namespace {

using Phase = engine::ui::TouchEventType;

// Steps 1 and 3 only turn to the next panel; 2 and 4 to 7 also ask the hub to act.
bool tellsHub(int step) { return step == 2 || (step >= 4 && step <= CPetFightingGuide::kSteps); }

}  // namespace

CPetFightingGuide* CPetFightingGuide::create() { return engine::createObject<CPetFightingGuide>(); }

void CPetFightingGuide::initLayer() {
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("CPetFightingGuide: %s is missing", kLayout);
        return;
    }
    addChild(rootNode, 0, kClassName);
    for (int step = 1; step <= kSteps; ++step) {
        engine::Node* area = nodes::child(rootNode, std::string(kPanels[step - 1]) + "/Click");
        if (area == nullptr) continue;
        // The tag is how onClick learns which panel was touched.
        area->setTag(step);
        nodes::bindTouch(area, [this](engine::Ref* s, Phase t) { onClick(s, t); });
    }
    nodes::showAt(rootNode, "Root/FirstReward", false);
    m_redraw.open();
}

void CPetFightingGuide::onClick(engine::Ref* sender, Phase type) {
    if (type != Phase::Ended) return;
    const int step = nodes::tagOf(sender);
    CPetFightingModel& m = *CPetFightingModel::Instance();
    // Only the panel shown takes a touch: a late touch on one the guide left does nothing.
    if (step != m.guideStep || m.guideHidden) return;
    // The last step removes the guide before the battle starts: it stays alive until this returns.
    retain();
    // The model moves on before the hub is told, so the listener already finds the next step
    // there. Only step 5 asks for the guide to be hidden.
    m.moveGuide(step + 1, step == kHeroStep);
    if (step == kSteps) removeFromParentAndCleanup(true);
    if (tellsHub(step) && m_hear) m_hear(step);
    release();
}

void CPetFightingGuide::drawGuide() {
    const CPetFightingModel* m = CPetFightingModel::existing();
    const int step = m != nullptr ? m->guideStep : 0;
    for (int k = 1; k <= kSteps; ++k) nodes::showAt(rootNode, kPanels[k - 1], k == step);
    // Without a model the step is 0, and the test stops before m is read.
    setVisible(step != 0 && !m->guideHidden);
}

int CPetFightingGuide::shownStep() const {
    for (int k = 1; k <= kSteps; ++k)
        if (nodes::shown(nodes::child(rootNode, kPanels[k - 1]))) return k;
    return 0;
}
