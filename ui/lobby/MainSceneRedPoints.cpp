// The lobby's red points: collect, bag, store, activity, jigsaw, seven days and the more-modes
// bar on their events, and every frame the anniversary bar (its buttons' points, which of them
// show, and where). Every rule recomputes from the stores; the frame's nodes are found once per
// entry.

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "activity/activity.pb.h"
#include "common/common.pb.h"
#include "data/activity/SevenDaysActivityMgr.h"
#include "data/clock/CTimeMgr.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/item/ItemManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "session/LogicNet.h"
#include "session/SendRefusals.h"
#include "platform/GameConfigManager.h"
#include "ui/common/NodeHelpers.h"
#include "ui/lobby/MainScene.h"
#include "ui/lobby/MainSceneNeighbours.h"
#include "ui/neighbours/LobbyStoreCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamRoomCalls.h"

namespace {

using lobby::stores;

using nodes::child;
using nodes::show;

// The enhance types the collect point counts.
constexpr std::array<int, 6> kCollectTypes = {100, 105, 107, 106, 102, 150};
constexpr int kLuckBagActivity = 8;

void setNum(engine::Node* point, const std::string& text) {
    nodes::setTextOfAt<engine::ui::Text>(point, "Num", text);
}

}  // namespace

// Looks up the nodes the frame pass needs, so that it does not search by path every time. The
// record is marked found even when some nodes are missing: those stay null, are not searched for
// again, and have to be tested by whoever uses them.
void MainScene::findFrameNodes() {
    FrameNodes& f = m_frameNodes;
    f = FrameNodes{};
    f.found = true;
    f.anniversaryPoint = widget("Root/BtnBar_2/Btn_Anniversary/Point");
    f.luckBag = widget("Root/BtnBar_1/Btn_Fukubukuro");
    f.luckyDraw = widget("Root/BtnBar_2/Btn_LuckyDraw");
    f.bonusPool = widget("Root/BtnBar_2/Btn_BonusPool");
    f.timedRanking = widget("Root/BtnBar_2/Btn_RankList_Timed");
    f.discord = widget("Root/BtnBar_2/Btn_Discord");
    f.jigsaw = widget("Root/BtnBar_2/Btn_Jigsaw");
    f.seven = widget("Root/BtnBar_2/Btn_Seven");
    // The points are looked up under the buttons found above, so those lines have to come first.
    f.sevenPoint = child(f.seven, "Point");
    f.luckyDrawPoint = child(f.luckyDraw, "Point");
    f.bonusPoolPoint = child(f.bonusPool, "Point");
    f.timedRankingPoint = child(f.timedRanking, "Point");
    f.discordPoint = child(f.discord, "Point");
    // Taken along with the nodes; the frame pass places its buttons from this list and does not
    // ask the configuration again.
    m_anniversaryPositions = GameConfigManager::getInstance()->getAnniversaryConfig().points;
}

void MainScene::freshEnhanceRedPointUpdate() {
    engine::Node* point = child(m_pCollectButton, "Point");
    if (point == nullptr) return;
    auto& s = stores();
    int64_t n = 0;
    // A negative count is taken as 0, so it cannot cancel another type's news: 3, -1 and 2 add up
    // to 5, not 4.
    for (int type : kCollectTypes) n += std::max(s.enhanceNewCount(type), 0);
    // The flag counts as much as the number. touchCollect clears it and then calls this method,
    // which puts the point out even while new items are still counted.
    if (n >= 1 && s.enhanceRedPointFlag()) {
        point->setVisible(true);
        setNum(point, std::to_string(n));
    } else {
        // The count keeps its last text.
        point->setVisible(false);
    }
}

bool MainScene::onUpdateBagPoint(const LogicEventArgs&) {
    engine::Node* point = widget("Root/BtnBar_1/Btn_4/Point");
    if (point == nullptr) return true;
    const int n = ItemManager::s_pItemManager.getNewItemCount(-1);
    // At 0 the point is hidden and its old number left as it was; the number is rewritten before
    // the point shows again.
    point->setVisible(n >= 1);
    if (n >= 1) setNum(point, std::to_string(n));
    return true;
}

bool MainScene::onUpdateNewStoreRedPoint(const LogicEventArgs&) {
    show(widget("Root/BtnBar_2/Btn_Mall/Point"),
         CStoreDataInfoMgr::Instance()->m_privateStoreRedPoint || stores().marketRedPoint());
    return true;
}

// Unlike the bag's, this point stays visible with nothing finished and only loses its number.
void MainScene::refreshActivityPoint() {
    if (m_pActivityPoint == nullptr) return;
    m_pActivityPoint->setVisible(true);
    const int n = stores().finishedActivityNum();
    setNum(m_pActivityPoint, n >= 1 ? std::to_string(n) : std::string());
}

void MainScene::updateJigsawPoint() {
    int pieces = 0;
    // When the store gives no piece count, the button keeps its present state instead of being
    // hidden as if there were 0 pieces.
    if (!stores().jigsawPieces(pieces)) return;
    // Events can come before the first frame has looked the nodes up, hence the search by path.
    // The visibility set here is what the frame pass reads when it hands out places.
    engine::Node* button = m_frameNodes.found ? m_frameNodes.jigsaw : widget("Root/BtnBar_2/Btn_Jigsaw");
    if (button == nullptr) return;
    if (pieces >= 1) {
        button->setVisible(true);
        show(button->getChildByName("Point"), stores().jigsawRedPoint());
    } else {
        button->setVisible(false);
    }
}

