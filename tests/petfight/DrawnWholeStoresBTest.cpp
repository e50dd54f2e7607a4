// The hub and the team screen stay open while a reconnect's syncs change their stores: the
// player makes a choice, the store changes and fires its event, and all the window draws of the
// store is checked against the store again, the choice kept.
#include <functional>

#include "tests/petfight/PetFightHubFixture.h"
#include "ui/features/petfight/CPetFightingNewArrayed.h"

namespace petfighthub {
namespace {

using DrawnWholePetFight = PetFightHubTest;

// A missing node counts as hidden, so a path that finds nothing fails an expectation of true
// instead of crashing.
bool shown(engine::Node* n) { return n != nullptr && n->isVisible(); }

// A row as the table lays it out, in the screen's redraw.
engine::ui::TableViewCell* rowOf(CPetFightingNewArrayed* s, int position) {
    // A table row holds seven slots, so the row index is the position divided by 7: position 9
    // lies in row 1.
    return tresk::testsupport::asRedrawOf(s, [&] { return s->tableCellAtIndex(s->getTable(), position / 7); });
}

engine::Node* slotOf(CPetFightingNewArrayed* s, int position) {
    // Slot names count from 1 inside their row while positions count from 0: position 9 gives 9 %
    // 7 + 1, which is Cell_3 of row 1.
    return rowOf(s, position)->getChildByPath("Cell/Cell_" + std::to_string(position % 7 + 1));
}

// Presses a slot through the table's cell callback. The callback is given only the row, so the
// touch point, the centre of the slot's hot area in world coordinates, is what tells one of the
// seven slots from another.
void touchSlot(CPetFightingNewArrayed* s, int position) {
    const engine::Rect box = slotOf(s, position)->getChildByName("Btn_Hot")->getWorldBoundingBox();
    engine::Touch touch;
    touch.setTouchInfo(0, engine::Vec2(box.getMidX(), box.getMidY()));
    // The row is fetched before the press scope opens, because rowOf runs inside a redraw scope of
    // its own.
    engine::ui::TableViewCell* row = rowOf(s, position);
    tresk::testsupport::asPressOf(s, [&] { s->tableCellTouched(s->getTable(), row, &touch); });
}

// One window: how it opens, the player's choice on it, the change of its store with the event,
// and what it must draw then.
struct Case {
    const char* what;
    std::function<engine::Node*()> open;
    std::function<void(engine::Node*)> choose;
    std::function<void()> change;
    std::function<void(engine::Node*)> drawsTheStore;
};

// Runs one table of cases through the same five steps: open, choose, change the store, compare the
// window with the store, close. The window is not reopened between the change and the comparison,
// so what is compared is an open window's own redraw.
TEST_F(DrawnWholePetFight, EachWindowRedrawsWhatItDrawsOfItsStoresKeepingThePlayersChoice) {
    CEnhanceMgr& store = *CEnhanceMgr::Instance();
    // Counts how many of the given ids the card store still finds. The hub's actors are compared
    // with this number instead of the length of the id list, since a team or a stage may still
    // name a card that the sync dropped.
    auto held = [&store](const std::vector<int32_t>& ids) {
        size_t n = 0;
        for (int32_t id : ids) n += store.FindEnhanceInfoByID(id) != nullptr ? 1 : 0;
        return n;
    };
    // Searching 3-7 with 3-10 won: the hub opens on 3-11, whose defenders are two pets.
    auto openHub = [this]() -> engine::Node* {
        state({{3, 10, 2}}, {1, 0, 1}, 0, {3, 7, 2}, nowMs() - 1000, {pet(0), pet(1), pet(2)}, 50.f);
        model().stagePets[PetFightingCheckpoint{3, 11, 2, 0}.key()] = {pet(3), pet(4)};
        // The entry for 3-4 serves the second case, which moves the choice to that stage and then
        // counts its defenders.
        model().stagePets[PetFightingCheckpoint{3, 4, 2, 0}.key()] = {pet(5)};
        return open();
    };
    // Sends a whole team list as one server message. The place in the list becomes the team's idx,
    // and inUse is sent as it is given, so it may name a team that the list lacks: index 3 with
    // two teams is used below.
    auto teams = [this](const std::vector<std::vector<int>>& list, int inUse) {
        pto::logic::SPetFightArrayInfo m;
        for (size_t i = 0; i < list.size(); ++i) {
            auto* a = m.add_infos();
            a->set_idx(static_cast<int32_t>(i));
            a->add_heroids(kHeroCard);
            for (int p : list[i]) a->add_petids(pet(p));
            a->set_hp(10.f * static_cast<float>(i + 1));
        }
        for (int i = 0; i < 5; ++i) m.add_unlockpositions(static_cast<uint32_t>(i));
        m.set_useteamidx(static_cast<uint32_t>(inUse));
        serverSends(m);
    };
    // Returns the opener instead of opening at once, because the cases are built before any of
    // them runs. The list is captured by value, as the braces it was written with are gone by
    // then. Team 0 is in use when the window opens.
    auto openTeams = [this, teams](const std::vector<std::vector<int>>& list) {
        return [this, teams, list]() -> engine::Node* {
            teams(list, 0);
            auto* s = tresk::testsupport::openedWholeOnScene<CPetFightingNewArrayed>(
                scene, CPetFightingNewArrayed::kClassName, kHubZ);
            EXPECT_NE(s, nullptr);
            return s;
        };
    };
    // Tabs count from 1 and teams from 0, so tab 2 stands for team 1.
    auto tab = [](engine::Node* w, int n) {
        return dynamic_cast<engine::ui::Widget*>(
            static_cast<CPetFightingNewArrayed*>(w)->getRoot()->getChildByPath("Root/TabBar/Btn_" + std::to_string(n)));
    };
    // The screen draws the model's team it shows, its tabs and the selected pet.
    auto drawsTeam = [&](engine::Node* w, int team, int selectedCard) {
        auto* s = static_cast<CPetFightingNewArrayed*>(w);
        ASSERT_EQ(s->getShownTeam(), team);
        const OneArrayInfo* t = model().team(team);
        ASSERT_NE(t, nullptr);
        std::vector<int32_t> drawn;
        for (const SEnhanceInfoWithConfig* r : s->getShownRecord().pets) drawn.push_back(r->storeId());
        // The vectors are compared with their order, so the right pets in the wrong slots fail as
        // well.
        EXPECT_EQ(drawn, t->petIds);
        for (int n = 1; n <= CPetFightingNewArrayed::kTeams; ++n) {
            EXPECT_EQ(tab(w, n)->isEnabled(), model().team(n - 1) != nullptr) << "tab " << n;
            // The shown team's tab is enabled but not bright, and a missing team's tab is neither.
            // With teams 0 and 1 present and team 1 shown, tab 1 is enabled and bright and tab 2
            // is enabled and dim.
            EXPECT_EQ(tab(w, n)->isBright(), n - 1 != team && model().team(n - 1) != nullptr) << "tab " << n;
        }
        // Guards the index below. An ASSERT inside this lambda leaves only the lambda, so the loop
        // still closes the window and goes on to the next case.
        ASSERT_LT(s->getSelectedPet(), static_cast<int>(drawn.size()));
        // The selection is checked by card and not by slot, because a new list may move the chosen
        // pet to another slot.
        EXPECT_EQ(drawn[static_cast<size_t>(s->getSelectedPet())], selectedCard);
        for (int p = 0; p < static_cast<int>(drawn.size()); ++p)
            EXPECT_EQ(shown(slotOf(s, p)->getChildByName("Select")), p == s->getSelectedPet()) << "slot " << p;
    };

    const Case cases[] = {
        {"the hub's scene on a card sync that drops a team pet and a defender", openHub, [](engine::Node*) {},
         [this] { syncCards({pet(0), pet(2), pet(3), kHeroCard}); },
         [&](engine::Node* w) {
             auto* hub = static_cast<CPetFightingIdle*>(w);
             EXPECT_EQ(hub->getTeamActors().size(), held(model().team(0)->petIds));
             EXPECT_EQ(hub->getStageActors().size(), held(model().getHurdlesPets(hub->getTargetStage())));
             // The literal keeps the line above from passing with zero on both sides: of the
             // defenders 3 and 4 the sync keeps only 3.
             EXPECT_EQ(hub->getStageActors().size(), 1u);
             EXPECT_NE(hub->getHeroModel(), nullptr);
         }},
        {"the hub's progress on a team message, the stay chosen on 3-4 kept", openHub,
         [](engine::Node*) {
             IntArgs a;
             // The event carries an index that counts from 0, so 3 selects stage 4, as the two
             // checks on the selected and the target stage show.
             a.value = 3;
             Singleton<LogicEventSystem>::ms_Singleton->PVEConfirmStay.FireEvent(a, true);
         },
         [this] { state({{3, 14, 2}}, {1, 0, 1}, 0, {3, 7, 2}, nowMs() - 1000, {pet(0), pet(1), pet(2)}, 50.f); },
         [&](engine::Node* w) {
             auto* hub = static_cast<CPetFightingIdle*>(w);
             EXPECT_EQ(hub->getSelectedStage(), 3);
             EXPECT_EQ(hub->getTargetStage().stage, 4);
             const int won = model().getHurdlesProgress(2).stage;
             EXPECT_EQ(hub->getProgressStage().stage, won);
             for (long i = 0; i < CPetFightingIdle::kCells; ++i) {
                 engine::Node* cell = tresk::testsupport::asRedrawOf(hub, [&] {
                                          return hub->tableCellAtIndex(hub->getStageTable(), i);
                                      })->getChildByName("Cell");
                 // Cell i stands for stage i + 1, so the cell whose index equals the last won
                 // stage is the next one to fight and must be open. Only cells beyond it are
                 // locked.
                 EXPECT_EQ(shown(cell->getChildByName("Locked")), i > won) << "cell " << i;
                 if (i <= won) {
                     EXPECT_EQ(shown(cell->getChildByPath("Normal/Select")), i == 3) << "cell " << i;
                 }
             }
             EXPECT_EQ(hub->getStageActors().size(), held(model().getHurdlesPets(hub->getTargetStage())));
         }},
        {"the team screen on teams sent anew: the selection follows its pet", openTeams({{0, 1, 2}, {3, 4}}),
         [&](engine::Node* w) {
             press(tab(w, 2));
             // Slot 1 of the team {3, 4} holds pet 4. The change sends {4, 5, 3}, which puts that
             // pet in slot 0, and the selected card must still be pet 4.
             touchSlot(static_cast<CPetFightingNewArrayed*>(w), 1);
         },
         [&] { teams({{0, 1, 2}, {4, 5, 3}}, 0); }, [&](engine::Node* w) { drawsTeam(w, 1, pet(4)); }},
        {"the team screen on teams sent anew, no pet chosen: the team's first", openTeams({{0, 1, 2}, {3, 4}}),
         [](engine::Node*) {}, [&] { teams({{2, 0, 1}, {3, 4}}, 0); }, [&](engine::Node* w) { drawsTeam(w, 0, pet(2)); }},
        {"the team screen shown in place of a missing team in use, which comes: that team", openTeams({{0}, {1, 2}}),
         [&](engine::Node*) { teams({{0}, {1, 2}}, 3); }, [&] { teams({{0}, {1, 2}, {5}, {3, 4}}, 3); },
         [&](engine::Node* w) { drawsTeam(w, 3, pet(3)); }},
        {"the team screen on its team in use, which leaves the list and comes again: that team",
         openTeams({{0}, {1, 2}}),
         [&](engine::Node*) {
             // The team in use is missing at first, then comes, then leaves again, all before the
             // change brings it back. The screen must return to team 3 and not stay on the one it
             // fell back to.
             teams({{0}, {1, 2}, {5}, {3, 4}}, 3);
             teams({{0}, {1, 2}, {5}}, 3);
         },
         [&] { teams({{0}, {1, 2}, {5}, {3, 4}}, 3); }, [&](engine::Node* w) { drawsTeam(w, 3, pet(3)); }},
        {"the team screen when its team leaves the list: the team in use", openTeams({{0}, {1, 2}}),
         [&](engine::Node* w) { press(tab(w, 2)); }, [&] { teams({{6, 0}}, 0); },
         [&](engine::Node* w) { drawsTeam(w, 0, pet(6)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs again for each case, since the first one syncs a card list without pets 1 and 4,
        // which later cases put in their teams.
        cards();
        engine::Node* w = c.open();
        ASSERT_NE(w, nullptr);
        c.choose(w);
        c.change();
        c.drawsTheStore(w);
        // Each window is closed and a frame passes before the next case opens its own, so no two
        // cases share a window.
        tresk::testsupport::closeAsPress(w);
        h.step();
    }
}

}  // namespace
}  // namespace petfighthub
