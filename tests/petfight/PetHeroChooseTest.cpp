// The hero choice screen and its skill popup on the team screen's bench: the model, the card
// store and the hero upgrade records filled by server frames from the loopback server.

#include <memory>

#include "config/hero/HeroRosterRecords.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "tests/petfight/PetTeamFixture.h"
#include "ui/features/petfight/CPetFightingBuffCard.h"
#include "ui/features/petfight/CPetFightingHeroChoose.h"
#include "ui/features/petfight/CPetFightingHeroInfo.h"
#include "ui/features/petfight/PetFightAnswer.h"
#include "tests/support/RecordCopy.h"

namespace petteam {
namespace {

using config::hero::HeroSelectConfig;

inline constexpr int kHeroC = 2120170;       // a third hero card, not owned unless a test says so
inline constexpr int kSelectRow = 60000;     // roster rows
inline constexpr int kHeroLevelRow = 61000;  // hero A's upgrade levels kHeroLevelRow + k
inline constexpr int kHeroSkill = 62000;     // hero A's skill at level k: kHeroSkill + k
// Levels run from 0 to 25 so that the highest star fits: the skill popup reads level 5 * star, and
// star 5 lands on level 25, the last one here.
inline constexpr int kLevels = 26;
// 5 * 3 = 15, the level the popup reads for star 3.
inline constexpr int kNoSkillLevel = 15;  // star 3 has no skill row

// The constructor writes the config rows and empties the model, then each test feeds cards, teams
// and upgrades through server frames before or after it opens the screen. Heroes are named by card
// id, while upgrade records and shop jumps go by roster row id, so the two kinds of id must not be
// mixed in the helpers.
class HeroChooseTest : public PetTeamTest {
protected:
    HeroChooseTest() {
        heroCard(kHeroC);
        // roster() looks this row up for the Entity of each roster row, so it has to exist before
        // the first roster() call.
        row<config::hero::EntityConfig>(1);
        // Hero A: one row, 26 levels with power 1000 + k and a skill at each but one.
        std::vector<int> powers;
        // The power gives away the level it came from: a panel showing 1012 has read level 12.
        for (int k = 0; k < kLevels; ++k) powers.push_back(1000 + k);
        roster(kSelectRow + 1, kHeroA, "a.png", true, powers, true);
        // Hero B: two matching rows, the later one speaks; a later switched-off one does not.
        roster(kSelectRow + 2, kHeroB, "b_first.png", true, {1, 2, 3});
        roster(kSelectRow + 3, kHeroB, "b_last.png", true, {7, 8, 9});
        roster(kSelectRow + 4, kHeroB, "b_off.png", false, {70, 80, 90});
        for (int k = 0; k < kLevels; ++k) {
            // Hero A's level 15 still names skill row 62015, but no such row is made, so looking
            // that skill up finds nothing. The popup test uses this for its empty title.
            if (k == kNoSkillLevel) continue;
            auto* s = row<config::petfight::HeroPetFightSkillConfig>(kHeroSkill + k);
            s->Name = "skill " + std::to_string(k);
            s->Description = "does " + std::to_string(k);
        }
        // The model is reached through static calls and is not a member of this fixture, so what
        // an earlier test left in it is emptied here. The roster rows are written above, before
        // the hero list is set up from config.
        model().heroLevelRows.clear();
        model().allHeros.clear();
        HeroUpgradeDataManager::s_Instance.initHeroListConfig();
        // Both events go to the same recorder, and the address of the set decides the label: tests
        // read heard.count["anim"] for the first and heard.count["guide"] for the second.
        for (LogicEventSet* set : {&events().PVECanPlayAnimForHp, &events().PetFightingHeroChooseClosed})
            heard.hear(*set, set == &events().PVECanPlayAnimForHp ? "anim" : "guide");
    }
    // The manager is a singleton that outlives the fixture, so upgrade records sent by one test
    // would otherwise still be there in the next.
    ~HeroChooseTest() override { HeroUpgradeDataManager::s_Instance.heroes.clear(); }

    // Dereferences the singleton pointer, so the event system must exist before the constructor
    // body runs.
    static LogicEventSystem& events() { return *Singleton<LogicEventSystem>::ms_Singleton; }

