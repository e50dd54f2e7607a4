/*
 * Puts the client's stores, the growth screen and a loopback server in one process, so a test can
 * play both the server and the player. The constructor fills the config tables, starts the links
 * and stores, and connects. A test then sends its frames with cards(), growth(), items() and
 * team(), opens the screen with open() and touches its nodes. Requests come back through lvups()
 * and stepups(), and answerLevel() and answerStep() reply to them. Growth has to be sent after the
 * cards it belongs to, because a card sync drops it. The destructor takes the screens down before
 * the stores and tables they read.
 */
#pragma once

// The pet growth screen's bench: the app's links on a loopback server; pet cards, their growth,
// the bag and the pet team filled by server frames; one level group (levels 1 to 30, 100
// experience each), one step group (step 0 for levels 1 to 9, step 1 for 10 to 19, step 2 for
// 20 to 29, each with three costs) and pet data rows with two skills.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/AppLinks.h"
#include "config/TableConfigs.h"
#include "config/TableRows.h"
#include "config/common/CommonRecords.h"
#include "config/item/ItemRecords.h"
#include "config/pet/PetRecords.h"
#include "config/petfight/PetFightRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "backpack/backpack.pb.h"
#include "data/DataStores.h"
#include "data/LogicLink.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/Director.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "logic/logic.pb.h"
#include "tests/petfight/PetFightTestKit.h"
#include "tests/support/ScreenTestHarness.h"
#include "testkit/AppWays.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/petfight/CPetFightingPetGrowUp.h"
#include "ui/features/petfight/CPetGrowUpStepSucc.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetFightWindowCalls.h"
#include "ui/scene/SceneManager.h"

namespace petgrowup {

using configrows::row;
using engine::ui::TouchEventType;
using tresk::testsupport::ScreenTestHarness;
using ui::neighbours::Neighbour;

inline constexpr int kPet = 4000170;  // pets 4000170, 4010170, ...
inline constexpr int kLevelGroup = 7;
inline constexpr int kStepGroup = 8;
inline constexpr int kMaterial = 910440110;
inline constexpr int kCostA = 910450110;
inline constexpr int kCostB = 910460110;
inline constexpr int kCoin = 10110;
// Message ids under which the harness looks up the sent CPetLvup and CPetStepup frames.
inline constexpr int kLvupId = 9000;
inline constexpr int kStepupId = 9002;

// A larger index gives a larger card id, so at equal power and outside the team the grid lists
// pets in index order.
inline int pet(int i) { return kPet + 10000 * i; }

// One pet card: its grade, server power, dimension values (Speed, Defence, Dodge, Morale).
struct PetSpec {
    int grade = 5;
    int power = 100;
    // The zero Morale is deliberate input: when no owned pet has the dimension, the screen
    // disables that filter tab.
    int dims[4] = {1, 1, 1, 0};
    int level = 1;  // 0: a card the player has not got yet
};

// A pet's growth as the server reports it.
struct Growth {
    int lv = 1;
    int step = 0;
    int exp = 0;
    // Index into the two skills of the bench: 1 shows "skill 1", while 7 lies outside the list and
    // leaves the layout's text.
    int skillLv = 0;
};

class PetGrowUpTest : public ::testing::Test {
protected:
    PetGrowUpTest() {
        tresk::testsupport::addUiText(16006, "no material");
        tresk::testsupport::addUiText(16007, "no step");
        tresk::testsupport::addUiText(3004, "not sent");
        tresk::testsupport::addUiText(92009, "Lv.#1/#2");
        tresk::testsupport::addUiText(92017, "pieces");
        for (int lv = 1; lv <= 30; ++lv) {
            auto* r = row<config::pet::PetLevelupConfig>(70000 + lv);
            r->LevelGroup = kLevelGroup;
            r->Level = lv;
            r->Exp = 100;
            // Power rises by 10 a level, so a pet of level 5 sees a gain of "+10" on the level
            // page.
            r->FightPower = 10 * lv;
        }
        // Neighbouring steps share their border level: a pet at level 10 and step 0 shows
        // "Lv.10/10" and waits for its step-up, and the answer turns that into "Lv.10/20".
        stepRow(0, 1, 10, {{kCostA, 2}, {kCostB, 3}, {kCoin, 500}}, 100, "01");
        stepRow(1, 10, 20, {{kCostA, 4}, {kCostB, 6}, {kCoin, 900}}, 150, "0125");
        // The power 120 is below the 150 of step 1 on purpose: the page must show "+0" for this
        // step-up, not a loss of 30.
        stepRow(2, 20, 30, {{kCostA, 8}, {kCostB, 9}, {kCoin, 990}}, 120, "11111112");
        for (int id : {kCostA, kCostB, kCoin, kMaterial}) row<config::item::BaseItemConfig>(id);
        for (int s = 0; s < 2; ++s) {
            auto* skill = row<config::petfight::UserPetSkillConfig>(60000 + s);
            skill->Description = "skill " + std::to_string(s);
            skills.push_back(skill);
        }

        app::installLinks();
        data::DataStores::init();
        data::DataStores::clearData();
        // Destroying before Init gives each test a fresh manager, without card records left by the
        // test before it.
        CEnhanceMgr::destroyInstance();
        CEnhanceMgr::Instance()->Init();
        scene = uitest::TestCommonScene::create();
        scene->setLeaveMessages(CPetFightingModel::hubLeaveMessages());  // as the scenes that host the hub
        h.runScene(scene);
        tresk::testsupport::asSceneEntry([] { PopBoxesManager::Instance()->init(); });
        // A fatal ASSERT cannot be used in a constructor. A failed connection is therefore only
        // recorded, and the test body still runs.
        EXPECT_TRUE(h.connect());
    }
    ~PetGrowUpTest() override {
        // The screens leave while the stores, links and config rows still exist; the calls below
        // then take those away. The harness is a member, so it outlives this whole body.
        tresk::testsupport::asSceneLeave([this] { scene->removeAllChildren(); });
        h.step();
        PopBoxesManager::Instance()->deInit();
        data::DataStores::clearData();
        data::DataStores::deInit();
        CEnhanceMgr::destroyInstance();
        app::uninstallLinks();
        SceneManager::destroyInstance();
        MessageTip::deinit();
        // Frees the rows, after which the pointers in `skills` and those between rows dangle.
        // Nothing may read a row past this point.
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }

