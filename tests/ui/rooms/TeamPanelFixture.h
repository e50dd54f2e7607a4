#pragma once

// The lobby's team panel on the screen-test bench: the panel's layout in a common scene that
// stands for the lobby, the four official mode maps with their activity mode records, a
// recording lobby (bar-button feedback, global chat, group requests), and recording model
// widgets and enhance store behind the panel's neighbour.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/activity/ActivityRecords.h"
#include "config/fight/GameModeRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/team/CTeamMgr.h"
#include "data/vip/VIPDataMgr.h"
#include "engine/ui/Controls.h"
#include "room/room.pb.h"
#include "room2/room2.pb.h"
#include "tests/ui/MatchFlowFixture.h"
#include "ui/common/HelpFunc.h"
#include "ui/neighbours/EnhanceCalls.h"
#include "ui/neighbours/TeamPanelCalls.h"
#include "ui/features/teamroom/CreateTeamComponentView.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"

namespace paneltest {

using namespace matchflowtest;
using Panel = CreateTeamComponentView;

// The message type picks the protocol number, so tests need not repeat it.
template <class T>
int idOf() {
    return zeph::net::ProtocolMap::idOf<T>();
}

struct PanelLobby : FakeLobby {
    engine::Node* scene = nullptr;
    std::vector<std::string> feedback;
    int globalChats = 0;
    // Null unless lobbyScene is set, so a test can also play a panel whose lobby is not there.
    engine::Node* lobbyNode() override { return lobbyScene ? scene : nullptr; }
    void scaleBarButtonMax(engine::Node* b) override { feedback.push_back("max " + b->getName()); }
    void scaleBarButtonMin(engine::Node* b) override { feedback.push_back("min " + b->getName()); }
    void scaleBarButtonReset(engine::Node* b) override { feedback.push_back("reset " + b->getName()); }
    void touchGlobalChat(engine::Node* sender) override {
        // Adds 1 only for a sender with tag 2; the null test comes first and guards getTag. A
        // wrong sender leaves the count as it was.
        globalChats += sender != nullptr && sender->getTag() == 2;
    }
};

// The models are plain nodes that record what the panel asked of them.
struct FakeModels : ui::neighbours::TeamPanelCalls {
    int models = 0;
    std::vector<std::string> calls;
    int carriedHero = 0;
    std::map<int, int> skinOf;  // enhance id -> skin id
    std::map<int, std::vector<int>> chosen;
    std::vector<int> owned;
    bool chooseOk = true;
    std::vector<std::string> chosenRequests, jumps, records;
    engine::Node* switchWindow = nullptr;
    engine::Node* createModelOutline() override { return engine::Node::create(); }
    engine::Node* createHeroModel(const std::array<std::string, 4>& res, float scale) override {
        ++models;
        // A scale prints with six decimals: 2 becomes 2.000000, and expected strings must be
        // written that way.
        calls.push_back("model " + res[0] + " " + std::to_string(scale));
        return engine::Node::create();
    }
    void addPetModelInNode(engine::Node*, const std::string& file, const std::string& clip, float x, float y,
                           float z, float scale) override {
        // The coordinates lose their fraction, so 1.9 is recorded as 1; the scale keeps its six
        // decimals.
        calls.push_back("pet " + file + " " + clip + " " + std::to_string(static_cast<int>(x)) + " " +
                        std::to_string(static_cast<int>(y)) + " " + std::to_string(static_cast<int>(z)) +
                        " " + std::to_string(scale));
    }
    int getCurSelectHeroEnhanceId() override { return carriedHero; }
    // Looks before indexing, since the map's [] would add an entry for an unknown id; such an id
    // gives 0.
    int getHeroSkinIdByEnhanceId(int id) override { return skinOf.count(id) ? skinOf[id] : 0; }
    std::vector<int> chosenEnhanceIds(int type) override {
        return chosen.count(type) ? chosen[type] : std::vector<int>{};
    }
    std::vector<int> ownedHeroIds() override { return owned; }
    bool chooseEnhance(int id, int site, bool hero) override {
        // Id, site and hero flag with blanks between, the flag as 1 or 0: card 604 at site 1, not
        // a hero, reads "604 1 0". A refused request is recorded too.
        chosenRequests.push_back(std::to_string(id) + " " + std::to_string(site) + " " +
                                 std::to_string(hero));
        return chooseOk;
    }
    void setEnhanceRecordView(engine::Node* cell, int id, int level, bool, bool, bool) override {
        // The tag ties the node to the card, so a test can ask a cell what was drawn into it.
        cell->setTag(id);
        records.push_back(std::to_string(id) + "@" + std::to_string(level));
    }
    // A fixed rule instead of a table: card 6012 belongs to hero 601, as the division drops the
    // last digit.
    int getHeroIdForEnhanceId(int id) override { return id / 10; }
    void jumpUIByType(int type, const std::string& value) override {
        jumps.push_back(std::to_string(type) + " " + value);
    }
    // Stand-ins opened as the app's makers open the real windows.
    engine::Node* createSwitchGameMode() override {
        return tresk::testsupport::standInWindow("CreateTeamSwitchGameMode");
    }
    engine::Node* createEntertainmentMode() override {
        return tresk::testsupport::standInWindow("CreateTeamEntertainmentMode");
    }
};

// Kept apart from the records of FakeModels: the own cell draws through this neighbour and other
// members' cells through that one, so the two lists never mix.
struct OwnCards : ui::neighbours::EnhanceCalls {
    std::vector<int> drawn;
    void setEnhanceItemView(engine::Node* cell, int id, bool, bool, bool) override {
        cell->setTag(id);
        drawn.push_back(id);
    }
};

inline const config::fight::GameOpenConfig* addMap(int id, int mapType, int roomType,
                                                   const std::string& params = "") {
    auto* r = new config::fight::GameOpenConfig();
    // The fields are filled before the row is registered, so the table never holds a half-made
    // row.
    r->Id = id;
    r->MapType = mapType;
    r->RoomType = roomType;
    r->MapParams = params;
    zeph::xconf::TableConfigs::registerConf(config::fight::GameOpenConfig::runtime_typeid(), r);
    // Returned so that a mode row can point at it; the pointer must stay valid as long as that
    // mode row is used.
    return r;
}

inline void addMode(int id, const config::fight::GameOpenConfig* map, const std::string& title, int rules) {
    auto* r = new config::activity::ActivityGameOpenConfig();
    r->Id = id;
    r->GameOpen = map;
    r->Title = title;
    // Subtitle and picture derive from the title: "mode1" gives "mode1 sub" and "mode1.png".
    r->Param3 = title + " sub";
    r->ButtonImage = title + ".png";
    r->RuleTextId = rules;
    zeph::xconf::TableConfigs::registerConf(config::activity::ActivityGameOpenConfig::runtime_typeid(), r);
}

inline config::skill::EnhanceConfig* addCard(int id, int type,
                                             const config::skill::EnhanceConfig* base = nullptr) {
    auto* r = new config::skill::EnhanceConfig();
    r->Id = id;
    r->CardType = type;
    // Null by default, which makes the card one without a substitute.
    r->Substitute = base;
    zeph::xconf::TableConfigs::registerConf(config::skill::EnhanceConfig::runtime_typeid(), r);
    return r;
}

inline void addSkin(int id, const std::string& model, int scale = 2) {
    auto* r = new config::hero::HeroSkinConfig();
    r->Id = id;
    r->ModelFile = model;
    r->ModelScale = scale;
    zeph::xconf::TableConfigs::registerConf(config::hero::HeroSkinConfig::runtime_typeid(), r);
}

inline pto::room::MemberInfo member(const std::string& id, int position, bool captain = false,
                                    int ready = -1) {
    pto::room::MemberInfo m;
    m.set_userid(id);
    // The id with a number behind it, so a test can tell a full nickname from a shortened one and
    // both from an id.
    m.set_nickname(id + "#07");
    m.set_position(static_cast<uint32_t>(position));
    m.set_iscaptain(captain);
    // The default of -1 leaves the field unset, which is not the same as sending status 0.
    if (ready >= 0) m.set_readystatus(static_cast<pto::room::ReadyStatus>(ready));
    return m;
}

class TeamPanelTest : public MatchFlowTest {
protected:
    // Pairs of map type and map id; tests pick a mode by opening a group on one of these maps.
    static constexpr int kModeMaps[4][2] = {{1, 20223}, {2, 50223}, {6, 480223}, {8, 470223}};

