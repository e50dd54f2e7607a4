// The pet battle playback on the stand-in: recorded battles arrive as frames from the loopback
// server, the hub's handler opens the view, and the test steps frame by frame: the screen's
// panels, each kind's presentation, the hit-point bars, the skip, the result and the close,
// and one stage battle's whole road from the hub's battle button to the stay it grants.
#include <cmath>
#include <functional>

#include "engine/Timeline.h"
#include "engine/base/Language.h"
#include "engine/media/Armature.h"
#include "tests/petfight/BattleFixtures.h"
#include "tests/petfight/PetBattleWindowsFixture.h"
#include "config/petfight/PetFightRecords.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "testkit/AppWays.h"
#include "tests/support/RecordCopy.h"
#include "ui/features/petfight/CPetFightingBattleStart.h"
#include "ui/features/petfight/CPetFightingIdle.h"
#include "ui/features/petfight/CPetFightingResult.h"
#include "ui/features/petfight/CPetFightingView.h"

namespace petbattle {
namespace {

namespace fix = battlefix;
using TL = CPetFightingView::TimelineId;

// Gives the opponent's pet card from the battle fixtures a short name for the rows set up below.
constexpr int kFoePet = fix::kFoePet;
constexpr const char* kPetArmature = "Armature/Pet/pet_slime.ExportJson";
constexpr const char* kEffectArmature = "Armature/Effect/pet_effect_fire.ExportJson";

// The sounds played by id, over the lobby scene kind.
struct Sounds : data::SceneManagerSlot {
    std::vector<int> played;
    // Reports the lobby whatever is on screen, so sounds are asked for as they are in the lobby.
    int currentSceneType() override { return data::kSceneLobby; }
    using data::SceneManagerSlot::playSoundEffect;
    // Notes the id and plays nothing, so a test can check which sounds were asked for and in what
    // order.
    int playSoundEffect(int id) override {
        played.push_back(id);
        return 1;
    }
};

// Sets up the texts, config rows, player and cards that the recorded battles refer to, and opens a
// hub over them. The tests hand battle results to that hub, which opens the view, and then step
// frames or present single steps by hand.
class PetBattleViewTest : public PetBattleWindowsTest {
protected:
    PetBattleViewTest() {
        tresk::testsupport::addUiText(93007, "Round #1");
        tresk::testsupport::addUiText(90013, "passes");
        tresk::testsupport::addUiText(90017, "no pet");
        tresk::testsupport::addUiText(93001, "month card only");
        // The slot that was in place is kept, so the destructor can put it back.
        previousSounds = korvo_util::Neighbour<data::SceneManagerSlot>::swap(&sounds);
        // Both pets share this one model row, so the same armature stands on either side.
        auto* petModel = row<config::resource::HeroResourceConfig>(4000080);
        petModel->BodyPath = kPetArmature;
        for (int id : {kPetCard, kFoePet}) {
            auto* c = row<config::skill::EnhanceConfig>(id);
            c->CardClass = 105;
            c->Name = "pet " + std::to_string(id);
            c->Model = petModel;
        }
        auto* own = row<config::skill::EnhanceConfig>(kHeroCard);
        own->CardClass = 2;
        own->Name = "card " + std::to_string(kHeroCard);
        auto* heroModel = row<config::resource::HeroResourceConfig>(2120080);
        heroModel->BodyPath = "Hero/mushroom_red.c3b";
        heroModel->SecondBodyPath = "Hero/mushroom_red.c3b";
        own->Model = heroModel;
        auto* hero = row<config::petfight::HeroPetFightSkillConfig>(fix::kHeroSkill);
        hero->Name = "Thunder";
        hero->Description = "strikes";
        // Sound values are divided by 10000 before they are played: 70081 plays sound 7, and the
        // pet skill's 123456 below plays sound 12.
        hero->SoundId = 70081;
        auto* pet = row<config::petfight::UserPetSkillConfig>(fix::kPetSkill);
        pet->Name = "Bite";
        pet->Description = "bites";
        pet->SoundId = 123456;
        // Gives the pet skill an armature to show. The step that plays this effect then waits for
        // the armature and not for a timeline.
        pet->PlaybackEffect = std::make_unique<config::petfight::UserPetSkillConfig::EffectConfig>();
        pet->PlaybackEffect->EffectArmature = kEffectArmature;
        // The row used when a turn has no pet to act; its name and description fill the tips then.
        auto* none = row<config::petfight::UserPetSkillConfig>(CPetFightingView::kNoPetSkill);
        none->Name = "Wait";
        none->Description = "nobody acts";
        self("Me", 2);
        owned({kHeroCard, kPetCard, kEnemy, kFoePet});
        model().guidePassed = true;
        // Comes last, so the hub opens over the finished texts, rows, player and cards.
        openHub();
    }
    ~PetBattleViewTest() override {
        // The windows go first, while the sound slot and the config they may use on their way out
        // are still in place.
        tresk::testsupport::asSceneLeave([this] { scene->removeAllChildren(); });
        h.step();
        // The month card, the language and the armature cache outlive a test, so each is set back
        // for the next one.
        RechargeManager::s_Instance.m_rechargeData.monthCardEnd = 0;
        engine::setCurrentLanguage(1);
        engine::ArmatureDataManager::getInstance().clear();
        // Has to happen in the destructor's body: the sounds member is destroyed right after it,
        // and the slot must not point to it then.
        korvo_util::Neighbour<data::SceneManagerSlot>::swap(previousSounds);
    }

