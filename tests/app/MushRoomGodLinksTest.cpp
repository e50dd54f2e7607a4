// The mushroom-god window as the hub opens it: made by the app's window maker, components
// arriving as the pet growth sync (9004) from a loopback server into the stores' own handlers,
// slot changes (9011) and mix replies (9006, 9007, 9009) as server frames, every sent message
// read back from the server and decoded field by field.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppLinks.h"
#include "backpack/backpack.pb.h"
#include "config/TableConfigs.h"
#include "config/TableRows.h"
#include "config/common/CommonRecords.h"
#include "config/pet/PetRecords.h"
#include "data/DataStores.h"
#include "data/StoreSlots.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "engine/Event.h"
#include "engine/base/FileUtils.h"
#include "engine/Timeline.h"
#include "engine/WindowPart.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "logic/logic.pb.h"
#include "logic2/logic2.pb.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/GainedItems.h"
#include "tests/support/StoreTips.h"
#include "testkit/AppWays.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/features/mushroomgod/MushRoomGodHUD.h"
#include "ui/features/mushroomgod/MushRoomGodHUD_List.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetCalls.h"
#include "ui/neighbours/WindowOpening.h"
#include "util/Neighbour.h"

namespace mushgodtest {

using tresk::testsupport::ScreenTestHarness;
using ui::neighbours::Neighbour;
using engine::ui::TouchEventType;

// Drives the mushroom-god window through the app's real wiring against a loopback server. The
// fixture fills the config tables, installs the app's links, swaps in small recording fakes for
// the lobby, hub and scene calls, and connects. A test then sends a growth sync to fill the store,
// opens the window by class name, presses nodes found by layout path, and answers with server
// frames. What the window sent is read back from the server, and what it drew is read from its
// nodes. The store outlives a window, so tests that loop over cases close the window and mostly
// take new uids each round.
constexpr int kGrowth = 9004;
// The window sends 9005, 9008, 9010 and 9012; the server sends 9004, 9006, 9007, 9009 and 9011.
// One id, 9005, carries both the preview request and the mix itself, told apart by the message's
// status field, so counting its frames counts both.
constexpr int kMix = 9005;
constexpr int kPreview = 9006;
constexpr int kResult = 9007;
constexpr int kMakesure = 9008;
constexpr int kMakesureReply = 9009;
constexpr int kUse = 9010;
constexpr int kUseReply = 9011;
constexpr int kGrowthRequest = 9012;

using configrows::row;

// One component as the server would describe it. Positions count from 0 while the layout's slot
// buttons count from 1, so position 2 is shown by Price_3. The fixture scores skill n at 10 n, so
// skills {3, 17} make a component worth 200.
struct Part {
    int uid;
    int position;
    std::vector<uint32_t> skills;
};

// Looks children up in the test's own scene. The scene pointer is followed without a check, so the
// fixture sets it before the scene runs and before a window can be made.
struct Lobby : ui::neighbours::LobbyJumpCalls {
    engine::Scene* scene = nullptr;
    bool lobbyRunning() override { return true; }
    engine::Node* lobbyChild(const std::string& name) override { return scene->getChildByName(name); }
};

// Records the sound ids asked for and plays nothing; -1 is returned in place of a handle. The list
// grows until a test clears it, so a test that checks sounds clears it just before the step it
// checks.
struct Scenes : data::SceneManagerSlot {
    std::vector<int> sounds;
    using data::SceneManagerSlot::playSoundEffect;
    int playSoundEffect(int id) override { sounds.push_back(id); return -1; }
    int currentSceneType() override { return data::kSceneLobby; }
};

// The hub's side: the active-stage window it is asked to open.
struct Hub : ui::neighbours::PetCalls {
    // The hub nodes handed over, in call order, so a test can check both that the call came once
    // and that it named the right node.
    std::vector<engine::Node*> activeStageOpened;
    void openActiveStageUI(engine::Node* hub) override { activeStageOpened.push_back(hub); }
};

// The items-gained popup, as the notices it was given.
struct Views : tresk::testsupport::StoreTipsHeard, testsupport::GainedItems {};

// Each test gets a new fixture, so the tables, links, store and connection are built in the
// constructor and taken down in the destructor, in an order both depend on.
class MushRoomGodLinks : public ::testing::Test {
protected:
    MushRoomGodLinks() {
        // Each text is its own id behind a T, so a test can tell which text was shown by comparing
        // with a string such as T94049, whatever the real wording is.
        for (int id : {3004, 94048, 94049, 1227, 92035, 92036}) tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        tresk::testsupport::addUiText(1226, "fight #1");
        tresk::testsupport::addUiText(92033, "#1");
        // Skill n: group (n - 1) / 5 + 1, score 10 n; group 4 has no header in the layout.
        for (int id = 1; id <= 20; ++id) {
            // Integer division groups the skills by five: skills 1 to 5 give group 1, and skill 17
            // gives 16 / 5 + 1 = 4. The score grows with the id, so a higher skill id means a
            // better component in the sorting tests.
            auto* s = row<config::pet::MushroomGodSkillConfig>(id);
            s->Name = "S" + std::to_string(id);
            s->Description = ":#1";
            s->SkillType = 1;
            s->Values = {id};
            s->Score = 10 * id;
            s->SortOrder = (id - 1) / 5 + 1;
        }
        for (int position = 0; position < 6; ++position) {
            // Each row is least skill count, greatest skill count and grade. The row id is 7000 +
            // position * 10 + k, so a component at position 1 with two skills falls in the second
            // band and has row 7011. The gains tests expect these ids as item ids.
            const int grades[][3] = {{0, 1, 3}, {2, 2, 4}, {3, 9, 5}};
            for (int k = 0; k < 3; ++k) {
                auto* g = row<config::pet::MushRoomGodSkillToGrade>(7000 + position * 10 + k);
                g->Position = position;
                g->MinSkillCount = grades[k][0];
                g->MaxSkillCount = grades[k][1];
                g->Grade = grades[k][2];
                g->Icon = "icon_" + std::to_string(position);
                g->Name = "god part " + std::to_string(position);
                g->FightPower = 7;
            }
        }
        setting(MushRoomGodItemDataManager::kAutoMixSkillsSetting, "3");
        // The links go in before the swaps, so the fakes end up on top and the values that swap
        // returns are the ones to put back for the pet and scene calls.
        app::installLinks();
        Neighbour<ui::neighbours::LobbyJumpCalls>::swap(&lobby);
        previousPets = Neighbour<ui::neighbours::PetCalls>::swap(&hub);
        previousScenes = korvo_util::Neighbour<data::SceneManagerSlot>::swap(&scenes);
        data::DataStores::init();
        // The store is emptied after it is set up, so components of an earlier test cannot show in
        // this one.
        data::DataStores::clearData();
        scene = uitest::TestCommonScene::create();
        lobby.scene = scene;
        h.runScene(scene);
        // A fatal assertion returns from its function, which a constructor does not allow, so a
        // failed connection is reported here and the body goes on.
        EXPECT_TRUE(h.connect());
    }
    // Windows leave the scene first, while the stores and neighbours they may still reach are in
    // place. The fakes are members and die after this body, so the neighbour slots that point at
    // them must be changed here, or they would be left pointing at destroyed objects. The links go
    // after the swaps are undone, and the tables last.
    ~MushRoomGodLinks() override {
        tresk::testsupport::asSceneLeave([this] { scene->removeAllChildren(); });
        h.step();
        data::DataStores::clearData();
        data::DataStores::deInit();
        korvo_util::Neighbour<data::SceneManagerSlot>::swap(previousScenes);
        Neighbour<ui::neighbours::PetCalls>::swap(previousPets);
        Neighbour<ui::neighbours::LobbyJumpCalls>::install(nullptr);
        app::uninstallLinks();
        MessageTip::deinit();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }

    static void setting(int id, const std::string& v) { row<config::common::SvrGameConfig>(id)->Value = v; }
    static MushRoomGodItemDataManager& store() { return *MushRoomGodItemDataManager::Instance(); }

    // Sends one frame from the loopback server and runs the handlers, so when it returns the store
    // and an open window have already acted on it. The fatal assertion leaves this helper alone;
    // the calling test carries on.
    template <class M>
    void serverSends(int id, const M& m) {
        ASSERT_TRUE(h.deliver(id, m));
        h.handleAll();
    }
    // A sync states the whole set: a component left out of parts is gone from the store
    // afterwards, and a uid left out of used is no longer placed. With the default, nothing is
    // placed, so a test that wants a slot to stay filled must name its uid in every sync.
    void growth(const std::vector<Part>& parts, const std::vector<int>& used = {}) {
        pto::logic::SPetGrowthInfo m;
        for (const Part& p : parts) {
            auto* c = m.add_mushroomgodcomponents();
            c->set_uid(static_cast<uint32_t>(p.uid));
            c->set_position(static_cast<uint32_t>(p.position));
            for (uint32_t s : p.skills) c->add_skills(s);
        }
        for (int u : used) m.add_usedmushroomgodcomponents(static_cast<uint32_t>(u));
        serverSends(kGrowth, m);
    }
    // Makes the window through the app's maker, so a class that is not registered gives null and a
    // failed expectation. The step afterwards runs one frame before the test touches the window.
    MushRoomGodHUD* open() {
        // As the hub opens it, in a press of the hub: made by class name, then added under that name.
        auto* hud = tresk::testsupport::asPressOf(scene, [&] {
            auto* made = dynamic_cast<MushRoomGodHUD*>(ui::neighbours::WindowMakers::make("MushRoomGodHUD"));
            if (made != nullptr) scene->addChild(made, 0, "MushRoomGodHUD");
            return made;
        });
        EXPECT_NE(hud, nullptr);
        h.step();
        return hud;
    }
    // Tells by the name the window was added under. A window that closes later than the press that
    // closes it still counts as open until then, which is why many tests step before asking.
    bool isOpen() const { return scene->getChildByName("MushRoomGodHUD") != nullptr; }

