// The pet weapon island screen in the real lobby: opened by the island road, its pets placed
// with the seeded random engine, its bars and guide, its exit, and its requests.

#include <algorithm>

#include "data/StoreEvents.h"
#include "engine/media/Armature.h"
#include "engine/ui/ScrollView.h"
#include "shop/shop.pb.h"
#include "tests/lobby/IslandFixture.h"
#include "tests/support/RecordCopy.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/features/enhance/island/WeaponIslandLevelUpView.h"
#include "testkit/MeantPressReplay.h"

namespace lobbytest {
namespace {

using Island = IslandTest;

TEST_F(Island, TheIslandRoadOpensTheOwnIslandWithItsPetsAlternatingFromTheFirstNode) {
    WeaponView* v = openIsland(record({kPetC, kPetA, kPetB}));
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isOwn());
    EXPECT_TRUE(v->getIsMainSceneOpen());
    ASSERT_EQ(v->ownAnchors().size(), 2u);
    // Ascending id: A on the first node, B on the second, C on the first again.
    EXPECT_EQ(petsAt(v->ownAnchors()[0]), (std::vector<std::string>{std::to_string(kPetA), std::to_string(kPetC)}));
    EXPECT_EQ(petsAt(v->ownAnchors()[1]), std::vector<std::string>{std::to_string(kPetB)});
    engine::seedRandom(kSeed);
    const auto first = draws();
    engine::Node* a = v->ownAnchors()[0]->getChildByName(std::to_string(kPetA));
    auto* body = dynamic_cast<engine::Armature*>(a->getChildren().back());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getArmatureName(), "pet_slime");  // cut from its path
    EXPECT_EQ(body->getPosition(), engine::Vec2(static_cast<float>(first.first), static_cast<float>(first.second)));
    // Grade 6: the glow, no light below site level 10.
    engine::Node* b = v->ownAnchors()[1]->getChildByName(std::to_string(kPetB));
    EXPECT_NE(b->getChildByName("sPetArm"), nullptr);
    EXPECT_EQ(b->getChildByName("lightArm"), nullptr);
    EXPECT_EQ(a->getChildByName("sPetArm"), nullptr);
    EXPECT_EQ(textOf(v->getRoot(), "Root/Assign/Btn_Exp/Tips_Exp"), "93514 150 2");

    // Placed again with one pet gone: each pet stands where an island opened now places it; a
    // pet that keeps its node stays as it is, one whose node changed is placed there anew.
    receive(record({kPetA, kPetC}));
    EXPECT_EQ(v->ownAnchors()[0]->getChildByName(std::to_string(kPetA)), a);
    EXPECT_EQ(petsAt(v->ownAnchors()[0]), std::vector<std::string>{std::to_string(kPetA)});
    EXPECT_EQ(petsAt(v->ownAnchors()[1]), std::vector<std::string>{std::to_string(kPetC)});
    receive(record({kPetA, kPetB, kPetC}));
    EXPECT_EQ(v->ownAnchors()[0]->getChildByName(std::to_string(kPetA)), a);
    EXPECT_EQ(petsAt(v->ownAnchors()[0]), (std::vector<std::string>{std::to_string(kPetA), std::to_string(kPetC)}));
    EXPECT_EQ(petsAt(v->ownAnchors()[1]), std::vector<std::string>{std::to_string(kPetB)});
}

// The own record sent anew while the island is open (a reconnect's): the placed pets follow it.
// Opened whole on whose island it is and whether the lobby's button opened it: a copy made
// again from its record, placing its pets by the same draws, draws as the island does.
TEST_F(Island, TheIslandOpensWholeAndACopyFromItsRecordDrawsTheSame) {
    WeaponView* opened = openIsland(record({kPetC, kPetA, kPetB}));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->windowRecord()->describe(), "WeaponView(bool true, bool true) by MainScene");
    engine::seedRandom(kSeed);
    auto* v = dynamic_cast<WeaponView*>(tresk::testsupport::asPressOf(lobby(), [&] {
        return lobby::openWindowOn(lobby(), "WeaponView", "WeaponView", 0, true, true);
    }));
    ASSERT_NE(v, nullptr);
    engine::seedRandom(kSeed);
    tresk::testsupport::expectCopyDrawsAsWindow(v, lobby());
}

TEST_F(Island, TheOpenIslandPlacesItsPetsAnewFromARecordSentAgain) {
    WeaponView* v = openIsland(record({kPetA, kPetB}));
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->ownAnchors().size(), 2u);
    struct Case {
        const char* what;
        std::vector<int> placed;
        std::vector<std::string> first, second;
    };
    const std::string a = std::to_string(kPetA), b = std::to_string(kPetB), c = std::to_string(kPetC);
    const Case cases[] = {
        {"one gone", {kPetA}, {a}, {}},
        {"two placed, alternating as at opening", {kPetA, kPetB, kPetC}, {a, c}, {b}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        receive(record(k.placed));
        EXPECT_EQ(petsAt(v->ownAnchors()[0]), k.first);
        EXPECT_EQ(petsAt(v->ownAnchors()[1]), k.second);
    }
}