    // A roster row of a hero card with its per-level powers; with `skills` its levels name
    // hero A's skill rows.
    static void roster(int id, int card, const std::string& icon, bool enabled, const std::vector<int>& powers,
                       bool skills = false) {
        // The entity row and the card's enhance row are looked up by id below, so both must be
        // made before this call.
        auto* r = row<HeroSelectConfig>(id);
        r->Entity = zeph::xconf::TableConfigs::get<config::hero::EntityConfig>(1);
        r->Enhance = zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(card);
        r->Enabled = enabled;
        r->Icon = icon;
        // Levels are appended below, so a row id written twice would otherwise keep the old levels
        // in front of the new ones.
        r->UpgradeLevels.clear();
        for (size_t k = 0; k < powers.size(); ++k) {
            auto v = std::make_unique<config::hero::HeroUpgradeLevelValue>();
            // Each roster row gets its own block of 100 level ids: row 60001 uses 61100 to 61125
            // and row 60002 starts at 61200. A list of more than 100 levels would run into the
            // next row's block.
            auto* level = row<config::skill::EnhanceLevelConfig>(kHeroLevelRow + 100 * (id - kSelectRow) +
                                                                 static_cast<int>(k));
            // The skill row is tied to the position in the list, so level 12 names row 62012. Zero
            // means the level names no skill.
            level->HeroConfigId = skills ? kHeroSkill + static_cast<int>(k) : 0;
            v->Level = level;
            v->Value3 = powers[k];
            // The roster row owns its level values; the list position is the total level that the
            // screen looks up, so the order of `powers` matters.
            r->UpgradeLevels.push_back(std::move(v));
        }
    }

    // Heroes A and B owned, C with that level (a sync names every card); one team with hero A
    // and pets 0 and 1.
    void ownHeroes(int levelOfC = 0) {
        syncCards(levelOfC);
        teams({{{0, 1}, 10}}, 5);
    }
    // The full card sync alone; `withC` false leaves hero C out of it.
    void syncCards(int levelOfC = 0, bool withC = true) {
        pto::logic::SSyncEnhanceInfo m;
        auto add = [&m](int id, int level) { petfightkit::addCard(m, id, 0, level); };
        for (int i = 0; i < kPets; ++i) add(pet(i), 1);
        add(kHeroA, 1);
        add(kHeroB, 1);
        // Level 0 and absence differ: at level 0 hero C is still listed but does not count as
        // owned, while leaving it out shortens the list from three heroes to two.
        if (withC) add(kHeroC, levelOfC);
        serverSends(m);
    }
    // Takes the roster row id, not the hero's card id. Star and total level are sent separately
    // and nothing here keeps them in step: the star picks the star image, the total level picks
    // the power and the skill on the panel.
    void upgrade(int rosterRow, int star, int total) {
        pto::logic::SHeroUpgradeList m;
        auto* i = m.add_herolist();
        i->set_id(static_cast<uint32_t>(rosterRow));
        i->set_lv(static_cast<uint32_t>(star));
        i->set_safevalue(0);
        i->set_totallv(static_cast<uint32_t>(total));
        serverSends(m);
    }