    // Finds a node below the window's root. A missing root or path is reported with the path and
    // gives null, which press, visible and textOf each cope with, so one missing node fails the
    // test without crashing it.
    static engine::Node* node(MushRoomGodHUD* hud, const std::string& path) {
        engine::Node* n = hud->getRoot() != nullptr ? hud->getRoot()->getChildByPath(path) : nullptr;
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    // Calls the node's touch listener directly with Began and then Ended. Nothing here asks
    // whether the node is visible, enabled or covered, so a press gets through to a disabled
    // button too, and tests that care check isTouchEnabled themselves. The cast turns a null node
    // into a null widget, which the first assertion stops.
    static void press(engine::Node* n) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(static_cast<bool>(w->getTouchEventListener()));
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, TouchEventType::Began); });
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, TouchEventType::Ended); });
    }
    static void press(MushRoomGodHUD* hud, const std::string& path) { press(node(hud, path)); }
    static bool visible(MushRoomGodHUD* hud, const std::string& path) {
        engine::Node* n = node(hud, path);
        return n != nullptr && n->isVisible();
    }
    // The marker tells a missing node or one of another type from a label that is really empty.
    static std::string textOf(engine::Node* n) {
        if (auto* t = dynamic_cast<engine::ui::Text*>(n)) return t->getString();
        return "<no text>";
    }
    // Text of the toast now up, or an empty string when there is none. A toast stays the answer
    // until it is replaced or dropped, so tests that must know which press raised it call
    // MessageTip::deinit() first.
    std::string tip() {
        MessageTip* t = MessageTip::getInstance();
        if (t == nullptr || t->getRoot() == nullptr) return "";
        return textOf(t->getRoot()->getChildByPath("Root/Cell/Tips"));
    }
    static const std::string kGod;
    static const std::string kMixPanel;

    // The synthesis tab with both parts picked through the picker.
    void pickParts(MushRoomGodHUD* hud, int first, int second) {
        press(hud, "Root/Panel_Tab/Btn_2");
        pick(hud, 1, first);
        if (second >= 0) pick(hud, 2, second);
    }
    // Goes the player's way: the part's button opens the picker, a slot is chosen and the choice
    // confirmed. The slot is named by its place in the list now drawn, so the uid is turned into
    // an index after the opening; a uid the picker does not list, such as the first pick when
    // choosing the second, ends the helper here. The probe node only carries that index as its
    // tag.
    void pick(MushRoomGodHUD* hud, int part, int uid) {
        press(hud, kMixPanel + "/Panel_Part_" + std::to_string(part) + "/Btn");
        MushRoomGodHUD_List* list = hud->picker();
        ASSERT_NE(list, nullptr);
        const int idx = list->getIndex(uid);
        ASSERT_GE(idx, 0) << uid;
        auto* probe = engine::Node::create();
        probe->setTag(idx);
        tresk::testsupport::asPressOf(list, [&] { list->onClickSlot(probe); });
        tresk::testsupport::asPressOf(list, [&] { list->onClickSure(nullptr, TouchEventType::Ended); });
    }
    // Sets the check mark itself without a press. The mix button's press then starts an automatic
    // mix if the box is ticked.
    void tickAuto(MushRoomGodHUD* hud, bool on) {
        auto* box = dynamic_cast<engine::ui::CheckBox*>(node(hud, kMixPanel + "/Check_1/Check_1"));
        ASSERT_NE(box, nullptr);
        box->setSelected(on);
    }
    // Everything of this id the server has received since the test began, oldest first. Frames
    // travel over a real socket, so it waits until atLeast have arrived; 0 skips the wait. Because
    // the list never starts afresh between windows, looping tests keep a running count and compare
    // the newest entry.
    template <class M>
    std::vector<M> sent(int id, size_t atLeast) {
        if (atLeast > 0) {
            EXPECT_TRUE(h.waitForSent(id, atLeast)) << id;
        }
        return h.sentOf<M>(id);
    }
    // Preview requests and mixes together, since both use this message: status false asks for a
    // preview, status true asks for the mix.
    std::vector<pto::logic::CMushroomGodComponentMix> mixes(size_t atLeast) {
        return sent<pto::logic::CMushroomGodComponentMix>(kMix, atLeast);
    }
    // The two lists run side by side, so entry i of percents is the chance of getting counts[i]
    // skills. They can be given different lengths to see how the window treats an entry without a
    // partner.
    void preview(const std::vector<uint32_t>& counts = {1}, const std::vector<uint32_t>& percents = {100}) {
        pto::logic::SMushroomGodComponentMixPreview p;
        for (uint32_t c : counts) p.add_skillnum(c);
        for (uint32_t c : percents) p.add_skillnumpercent(c);
        p.add_skills(1);
        serverSends(kPreview, p);
    }
    // The server's mix outcome. It does not touch the store: a test where the parts are used up or
    // the result is kept sends a growth sync of its own.
    void result(const Part& r) {
        pto::logic::SMushroomGodComponentMixResult m;
        m.mutable_result()->set_uid(static_cast<uint32_t>(r.uid));
        m.mutable_result()->set_position(static_cast<uint32_t>(r.position));
        for (uint32_t s : r.skills) m.mutable_result()->add_skills(s);
        serverSends(kResult, m);
    }
    // The server's answer to a keep (true) or a discard (false). It is what ends a mix by hand,
    // and what moves an automatic one on to its next pair.
    void makesureReply(bool kept) {
        pto::logic::SMushroomGodComponentMixMakesure m;
        m.set_mixresult(kept);
        serverSends(kMakesureReply, m);
    }
    // The mix effect runs to its end (30 frames at 60 per second).
    void effectEnds() { h.frames(40); }

    // Declared first, so it is destroyed last, after the fakes below it.
    ScreenTestHarness h;
    engine::Scene* scene = nullptr;
    Lobby lobby;
    Hub hub;
    Scenes scenes;
    // Collects the items-gained notices from the fixture's construction on, one entry per popup,
    // over all the windows a test opens.
    Views views;
    ui::neighbours::PetCalls* previousPets = nullptr;
    data::SceneManagerSlot* previousScenes = nullptr;
};

const std::string MushRoomGodLinks::kGod = "Root/Panel_God";
const std::string MushRoomGodLinks::kMixPanel = "Root/Panel_Synthesis/Panel_Group";

// --- the picker

TEST_F(MushRoomGodLinks, ThePickerListsPlacedFirstInBothOrdersWithTiesByPositionThenUid) {
    // The scores are 30, 50, 50, 10, 20 and 50 for uids 1 to 6, and 5 is placed. Uids 2, 3 and 6
    // tie at 50: 3 and 6 are at position 1 and come before 2 at position 2, and 3 comes before 6
    // by uid.
    growth({{1, 2, {3}}, {2, 2, {5}}, {3, 1, {5}}, {4, 0, {1}}, {5, 3, {2}}, {6, 1, {5}}}, {5});
    MushRoomGodHUD* hud = open();
    ASSERT_NE(hud, nullptr);
    press(hud, "Root/Panel_Tab/Btn_2");
    press(hud, kMixPanel + "/Panel_Part_1/Btn");
    MushRoomGodHUD_List* list = hud->picker();
    ASSERT_NE(list, nullptr);
    // Option 1 lists best first and option 2 lowest first. The placed 5 leads both, and the tied
    // 3, 6, 2 keep the same order in both, so the second list is not the first one reversed. Going
    // back to option 1 shows that the order does not depend on the one before it.
    struct Case {
        int option;
        std::vector<int> order;
    } cases[] = {{1, {5, 3, 6, 2, 1, 4}}, {2, {5, 4, 1, 3, 6, 2}}, {1, {5, 3, 6, 2, 1, 4}}};
    engine::Node* host = node(hud, "Root/Backpack");
    for (const Case& c : cases) {
        press(host->getChildByPath("Root/Wnd/FilterView/Btn_" + std::to_string(c.option)));
        EXPECT_EQ(list->listedUids(), c.order) << "option " << c.option;
        auto* active = host->getChildByPathAs<engine::ui::Widget>("Root/Wnd/FilterView/Btn_" + std::to_string(c.option));
        // The option in force cannot be touched again.
        EXPECT_FALSE(active->isTouchEnabled());
    }
    // Four cells to a row, so six components need two rows.
    EXPECT_EQ(list->numberOfCellsInTableView(list->getTableView()), 2);
}

// The picker draws in the god window's own nodes: it is a part of that window, so the window's
// draw and its copy's hold it, and it is no window that opens and is never shown.
TEST_F(MushRoomGodLinks, ThePickerIsAPartOfTheGodWindowNotAWindowOfItsOwn) {
    growth({{1, 2, {3}}, {2, 2, {5}}});
    MushRoomGodHUD* hud = open();
    press(hud, "Root/Panel_Tab/Btn_2");
    press(hud, kMixPanel + "/Panel_Part_1/Btn");
    MushRoomGodHUD_List* list = hud->picker();
    ASSERT_NE(list, nullptr);
    EXPECT_NE(dynamic_cast<engine::WindowPart*>(list), nullptr);
    EXPECT_FALSE(list->isWindowRoot());
    EXPECT_FALSE(ui::neighbours::WindowClasses::knows("MushRoomGodHUD_List"));
    ASSERT_NE(list->getRootNode(), nullptr);
    EXPECT_EQ(list->getRootNode()->owningWindow(), hud);
    EXPECT_TRUE(list->getRootNode()->isVisible());
}

// Once 2 is the first part, 6 (40) and 1 (30) are left. Uid 3 is at another position, 7 is placed,
// and 2 itself is already picked.
TEST_F(MushRoomGodLinks, TheSecondPickListsOnlyOtherFreeComponentsOfTheFirstPosition) {
    growth({{1, 2, {3}}, {2, 2, {5}}, {3, 1, {5}}, {6, 2, {4}}, {7, 2, {1}}}, {7});
    MushRoomGodHUD* hud = open();
    pickParts(hud, 2, -1);
    press(hud, kMixPanel + "/Panel_Part_2/Btn");
    EXPECT_FALSE(hud->picker()->isPickingFirst());
    EXPECT_EQ(hud->picker()->listedUids(), (std::vector<int>{6, 1}));
    // Any opening other than 1 is a second-pick opening.
    for (int which : {0, 3}) {
        hud->picker()->show(node(hud, "Root/Backpack"), which);
        EXPECT_FALSE(hud->picker()->isPickingFirst()) << which;
        EXPECT_EQ(hud->picker()->listedUids(), (std::vector<int>{6, 1})) << which;
    }
}

// Rows hold four, so nine components give 4 + 4 + 1. A first pick takes any position, so all nine
// are listed although their positions differ.
TEST_F(MushRoomGodLinks, NineComponentsFillThreeRowsTheLastWithOneCell) {
    std::vector<Part> parts;
    for (int uid = 1; uid <= 9; ++uid) parts.push_back({uid, uid % 6, {static_cast<uint32_t>(uid)}});
    growth(parts);
    MushRoomGodHUD* hud = open();
    press(hud, "Root/Panel_Tab/Btn_2");
    press(hud, kMixPanel + "/Panel_Part_1/Btn");
    engine::ui::TableView* table = hud->picker()->getTableView();
    ASSERT_EQ(hud->picker()->numberOfCellsInTableView(table), 3);
    engine::ui::TableViewCell* last = table->cellAtIndex(2);
    ASSERT_NE(last, nullptr);
    // The cells past the last component are hidden in place, so a row node keeps its four children
    // whatever it holds.
    const bool shown[] = {true, false, false, false};
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(last->getChildByPath("Cell/Cell_" + std::to_string(k))->isVisible(), shown[k - 1]) << k;
}

