#pragma once

// The live-spectating HUD: three team bars, the player list, the followed player's panel, the
// chart's player page, a square minimap, the play bar with its speeds, the end of spectating
// (slow motion, screenshot, watch reward) and the social panels: praise, share, the observer
// chat and the list of fellow observers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/ui/BattleHUD_View_Base.h"
#include "engine/ui/TableView.h"
#include "room/room.pb.h"

class Entity;
class SquareMiniMap;
namespace engine::ui {
class TextField;
class Button;
}  // namespace engine::ui

class BattleHUD_Spectator : public BattleHUD_View_Base,
                            public engine::ui::TableViewDataSource,
                            public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kName = "BattleHUD_Spectator";
    static constexpr const char* kLayoutName = "BattleHUD_LIVE";
    static constexpr const char* kShareLayout = "Gui/BattleHUD_LIVE_Share.csb";
    static constexpr const char* kListLayout = "Gui/BattleHUD_LIVE_List.csb";
    static constexpr const char* kTeams = "Root/Node_MT/Top/Team_";
    static constexpr const char* kScreenShotFile = "BattleHUD_Apectator_Screen_Shot.png";
    static constexpr int kChatTableTag = 0;
    static constexpr int kObserverTableTag = 1;
    static constexpr int kFramesPerSecond = 30;
    static constexpr float kEndViewScale = 0.1f;
    static constexpr float kScreenShotDelay = 2.0f;
    static constexpr int kExpRewardSetting = 2560240;
    static constexpr float kPraisePause = 5.f;
    static constexpr float kSharePause = 30.f;
    static constexpr int64_t kChatGapMs = 1000;
    static constexpr float kChatScrollDelay = 0.15f;
    static constexpr int kShareChannel = 2;
    static constexpr int kObserverChannel = 6;
    static constexpr int kChatType = 8;
    static constexpr int kTextPraisePause = 722;
    static constexpr int kTextSharePause = 719;
    static constexpr int kTextShared = 718;
    static constexpr int kTextSharePlaceholder = 80004;
    static constexpr int kTextViewers = 721;
    static constexpr int kTextNotSent = 3004;
    static constexpr int kShareSound = 324;

    static BattleHUD_Spectator* create();
    ~BattleHUD_Spectator() override;
    const char* getKind() const override { return "BattleHUD_Spectator"; }

    // --- window, rows and lists
    void show() override;
    void updateOB(float dt) override;
    void updateMainHero() override;
    void onEntityCreate(const LogicEventArgs& args) override;
    void onEntityDestroy(const LogicEventArgs& args) override;
    void setMainHero(int key) override;
    void updatePlayOBList();
    void updateTeamRank();
    void updatePlayersDetail();
    void onClickHideUI(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPlayerList(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickFollowMainHero(engine::Ref* sender, engine::ui::TouchEventType type);
    void setSquareMapCheckMain(bool on);
    void onCreateEntity(const Entity* entity);
    void setSquareMapSize(float left, float bottom, float right, float top);

    // --- play bar and the end of spectating
    void movePlayBar(bool show);
    void AniCallBack() { playBarMoving = false; }
    void updatePlayBar();
    void endSpectator();
    void makeScreenShot();
    void onScreenShot(bool succeeded, const std::string& path);
    void startAddExp(float dt);
    void onClickMovePlayBar(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPauseOrPlay(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSlow(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickFast(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickExit(engine::Ref* sender, engine::ui::TouchEventType type);
    // The experience bars: the old and the new fraction of the level reached, in percent.
    struct ExpBars {
        int level = 0;
        float oldPercent = 0.f;
        float newPercent = 0.f;
    };
    static ExpBars expBars(int level, int exp, float shown);

    // --- praise, share, chat and the observer list
    void onClickLike(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickOpenShare(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseShare(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickShare(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickChatEnter(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickOpenSpectator(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseSpectator(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickFollowSpectator(engine::Ref* sender, engine::ui::TouchEventType type);
    bool onSendMessageSucceed(const LogicEventArgs& args);
    bool onGetMessage(const LogicEventArgs& args);
    bool onUpdateOBPlayerInfos(const LogicEventArgs& args);
    bool onUpdateOBPraise(const LogicEventArgs& args);
    bool onFriendInfoUpdate(const LogicEventArgs& args);
    void onUpdateOBPlayerInfos();
    void onUpdateOBPraise();
    void clearTextField();
    // The compact JSON extra of a match share.
    static std::string shareExtra(int64_t matchId, const std::string& userId);

    // --- the two table views, told apart by tag
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) override {}
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*, engine::Touch*) override {}
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void scrollViewDidScroll(engine::ui::TableView*) override {}
    void scrollViewDidZoom(engine::ui::TableView*) override {}

    bool isUIHidden() const { return uiHidden; }
    int getPlayerListState() const { return playerListState; }
    bool isPlayBarShown() const { return playBarShown; }
    bool isPlayBarMoving() const { return playBarMoving; }
    int getLastServerFrame() const { return lastServerFrame; }
    float getPraiseCooldown() const { return praiseCooldown; }
    float getShareCooldown() const { return shareCooldown; }
    int getExpReward() const { return expReward; }
    float getExpShown() const { return expShown; }
    engine::Node* getSharePanel() const { return sharePanel; }
    engine::Node* getObserverListWnd() const { return observerListWnd; }
    engine::ui::TableView* getChatTable() const { return chatTable; }
    engine::ui::TableView* getObserverTable() const { return observerTable; }
    engine::ui::TextField* getChatInput() const { return chatInput; }
    SquareMiniMap* getSquareMap() const { return squareMap; }
    const std::vector<pto::room::OBPlayerInfo>& getObservers() const { return observers; }

private:
    engine::Node* node(const std::string& path) const;
    void sendChat(const std::string& text);
    engine::ui::TableView* makeTable(engine::Node* list, int tag);
    void showFollowState(engine::Node* button, const std::string& userId);

    SquareMiniMap* squareMap = nullptr;
    engine::Node* miniMapPanel = nullptr;
    engine::Node* videoPlayer = nullptr;
    engine::Node* selectPlayerPanel = nullptr;
    engine::Node* playerListPanel = nullptr;
    engine::Node* expExitButton = nullptr;
    bool uiHidden = false;
    int playerListState = 0;
    bool playBarShown = true;
    bool playBarMoving = false;
    int lastServerFrame = 0;
    float praiseCooldown = 0.f;
    engine::Node* sharePanel = nullptr;
    float shareCooldown = 0.f;
    engine::Node* chatPanel = nullptr;
    engine::ui::TextField* chatInput = nullptr;
    engine::ui::TableView* chatTable = nullptr;
    int chatCount = 0;
    int64_t lastChatTime = 0;
    bool chatSentOnce = false;
    engine::Node* observerListWnd = nullptr;
    int observerCount = 0;
    engine::ui::TableView* observerTable = nullptr;
    bool observerFirstLoad = true;
    std::vector<pto::room::OBPlayerInfo> observers;
    int expReward = 0;
    float expShown = 0.f;
    // A share waiting for the chat store's confirmation (its message id), -1 when none.
    int pendingShareId = -1;
    bool socialSubscribed = false;
    // Cleared when the window goes: a capture finishing later must not touch it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
