// The lobby's recommended page: the cells of the recommended maps, a page at a time.

#include <algorithm>
#include <cstdint>
#include <string>

#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/features/roomlobby/GameLobby.h"
#include "ui/features/roomlobby/GameLobbyShared.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/RoomLobbyCalls.h"

namespace {

using namespace roomlobby::detail;
using engine::ui::TouchEventType;
using matchflow::find;
using ui::neighbours::Neighbour;
using ui::neighbours::RoomLobbyCalls;

// Draws the server's page of recommended maps into fixed layout cells and wires their buttons. The
// init step binds each cell's button to onClickMap, and the refresh step later tags that button
// with the map's index. The tag is the only link from a tap back to the record in
// getRecommendList().
constexpr int kRecommendCells = 4;

}  // namespace

void GameLobby::initRecommendedMapPage() {
    pages[PAGE_RECOMMEND].pageNode = find(mapPagesNode, "Recommend");
    matchflow::bind(pages[PAGE_RECOMMEND].pageNode, "Btn_Search",
                    [this](engine::Ref* s, TouchEventType t) { onClickJumpSearchBtn(s, t); });
    // Layout names count from 1 while map indexes and tags count from 0, so Cell_1 shows
    // maplist(0).
    for (int i = 0; i < kRecommendCells; ++i)
        matchflow::bind(pages[PAGE_RECOMMEND].pageNode, "List_1/Cell_" + std::to_string(i + 1) + "/Btn_Hot",
                        [this](engine::Ref* s, TouchEventType t) { onClickMap(s, t); });
}

void GameLobby::refreshRecommendedMap() {
    const pto::rank::SSendCustomMapRankList& recommendList = getRecommendList();
    // Capped before the cast, since a huge unsigned count would turn into a negative int.
    const int all = static_cast<int>(std::min<uint32_t>(recommendList.allmapnum(), 1u << 28));
    refreshPageBar(PAGE_RECOMMEND, pagesOf(all, kRecommendPerPage),
                   static_cast<int>(std::min<uint32_t>(recommendList.pageindex(), 1u << 20)));
    for (int i = 0; i < kRecommendCells; ++i) {
        engine::Node* cell = find(pages[PAGE_RECOMMEND].pageNode, "List_1/Cell_" + std::to_string(i + 1));
        if (cell == nullptr) continue;
        // A short page hides its spare cells: with 3 maps, i = 3 is hidden and skipped, so
        // maplist(3) is not read.
        cell->setVisible(i < recommendList.maplist_size());
        if (!cell->isVisible()) continue;
        const pto::mapeditor::DetailMapInfo& m = recommendList.maplist(i);
        setText(cell, "Hot", formatted(kTextHot, m.interest()));
        setText(cell, "Name", m.mapname());
        setText(cell, "Author", formatted(kTextAuthor, m.authorinfo().authorname()));
        SetMapMedal(find(cell, "Medal"), m.mapmark());
        SetMapType(find<engine::ui::Text>(cell, "Type"), m.mapstyle());
        if (engine::Node* hot = find(cell, "Btn_Hot")) hot->setTag(i);
    }
}
