/*
 * Builds the result screen of an activity match, with team scores, goals and rewards, and reveals
 * it in steps. initLayer() fills the texts but keeps most of them hidden, then opens a door that
 * redraws the rewards whenever the role store's summary changes. Without a summary the screen
 * stays hidden for a short delay, then shows and asks for it repeatedly until it is in.
 * onCaptureScreenSuccess() later uncovers the record and, after another delay, the buttons.
 */
#include "battle/ui/BattleResult_Activity.h"

#include "battle/match/PlayerInfoManager.h"
#include "battle/ui/ResultRecord.h"
#include "battle/ui/ResultSupport.h"
#include "battle/view/ViewLinks.h"
#include "common/common.pb.h"
#include "data/role/RoleInfoManager.h"
#include "net/Message.h"
#include "session/NetworkStatusManager.h"
#include "ui/common/HelpFunc.h"
#include "ui/neighbours/BattleResultCalls.h"

using resultui::child;
using resultui::show;

namespace {
constexpr const char* kLayoutFile = "Gui/BattleResult_Football.csb";
// A camp's score is the sum of two parts, so 2 basic and 1 area points give 3. An unknown camp
// counts as 0.
int campScore(int camp) {
    const CampInfo* c = PlayerInfoManager::Instance().getCampInfo(camp);
    return c != nullptr ? c->score.basicScore + c->score.areaScore : 0;
}
}  // namespace

bool BattleResult_Activity::init() { return true; }

// Returns false in three cases: the base set-up fails, the layout does not load, or the key has no
// player. In the last case the layout is already on screen with a working back button, and the
// door stays closed.
bool BattleResult_Activity::initLayer(uint64_t matchId, int entityKey, int rank) {
    m_rank = rank;
    m_matchId = matchId;
    const std::optional<std::string> victory = ui::neighbours::BattleResults::get().activityVictoryText();
    if (!initBaseLayer(kScreenshotName)) return false;
    m_layout = HelpFunc::CreateUINode(kLayoutFile, false);
    if (m_layout == nullptr) return false;
    addChild(m_layout, 0, "BattleResult_Activity_1");
    HelpFunc::AutoResize(m_layout);
    const PlayInfo* player = PlayerInfoManager::Instance().getPlayInfoByKey(entityKey);
    if (player == nullptr) {
        // Nothing else is set up, so the back button shows at once: it is the only way out.
        m_backButton = dynamic_cast<engine::ui::Widget*>(child(m_layout, "Root/Node_RB/Btn_Exit"));
        if (m_backButton != nullptr)
            m_backButton->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickBackButton(s, t); });
        return false;
    }

    initScreenshot(m_layout);
    initShareBtn(m_layout, "Root/Node_RB/Btn_Share");
    m_backButton = dynamic_cast<engine::ui::Widget*>(child(m_layout, "Root/Node_RB/Btn_Exit"));
    if (m_backButton != nullptr) {
        m_backButton->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickBackButton(s, t); });
        // Hidden until the "showButton" step of onCaptureScreenSuccess(), or until
        // readyToShare(false) shows it again.
        m_backButton->setVisible(false);
    }
    initImgQR(m_layout, "Root/Node_LB/QR");
    if (engine::Node* coins = child(m_layout, "Root/Node_LT/Record/Reward")) {
        coins->setVisible(false);
        coins->setTag(0);
    }
    engine::Node* name = child(m_layout, "Root/Node_LT/PlayerName");
    resultui::setText(name, RoleInfoManager::getSimpleName(player->common.nickName));
    show(name, false);

    engine::Node* record = child(m_layout, resultrecord::kRecord);
    resultui::showAt(record, "Rank", false);
    resultui::showAt(record, "_Reward", false);
    resultui::setTextAt(record, "Rank/Num", std::to_string(rank));
    if (engine::Node* kill = child(record, "Kill")) {
        kill->setVisible(false);
        // Camp 1 comes first whichever side the player was on: scores of 3 and 1 read "3:1".
        resultui::setTextAt(kill, "Num", std::to_string(campScore(1)) + ":" + std::to_string(campScore(2)));
    }
    // The layout's node names are reused here: "Lived" carries the player's goals and "Rank_Score"
    // below carries the own goals.
    if (engine::Node* lived = child(record, "Lived")) {
        lived->setVisible(false);
        resultui::setTextAt(lived, "Num", std::to_string(player->goals));
    }
    if (engine::Node* score = child(record, "Rank_Score")) {
        score->setVisible(false);
        score->setTag(0);
        resultui::setTextAt(score, "Num", std::to_string(player->ownGoals));
    }
    engine::Node* victoryInfo = child(m_layout, "Root/Node_LT/VictoryInfo");
    show(victoryInfo, rank == 1);
    // With no victory text given, the label keeps the text of the layout.
    if (victory) resultui::setText(victoryInfo, *victory);

    // With the match's summary held already, the door's first draw shows the screen at once.
    if (summary() == nullptr) {
        setVisible(false);
        scheduleOnce([this](float dt) { delayShow(dt); }, resultrecord::kShowDelay, "delayShow");
    }
    if (scene().hasGameScene()) {
        scene().setViewUpdateScale(0.1f);
        scene().hudBattleEndSetting();
    }
    makeScreenStatic(initHalo(m_layout, "Root/Node_LT/Rank/SpineSlot_Glow"), rank);
    resultrecord::playRankEntrance(m_layout, rank);
    // Opened once the layout is filled and the timers are set, because its draw writes into that
    // layout and may show the screen and cancel those timers.
    m_redraw.open();
    return true;
}