TEST_F(Island, AVisitedRefreshKeepsRebuildsAndRemovesByTheSiteLevel) {
    WeaponView* v = openIsland(record({kPetA}));
    ASSERT_NE(v, nullptr);
    // The first is the screen's own visit; the second a refresh of that island.
    bool first = true;
    auto visit = [this, v, &first](std::vector<std::pair<int, int>> pets) {
        pto::friends::SGetShowPetWeaponInfo m;
        m.set_guid("U2");
        m.set_level(2);
        for (auto [id, slot] : pets) {
            auto* p = m.add_petinfolist();
            p->set_petid(static_cast<uint32_t>(id));
            p->set_petslotlevel(static_cast<uint32_t>(slot));
        }
        if (first) {
            this->visit(v, m);
            first = false;
        } else {
            receive(m);
        }
    };
    // Not placed: an unknown card and a card without a piece item; placed: pets not owned.
    visit({{kPetA, 1}, {kPetB, 2}, {kPetC, 0}, {kNoItemPet, 0}, {9999170, 0}});
    EXPECT_FALSE(v->isOwn());
    const auto& other = v->otherAnchors();
    ASSERT_EQ(other.size(), 2u);
    EXPECT_EQ(petsAt(other[0]), (std::vector<std::string>{std::to_string(kPetA), std::to_string(kPetC)}));
    EXPECT_EQ(petsAt(other[1]), std::vector<std::string>{std::to_string(kPetB)});
    EXPECT_EQ(other[1]->getChildByName(std::to_string(kPetB))->getTag(), 2);
    EXPECT_TRUE(other[0]->isVisible());
    EXPECT_FALSE(v->ownAnchors()[0]->isVisible());

    engine::Node* a = other[0]->getChildByName(std::to_string(kPetA));
    engine::Node* b = other[1]->getChildByName(std::to_string(kPetB));
    visit({{kPetA, 1}, {kPetB, 10}});
    EXPECT_EQ(other[0]->getChildByName(std::to_string(kPetA)), a);
    engine::Node* rebuilt = nullptr;
    for (engine::Node* n : other)
        if (engine::Node* c = n->getChildByName(std::to_string(kPetB))) rebuilt = c;
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, b);
    EXPECT_EQ(rebuilt->getTag(), 10);
    // Grade 6 at site level 10: the glow and the light.
    EXPECT_NE(rebuilt->getChildByName("lightArm"), nullptr);
    EXPECT_EQ(other[0]->getChildByName(std::to_string(kPetC)), nullptr);
}

TEST_F(Island, TheAssignablePetBarShowsFiveSlotsOrOnePerPet) {
    struct Case {
        std::vector<int> pets;
        size_t slots;  // 0: the bar keeps what it had
    };
    const int ids[] = {kPetA, kPetB, kPetC};
    std::vector<int> six;
    for (int i = 0; i < 6; ++i) {
        const int id = 4100170 + i * 10000;
        pet(id, 4, 1);
        six.push_back(id);
    }
    WeaponView* v = openIsland(record({}));
    ASSERT_NE(v, nullptr);
    own({kPetA, kPetB, kPetC, six[0], six[1], six[2], six[3], six[4], six[5]});
    auto* list = dynamic_cast<engine::ui::ListView*>(v->getRoot()->getChildByPath("Root/Assign/Bar_Pet/List"));
    ASSERT_NE(list, nullptr);
    for (const Case& c : {Case{{}, 0}, Case{{ids[0]}, 5}, Case{{ids[0], ids[1], ids[2]}, 5}, Case{six, 6}}) {
        auto m = record({});
        for (int id : c.pets) m.add_enhancepetlist(static_cast<uint32_t>(id));
        receive(m);
        EXPECT_EQ(list->getItems().size(), c.slots) << c.pets.size();
        if (c.slots > 0) {
            EXPECT_EQ(textOf(v->getRoot(), "Root/Assign/Bar_Pet/Tab/Number"), std::to_string(c.pets.size()));
        }
        size_t filled = 0;
        for (auto* item : list->getItems()) filled += item->getChildByName("Icon") != nullptr;
        EXPECT_EQ(filled, c.pets.size());
    }
    // An empty list later leaves the bar as it was.
    receive(record({}));
    EXPECT_EQ(list->getItems().size(), 6u);
}

