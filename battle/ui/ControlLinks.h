#pragma once

// What the battle controls need from the battle scene, its world layer and the HUD, none of
// which is built yet: the main hero view, the followed hero, the watching flag and the
// view switch. The scene installs its own at start-up; tests a double. Operations go out
// through the battle connection's installed link.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/Neighbour.h"

class Hero;
class ViewEntity;
namespace engine {
class Node;
}
namespace pto {
class Message;
}

class ControlLinks {
public:
    virtual ~ControlLinks() = default;
    // The world layer's view of a key, null without scene, layer or view.
    virtual ViewEntity* getViewByKey(int key) const { SEAM_DEFAULT(); return nullptr; }
    // Key of the world layer's own hero view (`selfView`), -1 without scene, layer or view.
    virtual int getSelfViewKey() const { SEAM_DEFAULT(); return -1; }
    // The hero entity behind that view, null when there is none.
    virtual Hero* getSelfHero() const { SEAM_DEFAULT(); return nullptr; }
    // The world layer's followed hero key (`mainHeroKey`), -1 when none.
    virtual int getMainHeroKey() const { SEAM_DEFAULT(); return -1; }
    // The client observes a match or plays a replay.
    virtual bool isWatching() const { SEAM_DEFAULT(); return false; }
    // The persisted rocker setting; fixed unless the player chose floating.
    virtual bool isFixedRocker() const;
    // The device manager's screen shape, as the HUD layer reads it.
    virtual bool isWideScreen() const;
    // Plays the no-energy animation on the own hero view.
    virtual void showNomanaAni(float value) { SEAM_DEFAULT(); }
    // The scene follows another player.
    virtual void changePlayerView(int key) { SEAM_DEFAULT(); }
    // The local player's seat in the match.
    virtual int getLocalSeatIndex() const { SEAM_DEFAULT(); return 0; }
    // The battle scene replays missed frames to catch up.
    virtual bool isCatchingUp() const { SEAM_DEFAULT(); return false; }
    // The HUD's animation announcing a new treasure chest.
    virtual void playTreasureAnim() { SEAM_DEFAULT(); }
    // The HUD joystick's arrow node (`Stick::m_arrow`), null without HUD or joystick.
    virtual engine::Node* getStickArrow() const { SEAM_DEFAULT(); return nullptr; }

    // --- the battle scene ---
    virtual bool hasWorldLayer() const { SEAM_DEFAULT(); return false; }
    // The world rectangle the square minimaps show (left, bottom, right, top), as the world
    // layer laid its map out; none before that or without a world layer.
    virtual std::optional<std::array<float, 4>> squareMapBounds() const { SEAM_DEFAULT(); return std::nullopt; }
    // Refreshes the level on the blood bar of the view of key, if any.
    virtual void setBloodLevel(int key) { SEAM_DEFAULT(); }
    virtual int getMapType() const { SEAM_DEFAULT(); return 0; }
    // A single game that runs its logic here, with no battle server.
    virtual bool isLocalSingleGame() const { SEAM_DEFAULT(); return false; }
    virtual void setLogicPaused(bool paused) { SEAM_DEFAULT(); }
    // The persisted choice to let the timer pick random skills.
    virtual bool isAutoSelectSkill() const;
    virtual void playSoundEffect(const std::string& event) { SEAM_DEFAULT(); }
    // The HUD's trail from a picked skill to the skill panel.
    virtual void showSelectSkillEffect(float x, float y) { SEAM_DEFAULT(); }
    // The camp of the view of key, -1 without one; whether the world layer has a view of key.
    virtual int getViewCamp(int key) const { SEAM_DEFAULT(); return -1; }
    virtual bool hasView(int key) const { SEAM_DEFAULT(); return false; }
    // The map's revive limit ("V_I_Value_ReviveCount"); -1 is unlimited.
    virtual int getReviveLimit() const { SEAM_DEFAULT(); return -1; }
    // The scene manager's 30-second re-pick countdown.
    virtual void stopRepick() { SEAM_DEFAULT(); }
    // A floating tip of a text id (the network error text when a send is refused).
    virtual void showTip(int textId);

    // --- hero selection: the hero upgrade and enhance stores, the clock, the scene manager ---
    // One hero record of the player, in the hero upgrade store's order.
    struct HeroUpgradeInfo {
        int heroSelectId = 0;  // row of the hero selection table
        int star = 0;
        int trialLevel = 0;
        int64_t trialEndTime = 0;  // server milliseconds; 0 without a trial
    };
    // The player's enhance record of an id, as far as availability needs it.
    struct EnhanceInfo {
        int64_t validTime = 0;  // end of a trial, server milliseconds
        bool inFreeOffer = false;
        bool permanent = false;
        int level = 0;
    };
    virtual std::vector<HeroUpgradeInfo> heroUpgrades() const { SEAM_DEFAULT(); return {}; }
    virtual std::optional<EnhanceInfo> findEnhanceInfo(int enhanceId) const {
        SEAM_DEFAULT();
        return std::nullopt;
    }
    // The enhance id of the carried hero, and the hero selection row of an enhance id.
    virtual int curSelectHeroEnhanceId() const { SEAM_DEFAULT(); return 0; }
    virtual int heroIdForEnhanceId(int enhanceId) const { SEAM_DEFAULT(); return 0; }
    // Server milliseconds.
    virtual int64_t serverTime() const;
    virtual bool isExercise() const;
    // The local player's team in the match.
    virtual int getLocalTeamIndex() const;
    // Map and room type of the player's current map.
    virtual int getRoomMapType() const;
    virtual int getRoomType() const;
    // The waiting box with a text id; hiding it ends only this wait.
    virtual void showWaiting(int textId);
    virtual void hideWaiting();
    // A sound of an id; its instance, which stopSound ends.
    virtual int playSound(int soundId) { SEAM_DEFAULT(); return -1; }
    virtual void stopSound(int instance) { SEAM_DEFAULT(); }

private:
    // This wait's hold on the linking box.
    int m_waitHold = 0;
};
using Controls = korvo_util::Neighbour<ControlLinks>;

// Hands an operation to the battle connection, which numbers and owns it. False when it was
// not taken (logged here).
bool sendBattleOperation(pto::Message* message, bool reliable, const char* what);
