/*
 * Runs the countdown before a battle and reports its end through a callback. show() plays
 * "animation0"; its end calls timeCount(), which writes a number and plays "animation1", whose end
 * calls timeCount() again until the count is used up and hide() runs the callback. Frame events
 * along the way restart the particles listed by the subclass.
 */
#include "battle/ui/BattleHUD_Ready.h"

#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/ui/Text.h"
#include "ui/common/HelpFunc.h"

// Each row ties a frame event name to the particle nodes onFrameEvent() restarts for it.
BattleHUD_FootBallReady::BattleHUD_FootBallReady()
    : BattleHUD_ReadyCountdown(kLayout, {{"hit1", {"Root/Wnd/Particle_16", "Root/Wnd/Particle_18"}}, {"hit2", {"Root/Wnd/Particle_14"}}}) {}
BattleHUD_FootBallReady* BattleHUD_FootBallReady::create() { return engine::createObject<BattleHUD_FootBallReady>(); }

BattleHUD_RedPacketReady::BattleHUD_RedPacketReady()
    : BattleHUD_ReadyCountdown(kLayout, {{"hit1", {"Root/Wnd/Particle_16", "Root/Wnd/Particle_18"}}}) {}
BattleHUD_RedPacketReady* BattleHUD_RedPacketReady::create() { return engine::createObject<BattleHUD_RedPacketReady>(); }

void BattleHUD_ReadyCountdown::show(std::function<void()> done) {
    if (!root) {
        root = HelpFunc::CreateUINode(layoutFile, false);
        if (!root) {
            engine::log("%s: %s failed to load", getKind(), layoutFile);
        } else {
            addChild(root);
            HelpFunc::ResetRootSize(root);
            HelpFunc::RePosAsMM(root->getChildByName("Root"));
            timeline = engine::LayoutLoader::createTimeline(layoutFile);
            if (timeline) {
                root->runAction(timeline);
                timeline->setFrameEventCallFunc([this](const std::string& e, int frame) { onFrameEvent(e, frame); });
                timeline->setAnimationEndCallFunc("animation0", [this] { timeCount(); });
                timeline->setAnimationEndCallFunc("animation1", [this] { timeCount(); });
            }
        }
    }
    // Stored before playback starts: without a timeline, timeCount() runs through to hide() inside
    // this very call and needs the callback there.
    onDone = std::move(done);
    if (timeline) timeline->play("animation0", false);
    else timeCount();  // without its animations the countdown still ends
}

// From a count of 2 the calls write 2, 1 and GO, and the next one finds -1 and hides. Without a
// timeline it calls itself, so the steps pass at once.
void BattleHUD_ReadyCountdown::timeCount() {
    auto* time = root ? root->getChildByPathAs<engine::ui::Text>("Root/Wnd/Time") : nullptr;
    if (count >= 0) {
        if (time) time->setString(count >= 1 ? std::to_string(count) : std::string("GO"));
        --count;
        if (timeline) timeline->play("animation1", false);
        else timeCount();
        return;
    }
    hide();
}

void BattleHUD_ReadyCountdown::onFrameEvent(const std::string& event, int) {
    if (!root) return;
    for (const auto& row : frameEvents) {
        if (event != row.event) continue;
        for (const char* path : row.particles) {
            engine::Node* n = root->getChildByPath(path);
            if (!n) continue;
            n->setVisible(true);
            if (auto* p = dynamic_cast<engine::ParticleSystem*>(n)) p->resetSystem();
        }
    }
}

void BattleHUD_ReadyCountdown::hide() {
    // Taken out of the member and cleared first, so a nested or repeated hide() cannot run it
    // twice.
    std::function<void()> done = std::move(onDone);
    onDone = nullptr;
    retain();  // the completion may outlive the parent's reference
    removeFromParent();
    if (done) done();
    release();
}

// The observer test outranks the room and map tests. Room type 2 with map type 4 gives FootBall;
// the same map type in another room gives CompleteNow.
ReadyCountdown chooseReadyCountdown(bool observer, int mapType, int roomType, int mapId) {
    if (observer) return ReadyCountdown::Nothing;
    if (roomType == 2 && mapType == 4) return ReadyCountdown::FootBall;
    if (roomType == 2 && mapType == 5 && mapId != kRedPacketMapWithoutCountdown) return ReadyCountdown::RedPacket;
    return ReadyCountdown::CompleteNow;
}