// The picker object lives on between openings and keeps the pick of part one. Opening it again
// selects that component by uid; resetData(true) is what makes it forget.
TEST_F(MushRoomGodLinks, ReopeningReselectsTheRememberedFirstPickUntilReset) {
    growth({{1, 2, {3}}, {2, 2, {5}}, {3, 1, {5}}});
    MushRoomGodHUD* hud = open();
    pickParts(hud, 1, -1);
    MushRoomGodHUD_List* list = hud->picker();
    press(hud, kMixPanel + "/Panel_Part_1/Btn");
    EXPECT_EQ(list->getSelectedUid(), 1);
    EXPECT_EQ(list->getShownUid(), 1);
    // A sort change keeps the selection and its mark follows it.
    press(node(hud, "Root/Backpack")->getChildByPath("Root/Wnd/FilterView/Btn_2"));
    EXPECT_EQ(list->getSelectedUid(), 1);
    EXPECT_EQ(list->getShownUid(), 1);
    // Lowest first, uid 1 with 30 moves ahead of 2 and 3 with 50 each, so the mark has to be in
    // the first cell although it was drawn in the last one before.
    engine::ui::TableViewCell* first = list->getTableView()->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    // Ascending: 1 (30) first.
    EXPECT_TRUE(first->getChildByPath("Cell/Cell_1/Select")->isVisible());
    EXPECT_FALSE(first->getChildByPath("Cell/Cell_2/Select")->isVisible());
    list->resetData(true);
    list->show(node(hud, "Root/Backpack"), 1);
    EXPECT_EQ(list->getSelectedUid(), -1);
    EXPECT_EQ(list->getShownUid(), -1);
}

// The table reports a touch for a whole row, and the picker works out the cell from the touch
// point. With one component, cells 2 to 4 of the row are hidden but still there, so a touch on
// their place must be turned down.
TEST_F(MushRoomGodLinks, TouchesOffTheIconsOrOnHiddenCellsSelectNothing) {
    growth({{1, 2, {3}}});
    MushRoomGodHUD* hud = open();
    press(hud, "Root/Panel_Tab/Btn_2");
    press(hud, kMixPanel + "/Panel_Part_1/Btn");
    MushRoomGodHUD_List* list = hud->picker();
    engine::ui::TableViewCell* cell = list->getTableView()->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    auto touchAt = [&](engine::Node* target, engine::Vec2 local) {
        engine::Touch t;
        // The point is converted from the target's own space to world space, so the touch lands
        // where that node is drawn wherever the layout puts it.
        t.setTouchInfo(0, target->convertToWorldSpace(local));
        tresk::testsupport::asPressOf(list, [&] { list->tableCellTouched(list->getTableView(), cell, &t); });
    };
    touchAt(cell->getChildByPath("Cell/Cell_2/Icon"), {5, 5});  // a hidden cell
    touchAt(cell->getChildByPath("Cell/Cell_1"), {-500, -500});  // off every icon
    EXPECT_EQ(list->getSelectedUid(), -1);
    // The same kind of touch on the visible icon does select, which shows that the two before it
    // failed because of where they fell.
    touchAt(cell->getChildByPath("Cell/Cell_1/Icon"), {5, 5});
    EXPECT_EQ(list->getSelectedUid(), 1);
}

// The key is offered to the picker before the window. Each press closes one layer: the first hides
// the picker and leaves the window open, the second closes the window.
TEST_F(MushRoomGodLinks, TheBackKeyHidesOnlyAVisiblePicker) {
    growth({{1, 2, {3}}});
    MushRoomGodHUD* hud = open();
    press(hud, "Root/Panel_Tab/Btn_2");
    press(hud, kMixPanel + "/Panel_Part_1/Btn");
    ASSERT_TRUE(visible(hud, "Root/Backpack"));
    h.key(engine::KeyCode::Back);
    EXPECT_FALSE(visible(hud, "Root/Backpack"));
    EXPECT_TRUE(isOpen()) << "the picker took the key";
    // Hidden, it leaves the key to the window, which closes.
    h.key(engine::KeyCode::Back);
    h.step();
    EXPECT_FALSE(isOpen());
}

