#include "ui/features/petfight/CPetFightingGuide.h"

#include <string>

#include "engine/base/Log.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"

namespace {

using Phase = engine::ui::TouchEventType;

}  // namespace

CPetFightingGuide* CPetFightingGuide::create() { return engine::createObject<CPetFightingGuide>(); }

CPetFightingGuide::CPetFightingGuide() {
    m_events = Singleton<LogicEventSystem>::ms_Singleton;
    if (m_events != nullptr)
        m_events->PetFightingHeroChooseClosed.RegisterCallback(
            this, [this](const LogicEventArgs& a) { return onPVEGuideCloseChooseHero(a); });
}

CPetFightingGuide::~CPetFightingGuide() {
    LogicEventSystem* e = Singleton<LogicEventSystem>::ms_Singleton;
    if (e != nullptr && e == m_events) e->PetFightingHeroChooseClosed.UnRegisterCallback(this);
}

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
        area->setTag(step);
        nodes::bindTouch(area, [this](engine::Ref* s, Phase t) { onClick(s, t); });
    }
    nodes::showAt(rootNode, "Root/FirstReward", false);
    setNodeShow(1);
}

void CPetFightingGuide::onClick(engine::Ref* sender, Phase type) {
    if (type != Phase::Ended) return;
    const int step = nodes::tagOf(sender);
    // Step 7 removes the guide before the battle is fired: it stays alive until this returns.
    retain();
    setNodeShow(step + 1);
    switch (step) {
        case 2:
        case 4:
        case 6:
        case 7:
            if (m_hear) m_hear(step);
            break;
        case 5:
            if (m_hear) m_hear(step);
            setVisible(false);
            break;
        default:
            break;
    }
    release();
}

void CPetFightingGuide::setNodeShow(int step) {
    if (step == kSteps + 1) {
        removeFromParentAndCleanup(true);
        return;
    }
    if (step < 1 || step > kSteps) return;
    for (int k = 1; k <= kSteps; ++k) nodes::showAt(rootNode, kPanels[k - 1], k == step);
}

bool CPetFightingGuide::onPVEGuideCloseChooseHero(const LogicEventArgs&) {
    setVisible(true);
    return true;
}

int CPetFightingGuide::shownStep() const {
    for (int k = 1; k <= kSteps; ++k)
        if (nodes::shown(nodes::child(rootNode, kPanels[k - 1]))) return k;
    return 0;
}
