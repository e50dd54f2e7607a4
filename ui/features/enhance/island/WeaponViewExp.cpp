// The island screen's experience side (level and store display, operate buttons, energy points,
// the experience bubble, the tips window) and its arrivals, level-up sequence and scenery.

#include <algorithm>
#include <climits>

#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/pet/PetRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/ServerSettings.h"
#include "data/StoreSlots.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/island/PetWeaponDataManager.h"
#include "engine/Actions.h"
#include "engine/Event.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/media/Armature.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/media/TiledMap.h"
#include "friends/friends.pb.h"
#include "platform/DeviceManager.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/enhance/island/IslandPets.h"
#include "ui/features/enhance/island/WeaponIslandLevelUpView.h"
#include "ui/features/enhance/island/WeaponView.h"
#include "util/SaturatingCast.h"
#include "util/TextFormatUtil.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

// The pets' part of the store: the store without the souls' experience.
int64_t petStore() { return static_cast<int64_t>(islandpets::data().getTotalExpNow()) - islandpets::data().CaculateSoulExp(); }

// A limit of 0 or below holds nothing, so any store fills it.
bool storeFull(int64_t store, int64_t limit) { return limit <= 0 || store >= limit; }

// E × 100 / need, truncated, in 128 bits so that no experience overflows it; 0 without a need.
int levelPercent(uint64_t exp, int32_t need) {
    // Keeps the division below from a zero need, and a negative need from turning into a huge
    // unsigned one.
    if (need <= 0) return 0;
    // For example, 1999 of 3000 gives 199900 / 3000 = 66.
    const unsigned __int128 p = static_cast<unsigned __int128>(exp) * 100u / static_cast<unsigned>(need);
    // The cap is applied before the narrowing, so a huge quotient cannot wrap into a small
    // percentage: 4500 of 3000 gives 150 and returns 100.
    return p > 100u ? 100 : static_cast<int>(p);
}

}  // namespace

