/*
 * Turns what the battle controls do into short text lines a test can compare. Operations they send
 * end up in SentOps, and what they ask of the scene is answered or noted by LinksDouble from
 * fields the test sets beforehand. The fixture puts both doubles in place before each test and
 * withdraws them afterwards. Model events travel the other way, through a LogicEventSystem made
 * fresh for each test.
 */
#pragma once

// The battle controls on their own: the product's layouts, a logic event bus, a recording
// battle connection and a double of the scene's links.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle.pb.h"
#include "testkit/AppWays.h"
#include "battle/ui/ControlLinks.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/base/FileUtils.h"
#include "engine/media/MediaState.h"
#include "events/LogicEventSystem.h"
#include "net/Message.h"
#include "session/SessionLinks.h"

namespace controlstest {

// What the battle connection was handed, in order: "UseSkill 4 -1 false", "NormalAttack false".
struct SentOps : session::BattleLink {
    std::vector<std::string> ops;
    // The answer sendCmd gives. Setting it to false plays a refused send, but the operation is
    // still recorded, since the push comes before the return.
    bool accept = true;
    bool sendCmd(pto::Message* m, bool reliable) override {
        // Takes ownership, so the message is freed on return even when accept is false. Callers
        // must pass a heap object and not touch it afterwards.
        std::unique_ptr<pto::Message> own(m);
        std::string line;
        if (auto* s = pto::message_cast<pto::battle::COperateMessage__UseSkill>(m)) {
            line = "UseSkill " + std::to_string(s->skillindex());
            // The direction is written only when the field is set: skill 4 with -1 gives "UseSkill
            // 4 -1 false", without it "UseSkill 4 false".
            if (s->has_thumbnaildir()) line += " " + std::to_string(s->thumbnaildir());
        } else if (auto* h = pto::message_cast<pto::battle::COperateMessage__AddHero>(m)) {
            line = "AddHero " + std::to_string(h->heroid());
        } else if (auto* p = pto::message_cast<pto::battle::COperateMessage__ChangePet>(m)) {
            line = "ChangePet " + std::to_string(p->petindex());
        } else if (pto::message_cast<pto::battle::COperateMessage__Revive>(m) != nullptr) {
            line = "Revive";
        } else if (auto* a = pto::message_cast<pto::battle::COperateMessage__AddSkill>(m)) {
            line = "AddSkill " + std::to_string(a->skillid());
        } else if (auto* sh = pto::message_cast<pto::battle::COperateMessage__SelectHero>(m)) {
            line = "SelectHero " + std::to_string(sh->selectheroid());
            if (sh->has_heroid()) line += " " + std::to_string(sh->heroid());
        } else if (auto* gm = pto::message_cast<pto::battle::COperateMessage__GMCommand>(m)) {
            line = "GMCommand " + gm->commandstring();
        } else if (pto::message_cast<pto::battle::COperateMessage__NormalAttack>(m) != nullptr) {
            line = "NormalAttack";
        } else {
            // A type not listed above still leaves a line, so an unexpected send shows up when ops
            // is compared.
            line = "other";
        }
        ops.push_back(line + (reliable ? " true" : " false"));
        return accept;
    }
};

// The getters answer from plain fields. Most of the actions share one list, calls, so a test can
// also check the order between different kinds of call.
struct LinksDouble : ControlLinks {
    int selfKey = 7;
    int mainKey = 7;
    Hero* hero = nullptr;
    bool watching = false, fixed = true;
    std::vector<std::string> calls;
    int getSelfViewKey() const override { return selfKey; }
    Hero* getSelfHero() const override { return hero; }
    int getMainHeroKey() const override { return mainKey; }
    bool isWatching() const override { return watching; }
    bool isFixedRocker() const override { return fixed; }
    // The cast drops the fraction, so 2.9 is recorded as "nomana 2" rather than with the six
    // decimals to_string gives a float.
    void showNomanaAni(float v) override { calls.push_back("nomana " + std::to_string(static_cast<int>(v))); }
    void changePlayerView(int key) override { calls.push_back("view " + std::to_string(key)); }
    bool world = true, localSingle = false, autoSelect = false, paused = false;
    int mapType = 1;
    bool hasWorldLayer() const override { return world; }
    void setBloodLevel(int key) override { calls.push_back("level " + std::to_string(key)); }
    int getMapType() const override { return mapType; }
    bool isLocalSingleGame() const override { return localSingle; }
    // Leaves no entry in calls: just the last value is kept, so repeated pauses can't be counted.
    void setLogicPaused(bool p) override { paused = p; }
    bool isAutoSelectSkill() const override { return autoSelect; }
    void showSelectSkillEffect(float, float) override { calls.push_back("trail"); }
    void showTip(int id) override {
        engine::acts::toldPlayer();  // stands in for the tip the player reads
        calls.push_back("tip " + std::to_string(id));
    }
    int seat = 0, reviveLimit = -1;
    std::map<int, int> viewCamps;  // the world layer's views: key to camp
    int getLocalSeatIndex() const override { return seat; }
    // A key without a view gives -1. The lookup is guarded because at() throws on a missing key.
    int getViewCamp(int key) const override { return viewCamps.count(key) ? viewCamps.at(key) : -1; }
    bool hasView(int key) const override { return viewCamps.count(key) != 0; }
    int getReviveLimit() const override { return reviveLimit; }
    void stopRepick() override { calls.push_back("stopRepick"); }
    // Hero selection.
    std::vector<HeroUpgradeInfo> heroes;
    std::map<int, EnhanceInfo> enhances;
    // The clock stands still until a test changes it, which keeps countdowns repeatable.
    int64_t now = 1000000;
    bool exercise = false;
    int team = 0, roomMapType = 1, roomType = 1, carriedEnhance = 0, nextVoice = 100;
    std::map<int, int> heroForEnhance;
    std::vector<HeroUpgradeInfo> heroUpgrades() const override { return heroes; }
    // An unknown id gives an empty optional, a known one a copy of the stored row.
    std::optional<EnhanceInfo> findEnhanceInfo(int id) const override {
        if (!enhances.count(id)) return std::nullopt;
        return enhances.at(id);
    }
    int curSelectHeroEnhanceId() const override { return carriedEnhance; }
    int heroIdForEnhanceId(int e) const override { return heroForEnhance.count(e) ? heroForEnhance.at(e) : 0; }
    int64_t serverTime() const override { return now; }
    bool isExercise() const override { return exercise; }
    int getLocalTeamIndex() const override { return team; }
    int getRoomMapType() const override { return roomMapType; }
    int getRoomType() const override { return roomType; }
    void showWaiting(int id) override { calls.push_back("wait " + std::to_string(id)); }
    void hideWaiting() override { calls.push_back("unwait"); }
    int playSound(int id) override {
        calls.push_back("play " + std::to_string(id));
        // Each call hands out a new instance number, 100 first and then 101, so a later "stop 101"
        // tells which sound was stopped.
        return nextVoice++;
    }
    void stopSound(int instance) override { calls.push_back("stop " + std::to_string(instance)); }
    // Pointers the double does not own. This map is separate from viewCamps: filling it alone
    // leaves hasView false and getViewCamp at -1.
    std::map<int, ViewEntity*> views;
    ViewEntity* getViewByKey(int key) const override { return views.count(key) ? views.at(key) : nullptr; }
    std::optional<std::array<float, 4>> bounds;  // the world layer's minimap rectangle
    std::optional<std::array<float, 4>> squareMapBounds() const override { return bounds; }
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance().reset();
        auto& fu = engine::FileUtils::getInstance();
        // Root and paths must be read before they are overwritten below, because TearDown puts
        // these values back for the tests that follow.
        savedRoot_ = fu.getResourceRoot();
        savedPaths_ = fu.getSearchPaths();
        std::string root = std::string(TRESK_SOURCE_DIR) + "/res";
        fu.setResourceRoot(root);
        fu.setSearchPaths({root, std::string(TRESK_SOURCE_DIR) + "/tests/fixtures"});
        engine::resetMediaState();
        events_ = std::make_unique<LogicEventSystem>();
        session::BattleLink::swap(&sent);
        Controls::swap(&links);
    }
    void TearDown() override {
        // Both doubles are members and die with the fixture, so their pointers are withdrawn
        // before that.
        Controls::install(nullptr);
        session::BattleLink::install(nullptr);
        engine::Director::getInstance().reset();
        // Comes after the director's reset, so the event system still exists while the scene is
        // taken down.
        events_.reset();
        engine::resetMediaState();
        auto& fu = engine::FileUtils::getInstance();
        fu.setResourceRoot(savedRoot_);
        fu.setSearchPaths(savedPaths_);
    }
    // Fires a function event as the model would, inside a scene step. The param text is passed on
    // unparsed; key 7 matches the default selfKey of the links.
    void fireEntityFunc(int key, int id, const std::string& param) {
        EntityFunctionEventArgs a;
        a.entityKey = key;
        a.eventId = id;
        a.param = param;
        tresk::testsupport::asSceneStep([&] { events_->EntityFunctionView.FireEvent(a, true); });
    }

    SentOps sent;
    LinksDouble links;
    // Null again once TearDown has run, so a derived fixture has to unregister its handlers before
    // calling the base TearDown.
    std::unique_ptr<LogicEventSystem> events_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

}  // namespace controlstest