// The picker open lists what the store holds at each change, as one opened then: a pick that
// left goes with its shown details, one still held stays picked, a new component joins in the
// order picked.
TEST_F(MushRoomGodLinks, AStoreChangedWhileThePickerIsOpenListsWhatItHoldsNow) {
    growth({{1, 2, {3}}, {2, 2, {5}}});
    MushRoomGodHUD* hud = open();
    press(hud, "Root/Panel_Tab/Btn_2");
    press(hud, kMixPanel + "/Panel_Part_1/Btn");
    MushRoomGodHUD_List* list = hud->picker();
    engine::Node* host = node(hud, "Root/Backpack");
    auto* probe = engine::Node::create();
    // Tag 0 is the top of the list, uid 2 with 50 against 30 for uid 1.
    probe->setTag(0);
    tresk::testsupport::asPressOf(list, [&] { list->onClickSlot(probe); });
    ASSERT_EQ(list->getShownUid(), 2);
    ASSERT_TRUE(visible(hud, "Root/Backpack/Root/Wnd/Panel_Show"));

    // This sync drops both listed components, the selected one included, so the selection and the
    // details panel must go without another touch.
    growth({{8, 0, {1}}});
    EXPECT_EQ(list->listedUids(), (std::vector<int>{8}));
    EXPECT_EQ(list->getSelectedUid(), -1);
    EXPECT_EQ(list->getShownUid(), -1);
    EXPECT_FALSE(visible(hud, "Root/Backpack/Root/Wnd/Panel_Show"));
    // Confirming with nothing selected must not hand the uid that has left to the mix panel.
    tresk::testsupport::asPressOf(list, [&] { list->onClickSure(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(hud->mixUids()[0], -1) << "nothing was picked";

    // Picked again: the remembered pick is gone with its component.
    press(hud, kMixPanel + "/Panel_Part_1/Btn");
    EXPECT_EQ(list->getSelectedUid(), -1);
    tresk::testsupport::asPressOf(list, [&] { list->onClickSlot(probe); });
    ASSERT_EQ(list->getSelectedUid(), 8);
    // In the ascending order picked, a new component joins and the pick stays.
    press(host->getChildByPath("Root/Wnd/FilterView/Btn_2"));
    // Scores are now 10 for 8, 50 + 30 = 80 for 9 and 20 for 7, so lowest first the order is 8, 7,
    // 9 and differs from the order the sync names them in.
    growth({{8, 0, {1}}, {9, 1, {5, 3}}, {7, 2, {2}}});
    EXPECT_EQ(list->listedUids().size(), 3u);
    EXPECT_EQ(list->getSelectedUid(), 8);
    EXPECT_EQ(list->getShownUid(), 8);
    // Sorting again in ascending order must change nothing; a difference would mean that the sync
    // had put the list back to best first.
    std::vector<int> ascending = list->listedUids();
    list->sortData(false);
    EXPECT_EQ(list->listedUids(), ascending) << "drawn in the order picked";
    tresk::testsupport::asPressOf(list, [&] { list->onClickSure(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(hud->mixUids()[0], 8);
}

// --- the god tab

TEST_F(MushRoomGodLinks, AFilledSlotOpensItsDetailsAnEmptyOneTheTableOfItsPosition) {
    // Three components share position 0, with 1 (30) placed and 2 and 3 tied at 50; position 2 has
    // none. That gives a filled slot with candidates and an empty slot without any.
    growth({{1, 0, {3}}, {2, 0, {5}}, {3, 0, {5}}, {4, 1, {1}}}, {1});
    MushRoomGodHUD* hud = open();
    press(hud, kGod + "/Panel_Mushroon_God/Price_1");
    EXPECT_TRUE(visible(hud, kGod + "/Panel_Branch"));
    EXPECT_EQ(textOf(node(hud, kGod + "/Panel_Branch/Info/Count/Num")), "30");
    EXPECT_TRUE(visible(hud, kGod + "/Panel_Mushroon_God/Price_1/Select"));
    press(hud, kGod + "/Panel_Branch/But_Replace");
    EXPECT_TRUE(visible(hud, kGod + "/Panel_Replace"));
    EXPECT_TRUE(visible(hud, kGod + "/Panel_Backpack"));
    // Every component of the position, the placed one too, best first; ties by uid.
    EXPECT_EQ(hud->candidates(), (std::vector<int>{2, 3, 1}));
    press(hud, kGod + "/Panel_Backpack/But_Return");
    press(hud, kGod + "/Panel_Mushroon_God/Price_3");
    EXPECT_TRUE(visible(hud, kGod + "/Panel_Backpack"));
    EXPECT_TRUE(hud->candidates().empty());
    EXPECT_TRUE(visible(hud, kGod + "/Panel_Backpack/Empty"));
}

// The selected slot's page is drawn from what the store places there now: a component placed
// in the empty slot shown turns its candidates into its details, and one taken out turns them back,
// as a window opened then and pressed on that slot shows them.
TEST_F(MushRoomGodLinks, TheSelectedSlotsPageFollowsWhatTheStorePlacesThere) {
    // Uid 1 fills position 0 and uid 2 waits at position 1, so Price_2 opens on the table of
    // candidates and not on details.
    growth({{1, 0, {3}}, {2, 1, {5}}}, {1});
    MushRoomGodHUD* hud = open();
    press(hud, kGod + "/Panel_Mushroon_God/Price_2");
    ASSERT_TRUE(visible(hud, kGod + "/Panel_Backpack"));
    const struct {
        const char* what;
        std::vector<int> used;
        bool details;
    } changes[] = {{"placed", {1, 2}, true}, {"taken out", {1}, false}, {"placed again", {2}, true}};
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        growth({{1, 0, {3}}, {2, 1, {5}}}, c.used);
        EXPECT_EQ(visible(hud, kGod + "/Panel_Branch"), c.details);
        EXPECT_EQ(visible(hud, kGod + "/Panel_Backpack"), !c.details);
        EXPECT_TRUE(visible(hud, kGod + "/Panel_Mushroon_God"));
        // The slot stays selected through each sync; only the page drawn for it changes.
        EXPECT_EQ(hud->selectSlot(), 1);
    }
    EXPECT_EQ(textOf(node(hud, kGod + "/Panel_Branch/Info/Count/Num")), "50");
}

// One message serves both requests: with a component uid it places that component, and without one
// it empties the position. Only a replace sets waitReplace, which later decides whether the answer
// plays the sound.
TEST_F(MushRoomGodLinks, UnloadSendsThePositionOnlyAndReplaceOnlyAChosenRow) {
    growth({{1, 0, {3}}, {2, 0, {5}}}, {1});
    MushRoomGodHUD* hud = open();
    press(hud, kGod + "/Panel_Mushroon_God/Price_1");
    press(hud, kGod + "/Panel_Branch/But_Unload");
    auto uses = sent<pto::logic::CMushroomGodComponentMixUse>(kUse, 1);
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0].position(), 0u);
    EXPECT_FALSE(uses[0].has_componentuid());
    EXPECT_FALSE(hud->waitReplace());
    // The slot's next request waits for this one's answer.
    pto::logic::SMushroomGodComponentMixUse unloaded;
    // While a slot's request is out a further one for that slot is held back, so without this
    // answer the replace at the end of the test would not be sent.
    unloaded.set_position(0);
    serverSends(kUseReply, unloaded);

    // No row, then a stale index: nothing sent, back to the overview.
    for (int stale : {-1, 7}) {
        press(hud, kGod + "/Panel_Mushroon_God/Price_1");
        press(hud, kGod + "/Panel_Branch/But_Replace");
        if (stale >= 0) {
            engine::ui::TableViewCell* cell = hud->getTableView()->cellAtIndex(0);
            ASSERT_NE(cell, nullptr);
            // The touched row is read from the tag of its Cell node. Position 0 has two
            // candidates, so 7 lies outside the table.
            cell->getChildByName("Cell")->setTag(stale);
            tresk::testsupport::asPressOf(hud, [&] { hud->tableCellTouched(hud->getTableView(), cell); });
        }
        press(hud, kGod + "/Panel_Backpack/But_Replace");
        EXPECT_TRUE(visible(hud, kGod + "/Panel_Overview")) << stale;
        EXPECT_EQ(hud->selectSlot(), -1);
    }
    // Still the unload alone: neither round of the loop added a frame.
    EXPECT_EQ(h.sentFrames(kUse).size(), 1u);

    press(hud, kGod + "/Panel_Mushroon_God/Price_1");
    press(hud, kGod + "/Panel_Branch/But_Replace");
    tresk::testsupport::asPressOf(
        hud, [&] { hud->tableCellTouched(hud->getTableView(), hud->getTableView()->cellAtIndex(0)); });
    EXPECT_TRUE(visible(hud, kGod + "/Panel_Replace/Panel_Part_2"));
    press(hud, kGod + "/Panel_Backpack/But_Replace");
    // The first row is the best candidate, uid 2 with 50, so that is the uid to be sent.
    uses = sent<pto::logic::CMushroomGodComponentMixUse>(kUse, 2);
    ASSERT_EQ(uses.size(), 2u);
    EXPECT_EQ(uses[1].position(), 0u);
    EXPECT_EQ(uses[1].componentuid(), 2u);
    EXPECT_TRUE(hud->waitReplace());
}

// A sync refills the candidates; the picked row is the component picked, wherever it went.
TEST_F(MushRoomGodLinks, AGrowthSyncUnderThePickedRowReplacesWithThePickedComponentOrNothing) {
    // Row 0 is picked while it holds uid 2. In the first case the scores swap and 2 moves to row
    // 1, yet 2 must be sent. In the second 2 is gone and 3 stands in row 0; sending 3 would place
    // something the player never picked, so nothing goes out.
    struct Case {
        const char* name;
        std::vector<Part> after;
        uint32_t sent;  // 0: nothing sent
    } cases[] = {
        {"re-sorted", {{1, 0, {5}}, {2, 0, {3}}}, 2},
        {"another in its row", {{1, 0, {3}}, {3, 0, {5}}}, 0},
    };
    int sends = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        growth({{1, 0, {3}}, {2, 0, {5}}}, {1});
        MushRoomGodHUD* hud = open();
        press(hud, kGod + "/Panel_Mushroon_God/Price_1");
        press(hud, kGod + "/Panel_Branch/But_Replace");
        ASSERT_EQ(hud->candidates(), (std::vector<int>{2, 1}));
        tresk::testsupport::asPressOf(
            hud, [&] { hud->tableCellTouched(hud->getTableView(), hud->getTableView()->cellAtIndex(0)); });
        growth(c.after, {1});
        // Away to the mix tab and back: the table is drawn from the synced store.
        press(hud, "Root/Panel_Tab/Btn_2");
        press(hud, "Root/Panel_Tab/Btn_1");
        press(hud, kGod + "/Panel_Backpack/But_Replace");
        // The count covers the whole test, so after the second case it must still be the 1 of the
        // first.
        if (c.sent != 0) ++sends;
        const auto uses = sent<pto::logic::CMushroomGodComponentMixUse>(kUse, static_cast<size_t>(sends));
        ASSERT_EQ(uses.size(), static_cast<size_t>(sends));
        if (c.sent != 0) {
            EXPECT_EQ(uses.back().componentuid(), c.sent);
            EXPECT_TRUE(hud->waitReplace());
        } else {
            EXPECT_TRUE(visible(hud, kGod + "/Panel_Overview"));
        }
        tresk::testsupport::closeAsPress(hud);
    }
}

// After a reconnect the growth sync comes again with what is placed now: the open god tab draws
// the new connection's slots and merged score at once, with no tab switch to redraw it.
TEST_F(MushRoomGodLinks, AReconnectsGrowthSyncRedrawsTheOpenGodTab) {
    growth({{1, 0, {3}}, {2, 1, {5}}}, {1});
    MushRoomGodHUD* hud = open();
    ASSERT_TRUE(visible(hud, kGod + "/Panel_Mushroon_God/Price_1/Icon"));
    ASSERT_FALSE(visible(hud, kGod + "/Panel_Mushroon_God/Price_2/Icon"));

    // Position 0 is emptied and position 1 filled over the new connection, so the redraw has to
    // both remove an icon and add one.
    ASSERT_TRUE(h.loseConnection(true));
    ASSERT_TRUE(h.connect());
    growth({{1, 0, {3}}, {2, 1, {5}}}, {2});
    EXPECT_FALSE(visible(hud, kGod + "/Panel_Mushroon_God/Price_1/Icon"));
    EXPECT_TRUE(visible(hud, kGod + "/Panel_Mushroon_God/Price_2/Icon"));
}

// A component the server gives while its position's table is open is listed at once, as a
// window opened then lists it; one of another position leaves the table as it is.
TEST_F(MushRoomGodLinks, ANewComponentJoinsTheOpenTableOfItsPosition) {
    // Price_3 is position 2. Uid 7 belongs to position 4 and leaves the table empty, 8 is its
    // first row, and 9 with 90 goes above 8 with 80.
    growth({{1, 0, {3}}}, {1});
    MushRoomGodHUD* hud = open();
    press(hud, kGod + "/Panel_Mushroon_God/Price_3");
    ASSERT_TRUE(visible(hud, kGod + "/Panel_Backpack/Empty"));
    const struct {
        int uid, position;
        std::vector<int> listed;
    } gifts[] = {{7, 4, {}}, {8, 2, {8}}, {9, 2, {9, 8}}};
    for (const auto& g : gifts) {
        SCOPED_TRACE(g.uid);
        pto::logic::SGetNewMushroomGodComponent m;
        auto* c = m.add_compo();
        c->set_uid(static_cast<uint32_t>(g.uid));
        c->set_position(static_cast<uint32_t>(g.position));
        c->add_skills(static_cast<uint32_t>(g.uid));
        // This frame names new components only, and they join what the store holds; a growth sync
        // would replace the whole set.
        serverSends(4084, m);
        EXPECT_EQ(hud->candidates(), g.listed);
        EXPECT_EQ(visible(hud, kGod + "/Panel_Backpack/Empty"), g.listed.empty());
        // The height is checked beside the list because the table view has to be reloaded too:
        // with candidates filled but no reload, the new rows would have no room to be drawn.
        EXPECT_EQ(hud->getTableView()->getContainerSize().height > 0.f, !g.listed.empty());
    }
}

// The scores arrive unsigned, so the difference has to be taken in a wider signed type: 10 - 15
// must read -5 and not wrap round. A rise carries a plus, no change is a bare 0, and a rise of
// 4000000000 is held at 2147483647.
TEST_F(MushRoomGodLinks, ASlotChangeClearsTheMarksAndShowsTheSignedDifference) {
    growth({{1, 0, {3}}, {2, 0, {5}}}, {1});
    MushRoomGodHUD* hud = open();
    struct Case {
        uint32_t before, after;
        bool replaced;
        std::string shown;
    } cases[] = {{10, 22, true, "+12"}, {7, 7, false, "0"}, {15, 10, false, "-5"}, {0, 4000000000u, false, "+2147483647"}};
    for (const Case& c : cases) {
        scenes.sounds.clear();
        press(hud, kGod + "/Panel_Mushroon_God/Price_1");
        if (c.replaced) {
            press(hud, kGod + "/Panel_Branch/But_Replace");
            tresk::testsupport::asPressOf(hud, [&] {
                hud->tableCellTouched(hud->getTableView(), hud->getTableView()->cellAtIndex(0));
            });
            press(hud, kGod + "/Panel_Backpack/But_Replace");
        } else {
            press(hud, kGod + "/Panel_Branch/But_Unload");
        }
        pto::logic::SMushroomGodComponentMixUse m;
        m.set_position(0);
        m.set_componentuid(2);
        m.set_prescore(c.before);
        m.set_afterscore(c.after);
        serverSends(kUseReply, m);
        EXPECT_EQ(textOf(node(hud, kGod + "/Panel_Mushroon_God/Count_Show/Text_19")), c.shown);
        // The sound plays for a replace and stays silent for an unload, so the same answer is
        // heard or not depending on which request was out.
        EXPECT_EQ(scenes.sounds == std::vector<int>{483}, c.replaced) << c.shown;
        EXPECT_EQ(hud->selectSlot(), -1);
        EXPECT_EQ(hud->selectCellIdx(), -1);
        for (int n = 1; n <= 6; ++n)
            EXPECT_FALSE(visible(hud, kGod + "/Panel_Mushroon_God/Price_" + std::to_string(n) + "/Select"));
        EXPECT_TRUE(visible(hud, kGod + "/Panel_Overview"));
    }
}

// Position 0 lists 2 (50), 3 (40) and 1 (30), so the two marked components are in rows 0 and 1.
// One mark is cleared by touching the row and the other by touching the icon, which also opens the
// tips.
TEST_F(MushRoomGodLinks, RedPointsShowUntilTheRowOrItsIconIsTouched) {
    growth({{1, 0, {3}}, {2, 0, {5}}, {3, 0, {4}}}, {1});
    store().addMushRoomGodRedPointData(2);
    store().addMushRoomGodRedPointData(3);
    MushRoomGodHUD* hud = open();
    press(hud, kGod + "/Panel_Mushroon_God/Price_1");
    EXPECT_TRUE(visible(hud, kGod + "/Panel_Branch/But_Replace/Point"));
    press(hud, kGod + "/Panel_Branch/But_Replace");
    engine::ui::TableView* table = hud->getTableView();
    EXPECT_TRUE(table->cellAtIndex(0)->getChildByPath("Cell/Point")->isVisible());
    tresk::testsupport::asPressOf(hud, [&] { hud->tableCellTouched(table, table->cellAtIndex(0)); });
    EXPECT_FALSE(table->cellAtIndex(0)->getChildByPath("Cell/Point")->isVisible());
    press(table->cellAtIndex(1)->getChildByPath("Cell/Item/Icon"));
    EXPECT_TRUE(visible(hud, "Root/Tips"));
    EXPECT_FALSE(table->cellAtIndex(1)->getChildByPath("Cell/Point")->isVisible());
    // The marks are gone from the store as well as from the cells, so they would not come back at
    // the next draw.
    EXPECT_TRUE(store().redPointUids.empty());
}

// The overview merges by kind, and the fixture gives all its skills the same SkillType, so skills
// 3, 17 and 4 make one line. The details of one component list its skills one by one under group
// headers instead.
TEST_F(MushRoomGodLinks, TheOverviewMergesThePlacedSkillsAndAMissingHeaderLeavesTheSkillsListed) {
    growth({{1, 0, {3, 17}}, {2, 1, {4}}}, {1, 2});
    MushRoomGodHUD* hud = open();
    auto* list = dynamic_cast<engine::ui::ListView*>(node(hud, kGod + "/Panel_Overview/Skill/List"));
    ASSERT_NE(list, nullptr);
    // The fight line, then one line per merged kind.
    EXPECT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(textOf(node(hud, kGod + "/Panel_Overview/Info/Count/Num")), std::to_string(30 + 170 + 40));
    press(hud, kGod + "/Panel_Mushroon_God/Price_1");
    auto* skills = dynamic_cast<engine::ui::ListView*>(node(hud, kGod + "/Panel_Branch/Skill/List"));
    ASSERT_NE(skills, nullptr);
    // Fight, Title_1, S3, (no Title_4), S17.
    EXPECT_EQ(skills->getItems().size(), 4u);
    EXPECT_TRUE(h.logs.contains("no header Title_4"));
}

// A mix by hand holds the window open until the server has answered the keep or discard, since
// closing earlier would leave the result unsettled. An automatic mix can be left through the
// overlay's own stop button.
TEST_F(MushRoomGodLinks, ClosingWaitsForAManualMixAndTheBackKeyIsSwallowedDuringAnAutomaticOne) {
    growth({{1, 0, {1}}, {2, 0, {2}}});
    MushRoomGodHUD* hud = open();
    pickParts(hud, 1, 2);
    press(hud, kMixPanel + "/But_Synthesis");
    ASSERT_TRUE(hud->mixing());
    press(hud, "Root/Btn_Close");
    h.key(engine::KeyCode::Back);
    h.step();
    EXPECT_TRUE(isOpen());
    result({9, 0, {1, 2}});
    effectEnds();
    press(hud, "Root/Synthesis_Show/Root/But_Not_Save");
    makesureReply(false);

    // Part one survived the discard, but an automatic mix finds its own pair, so no new pick is
    // needed here.
    tickAuto(hud, true);
    press(hud, kMixPanel + "/But_Synthesis");
    ASSERT_TRUE(hud->mixing() && hud->autoMix());
    h.key(engine::KeyCode::Back);
    press(hud, "Root/Btn_Close");
    h.step();
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(hud->mixing());
    // The stop button closes after a delay and not in its press, so frames have to run before the
    // window is gone.
    press(hud, "Root/Space/Btn_Close");
    h.frames(20);
    EXPECT_FALSE(isOpen());
}

TEST_F(MushRoomGodLinks, TheOverviewButtonOpensTheHubsActiveStagesAndCloses) {
    MushRoomGodHUD* hud = open();
    // The window looks the hub up by this name in the running scene, and the same node must reach
    // the hub's call.
    engine::Node* hubNode = tresk::testsupport::holderOnScene(scene, "CPetFightingIdleView", 0, "CPetFightingIdleView");
    ASSERT_NE(hubNode, nullptr);
    press(hud, kGod + "/Panel_Overview/But_Get");
    EXPECT_EQ(hub.activeStageOpened, std::vector<engine::Node*>{hubNode});
    EXPECT_FALSE(isOpen());
}

// --- mixing

TEST_F(MushRoomGodLinks, PartTwoNeedsPartOneAndANewPartOneForgetsPartTwo) {
    // The first press on part two comes before any part one, so it only raises the toast and the
    // picker is not even made. Later, a new part one drops part two, because the second list
    // depends on what was picked first.
    growth({{1, 0, {1}}, {2, 0, {2}}, {3, 0, {3}}});
    MushRoomGodHUD* hud = open();
    press(hud, "Root/Panel_Tab/Btn_2");
    press(hud, kMixPanel + "/Panel_Part_2/Btn");
    EXPECT_EQ(tip(), "T94048");
    EXPECT_EQ(hud->picker(), nullptr);
    pick(hud, 1, 1);
    pick(hud, 2, 2);
    auto m = mixes(1);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_FALSE(m[0].status());
    EXPECT_EQ(m[0].component1(), 1u);
    EXPECT_EQ(m[0].component2(), 2u);
    pick(hud, 1, 3);
    EXPECT_EQ(hud->mixUids()[1], -1);
    EXPECT_FALSE(visible(hud, kMixPanel + "/Panel_Part_2/Price"));
    // A frame that should not be sent can only be seen by giving it time to arrive, so two frames
    // run before the count.
    h.frames(2);
    EXPECT_EQ(h.sentFrames(kMix).size(), 1u) << "no preview until part 2 again";
}

TEST_F(MushRoomGodLinks, RepeatedSkillsAskAsTheRuleSays) {
    // When one part's skills all occur in the other, whatever their order, the question is 92036:
    // it is asked even with the reminder off and has no box to silence it. A partial overlap such
    // as {1, 2} and {2, 3} asks 92035 with the box, and only while the reminder is on. Without a
    // shared skill the mix starts at once.
    struct Case {
        std::vector<uint32_t> one, two;
        bool reminder;
        int text;  // 0: mixes at once
        bool box;
    } cases[] = {
        {{1, 2}, {2, 1}, true, 92036, false},  {{1, 2}, {1}, false, 92036, false}, {{1}, {1, 2, 3}, true, 92036, false},
        {{1, 2}, {2, 3}, true, 92035, true},   {{1, 2}, {2, 3}, false, 0, false},  {{1, 2}, {3, 4}, true, 0, false},
    };
    int uid = 1;
    // Runs over all the windows: each round adds one preview request, and a round that mixes at
    // once adds one more, which makes eight after the six cases.
    size_t sentSoFar = 0;
    for (const Case& c : cases) {
        growth({{uid, 0, c.one}, {uid + 1, 0, c.two}});
        store().repeatSkillTip = c.reminder;
        MushRoomGodHUD* hud = open();
        pickParts(hud, uid, uid + 1);
        // The preview request first.
        ASSERT_EQ(mixes(++sentSoFar).size(), sentSoFar);
        press(hud, kMixPanel + "/But_Synthesis");
        if (c.text == 0) {
            auto m = mixes(++sentSoFar);
            ASSERT_EQ(m.size(), sentSoFar);
            EXPECT_TRUE(m.back().status());
            EXPECT_TRUE(hud->mixing());
        } else {
            EXPECT_TRUE(visible(hud, "Root/Reconfirm"));
            EXPECT_EQ(textOf(node(hud, "Root/Reconfirm/Root/Wnd/Tag")), "T" + std::to_string(c.text));
            EXPECT_EQ(visible(hud, "Root/Reconfirm/Root/Wnd/Check_1"), c.box);
            EXPECT_FALSE(hud->mixing());
        }
        tresk::testsupport::closeAsPress(hud);
        h.step();
        uid += 10;
    }
}

// The box is read by whichever button closes the question, so saying no with the box ticked
// silences the reminder too. Only Btn_Synthesis goes on to mix.
TEST_F(MushRoomGodLinks, TheDoNotRemindBoxTurnsTheReminderOffThroughEveryButton) {
    const char* buttons[] = {"Btn_Close", "Btn_No", "Btn_Synthesis"};
    int uid = 1;
    for (const char* b : buttons) {
        growth({{uid, 0, {1, 2}}, {uid + 1, 0, {2, 3}}});
        // Set again each round, because the round before has just turned it off.
        store().repeatSkillTip = true;
        MushRoomGodHUD* hud = open();
        pickParts(hud, uid, uid + 1);
        press(hud, kMixPanel + "/But_Synthesis");
        ASSERT_TRUE(visible(hud, "Root/Reconfirm")) << b;
        dynamic_cast<engine::ui::CheckBox*>(node(hud, "Root/Reconfirm/Root/Wnd/Check_1/Check_1"))->setSelected(true);
        press(hud, std::string("Root/Reconfirm/Root/Wnd/") + b);
        EXPECT_FALSE(store().repeatSkillTip) << b;
        EXPECT_FALSE(visible(hud, "Root/Reconfirm"));
        EXPECT_EQ(hud->mixing(), std::string(b) == "Btn_Synthesis") << b;
        tresk::testsupport::closeAsPress(hud);
        h.step();
        uid += 10;
    }
}

// The repeated-skills box asked about the two parts picked: a sync that takes one away while it
// is up leaves its mix button sending nothing, with the missing-part tip.
TEST_F(MushRoomGodLinks, TheRepeatedSkillsBoxMixesOnlyPartsTheStoreStillHoldsAtItsPress) {
    struct Case {
        const char* what;
        bool keepOne, keepTwo;
    } cases[] = {{"both held", true, true}, {"part one gone", false, true}, {"part two gone", true, false}, {"both gone", false, false}};
    int uid = 1;
    size_t sentSoFar = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The third component stays in the store in all four cases, so the cases differ only in
        // which of the two picked parts is left.
        const Part one{uid, 0, {1, 2}}, two{uid + 1, 0, {2, 3}}, other{uid + 2, 0, {4}};
        growth({one, two, other});
        store().repeatSkillTip = true;
        MushRoomGodHUD* hud = open();
        pickParts(hud, uid, uid + 1);
        ASSERT_EQ(mixes(++sentSoFar).size(), sentSoFar) << "the preview";
        press(hud, kMixPanel + "/But_Synthesis");
        ASSERT_TRUE(visible(hud, "Root/Reconfirm"));
        std::vector<Part> held{other};
        if (c.keepOne) held.push_back(one);
        if (c.keepTwo) held.push_back(two);
        growth(held);
        // Drops any older toast, so an empty tip after the press really means that this press
        // raised none.
        MessageTip::deinit();
        press(hud, "Root/Reconfirm/Root/Wnd/Btn_Synthesis");
        const bool mixed = c.keepOne && c.keepTwo;
        if (mixed) ++sentSoFar;
        // Time for a mix that should not have been sent to reach the server before the frames are
        // counted.
        h.frames(2);
        const auto m = mixes(sentSoFar);
        ASSERT_EQ(m.size(), sentSoFar);
        EXPECT_EQ(hud->mixing(), mixed);
        if (mixed) {
            EXPECT_TRUE(m.back().status());
            EXPECT_EQ(m.back().component1(), static_cast<uint32_t>(uid));
            EXPECT_EQ(m.back().component2(), static_cast<uint32_t>(uid + 1));
        }
        EXPECT_EQ(tip(), mixed ? "" : "T94049");
        tresk::testsupport::closeAsPress(hud);
        h.step();
        uid += 10;
    }
}

// The panel opens on a preview even without the band setting, but bars need it. The setting lists
// the least skill count of each band, and bars fill the cells from the left: the band with no
// chance is skipped, so the last band's bar is in cell 3 with colour 4.
TEST_F(MushRoomGodLinks, GradeBarsAreGaplessColouredByBandAndNeedTheirRow) {
    growth({{1, 0, {1}}, {2, 0, {2}}});
    MushRoomGodHUD* hud = open();
    pickParts(hud, 1, 2);
    const std::string colour = "Root/Panel_Synthesis/Panel_Result/Quality/Colour/";
    preview({1, 2, 3}, {40, 60, 0});
    EXPECT_TRUE(visible(hud, "Root/Panel_Synthesis/Panel_Result"));
    EXPECT_FALSE(visible(hud, colour + "Cell_1")) << "no bars without the band row";
    // Read when a preview is drawn, so setting it with the window already open is enough for the
    // next one.
    setting(MushRoomGodHUD::kGradeBandsSetting, "0|2|3|5");
    // Band 0 (0-1): 40; band 1 (2): 60; band 2 (3-4): 0, no bar; band 3 (5 and up): 25.
    // SkillNum has one entry more than the chances: it is not read.
    pick(hud, 2, 2);
    // Counts 1, 2, 3 and 7 fall in bands 0 to 3 and pair with 40, 60, 0 and 25; the 9 has no
    // chance beside it and adds nothing.
    preview({1, 2, 3, 7, 9}, {40, 60, 0, 25});
    struct Bar {
        int cell;
        std::string text;
        int colour;
    } bars[] = {{1, "40%", 1}, {2, "60%", 2}, {3, "25%", 4}};
    for (const Bar& b : bars) {
        const std::string cell = colour + "Cell_" + std::to_string(b.cell);
        EXPECT_TRUE(visible(hud, cell));
        EXPECT_EQ(textOf(node(hud, cell + "/Tag")), b.text);
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(visible(hud, cell + "/Colour/Colour_" + std::to_string(n)), n == b.colour) << b.cell << " " << n;
    }
    EXPECT_FALSE(visible(hud, colour + "Cell_4"));
    EXPECT_TRUE(h.logs.contains("5 skill counts and 4 chances"));
}

// Until the choice is sent the mix button is off. A discard leaves part one picked, so the player
// only needs a new part two; a keep uses up both picks.
TEST_F(MushRoomGodLinks, DiscardKeepsPartOneAndKeepClearsBoth) {
    growth({{1, 0, {1}}, {2, 0, {2}}, {3, 0, {3}}});
    MushRoomGodHUD* hud = open();
    pickParts(hud, 1, 2);
    preview();
    press(hud, kMixPanel + "/But_Synthesis");
    auto* mixButton = dynamic_cast<engine::ui::Widget*>(node(hud, kMixPanel + "/But_Synthesis"));
    EXPECT_FALSE(mixButton->isTouchEnabled());
    result({9, 0, {1, 2}});
    effectEnds();
    ASSERT_TRUE(visible(hud, "Root/Synthesis_Show"));
    press(hud, "Root/Synthesis_Show/Root/But_Not_Save");
    // The second press follows before any answer has come. Only the first may send, because a
    // result can be settled once.
    press(hud, "Root/Synthesis_Show/Root/But_Not_Save");
    auto sure = sent<pto::logic::CMushroomGodComponentMixMakesure>(kMakesure, 1);
    h.frames(2);
    ASSERT_EQ(h.sentFrames(kMakesure).size(), 1u) << "one settlement per result";
    EXPECT_FALSE(sure[0].mixresult());
    // The button comes back when the choice is sent, while mixing ends only with the server's
    // answer.
    EXPECT_TRUE(mixButton->isTouchEnabled());
    makesureReply(false);
    EXPECT_EQ(hud->mixUids(), (std::array<int, 2>{1, -1}));
    EXPECT_TRUE(visible(hud, kMixPanel + "/Panel_Part_1/Price"));
    EXPECT_FALSE(hud->mixing());

    pick(hud, 2, 3);
    press(hud, kMixPanel + "/But_Synthesis");
    result({10, 0, {1, 3}});
    effectEnds();
    press(hud, "Root/Synthesis_Show/Root/But_Save");
    sure = sent<pto::logic::CMushroomGodComponentMixMakesure>(kMakesure, 2);
    EXPECT_TRUE(sure.back().mixresult());
    makesureReply(true);
    EXPECT_EQ(hud->mixUids(), (std::array<int, 2>{-1, -1}));
    EXPECT_FALSE(visible(hud, kMixPanel + "/Panel_Part_1/Price"));
}

// The result is compared with part one: three skills beat two, and {4, 5} has as many skills but
// scores 90 against 30. {3} ties the score with fewer skills and {1, 2} ties both, so neither is
// kept: a tie is a discard.
TEST_F(MushRoomGodLinks, TheAutomaticMixKeepsMoreSkillsOrAHigherScore) {
    struct Case {
        std::vector<uint32_t> result;
        bool keep;
    } cases[] = {{{1, 2, 3}, true}, {{4, 5}, true}, {{3}, false}, {{1, 2}, false}};
    // Part 1 is (1, 2): two skills, score 30.
    int uid = 1;
    for (const Case& c : cases) {
        growth({{uid, 0, {1, 2}}, {uid + 1, 0, {2, 3}}});
        MushRoomGodHUD* hud = open();
        press(hud, "Root/Panel_Tab/Btn_2");
        tickAuto(hud, true);
        const size_t before = h.sentFrames(kMakesure).size();
        press(hud, kMixPanel + "/But_Synthesis");
        // An automatic mix asks for a preview first and sends the mix by itself on the step after
        // the answer.
        preview();
        h.step();
        result({uid + 5, 0, c.result});
        effectEnds();
        // Nothing is pressed here: at the end of the effect the window settles the result itself.
        // The count before the round is added because earlier rounds' messages are still in the
        // list.
        auto sure = sent<pto::logic::CMushroomGodComponentMixMakesure>(kMakesure, before + 1);
        ASSERT_EQ(sure.size(), before + 1);
        EXPECT_EQ(sure.back().mixresult(), c.keep) << c.result.size();
        press(hud, "Root/Space/Btn_Close");
        h.frames(20);
        uid += 10;
    }
}

// Two rounds, first position 0's pair 1 and 2, then position 1's pair 3 and 4. A touch on the
// overlay only asks for a stop, and the round in progress is still finished and settled before the
// mixing ends.
TEST_F(MushRoomGodLinks, AnAutomaticMixStopsAtTheNextReplyAfterAnOverlayTouchAndListsItsGains) {
    growth({{1, 0, {1}}, {2, 0, {2}}, {3, 1, {1}}, {4, 1, {2}}});
    MushRoomGodHUD* hud = open();
    press(hud, "Root/Panel_Tab/Btn_2");
    tickAuto(hud, true);
    press(hud, kMixPanel + "/But_Synthesis");
    EXPECT_TRUE(visible(hud, "Root/Space"));
    auto m = mixes(1);
    EXPECT_EQ(m.back().component1(), 1u);
    EXPECT_EQ(m.back().component2(), 2u);
    preview();
    h.step();
    m = mixes(2);
    EXPECT_TRUE(m.back().status());
    result({5, 0, {1, 2}});
    effectEnds();
    // The server replaced the parts by the kept result; the next pair is position 1's.
    growth({{5, 0, {1, 2}}, {3, 1, {1}}, {4, 1, {2}}});
    // The next pair is looked for when this answer arrives, among what the store holds then, so
    // the sync has to come first; otherwise the used-up 1 and 2 would still be there to pair.
    makesureReply(true);
    m = mixes(3);
    EXPECT_EQ(m.back().component1(), 3u);
    EXPECT_FALSE(m.back().status());
    preview();
    h.step();
    m = mixes(4);
    EXPECT_TRUE(m.back().status());
    result({6, 1, {1, 2}});
    effectEnds();
    press(hud, "Root/Space");
    // Uids 7 and 8 are a free pair at position 1, so the mixing ends because of the touch and not
    // for want of parts.
    growth({{5, 0, {1, 2}}, {6, 1, {1, 2}}, {7, 1, {3}}, {8, 1, {4}}});
    makesureReply(true);
    h.frames(2);
    EXPECT_EQ(h.sentFrames(kMix).size(), 4u) << "stopped at the reply";
    EXPECT_FALSE(hud->mixing());
    EXPECT_FALSE(visible(hud, "Root/Space"));
    // 5 and 6 share one grade row each (two skills), 7 and 8 another (position 1, one skill).
    ASSERT_EQ(views.gains.size(), 1u);
    // Gains are the components held now that were not held at the start: 5, 6, 7 and 8. They are
    // grouped by grade row and listed by row id: 5 gives 7001, 7 and 8 together give 7010 twice,
    // and 6 gives 7011.
    const auto& items = views.gains[0].itemlist();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].itemid(), 7001u);
    EXPECT_EQ(items[0].itemnums(), 1u);
    EXPECT_EQ(items[1].itemid(), 7010u);
    EXPECT_EQ(items[1].itemnums(), 2u);
    EXPECT_EQ(items[2].itemid(), 7011u);
    EXPECT_EQ(items[2].itemnums(), 1u);
}