// Level and experience come from the island shown, but the store, its limit and the pet list are
// read from the player's own data even while a visited island is up. The level-up button must be
// settled before setOperateBtnState(), which reads its visibility to choose the bars.
void WeaponView::drawLevel(const pto::friends::SGetShowPetWeaponInfo* visited) {
    const bool own = visited == nullptr;
    int level = 0;
    uint64_t exp = 0;
    if (own) {
        level = islandpets::data().getWeaponIslandLevel();
        if (const auto* info = islandpets::data().petWeaponInfo.get()) exp = info->exp();
    } else {
        // The visited level arrives unsigned; capping it keeps the cast from yielding a negative
        // level.
        level = static_cast<int>(std::min<uint32_t>(visited->level(), INT32_MAX));
        exp = visited->exp();
    }
    bool canLevelUp = false;
    // The sum is made in 64 bits so that a level capped at INT32_MAX does not overflow here. A
    // null row means there is no next level.
    const config::pet::PetWeaponLevelConfig* next = islandpets::levelRow(static_cast<int64_t>(level) + 1);
    // The last level has no next one: its bar is full and the tips say nothing of one.
    nodes::setTextAt(rootNode, "Root/Bar_Back0/Bar/Exp",
                     next != nullptr ? std::to_string(exp) + "/" + std::to_string(next->Exp) : std::to_string(exp));
    nodes::setPercent(at("Root/Bar_Back0/Bar"), next != nullptr ? levelPercent(exp, next->Exp) : 100);
    nodes::setText(nextLevelTips, next != nullptr ? islandpets::formatted(kTextNextLevel, next->Level) : std::string());
    nodes::setText(nextLevelTips2, next != nullptr ? next->Description : std::string());
    // The test for a need of 0 or below comes first, because casting a negative need to unsigned
    // would make it unreachable. Meeting the need exactly is enough: 3000 of 3000 allows the
    // level-up.
    if (next != nullptr) canLevelUp = next->Exp <= 0 || exp >= static_cast<uint64_t>(next->Exp);
    nodes::show(btnLevelUp, own && canLevelUp);
    // What the own island gained since this window last drew it shows as the bubble; a gain past
    // an int shows at its top.
    if (own && drawnOwnExp_ && exp > *drawnOwnExp_)
        showExpAddAni(static_cast<int>(std::min<uint64_t>(exp - *drawnOwnExp_, INT32_MAX)));
    // Stored only after the comparison above, and left alone on a visited island, so what was
    // gained during a visit shows on the return. With 1200 drawn before and 1500 now, the bubble
    // says 300 and the next draw at 1500 shows none. A drop in experience shows nothing and
    // becomes the new base.
    if (own) drawnOwnExp_ = exp;
    initSoulList();
    setOperateBtnState();
    nodes::setTextAt(rootNode, "Root/Bar_Back0/Level", DeviceManager::s_Instance.ReplaceLv(level, nodes::text(kTextLevel)));
    // Draws come on every store change, so the map is rebuilt only for another level. A map that
    // failed to load leaves backgroundMap null, and the next draw tries again.
    if (backgroundMap == nullptr || level != backgroundLevel) setBackground(level);

    const int64_t store = petStore();
    const int64_t limit = islandpets::data().getExpLimit();
    nodes::setTextAt(rootNode, "Root/Assign/Btn_Exp/Num", std::to_string(store));
    // A limit of 0 or below counts as full, as in storeFull(), and is never divided by. 450 of 600
    // gives 75.
    const int storePercent =
        limit <= 0 ? 100 : korvo_util::saturatingToInt(static_cast<float>(store) * 100.f / static_cast<float>(limit));
    nodes::setPercent(at("Root/Assign/Btn_Exp/Bar"), storePercent);
    const bool full = storeFull(store, limit);
    // The flag keeps repeated draws from scheduling the timer again. Without a positive interval
    // setting it stays false, so a later draw asks for the setting once more.
    if (!full && !isEnergyScheduled) {
        const std::optional<int> interval = data::serverSettingNumber(PetWeaponDataManager::kIntervalSetting);
        if (interval && *interval > 0) {
            schedule([this](float dt) { showPetEnergyPoint(dt); }, static_cast<float>(*interval), kEnergyKey);
            isEnergyScheduled = true;
        }
    }
    // A draw may create the emitters and starts them afresh; the timer passes false and only shows
    // or hides those already there.
    storeFullEffects(full, true);
    nodes::showAt(rootNode, "Root/Assign/Effect",
                  !islandpets::data().enhancePetList.empty() || canLevelUp || islandpets::data().getTotalExpNow() > 0);
}

// Shows the two emitters on the store button while the store is full. They are created on the
// first restarting call, even if the store is not full yet, and are found by name afterwards, so
// none is added twice.
void WeaponView::storeFullEffects(bool full, bool restart) {
    engine::Node* button = at("Root/Assign/Btn_Exp");
    const char* names[] = {"Particle_1", "Particle_2"};
    const char* files[] = {"Gui/particle/weaponIsland/jingyanqiu.plist", "Gui/particle/weaponIsland/jingyanqiu2.plist"};
    for (int i = 0; i < 2; ++i) {
        engine::Node* p = nodes::child(button, names[i]);
        if (p == nullptr && button != nullptr && restart) {
            if ((p = engine::ParticleSystem::create(files[i])) != nullptr) {
                const engine::Size& size = button->getContentSize();
                p->setPosition({size.width / 2, size.height / 2});
                button->addChild(p, 0, names[i]);
            }
        }
        // Reached when there is no button, when the emitter's file did not load, or when a timer
        // tick comes before a draw has created it.
        if (p == nullptr) continue;
        p->setVisible(full);
        // Resetting on timer ticks as well would restart the particles in the middle of their run.
        if (full && restart)
            if (auto* ps = dynamic_cast<engine::ParticleSystem*>(p)) ps->resetSystem();
    }
}