// Sets the point from the owned item and the flag. The overload taking a float sets the same node
// from anniversaryPagePoints(), so this result holds until that one next runs.
void MainScene::updateAnniversaryPoint() {
    show(widget("Root/BtnBar_2/Btn_Anniversary/Point"),
         ItemManager::s_pItemManager.m_anniversaryItemOwned || stores().anniversaryFlag());
}

// Settles which buttons of the bar show before placing them, because the placing loop reads
// isVisible(). The jigsaw button is the exception: its visibility comes from updateJigsawPoint.
void MainScene::updateAnniversaryPoint(float) {
    if (!m_frameNodes.found) findFrameNodes();
    const FrameNodes& f = m_frameNodes;
    auto& s = stores();
    if (f.anniversaryPoint != nullptr) f.anniversaryPoint->setVisible(s.anniversaryPagePoints() > 0);
    show(f.luckBag, s.isDoubleRewardOpen(kLuckBagActivity));
    if (f.luckyDraw != nullptr) {
        show(f.luckyDrawPoint, !s.pageSeen(2));
        f.luckyDraw->setVisible(s.hasLimitedDraw());
    }
    if (f.bonusPool != nullptr) {
        f.bonusPool->setVisible(s.hasBonusPool());
        show(f.bonusPoolPoint, !s.pageSeen(3));
    }
    if (f.timedRanking != nullptr) {
        f.timedRanking->setVisible(s.hasTimedRanking());
        show(f.timedRankingPoint, !s.pageSeen(5));
    }
    if (f.discord != nullptr) {
        show(f.discordPoint, CUserGuideMgr::Instance()->getDiscordStep() < 1);
        // Hidden on every pass, so the loop below skips it and the jigsaw button, when visible,
        // takes the first place.
        f.discord->setVisible(false);
    }
    // The visible buttons take the configured places in this order; a short list places
    // as many as it has.
    const std::array<engine::Node*, 5> order = {f.discord, f.jigsaw, f.bonusPool, f.luckyDraw, f.timedRanking};
    // k moves on only when a button is placed, so hidden ones leave no gap. With just the bonus
    // pool and the timed ranking visible, they take places 0 and 1. Buttons beyond the end of the
    // list stay where they were.
    size_t k = 0;
    for (engine::Node* b : order) {
        if (b == nullptr || !b->isVisible()) continue;
        if (k >= m_anniversaryPositions.size()) break;
        b->setPosition(m_anniversaryPositions[k++]);
    }
}

void MainScene::updateSevenDaysActivity() {
    if (!m_frameNodes.found) findFrameNodes();
    engine::Node* button = m_frameNodes.seven;
    if (button == nullptr) return;
    SevenDaysActivityMgr* seven = SevenDaysActivityMgr::Instance();
    const pto::activity::SWeeklyActivity* r = seven->m_weeklyActivity.get();
    if (r == nullptr) {
        button->setVisible(false);
        return;
    }
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    // The end is exclusive: at now equal to endtime the button is gone. A negative clock is raised
    // to 0 first, since cast to unsigned it would be larger than any real end time and hide the
    // button.
    button->setVisible(r->type() != 0 && r->endtime() > static_cast<uint64_t>(std::max<int64_t>(now, 0)));
    show(m_frameNodes.sevenPoint, seven->canGetReward());
}

// Entry i belongs to button i + 1. A list shorter than six counts as 0 for the rest: with four
// entries, Btn_5 and Btn_6 lose their points. Entries past the sixth are not read.
void MainScene::updateMoreModeRedPointForBtnBar() {
    // The longest path, "Root/BtnBar/Btn_6/Point", takes 23 characters and its terminator, so 32
    // is enough; a longer path would be cut short by snprintf and find no node.
    char path[32];
    for (size_t i = 0; i < 6; ++i) {
        std::snprintf(path, sizeof path, "Root/BtnBar/Btn_%zu/Point", i + 1);
        engine::Node* point = widget(path);
        if (point == nullptr) continue;
        const uint32_t v = i < m_vecMoreModeRedPoints.size() ? m_vecMoreModeRedPoints[i] : 0;
        point->setVisible(v != 0);
        setNum(point, std::to_string(v));
    }
}

bool MainScene::onEnhanceInfoUpdate(const LogicEventArgs&) {
    freshEnhanceRedPointUpdate();
    freshPetRedPointUpdate();
    auto* ask = new pto::common::CPetWeaponInfo();
    // False keeps the reply from counting as an answer to an opening ask, so this refresh does not
    // open the island.
    ask->set_isopenui(false);
    // A background refresh: nothing waits for it, and the player asked for none.
    const BackgroundSends quiet;
    if (!LogicNet::Instance()->SendCmd(ask)) engine::log("MainScene: CPetWeaponInfo not sent\n");
    // The flag is spent only when there is a team panel to refresh. If the first update comes
    // without one, a later update still does it.
    if (m_bFirstEnhanceInfo && m_pTeamPanel != nullptr) {
        m_bFirstEnhanceInfo = false;
        m_pTeamPanel->freshSelfInfo();
    }
    return true;
}