    void SetUp() override {
        MatchFlowTest::SetUp();
        // Each text is its own id behind a T, so a shown text names the row it came from.
        for (int id : {110003, 110005, 110006, 319, 3004}) registerText(id, "T" + std::to_string(id));
        registerText(40362, "joined #1");
        registerText(697, "score #1");
        for (int i = 0; i < 4; ++i) {
            const auto* map = addMap(kModeMaps[i][1], kModeMaps[i][0], 2);
            // Gives modes 100 to 103 with rule texts 9001, 9002, 9006 and 9008, one for each map
            // type.
            addMode(100 + i, map, "mode" + std::to_string(kModeMaps[i][0]), 9000 + kModeMaps[i][0]);
        }
        // The three rows are 10000 apart, and their first number grows with the slot: 0, 10 and
        // 20.
        for (int slot = 0; slot < 3; ++slot)
            registerSetting(10300240 + 10000 * slot, std::to_string(10 * slot) + "|5|50");
        panelLobby.scene = scene;
        Neighbour<ui::neighbours::LobbyMatchCalls>::swap(&panelLobby);
        Neighbour<ui::neighbours::TeamPanelCalls>::swap(&models);
        Neighbour<ui::neighbours::EnhanceCalls>::swap(&ownCards);
        CTeamMgr* team = CTeamMgr::Instance();
        // The team store outlives a test, so the starting map type is set here and not taken from
        // the test before.
        team->m_mapType = 2;
        team->clearGroupOpenInfo();
        // Set after the base set-up, so this level is the one the panel reads.
        RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 3;
    }
    void TearDown() override {
        // The panel goes with the lobby that holds it, in the lobby's leave.
        tresk::testsupport::asSceneLeave([&] { panel.reset(); });
        // Comes after the panel is gone, so nothing it does while being destroyed meets a missing
        // neighbour.
        Neighbour<ui::neighbours::TeamPanelCalls>::install(nullptr);
        Neighbour<ui::neighbours::EnhanceCalls>::install(nullptr);
        CTeamMgr* team = CTeamMgr::Instance();
        team->clearGroupOpenInfo();
        // Puts the shared store back to its default for tests that do not use this fixture.
        team->m_mapType = CTeamMgr::kDefaultMapType;
        MatchFlowTest::TearDown();
    }