// At most one of the level-up button, barPet and barExp is chosen, in that order. With pets to
// assign, soul experience of 40 and no level-up, barPet shows and barExp stays hidden, while
// btnAssign and btnUse both show.
void WeaponView::setOperateBtnState() {
    const bool hasPets = !islandpets::data().enhancePetList.empty();
    const bool levelUpShown = nodes::shown(btnLevelUp);
    nodes::show(btnAssign, hasPets);
    nodes::show(barPet, hasPets && !levelUpShown);
    const int32_t soul = islandpets::data().CaculateSoulExp();
    nodes::show(btnUse, soul > 0);
    // Reads barPet as set just above, so this line has to stay after it.
    nodes::show(barExp, !levelUpShown && soul > 0 && !nodes::shown(barPet));
}

// The timer tick started by drawLevel(): it plays the energy points over the pets of the own
// anchors, brings the store up to date and redraws its number, then ends the timer once the store
// is full.
void WeaponView::showPetEnergyPoint(float) {
    CEnhanceMgr* cards = CEnhanceMgr::Instance();
    for (size_t i = 0; i < ownPetNodes.size(); ++i) {
        for (engine::Node* pet : ownPetNodes[i]->getChildren()) {
            // Anchors also hold other children, such as the arrival armatures, so a pet is
            // recognised by the id in its node name. Ids beyond an int are skipped because the
            // card store is searched by int.
            const auto id = islandpets::idOfName(pet->getName());
            if (!id || *id > static_cast<uint32_t>(INT32_MAX)) continue;
            const SEnhanceInfoWithConfig* record = cards->FindEnhanceInfoByID(static_cast<int>(*id));
            if (record == nullptr) continue;
            engine::Node* energy = pet->getChildByName("Energy");
            // Built on a pet's first tick and reused afterwards, so the production text is written
            // only here.
            if (energy == nullptr) {
                energy = HelpFunc::CreateUINode(kEnergyLayout, false);
                if (energy == nullptr) continue;
                nodes::setTextAt(energy, "Root/Energy/Tag", std::to_string(islandpets::production(record)));
                pet->addChild(energy, 0, "Energy");
                // Half the pet's height plus 20: a pet 160 high gets its points at y 100.
                const float y = pet->getContentSize().height / 2 + 20;
                if (i == 1) {
                    // A half turn about the vertical axis: the second anchor's points face the other way.
                    energy->setScaleX(-1.f);
                    energy->setPosition({50, y});
                } else {
                    energy->setPosition({-50, y});
                }
            }
            playEnergyPoint(energy);
        }
    }
    // The store has to be updated before petStore() is read below, or the number and the full test
    // would lag one tick behind.
    if (islandpets::data().petWeaponInfo) islandpets::data().updateExpStore();
    const int64_t store = petStore();
    const int64_t limit = islandpets::data().getExpLimit();
    nodes::setTextAt(rootNode, "Root/Assign/Btn_Exp/Num", std::to_string(store));
    const bool full = storeFull(store, limit);
    storeFullEffects(full, false);
    nodes::showAt(rootNode, "Root/Assign/Effect", true);
    // Clearing the flag together with the timer lets drawLevel() schedule it again once the store
    // has room.
    if (isEnergyScheduled && full) {
        unschedule(kEnergyKey);
        isEnergyScheduled = false;
    }
}

// Plays three clips in a row, the end of each starting the next, and hides the node after the last
// one. The node is kept for the next tick rather than removed.
void WeaponView::playEnergyPoint(engine::Node* energy) {
    energy->setVisible(true);
    // A tick may come while the previous run is still playing; without this, two timelines would
    // drive the same node.
    energy->stopAllActions();
    engine::Timeline* t = engine::LayoutLoader::createTimeline(kEnergyLayout);
    if (t == nullptr) return;
    energy->runAction(t);
    t->setAnimationEndCallFunc("animation0", [t] { t->play("animation1", false); });
    t->setAnimationEndCallFunc("animation1", [t] { t->play("animation2", false); });
    t->setAnimationEndCallFunc("animation2", [energy] { energy->setVisible(false); });
    t->play("animation0", false);
}