// Looked up by match id at each use and not kept, so a newer summary is picked up and a dropped
// one reads as null.
const pto::common::SSyncGameOverInfo* BattleResult_Activity::summary() const {
    return RoleInfoManager::s_Instance.matchSummary(m_matchId);
}

// Rewards and rank score from the store's summary of the match, however it came; a screen
// opened now with it held shows at once, so this one does too (its timers see it and stop).
void BattleResult_Activity::drawSummary() {
    const pto::common::SSyncGameOverInfo* info = summary();
    if (info == nullptr || m_layout == nullptr) return;
    summaryCame();
    // m_revealed tells the draw whether the record has been uncovered yet, so a summary that comes
    // late is drawn to match.
    resultrecord::drawSummary(m_layout, *info, m_rank, m_revealed, false);
}

// Reached from the door's draw and from the message handler, so it can run more than once for one
// summary; repeating it changes nothing further.
void BattleResult_Activity::summaryCame() {
    m_summaryReceived = true;
    setVisible(true);
    unschedule("delayShow");
    unschedule("sendCGetGameOverInfo");
}

// Shows the screen even without a summary, so a slow answer delays the rewards and not the whole
// screen.
void BattleResult_Activity::delayShow(float) {
    setVisible(true);
    if (summary() != nullptr) {
        m_summaryReceived = true;
        return;
    }
    // Asked as the screen shows, then again each interval until the summary is in.
    sendCGetGameOverInfo(0.f);
    schedule([this](float dt) { sendCGetGameOverInfo(dt); }, resultrecord::kRequestInterval, "sendCGetGameOverInfo");
}

void BattleResult_Activity::sendCGetGameOverInfo(float) {
    // The flag and the store are both asked, so the repeated request ends even if the summary
    // reached the store before the flag was set.
    resultrecord::requestSummaryTick(this, m_summaryReceived || summary() != nullptr,
                                     [this] { askSummary(&resultrecord::sendGameOverRequest); });
}

// The summary's arrival (the message is the store's): the screen shows and stops asking; its door
// draws it.
void BattleResult_Activity::processSSyncGameOverInfo(pto::Message*, zeph::net::PtoWatcher*) {
    if (summary() != nullptr) summaryCame();
}

// The back button shows exactly when the screen is not ready to share, which keeps it out of the
// way during sharing. The tag is set on the first ready call and is not reset here.
void BattleResult_Activity::readyToShare(bool ready) {
    BattleResultBase::readyToShare(ready);
    if (m_backButton == nullptr) return;
    if (ready) m_backButton->setTag(kShareRevealedTag);
    m_backButton->setVisible(!ready);
}

void BattleResult_Activity::onCaptureScreenSuccess(engine::Node* node, int rank) {
    BattleResultBase::onCaptureScreenSuccess(node, rank);
    resultui::showAt(m_layout, "Root/Node_LT/PlayerName", true);
    resultui::showAt(m_layout, "Root/Node_LT/VictoryInfo", true);
    resultrecord::revealRecord(m_layout, m_rank, false);
    // From now on a redraw by the door must leave the record uncovered, so the flag is set along
    // with the reveal.
    m_revealed = true;
    // The share and back buttons come last, after a delay that leaves time for the record to
    // appear.
    scheduleOnce(
        [this](float) {
            for (auto* b : m_shareButtons) b->setVisible(true);
            show(m_backButton, true);
        },
        resultrecord::kButtonDelay, "showButton");
    if (scene().hasGameScene()) scene().setHudVisible(false);
}

void BattleResult_Activity::onClickBackButton(engine::Ref* sender, TouchEventType type) {
    onClickHomeButton(sender, type);
}
