/*
 * Tests here drive a HUD by firing match events and stepping frames, then check what it sent to
 * the battle connection or asked of the scene. SetUp swaps a richer scene double over the base
 * fixture's and adds the connection double. worldWithHero builds the model, the layer, the hero's
 * view and the HUD in that order, while makeChatHud needs only player records and texts. Teardown
 * runs the other way, with the HUD leaving before the world layer it looks up.
 */
#pragma once

// The HUD with a world layer and the main hero's view over a match world, the operations it
// hands the battle connection, texts by id and a scene double that records the calls the
// reactions make upward.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle.pb.h"
#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Hero.h"
#include "battle/view/GameLayer.h"
#include "battle/view/ViewEntity.h"
#include "config/common/CommonRecords.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "net/Message.h"
#include "session/SessionLinks.h"
#include "tests/battle_ui/HudFixture.h"
#include "ui/common/PopBoxesManager.h"

namespace hudtest {

// What the battle connection was handed: the kind and the chat fields.
struct OpsDouble : session::BattleLink {
    struct Op {
        // Some kinds carry their argument after a space, as in "UseSkill 2", so a test can compare
        // one string. The chat fields keep their defaults for every kind but "BattleChat".
        std::string kind;
        std::string chat;
        uint32_t camp = 0;
        int chatType = 0;
        std::string extra;
        bool reliable = false;
    };
    std::vector<Op> ops;
    // Set to false to make sends report failure; the operation is recorded either way.
    bool accept = true;
    bool sendCmd(pto::Message* m, bool reliable) override {
        // Takes ownership of the message, so it is freed on return whichever branch runs. What a
        // test needs later must be copied into the Op.
        std::unique_ptr<pto::Message> own(m);
        Op op;
        op.reliable = reliable;
        if (auto* c = pto::message_cast<pto::battle::COperateMessage__BattleChat>(m)) {
            op.kind = "BattleChat";
            op.chat = c->chatmsg();
            op.camp = c->camp();
            op.chatType = static_cast<int>(c->chattype());
            op.extra = c->extramparm();
        } else if (pto::message_cast<pto::battle::COperateMessage__OpenMic>(m)) {
            op.kind = "OpenMic";
        } else if (auto* g = pto::message_cast<pto::battle::COperateMessage__GMCommand>(m)) {
            op.kind = "GMCommand " + g->commandstring();
        } else if (auto* s = pto::message_cast<pto::battle::COperateMessage__UseSkill>(m)) {
            op.kind = "UseSkill " + std::to_string(s->skillindex());
        } else if (pto::message_cast<pto::battle::COperateMessage__Revive>(m)) {
            op.kind = "Revive";
        } else {
            // Kinds without a branch above are still recorded, so the number of entries equals the
            // number of sends.
            op.kind = "other";
        }
        ops.push_back(op);
        return accept;
    }
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const auto& o : ops) out.push_back(o.kind);
        return out;
    }
};

// These calls go to their own counters and not to `calls`, so count() does not see them.
// hasWorldLayer is true even when the fixture has built no world.
struct ReactionScene : SceneDouble {
    int revives = 0, gameOvers = 0;
    std::vector<int> soundIds;
    bool hasWorldLayer() const override { return true; }
    void reviveSelf() override { ++revives; }
    void singleGameOver() override { ++gameOvers; }
    void playSoundById(int id) override { soundIds.push_back(id); }
};

inline void addUiText(int id, const std::string& t) {
    auto* r = new config::common::TipsModule();
    // The row id is built from the text id: 63 becomes 630180 and 64 becomes 640180.
    r->Id = id * 10000 + 180;
    r->Text = t;
    zeph::xconf::TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), r);
}

class HudReactionTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // Must follow the base SetUp, which installs `scene`. From here on the HUD talks to
        // `rscene`, so tests set their flags on that one; changes to `scene` have no effect.
        ViewScene::swap(&rscene);
        session::BattleLink::swap(&ops);
    }
    void TearDown() override {
        if (hud) {
            // The HUD goes with the battle scene's leave.
            tresk::testsupport::asSceneLeave([this] {
                hud->deInit();
                hud->removeFromParent();
            });
            hud = nullptr;
        }
        if (world) {
            world->deInit();
            world->removeFromParent();
            world = nullptr;
        }
        if (boxes) {
            // deInit needs the live instance, so it comes before destroy; the pointer is then
            // cleared because it no longer refers to anything usable.
            boxes->deInit();
            PopBoxesManager::destroy();
            boxes = nullptr;
        }
        // `ops` is a member of this fixture, so the link must be gone before the fixture is
        // destroyed.
        session::BattleLink::install(nullptr);
        HudTest::TearDown();
    }
    // A world layer over a match world with the own hero (seat kSeat, camp 1) as main hero.
    Hero* worldWithHero(int mapType = 2, const std::string& params = "{}", bool single = false) {
        bm = makeMatchWorld(single, mapType, params);
        // Sets the row and the current map info to the same type and parameters as the match
        // world, replacing the default map from SetUp.
        useMap(mapType, params);
        world = GameLayer::create();
        stage->addChild(world);
        EXPECT_TRUE(world->initBackground(std::string(TRESK_FIXTURES) + "/battle/ground.tmx", engine::Size(2560, 2560)));
        world->initMap_Common();
        PlayInfo* own = addPlayerWithHero(bm, kSeat, 1);
        // The expectation below does not stop the helper, so a failed cast still returns null to
        // the test.
        auto* hero = dynamic_cast<Hero*>(bm->findEntityByKey(own->common.key));
        EXPECT_NE(hero, nullptr);
        // The creation event is fired by hand so that the layer can build the hero's view before
        // the hero's key is made the main one.
        CreateEntityEventArgs created;
        created.entity = hero;
        tresk::testsupport::asSceneStep([&] { events_->EntityCreate.FireEvent(created, true); });
        tresk::testsupport::asSceneStep([&] { world->setMainHeroKey(own->common.key); });
        // The HUD is built before the links are installed, so it can look up this world only once
        // useWorld has run.
        makeHud();
        useWorld(world);
        return hero;
    }
    // Another hero with a view, in the given camp.
    int otherHero(int seat, int camp) {
        // Needs the match world from worldWithHero. The returned entity key is what fireEntityFunc
        // and the view lookups take.
        PlayInfo* p = addPlayerWithHero(bm, seat, camp);
        CreateEntityEventArgs created;
        created.entity = bm->findEntityByKey(p->common.key);
        tresk::testsupport::asSceneStep([&] { events_->EntityCreate.FireEvent(created, true); });
        return p->common.key;
    }
    void startBoxes() {
        // Keeping the pointer is what makes TearDown shut the manager down; tests that never call
        // this leave it untouched.
        boxes = PopBoxesManager::Instance();
        tresk::testsupport::asSceneEntry([&] { boxes->init(); });
    }
    void step(float dt, int n = 1) {
        // dt is the length of each frame, not the total: step(0.1f, 5) runs five frames and
        // advances 0.5.
        for (int i = 0; i < n; ++i) engine::Director::getInstance().mainLoop(dt);
    }
    void fireEntityFunc(int key, int id, const std::string& params) {
        EntityFunctionEventArgs a;
        a.entityKey = key;
        a.eventId = id;
        a.param = params;
        tresk::testsupport::asSceneStep([&] { events_->EntityFunctionView.FireEvent(a, true); });
    }
    // The HUD over the chat's two channels, the own seat (camp 1) named `ownName` and a foe's
    // (seat 2, camp 2).
    void makeChatHud(const std::string& ownName) {
        // Texts and player records go in before the HUD is made, so they are already there when it
        // is built.
        addUiText(63, "All");
        addUiText(64, "Team");
        addRecord(kSeat, 10, 1)->common.nickName = ownName;
        addRecord(2, 20, 2)->common.nickName = "foe";
        makeHud();
    }
    std::vector<std::string> chatLines() const {
        std::vector<std::string> out;
        for (engine::ui::Widget* w : hud->chatList->getItems()) out.push_back(textOf(w->getChildByName("Text")));
        return out;
    }

    ReactionScene rscene;
    OpsDouble ops;
    BattleManager* bm = nullptr;
    GameLayer* world = nullptr;
    PopBoxesManager* boxes = nullptr;
};

}  // namespace hudtest