// Works in two stages: the bubble plays once, and its first completion removes it and starts the
// "+gain" number together with the screen's own animation.
void WeaponView::showExpAddAni(int gain) {
    engine::Node* back = at("Root/Bar_Back0");
    if (back == nullptr) return;
    engine::SkeletonAnimation* bubble =
        engine::SkeletonAnimation::createWithJsonFile("Spine/wi_qipao_dh.json", "Spine/wi_qipao_dh.atlas", 1.f);
    if (bubble != nullptr) {
        back->addChild(bubble);
        bubble->setAnchorPoint({0.5f, 0.5f});
        const engine::Size& size = back->getContentSize();
        bubble->setPosition({size.width / 2, size.height / 2});
        // The animation loops, so completion can be reported more than once; the visibility test
        // in the listener lets only the first through.
        bubble->setAnimation(0, "animation", true);
    }
    // The sound plays even when the skeleton could not be loaded; the number then does not appear,
    // since it waits for the bubble's completion.
    data::StoreSlots::sceneManager().playSoundEffect(kSoundBubble);
    if (bubble == nullptr) return;
    // The listener stays set while it runs (replacing it would free it mid-call): the bubble's
    // visibility marks the first completion.
    bubble->setCompleteListener([this, bubble, gain](engine::TrackEntry*) {
        if (!bubble->isVisible()) return;
        bubble->setVisible(false);
        // Removed from within its own callback: the frame finishes first.
        bubble->runAction(engine::RemoveSelf::create());
        engine::Node* effect = at("Root/Bar_Back0/Particle");
        engine::Node* number = at("Root/Bar_Back0/Particle_2");
        nodes::setText(nodes::child(number, "ValueUp"), "+" + std::to_string(gain));
        nodes::show(effect, true);
        nodes::show(number, true);
        if (number != nullptr) {
            if (engine::Timeline* t = engine::LayoutLoader::createTimeline("Gui/Number_Add.csb")) {
                number->runAction(t);
                t->setAnimationEndCallFunc("ValueUp", [effect, number] {
                    nodes::show(effect, false);
                    nodes::show(number, false);
                });
                t->play("ValueUp", false);
            }
        }
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
            runAction(t);
            t->play("animation0", false);
        }
    });
}

bool WeaponView::onTouchBegan(engine::Touch*, engine::Event*) {
    // The screen swallows the touches it is shown for; a hidden one took those of what lay below.
    for (const engine::Node* n = this; n != nullptr; n = n->getParent())
        if (!n->isVisible()) return false;
    // Claiming the touch is also what brings its end to onTouchEnded().
    return true;
}

// A touch that ends outside the tips window closes it; one inside leaves it open.
void WeaponView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::Node* wnd = at("Root/Wnd");
    if (touch == nullptr || !nodes::shown(wnd)) return;
    // The bounding box is in the parent's space while the touch location is in world space, so the
    // origin is converted before the two are compared.
    engine::Rect box = wnd->getBoundingBox();
    if (engine::Node* parent = wnd->getParent()) box.origin = parent->convertToWorldSpace(box.origin);
    if (!box.containsPoint(touch->getLocation())) wnd->setVisible(false);
}

void WeaponView::onTouchCancelled(engine::Touch*, engine::Event*) {}

// --- arrivals