TEST_F(Island, SoulCountsShowAsAbsoluteValues) {
    ItemManager::s_pItemManager.m_items[kSoul] = std::make_unique<Item>(kSoul, -3);
    WeaponView* v = openIsland(record({}));
    ASSERT_NE(v, nullptr);
    auto* list = dynamic_cast<engine::ui::ListView*>(v->getRoot()->getChildByPath("Root/Assign/Bar_Exp/List"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 5u);
    engine::Node* icon = list->getItems()[0]->getChildByName("Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(textOf(icon, "Num"), "3");
}

TEST_F(Island, TheGuideTurnsItsPagesAndItsLastClickAsksForTheEggs) {
    PetWeaponDataManager::Instance()->setNowGuideStep(0);
    WeaponView* v = openIsland(record({}));
    ASSERT_NE(v, nullptr);
    engine::Node* guide = v->getChildByName(WeaponView::kGuideName);
    ASSERT_NE(guide, nullptr);
    auto page = [guide](int i) { return guide->getChildByPath("Root/IslanIntroduce_" + std::to_string(i)); };
    auto pages = [&] { return std::vector<bool>{page(1)->isVisible(), page(2)->isVisible(), page(3)->isVisible()}; };
    EXPECT_EQ(pages(), (std::vector<bool>{true, false, false}));
    struct Step {
        int page;  // the page clicked
        int step;
        std::vector<bool> shown;
    };
    for (const Step& s : {Step{1, 1, {true, false, false}}, Step{1, 2, {false, true, false}},
                          Step{2, 3, {false, false, true}}}) {
        click(page(s.page)->getChildByName("Click"));
        EXPECT_EQ(PetWeaponDataManager::Instance()->getNowGuideStep(), s.step);
        EXPECT_EQ(pages(), s.shown) << s.step;
    }
    ASSERT_TRUE(h->waitForSent(idOf<pto::common::CUpdateGuideStep>(), 3));
    auto steps = h->sentOf<pto::common::CUpdateGuideStep>(idOf<pto::common::CUpdateGuideStep>());
    EXPECT_EQ(steps.back().step(), 3);
    EXPECT_EQ(steps.back().type(), 6);
    click(page(3)->getChildByName("Click"));
    ASSERT_TRUE(h->waitForSent(idOf<pto::shop::CGetEggSystemData>()));
    h->step();
    EXPECT_EQ(v->getChildByName(WeaponView::kGuideName), nullptr);
}

TEST_F(Island, AGuideClickThatCannotBeReportedKeepsItsStepAndPage) {
    PetWeaponDataManager::Instance()->setNowGuideStep(1);
    WeaponView* v = openIsland(record({}));
    ASSERT_NE(v, nullptr);
    engine::Node* guide = v->getChildByName(WeaponView::kGuideName);
    ASSERT_NE(guide, nullptr);
    engine::Node* second = guide->getChildByPath("Root/IslanIntroduce_2");
    EXPECT_TRUE(second->isVisible());
    h->disconnect();
    click(second->getChildByName("Click"));
    EXPECT_EQ(PetWeaponDataManager::Instance()->getNowGuideStep(), 1);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(tipText(), "3004");
}

TEST_F(Island, NoGuideFromStepThree) {
    WeaponView* v = openIsland(record({}));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getChildByName(WeaponView::kGuideName), nullptr);
}

TEST_F(Island, TheGuideFollowsItsStepOnASyncWithOneGuideAtMost) {
    WeaponView* v = openIsland(record({}));
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->getChildByName(WeaponView::kGuideName), nullptr);
    // The guide store's step goes back (another account's sync): the open island shows the
    // introduction as one opened now, and a second redraw adds no second guide.
    PetWeaponDataManager::Instance()->setNowGuideStep(1);
    for (int k = 0; k < 2; ++k) data::fireEvent(&LogicEventSystem::UserGuideUpdate);
    size_t guides = 0;
    for (engine::Node* c : v->getChildren()) guides += c->getName() == WeaponView::kGuideName ? 1 : 0;
    EXPECT_EQ(guides, 1u);
    engine::Node* guide = v->getChildByName(WeaponView::kGuideName);
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->getChildByPath("Root/IslanIntroduce_2")->isVisible());
    EXPECT_FALSE(guide->getChildByPath("Root/IslanIntroduce_1")->isVisible());
    // A sync that finishes the step takes the introduction away, as one opened then has none.
    PetWeaponDataManager::Instance()->setNowGuideStep(3);
    data::fireEvent(&LogicEventSystem::UserGuideUpdate);
    EXPECT_EQ(v->getChildByName(WeaponView::kGuideName), nullptr);
}

// A shown guide the player has not clicked turns to the page of the step a sync names, either
// way, as a window opened then shows it.
TEST_F(Island, AShownGuideTurnsToTheStepASyncNames) {
    const struct {
        int opened, synced;
    } cases[] = {{2, 1}, {0, 2}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.opened) + " to " + std::to_string(c.synced));
        PetWeaponDataManager::Instance()->setNowGuideStep(c.opened);
        WeaponView* v = openIsland(record({}));
        ASSERT_NE(v, nullptr);
        PetWeaponDataManager::Instance()->setNowGuideStep(c.synced);
        data::fireEvent(&LogicEventSystem::UserGuideUpdate);
        engine::Node* guide = v->getChildByName(WeaponView::kGuideName);
        ASSERT_NE(guide, nullptr);
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(guide->getChildByPath("Root/IslanIntroduce_" + std::to_string(i))->isVisible(), i == c.synced + 1) << i;
        tresk::testsupport::closeAsPress(v);
    }
}