    // The hub is made on the first call and reused, so a test can open the screen several times in
    // a row. The returned pointer is not owned by the caller and must not be used once the screen
    // has closed.
    CPetFightingHeroChoose* openChoice(int team = 0) {
        if (hub == nullptr) {
            hub = petfightkit::hubStandIn(scene, 100);
        }
        auto* s = tresk::testsupport::openedWholeOnScene<CPetFightingHeroChoose>(
            hub, CPetFightingHeroChoose::kClassName, 0, team);
        EXPECT_NE(s, nullptr);
        return s;
    }
    // Looks the screen up by name under the hub instead of keeping a pointer to it, so it can be
    // asked after the screen is gone. It knows nothing of a choice opened on another parent.
    bool choiceOpen() const {
        return hub != nullptr && hub->getChildByName(CPetFightingHeroChoose::kClassName) != nullptr;
    }
    // A hero's place in the model's list is also its cell index in the table. An unknown hero
    // records a failure and gives -1.
    static int indexOf(int heroId) {
        const auto& all = model().getAllHeros();
        for (size_t i = 0; i < all.size(); ++i)
            if (static_cast<int>(all[i]->info.uid()) == heroId) return static_cast<int>(i);
        ADD_FAILURE() << "no hero " << heroId;
        return -1;
    }
    static engine::Node* card(CPetFightingHeroChoose* s, int heroId) {
        engine::ui::TableViewCell* cell = s->getTable()->cellAtIndex(indexOf(heroId));
        // EXPECT and not ASSERT, because the fatal form can only return from a void function. A
        // missing cell therefore gives null to the caller.
        EXPECT_NE(cell, nullptr);
        return cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    }
    // A touch at the middle of a card's selection mark, as the table view reports it.
    static void tapCard(CPetFightingHeroChoose* s, int heroId, engine::Vec2 shift = {0, 0}) {
        engine::ui::TableViewCell* cell = s->getTable()->cellAtIndex(indexOf(heroId));
        ASSERT_NE(cell, nullptr);
        // The mark is hidden on cards that are not selected, but its size and position can still
        // be used to aim the touch.
        engine::Node* mark = cell->getChildByPath("Cell/Card/Card/Select");
        ASSERT_NE(mark, nullptr);
        const engine::Size& size = mark->getContentSize();
        engine::Touch touch;
        // The shift is added after the conversion, so it is in world units and not in the mark's
        // own scale.
        touch.setTouchInfo(1, mark->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2) + shift));
        // Calls the table's touch callback directly with the cell and the touch, so no touch
        // travels through the scene.
        tresk::testsupport::asPressOf(s, [&] { s->tableCellTouched(s->getTable(), cell, &touch); });
    }
    // A missing node or one that is not an image gives an empty string, so a comparison with a
    // frame name fails cleanly instead of dereferencing null.
    static std::string frameOf(engine::Node* n) {
        auto* image = dynamic_cast<engine::ui::ImageView*>(n);
        return image != nullptr ? image->getTextureFile() : "";
    }
    static std::string panel(CPetFightingHeroChoose* s, const std::string& name) {
        return textOf(node(s->getRoot(), "Root/Pool/HeroInfo/" + name));
    }
    engine::Node* insert(CPetFightingHeroChoose* s) { return node(s->getRoot(), "Root/Pool/Btn_Insert"); }

    Heard heard;
    petfightkit::Frames frames{{"a.png", "b_first.png", "b_last.png", "b_off.png", "star_abil_0.png",
                                "star_abil_1.png", "star_abil_2.png", "star_abil_3.png", "star_abil_4.png",
                                "star_abil_5.png"}};
};

TEST_F(HeroChooseTest, OpensOnTheFirstHeroWithItsSkillAndMarksTheTeamsOwnHero) {
    ownHeroes();
    upgrade(kSelectRow + 1, 2, 12);
    CPetFightingHeroChoose* s = openChoice();
    ASSERT_EQ(s->getSelected(), 0);
    // The order of the hero list is not assumed: the expected id is read from the model, and the
    // checks below hold whichever hero comes first.
    const int first = static_cast<int>(model().getAllHeros().front()->info.uid());
    for (int id : {kHeroA, kHeroB, kHeroC}) {
        engine::Node* c = card(s, id);
        EXPECT_EQ(nodes::shown(c->getChildByPath("Card/Card/Select")), id == first) << id;
        // The in-use mark follows the team's hero and is separate from the selection mark, which
        // sits on the first hero.
        EXPECT_EQ(nodes::shown(c->getChildByName("Use")), id == kHeroA) << id;
        EXPECT_FALSE(nodes::shown(c->getChildByName("Free")));
        EXPECT_FALSE(nodes::shown(c->getChildByPath("Card/Card/Cost")));
        EXPECT_EQ(textOf(c->getChildByPath("Card/Card/Name")), "hero " + std::to_string(id));
    }
    EXPECT_EQ(s->getInUseHeroId(), kHeroA);
    EXPECT_EQ(s->getShownEnhanceId(), first);
    // The first hero need not be hero A, so A is selected explicitly before its panel is read.
    // Total level 12 then gives skill 12 and power 1000 + 12 = 1012.
    tapCard(s, kHeroA);
    EXPECT_EQ(panel(s, "Name"), "skill 12");
    EXPECT_EQ(panel(s, "Tips"), "does 12");
    EXPECT_EQ(panel(s, "Power/Num"), "1012");
    // Hero A is already the team's hero, so there is nothing to insert; choosing hero B turns the
    // button on again.
    EXPECT_FALSE(enabled(insert(s)));
    EXPECT_FALSE(bright(insert(s)));
    tapCard(s, kHeroB);
    EXPECT_TRUE(enabled(insert(s)));
    EXPECT_TRUE(bright(insert(s)));
    // The size test comes first in the condition, so an empty call list fails the check without
    // being indexed.
    EXPECT_TRUE(rooms.calls.size() == 1 && rooms.calls[0] == "CoinBar 8 2 1");
}

