#pragma once

// The ready countdowns that open football and red-packet matches: an intro, then "3", "2",
// "1", "GO", after which the overlay removes itself and runs the scene's completion step.
// One implementation; the two rooms differ in layout and in the frame events they answer.

#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {
class Timeline;
}

class BattleHUD_ReadyCountdown : public engine::Layer {
public:
    struct FrameEventParticles {
        const char* event;
        std::vector<const char*> particles;  // node paths under the layout's root
    };

    void show(std::function<void()> onDone);
    void timeCount();
    void onFrameEvent(const std::string& event, int frame);
    void hide();

    int getCount() const { return count; }
    engine::Node* getLayout() const { return root; }

protected:
    BattleHUD_ReadyCountdown(const char* layout, std::vector<FrameEventParticles> events)
        : layoutFile(layout), frameEvents(std::move(events)) {}

private:
    const char* layoutFile;
    std::vector<FrameEventParticles> frameEvents;
    engine::Node* root = nullptr;
    engine::Timeline* timeline = nullptr;
    int count = 3;
    std::function<void()> onDone;
};

class BattleHUD_FootBallReady : public BattleHUD_ReadyCountdown {
public:
    static constexpr const char* kLayout = "Gui/Matching_Ready.csb";
    static BattleHUD_FootBallReady* create();
    const char* getKind() const override { return "BattleHUD_FootBallReady"; }

    BattleHUD_FootBallReady();
};

class BattleHUD_RedPacketReady : public BattleHUD_ReadyCountdown {
public:
    static constexpr const char* kLayout = "Gui/RedPacket_Ready.csb";
    static BattleHUD_RedPacketReady* create();
    const char* getKind() const override { return "BattleHUD_RedPacketReady"; }

    BattleHUD_RedPacketReady();
};

// What the battle scene does once it has caught up with the server's frames: an observer
// gets neither a countdown nor the completion step, the football room (map type 4, room
// type 2) and the red-packet room (map type 5, room type 2, any map but one) get their
// countdown, every other client runs the completion step at once.
enum class ReadyCountdown { Nothing, CompleteNow, FootBall, RedPacket };
inline constexpr int kRedPacketMapWithoutCountdown = 470223;
ReadyCountdown chooseReadyCountdown(bool observer, int mapType, int roomType, int mapId);
