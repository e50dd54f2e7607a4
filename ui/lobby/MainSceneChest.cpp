// The lobby's jewel-box chest: the key banner, the lock slots, the key groups of the day's box
// and the chest picture, all drawn from the role store's box of kind 1.

#include <algorithm>
#include <string>

#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/media/Sprite.h"
#include "net/ini/ReadIniConfig.h"
#include "ui/common/NodeHelpers.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamRoomCalls.h"

namespace {

using nodes::show;

constexpr int kNewKeyZ = 400;
// Taken off the lock's vertical centre, so the burst starts below the middle: a lock 100 high puts
// it at 50 - 25 = 25.
constexpr float kUnlockParticleDrop = 25.f;
constexpr const char* kUnlockParticles[2] = {"Particle/jiesuo/jiesuo1.plist", "Particle/jiesuo/jiesuo2.plist"};
constexpr const char* kChestLocked = "Ver_6/_MainScene/card_a2_box_0.png";
constexpr const char* kChestOpen = "Ver_6/_MainScene/card_a2_box_1.png";
constexpr const char* kChestUsedUp = "Ver_6/_MainScene/card_a2_box_2.png";

// The cast gives null both for a missing node and for a node that is no skeleton, so callers test
// a single result.
engine::SkeletonAnimation* spine(engine::Node* n) { return dynamic_cast<engine::SkeletonAnimation*>(n); }

void play(engine::Node* n, const char* animation, bool loop) {
    if (auto* s = spine(n)) s->setAnimation(0, animation, loop);
}

// Hands out the stored record itself, not a copy: a reference held across a role store call shows
// whatever that call changes in it.
JewelBoxData& lobbyBox() { return RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0]; }

// A box that was just unlocked keeps the locked look while newlyUnlocked is set, so the lock
// skeletons are still set up and can raise the event that starts the burst.
bool lockedLook(const JewelBoxData& box) { return box.unlockState == 0 || box.newlyUnlocked; }

}  // namespace

const lobby::Place kNewJewelBoxKeyPlace = ui::neighbours::lobbyPlace("NewKey", "NewJewelBoxKey", kNewKeyZ);

// Under the new lobby layout the team panel draws the box and nothing below runs, so gained keys
// are not announced from here. The argument is not used.
void MainScene::showJewelBoxPanel(bool) {
    if (ReadIniConfig::USE_NEW_MAINSCENE) {
        if (m_pTeamPanel != nullptr) m_pTeamPanel->initBox();
        return;
    }
    JewelBoxData& box = lobbyBox();
    auto& role = RoleInfoManager::s_Instance;
    if (box.gainedKeys > 0) {
        // Copied out of the live record, so the number given to the window does not hang on what
        // the reset afterwards does to it.
        const int count = box.gainedKeys;
        lobby::openWindowOn(this, kNewJewelBoxKeyPlace, count);
        role.reSetJewelBoxAnim(1);
    }
    const int needed = role.getJewelBoxKeys(box.openBoxTimes);
    if (needed > 0) {
        // Three lock slots: the locked look never reaches past them.
        const int slots = std::min(needed, 3);
        if (lockedLook(box)) {
            for (int i = 0; i < slots; ++i) {
                // Set before the null check, so the flag goes up even when a slot's skeleton is
                // missing.
                m_bKeyAnimPending = true;
                auto* lock = spine(m_pChestKeySpines[i]);
                if (lock == nullptr) continue;
                lock->setAnimation(0, "suo", true);
                lock->setEventListener([lock](engine::TrackEntry*, const engine::SkeletonEvent& e) {
                    // The skeleton raises its events while the animation plays; the particles
                    // answer this one name and ignore the rest.
                    if (e.name != "hit_suo") return;
                    const engine::Size& s = lock->getContentSize();
                    for (const char* file : kUnlockParticles) {
                        auto* p = engine::ParticleSystem::create(file);
                        if (p == nullptr) continue;
                        p->setPosition(engine::Vec2(s.width / 2, s.height / 2 - kUnlockParticleDrop));
                        lock->addChild(p);
                    }
                });
            }
        } else {
            const int64_t x = static_cast<int64_t>(box.boxKeyNums) - static_cast<int64_t>(box.openBoxTimes) * needed;
            for (int i = 0; i < slots; ++i) {
                m_bKeyAnimPending = false;
                // Slot i is filled once x reaches i + 1: with two slots and x = 1 the first loops
                // yaoshi1 and the second yaoshi2.
                play(m_pChestKeySpines[i], x >= i + 1 ? "yaoshi1" : "yaoshi2", true);
            }
        }
    }
    // Runs for locked boxes and for a need of zero as well, so the key group, the time text and
    // the picture are brought up to date in those cases too.
    showChestKeys(false);
}

// With animate set, one key plays yaoshi3 once and the others are left alone; without it the whole
// group is set again to its looping state.
void MainScene::showChestKeys(bool animate) {
    engine::Node* chest = widget("Root/Battle/Btn_2/Chest");
    const JewelBoxData& box = lobbyBox();
    const int d = box.openBoxTimes;
    const int64_t held = static_cast<int64_t>(box.boxKeyNums) - RoleInfoManager::s_Instance.spentJewelBoxKeys(d);
    if (chest != nullptr && d >= 0) {
        // Openings 0, 1 and 2 pick Key_1, Key_2 and Key_3; from the third opening on the last
        // group stays, so 5 openings still give index 2.
        const size_t group = static_cast<size_t>(std::min(d, 2));
        for (size_t g = 0; g < 3; ++g) show(chest->getChildByName("Key_" + std::to_string(g + 1)), g == group);
        // Group g must hold at least g + 1 keys. The index held - 1 below relies on this.
        if (group < m_vecKeyGroupSpines.size() && m_vecKeyGroupSpines[group].size() >= group + 1) {
            const std::vector<engine::Node*>& keys = m_vecKeyGroupSpines[group];
            const int64_t slots = static_cast<int64_t>(group) + 1;
            if (animate) {
                // In group 1, two held keys play keys[1]. Zero, a negative number or three held
                // keys play nothing, which also keeps the index in range.
                if (held >= 1 && held <= slots) play(keys[static_cast<size_t>(held - 1)], "yaoshi3", false);
            } else {
                for (size_t j = 0; j < keys.size(); ++j)
                    play(keys[j], static_cast<int64_t>(j) < held ? "yaoshi1" : "yaoshi2", true);
            }
        }
    }
    const bool usedUp = box.openBoxTimes >= box.openBoxLimit;
    show(m_pChestTimeText, usedUp);
    // Has to follow the loop above, which has just shown one of the groups again.
    if (usedUp && chest != nullptr) {
        for (int g = 1; g <= 3; ++g) show(chest->getChildByName("Key_" + std::to_string(g)), false);
    }
    if (auto* icon = dynamic_cast<engine::Sprite*>(chest != nullptr ? chest->getChildByName("Icon") : nullptr)) {
        // The locked look wins over used up: a locked box at its limit still shows the locked
        // picture.
        const char* frame = lockedLook(box) ? kChestLocked : usedUp ? kChestUsedUp : kChestOpen;
        if (!icon->setSpriteFrame(frame)) engine::log("MainScene: chest picture %s is not loaded\n", frame);
    }
}
