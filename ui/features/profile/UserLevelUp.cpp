/*
 * Builds the level-up popup and plays it as a chain of animations. initLayer fills the texts and
 * starts the skeleton's intro; the skeleton's own events then call playAnimation0 and
 * playParticle, so the layout moves in step with it. When the Animation0 timeline ends,
 * Animation0EndCallback starts the Animation1 loop and reveals the OK button and the tips.
 * Separately, the end of the skeleton's intro switches the skeleton to its looping animation. The
 * button and the back key both end in close.
 */
#include "ui/features/profile/UserLevelUp.h"

#include "data/StoreSlots.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "events/LogicEventSystem.h"
#include "platform/DeviceManager.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/UiEvents.h"
#include "util/TextFormatUtil.h"

namespace {

using engine::ui::TouchEventType;

constexpr const char* kLevelUpIntro = "animation";
constexpr const char* kLevelUpLoop = "animation2";

// The middle in the node's own coordinates, which is what a child's position is measured in: a
// title of 200 by 80 gives (100, 40).
engine::Vec2 levelUpCentre(const engine::Node* n) {
    const engine::Size& s = n->getContentSize();
    return engine::Vec2(s.width / 2, s.height / 2);
}

}  // namespace

UserLevelUp* UserLevelUp::create() { return engine::createObject<UserLevelUp>(); }

void UserLevelUp::initLayer(int newLevel, int newSkillPoints) {
    // A second call changes nothing once the layout is in. After a failed load m_root is still
    // null, so a later call tries again.
    if (m_root != nullptr) return;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("UserLevelUp: %s does not load; no popup", kLayout);
        return;
    }
    addChild(m_root, 0, kClassName);
    // Two timelines of one layout, so the end callback set on the intro stays apart from the loop
    // that runs after it.
    m_intro = engine::LayoutLoader::createTimeline(kLayout);
    m_loop = engine::LayoutLoader::createTimeline(kLayout);
    if (m_intro != nullptr) m_root->runAction(m_intro);
    if (m_loop != nullptr) m_root->runAction(m_loop);

    const std::string level = DeviceManager::s_Instance.ReplaceLv(newLevel, "LV.");
    nodes::setTextAt(m_root, "Root/NewLevel/Num", TextFormatUtil::getSingleton()->formatText(nodes::text(kTextLevel), level));
    nodes::setTextAt(m_root, "Root/NewSklllPoint/Num", std::to_string(newSkillPoints));
    nodes::setTextAt(m_root, "Root/Level", std::to_string(newLevel));
    // The text is set now but stays hidden until playAnimation0 shows it together with the level
    // and skill point rows.
    nodes::showAt(m_root, "Root/Level", false);
    nodes::bindTouchAt(m_root, "Root/Btn_Ok", this, &UserLevelUp::onClickCloseButton);
    // These come back in two steps: the two rows when Animation0 starts, the button and the tips
    // when it has ended.
    for (const char* path : {"Root/Btn_Ok", "Root/NewLevel", "Root/NewSklllPoint", "Root/Tips"}) nodes::showAt(m_root, path, false);

    engine::Node* title = nodes::child(m_root, "Root/Title");
    const std::string spine = kSpine;
    m_spine = engine::SkeletonAnimation::createWithJsonFile(spine + ".json", spine + ".atlas", 1.0f);
    if (m_spine != nullptr && title != nullptr) {
        m_spine->setPosition(levelUpCentre(title));
        title->addChild(m_spine, 1);
        m_spine->setAnimation(0, kLevelUpIntro, false);
        // The skeleton is the popup's own child: its listeners go with the popup.
        m_spine->setEventListener([this](engine::TrackEntry*, const engine::SkeletonEvent& e) {
            if (e.name == "Animation0") {
                playAnimation0();
            } else if (e.name == "hit") {
                playParticle();
            }
        });
        m_spine->setCompleteListener([this](engine::TrackEntry* e) {
            // The loop's own passes keep it playing; only the intro's end starts it.
            if (e == nullptr || e->animation != kLevelUpLoop) playSpineLoopAnimation();
        });
    } else {
        m_spine = nullptr;
        engine::log("UserLevelUp: no skeleton %s under Root/Title", kSpine);
    }
    data::StoreSlots::sceneManager().playSoundEffect(std::string(kSound));
    ui::common::addBackKeyListener(this, [this] { close(); });
}

void UserLevelUp::playAnimation0() {
    if (m_root == nullptr) return;
    if (m_intro != nullptr) {
        m_intro->play("Animation0", false);
        m_intro->setAnimationEndCallFunc("Animation0", [this] { Animation0EndCallback(); });
    }
    for (const char* path : {"Root/NewLevel", "Root/NewSklllPoint", "Root/Level"}) nodes::showAt(m_root, path, true);
}

// The OK button appears only here, so it cannot be pressed while the intro timeline is still
// running.
void UserLevelUp::Animation0EndCallback() {
    if (m_root == nullptr) return;
    if (m_loop != nullptr) m_loop->play("Animation1", true);
    nodes::showAt(m_root, "Root/Btn_Ok", true);
    nodes::showAt(m_root, "Root/Tips", true);
}

void UserLevelUp::playParticle() {
    engine::Node* title = nodes::child(m_root, "Root/Title");
    if (title == nullptr) return;
    if (engine::ParticleSystem* p = engine::ParticleSystem::create(kParticle)) {
        p->setPosition(levelUpCentre(title));
        title->addChild(p, 0);
    }
}

// Replaces whatever plays on track 0, the same track the intro used.
void UserLevelUp::playSpineLoopAnimation() {
    if (m_spine != nullptr) m_spine->setAnimation(0, kLevelUpLoop, true);
}

void UserLevelUp::onClickCloseButton(engine::Ref*, TouchEventType type) {
    // One press reports several touch stages; acting on Ended alone closes the popup once, on
    // release.
    if (type == TouchEventType::Ended) close();
}

void UserLevelUp::close() {
    // Removal may drop the last reference, so this one keeps the popup alive until the closed
    // event has been handled.
    engine::RefPtr<UserLevelUp> keep(this);
    removeFromParentAndCleanup(true);
    StringArgs closed;
    closed.text = kClassName;
    ui::common::fireUi(&LogicEventSystem::PanelClosed, closed);
}
