/*
 * Announces the island's level with a sound, a spine in the title and the level's bonus text. Two
 * paths run side by side after init: the redraw door calls drawLevel to refresh the texts from the
 * island store, while the spine's events drive the layout's animation through
 * SpineAnimationEventCallback. Both work on levelUpRoot and do nothing when the layout could not
 * be loaded.
 */
#include "ui/features/enhance/island/WeaponIslandLevelUpView.h"

#include "config/pet/PetRecords.h"
#include "data/StoreSlots.h"
#include "data/island/PetWeaponDataManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/enhance/island/IslandPets.h"
#include "util/TextFormatUtil.h"

WeaponIslandLevelUpView* WeaponIslandLevelUpView::create() { return engine::createObject<WeaponIslandLevelUpView>(); }

bool WeaponIslandLevelUpView::init() {
    if (!engine::Layer::init()) return false;
    levelUpRoot = HelpFunc::CreateUINode(kLayout, true);
    if (levelUpRoot == nullptr) {
        engine::log("WeaponIslandLevelUpView: %s is missing", kLayout);
        return true;
    }
    addChild(levelUpRoot, 0, "WeaponIslandLevelUpView");
    titleNode = nodes::child(levelUpRoot, "Root/Title");
    if (titleNode != nullptr) {
        levelUpSpine = engine::SkeletonAnimation::createWithJsonFile(kSpineJson, kSpineAtlas, 1.f);
        if (levelUpSpine != nullptr) {
            titleNode->addChild(levelUpSpine);
            levelUpSpine->setAnimation(0, "animation", true);
            levelUpSpine->setEventListener([this](engine::TrackEntry* e, const engine::SkeletonEvent& ev) {
                SpineAnimationEventCallback(e, ev);
            });
        }
    }
    if (auto* mask = nodes::childAs<engine::ui::Widget>(levelUpRoot, "Root/_Mask"))
        mask->addClickEventListener([this](engine::Ref*) {
            // The mask is part of the window it closes, so the removal waits until its click has
            // finished.
            scheduleOnce([this](float) { removeFromParent(); }, 0.f, "close");
        });
    data::StoreSlots::sceneManager().playSoundEffect(kSound);
    // Opened only once the layout is in place, since drawLevel writes into its nodes.
    m_redraw.open();
    return true;
}

void WeaponIslandLevelUpView::drawLevel() {
    if (levelUpRoot == nullptr) return;
    const int level = PetWeaponDataManager::Instance()->getWeaponIslandLevel();
    // Level 5 is looked up as row 50394; a negative level gives null.
    const config::pet::PetWeaponLevelConfig* row = islandpets::levelRow(level);
    // A level the tables do not know (the store cleared) shows no bonus rather than the last one.
    const bool known = level != 0 && row != nullptr;
    // Empty strings are written for an unknown level so that texts from an earlier draw are
    // cleared.
    nodes::setTextAt(levelUpRoot, "Root/Level", known ? std::to_string(level) : std::string());
    nodes::setTextAt(levelUpRoot, "Root/Tips_1",
                     known ? TextFormatUtil::getSingleton()->formatText(nodes::text(kTextLevelReached), level)
                           : std::string());
    nodes::setTextAt(levelUpRoot, "Root/Tips_2", known ? row->Description : std::string());
}

void WeaponIslandLevelUpView::SpineAnimationEventCallback(engine::TrackEntry*, const engine::SkeletonEvent& event) {
    if (event.name != "hit" || levelUpRoot == nullptr) return;
    engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout);
    if (t == nullptr) return;
    // The spine's first animation loops, so "hit" can come again while the last timeline is
    // running; that one is stopped before a new one moves the same nodes.
    levelUpRoot->stopAllActions();
    levelUpRoot->runAction(t);
    // The clip plays once, and its end puts "animation2" on track 0, in place of the loop that
    // sends "hit".
    t->setAnimationEndCallFunc("animation0", [this] {
        if (levelUpSpine != nullptr) levelUpSpine->setAnimation(0, "animation2", true);
    });
    t->play("animation0", false);
}
