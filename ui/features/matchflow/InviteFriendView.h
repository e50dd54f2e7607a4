#pragma once

// The window in which a player in a team room invites others: four tabs of players (mutual
// friends, two server lists, guild members) with an invite button per row, and the global
// invite that posts a recruit message with the room's description to the world channel. The
// shown tab's rows are drawn by redrawFans() through the redraw door on the friend and player
// list events; the server's word that the player left the group, and the text of the editor it
// opened, are notices. The tab shown follows the lists and the window's own wait for the players
// met lately, read at each draw, until the player presses one; the room an invitation names is
// the team store's at the press.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "mapinfo/SMapInfo.h"
#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/neighbours/SocialCalls.h"

namespace engine::ui {
class Button;
class Text;
class Widget;
}  // namespace engine::ui

class InviteFriendView : public engine::Layer,
                         public engine::ui::TableViewDataSource,
                         public engine::ui::TableViewDelegate {
public:
    using Rows = std::vector<ui::neighbours::FriendRow>;
    static constexpr const char* kLayout = "Gui/Invitation.csb";
    static constexpr const char* kChildName = "InviteFriendView";
    static constexpr int kWorldLevelSetting = 310240;
    static constexpr int kUnlimitedTeamSize = 12;
    // Two touches of one invite button closer than this send one invitation.
    static constexpr int64_t kRepeatGuardMs = 5;
    static constexpr float kCloseDelay = 0.01f;

    // Milliseconds of a monotonic clock; replaceable for tests (null: the steady clock).
    using MonotonicClock = int64_t (*)();
    static MonotonicClock setMonotonicClock(MonotonicClock clock);

    InviteFriendView() = default;
    bool init() override;
    void update(float dt) override;

    bool initLayer(bool limitedTeam, const std::string& layoutPath);
    void initFriend(engine::Node* page);
    void loadOnlineFans(int type, bool refresh);
    const Rows* GetFriends(bool refresh);
    void freshTableView(bool tabSwitched);
    // An invite tab's list as the social store holds it, without any request: 1 mutual friends,
    // 2 and 3 the recent players of kind 1 and 2, 4 the guild members; null for any other tab.
    static const Rows* rowsOfTab(int tab);
    // Reloads an invite table; unless `resetScroll`, a table scrolled to its end stays there and
    // otherwise the rows in view stay in view.
    static void reloadKeepingPlace(engine::ui::TableView* table, bool resetScroll);
    int GetMaxMemberCount() const;

    void onClickTabInviteTypeButton(engine::Ref* sender, matchflow::TouchType type);
    void onClickInviteFriendButton(engine::Ref* sender, matchflow::TouchType type);
    void onClickGlobalInviteButton(engine::Ref* sender, matchflow::TouchType type);
    void onClickLeaveButton(engine::Ref* sender, matchflow::TouchType type);
    bool onCustomInviteMsgEditComplete(const LogicEventArgs& args);
    bool onQuitGroupRoom(const LogicEventArgs& args);
    // This window does not take invitations.
    bool onGroupInvite(const LogicEventArgs&) { return true; }
    void onClickPlayerInfoButton(engine::Ref* sender, matchflow::TouchType type) { onClickPlayerInfoButton_impl(sender, type); }
    void onClickPlayerInfoButton_impl(engine::Ref* sender, matchflow::TouchType type);
    void onClickInviteButton(engine::Ref* sender, matchflow::TouchType type);
    void onClickInviteCloseButton(engine::Ref* sender, matchflow::TouchType type);
    void InitBtnBar(engine::Node* bar, const std::string& path, const std::string& text);

    // The world-channel description of the room, compact JSON.
    std::string roomDescription() const;

    // Table view.
    engine::Size cellSizeForTable(engine::ui::TableView* table) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;

    engine::Node* getRootNode() const { return rootNode; }
    engine::ui::TableView* getTableView() const { return tableView; }
    // The tab drawn (1 to 4).
    int getInviteType() const { return drawnTab; }
    const std::map<std::string, int64_t>& getInvitedAt() const { return invitedAt; }

private:
    // The one draw: the shown tab's empty tip and rows as the friend store holds them.
    void redrawFans();
    // The current tab's list without any request.
    const Rows* currentRows() const;
    // The tab to show: the one the player pressed, else the one the lists choose now.
    int chosenTab() const;
    // Sets the tab buttons' look for the tab shown.
    void drawTabs(int shown);

    engine::Node* rootNode = nullptr;
    engine::Node* friendPage = nullptr;
    engine::ui::Widget* cellTemplate = nullptr;
    engine::ui::TableView* tableView = nullptr;
    engine::ui::Widget* inviteButton = nullptr;
    engine::ui::Text* inviteButtonLabel = nullptr;
    std::string inviteButtonText;
    // The tab the player pressed (1 to 4); 0 until he presses one, while the lists choose it.
    int32_t pickedTab = 0;
    // The tab of the last draw: a draw of another one starts its list at the top.
    int32_t drawnTab = 0;
    bool limited = true;
    std::map<std::string, int64_t> invitedAt;
    // The invitation editor this window opened (its number), whose text it posts.
    int m_inviteEditor = 0;
    ui::common::Asker m_asker{"InviteFriendView", this};
    ui::common::RedrawDoor m_redraw{this,
                                    [this] { redrawFans(); },
                                    {&LogicEventSystem::SettingsChanged, &LogicEventSystem::FriendInfoUpdate,
                                     &LogicEventSystem::OnlinePlayerListUpdate}};
    ui::common::NoticeDoor m_notices{this};
};