// A team sync while the screen is up names another hero: the screen marks that one as in use.
TEST_F(HeroChooseTest, ATeamSyncMovesTheMarkOfTheHeroInUse) {
    ownHeroes();
    CPetFightingHeroChoose* s = openChoice();
    ASSERT_EQ(s->getInUseHeroId(), kHeroA);
    // The frame describes team 0 again with hero B in place of A. The screen is not reopened, so
    // the change has to reach the one already up.
    pto::logic::SPetFightArrayInfo m;
    auto* a = m.add_infos();
    a->set_idx(0);
    a->add_heroids(kHeroB);
    a->add_petids(pet(0));
    m.add_unlockpositions(0);
    m.set_useteamidx(0);
    serverSends(m);
    EXPECT_EQ(s->getInUseHeroId(), kHeroB);
    for (int id : {kHeroA, kHeroB}) EXPECT_EQ(nodes::shown(card(s, id)->getChildByName("Use")), id == kHeroB) << id;
}

TEST_F(HeroChooseTest, TheHeroInUseIsTheTeamsOwnNotTheDrawnCards) {
    ownHeroes();
    // Made and initialised but not added to the scene, so the in-use hero cannot be taken from
    // card nodes.
    CPetFightingHeroChoose* s = CPetFightingHeroChoose::create();
    ASSERT_TRUE(tresk::testsupport::asOpeningOf("CPetFightingHeroChoose", [&] { return s->initLayer(0); }));
    // No card drawn yet: the team's own hero still counts as in use.
    EXPECT_EQ(s->getInUseHeroId(), kHeroA);
    const int first = static_cast<int>(model().getAllHeros().front()->info.uid());
    // The first hero is selected at the start, so the button is off exactly when that hero is the
    // one already in the team.
    EXPECT_EQ(enabled(insert(s)), first != kHeroA);
    // Never added to a parent: the autorelease pool holds its only reference and frees it.
}

TEST_F(HeroChooseTest, AHeroAtLevel0IsDimmedBesideTheOwnedOnes) {
    ownHeroes(0);
    // A precondition: with hero C owned, the dimming check below would be testing something else.
    ASSERT_FALSE(CPetFightingModel::ownsCard(CEnhanceMgr::Instance()->FindEnhanceInfoByID(kHeroC)));
    CPetFightingHeroChoose* s = openChoice();
    EXPECT_FALSE(bright(card(s, kHeroC)->getChildByPath("Card/Card/Icon")));
    EXPECT_TRUE(bright(card(s, kHeroB)->getChildByPath("Card/Card/Icon")));
}

TEST_F(HeroChooseTest, AChoiceThatCannotBeMadeIsDisabledAndTheHandlerRefusesToo) {
    struct Case {
        const char* what;
        int team;
        int hero;
    };
    ownHeroes(0);
    // ownHeroes() sets up a single team, so index 3 names none; hero B is owned, which leaves the
    // team as the only reason to refuse.
    for (const Case& c : {Case{"a hero at level 0", 0, kHeroC}, Case{"a team outside the model", 3, kHeroB}}) {
        SCOPED_TRACE(c.what);
        CPetFightingHeroChoose* s = openChoice(c.team);
        tapCard(s, c.hero);
        EXPECT_FALSE(enabled(insert(s)));
        // Calls the handler itself, so its refusal is checked apart from the button's disabled
        // state.
        tresk::testsupport::asPressOf(s, [&] { s->onClickChooseButton(insert(s), TouchEventType::Ended); });
        EXPECT_TRUE(choiceOpen());
        EXPECT_EQ(heard.count["anim"], 0);
        EXPECT_EQ(model().team(0)->heroIds, std::vector<int32_t>{kHeroA});
        // Closed before the next case, which opens a screen of the same name under the same hub.
        tresk::testsupport::closeAsPress(s);
    }
    EXPECT_TRUE(sent<pto::logic::CSavePetFightArray>().empty());
}

