#pragma once

// The result screen of the battle-royale mode, opened when the own team is out: the own rank,
// name, kills, fighting time, coins, items and rank-score change, and a game data panel with a
// cell per team member (at most two) with follow, praise and report, hero, pet and skill icons,
// the mode's statistics and the own mastery change. It opens on the match, the own seat and the
// rank, and draws the players by seat and the role store's latest summary of the match at each
// change (a later summary redraws it); until the store holds one it asks every 3 s.

#include <climits>
#include <cstdint>
#include <vector>

#include "battle/ui/BattleResultBase.h"
#include "ui/common/RedrawDoor.h"

namespace engine::ui {
class Widget;
}
class PlayInfo;
namespace pto::common {
class SSyncGameOverInfo;
}

class BattleResult_PUBG : public BattleResultBase {
public:
    static constexpr const char* kScreenshotName = "BattleResult_PUBG.png";
    static constexpr int kMembers = 2;
    // The tip when the friend store sent nothing (the network error text).
    static constexpr int kNotSentText = 3004;
    // The seat of a player the player store does not hold.
    static constexpr int kNoSeat = INT_MIN;

    static BattleResult_PUBG* create() { return engine::createObject<BattleResult_PUBG>(); }
    ~BattleResult_PUBG() override;

    bool init() override;
    // False when the base's set-up fails or no player sits at the seat; then the game data
    // button is shown at once, so the panel's close button still leaves the battle.
    // `livedSeconds` is the battle's fighting time as the team went out (a fact of that moment:
    // the battle's clock goes on, and a reconnect may start it again).
    bool initLayer(uint64_t matchId, int seat, int rank, int livedSeconds);
    void initTeamPlayerDataPanel();
    void ChangeReportPraise(bool praise);
    void drawMemberCells();
    void onClickShowTipsButton(engine::Ref* sender, TouchEventType type);
    void onClickChangePraisePanelButton(engine::Ref* sender, TouchEventType type);
    void onClickPraiseButton(engine::Ref* sender, TouchEventType type);
    void onClickGameDataButton(engine::Ref* sender, TouchEventType type);
    void delayShow(float);
    void sendCGetGameOverInfo(float);
    // The summary's arrival (the message is the store's): the screen shows and stops asking.
    void processSSyncGameOverInfo(pto::Message* message, zeph::net::PtoWatcher* watcher) override;
    void readyToShare(bool ready) override;
    void onCaptureScreenSuccess(engine::Node* node, int value) override;

    // The battle's fighting time in whole seconds.
    static int fightingSeconds();
    // "%02d:%02d" of whole seconds.
    static std::string minutesAndSeconds(int seconds);

    // Read by tests.
    engine::Node* getLayout() const { return m_layout; }
    engine::Node* getDataPanel() const { return m_dataPanel; }
    engine::ui::Widget* getGameDataButton() const { return m_gameDataButton; }
    // The members' records as the player store has them now, in cell order; null for one it
    // no longer has.
    std::vector<const PlayInfo*> getTeamMembers() const;
    bool isGameOverInfoReceived() const { return m_gameOverInfoReceived; }

private:
    engine::Node* memberCell(int i) const;
    void fillMemberCell(engine::Node* cell, const PlayInfo& member);
    void styleFollow(engine::Node* cell, const PlayInfo& member);
    void fillMastery(const pto::common::SSyncGameOverInfo& info);
    // Cell i's member (1-based) looked up by seat (a leaver as it left), or null.
    const PlayInfo* member(int i) const;
    int memberSeat(int i) const;
    // The one draw: the own record, the member cells with their follow marks, and the store's
    // summary of the match.
    void drawScreen();
    void drawRecords();
    void drawSummary();
    // The role store's latest summary of this screen's match, or null.
    const pto::common::SSyncGameOverInfo* summary() const;
    // The summary is in: shown, and no more asks (its door draws it).
    void summaryCame();

    engine::ui::Widget* m_gameDataButton = nullptr;
    engine::ui::Widget* m_dataPanelCloseButton = nullptr;
    engine::Node* m_dataPanel = nullptr;
    bool m_gameOverInfoReceived = false;
    bool m_revealed = false;
    int m_rank = -1;
    int m_camp = -1;
    int m_seat = kNoSeat;
    int m_livedSeconds = 0;
    uint64_t m_matchId = 0;
    // The members by seat: the player store takes a leaver's record out of the register in the
    // battle frame that opened this screen (kept as the match left it), and seats one who comes
    // back under a new key, so a record is looked up at each use.
    std::vector<int> m_teamSeats;
    // The member cells, their follow marks by the friend store now, and the match's summary.
    ui::common::RedrawDoor m_redraw{this,
                                    [this] { drawScreen(); },
                                    {&LogicEventSystem::FriendInfoUpdate, &LogicEventSystem::MatchSummaryUpdate}};
};