// Once the player clicked a page the guide is theirs: the server's sync of the step their click
// sent leaves it on its page, and its last click still asks for the eggs.
TEST_F(Island, AClickedGuideStaysThePlayersUntilItsLastClick) {
    PetWeaponDataManager::Instance()->setNowGuideStep(2);
    WeaponView* v = openIsland(record({}));
    ASSERT_NE(v, nullptr);
    engine::Node* guide = v->getChildByName(WeaponView::kGuideName);
    ASSERT_NE(guide, nullptr);
    engine::Node* third = guide->getChildByPath("Root/IslanIntroduce_3");
    click(third->getChildByName("Click"));
    ASSERT_EQ(PetWeaponDataManager::Instance()->getNowGuideStep(), 3);
    data::fireEvent(&LogicEventSystem::UserGuideUpdate);
    ASSERT_EQ(v->getChildByName(WeaponView::kGuideName), guide);
    EXPECT_TRUE(third->isVisible());
    click(third->getChildByName("Click"));
    ASSERT_TRUE(h->waitForSent(idOf<pto::shop::CGetEggSystemData>()));
    h->step();
    EXPECT_EQ(v->getChildByName(WeaponView::kGuideName), nullptr);
}

// The guide is the player's only on the step their click sent: a sync naming another (a
// reconnect's, another device's), or one after a click the connection refused, is shown as on a
// window opened then.
TEST_F(Island, AClickedGuideFollowsAStepItsClickDidNotSend) {
    const struct {
        int opened;
        bool refused;  // the click's send refused
        int synced;    // 3: the guide is finished
    } cases[] = {{0, false, 3}, {0, false, 2}, {1, true, 3}, {1, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.opened) + (c.refused ? " refused" : " sent") + " to " + std::to_string(c.synced));
        PetWeaponDataManager::Instance()->setNowGuideStep(c.opened);
        WeaponView* v = openIsland(record({}));
        ASSERT_NE(v, nullptr);
        if (c.refused) h->disconnect();
        engine::Node* guide = v->getChildByName(WeaponView::kGuideName);
        ASSERT_NE(guide, nullptr);
        click(guide->getChildByPath("Root/IslanIntroduce_" + std::to_string(c.opened + 1) + "/Click"));
        ASSERT_EQ(PetWeaponDataManager::Instance()->getNowGuideStep(), c.refused ? c.opened : c.opened + 1);
        PetWeaponDataManager::Instance()->setNowGuideStep(c.synced);
        data::fireEvent(&LogicEventSystem::UserGuideUpdate);
        guide = v->getChildByName(WeaponView::kGuideName);
        if (c.synced >= 3) {
            EXPECT_EQ(guide, nullptr);
        } else {
            ASSERT_NE(guide, nullptr);
            for (int i = 1; i <= 3; ++i)
                EXPECT_EQ(guide->getChildByPath("Root/IslanIntroduce_" + std::to_string(i))->isVisible(), i == c.synced + 1)
                    << i;
        }
        tresk::testsupport::closeAsPress(v);
    }
}

TEST_F(Island, TheExitClosesOrReturnsToTheOwnIsland) {
    struct Case {
        bool visiting;
        bool byButton;
        bool closes;
    };
    for (const Case& c : {Case{false, true, true}, Case{false, false, true}, Case{true, true, false},
                          Case{true, false, true}}) {
        SCOPED_TRACE(std::to_string(c.visiting) + std::to_string(c.byButton));
        WeaponView* v = openIsland(record({kPetA}));
        ASSERT_NE(v, nullptr);
        v->setIsMainSceneOpen(c.byButton);
        if (c.visiting) {
            pto::friends::SGetShowPetWeaponInfo other;
            other.set_guid("U2");
            visit(v, other);
            ASSERT_FALSE(v->isOwn());
        }
        click(v->getRoot()->getChildByPath("Root/Btn_Close"));
        h->step();
        if (c.closes) {
            EXPECT_EQ(view(), nullptr);
        } else {
            ASSERT_EQ(view(), v);
            EXPECT_TRUE(v->isOwn());
            EXPECT_TRUE(v->ownAnchors()[0]->isVisible());
            tresk::testsupport::closeAsPress(v);
        }
        h->step();
    }
}

TEST_F(Island, TheBackKeyExitsLikeTheCloseButton) {
    WeaponView* v = openIsland(record({}));
    ASSERT_NE(v, nullptr);
    h->key(engine::KeyCode::Back);
    h->step();
    EXPECT_EQ(view(), nullptr);
}