    static CPetFightingModel& model() { return *CPetFightingModel::Instance(); }
    // The hub as the lobby opens it, over the model as it stands; an open one goes first.
    // In the press of the lobby's pet button.
    void openHub() {
        // Lets a test call this again after changing the model, without two hubs standing in one
        // scene.
        if (hub != nullptr)
            tresk::testsupport::asPressOf(scene, [&] { hub->removeFromParentAndCleanup(true); });
        hub = tresk::testsupport::openedInPressOf<CPetFightingIdle>(
            scene, scene, "CPetFightingIdleView", 100,
            [](bool openStayingPrize) -> CPetFightingIdle* {
                // Creating and initialising are separate steps. When either fails the opener
                // returns null, which the expectation after the opening reports.
                CPetFightingIdle* made = CPetFightingIdle::create();
                return made != nullptr && made->initLayer(openStayingPrize) ? made : nullptr;
            },
            false);
        EXPECT_NE(hub, nullptr);
    }
    engine::Node* hubAt(const std::string& path) const {
        engine::Node* n = nodes::child(hub->getRoot(), path);
        // A wrong path is reported here with its name, but the null is still returned, so the
        // caller's own use of the node comes after the report.
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    // Gives null when the hub has no child of that name or when it is not the playback view, so it
    // also serves to check that the view has closed.
    CPetFightingView* shownView() const { return dynamic_cast<CPetFightingView*>(hub->getChildByName(kViewName)); }
    // The result as the battle's ask hands it to the hub, in that ask's reaction.
    CPetFightingView* stage(const fix::Battle& b, int type = 0) {
        // Every stage battle in these tests is fought at 3-7 with difficulty 2; only the type
        // varies.
        const auto reply = fix::pve(b, 3, 7, 2, type);
        // The store must hold the battle before the hub handles the reply, because the view opens
        // on the battle's number in the store.
        petfightkit::keepBattle(reply);
        tresk::testsupport::asReactionOf(engine::Node::nameWindowOf(hub),
                                         [&] { hub->processSPetFightPveBalance(reply); });
        return shownView();
    }
    // Takes the same road as stage, with the reply for a battle between players and the handler
    // that belongs to it.
    CPetFightingView* pvp(const fix::Battle& b) {
        const auto reply = fix::pvp(b);
        petfightkit::keepBattle(reply);
        tresk::testsupport::asReactionOf(engine::Node::nameWindowOf(hub),
                                         [&] { hub->processSPetFightMushroomGodPvpBalance(reply); });
        return shownView();
    }
    // Frames until the versus screen has ended.
    bool pastVersus(CPetFightingView* v) {
        // Compares with at least running and not with equality, so a battle that is already
        // further on when the condition is read counts too.
        return stepUntil([v] { return v->playback().state() >= PetFightingPlayback::kRunning; });
    }
    engine::Node* result(CPetFightingView* v) const { return v->getChildByName(CPetFightingView::kResultName); }
    // Frames through the versus screen and every step to the win window; null without one.
    CPetFightingResult* playedToTheWin(CPetFightingView* v) {
        // The checks run in order and stop at the first that fails. The limit of 3000 frames turns
        // a battle that never ends into a failure instead of an endless loop.
        if (v == nullptr || !pastVersus(v) || !stepUntil([&] { return result(v) != nullptr; }, 3000)) {
            ADD_FAILURE() << "the battle never reached its result";
            return nullptr;
        }
        // A battle played to its end, unlike a skipped one, must have finished every step on the
        // way.
        for (const auto& states : v->record().states)
            for (const StateOf& s : states) EXPECT_TRUE(s.finished);
        // The view keeps its result under one name whether the battle was won or lost, so the cast
        // is what tells the win window from the other.
        auto* win = dynamic_cast<CPetFightingResult*>(result(v));
        EXPECT_NE(win, nullptr) << "not the win window";
        return win;
    }
    // Everything the client sent of one kind, once the first has arrived.
    template <class M>
    std::vector<M> sentOnce() {
        const int id = data::LogicLink::idOf<M>();
        EXPECT_TRUE(h.waitForSent(id));
        // Returns everything received so far and not just the first message, so a caller that
        // expects one can notice a second that came with it.
        return h.sentOf<M>(id);
    }
    // Leaves the type field out. The test that cares about it checks on its own that it is absent.
    static void expectStage(const pto::logic::PetFightPveStage& s, uint32_t map, uint32_t stage, int difficulty) {
        EXPECT_EQ(s.stageid(), map);
        EXPECT_EQ(s.substageid(), stage);
        EXPECT_EQ(s.difficult(), difficulty);
    }
    static engine::Node* at(CPetFightingView* v, const std::string& path) {
        // Paths start at the view's root node. A wrong one is reported by name, and the null is
        // still returned.
        engine::Node* n = v->getRoot()->getChildByPath(path);
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    static std::string textAt(CPetFightingView* v, const std::string& path) { return nodes::getText(at(v, path)); }
    static bool shownAt(CPetFightingView* v, const std::string& path) { return nodes::shown(at(v, path)); }
    // Presents one atomic step by hand, as the view's own per-frame step would.
    static StepWait present(CPetFightingView* v, uint32_t player, int kind, std::vector<std::string> vars) {
        // Goes round the scheduler: the operands are parsed as for a real step, but nothing waits
        // for the result. The returned wait is what the scheduler would have waited for, so tests
        // can read it directly.
        PetFightingBattleAtomicStep a;
        a.iPlayerIdx = static_cast<int>(player);
        a.stepType = kind;
        a.vars = std::move(vars);
        const auto o = petbattle::parseOperands(a);
        EXPECT_TRUE(o.has_value());
        // Operands that do not parse have failed the line above already; the empty wait only lets
        // the test run on.
        return o ? tresk::testsupport::asTimerOf(v, [&] { return v->presentStep(a, *o); }) : StepWait{};
    }

    // Installed as the global sound slot for the life of the fixture.
    Sounds sounds;
    data::SceneManagerSlot* previousSounds = nullptr;
    CPetFightingIdle* hub = nullptr;
};

// The panels follow whom the role store holds as the player: after a logout the own side shows no
// one, as on a view opened then, and the account's return draws its hit points where they were.
TEST_F(PetBattleViewTest, APlayerGoneMidBattleDrawsThePanelsAsAViewOpenedThen) {
    CPetFightingView* v = stage(fix::stageWin());
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(pastVersus(v));
    present(v, fix::kSelf, fix::SufferAtk, {"0", "12.9", "40"});
    // The hit-point number on the panel is drawn by the frame and not by the step itself, so one
    // has to pass before it is read.
    h.step();
    ASSERT_EQ(textAt(v, "Root/Player_1/Power"), "40");
    const std::string foePower = textAt(v, "Root/Player_2/Power");
    // Empties the role store, as a logout does. The view notices on its next frame and looks for
    // its own side again, which gives -1.
    RoleInfoManager::s_Instance.clear();
    h.step();
    EXPECT_EQ(v->record().selfIndex, -1);
    EXPECT_FALSE(shownAt(v, "Root/Player_1"));
    EXPECT_FALSE(shownAt(v, "Root/HeroSkill_1"));
    std::vector<std::string> aged;
    for (const char* path : {"Root/Player_2/Name", "Root/Player_2/Power", "Root/Player_2/PetClass/Cell_1/Num"})
        aged.push_back(textAt(v, path));
    // Opens a second view on the same battle with the player already gone. The first view's texts
    // were copied out before, since the hub keeps only one playback view.
    CPetFightingView* fresh = stage(fix::stageWin());
    ASSERT_NE(fresh, nullptr);
    h.step();
    std::vector<std::string> drawn;
    for (const char* path : {"Root/Player_2/Name", "Root/Player_2/Power", "Root/Player_2/PetClass/Cell_1/Num"})
        drawn.push_back(textAt(fresh, path));
    EXPECT_EQ(aged, drawn);
    EXPECT_FALSE(shownAt(fresh, "Root/Player_1"));
    // The player back: the own hit points are the player's, not the side's.
    v = stage(fix::stageWin());
    ASSERT_TRUE(pastVersus(v));
    present(v, fix::kSelf, fix::SufferAtk, {"0", "12.9", "40"});
    // The player leaves and returns with a frame in between, so the panel is really hidden before
    // it is shown again. The 40 hit points from the hit must survive that.
    RoleInfoManager::s_Instance.clear();
    h.step();
    self("Me", 2);
    h.step();
    EXPECT_TRUE(shownAt(v, "Root/Player_1"));
    EXPECT_EQ(textAt(v, "Root/Player_1/Name"), "Me");
    EXPECT_EQ(textAt(v, "Root/Player_1/Power"), "40");
    EXPECT_EQ(textAt(v, "Root/Player_2/Power"), foePower);
}

// The playback opens on the number of the store's battle: a copy made from its record plays the
// same battle and draws as it does, after the player changed too; one on a battle the store no
// longer holds plays nothing.
TEST_F(PetBattleViewTest, ThePlaybackOpensOnTheStoresBattleSoACopyDrawsAsIt) {
    CPetFightingView* v = stage(fix::stageWin());
    ASSERT_NE(v, nullptr);
    const uint32_t serial = CPetFightingModel::Instance()->battleSerial();
    ASSERT_NE(v->windowRecord(), nullptr);
    // The window's record holds only the battle's number and not the battle, so a copy made from
    // it has to find the battle in the store.
    EXPECT_EQ(v->windowRecord()->describe(),
              "CPetFightingView(unsigned int " + std::to_string(serial) + ") by CPetFightingIdle");
    EXPECT_FALSE(v->record().players.empty());
    // The player changes after the view has opened; the window and a copy made now must still draw
    // alike.
    self("Someone else", 4);
    tresk::testsupport::expectCopyDrawsAsWindow(v, hub);

    // Results no playback asked for came since: the store still holds this one's battle, by its
    // number, while it keeps the last few.
    pto::logic::SPetFightPveBalance later;
    // Touching the result makes it present though empty, so the store gets a well-formed reply
    // that differs from this view's battle.
    later.mutable_result();
    // The loop adds one battle fewer than the store keeps, which leaves this view's battle as the
    // oldest one held. The single addition after the loop pushes it out.
    for (size_t n = 1; n < CPetFightingModel::kBattlesKept; ++n) {
        CPetFightingModel::Instance()->keepBattle(later);
        ASSERT_NE(CPetFightingModel::Instance()->battle(serial), nullptr) << n;
        tresk::testsupport::expectCopyDrawsAsWindow(v, hub);
    }
    CPetFightingModel::Instance()->keepBattle(later);
    EXPECT_EQ(CPetFightingModel::Instance()->battle(serial), nullptr) << "kept past the last few";

    h.logs.clear();
    engine::RefPtr<engine::Node> stale = tresk::testsupport::asPressOf(hub, [&] {
        // Opens the view on a number the store does not hold. The window is still made, but its
        // record stays empty and the log says why.
        return engine::RefPtr<engine::Node>(ui::neighbours::WindowMakers::open(kViewName, hub, serial + 7));
    });
    auto* none = dynamic_cast<CPetFightingView*>(stale.get());
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->record().players.empty());
    EXPECT_TRUE(h.logs.contains("holds no battle"));
}

TEST_F(PetBattleViewTest, TheScreenShowsBothSidesFromTheRecord) {
    CPetFightingView* v = stage(fix::stageWin());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->record().selfIndex, 0);
    EXPECT_EQ(textAt(v, "Root/Player_1/Name"), "Me");
    EXPECT_EQ(textAt(v, "Root/Player_2/Name"), "Glade");
    // The space at the end belongs to the node's name, and the path finds nothing without it.
    EXPECT_EQ(textAt(v, "Root/Round/Tag "), "Round 1");
    EXPECT_EQ(textAt(v, "Root/Player_1/Power"), "100");
    // Own stats 3, 0, 1.5, 0: bright above 0, dim otherwise; the opponent's never dimmed.
    const char* want[] = {"3", "0", "1", "0"};
    for (int k = 1; k <= 4; ++k) {
        const std::string cell = "PetClass/Cell_" + std::to_string(k) + "/Num";
        // The numbers are cut and not rounded: the third stat of 1.5 reads 1.
        EXPECT_EQ(textAt(v, "Root/Player_1/" + cell), want[k - 1]);
        auto* w = dynamic_cast<engine::ui::Widget*>(at(v, "Root/Player_1/" + cell));
        ASSERT_NE(w, nullptr);
        // Brightness goes by whether the stat is above zero, so the first and third are bright
        // while the two zeros are dim.
        EXPECT_EQ(w->isBright(), k == 1 || k == 3) << cell;
        EXPECT_EQ(textAt(v, "Root/Player_2/" + cell), "2");
    }
    EXPECT_TRUE(shownAt(v, "Root/Btn_Exit"));
    EXPECT_TRUE(shownAt(v, "Root/HeroSkill_1"));
    EXPECT_FALSE(shownAt(v, "Root/HeroSkill_1/Skillinfo"));
    // The versus screen is a child of the view, so the panels checked above are filled in while it
    // still shows.
    EXPECT_NE(v->getChildByName(CPetFightingBattleStart::kClassName), nullptr);
    // One pet each, on site 1 of its team.
    for (const char* team : {"Root/Scene/Left/Team/Root/PetTeam", "Root/Scene/Right/Team/Root/PetTeam"}) {
        engine::Node* pets = at(v, team);
        size_t holders = 0;
        for (engine::Node* c : pets->getChildren())
            if (c->getName() != "Pet") {
                ++holders;
                // The position is relative to the team's own node, so the same site gives the same
                // coordinates on both sides and one expected value serves both teams.
                EXPECT_EQ(c->getPosition(), v->calculatePetPos(true, 1));
            }
        EXPECT_EQ(holders, 1u) << team;
    }
    // A 0 hit point start gives a maximum of 1.
    fix::Battle zero = fix::loss();
    // Starts the opponent at nothing, to show that the maximum of the bar never becomes 0.
    zero.players[1].hp = 0.f;
    CPetFightingView* z = stage(zero);
    EXPECT_FLOAT_EQ(z->hp(false).max, 1.f);
}

TEST_F(PetBattleViewTest, PetSitesFillColumnsOfEight) {
    CPetFightingView* v = stage(fix::loss());
    // Sites count from 1 and fill a column upwards, 50 apart, before the next column starts 60
    // further on. Site 40 is 39 places after the first: 39 / 8 gives column 4 and 39 % 8 gives row
    // 7.
    const engine::Vec2 one = v->calculatePetPos(true, 1);
    const engine::Vec2 eight = v->calculatePetPos(true, 8);
    const engine::Vec2 nine = v->calculatePetPos(true, 9);
    const engine::Vec2 forty = v->calculatePetPos(false, 40);
    EXPECT_EQ(nine.y, one.y);
    EXPECT_EQ(nine.x, one.x + 60.f);
    EXPECT_EQ(eight.y, one.y + 7 * 50.f);
    EXPECT_EQ(forty, engine::Vec2(one.x + 4 * 60.f, one.y + 7 * 50.f));
    // Numbers outside 1 to 40 have no site and give the zero position.
    EXPECT_EQ(v->calculatePetPos(true, 0), engine::Vec2());
    EXPECT_EQ(v->calculatePetPos(true, 41), engine::Vec2());
}

TEST_F(PetBattleViewTest, TagsShowMissesHitsAndHealsAndTheTrailingBarFalls) {
    // Battles without rounds: only the hand-made steps change hit points.
    fix::Battle half = fix::noRounds();
    half.players[0].hp = 50.f;
    CPetFightingView* v = stage(half);
    struct Case {
        int language;
        bool chinese;
    };
    // The languages 0 and 2 show the Chinese miss tag, and the others tried here show the plain
    // one.
    for (const Case& c : {Case{0, true}, Case{2, true}, Case{1, false}, Case{5, false}}) {
        engine::setCurrentLanguage(c.language);
        // A first operand of 1 makes this a miss: the damage of 30 is not shown, and the hit
        // points stay at 100 although the third operand says 10. The hurt animation plays all the
        // same.
        present(v, fix::kFoe, fix::SufferAtk, {"1", "30", "10"});
        EXPECT_EQ(shownAt(v, "Root/Scene/Right/Texttag/Root/Miss_CN"), c.chinese) << c.language;
        EXPECT_EQ(shownAt(v, "Root/Scene/Right/Texttag/Root/Miss"), !c.chinese) << c.language;
        EXPECT_FALSE(shownAt(v, "Root/Scene/Right/Texttag/Root/Hurt"));
        EXPECT_FLOAT_EQ(v->hp(false).current, 100.f) << "a miss changes no hit points";
        EXPECT_EQ(v->timeline(TL::kTeamRight)->getCurrentAnimation(), "Hurt");
    }
    // A hit of 12.9 on the own side; then 100 to 40 falls 2 a frame.
    present(v, fix::kSelf, fix::SufferAtk, {"0", "12.9", "40"});
    // The tag cuts the damage to a whole number, 12.9 becoming 12, while the hit points come from
    // the third operand and are not worked out from the damage.
    EXPECT_EQ(textAt(v, "Root/Scene/Left/Texttag/Root/Hurt"), "-12");
    EXPECT_TRUE(shownAt(v, "Root/Scene/Left/Texttag"));
    // The current value moves at once and the trailing one waits for frames. No frame has passed
    // yet, so it still stands at the starting 50.
    EXPECT_FLOAT_EQ(v->hp(true).current, 40.f);
    EXPECT_FLOAT_EQ(v->hp(true).trailing, 50.f) << "the own side starts at 50";
    const fix::Battle full = fix::noRounds();
    v = stage(full);
    // The bar has 60 to fall and loses 2 a frame, so it arrives after 30 frames.
    present(v, fix::kSelf, fix::SufferAtk, {"0", "60", "40"});
    std::vector<float> trail;
    for (int i = 0; i < 3; ++i) {
        h.step();
        trail.push_back(v->hp(true).trailing);
    }
    EXPECT_NEAR(trail[0], 98.f, 1e-3);
    EXPECT_NEAR(trail[1], 96.f, 1e-3);
    EXPECT_NEAR(trail[2], 94.f, 1e-3);
    // With the 3 frames before, this makes 43 where 30 are enough, so it would show a bar that
    // falls past its goal.
    h.frames(40);
    EXPECT_FLOAT_EQ(v->hp(true).trailing, 40.f) << "the bar stops at the hit points";
    EXPECT_FLOAT_EQ(v->hp(true).step, 0.f);
    EXPECT_EQ(textAt(v, "Root/Player_1/Power"), "40");
    // Down to 52 on its way, then a heal of 7.5 to 70 jumps the bar.
    v = stage(full);
    present(v, fix::kSelf, fix::SufferAtk, {"0", "60", "40"});
    // 24 frames at 2 each take the bar from 100 to 52, which is still above the 40 it is heading
    // for.
    h.frames(24);
    EXPECT_NEAR(v->hp(true).trailing, 52.f, 1e-3);
    present(v, fix::kSelf, fix::HealHp, {"7.5", "70"});
    EXPECT_EQ(textAt(v, "Root/Scene/Left/Texttag/Root/Heal"), "+7");
    EXPECT_FALSE(shownAt(v, "Root/Scene/Left/Texttag/Root/Hurt"));
    // A heal ends the fall: the trailing value takes the new 70 at once instead of creeping
    // towards it.
    EXPECT_FLOAT_EQ(v->hp(true).trailing, 70.f);
    EXPECT_FLOAT_EQ(v->hp(true).current, 70.f);
}

// A step's overlay shows while its pass plays and goes with it: between steps the battle screen
// shows none and none of them carries its timeline, as on a screen opened then.
TEST_F(PetBattleViewTest, AStepsOverlayGoesWithItsPass) {
    CPetFightingView* v = stage(fix::noRounds());
    engine::Node* panel = at(v, "Root/SkillName_Right");
    ASSERT_NE(panel, nullptr);
    for (const char* overlay : {"Root/SkillName_Left", "Root/SkillName_Right", "Root/Scene/Left/Texttag",
                                "Root/Scene/Right/Texttag", "Root/HeroSkillName_Left", "Root/HeroSkillName_Right"}) {
        // No step has been presented yet, so every overlay must start hidden and without a running
        // action.
        EXPECT_FALSE(shownAt(v, overlay)) << overlay;
        EXPECT_EQ(at(v, overlay)->getNumberOfRunningActions(), 0u) << overlay;
    }
    const StepWait w = present(v, fix::kFoe, fix::Skip, {});
    ASSERT_EQ(w.token, v->timeline(TL::kSkillNameRight));
    EXPECT_TRUE(shownAt(v, "Root/SkillName_Right"));
    EXPECT_EQ(panel->getNumberOfRunningActions(), 1u);
    // Half of the pass, and the overlay must still be there. The full length run after that takes
    // it past its end.
    h.frames(w.frames / 2);
    EXPECT_TRUE(shownAt(v, "Root/SkillName_Right")) << "halfway through its pass";
    h.frames(w.frames);
    EXPECT_FALSE(shownAt(v, "Root/SkillName_Right"));
    // Hiding alone is not enough: the timeline's action has to leave the panel as well, as it is
    // on a screen just opened.
    EXPECT_EQ(panel->getNumberOfRunningActions(), 0u);
    // The next step plays it again.
    present(v, fix::kFoe, fix::Skip, {});
    // Having removed the action must not stop the next step from running the same timeline again.
    EXPECT_TRUE(shownAt(v, "Root/SkillName_Right"));
    EXPECT_TRUE(v->timeline(TL::kSkillNameRight)->isPlaying());
}

TEST_F(PetBattleViewTest, EachKindShowsItsPanelAndWaitsForItsAnimation) {
    CPetFightingView* v = stage(fix::noRounds());
    StepWait w = present(v, fix::kSelf, fix::HeroSkill, {std::to_string(kHeroCard), std::to_string(fix::kHeroSkill)});
    EXPECT_TRUE(shownAt(v, "Root/HeroSkillName_Left"));
    EXPECT_FALSE(shownAt(v, "Root/HeroSkillName_Right"));
    // The blue half belongs to the own side and the red half to the opponent, whichever panel is
    // used.
    EXPECT_TRUE(shownAt(v, "Root/HeroSkillName_Left/Root/Blue"));
    EXPECT_FALSE(shownAt(v, "Root/HeroSkillName_Left/Root/Red"));
    EXPECT_EQ(textAt(v, "Root/HeroSkillName_Left/Root/Blue/SkillName"), "Thunder");
    // The tips name the skill and, in brackets, the card that casts it. A turn without a pet has
    // no caster, so the brackets are left out there.
    EXPECT_EQ(textAt(v, "Root/SkillTips/Root/Name"), "Thunder(card " + std::to_string(kHeroCard) + ")");
    EXPECT_EQ(textAt(v, "Root/SkillTips/Root/Txt"), "strikes");
    EXPECT_EQ(w.token, v->timeline(TL::kHeroSkillLeft));
    EXPECT_EQ(w.frames, 45);

    w = present(v, fix::kFoe, fix::Skip, {});
    EXPECT_TRUE(shownAt(v, "Root/SkillName_Right/Root/Red"));
    EXPECT_FALSE(shownAt(v, "Root/SkillName_Right/Root/Blue"));
    EXPECT_EQ(textAt(v, "Root/SkillName_Right/Root/Red/Info/SkillName"), "passes");
    EXPECT_EQ(w.token, v->timeline(TL::kSkillNameRight));

    // A turn without a pet: the no-pet text and the waiting skill's tips without a caster.
    present(v, fix::kFoe, fix::CallSkill, {"-1", "0"});
    EXPECT_EQ(textAt(v, "Root/SkillName_Right/Root/Red/Info/SkillName"), "no pet");
    EXPECT_FALSE(shownAt(v, "Root/SkillName_Right/Root/Red/Info/Pet"));
    EXPECT_EQ(textAt(v, "Root/SkillTips/Root/Name"), "Wait");

    struct Wait {
        int kind;
        std::vector<std::string> vars;
        TL timeline;
        const char* animation;
    };
    for (const Wait& c : {Wait{fix::Dead, {}, TL::kTeamRight, "Death"}, Wait{fix::Relive, {"0", "30"}, TL::kTeamRight, "Birth"},
                          Wait{fix::RoundDelay, {}, TL::kScreen, "NextRound"}}) {
        // The same helper wait is used for each kind: a death and a revival wait on the team's
        // timeline, and the round delay waits on the screen's own.
        w = present(v, fix::kFoe, c.kind, c.vars);
        EXPECT_EQ(w.token, v->timeline(c.timeline)) << c.animation;
        EXPECT_EQ(v->timeline(c.timeline)->getCurrentAnimation(), c.animation);
        EXPECT_GT(w.frames, 0);
    }
    // Relive sets the hit points to its second operand, 30, and neither the death before it nor
    // the round delay after it changes that.
    EXPECT_FLOAT_EQ(v->hp(false).current, 30.f);
}

TEST_F(PetBattleViewTest, ACallSkillWaitsForTheLongestOfItsThreeTimelines) {
    CPetFightingView* v = stage(fix::noRounds());
    struct Case {
        int n, t, m;
        TL awaited;
    };
    // Lengths of the skill name, the team's attack and the mask. The longest is awaited, and on a
    // tie the earlier in that order: 40, 40, 40 waits for the name, and 30, 36, 36 for the team.
    const Case cases[] = {
        {40, 36, 34, TL::kSkillNameLeft}, {40, 40, 40, TL::kSkillNameLeft}, {30, 36, 34, TL::kTeamLeft},
        {30, 36, 36, TL::kTeamLeft},      {30, 20, 34, TL::kMask},
    };
    for (const Case& c : cases) {
        // The lengths are set anew under the same names for every case, so one view serves the
        // whole table.
        v->timeline(TL::kSkillNameLeft)->addAnimation({"Play", 0, c.n});
        v->timeline(TL::kTeamLeft)->addAnimation({"Attack", 0, c.t});
        v->timeline(TL::kMask)->addAnimation({"Play", 0, c.m});
        const StepWait w =
            present(v, fix::kSelf, fix::CallSkill, {std::to_string(kPetCard), std::to_string(fix::kPetSkill)});
        EXPECT_EQ(w.token, v->timeline(c.awaited)) << c.n << " " << c.t << " " << c.m;
        EXPECT_EQ(w.frames, std::max({c.n, c.t, c.m}));
    }
    EXPECT_EQ(textAt(v, "Root/SkillName_Left/Root/Blue/Info/SkillName"), "Bite");
    EXPECT_TRUE(shownAt(v, "Root/SkillName_Left/Root/Blue/Info/Pet"));
    EXPECT_FALSE(shownAt(v, "Root/SkillName_Left/Root/Blue/Info/Hero"));
    // The attacking side is drawn in front, the mask next and the other side last, so the mask
    // covers only the side that is not acting.
    EXPECT_EQ(at(v, "Root/Scene/Left")->getLocalZOrder(), 3);
    EXPECT_EQ(at(v, "Root/Scene/Mask")->getLocalZOrder(), 2);
    EXPECT_EQ(at(v, "Root/Scene/Right")->getLocalZOrder(), 1);
}

TEST_F(PetBattleViewTest, EffectsShowOnTheOtherSideAndPlayTheirSkillsSound) {
    CPetFightingView* v = stage(fix::noRounds());
    const StepWait own = present(v, fix::kSelf, fix::PetEffect, {"0", std::to_string(fix::kPetSkill)});
    // The own side's effect is placed on the opponent, so it is looked for under the right side's
    // node although its caster stands on the left.
    engine::Node* onFoe = at(v, "Root/Scene/Right/Effect")->getChildByName("pEnemy_Effect_Layout");
    ASSERT_NE(onFoe, nullptr);
    EXPECT_FLOAT_EQ(onFoe->getScaleX(), 1.f);
    // The wait is for the armature: its end arrives as the end of a movement and not of a
    // timeline.
    EXPECT_FALSE(own.onTimeline);
    EXPECT_EQ(own.token, v->effect(true));
    EXPECT_EQ(own.frames, 24);
    present(v, fix::kFoe, fix::PetEffect, {"0", std::to_string(fix::kPetSkill)});
    engine::Node* onOwn = at(v, "Root/Scene/Left/Effect")->getChildByName("pSelf_Effect_Layout");
    ASSERT_NE(onOwn, nullptr);
    // An effect played the other way is mirrored by a negative horizontal scale.
    EXPECT_FLOAT_EQ(onOwn->getScaleX(), -1.f);
    // A hero's effect waits for nothing; both sounds are the value / 10000.
    const StepWait hero = present(v, fix::kSelf, fix::HeroEffect, {"0", std::to_string(fix::kHeroSkill)});
    EXPECT_EQ(hero.frames, 0);
    // 123456 / 10000 gives 12 for each of the two pet effects, and 70081 / 10000 gives 7 for the
    // hero's.
    EXPECT_EQ(sounds.played, (std::vector<int>{12, 12, 7}));
    // An unknown skill shows and plays nothing.
    EXPECT_EQ(present(v, fix::kSelf, fix::PetEffect, {"0", "999"}).frames, 0);
    EXPECT_EQ(sounds.played.size(), 3u);
}

TEST_F(PetBattleViewTest, AStageWinPlaysToTheWinWindowAndItsCloseAsksToStay) {
    Heard task;
    // Starts listening before the battle, so the check at the end counts every firing of the event
    // along the way.
    task.hear(events().PetFightingTaskClosed);
    // Set by hand because this test hands the result to the hub without pressing the battle
    // button. It must be cleared by the time the battle has played out.
    model().battleRequested = true;
    CPetFightingView* v = stage(fix::stageWin());
    CPetFightingResult* win = playedToTheWin(v);
    ASSERT_NE(win, nullptr);
    EXPECT_FALSE(model().battleRequested);
    EXPECT_EQ(textAt(v, "Root/Round/Tag "), "Round 3");
    press(nodes::child(win->getRoot(), "Root/Space"));
    // Closing the win window takes the whole playback view with it.
    EXPECT_EQ(shownView(), nullptr);
    const auto stays = sentOnce<pto::logic::CPetFightStayPve>();
    ASSERT_EQ(stays.size(), 1u);
    expectStage(stays[0].stage(), 3, 7, 2);
    // For a map stage the type is left out of the message altogether, not sent as 0.
    EXPECT_FALSE(stays[0].stage().has_type());
    EXPECT_EQ(task.values.size(), 1u);
    h.frames(2);
}

// One stage battle through the app's own windows: the hub's battle button asks for it, the
// balance plays to the win window, its close asks to stay, and the granted stay shows on the hub.
TEST_F(PetBattleViewTest, TheBattleButtonPlaysTheStageToAStayShownOnTheHub) {
    using petfightkit::arrayInfo;
    // The server's clock in milliseconds. Every stamp in this test is taken relative to it, so the
    // elapsed times do not depend on the machine's clock.
    const int64_t now = static_cast<int64_t>(h.serverSeconds.load()) * 1000;
    petfightkit::stayPrize(kStageRow, 7707, {600, 600, 600});
    // Stage 3-7 found two minutes ago; a team of one pet.
    serverSends(arrayInfo({{1, 0, 1}, {3, 6, 2}}, {1, 0, 1}, 0, {3, 7, 2}, now - 120000, kHeroCard, {kPetCard}, 500.f));
    // Opened again over the team message just sent, so the hub starts from stage 3-7 and not from
    // the fixture's empty state.
    openHub();
    h.step();
    ASSERT_EQ(hub->getBarStateShown(), 0);
    press(hubAt("Root/Preview/Bar/Btn_Battle"));
    const auto battles = sentOnce<pto::logic::CStartPetFightPve>();
    ASSERT_EQ(battles.size(), 1u);
    expectStage(battles[0].stage(), 3, 7, 2);
    EXPECT_TRUE(model().battleRequested);

    CPetFightingView* v = stage(fix::stageWin());
    CPetFightingResult* win = playedToTheWin(v);
    ASSERT_NE(win, nullptr);
    EXPECT_FALSE(model().battleRequested);

    // The won stage moves the progress on; the close searches the next one and asks to stay.
    serverSends(arrayInfo({{1, 0, 1}, {3, 7, 2}}, {1, 0, 1}, 0, {3, 7, 2}, now - 120000, kHeroCard, {kPetCard}, 500.f));
    const int search = data::LogicLink::idOf<pto::logic::CPetFightSearch>();
    // The hub may have searched before this point, so the number is taken now and the wait below
    // is for one more.
    const size_t searches = h.sentFrames(search).size();
    press(nodes::child(win->getRoot(), "Root/Space"));
    EXPECT_EQ(shownView(), nullptr);
    const auto stays = sentOnce<pto::logic::CPetFightStayPve>();
    ASSERT_EQ(stays.size(), 1u);
    expectStage(stays[0].stage(), 3, 7, 2);
    EXPECT_TRUE(h.waitForSent(search, searches + 1));
    // The index counts from 0, so 7 is stage 8, the one after the stage just won.
    EXPECT_EQ(hub->getSelectedStage(), 7);
    h.step();
    EXPECT_FALSE(nodes::shown(hubAt("Root/Preview/Loot_Info"))) << "no stay before the server grants it";

    // The server grants the stay, begun 700 s ago: one box of three is ready.
    pto::logic::SPetFightStayPve stay;
    petfightkit::put(stay.mutable_stage(), {3, 7, 2});
    // The stay began 700 seconds ago and the boxes take 600 each: the first is full, the second is
    // not, and the counter reads 1/3.
    stay.set_startstamp(static_cast<uint64_t>(now - 700 * 1000));
    serverSends(stay);
    h.step();
    EXPECT_TRUE(nodes::shown(hubAt("Root/Preview/Loot_Info")));
    EXPECT_EQ(nodes::getText(hubAt("Root/Preview/Loot_Info/Num")), "1/3");
    // Index 6 is stage 7, where the stay was granted. The two cells after it are checked as well,
    // since the hub has already selected the next stage and must not mark that one.
    for (long i : {6L, 7L, 8L}) {
        engine::ui::TableViewCell* cell = hub->getStageTable()->cellAtIndex(i);
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(nodes::shown(cell->getChildByPath("Cell/Active")), i == 6) << "only the stay stage's cell, not " << i;
    }
    h.frames(2);
}

TEST_F(PetBattleViewTest, OnlyAWonMapStageAsksToStayAndOnlyWhileIdlingNowhere) {
    struct Case {
        const char* what;
        fix::Battle battle;
        int type;
        bool pvpBattle;
        bool idling;
        // How many stay requests the case adds. The idling case adds none but still fires the
        // event, so the two counts are kept apart.
        size_t stays;
        size_t tasks;
    };
    // The one case that sends comes last: its frame arriving means every earlier one would have.
    const Case cases[] = {
        {"lost", fix::loss(), 0, false, false, 0, 0},
        {"mushroom-god stage", fix::pvpWin(), 1, false, false, 0, 0},
        {"player versus player", fix::pvpWin(), 0, true, false, 0, 0},
        {"won map stage while idling", fix::stageWin(), 0, false, true, 0, 1},
        {"won map stage", fix::stageWin(), 0, false, false, 1, 1},
    };
    size_t expected = 0;
    for (const Case& c : cases) {
        // A new listener for every case, so the events counted are that case's alone.
        Heard task;
        task.hear(events().PetFightingTaskClosed);
        // Any stamp other than 0 means that a stay is already running.
        model().PveStayStamp = c.idling ? 1000 : 0;
        CPetFightingView* v = c.pvpBattle ? pvp(c.battle) : stage(c.battle, c.type);
        ASSERT_NE(v, nullptr) << c.what;
        // The cancel button skips only with a valid month card, so one is given 100 seconds;
        // without it no result would open on the next frame.
        RechargeManager::s_Instance.m_rechargeData.monthCardEnd = h.serverSeconds + 100;
        tresk::testsupport::asPressOf(v, [&] { v->onClickCancelButton(nullptr, engine::ui::TouchEventType::Ended); });
        h.step();
        engine::Node* w = result(v);
        ASSERT_NE(w, nullptr) << c.what;
        // The win window closes by its own button. The other result window is closed with the back
        // key, which needs no knowledge of its class.
        if (auto* won = dynamic_cast<CPetFightingResult*>(w)) tresk::testsupport::asPressOf(won, [&] { won->onClickCloseButton(nullptr, TouchEventType::Ended); });
        else h.key(engine::KeyCode::Back);
        EXPECT_EQ(shownView(), nullptr) << c.what;
        EXPECT_EQ(task.values.size(), c.tasks) << c.what;
        expected += c.stays;
        h.frames(2);
    }
    const int id = data::LogicLink::idOf<pto::logic::CPetFightStayPve>();
    ASSERT_TRUE(h.waitForSent(id, expected));
    // The wait above is content with enough messages; this line also refuses any too many.
    EXPECT_EQ(h.sentFrames(id).size(), expected);
}

TEST_F(PetBattleViewTest, TheSkipNeedsAMonthCardOfAtLeastASecond) {
    CPetFightingView* v = stage(fix::stageWin());
    // A card that ends this very second has nothing left, so the press only shows the tip and the
    // battle goes on.
    RechargeManager::s_Instance.m_rechargeData.monthCardEnd = h.serverSeconds;  // 0 s left
    press(at(v, "Root/Btn_Exit"));
    EXPECT_EQ(tip(), "month card only");
    h.step();
    EXPECT_EQ(result(v), nullptr);
    // One second left is enough, and this time the back key is used, which must do the same as the
    // exit button.
    RechargeManager::s_Instance.m_rechargeData.monthCardEnd = h.serverSeconds + 1;
    h.key(engine::KeyCode::Back);
    // The skip itself only marks the battle as over; the window opens on the frame that follows.
    EXPECT_EQ(v->playback().state(), PetFightingPlayback::kOver);
    h.step();
    EXPECT_NE(result(v), nullptr);
    EXPECT_EQ(v->playback().roundIndex(), 3);
}

TEST_F(PetBattleViewTest, EveryMalformedBattleEndsOnAResultWindow) {
    struct Case {
        const char* name;
        fix::Battle battle;
    };
    const Case cases[] = {{"no rounds", fix::noRounds()},           {"empty rounds", fix::emptyMiddleAndLast()},
                          {"wrong counts", fix::wrongCounts()},     {"bad numbers", fix::badNumbers()},
                          {"no own participant", fix::noOwnParticipant()}, {"41 pets", fix::manyPets()}};
    for (const Case& c : cases) {
        CPetFightingView* v = stage(c.battle);
        ASSERT_NE(v, nullptr) << c.name;
        // Nothing is pressed here: the battle has to reach its result by itself within 600 frames,
        // however little of it could be shown.
        ASSERT_TRUE(stepUntil([&] { return result(v) != nullptr; }, 600)) << c.name;
        if (std::string(c.name) == "no own participant") {
            // Without an own participant the view still opens and names the opponent on the right.
            EXPECT_EQ(v->record().selfIndex, -1);
            EXPECT_EQ(textAt(v, "Root/Player_2/Name"), "Glade");
        }
    }
    // Two balances in successive frames leave one view.
    stage(fix::stageWin());
    h.step();
    // Arrives while the first view is still on its versus screen. The second must replace the
    // first, and the lost result shows which of the two is left.
    stage(fix::loss());
    h.step();
    size_t views = 0;
    for (engine::Node* n : hub->getChildren()) views += n->getName() == kViewName ? 1 : 0;
    EXPECT_EQ(views, 1u);
    EXPECT_FALSE(shownView()->record().result.bWin);
}

TEST_F(PetBattleViewTest, AnEffectTakenAwayEndsItsStepAndAViewGoneLiftsTheHold) {
    fix::Battle b = fix::noRounds();
    // The second round keeps the battle going, so the finished step can be put down to the missing
    // effect and not to the end of the battle.
    b.rounds = {{{fix::kSelf, fix::PetEffect, {"0", std::to_string(fix::kPetSkill)}, 1}}, {{fix::kSelf, fix::Dead, {}, 1}}};
    CPetFightingView* v = stage(b);
    ASSERT_TRUE(pastVersus(v));
    ASSERT_TRUE(stepUntil([&] { return v->effect(true) != nullptr; }, 10));
    EXPECT_FALSE(v->record().states[0][0].finished);
    // Destroys the armature the running step waits for. Its end can no longer arrive, so its
    // disappearance has to count as the end.
    at(v, "Root/Scene/Right/Effect")->removeAllChildren();
    h.step();
    EXPECT_TRUE(v->record().states[0][0].finished);

    EXPECT_TRUE(mush()->holdCombShow);
    // Keeps the view alive after the hub has let go of it, so it leaves the screen first and is
    // destroyed only at the release.
    v->retain();
    tresk::testsupport::closeAsPress(hub);
    // The closed hub must not be touched again, and openHub looks at this pointer.
    hub = nullptr;
    h.frames(2);
    v->release();
    h.frames(2);
    EXPECT_FALSE(mush()->holdCombShow);
}

// A hub taken down while the result window shows (the lobby leaving for a match, say) takes the
// window with it before its close could lift the hold.
TEST_F(PetBattleViewTest, AHubGoneUnderItsResultWindowLiftsTheHold) {
    // The whole battle is played, so the win window is open and still holds the comb display back
    // when the hub goes.
    ASSERT_NE(playedToTheWin(stage(fix::stageWin())), nullptr);
    EXPECT_TRUE(mush()->holdCombShow);
    // The hub leaves as part of a scene change, so neither the window's button nor its close
    // handler runs.
    tresk::testsupport::asSceneLeave([this] { hub->removeFromParentAndCleanup(true); });
    hub = nullptr;
    h.frames(2);
    EXPECT_FALSE(mush()->holdCombShow);
}

}  // namespace
}  // namespace petbattle