TEST_F(HeroChooseTest, ChoosingSavesTheTeamFiresTheArrowEventAndCloses) {
    ownHeroes();
    CPetFightingHeroChoose* s = openChoice();
    tapCard(s, kHeroB);
    press(insert(s));
    EXPECT_FALSE(choiceOpen());
    EXPECT_EQ(heard.count["anim"], 1);
    // No guide was moved aside in this test, so closing has none to hand back and this event stays
    // silent.
    EXPECT_EQ(heard.count["guide"], 0);
    const auto saves = sent<pto::logic::CSavePetFightArray>();
    ASSERT_EQ(saves.size(), 1u);
    const auto& a = saves[0].array();
    EXPECT_TRUE(saves[0].has_array());
    // Index 0 is also what an unset field reads as, so only the presence check shows that the team
    // index was really sent.
    EXPECT_TRUE(a.has_idx());
    EXPECT_EQ(a.idx(), 0);
    EXPECT_EQ(std::vector<int>(a.heroids().begin(), a.heroids().end()), std::vector<int>{kHeroB});
    // Only the hero changes; the save carries the team's two pets along in their order.
    EXPECT_EQ(std::vector<int>(a.petids().begin(), a.petids().end()), (std::vector<int>{pet(0), pet(1)}));
    EXPECT_EQ(model().team(0)->heroIds, std::vector<int32_t>{kHeroB});
}

TEST_F(HeroChooseTest, ARefusedSaveShowsTheRefusalAndKeepsTheScreenAndTheTeam) {
    ownHeroes();
    model().moveGuide(6, true);
    CPetFightingHeroChoose* s = openChoice();
    tapCard(s, kHeroB);
    // Cut after the selection and before the press, so the screen and the selection are ready and
    // only the save fails.
    h.disconnect();
    press(insert(s));
    EXPECT_EQ(tip(), "T3004");
    EXPECT_TRUE(choiceOpen());
    EXPECT_EQ(heard.count["anim"], 0);
    EXPECT_EQ(heard.count["guide"], 0);
    EXPECT_TRUE(model().guideHidden);
    EXPECT_EQ(model().team(0)->heroIds, std::vector<int32_t>{kHeroA});
    // The screen never closed here and so did not hand the guide back; the guide is ended by hand
    // to leave none in the model.
    model().endGuide();
}

TEST_F(HeroChooseTest, TheGuideIsHandedBackOnceWhicheverWayTheScreenCloses) {
    ownHeroes();
    enum class How { Button, Key, Choice };
    for (How how : {How::Button, How::Key, How::Choice}) {
        SCOPED_TRACE(static_cast<int>(how));
        // The recorder lives for the whole test, so the count starts again for each way of
        // closing.
        heard.count.clear();
        // Set once for both rounds. The first close hands the guide back; the second finds nothing
        // hidden and must not fire again, which is why the count is 1 in both rounds.
        model().moveGuide(6, true);
        for (int round = 0; round < 2; ++round) {
            CPetFightingHeroChoose* s = openChoice();
            if (how == How::Button) {
                press(node(s->getRoot(), "Root/Btn_Close"));
            } else if (how == How::Key) {
                h.key(engine::KeyCode::Back);
            } else {
                // The first round makes hero B the team's hero, and the button is disabled for the
                // hero in use, so the second round has to choose A.
                tapCard(s, round == 0 ? kHeroB : kHeroA);
                press(insert(s));
            }
            EXPECT_FALSE(choiceOpen());
            EXPECT_FALSE(model().guideHidden);
            // Handing back only shows the guide again; its step is unchanged.
            EXPECT_EQ(model().guideStep, 6);
            EXPECT_EQ(heard.count["guide"], 1) << round;
        }
    }
}

TEST_F(HeroChooseTest, TheTeamScreenOpensTheAppsHeroChoiceWhoseChoiceReachesTheServer) {
    ownHeroes();
    model().moveGuide(6, true);
    // The app's own answer and makers in place of the bench's stand-ins.
    auto* bench = Neighbour<ui::neighbours::PetFightWindowCalls>::swap(previousWindows);
    petfight::uninstallPetFightWindowAnswer();
    petfight::installPetFightWindowAnswer();
    CPetFightingNewArrayed* team = open();
    press(node(team->getRoot(), "Root/Hero/Card/Btn_Hot"));
    // Here the choice is a child of the team screen and not of the hub, so choiceOpen() would not
    // see it.
    auto* s = dynamic_cast<CPetFightingHeroChoose*>(team->getChildByName(CPetFightingHeroChoose::kClassName));
    ASSERT_NE(s, nullptr);
    // Opened whole on the team: a copy made again from its record draws the same.
    tresk::testsupport::expectCopyDrawsAsWindow(s, team);
    tapCard(s, kHeroB);
    press(insert(s));
    EXPECT_EQ(team->getChildByName(CPetFightingHeroChoose::kClassName), nullptr);
    EXPECT_EQ(heard.count["guide"], 1);
    EXPECT_FALSE(model().guideHidden);
    const auto saves = sent<pto::logic::CSavePetFightArray>();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(std::vector<int>(saves[0].array().heroids().begin(), saves[0].array().heroids().end()),
              std::vector<int>{kHeroB});
    EXPECT_NE(tresk::testsupport::asPressOf(
                  team, [&] { return ui::neighbours::WindowMakers::open(CPetFightingBuffCard::kClassName, team); }),
              nullptr);
    // Undoes the swap made at the start of the test.
    Neighbour<ui::neighbours::PetFightWindowCalls>::swap(bench);
}