    static CPetFightingModel& model() { return *CPetFightingModel::Instance(); }
    // The row of that id, made on first use.
    template <class T>
    static T* rowAt(int id) {
        // An existing row is edited in place, so a second cards() call changes the rows that other
        // rows already point to. The table hands out const pointers, hence the cast.
        if (const T* r = zeph::xconf::TableConfigs::get<T>(id)) return const_cast<T*>(r);
        return row<T>(id);
    }

    // The order of the costs matters: the first two fill Item_1 and Item_2 of the level page, and
    // the third is the number on the button, 500 for step 0.
    static void stepRow(int step, int minLevel, int maxLevel, const std::vector<std::pair<int, int>>& costs, int power,
                        const std::string& stars) {
        auto* r = row<config::pet::PetStepupConfig>(80000 + step);
        r->StepGroup = kStepGroup;
        r->Step = step;
        r->MinLevel = minLevel;
        r->MaxLevel = maxLevel;
        r->FightPower = power;
        // One digit per star, picking its picture: the popup draws "0125" as star_0, star_1,
        // star_2, star_2 (5 is held to 2) and hides the fifth star.
        r->Stars = stars;
        for (auto [item, count] : costs) {
            auto c = std::make_unique<config::pet::PetStepupConfig::StepUpCost>();
            c->Item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(item);
            if (c->Item == nullptr) c->Item = row<config::item::BaseItemConfig>(item);
            c->Count = count;
            r->Costs.push_back(std::move(c));
        }
    }
    // Unlike rowAt(), this makes no row: it is for steps 0 to 2, which the constructor created.
    // Tests edit the result to vary a step.
    static config::pet::PetStepupConfig* step(int s) {
        return const_cast<config::pet::PetStepupConfig*>(
            zeph::xconf::TableConfigs::get<config::pet::PetStepupConfig>(80000 + s));
    }