bool WeaponView::showNewPetAssigned(const LogicEventArgs&) {
    // Fills the arrival tips from the store, plays an arrival effect for each new pet that has a
    // record, and lets the end of that effect put the pet itself on the island.
    const pto::common::SPetWeaponAddPet* added = islandpets::data().addPetInfo.get();
    if (added == nullptr) return true;
    nodes::setText(nodes::child(assignTips, "Tips_1"), islandpets::formatted(kTextNewPets, added->newpetlist_size()));
    nodes::setText(nodes::child(assignTips, "Tips_2"),
                   islandpets::formatted(kTextNewExp, static_cast<unsigned long>(added->has_addexp() ? added->addexp() : 0)));
    CEnhanceMgr* cards = CEnhanceMgr::Instance();
    int32_t sum = 0;
    for (int u = 0; u < added->newpetlist_size(); ++u) {
        const uint32_t id = added->newpetlist(u);
        const SEnhanceInfoWithConfig* record =
            id <= static_cast<uint32_t>(INT32_MAX) ? cards->FindEnhanceInfoByID(static_cast<int>(id)) : nullptr;
        // The test for no anchors also protects the modulo below from a zero divisor. A pet
        // skipped here adds nothing to the production sum.
        if (record == nullptr || ownPetNodes.empty()) continue;
        const int p = islandpets::production(record);
        const std::string model = islandpets::displayModelPath(record);
        // The offset is drawn once and shared by the effect and the pet, so the pet appears where
        // its effect played.
        const int x = engine::randomInt(-125, 125);
        const int y = engine::randomInt(-200, 200);
        const engine::Vec2 offset(static_cast<float>(x), static_cast<float>(y));
        // Pets are dealt round the anchors by their index in the list: with 3 anchors, index 4
        // goes to anchor 1. Skipped pets still use up their index.
        engine::Node* anchor = ownPetNodes[static_cast<size_t>(u) % ownPetNodes.size()];
        engine::ArmatureDataManager::getInstance().addArmatureFileInfo("character/effect/weaponIsland_chuxian.ExportJson");
        if (engine::Armature* arrival = engine::Armature::create("weaponIsland_chuxian")) {
            arrival->setAnchorPoint({0.5f, 0.5f});
            anchor->addChild(arrival, 0, "Armature");
            arrival->getAnimation()->play("stand_0", -1, 0);
            arrival->setPosition(offset);
            const int petId = static_cast<int>(id);
            arrival->getAnimation()->setMovementEventCallFunc(
                [this, anchor, offset, model, petId](engine::Armature* a, engine::ArmatureAnimation::MovementEventType type,
                                                      const std::string& movement) {
                    if (type != engine::ArmatureAnimation::MovementEventType::Complete || movement != "stand_0") return;
                    // Hiding the effect marks it as done, so a repeated completion cannot place
                    // the pet twice. The removal is left to an action because this runs inside the
                    // armature's own callback.
                    if (!a->isVisible()) return;
                    a->setVisible(false);
                    a->runAction(engine::RemoveSelf::create());
                    // The record is looked up again: the card store may have replaced it meanwhile.
                    const CEnhanceMgr* store = CEnhanceMgr::existing();
                    const SEnhanceInfoWithConfig* pet = store != nullptr ? store->FindEnhanceInfoByID(petId) : nullptr;
                    if (pet != nullptr) createPetArmatrueNode(anchor, offset, model, pet);
                });
        }
        sum += p;
    }
    const int perInterval = islandpets::data().getExpPerInterval();
    // Both figures are multiplied by ten: new pets producing 3 and 4 show as 70.
    nodes::setText(nodes::child(assignTips, "Tips_3"), islandpets::formatted(kTextNewProduction, sum * 10, perInterval * 10));
    nodes::setTextAt(rootNode, "Root/Assign/Btn_Exp/Tips_Exp", islandpets::formatted(kTextProduction, perInterval * 10));
    // The texts are already set by now, so the tips appear filled in one second later.
    scheduleOnce([this](float) { nodes::show(assignTips, true); }, 1.0f, kAssignTipKey);
    return true;
}

// --- the level-up sequence

bool WeaponView::showLevelUpAni(const LogicEventArgs&) {
    // Set before the effect starts and cleared by finishLevelUpEffect(), which opens the level-up
    // window on either path below.
    isLevelUpPlaying = true;
    engine::Node* effect = at("Root/NextLevel/Paticle");
    engine::Timeline* t = engine::LayoutLoader::createTimeline(kNextLevelEffect);
    if (effect == nullptr || t == nullptr) {
        // Without its effect the sequence ends at once.
        finishLevelUpEffect();
        return true;
    }
    effect->setVisible(true);
    // Ends an earlier run, so its timeline does not play on beside the new one.
    effect->stopAllActions();
    effect->runAction(t);
    // The flag lets the last frame finish the sequence once, even if the callback comes again.
    t->setLastFrameCallFunc([this] {
        if (isLevelUpPlaying) finishLevelUpEffect();
    });
    t->gotoFrameAndPlay(0, kLastEffectFrame, false);
    return true;
}

