#pragma once

// What the battle controls need from the battle scene, its world layer and the HUD, none of
// which is built yet: the main hero view, the followed hero, the watching flag and the
// view switch. The scene installs its own at start-up; tests a double. Operations go out
// through the battle connection's installed link.

#include <string>

#include "util/Neighbour.h"

class Hero;
namespace pto {
class Message;
}

class ControlLinks {
public:
    virtual ~ControlLinks() = default;
    // Key of the world layer's own hero view (`selfView`), -1 without scene, layer or view.
    virtual int getSelfViewKey() const { return -1; }
    // The hero entity behind that view, null when there is none.
    virtual Hero* getSelfHero() const { return nullptr; }
    // The world layer's followed hero key (`mainHeroKey`), -1 when none.
    virtual int getMainHeroKey() const { return -1; }
    // The client observes a match or plays a replay.
    virtual bool isWatching() const { return false; }
    // The persisted rocker setting; fixed unless the player chose floating.
    virtual bool isFixedRocker() const;
    virtual bool isWideScreen() const { return false; }
    // Plays the no-energy animation on the own hero view.
    virtual void showNomanaAni(float value) {}
    // The scene follows another player.
    virtual void changePlayerView(int key) {}
    // The local player's seat in the match.
    virtual int getLocalSeatIndex() const { return 0; }

    // --- the battle scene ---
    virtual bool hasWorldLayer() const { return false; }
    // Refreshes the level on the blood bar of the view of key, if any.
    virtual void setBloodLevel(int key) {}
    virtual int getMapType() const { return 0; }
    // A single game that runs its logic here, with no battle server.
    virtual bool isLocalSingleGame() const { return false; }
    virtual void setLogicPaused(bool paused) {}
    // The persisted choice to let the timer pick random skills.
    virtual bool isAutoSelectSkill() const;
    virtual void playSoundEffect(const std::string& event) {}
    // The HUD's trail from a picked skill to the skill panel.
    virtual void showSelectSkillEffect(float x, float y) {}
    // The camp of the view of key, -1 without one; whether the world layer has a view of key.
    virtual int getViewCamp(int key) const { return -1; }
    virtual bool hasView(int key) const { return false; }
    // The map's revive limit ("V_I_Value_ReviveCount"); -1 is unlimited.
    virtual int getReviveLimit() const { return -1; }
    // The scene manager's 30-second re-pick countdown.
    virtual void stopRepick() {}
    // A floating tip of a text id (the network error text when a send is refused).
    virtual void showTip(int textId);
};
using Controls = korvo_util::Neighbour<ControlLinks>;

// Hands an operation to the battle connection, which numbers and owns it. False when it was
// not taken (logged here).
bool sendBattleOperation(pto::Message* message, bool reliable, const char* what);