    template <class M>
    void serverSends(const M& m) {
        // A failed ASSERT leaves only this helper; the calling test goes on with the old state.
        ASSERT_TRUE(h.deliver(data::LogicLink::idOf<M>(), m));
        h.handleAll();
    }
    // The cards, their tables and the player's records of them (a later call replaces them).
    void cards(const std::vector<PetSpec>& pets) {
        // The sync rebuilds the records without their growth: a pet at 30/100 shows 0/100 until
        // growth() is called again. Pointers from record() must be fetched anew as well.
        pto::logic::SSyncEnhanceInfo m;
        for (size_t i = 0; i < pets.size(); ++i) {
            const int id = pet(static_cast<int>(i));
            const PetSpec& p = pets[i];
            auto* data = rowAt<config::petfight::PetDataConfig>(50000 + static_cast<int>(i));
            data->ClassValue1 = p.dims[0];
            data->ClassValue2 = p.dims[1];
            data->ClassValue3 = p.dims[2];
            data->ClassValue4 = p.dims[3];
            data->Skills = {skills[0], skills[1]};
            auto* level = rowAt<config::skill::EnhanceLevelConfig>(30000 + static_cast<int>(i));
            // The second value is what the screen takes as the pet's grade; from 4 up the pet has
            // a life page, from 6 up also the memories button.
            level->Costs = {3, p.grade, 0, 0, 0};
            level->HeroConfigId = data->Id;
            auto* c = rowAt<config::skill::EnhanceConfig>(id);
            c->CardType = 105;
            c->CardClass = 105;
            c->Name = "pet " + std::to_string(i);
            // Ties the card to the level and step rows made in the constructor; without these
            // groups the growth rows would not belong to it.
            c->PetGrowth = {kLevelGroup, kStepGroup, 0, 0};
            c->Levels = {level};
            auto* e = m.add_enhanceinfos();
            e->set_uid(static_cast<uint32_t>(id));
            e->set_level(static_cast<uint32_t>(p.level));
            e->set_curlevelpourtimes(0);
            e->set_unlocked(true);
            e->set_choosedsite(-1);
            e->set_fightpower(static_cast<uint32_t>(p.power));
        }
        serverSends(m);
        // Both resets follow the sync, when the store already holds the new records.
        model().resetAllPets();
        model().resetUnLockPets();
    }
    // Reports one pet and leaves the growth of the others alone, so several pets take one call
    // each.
    void growth(int i, const Growth& g) {
        pto::logic::SPetGrowthInfo m;
        auto* p = m.add_petgrowth();
        p->set_enhanceuid(static_cast<uint32_t>(pet(i)));
        p->set_lv(static_cast<uint32_t>(g.lv));
        p->set_step(static_cast<uint32_t>(g.step));
        p->set_skilllv(static_cast<uint32_t>(g.skillLv));
        p->set_exp(static_cast<uint32_t>(g.exp));
        // With these four at 0 the level page shows the card's own dimension values, such as 1 for
        // Speed.
        p->set_dodge(0);
        p->set_defence(0);
        p->set_morale(0);
        p->set_speed(0);
        p->set_repeatcostnum(0);
        serverSends(m);
    }
    // The numbers are totals, not additions: sending 3 and later 7 of kCostB shows "7/6", not
    // "10/6".
    void items(const std::map<int, int>& counts) {
        pto::backpack::SSynItem m;
        for (auto [id, n] : counts) {
            auto* info = m.add_info();
            info->set_itemid(static_cast<uint32_t>(id));
            info->set_itemnum(static_cast<uint32_t>(n));
        }
        m.set_shownewitem(false);
        serverSends(m);
    }
    // Team 0 (the one in use) of these pets.
    void team(const std::vector<int>& pets) {
        pto::logic::SPetFightArrayInfo m;
        auto* t = m.add_infos();
        t->set_idx(0);
        for (int i : pets) t->add_petids(static_cast<uint32_t>(pet(i)));
        m.set_useteamidx(0);
        serverSends(m);
    }
    // `lv` and `exp` are the state after the level-up: feeding 50 at level 5 with 50/100 is
    // answered with 6 and 0. No request is checked for, so a test can also send an answer late.
    void answerLevel(int i, int lv, int exp) {
        pto::logic::SPetLvup m;
        m.set_enhanceuid(static_cast<uint32_t>(pet(i)));
        m.set_lv(static_cast<uint32_t>(lv));
        m.set_exp(static_cast<uint32_t>(exp));
        serverSends(m);
    }
    void answerStep(int i, int s) {
        pto::logic::SPetStepup m;
        m.set_enhanceuid(static_cast<uint32_t>(pet(i)));
        m.set_step(static_cast<uint32_t>(s));
        serverSends(m);
    }

    // The screen as the app opens it, whole on its arguments, on the scene.
    // Opens the screen as its opener's button does: in a press of the scene.
    CPetFightingPetGrowUp* open(int teamIndex = 0, const SEnhanceInfoWithConfig* wished = nullptr, int page = 0) {
        // The guard lives until the function returns, so making the screen and adding it to the
        // scene count as one press.
        const auto press = tresk::testsupport::pressOf(scene);
        // Id 0 means no wished pet; the screen then selects the first pet of the grid.
        const int petId = wished != nullptr ? wished->storeId() : 0;
        engine::Node* w = ui::neighbours::WindowMakers::open(CPetFightingPetGrowUp::kClassName, scene, teamIndex, petId, page);
        auto* screen = dynamic_cast<CPetFightingPetGrowUp*>(w);
        EXPECT_NE(screen, nullptr);
        if (screen == nullptr) return nullptr;
        // Tests find the screen, or see that it has closed, by this name. Level 10 keeps it below
        // the step-up popup, which is added at 20.
        scene->addChild(screen, 10, CPetFightingPetGrowUp::kClassName);
        return screen;
    }
    static SEnhanceInfoWithConfig* record(int i) { return CEnhanceMgr::Instance()->FindEnhanceInfoByID(pet(i)); }

