#pragma once

// The spectator HUD's social panels: praising the watched player, sharing the match into the
// world channel, the observer chat and the list of fellow observers with their follow buttons.
// The two table views (chat and observers) are told apart by tag.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/TableView.h"
#include "room/room.pb.h"
#include "ui/common/Asker.h"

class LogicEventArgs;
namespace engine::ui {
class TextField;
enum class TouchEventType;
}  // namespace engine::ui

class SpectatorSocial : public engine::ui::TableViewDataSource, public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kShareLayout = "Gui/BattleHUD_LIVE_Share.csb";
    static constexpr const char* kListLayout = "Gui/BattleHUD_LIVE_List.csb";
    static constexpr int kChatTableTag = 0;
    static constexpr int kObserverTableTag = 1;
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

    // `window` holds the share panel and the observer list and runs the delayed chat send.
    explicit SpectatorSocial(engine::Node& window) : window(window) {}
    ~SpectatorSocial() override;
    SpectatorSocial(const SpectatorSocial&) = delete;
    SpectatorSocial& operator=(const SpectatorSocial&) = delete;

    // Binds the praise and share buttons and the chat panel below the window's root.
    void attach(engine::Node* root);
    // The praise and share pauses run down; the praise button shows what is left.
    void update(float dt);
    // The share panel and the observer list close (the end of spectating).
    void hideWindows();

    void onClickLike(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickOpenShare(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseShare(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickShare(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickChatEnter(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickOpenSpectator(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseSpectator(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickFollowSpectator(engine::Ref* sender, engine::ui::TouchEventType type);
    // The share's line was echoed: the pause starts and the panel goes.
    void onShared();
    // The watchers' chat lines, as the chat store holds them.
    void drawChat();
    void onUpdateOBPlayerInfos();
    void onUpdateOBPraise();
    void clearTextField();
    // The compact JSON extra of a match share.
    static std::string shareExtra(int64_t matchId, const std::string& userId);
    // A follow button's look: normal, or pressed as following or as mutual friends.
    static void showFollowState(engine::Node* button, const std::string& userId);
    // Follows the user, or stops following one already followed.
    static void toggleFollow(const std::string& userId);

    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) override {}
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*, engine::Touch*) override {}
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void scrollViewDidScroll(engine::ui::TableView*) override {}
    void scrollViewDidZoom(engine::ui::TableView*) override {}

    float getPraiseCooldown() const { return praiseCooldown; }
    float getShareCooldown() const { return shareCooldown; }
    engine::Node* getSharePanel() const { return sharePanel; }
    engine::Node* getObserverListWnd() const { return observerListWnd; }
    engine::ui::TableView* getChatTable() const { return chatTable; }
    engine::ui::TableView* getObserverTable() const { return observerTable; }
    engine::ui::TextField* getChatInput() const { return chatInput; }
    // The watchers the store holds now, in the list's order.
    std::vector<pto::room::OBPlayerInfo> getObservers() const;

private:
    void sendChat(const std::string& text);
    engine::ui::TableView* makeTable(engine::Node* list, int tag);
    // A panel layout over the window, sized to the screen; null (logged) when it does not load.
    engine::Node* loadPanel(const char* layout);

    engine::Node& window;
    engine::Node* rootNode = nullptr;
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
    // A share waiting for the chat store's confirmation (its message id), -1 when none.
    // The observer chat's lines and the share's line, each its own: a chat line does not end
    // the share's wait.
    ui::common::Asker m_chatAsker{"SpectatorSocial"};
    ui::common::Asker m_shareAsker{"SpectatorSocial"};
};