// A lone component makes no pair, so the press ends in a toast. In the second part a mix does run,
// but its result is discarded and the sync holds only uid 1, which was there at the start, so
// there is no popup.
TEST_F(MushRoomGodLinks, AnAutomaticMixWithNothingNewListsNothingAndNoPairToasts) {
    growth({{1, 0, {1}}});
    MushRoomGodHUD* hud = open();
    press(hud, "Root/Panel_Tab/Btn_2");
    tickAuto(hud, true);
    press(hud, kMixPanel + "/But_Synthesis");
    EXPECT_EQ(tip(), "T1227");
    EXPECT_FALSE(hud->mixing());
    growth({{1, 0, {1}}, {2, 0, {2}}});
    tickAuto(hud, true);
    press(hud, kMixPanel + "/But_Synthesis");
    preview();
    h.step();
    result({3, 0, {1}});
    effectEnds();
    growth({{1, 0, {1}}});
    makesureReply(false);
    EXPECT_FALSE(hud->mixing());
    EXPECT_TRUE(views.gains.empty());
}

// The mixing is over in the press itself while the window waits half a second: at 0.4 s it is
// still there, and at 0.6 s it has closed. The growth request brings the store up to date after a
// round that was cut short.
TEST_F(MushRoomGodLinks, TheStopButtonClosesAfterHalfASecondAndAsksForTheGrowthInfo) {
    growth({{1, 0, {1}}, {2, 0, {2}}});
    MushRoomGodHUD* hud = open();
    press(hud, "Root/Panel_Tab/Btn_2");
    tickAuto(hud, true);
    press(hud, kMixPanel + "/But_Synthesis");
    press(hud, "Root/Space/Btn_Close");
    EXPECT_FALSE(hud->mixing());
    EXPECT_TRUE(h.waitForSent(kGrowthRequest));
    h.step(0.4f);
    EXPECT_TRUE(isOpen());
    h.step(0.2f);
    h.step();
    EXPECT_FALSE(isOpen());
}