TEST_F(Island, EachButtonSendsItsRequest) {
    WeaponView* v = openIsland(record({}));
    ASSERT_NE(v, nullptr);
    engine::Node* root = v->getRoot();
    // The buttons are pressed where they stand, hidden or not.
    for (const char* path : {"Root/Assign/Btn_Assign", "Root/Assign/Btn_Pet", "Root/Assign/Btn_Get",
                             "Root/Assign/Btn_Use", "Root/Assign/Btn_LevelUp"}) {
        root->getChildByPath(path)->setVisible(true);
        click(root->getChildByPath(path));
    }
    ASSERT_TRUE(h->waitForSent(idOf<pto::common::CPetWeaponLevelUP>()));
    EXPECT_EQ(sentCount<pto::common::CPetWeaponAddPet>(), 1u);
    EXPECT_EQ(sentCount<pto::shop::CGetEggSystemData>(), 1u);
    auto collects = h->sentOf<pto::common::CPetWeaponCollect>(idOf<pto::common::CPetWeaponCollect>());
    ASSERT_EQ(collects.size(), 2u);
    EXPECT_EQ(static_cast<int>(collects[0].optype()), 1);
    EXPECT_EQ(static_cast<int>(collects[1].optype()), 2);
}

TEST_F(Island, ARefusedSendAtEachButtonShowsTip3004) {
    WeaponView* v = openIsland(record({}));
    ASSERT_NE(v, nullptr);
    h->disconnect();
    engine::Node* root = v->getRoot();
    for (const char* path : {"Root/Assign/Btn_Assign", "Root/Assign/Btn_Pet", "Root/Assign/Btn_Get",
                             "Root/Assign/Btn_Use", "Root/Assign/Btn_LevelUp"}) {
        SCOPED_TRACE(path);
        MessageTip::deinit();
        root->getChildByPath(path)->setVisible(true);
        click(root->getChildByPath(path));
        EXPECT_EQ(tipText(), "3004");
        EXPECT_TRUE(v->isOwn());
    }
    // The visit from a ranking head too.
    MessageTip::deinit();
    auto* head = engine::ui::Button::create();
    head->setName("U9");
    tresk::testsupport::asPressOf(v, [&] { v->onClickIconInRankingList(head); });
    EXPECT_EQ(tipText(), "3004");
}

// The island button pressed again once the connection closed with its first ask out, before
// the frame that hears the close: the ask still waits, so only the rankings are refused, and
// the player is told.
TEST_F(Island, TheIslandButtonPressedAgainAfterTheConnectionClosedSaysTheRankingsWereNotSent) {
    ASSERT_TRUE(h->connect());
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    own({kPetA, kPetB, kPetC});
    press(at("Root/BtnBar_1/Btn_3"));
    ASSERT_TRUE(h->waitForSent(idOf<pto::common::CPetWeaponInfo>(), 1));
    h->server().closeClient();
    ASSERT_TRUE(tresk::testsupport::LoopbackTcpServer::waitUntil([] { return !LogicNet::Instance()->isConnected(); }));
    MessageTip::deinit();
    press(at("Root/BtnBar_1/Btn_3"));
    EXPECT_EQ(tipText(), "3004");
    LogicNet::Instance()->UpdateNet();
    EXPECT_EQ(view(), nullptr);
}