TEST_F(HeroChooseTest, ClosingWithoutAChoiceSendsNothing) {
    ownHeroes();
    CPetFightingHeroChoose* s = openChoice();
    // Selecting a card is only local: without a press on the insert button, neither the server nor
    // the arrow event hears of it.
    tapCard(s, kHeroB);
    press(node(s->getRoot(), "Root/Btn_Close"));
    EXPECT_FALSE(choiceOpen());
    EXPECT_EQ(heard.count["anim"], 0);
    EXPECT_EQ(heard.count["guide"], 0);
    EXPECT_TRUE(sent<pto::logic::CSavePetFightArray>().empty());
}

TEST_F(HeroChooseTest, StarsLevelsAndTheLaterRosterRow) {
    ownHeroes();
    // Star 3 with total level 5 shows that the star image follows the star field and is not worked
    // out from the total level.
    upgrade(kSelectRow + 1, 3, 5);
    // Hero B's upgrade record is its first roster row's.
    upgrade(kSelectRow + 2, 1, 2);
    CPetFightingHeroChoose* s = openChoice();
    EXPECT_EQ(frameOf(card(s, kHeroA)->getChildByPath("Card/Card/Star")), "star_abil_3.png");
    EXPECT_EQ(frameOf(card(s, kHeroA)->getChildByPath("Card/Card/Icon")), "a.png");
    EXPECT_EQ(frameOf(card(s, kHeroB)->getChildByPath("Card/Card/Icon")), "b_last.png");
    EXPECT_EQ(frameOf(card(s, kHeroB)->getChildByPath("Card/Card/Star")), "star_abil_1.png");
    // Hero C has no roster row and so no upgrade record.
    EXPECT_EQ(frameOf(card(s, kHeroC)->getChildByPath("Card/Card/Star")), "star_abil_0.png");

    tapCard(s, kHeroB);
    // Total level 2 indexes the later row's list {7, 8, 9} and gives 9. The first row would have
    // given 3 and the switched-off row 90.
    EXPECT_EQ(panel(s, "Power/Num"), "9");
    press(node(s->getRoot(), "Root/Pool/Btn_Up"));
    // The jump carries the row that speaks for the hero, 60003, although the upgrade record came
    // in under 60002.
    EXPECT_EQ(rooms.calls.back(), "Jump 3000 " + std::to_string(kSelectRow + 3));
    EXPECT_TRUE(choiceOpen());

    tapCard(s, kHeroC);
    EXPECT_EQ(s->getShownStar(), 0);
    EXPECT_EQ(s->getShownLevel(), 0);
    EXPECT_EQ(panel(s, "Name"), "");
    EXPECT_EQ(panel(s, "Power/Num"), "0");
    press(node(s->getRoot(), "Root/Pool/Btn_Up"));
    // Without a roster row the jump still goes out, with 0 in place of the row id.
    EXPECT_EQ(rooms.calls.back(), "Jump 3000 0");

    // A total level past the row's list has no power.
    upgrade(kSelectRow + 2, 2, 3);
    // Hero C was still selected, so hero B has to be tapped again before its panel can be read.
    tapCard(s, kHeroB);
    EXPECT_EQ(panel(s, "Power/Num"), "0");
}

