#pragma once

// What the pet screens' benches share: the store and coin-bar double, the touch, tip and
// confirm-box readers their tests use, the pet fighting state message and a stage's stay prize.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/DoorKeyRing.h"
#include "config/TableConfigs.h"
#include "testkit/AppWays.h"
#include "config/TableRows.h"
#include "config/petfight/PveStageRecords.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "logic/logic.pb.h"
#include "data/LogicLink.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/Node.h"
#include "tests/support/OpenedWindows.h"
#include "ui/neighbours/ActivityRoomCalls.h"

namespace petfightkit {

// Records the coin bars made and the store pages opened.
struct RecordingRooms : ui::neighbours::ActivityRoomCalls {
    std::vector<std::string> calls;
    engine::Node* createCoinBar(int a, int b, int c) override {
        calls.push_back("CoinBar " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
        return engine::Node::create();
    }
    void openNewStorePublic(int first, int second, int item, bool flag) override {
        calls.push_back("Store " + std::to_string(first) + " " + std::to_string(second) + " " +
                        std::to_string(item) + (flag ? " true" : " false"));
    }
};

// The test's scene stands in for one that hosts the hub (the lobby or the pet fighting scene):
// it declares their leave messages.
inline void hostsTheHub(engine::Scene* scene) { scene->setLeaveMessages(CPetFightingModel::hubLeaveMessages()); }

// A stand-in for the hub the pet screens open on: a window of the hub's class on the scene, named
// as the lobby names its hub.
inline engine::Node* hubStandIn(engine::Node* scene, int z) {
    return tresk::testsupport::standInWindowOnScene(scene, "CPetFightingIdle", "CPetFightingIdleView", z);
}

// A marker sent last arrives last: the test's own word on the connection, sent as a press of no
// scene sends one (the scene may be cut by then), so what the app sent before it is at the server.
template <class M>
bool sendAsMarker(const M& marker) {
    const engine::acts::Scope press = engine::acts::Scope::launch(engine::doors::key(), "the sent-order marker");
    return data::LogicLink::send(marker);
}
inline bool sendOrderMarker() { return sendAsMarker(pto::logic::CResetPetFightPveLoseNum()); }

// A battle's result kept by the pet fight store, as its ask kind hands it over in the handling of
// the message, for a test that then runs the asker's reaction itself.
template <class M>
void keepBattle(const M& reply) {
    tresk::testsupport::asHandlingOf(reply.GetTypeName(), [&] { CPetFightingModel::Instance()->keepBattle(reply); });
}

struct Widgets {
    static void press(engine::Node* n) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(static_cast<bool>(w->getTouchEventListener()));
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, engine::ui::TouchEventType::Began); });
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, engine::ui::TouchEventType::Ended); });
    }
    static std::string textOf(engine::Node* n) { return nodes::getText(n); }
    static bool enabled(engine::Node* n) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        return w != nullptr && w->isEnabled();
    }
    static bool bright(engine::Node* n) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        return w != nullptr && w->isBright();
    }
    static std::string tip() {
        MessageTip* t = MessageTip::getInstance();
        if (t == nullptr || t->getRoot() == nullptr) return "";
        return textOf(t->getRoot()->getChildByPath("Root/Cell/Tips"));
    }
    static ConfirmBox* box() { return PopBoxesManager::Instance()->m_pConfirmBox; }
    static bool boxShown() { return box() != nullptr && box()->isVisible(); }
    static std::string boxText() {
        return box() != nullptr ? nodes::getText(nodes::child(box()->getRoot(), "Root/Wnd/Tips")) : "";
    }
};

// Sprite frames of these names, so that image views keep the frame they are given; gone with
// the object.
struct Frames {
    std::vector<std::string> names;
    explicit Frames(std::vector<std::string> list) : names(std::move(list)) {
        for (const auto& n : names)
            engine::SpriteFrameCache::getInstance().addSpriteFrame(
                engine::SpriteFrame::create("Gui/editor.png", engine::Rect(0, 0, 10, 10)), n);
    }
    ~Frames() {
        for (const auto& n : names) engine::SpriteFrameCache::getInstance().removeSpriteFrameByName(n);
    }
};

// A card of a card sync, unlocked and not carried; power 0 gives none, level 0 is known but not owned.
inline void addCard(pto::logic::SSyncEnhanceInfo& m, int id, int power = 0, int level = 1) {
    auto* e = m.add_enhanceinfos();
    e->set_uid(static_cast<uint32_t>(id));
    e->set_level(static_cast<uint32_t>(level));
    e->set_curlevelpourtimes(0);
    e->set_unlocked(true);
    e->set_choosedsite(-1);
    if (power > 0) e->set_fightpower(static_cast<uint32_t>(power));
}

// A full card sync: these cards, each as addCard makes it, and no other.
inline pto::logic::SSyncEnhanceInfo cardSync(const std::vector<int>& ids) {
    pto::logic::SSyncEnhanceInfo m;
    for (int id : ids) addCard(m, id);
    return m;
}

struct Stage {
    int map, stage, difficulty;
};

inline void put(pto::logic::PetFightPveStage* s, const Stage& st) {
    s->set_stageid(static_cast<uint32_t>(st.map));
    s->set_substageid(static_cast<uint32_t>(st.stage));
    s->set_difficult(static_cast<pto::logic::PET_FIGHT_DIFFICULT>(st.difficulty));
}

// The pet fighting state message: progress per difficulty, a stay and a search (stamps in
// server milliseconds, 0 for none), one team of the given pets and hero card.
inline pto::logic::SPetFightArrayInfo arrayInfo(const std::vector<Stage>& progress, Stage stay, int64_t stayStamp,
                                                Stage search, int64_t searchStamp, int heroCard,
                                                const std::vector<int>& teamPets = {}, float hp = 0.f) {
    pto::logic::SPetFightArrayInfo m;
    for (const Stage& p : progress) put(m.add_pveprogress(), p);
    put(m.mutable_pvestaystage(), stay);
    m.set_pvestaystamp(static_cast<uint64_t>(stayStamp));
    put(m.mutable_searchstage(), search);
    m.set_startsearchstamp(static_cast<uint64_t>(searchStamp));
    auto* team = m.add_infos();
    team->set_idx(0);
    team->add_heroids(heroCard);
    for (int id : teamPets) team->add_petids(id);
    team->set_hp(hp);
    m.set_useteamidx(0);
    return m;
}

// A stay prize row of box intervals and hourly rates, given to a stage row.
inline void stayPrize(int stageRow, int prizeRow, const std::vector<int32_t>& intervals, int expPerHour = 0,
                      int goldPerHour = 0) {
    auto* p = configrows::row<config::petfight::PveStageStayPrize>(prizeRow);
    p->BoxSeconds = intervals;
    p->ExpPerHour = expPerHour;
    p->GoldPerHour = goldPerHour;
    const_cast<config::petfight::PveStageConfig*>(
        zeph::xconf::TableConfigs::get<config::petfight::PveStageConfig>(stageRow))
        ->StayPrize = p;
}

}  // namespace petfightkit
