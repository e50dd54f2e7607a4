/*
 * Runs the chest popup as a timed sequence. init loads the layout, starts the chest animation and
 * hides the item list and button; a one-shot timer then calls delayShow, which reveals them and
 * starts the bar stepping. The chest's events drive the particle bursts independently of that
 * timer. Button and back key both close by removing the node, so onExit is the shared point where
 * the gains are announced.
 */
#include "ui/features/store/NewItemHUD.h"

#include "data/StoreSlots.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/ScrollView.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"

NewItemHUD* NewItemHUD::s_pInstance = nullptr;

NewItemHUD* NewItemHUD::create() { return engine::createObject<NewItemHUD>(); }

NewItemHUD::NewItemHUD() { s_pInstance = this; }

// A newer popup may have taken the pointer while this one was still alive, so it is cleared only
// if it still points here.
NewItemHUD::~NewItemHUD() {
    if (s_pInstance == this) s_pInstance = nullptr;
}

bool NewItemHUD::init() {
    if (!engine::Layer::init()) return false;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("NewItemHUD: %s did not load", kLayout);
        return false;
    }
    addChild(m_root, 0, "NewItem");
    nodes::bindTouchAt(m_root, "Root/Btn_Ok",
                       [this](engine::Ref* s, engine::ui::TouchEventType t) { onClickButtonBack(s, t); });
    // Must precede showWIthDelay, which hides the list through m_cells.
    m_cells.setList(nodes::childAs<engine::ui::ListView>(m_root, "Root/List"), nodes::child(m_root, "Root/Cell"));
    // A missing holder or skeleton costs only the chest and its bursts: the reveal runs on its own
    // timer, not on the animation.
    if (engine::Node* holder = nodes::child(m_root, "Root/Chest")) {
        if (auto* chest = engine::SkeletonAnimation::createWithJsonFile("Spine/Chest.json", "Spine/Chest.atlas", 1.f)) {
            chest->setPosition(rewards::centreOf(holder));
            holder->addChild(chest);
            // The chest reports to the popup that owns it, not to whichever popup came last.
            chest->setEventListener(
                [this](engine::TrackEntry*, const engine::SkeletonEvent& event) { onChestEvent(event.name); });
            chest->addAnimation(0, "open", false, 0.f);
        }
    }
    data::StoreSlots::sceneManager().playSoundEffect(std::string("event:/UI/openchest"));
    showWIthDelay(kRevealDelay);
    // Active at once, so the back key can close the popup during the 0.8 s in which the button is
    // hidden.
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

void NewItemHUD::onExit() {
    m_cells.gains.announceOnRemoval(this);
    engine::Layer::onExit();
}

void NewItemHUD::addItem(int srcId, int srcCount, int desId, int desCount) {
    m_cells.addItem(srcId, srcCount, desId, desCount);
}

void NewItemHUD::showWIthDelay(float seconds) {
    // Zero or less does not mean an immediate reveal: nothing is hidden, and delayShow, with its
    // bar stepping and coin animation, is not scheduled.
    if (seconds <= 0) return;
    nodes::show(m_cells.list(), false);
    nodes::showAt(m_root, "Root/Btn_Ok", false);
    scheduleOnce([this](float dt) { delayShow(dt); }, seconds, "delayShow");
}

void NewItemHUD::delayShow(float) {
    nodes::show(m_cells.list(), true);
    nodes::showAt(m_root, "Root/Btn_Ok", true);
    nodes::showAt(m_root, "Root/Tips", false);
    schedule([this](float dt) { Update(dt); }, 0.f, "Update");
    m_cells.playConvMoneyAnim();
}

void NewItemHUD::Update(float dt) { m_cells.stepBars(dt); }

void NewItemHUD::onClickButtonBack(engine::Ref*, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended) removeFromParentAndCleanup(true);
}

void NewItemHUD::onChestEvent(const std::string& name) {
    engine::Node* light = nodes::child(m_root, "Root/Light");
    if (light == nullptr) return;
    static const char* const kFirst[] = {"Particle/baoxiang_01/aperture01.plist", "Particle/baoxiang_01/aperture02.plist",
                                         "Particle/baoxiang_01/glow.plist", "Particle/baoxiang_01/star.plist"};
    static const char* const kSecond[] = {"Particle/baoxiang_02/glow_star.plist",
                                          "Particle/baoxiang_02/guangmang.plist",
                                          "Particle/baoxiang_02/Untitled 58.plist"};
    // Generic because the two arrays differ in length (4 and 3 files), and the loop needs the
    // array type, not a pointer.
    auto burst = [light](const auto& files) {
        for (const char* file : files)
            if (auto* p = engine::ParticleSystem::create(file)) {
                p->setPosition(rewards::centreOf(light));
                light->addChild(p, 0);
            }
    };
    if (name == "baoxiang_01") burst(kFirst);
    if (name == "baoxiang_02") burst(kSecond);
}

void NewItemHUDSpineEventCallback(engine::TrackEntry*, const engine::SkeletonEvent& event) {
    // The pointer is null once the last popup made is gone, and the event is then dropped.
    if (NewItemHUD::s_pInstance != nullptr) NewItemHUD::s_pInstance->onChestEvent(event.name);
}