TEST_F(HeroChooseTest, AnUpgradeRedrawsTheCardsAndThePanel) {
    ownHeroes();
    CPetFightingHeroChoose* s = openChoice();
    tapCard(s, kHeroA);
    // With no upgrade record yet, hero A counts as star 0 and level 0, which selects skill 0.
    EXPECT_EQ(frameOf(card(s, kHeroA)->getChildByPath("Card/Card/Star")), "star_abil_0.png");
    EXPECT_EQ(panel(s, "Name"), "skill 0");
    // Nothing is tapped after this frame, so the new star, skill and power must come from the
    // screen's own reaction to it.
    upgrade(kSelectRow + 1, 4, 20);
    EXPECT_EQ(frameOf(card(s, kHeroA)->getChildByPath("Card/Card/Star")), "star_abil_4.png");
    EXPECT_EQ(panel(s, "Name"), "skill 20");
    EXPECT_EQ(panel(s, "Power/Num"), "1020");
}

// A full card sync replaces every record the screen showed: the list, the selection and the
// team's hero are read again, and the choice still reaches the server.
TEST_F(HeroChooseTest, AFullCardSyncWhileOpenReadsTheHeroesAgain) {
    ownHeroes(1);
    CPetFightingHeroChoose* s = openChoice();
    // Hero C is selected and hero A is in use, so the sync has to restore two different heroes.
    tapCard(s, kHeroC);
    // The same heroes arrive in new records. The selection is found again by hero id, so C stays
    // selected.
    syncCards(1);
    ASSERT_EQ(s->numberOfCellsInTableView(s->getTable()), 3);
    EXPECT_EQ(s->getShownEnhanceId(), kHeroC);
    EXPECT_EQ(s->getInUseHeroId(), kHeroA);
    EXPECT_TRUE(nodes::shown(card(s, kHeroA)->getChildByName("Use")));
    EXPECT_EQ(textOf(card(s, kHeroC)->getChildByPath("Card/Card/Name")), "hero " + std::to_string(kHeroC));
    EXPECT_TRUE(enabled(insert(s)));

    // Hero C gone: the selection falls back to the first hero, the list holds two.
    syncCards(1, false);
    ASSERT_EQ(s->numberOfCellsInTableView(s->getTable()), 2);
    EXPECT_EQ(s->getSelected(), 0);
    tapCard(s, kHeroB);
    press(node(s->getRoot(), "Root/Pool/HeroInfo/Btn_Info"));
    EXPECT_NE(s->getChildByName(CPetFightingHeroChoose::kInfoName), nullptr);
    // The popup is left open on purpose: the choice must still go through and close the screen
    // with the popup on it.
    press(insert(s));
    EXPECT_FALSE(choiceOpen());
    const auto saves = sent<pto::logic::CSavePetFightArray>();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(std::vector<int>(saves[0].array().heroids().begin(), saves[0].array().heroids().end()),
              std::vector<int>{kHeroB});
}

TEST_F(HeroChooseTest, AnEmptyHeroListSelectsNothingAndItsButtonsAreInert) {
    // No card sync is sent and the constructor emptied the hero list, so the team exists while
    // there is no hero to show.
    teams({{{}, 10}}, 5);
    CPetFightingHeroChoose* s = openChoice();
    // -1 stands for no selection; the button handlers below have to cope with it.
    EXPECT_EQ(s->getSelected(), -1);
    EXPECT_EQ(s->numberOfCellsInTableView(s->getTable()), 0);
    for (const char* path : {"Root/Pool/Btn_Insert", "Root/Pool/Btn_Up", "Root/Pool/HeroInfo/Btn_Info"})
        press(node(s->getRoot(), path));
    EXPECT_TRUE(choiceOpen());
    EXPECT_EQ(s->getChildByName(CPetFightingHeroChoose::kInfoName), nullptr);
    // The one recorded call is from the opening, so pressing the upgrade button made no jump.
    EXPECT_EQ(rooms.calls, std::vector<std::string>{"CoinBar 8 2 1"});
    EXPECT_TRUE(sent<pto::logic::CSavePetFightArray>().empty());
}

// --- the skill popup