    static engine::Node* node(engine::Node* root, const std::string& path) {
        // A wrong path fails the test and names the path, but null still comes back, so callers
        // that go on must cope with it.
        engine::Node* n = root != nullptr ? root->getChildByPath(path) : nullptr;
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    static engine::Node* node(CPetFightingPetGrowUp* s, const std::string& path) { return node(s->getRoot(), path); }
    static bool shown(CPetFightingPetGrowUp* s, const std::string& path) {
        engine::Node* n = node(s, path);
        return n != nullptr && n->isVisible();
    }
    static std::string textOf(engine::Node* n) {
        if (auto* t = dynamic_cast<engine::ui::Text*>(n)) return t->getString();
        return "<no text>";
    }
    static std::string textAt(CPetFightingPetGrowUp* s, const std::string& path) { return textOf(node(s, path)); }
    static void touch(engine::Node* n, TouchEventType phase) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(static_cast<bool>(w->getTouchEventListener()));
        // Calls the listener directly, without hit testing or a look at visibility. A test can so
        // press a hidden button, as with the life page button of a grade 3 pet, and see that the
        // screen itself refuses.
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, phase); });
    }
    // No frame runs between the two phases, so the hold timer cannot tick and this is always a
    // tap.
    static void press(engine::Node* n) {
        touch(n, TouchEventType::Began);
        touch(n, TouchEventType::Ended);
    }
    engine::Node* upButton(CPetFightingPetGrowUp* s) { return node(s, "Root/Panel_LevelTab/Btn_LevelUp"); }
    std::string tip() {
        MessageTip* t = MessageTip::getInstance();
        // A tip stays readable after its cause, so tests that expect "" call MessageTip::deinit()
        // first.
        if (t == nullptr || t->getRoot() == nullptr) return "";
        return textOf(t->getRoot()->getChildByPath("Root/Cell/Tips"));
    }
    // The level-up requests the server received so far (each waited for up to `count`).
    std::vector<pto::logic::CPetLvup> lvups(size_t count = 0) {
        // `count` is the total since the test began: the second request is awaited with lvups(2).
        // With 0 nothing is awaited, so call flush() first when proving that nothing was sent.
        if (count > 0) {
            EXPECT_TRUE(h.waitForSent(kLvupId, count));
        }
        return h.sentOf<pto::logic::CPetLvup>(kLvupId);
    }
    std::vector<pto::logic::CPetStepup> stepups(size_t count = 0) {
        if (count > 0) {
            EXPECT_TRUE(h.waitForSent(kStepupId, count));
        }
        return h.sentOf<pto::logic::CPetStepup>(kStepupId);
    }
    // Every earlier send has reached the server once this marker has.
    void flush() {
        const int id = data::LogicLink::idOf<pto::logic::CPetGrowthCostItem>();
        // Counted before sending, so a repeated flush() waits for its own marker and not for an
        // earlier one.
        const size_t before = h.sentFrames(id).size();
        pto::logic::CPetGrowthCostItem m;
        m.set_itemid(1);
        m.set_petenhanceuid(1);
        m.set_num(1);
        ASSERT_TRUE(petfightkit::sendAsMarker(m));
        ASSERT_TRUE(h.waitForSent(id, before + 1));
    }
    // Frames of 1/30 s for that long.
    void run(float seconds) { h.frames(static_cast<int>(seconds * 30.f + 0.5f), 1.f / 30.f); }
    // Call it before open(). Without it the repeat interval is 1 s and a hold first sends near 1.2
    // s; with 100 the hold ticks every 0.3 s and first sends at 0.9 s.
    static void interval(int ms) { rowAt<config::common::SvrGameConfig>(6780240)->Value = std::to_string(ms); }

    ScreenTestHarness h;
    uitest::TestCommonScene* scene = nullptr;
    // Not owned: the config tables hold these rows, and cards() gives the same two to each pet.
    std::vector<const config::petfight::UserPetSkillConfig*> skills;
};

}  // namespace petgrowup