void WeaponView::finishLevelUpEffect() {
    nodes::showAt(rootNode, "Root/NextLevel/Paticle", false);
    isLevelUpPlaying = false;
    // The window is added beside this view under the same parent, so it does not hide or go away
    // with the view.
    engine::Node* scene = getParent();
    WeaponIslandLevelUpView* window = ui::neighbours::openWindow<WeaponIslandLevelUpView>(this, [] { return WeaponIslandLevelUpView::create(); });
    if (scene != nullptr && window != nullptr) scene->addChild(window, kLevelUpZ, kLevelUpName);
}

// --- the scenery

void WeaponView::setBackground(int level) {
    // Recorded even if the map then fails to load; drawLevel() also tests backgroundMap, so the
    // failure does not stop a retry.
    backgroundLevel = level;
    const config::pet::PetWeaponLevelConfig* row = islandpets::levelRow(level);
    // The armature and particles are children of the map and go with it. The pointer is cleared at
    // once because the early return below may leave no new map.
    if (backgroundMap != nullptr) {
        backgroundMap->removeFromParent();
        backgroundMap = nullptr;
    }
    engine::Node* root = at("Root");
    std::string armaturePath = "character/scene/wuqichangjing1.ExportJson";
    engine::TiledMap* map = nullptr;
    // A level without a config row falls back to a fixed map and armature.
    if (row != nullptr) {
        map = engine::TiledMap::create(row->TileMap);
        armaturePath = row->SceneArmature;
    } else {
        map = engine::TiledMap::create("TileMaps/petisland_01.tmx");
    }
    if (map == nullptr || root == nullptr) return;
    map->setAnchorPoint({0.5f, 0.5f});
    map->setScale(1.14f);
    const engine::Size& rootSize = root->getContentSize();
    map->setPosition({rootSize.width / 2, rootSize.height / 2});
    // The low order keeps the map behind the root's other children.
    root->addChild(map, -100, "Background");
    backgroundMap = map;

    const engine::Size& size = map->getContentSize();
    const std::string name = islandpets::armatureName(armaturePath);
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(armaturePath);
    if (engine::Armature* scene = engine::Armature::create(name)) {
        scene->setAnchorPoint({0.5f, 0.5f});
        map->addChild(scene, 0, "Armature");
        scene->setPosition({static_cast<float>(size.width * 0.5), static_cast<float>(size.height * 0.55)});
        scene->getAnimation()->play("stand_0", -1, 1);
    }
    // This number, taken from the armature's name, selects the particle files and how many layers
    // there are.
    const int n = islandpets::sceneNumber(name);
    const engine::Vec2 emitter(static_cast<float>(size.width * 0.5), static_cast<float>(size.height * 0.6));
    const engine::Vec2 lowered(static_cast<float>(size.width * 0.5), static_cast<float>(size.height * 0.55));
    auto particle = [&](int layer) {
        // Scene number and layer are simply joined: scene 10, layer 3 gives "changjing103.plist".
        const std::string file = "character/scene/changjing" + std::to_string(n) + std::to_string(layer) + ".plist";
        engine::ParticleSystem* p = engine::ParticleSystem::create(file);
        if (p == nullptr) return;
        // Scene 9 has its emitters a little lower: on a map 1000 high they sit at 550 instead of
        // 600.
        p->setPosition(n == 9 ? lowered : emitter);
        map->addChild(p, 0, "particle" + std::to_string(layer));
    };
    // Scenes below 6 get no particles, 6 to 8 get layer 1, 9 and above get layers 1 and 2, and 10
    // alone gets layers 3 and 4 as well.
    if (n >= 6) particle(1);
    if (n >= 9) particle(2);
    if (n == 10) {
        particle(3);
        particle(4);
    }
}