TEST_F(HeroChooseTest, TheSkillPopupOpensOnTheRecordedStarAndHero) {
    ownHeroes();
    upgrade(kSelectRow + 1, 2, 11);
    CPetFightingHeroChoose* s = openChoice();
    tapCard(s, kHeroA);
    press(node(s->getRoot(), "Root/Pool/HeroInfo/Btn_Info"));
    auto* info = dynamic_cast<CPetFightingHeroInfo*>(s->getChildByName(CPetFightingHeroChoose::kInfoName));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getStar(), 2);
    // The popup goes by star and not by total level: star 2 reads level 5 * 2 = 10, though the
    // record's total level is 11.
    EXPECT_EQ(textOf(node(info->getRoot(), "Root/Wnd/Title")), "skill 10");
    EXPECT_EQ(textOf(node(info->getRoot(), "Root/Wnd/Card/Name")), "hero " + std::to_string(kHeroA));
    EXPECT_EQ(frameOf(node(info->getRoot(), "Root/Wnd/Card/Icon")), "a.png");
    // Set up in its opening: a copy made again from the record shows the same star and hero.
    tresk::testsupport::expectCopyDrawsAsWindow(info, s);
    // One key press closes the popup alone.
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(s->getChildByName(CPetFightingHeroChoose::kInfoName), nullptr);
    EXPECT_TRUE(choiceOpen());
}

// Each case opens the popup at a star, presses one arrow and compares the star, texts and image
// afterwards. At stars 0 and 5 the outward arrow leaves the star as it is. Going from star 2 to 3
// reads level 15, which has no skill row, so the title and tips must become empty.
TEST_F(HeroChooseTest, TheSkillPopupArrowsStopAtTheEnds) {
    ownHeroes();
    struct Case {
        int star;
        const char* arrow;
        int after;
        const char* title;
    };
    for (const Case& c : {Case{0, "Root/Wnd/Btn_L", 0, "skill 0"}, Case{5, "Root/Wnd/Btn_R", 5, "skill 25"},
                          Case{1, "Root/Wnd/Btn_R", 2, "skill 10"}, Case{3, "Root/Wnd/Btn_L", 2, "skill 10"},
                          Case{2, "Root/Wnd/Btn_R", 3, ""}}) {
        SCOPED_TRACE(c.star);
        auto* info = tresk::testsupport::openedWholeOnScene<CPetFightingHeroInfo>(
            scene, CPetFightingHeroInfo::kClassName, 0, c.star, kHeroA);
        ASSERT_NE(info, nullptr);
        engine::Node* title = node(info->getRoot(), "Root/Wnd/Title");
        // Overwritten so that leftover text cannot pass: the press has to write the title and tips
        // again, even when the star does not move or there is no skill to show.
        nodes::setText(title, "stale");
        nodes::setText(node(info->getRoot(), "Root/Wnd/Tips"), "stale");
        press(node(info->getRoot(), c.arrow));
        EXPECT_EQ(info->getStar(), c.after);
        EXPECT_EQ(textOf(title), c.title);
        // The 6 skips "skill " and leaves the number, so "skill 10" expects "does 10". An empty
        // title expects empty tips, and testing its first character avoids stepping past the end
        // of the empty string.
        EXPECT_EQ(textOf(node(info->getRoot(), "Root/Wnd/Tips")), *c.title ? std::string("does ") + (c.title + 6) : "");
        EXPECT_EQ(frameOf(node(info->getRoot(), "Root/Wnd/Card/Star")), "star_abil_" + std::to_string(c.after) + ".png");
        EXPECT_FALSE(nodes::shown(node(info->getRoot(), "Root/Wnd/Sub")));
        // A press on the space around the window closes the popup, which also clears the way for
        // the next case to open one under the same name.
        press(node(info->getRoot(), "Root/Space"));
        EXPECT_EQ(scene->getChildByName(CPetFightingHeroInfo::kClassName), nullptr);
    }
}

TEST_F(HeroChooseTest, TheSkillPopupKeepsTheNameOfAnUnknownCard) {
    // The last argument is a hero id for which this fixture makes no card or roster row.
    auto* info = tresk::testsupport::openedWholeOnScene<CPetFightingHeroInfo>(
        scene, CPetFightingHeroInfo::kClassName, 0, 1, 2990170);
    ASSERT_NE(info, nullptr);
    // The marker is written after opening, and the arrow press then redraws the popup. With no
    // card to take a name from, the redraw must leave this text alone, while the title is emptied
    // because no skill is found.
    nodes::setText(node(info->getRoot(), "Root/Wnd/Card/Name"), "kept");
    press(node(info->getRoot(), "Root/Wnd/Btn_R"));
    EXPECT_EQ(textOf(node(info->getRoot(), "Root/Wnd/Card/Name")), "kept");
    EXPECT_EQ(textOf(node(info->getRoot(), "Root/Wnd/Title")), "");
}

}  // namespace
}  // namespace petteam
