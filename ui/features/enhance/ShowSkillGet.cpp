/*
 * Shows an obtained card as a popup that reports itself to the card store. initLayer builds the
 * layout and starts a one-shot skeleton animation, whose events come back through
 * SpineEventCallback and add particle bursts. Entering and leaving the scene raise and lower the
 * store's popup flag, and destruction asks the store for the next card. Closing therefore needs
 * nothing more than removing the layer from its parent.
 */
#include "ui/features/enhance/ShowSkillGet.h"

#include "config/skill/EnhanceRecords.h"
#include "data/StoreSlots.h"
#include "data/enhance/CEnhanceMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"

ShowSkillGet* ShowSkillGet::s_pInstance = nullptr;

namespace {

engine::ParticleSystem* burst(const char* file) {
    engine::ParticleSystem* p = engine::ParticleSystem::create(file);
    if (p == nullptr) engine::log("ShowSkillGet: %s does not load; no burst", file);
    return p;
}

}  // namespace

ShowSkillGet::ShowSkillGet() { s_pInstance = this; }

ShowSkillGet* ShowSkillGet::create() { return engine::createObject<ShowSkillGet>(); }

ShowSkillGet::~ShowSkillGet() {
    // A second popup may have been constructed before this one dies; s_pInstance then names the
    // second and has to stay.
    if (s_pInstance == this) s_pInstance = nullptr;
    // The store waits until no popup stands on the lobby, so a call from here keeps the order.
    if (CEnhanceMgr* store = CEnhanceMgr::existing()) store->showNextEnhanceGet();
}

void ShowSkillGet::onEnter() {
    engine::Layer::onEnter();
    if (CEnhanceMgr* store = CEnhanceMgr::existing()) store->cardPopupShown(true);
}

void ShowSkillGet::onExit() {
    // On a removal this runs before the destructor, so the flag is already down when
    // showNextEnhanceGet is called.
    if (CEnhanceMgr* store = CEnhanceMgr::existing()) store->cardPopupShown(false);
    engine::Layer::onExit();
}

bool ShowSkillGet::initLayer(const config::skill::EnhanceConfig* config, int) {
    // A layout that fails to load does not fail the call: the sound and the back key listener
    // below still run, so the empty popup can be closed.
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("ShowSkillGet: %s does not load; the popup is empty", kLayout);
    } else {
        addChild(m_root, 0, kClassName);
        if (engine::Node* space = m_root->getChildByPath("Root/Space")) {
            space->setVisible(false);
            nodes::bindTouch(space, [this](engine::Ref* s, engine::ui::TouchEventType t) { onClickCloseButton(s, t); });
            scheduleOnce([this](float dt) { delayShowSpace(dt); }, kSpaceDelay, "delayShowSpace");
        }
        engine::Node* slot = m_root->getChildByPath("Root/Slot");
        m_spine = engine::SkeletonAnimation::createWithJsonFile(kSkeleton, kAtlas, 1.0f);
        // Both are needed. Without a slot the animation has no parent to hold it, so the pointer
        // is dropped below, and SpineEventCallback returns early on null.
        if (m_spine != nullptr && slot != nullptr) {
            slot->addChild(m_spine);
            m_spine->setEventListener(
                [this](engine::TrackEntry* e, const engine::SkeletonEvent& ev) { SpineEventCallback(e, ev); });
            m_spine->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            const engine::Size& size = slot->getContentSize();
            m_spine->setPosition(engine::Vec2(size.width / 2, size.height / 2));
            if (config != nullptr && !m_spine->replaceAttachmentPicture("Gui0", "Gui0", config->Icon))
                engine::log("ShowSkillGet: the card picture %s could not be put on the card", config->Icon.c_str());
            // Started after the event listener is set, so an early event is not missed; false
            // plays it once without looping.
            m_spine->setAnimation(0, "animation", false);
        } else {
            engine::log("ShowSkillGet: no card animation (%s, Root/Slot)", kSkeleton);
            m_spine = nullptr;
        }
        if (config != nullptr) nodes::setTextAt(m_root, "Root/Name", config->Name);
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
            m_root->runAction(t);
            t->play("Birth", false);
        }
    }
    data::StoreSlots::sceneManager().playSoundEffect(kSound);
    ui::common::addBackKeyListener(this, [this] {
        engine::RefPtr<ShowSkillGet> keep(this);
        removeFromParentAndCleanup(true);
    });
    return true;
}

void ShowSkillGet::onClickCloseButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    // Removal can drop the last outside reference; keep holds the object until the handler
    // returns, and the destructor can run only then.
    engine::RefPtr<ShowSkillGet> keep(this);
    removeFromParentAndCleanup(true);
}

void ShowSkillGet::delayShowSpace(float) { nodes::showAt(m_root, "Root/Space", true); }

void ShowSkillGet::SpineEventCallback(engine::TrackEntry*, const engine::SkeletonEvent& event) {
    if (m_spine == nullptr) return;
    if (event.name == "effect_001" || event.name == "effect_003") {
        const char* file = event.name == "effect_001" ? "Spine/skillget/skillget_effect_001.plist"
                                                      : "Spine/skillget/cardbacks_001.plist";
        if (engine::ParticleSystem* p = burst(file)) {
            p->setPosition(engine::Vec2(0, 0));
            m_spine->addChild(p);
        }
    } else if (event.name == "effect_002") {
        // This burst belongs behind the card, so it becomes the card's sibling in the slot, with
        // order 0 against the card's 1. As a sibling it needs the card's position, while the
        // bursts above are children of the card and sit at its origin.
        engine::Node* slot = m_root != nullptr ? m_root->getChildByPath("Root/Slot") : nullptr;
        if (slot == nullptr) return;
        if (engine::ParticleSystem* p = burst("Spine/skillget/cardcackbig_001.plist")) {
            slot->addChild(p, 0);
            m_spine->setLocalZOrder(1);
            p->setPosition(m_spine->getPosition());
        }
    }
}