// --- layouts and stores at fault

TEST_F(MushRoomGodLinks, AMissingOrBareLayoutLogsAndEveryReplyAndButtonIsHarmless) {
    growth({{1, 0, {1}}, {2, 0, {2}}}, {1});
    // The first root has no layout at all, so the window has no root node. The second has one with
    // little in it, so the root exists and most nodes below it do not. Both must get through the
    // same buttons and replies.
    for (const std::string& root : {TRESK_FIXTURES + "/mushroomgod", TRESK_FIXTURES + "/mushroomgod/bare"}) {
        engine::FileUtils::getInstance().setResourceRoot(root);
        MushRoomGodHUD* hud = open();
        ASSERT_NE(hud, nullptr) << root;
        EXPECT_EQ(hud->getRoot() == nullptr, std::string(root).find("bare") == std::string::npos) << root;
        tresk::testsupport::asPressOf(hud, [&] {
            hud->onClickSlot(
                hud->getRoot() != nullptr ? node(hud, "Root/Panel_God/Panel_Mushroon_God/Price_1") : nullptr,
                TouchEventType::Ended);
        });
        // The handlers are called directly with a null sender, because a layout this bare has no
        // buttons to press.
        for (auto handler : {&MushRoomGodHUD::onClickChangeSlot, &MushRoomGodHUD::onClickConfirmChangeSlot,
                             &MushRoomGodHUD::onClickSelectMix, &MushRoomGodHUD::onClickConfirmMix,
                             &MushRoomGodHUD::onClickTipsBack, &MushRoomGodHUD::onClickRulerButton})
            tresk::testsupport::asPressOf(hud, [&] { (hud->*handler)(nullptr, TouchEventType::Ended); });
        preview();
        result({3, 0, {1}});
        makesureReply(true);
        pto::logic::SMushroomGodComponentMixUse m;
        m.set_position(0);
        serverSends(kUseReply, m);
        h.frames(40);
        // Without its mix button the window holds: the layout is at fault, and it is logged.
        tresk::testsupport::asPressOf(hud, [&] { hud->onClickBack(nullptr, TouchEventType::Ended); });
        EXPECT_TRUE(isOpen()) << root;
        tresk::testsupport::closeAsPress(hud);
        h.step();
    }
    EXPECT_TRUE(h.logs.contains("Gui/PetPve_Mushroom_God.csb is missing"));
}