    // The panel on the layout the lobby's new layout embeds, inside the lobby's window (a
    // stand-in).
    Panel* build() {
        // A second build in one test finds the lobby of the first and uses it again.
        engine::Node* lobby = scene->getChildByName("Lobby");
        if (lobby == nullptr) lobby = tresk::testsupport::holderOnScene(scene, "MainScene", 10, "Lobby");
        EXPECT_NE(lobby, nullptr);
        // The lobby's opening builds its team panel.
        tresk::testsupport::asOpeningOf("Hero_Team", [&] {
            // The helpers read this member, so after another build they look at the new layout and
            // no longer at the old one.
            container = HelpFunc::CreateUINode("Gui/Hero_Team.csb", false);
            EXPECT_NE(container, nullptr);
            // The layout hangs in the lobby before initLayer runs, so the panel starts on nodes
            // that already have their parents.
            if (lobby != nullptr) lobby->addChild(container, 10, "Hero_Info");
            // Assigning destroys a panel still held, and only after the new one is constructed; a
            // test that builds again resets panel first to keep the two apart.
            panel = std::make_unique<Panel>();
            panel->initLayer(container);
        });
        // The fixture keeps ownership; the pointer is dead after panel.reset() or the next build.
        return panel.get();
    }
    // A missing path gives null, so calling straight through the result is only for nodes the
    // layout is known to have.
    engine::Node* at(const std::string& path) { return container->getChildByPath(path); }
    bool visible(const std::string& path) { return shown(container, path); }
    void tap(const std::string& path) { pressAt(container, path); }

    // The server opens a group on the map (the team store keeps it and fires the events).
    static void openGroup(uint64_t mapId, uint32_t groupId = 7) {
        // Group id and map are all this message carries; the members come separately through
        // list().
        pto::room::SGroupOpen m;
        m.set_groupid(groupId);
        m.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(mapId);
        tresk::testsupport::asHandlingOf("SGroupOpen", [&] { CTeamMgr::Instance()->processSGroupOpen(m); });
    }
    static void list(const std::vector<pto::room::MemberInfo>& members, uint32_t groupId = 7,
                     uint32_t area = 0) {
        pto::room::SGroupMemberInfo m;
        // The default is the same 7 as in openGroup, so a test that opens another group must pass
        // its id here too.
        m.set_groupid(groupId);
        m.set_groupmatcharea(area);
        // The members go out in the order given, so a test can send them unsorted.
        for (const auto& x : members) *m.add_members() = x;
        tresk::testsupport::asHandlingOf("SGroupMemberInfo", [&] { CTeamMgr::Instance()->processSGroupMemberInfo(m); });
    }
    // Moves only the server clock; frames and animations do not advance with it.
    static void step(long seconds) { tresk::testsupport::ScreenTestHarness::serverSeconds += seconds; }
    // The VIP companion A as its table gives it, and both companions' placements.
    void addVipCompanion() {
        // Both companions get a placement but only A gets a model row below.
        registerSetting(CreateTeamComponentView::kVipSetARow, "1|2|3|80");
        registerSetting(CreateTeamComponentView::kVipSetBRow, "4|5|6|90");
        auto* res = new config::resource::HeroResourceConfig();
        res->Id = CreateTeamComponentView::kVipModelA;
        res->BodyPath = "pet.c3b";
        zeph::xconf::TableConfigs::registerConf(config::resource::HeroResourceConfig::runtime_typeid(), res);
    }

    PanelLobby panelLobby;
    FakeModels models;
    OwnCards ownCards;
    engine::Node* container = nullptr;
    // Declared last, so even without the reset in TearDown it would be destroyed before the
    // doubles it calls.
    std::unique_ptr<Panel> panel;
};

}  // namespace paneltest
