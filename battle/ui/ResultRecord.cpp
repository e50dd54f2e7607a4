/*
 * Fills a result layout's record with rewards, reveals it, and plays the rank entrance. The
 * functions keep no state of their own: what the reveal needs to know stays on the nodes, as tag 1
 * or 0 on "Reward" and "Rank_Score" and as the rows of the list. The fill must therefore come
 * before the reveal, the order drawSummary keeps. The request functions only ask for the summary
 * and touch no record node.
 */
#include "battle/ui/ResultRecord.h"

#include <algorithm>

#include "battle/ui/ResultSupport.h"
#include "battle/view/ViewLinks.h"
#include "common/common.pb.h"
#include "data/item/ItemManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/ui/ScrollView.h"
#include "session/LogicNet.h"
#include "session/NetworkStatusManager.h"
#include "room/room.pb.h"
#include "ui/store/ItemCells.h"

namespace resultrecord {

namespace {
engine::Node* record(engine::Node* layout) { return resultui::child(layout, kRecord); }
engine::ui::ListView* listOf(engine::Node* layout) {
    return dynamic_cast<engine::ui::ListView*>(resultui::child(record(layout), "List"));
}
bool listHasItems(engine::Node* layout) {
    engine::ui::ListView* list = listOf(layout);
    return list != nullptr && !list->getItems().empty();
}
}  // namespace

int64_t fillAwards(engine::Node* layout, const pto::common::SSyncGameOverInfo& info) {
    engine::ui::ListView* list = listOf(layout);
    auto* cell = dynamic_cast<engine::ui::Widget*>(resultui::child(record(layout), "Cell"));
    if (list != nullptr) {
        // A summary can be drawn again, so the old rows go first, or the new ones would be added
        // below them.
        list->removeAllItems();
        if (cell != nullptr) list->setItemModel(cell);
    }
    resultui::show(cell, false);
    engine::Node* coins = resultui::child(record(layout), "Reward");
    // A later summary without coins has none to show: the count of an earlier one goes.
    if (coins != nullptr) {
        coins->setTag(0);
        resultui::setTextAt(coins, "Num", "");
    }
    int64_t gain = 0;  // the server's uint32: past an int it turned negative and hid the gain
    for (const auto& award : info.awardinfolist()) {
        if (award.awardtype() == kRankScoreAward) gain = award.value();
        for (const auto& item : award.iteminfo()) {
            if (item.itemid() == ItemManager::kCoin) {
                // Coins never take a list row, and they are handled before the list check so that
                // they still show in a layout without a list. A zero count writes "0" but leaves
                // the tag at 0, which keeps the node hidden at the reveal.
                if (coins != nullptr) {
                    coins->setTag(item.itemnum() != 0 ? 1 : 0);
                    resultui::setTextAt(coins, "Num", std::to_string(item.itemnum()));
                }
                continue;
            }
            if (list == nullptr || list->getItemModel() == nullptr) continue;
            list->pushBackDefaultItem();
            engine::ui::Widget* row = list->getItems().back();
            // The model cell was hidden above, so a row made from it is shown explicitly.
            row->setVisible(true);
            storeview::setItemView(ItemManager::s_pItemManager, row, static_cast<int>(item.itemid()), item.itemnum(),
                                   true);
        }
    }
    return gain;
}

void setRankScore(engine::Node* layout, int64_t gain, bool onlyWithGain) {
    engine::Node* score = resultui::child(record(layout), "Rank_Score");
    if (score == nullptr) return;
    score->setTag(gain > 0 ? 1 : 0);
    if (gain > 0) resultui::setTextAt(score, "Num", "+" + std::to_string(gain));
    // A score shown only with a gain keeps nothing of an earlier one.
    else if (onlyWithGain) resultui::setTextAt(score, "Num", "");
}

void revealRecord(engine::Node* layout, int rank, bool rankScoreOnlyWithTag) {
    engine::Node* r = record(layout);
    resultui::show(r, true);
    resultui::showAt(r, "Rank", rank > 3);
    resultui::showAt(r, "Kill", true);
    resultui::showAt(r, "Lived", true);
    engine::Node* score = resultui::child(r, "Rank_Score");
    // The tag comes from setRankScore, so a score limited to gains stays hidden until a summary
    // with a positive gain was drawn.
    resultui::show(score, !rankScoreOnlyWithTag || (score != nullptr && score->getTag() != 0));
    const bool items = listHasItems(layout);
    resultui::show(listOf(layout), items);
    engine::Node* coins = resultui::child(r, "Reward");
    const bool coined = coins != nullptr && coins->getTag() != 0;
    resultui::show(coins, coined);
    // The node "_Reward" goes with either kind of reward: with no items but 30 coins the list is
    // hidden, while "Reward" and "_Reward" show.
    resultui::showAt(r, "_Reward", items || coined);
}

bool sendGameOverRequest() {
    auto* request = new pto::room::CPlayerGameOver();
    NetworkStatusManager* net = NetworkStatusManager::getSingleton();
    // Without a network manager the request still goes out, with match id 0.
    request->set_matchid(net != nullptr ? net->m_ullMatchId : 0);
    return LogicNet::Instance()->SendCmd(request);
}

void requestSummaryTick(engine::Node* screen, bool received, const std::function<void()>& ask) {
    if (received) {
        // The key must equal the one the screen scheduled its tick under, or the ticks go on.
        screen->unschedule("sendCGetGameOverInfo");
        return;
    }
    ask();
}

void playRankEntrance(engine::Node* layout, int rank) {
    if (rank < 4) {
        if (engine::Timeline* birth = engine::LayoutLoader::createTimeline("Gui/BattleResult_PUBG_1.csb")) {
            layout->runAction(birth);
            birth->play("Birth", false);
        }
        engine::Node* rankNode = resultui::child(layout, "Root/Node_LT/Rank");
        engine::Timeline* rankAnim = engine::LayoutLoader::createTimeline("Gui/BattleResult_Rank.csb");
        if (rankNode != nullptr && rankAnim != nullptr) {
            rankNode->runAction(rankAnim);
            rankAnim->play("rank" + std::to_string(rank), false);
        }
        // Ranks 1, 2 and 3 give sounds 180, 181 and 182. The sound plays even when a timeline
        // could not be loaded.
        ViewScene::get().playSoundById(std::min(rank + 179, 182));
    }
    ViewScene::get().playSoundById(231);
}

void drawSummary(engine::Node* layout, const pto::common::SSyncGameOverInfo& info, int rank, bool revealed,
                 bool rankScoreOnlyWithTag) {
    // The inner call fills the rows and returns the gain, so rows and tags are both current before
    // the reveal below reads them.
    setRankScore(layout, fillAwards(layout, info), rankScoreOnlyWithTag);
    if (revealed) revealRecord(layout, rank, rankScoreOnlyWithTag);
    else resultui::show(listOf(layout), false);
}

}  // namespace resultrecord