// The preview went out while both parts were held; the sync then replaces them with 5 and 6. The
// picks are checked against the store at the press, so no message with status true may follow.
TEST_F(MushRoomGodLinks, PartsGoneInASyncBeforeTheMixAreNoParts) {
    growth({{1, 0, {1}}, {2, 0, {2}}});
    MushRoomGodHUD* hud = open();
    pickParts(hud, 1, 2);
    ASSERT_EQ(mixes(1).size(), 1u);
    growth({{5, 0, {1}}, {6, 0, {2}}});
    press(hud, kMixPanel + "/But_Synthesis");
    EXPECT_EQ(tip(), "T94049");
    EXPECT_FALSE(hud->mixing());
    h.frames(2);
    for (const auto& m : mixes(1)) EXPECT_FALSE(m.status());
    // A pick of a uid the store no longer holds changes nothing.
    Int2Args gone;
    gone.value1 = 1;
    gone.value2 = 1;
    hud->onSelectMixMushRoomGodSlot(gone);
    // The window still remembers uid 2, which the store has dropped: a sync does not clear the
    // picks, and the mix press is what turns them down.
    EXPECT_EQ(hud->mixUids()[1], 2);
}

// --- a whole visit

TEST_F(MushRoomGodLinks, AVisitPlacesReplacesUnloadsAndMixesByHandAndAutomatically) {
    growth({{1, 0, {1}}, {2, 0, {2}}, {3, 0, {3}}, {4, 1, {1}}, {5, 1, {2}}});
    MushRoomGodHUD* hud = open();
    // A negative uid leaves the component out of the answer, which reports the slot as emptied.
    auto slotReply = [&](uint32_t position, int uid, const std::vector<int>& used) {
        // The server syncs the components, then reports the change.
        growth({{1, 0, {1}}, {2, 0, {2}}, {3, 0, {3}}, {4, 1, {1}}, {5, 1, {2}}}, used);
        pto::logic::SMushroomGodComponentMixUse m;
        m.set_position(position);
        if (uid >= 0) m.set_componentuid(static_cast<uint32_t>(uid));
        serverSends(kUseReply, m);
    };
    // Place: an empty slot opens its table; the best row goes in.
    press(hud, kGod + "/Panel_Mushroon_God/Price_1");
    tresk::testsupport::asPressOf(
        hud, [&] { hud->tableCellTouched(hud->getTableView(), hud->getTableView()->cellAtIndex(0)); });
    press(hud, kGod + "/Panel_Backpack/But_Replace");
    auto uses = sent<pto::logic::CMushroomGodComponentMixUse>(kUse, 1);
    // Position 0 lists 3, 2, 1 with 30, 20 and 10, so row 0 is uid 3 here and row 1 is uid 2 in
    // the replace below.
    EXPECT_EQ(uses.back().componentuid(), 3u);
    slotReply(0, 3, {3});
    EXPECT_TRUE(visible(hud, kGod + "/Panel_Mushroon_God/Price_1/Icon"));
    // Replace it with the next row.
    press(hud, kGod + "/Panel_Mushroon_God/Price_1");
    press(hud, kGod + "/Panel_Branch/But_Replace");
    tresk::testsupport::asPressOf(
        hud, [&] { hud->tableCellTouched(hud->getTableView(), hud->getTableView()->cellAtIndex(1)); });
    press(hud, kGod + "/Panel_Backpack/But_Replace");
    uses = sent<pto::logic::CMushroomGodComponentMixUse>(kUse, 2);
    EXPECT_EQ(uses.back().componentuid(), 2u);
    slotReply(0, 2, {2});
    // Unload.
    press(hud, kGod + "/Panel_Mushroon_God/Price_1");
    press(hud, kGod + "/Panel_Branch/But_Unload");
    uses = sent<pto::logic::CMushroomGodComponentMixUse>(kUse, 3);
    EXPECT_FALSE(uses.back().has_componentuid());
    slotReply(0, -1, {});
    EXPECT_FALSE(visible(hud, kGod + "/Panel_Mushroon_God/Price_1/Icon"));

    // A manual mix of 1 and 3, kept.
    pickParts(hud, 1, 3);
    preview();
    press(hud, kMixPanel + "/But_Synthesis");
    result({6, 0, {1, 3}});
    effectEnds();
    press(hud, "Root/Synthesis_Show/Root/But_Save");
    // The server's side of the kept mix: 1 and 3 are used up and 6 takes their place, before the
    // answer that ends the mix.
    growth({{2, 0, {2}}, {6, 0, {1, 3}}, {4, 1, {1}}, {5, 1, {2}}});
    makesureReply(true);
    EXPECT_FALSE(hud->mixing());

    // An automatic mix: position 1's pair, then none.
    tickAuto(hud, true);
    press(hud, kMixPanel + "/But_Synthesis");
    preview();
    h.step();
    result({7, 1, {1, 2}});
    effectEnds();
    growth({{2, 0, {2}}, {6, 0, {1, 3}}, {7, 1, {1, 2}}});
    makesureReply(true);
    // Uids 2 and 6 are both still at position 0, with one and two skills, and the automatic mix
    // does not take them as a pair, so it ends after position 1.
    EXPECT_FALSE(hud->mixing());
    ASSERT_EQ(views.gains.size(), 1u);
    // Uid 7 has two skills at position 1, hence row 7011. Uid 6 is not a gain of this run, as it
    // was already held when the automatic mix began.
    EXPECT_EQ(views.gains[0].itemlist(0).itemid(), 7011u);
    press(hud, "Root/Btn_Close");
    h.step();
    EXPECT_FALSE(isOpen());
}

// --- the mended cases

TEST_F(MushRoomGodLinks, AMixRefusedForMissingPartsLeavesNothingMixing) {
    // A refused press must leave no half-started mix behind. If it did, the preview answered
    // later, with the box now ticked, would be taken for a step of an automatic mix and would send
    // a real one.
    growth({{1, 0, {1}}, {2, 0, {2}}});
    MushRoomGodHUD* hud = open();
    press(hud, "Root/Panel_Tab/Btn_2");
    press(hud, kMixPanel + "/But_Synthesis");
    EXPECT_EQ(tip(), "T94049");
    EXPECT_FALSE(hud->mixing());
    // The box ticked afterwards and both parts picked: the preview only asks, it never mixes.
    tickAuto(hud, true);
    pick(hud, 1, 1);
    pick(hud, 2, 2);
    preview();
    h.frames(3);
    for (const auto& m : mixes(1)) EXPECT_FALSE(m.status());
}

TEST_F(MushRoomGodLinks, AHitDuringAnAutomaticMixSettlesTheResultOnce) {
    growth({{1, 0, {1}}, {2, 0, {2}}});
    // The effect's "hit" frame, in the window's own action that plays it.
    auto hit = [](MushRoomGodHUD* w) { tresk::testsupport::asTimerOf(w, [w] { w->onFrameEvent("hit"); }); };
    MushRoomGodHUD* hud = open();
    press(hud, "Root/Panel_Tab/Btn_2");
    tickAuto(hud, true);
    press(hud, kMixPanel + "/But_Synthesis");
    preview();
    h.step();
    result({3, 0, {1, 2}});
    // Five frames into an effect of thirty, so the first hit falls while it is still playing, and
    // the second comes after its end.
    h.frames(5);
    hit(hud);
    effectEnds();
    hit(hud);
    effectEnds();
    EXPECT_EQ(sent<pto::logic::CMushroomGodComponentMixMakesure>(kMakesure, 1).size(), 1u);
    // Both the hit and the end of the effect lead to the settlement, so the count is taken again
    // after more frames to catch a second message.
    h.frames(3);
    EXPECT_EQ(h.sentFrames(kMakesure).size(), 1u);
    EXPECT_FALSE(visible(hud, "Root/Synthesis_Show"));
    // A hit with no result waiting opens nothing.
    hit(hud);
    effectEnds();
    EXPECT_FALSE(visible(hud, "Root/Synthesis_Show"));
}