// The whole visit: the button opens the own island, pets arrive, the store is collected, the
// island levels up, a ranking head visits another island and the close returns home.
TEST_F(Island, ARoundOfTheIsland) {
    auto start = record({kPetA});
    start.set_collecttime(static_cast<uint64_t>(ScreenTestHarness::serverSeconds.load() - 100) * 1000);
    start.set_explimit(100);
    start.add_enhancepetlist(kPetB);
    WeaponView* v = openIsland(start);
    ASSERT_NE(v, nullptr);
    engine::Node* root = v->getRoot();
    EXPECT_TRUE(shown(root, "Root/Assign/Btn_Assign"));
    EXPECT_EQ(textOf(root, "Root/Assign/Btn_Exp/Num"), "30");

    click(root->getChildByPath("Root/Assign/Btn_Assign"));
    ASSERT_TRUE(h->waitForSent(idOf<pto::common::CPetWeaponAddPet>()));
    pto::common::SPetWeaponAddPet added;
    added.add_newpetlist(kPetB);
    added.set_addexp(12);
    receive(added);
    auto placed = record({kPetA, kPetB});
    receive(placed);
    h->frames(40);
    EXPECT_NE(v->ownAnchors()[0]->getChildByName(std::to_string(kPetB)), nullptr);
    EXPECT_TRUE(shown(root, "Root/Assign_Tips"));
    EXPECT_FALSE(shown(root, "Root/Assign/Btn_Assign"));
    click(root->getChildByPath("Root/Assign_Tips/Mask"));
    EXPECT_FALSE(shown(root, "Root/Assign_Tips"));

    click(root->getChildByPath("Root/Assign/Btn_Get"));
    ASSERT_TRUE(h->waitForSent(idOf<pto::common::CPetWeaponCollect>()));
    auto collected = record({kPetA, kPetB}, 1, 230);
    collected.set_collecttime(static_cast<uint64_t>(ScreenTestHarness::serverSeconds.load()) * 1000);
    receive(collected);
    EXPECT_EQ(textOf(root, "Root/Assign/Btn_Exp/Num"), "0");
    EXPECT_TRUE(shown(root, "Root/Assign/Btn_LevelUp"));

    click(root->getChildByPath("Root/Assign/Btn_LevelUp"));
    ASSERT_TRUE(h->waitForSent(idOf<pto::common::CPetWeaponLevelUP>()));
    receive(record({kPetA, kPetB}, 2, 230));
    h->frames(40);
    auto* levelUp = dynamic_cast<WeaponIslandLevelUpView*>(lobby()->getChildByName(WeaponView::kLevelUpName));
    ASSERT_NE(levelUp, nullptr);
    EXPECT_EQ(textOf(root, "Root/Bar_Back0/Bar/Exp"), "230/300");
    click(levelUp->getRoot()->getChildByPath("Root/_Mask"));
    h->step();
    EXPECT_EQ(lobby()->getChildByName(WeaponView::kLevelUpName), nullptr);

    pto::rank::SSendPetWeaponFriendRankInfo ranking;
    auto* row = ranking.add_rankinfolist();
    row->set_userid("U2");
    row->set_rank(1);
    row->set_sex(1);
    row->set_headicon(1);
    row->set_nickname("Two");
    receive(ranking);
    auto* list = dynamic_cast<engine::ui::ListView*>(root->getChildByPath("Root/RankList/Page/Page_2/List"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 1u);
    tresk::testsupport::asPressOf(v, [&] { v->onClickIconInRankingList(list->getItems()[0]->getChildByName("U2")); });
    ASSERT_TRUE(h->waitForSent(idOf<pto::friends::CGetShowPetWeaponInfo>()));
    pto::friends::SGetShowPetWeaponInfo other;
    other.set_guid("U2");
    other.set_level(1);
    other.set_exp(40);
    other.mutable_userinfo()->set_userid("U2");
    other.add_petinfolist()->set_petid(kPetC);
    receive(other);
    EXPECT_FALSE(v->isOwn());
    EXPECT_NE(v->otherAnchors()[0]->getChildByName(std::to_string(kPetC)), nullptr);
    EXPECT_EQ(textOf(root, "Root/Bar_Back0/Bar/Exp"), "40/200");

    click(root->getChildByPath("Root/Btn_Close"));
    h->step();
    ASSERT_EQ(view(), v);
    EXPECT_TRUE(v->isOwn());
    EXPECT_EQ(textOf(root, "Root/Bar_Back0/Bar/Exp"), "230/300");
}

// The bars only show, and a hidden screen swallows no touch meant for what lies below it.
TEST_F(Island, TheBarsTakeNoTouchAndAHiddenScreenNone) {
    WeaponView* v = openIsland(record({kPetA}));
    ASSERT_NE(v, nullptr);
    for (const char* bar : {"Root/Assign/Btn_Exp/Bar", "Root/Bar_Back0/Bar"}) {
        auto* w = dynamic_cast<engine::ui::Widget*>(v->getRoot()->getChildByPath(bar));
        ASSERT_NE(w, nullptr) << bar;
        EXPECT_FALSE(w->isTouchEnabled()) << bar;
    }
    EXPECT_TRUE(v->onTouchBegan(nullptr, nullptr));
    // Hidden by a press under it (the lobby's).
    pressLobby([v] { v->setVisible(false); });
    EXPECT_FALSE(v->onTouchBegan(nullptr, nullptr));
    v->setVisible(true);
}

// A card sync while the own island is open: each anchor holds what an island opened now places,
// a pet the card store dropped gone, one whose grade changed drawn with its new glow.
TEST_F(Island, ACardSyncPlacesTheOwnPetsAsAnIslandOpenedNow) {
    // A's second level is of grade 6.
    config::skill::EnhanceConfig* cardA = pet(kPetA, 5, 3);
    auto* levelTwo = configrows::row<config::skill::EnhanceLevelConfig>(kPetA + 20);
    levelTwo->Card = cardA;
    levelTwo->Costs = {3, 6, 0, 0, 0};
    cardA->Levels.push_back(levelTwo);
    WeaponView* v = openIsland(record({kPetA, kPetB, kPetC}));
    ASSERT_NE(v, nullptr);
    const std::string a = std::to_string(kPetA), b = std::to_string(kPetB), c = std::to_string(kPetC);
    struct Case {
        const char* what;
        std::vector<pto::logic::EnhanceInfo> cards;
        std::vector<std::string> first, second;
        bool glowOnA;
    };
    const Case cases[] = {
        {"B's card gone", {card(kPetA), card(kPetC)}, {a}, {c}, false},
        {"B back, A at a grade-6 level", {card(kPetA, 2), card(kPetB), card(kPetC)}, {a, c}, {b}, true},
        {"A back at grade 5", {card(kPetA), card(kPetB), card(kPetC)}, {a, c}, {b}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        pto::logic::SSyncEnhanceInfo m;
        for (const auto& e : k.cards) *m.add_enhanceinfos() = e;
        receive(m);
        // By id: a pet drawn anew stands after the others on its node.
        auto ids = [](engine::Node* anchor) {
            std::vector<std::string> out = petsAt(anchor);
            std::sort(out.begin(), out.end());
            return out;
        };
        EXPECT_EQ(ids(v->ownAnchors()[0]), k.first);
        EXPECT_EQ(ids(v->ownAnchors()[1]), k.second);
        engine::Node* petA = v->ownAnchors()[0]->getChildByName(a);
        ASSERT_NE(petA, nullptr);
        EXPECT_EQ(petA->getChildByName("sPetArm") != nullptr, k.glowOnA);
        engine::RefPtr<WeaponView> fresh(tresk::testsupport::asOpeningOf("WeaponView", [] { return WeaponView::create(); }));
        ASSERT_TRUE(fresh);
        for (size_t i = 0; i < 2; ++i) EXPECT_EQ(ids(fresh->ownAnchors()[i]), ids(v->ownAnchors()[i])) << i;
    }
}

// A visit cut by a drop is asked again once the session resumes, and its answer takes the
// screen to that island, as the visit's own answer would; answered, a later resume asks nothing.
TEST_F(Island, AVisitCutByADropIsAskedAgainOnTheResumedSession) {
    WeaponView* v = openIsland(record({kPetA}));
    ASSERT_NE(v, nullptr);
    pto::friends::SGetShowPetWeaponInfo other;
    other.set_guid("U2");
    other.add_petinfolist()->set_petid(kPetC);
    const int id = idOf<pto::friends::CGetShowPetWeaponInfo>();
    const size_t before = sentCount<pto::friends::CGetShowPetWeaponInfo>();
    engine::RefPtr<engine::Node> head(engine::Node::create());
    head->setName("U2");
    tresk::testsupport::asPressOf(v, [&] { v->onClickIconInRankingList(head.get()); });
    ASSERT_TRUE(h->waitForSent(id, before + 1));
    ASSERT_NO_FATAL_FAILURE(dropAndResume());
    ASSERT_TRUE(h->waitForSent(id, before + 2)) << "the cut visit is not asked again";
    EXPECT_EQ(h->sentOf<pto::friends::CGetShowPetWeaponInfo>(id).back().guid(), "U2");
    EXPECT_TRUE(v->isOwn());
    receive(other);
    EXPECT_FALSE(v->isOwn());
    EXPECT_EQ(petsAt(v->otherAnchors()[0]), std::vector<std::string>{std::to_string(kPetC)});
    resume();
    ASSERT_TRUE(h->waitForEverySent());
    EXPECT_EQ(sentCount<pto::friends::CGetShowPetWeaponInfo>(), before + 2);
}

// Home after a head was pressed is home: the visit's answer, late or asked again on a resumed
// session, no longer takes the screen away, as it does not on an island opened now and sent home.
TEST_F(Island, AVisitStillOutWhenThePlayerGoesHomeTakesTheScreenNowhere) {
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "asked again on a resumed session" : "answered late");
        WeaponView* v = openIsland(record({kPetA}));
        ASSERT_NE(v, nullptr);
        v->setIsMainSceneOpen(true);
        pto::friends::SGetShowPetWeaponInfo first, later;
        first.set_guid("U2");
        later.set_guid("U3");
        later.add_petinfolist()->set_petid(kPetC);
        visit(v, first);
        ASSERT_FALSE(v->isOwn());
        const int id = idOf<pto::friends::CGetShowPetWeaponInfo>();
        const size_t before = sentCount<pto::friends::CGetShowPetWeaponInfo>();
        engine::RefPtr<engine::Node> head(engine::Node::create());
        head->setName("U3");
        tresk::testsupport::asPressOf(v, [&] { v->onClickIconInRankingList(head.get()); });
        ASSERT_TRUE(h->waitForSent(id, before + 1));
        click(v->getRoot()->getChildByPath("Root/Btn_Close"));
        h->step();
        ASSERT_EQ(view(), v);
        ASSERT_TRUE(v->isOwn());
        if (dropped) {
            ASSERT_NO_FATAL_FAILURE(dropAndResume());
            ASSERT_TRUE(h->waitForEverySent());
            EXPECT_EQ(sentCount<pto::friends::CGetShowPetWeaponInfo>(), before + 1) << "a visit given up is asked again";
        }
        receive(later);
        EXPECT_TRUE(v->isOwn());
        EXPECT_TRUE(v->ownAnchors()[0]->isVisible());
        tresk::testsupport::closeAsPress(v);
        h->step();
    }
}

