// The room lobby's reload of its three map and room lists on one cover-download event (20 rank
// rows, 8 rooms, 4 recommended maps) against setting the same texts on as many prebuilt cells:
// the reload should cost at most about three times the plain setting.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/Neighbours.h"
#include "data/rank/RankingListManager.h"
#include "data/room/RoomMgr.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "protocol/PtoRegistry.h"
#include "ui/common/HelpFunc.h"
#include "ui/features/roomlobby/GameLobby.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/RoomLobbyCalls.h"
#include "testkit/AppWays.h"

namespace {

constexpr int kRanks = 20;
constexpr int kRooms = 8;
constexpr int kRecommended = 4;

// Handed to Neighbour::swap in setUpOnce, so whatever asks through RoomLobbyCalls hears that the
// workshop is open.
struct OpenWorkshop : ui::neighbours::RoomLobbyCalls {
    bool workshopOpen() override { return true; }
};

// Both benchmarks call this, since a filter may run either one alone; the flag makes the second
// call return at once.
void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    // Static storage, because swap is given the address of workshop and both benchmarks run after
    // this function has returned.
    static LogicEventSystem events;
    static OpenWorkshop workshop;
    ui::neighbours::Neighbour<ui::neighbours::RoomLobbyCalls>::swap(&workshop);
    pto::PtoRegistry::initRegistry();
    engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
    auto& d = engine::Director::getInstance();
    d.setFrameSize(1334, 750);
    d.setDesignResolutionSize(1334, 750, engine::ResolutionPolicy::ShowAll);
    // The rooms come in as a server message through RoomMgr's own handler, so the lobby finds its
    // eight rooms already stored when it opens.
    pto::room::SRoomList list;
    list.set_type(pto::room::RoomListType_1);
    list.set_allroomnum(kRooms);
    for (int i = 0; i < kRooms; ++i) {
        auto* r = list.add_roomlist();
        r->set_title("Room " + std::to_string(i));
        r->set_curnum(2);
        r->set_maxnum(4);
        r->set_captainname("Cap#01");
    }
    tresk::testsupport::asHandlingOf("pto.room.SRoomList", [&] { RoomMgr::Instance()->processSRoomList(list); });
}

// Builds a reply whose first page holds the whole list, as allmapnum equals the rows added. Row 3,
// for example, is map 1003, named "Map 3", with an interest of 21.
pto::rank::SSendCustomMapRankList rankList(int type, int rows) {
    pto::rank::SSendCustomMapRankList m;
    m.set_ranktype(static_cast<pto::rank::RankType>(type));
    m.set_pageindex(1);
    m.set_allmapnum(static_cast<uint32_t>(rows));
    for (int i = 0; i < rows; ++i) {
        auto* map = m.add_maplist();
        map->set_mapid(static_cast<uint64_t>(1000 + i));
        map->set_mapname("Map " + std::to_string(i));
        map->set_interest(static_cast<uint32_t>(i * 7));
        map->mutable_authorinfo()->set_authorname("Author");
    }
    return m;
}

void BM_CoverReloadOfThreeLists(benchmark::State& state) {
    setUpOnce();
    engine::Scene* scene = engine::Scene::create();
    // Held by hand until the release at the end, so the scene outlives the timed loop whatever
    // happens to its creation reference.
    scene->retain();
    GameLobby* lobby = tresk::testsupport::asOpeningOf("GameLobby", [scene] {
        GameLobby* opened = GameLobby::create();
        scene->addChild(opened);
        return opened;
    });
    tresk::testsupport::asPressOf(lobby, [lobby] { lobby->setSubTab(GameLobby::SUB_TAB_RANK); });
    tresk::testsupport::asHandlingOf("pto.rank.SSendCustomMapRankList", [] {
        // Type 37 gets 20 rows and type 36 gets 4. Both number their maps from 1000, so the four
        // recommended maps share ids 1000 to 1003 with the first four ranked ones.
        RankingListManager::s_Instance.processSSendCustomMapRankList(rankList(37, kRanks));
        RankingListManager::s_Instance.processSSendCustomMapRankList(rankList(36, kRecommended));
    });
    // The tab, the rank messages and this load all come before the loop, which leaves only
    // drawTables and its asRedrawOf wrapper in the measured time.
    tresk::testsupport::asRedrawOf(lobby, [lobby] { lobby->loadRoomList(false); });
    // A cover download draws the lobby's tables whole.
    for (auto _ : state) tresk::testsupport::asRedrawOf(lobby, [lobby] { lobby->drawTables(); });
    tresk::testsupport::asPressOf(lobby, [scene] { scene->removeAllChildrenWithCleanup(true); });
    scene->release();
}
BENCHMARK(BM_CoverReloadOfThreeLists);

// The same texts, already formatted, set on prebuilt clones of the same cell templates.
void BM_SetTextsOnPrebuiltCells(benchmark::State& state) {
    setUpOnce();
    // The lobby's layout, as its opening loads it.
    engine::Node* root = tresk::testsupport::asOpeningOf("GameLobby", [] { return HelpFunc::CreateUINode(GameLobby::kLayout, false); });
    // The templates looked up by add belong to this tree, so it is held until the clones have been
    // released.
    root->retain();
    // The node carries one reference taken by hand. The Text pointers lead into that node's
    // subtree and are good only while it is held.
    struct Cell {
        engine::Node* node;
        std::vector<std::pair<engine::ui::Text*, std::string>> texts;
    };
    std::vector<Cell> cells;
    // Does the path lookups and string formatting ahead of the loop, so that neither is timed. An
    // unknown template adds no cells, and a name that is missing or is not a Text is skipped
    // without a message.
    auto add = [&](const char* templ, std::initializer_list<const char*> names, int count) {
        engine::Node* t = root->getChildByPath(templ);
        for (int i = 0; i < count && t != nullptr; ++i) {
            Cell c{t->clone(), {}};
            c.node->retain();
            for (const char* n : names)
                if (auto* text = dynamic_cast<engine::ui::Text*>(c.node->getChildByPath(n)))
                    c.texts.emplace_back(text, std::string(n) + " " + std::to_string(i));
            cells.push_back(std::move(c));
        }
    };
    // With every name found, one pass sets 20 x 6 + 8 x 3 + 4 x 4 = 160 texts.
    add("Root/Page/Page_1/RankList/Cell", {"Star", "Hot", "Name", "Author", "Type", "Rank_1"}, kRanks);
    add("Root/Page/Page_2/Cell", {"Name", "Count/Num", "Owner"}, kRooms);
    add("Root/Page/Page_1/Recommend/List_1/Cell_1", {"Hot", "Name", "Author", "Type"}, kRecommended);
    // The values never change, so from the second pass on each Text is given the string it was
    // given before.
    for (auto _ : state)
        for (Cell& c : cells)
            for (auto& [text, value] : c.texts) text->setString(value);
    // Gives back the reference that add took on each clone.
    for (Cell& c : cells) c.node->release();
    root->release();
}
BENCHMARK(BM_SetTextsOnPrebuiltCells);

}  // namespace

BENCHMARK_MAIN();