// Two ways for the reply to stay away: the connection drops, or it stays up and nothing comes
// within kMixReplyLimit. Either way the mix is given up, the button works again, and the window
// stays open and can then be closed as usual.
TEST_F(MushRoomGodLinks, ALostConnectionOrASilentServerResetsTheMixWithoutClosing) {
    for (bool closeConnection : {true, false}) {
        growth({{1, 0, {1}}, {2, 0, {2}}});
        MushRoomGodHUD* hud = open();
        pickParts(hud, 1, 2);
        press(hud, kMixPanel + "/But_Synthesis");
        ASSERT_TRUE(hud->mixing());
        if (closeConnection) {
            h.disconnect();
        } else {
            // Whole-second frames, two more than the limit, so the wait runs out without real
            // waiting.
            h.frames(static_cast<int>(MushRoomGodHUD::kMixReplyLimit) + 2, 1.f);
        }
        EXPECT_FALSE(hud->mixing()) << closeConnection;
        EXPECT_FALSE(hud->autoMix());
        EXPECT_TRUE(dynamic_cast<engine::ui::Widget*>(node(hud, kMixPanel + "/But_Synthesis"))->isTouchEnabled());
        EXPECT_TRUE(isOpen());
        EXPECT_TRUE(h.logs.contains("the mix is given up"));
        press(hud, "Root/Btn_Close");
        h.step();
        EXPECT_FALSE(isOpen());
        if (closeConnection) {
            // The next round's sync needs a connection again.
            ASSERT_TRUE(h.connect());
        }
    }
}

TEST_F(MushRoomGodLinks, RefusedSendsShowTheTipAndNoneOfTheirSuccess) {
    growth({{1, 0, {1}}, {2, 0, {2}}, {3, 0, {3}}}, {1});
    MushRoomGodHUD* hud = open();
    // Both parts and the preview are settled before the connection goes, so from there on only the
    // refused sends themselves can raise a toast.
    pickParts(hud, 2, 3);
    preview();
    h.disconnect();
    struct Site {
        const char* what;
        // The sites share one window and run in this order, each starting from the page the one
        // before it left: the unload first leaves the table the refused replace had opened.
        std::function<void()> act;
        std::function<void()> check;
    } sites[] = {
        {"replace",
         [&] {
             press(hud, "Root/Panel_Tab/Btn_1");
             press(hud, kGod + "/Panel_Mushroon_God/Price_1");
             press(hud, kGod + "/Panel_Branch/But_Replace");
             tresk::testsupport::asPressOf(hud, [&] {
                 hud->tableCellTouched(hud->getTableView(), hud->getTableView()->cellAtIndex(0));
             });
             press(hud, kGod + "/Panel_Backpack/But_Replace");
         },
         [&] { EXPECT_FALSE(hud->waitReplace()); }},
        {"unload",
         [&] {
             press(hud, kGod + "/Panel_Backpack/But_Return");
             press(hud, kGod + "/Panel_Mushroon_God/Price_1");
             press(hud, kGod + "/Panel_Branch/But_Unload");
         },
         [&] { EXPECT_TRUE(visible(hud, kGod + "/Panel_Branch")); }},
        {"mix",
         [&] {
             press(hud, "Root/Panel_Tab/Btn_2");
             press(hud, kMixPanel + "/But_Synthesis");
         },
         [&] {
             EXPECT_FALSE(hud->mixing());
             EXPECT_TRUE(dynamic_cast<engine::ui::Widget*>(node(hud, kMixPanel + "/But_Synthesis"))->isTouchEnabled());
         }},
        {"automatic mix",
         [&] {
             tickAuto(hud, true);
             press(hud, kMixPanel + "/But_Synthesis");
         },
         [&] {
             EXPECT_FALSE(hud->mixing());
             EXPECT_FALSE(visible(hud, "Root/Space"));
         }},
    };
    for (const Site& s : sites) {
        // All the sites expect the same text, so the last toast is dropped before each; otherwise
        // an old one could pass for the new.
        MessageTip::deinit();
        s.act();
        EXPECT_EQ(tip(), "T3004") << s.what;
        s.check();
    }
}

TEST_F(MushRoomGodLinks, ARefusedKeepLeavesTheChoiceOpen) {
    growth({{1, 0, {1}}, {2, 0, {2}}});
    MushRoomGodHUD* hud = open();
    pickParts(hud, 1, 2);
    press(hud, kMixPanel + "/But_Synthesis");
    result({3, 0, {1, 2}});
    effectEnds();
    ASSERT_TRUE(visible(hud, "Root/Synthesis_Show"));
    // The server hangs up: sends are refused before the main thread's next frame reports the
    // loss.
    h.server().closeClient();
    // Waits until the loss is queued but not yet handled. No frame is run between here and the
    // press, since handling the loss would give up the mix before the button could be tried.
    ASSERT_TRUE(tresk::testsupport::LoopbackTcpServer::waitUntil([] { return LogicNet::hasPendingResult(); }));
    ASSERT_TRUE(hud->resultPending());
    press(hud, "Root/Synthesis_Show/Root/But_Save");
    EXPECT_EQ(tip(), "T3004");
    // The result counts as settled only once the choice has been sent, so after a refusal the
    // panel stays up and the choice is still the player's to make.
    EXPECT_TRUE(hud->resultPending());
    EXPECT_TRUE(visible(hud, "Root/Synthesis_Show"));
    EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(node(hud, kMixPanel + "/But_Synthesis"))->isTouchEnabled());
    // That frame gives the mix up, as any lost connection does.
    LogicNet::Instance()->UpdateNet();
    EXPECT_FALSE(hud->resultPending());
    EXPECT_TRUE(dynamic_cast<engine::ui::Widget*>(node(hud, kMixPanel + "/But_Synthesis"))->isTouchEnabled());
}

// --- answers of a window gone

// A window acts on an answer only while its own request is out: the answer to a window closed
// meanwhile draws nothing in the one opened after it, which is still free to ask for itself.
TEST_F(MushRoomGodLinks, ALateAnswerToAClosedWindowIsNotTheReopenedWindowsOwn) {
    // Each case has a request made by the first window, the late answer to it, and what the second
    // window must not show. The second window is then used normally, to prove that the late answer
    // did not spoil its own request.
    struct Case {
        const char* what;
        std::function<void(MushRoomGodHUD*)> ask;
        std::function<void()> answer;
        std::function<void(MushRoomGodHUD*)> nothingDrawn;
    };
    const auto countShown = [](MushRoomGodHUD* hud) {
        return textOf(node(hud, kGod + "/Panel_Mushroon_God/Count_Show/Text_19"));
    };
    const Case cases[] = {
        {"the preview",
         [this](MushRoomGodHUD* hud) {
             pickParts(hud, 1, 2);
             EXPECT_TRUE(hud->previewOut());
         },
         [this] { preview(); },
         [](MushRoomGodHUD* hud) { EXPECT_FALSE(visible(hud, "Root/Panel_Synthesis/Panel_Result")); }},
        {"the mix",
         [this](MushRoomGodHUD* hud) {
             pickParts(hud, 1, 2);
             preview();
             press(hud, kMixPanel + "/But_Synthesis");
             EXPECT_TRUE(hud->mixing());
         },
         [this] { result({9, 0, {1, 2}}); },
         [this](MushRoomGodHUD* hud) {
             EXPECT_FALSE(hud->resultPending());
             effectEnds();
             EXPECT_FALSE(visible(hud, "Root/Synthesis_Show"));
         }},
        {"the slot change",
         [](MushRoomGodHUD* hud) {
             press(hud, kGod + "/Panel_Mushroon_God/Price_1");
             press(hud, kGod + "/Panel_Branch/But_Unload");
         },
         [this] {
             pto::logic::SMushroomGodComponentMixUse m;
             m.set_position(0);
             m.set_prescore(10);
             m.set_afterscore(22);
             serverSends(kUseReply, m);
         },
         [&](MushRoomGodHUD* hud) {
             EXPECT_NE(countShown(hud), "+12");
             EXPECT_TRUE(scenes.sounds.empty());
         }},
    };
    growth({{1, 0, {1}}, {2, 0, {2}}, {3, 0, {3}}}, {1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MushRoomGodHUD* first = open();
        c.ask(first);
        // Hidden directly, since the close button's own handler would hold the window while a mix
        // is out.
        tresk::testsupport::asPressOf(first, [&] { first->hide(); });  // its close button
        h.step();
        ASSERT_FALSE(isOpen());

        MushRoomGodHUD* second = open();
        press(second, "Root/Panel_Tab/Btn_2");
        scenes.sounds.clear();
        const int dropped = h.logs.count("no longer waits on; used up");
        c.answer();
        // The late answer is matched to the closed window's request and logged, which shows that
        // it arrived and was dropped, not that it was merely slow.
        EXPECT_GT(h.logs.count("no longer waits on; used up"), dropped);
        c.nothingDrawn(second);
        EXPECT_FALSE(second->mixing());

        // Its own request is asked and drawn.
        pickParts(second, 1, 2);
        // Answers are matched to requests in the order asked. This one can belong to the second
        // window only because the closed window's answer has already been used up.
        preview();
        EXPECT_TRUE(visible(second, "Root/Panel_Synthesis/Panel_Result"));
        tresk::testsupport::asPressOf(second, [&] { second->hide(); });
        h.step();
    }
}

// Parts picked again while a preview is out: the first preview is for parts no longer shown.
TEST_F(MushRoomGodLinks, APreviewForPartsPickedAgainSinceIsNotDrawn) {
    growth({{1, 0, {1}}, {2, 0, {2}}, {3, 0, {3}}});
    MushRoomGodHUD* hud = open();
    setting(MushRoomGodHUD::kGradeBandsSetting, "0|2|3|5");
    pickParts(hud, 1, 2);
    // A new part two sends a second preview request while the first is unanswered, so two answers
    // are due and only the later one is for the parts on show.
    pick(hud, 2, 3);
    ASSERT_EQ(mixes(2).size(), 2u);
    const std::string firstBar = "Root/Panel_Synthesis/Panel_Result/Quality/Colour/Cell_1";
    // The first answer belongs to parts 1 and 2 and is dropped. The second, 70% for two skills,
    // belongs to 1 and 3 and is drawn, after which no preview is out.
    preview({1}, {100});
    EXPECT_FALSE(visible(hud, "Root/Panel_Synthesis/Panel_Result"));
    preview({2}, {70});
    EXPECT_TRUE(visible(hud, "Root/Panel_Synthesis/Panel_Result"));
    EXPECT_EQ(textOf(node(hud, firstBar + "/Tag")), "70%");
    EXPECT_FALSE(hud->previewOut());
}

}  // namespace mushgodtest