// A visit the island store no longer holds (a logout emptied it) draws the own island again.
TEST_F(Island, AVisitedIslandTheStoreDropsGoesBackToTheOwnOne) {
    WeaponView* v = openIsland(record({kPetA}));
    ASSERT_NE(v, nullptr);
    pto::friends::SGetShowPetWeaponInfo other;
    other.set_guid("U2");
    other.add_petinfolist()->set_petid(kPetC);
    visit(v, other);
    ASSERT_FALSE(v->isOwn());
    PetWeaponDataManager::Instance()->clear();
    EXPECT_TRUE(v->isOwn());
    EXPECT_TRUE(petsAt(v->otherAnchors()[0]).empty());
}

// A visited owner the role store names the own player now (a role sync) is the own island, as a
// ranking head of his opens it on a screen opened then (seed 58); once a later sync (a reconnect's)
// names the own player again, the screen shows the visited island again, as one opened then and
// visiting him does (seed 4: the screen had forgotten the visit).
TEST_F(Island, AVisitedOwnerWhoIsTheOwnPlayerNowShowsTheOwnIsland) {
    WeaponView* v = openIsland(record({kPetA}));
    ASSERT_NE(v, nullptr);
    pto::friends::SGetShowPetWeaponInfo other;
    other.set_guid("U2");
    other.add_petinfolist()->set_petid(kPetC);
    visit(v, other);
    ASSERT_FALSE(v->isOwn());
    const std::string was = RoleInfoManager::s_Instance.m_selfInfo.userId;
    RoleInfoManager::s_Instance.m_selfInfo.userId = "U2";
    data::fireEvent(&LogicEventSystem::RoleLevelInfoUpdate);
    EXPECT_TRUE(v->isOwn());
    EXPECT_TRUE(petsAt(v->otherAnchors()[0]).empty());
    RoleInfoManager::s_Instance.m_selfInfo.userId = was;
    data::fireEvent(&LogicEventSystem::RoleLevelInfoUpdate);
    EXPECT_FALSE(v->isOwn());
    EXPECT_EQ(petsAt(v->otherAnchors()[0]), std::vector<std::string>{std::to_string(kPetC)});
}

