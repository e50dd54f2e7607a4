#pragma once

// The result screen of activity maps (the football layout): the own record with the team
// rank and its animation, the camps' match score, goals and own goals, the activity's victory
// text and the rewards of the role store's latest game-over summary of the match, drawn at each
// change (a later summary redraws them); until the store holds one it asks every 3 s.

#include "battle/ui/BattleResultBase.h"
#include "ui/common/RedrawDoor.h"

namespace engine::ui {
class Widget;
}

class BattleResult_Activity : public BattleResultBase {
public:
    static constexpr const char* kScreenshotName = "BattleResult_Activity.png";

    static BattleResult_Activity* create() { return engine::createObject<BattleResult_Activity>(); }

    bool init() override;
    // Opens on the match it ends (its summary is read under it). False when the base's set-up
    // fails or the key has no player (the screen then keeps only the base's set-up and the
    // layout, and asks for nothing).
    bool initLayer(uint64_t matchId, int entityKey, int rank);
    void delayShow(float);
    void sendCGetGameOverInfo(float);
    void processSSyncGameOverInfo(pto::Message* message, zeph::net::PtoWatcher* watcher) override;
    void readyToShare(bool ready) override;
    void onCaptureScreenSuccess(engine::Node* node, int rank) override;
    void onClickBackButton(engine::Ref* sender, TouchEventType type);

    // Read by tests.
    engine::Node* getLayout() const { return m_layout; }
    engine::ui::Widget* getBackButton() const { return m_backButton; }
    bool isSummaryReceived() const { return m_summaryReceived; }

private:
    // The role store's latest summary of the screen's match, or null.
    const pto::common::SSyncGameOverInfo* summary() const;
    void drawSummary();
    void summaryCame();

    uint64_t m_matchId = 0;
    bool m_summaryReceived = false;
    bool m_revealed = false;
    int m_rank = -1;
    engine::ui::Widget* m_backButton = nullptr;
    // Last: it leaves the sets before the rest of the screen goes.
    ui::common::RedrawDoor m_redraw{this, [this] { drawSummary(); }, {&LogicEventSystem::MatchSummaryUpdate}};
};