// The own head pressed in the ranking while visiting means the own island, whoever the role
// store names the own player later: a copy that presses by that meaning goes home too, where a
// press on the same head, made after a sync named another player, would visit him.
TEST_F(Island, TheOwnHeadPressedWhileVisitingMeansTheOwnIsland) {
    WeaponView* v = openIsland(record({kPetA}));
    ASSERT_NE(v, nullptr);
    const std::string self = RoleInfoManager::s_Instance.m_selfInfo.userId;
    ASSERT_FALSE(self.empty());
    pto::rank::SSendPetWeaponFriendRankInfo ranking;
    for (const std::string& id : {self, std::string("U2")}) {
        auto* row = ranking.add_rankinfolist();
        row->set_userid(id);
        row->set_rank(1);
        row->set_nickname(id);
    }
    receive(ranking);
    pto::friends::SGetShowPetWeaponInfo other;
    other.set_guid("U2");
    other.add_petinfolist()->set_petid(kPetC);
    visit(v, other);
    ASSERT_FALSE(v->isOwn());
    auto* list = dynamic_cast<engine::ui::ListView*>(v->getRoot()->getChildByPath("Root/RankList/Page/Page_2/List"));
    ASSERT_NE(list, nullptr);
    engine::Node* ownHead = nullptr;
    for (engine::Node* item : list->getItems())
        if (engine::Node* head = item->getChildByName(self)) ownHead = head;
    ASSERT_NE(ownHead, nullptr);
    EXPECT_EQ(tresk::testkit::meaningOfPress(v, ownHead), "");
    tresk::testsupport::asPressOf(v, [&] { v->onClickIconInRankingList(ownHead); });
    ASSERT_TRUE(v->isOwn());
    const std::string meaning = tresk::testkit::meaningOfPress(v, ownHead);
    EXPECT_FALSE(meaning.empty());
    // Visiting again, then the own id changes: the meaning still goes home, sending nothing.
    visit(v, other);
    ASSERT_FALSE(v->isOwn());
    RoleInfoManager::s_Instance.m_selfInfo.userId = "U9";
    data::fireEvent(&LogicEventSystem::RoleLevelInfoUpdate);
    ASSERT_FALSE(v->isOwn());
    EXPECT_TRUE(tresk::testkit::pressByMeaning(v, meaning));
    EXPECT_TRUE(v->isOwn());
    EXPECT_FALSE(tresk::testkit::pressByMeaning(v, "another meaning"));
    RoleInfoManager::s_Instance.m_selfInfo.userId = self;
}

}  // namespace
}  // namespace lobbytest
