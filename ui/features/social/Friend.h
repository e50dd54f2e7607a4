#pragma once

// The friends window: the following, fans, blacklist, new-fans and (hidden) platform-friend
// lists of the friend store, one table of player rows, and the find-player panel. It keeps no
// list of its own: rows read the store when built, buttons carry the player's user id, and the
// store's friend-list and new-fans events redraw it through its redraw door (drawLists()). A tab's
// list is asked for at the opening and by the tab's press, never by a redraw.

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "ui/common/RedrawDoor.h"
#include "ui/common/Asker.h"

struct SFriendInfo;

class Friend : public engine::Layer,
               public engine::ui::TableViewDataSource,
               public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "Friend";
    static constexpr const char* kLayout = "Gui/Chat_0.csb";
    static constexpr const char* kMoreFansTag = "MoreFansButton";
    static constexpr int kTabs = 5;
    static constexpr int kTabFollowing = 0, kTabFans = 1, kTabBlacklist = 2, kTabNewFans = 3, kTabPlatform = 4;

    static Friend* create();

    bool initLayer();
    void loadFriendsList(int tab);
    void showFriendTabButtonState(int tab);
    // Asks for the shown tab's list when none was received; false when the connection refused.
    bool askTabList();
    // A tab pressed: its list asked for, a refusal said, the table drawn from the top.
    void pressTab();
    // The one draw: the shown tab's rows from the store (from the top after an opening or a tab's
    // press, else where they were), and the found player once this window searched.
    void drawLists();

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSearchFriendButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSearchPanelCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSearchFriendByUserIdButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPasteFriendByUserIdButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickFollowFriendButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSubFriendPage(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickFollowButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCancelBlockButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickMoreFansButton(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    using engine::ui::TableViewDelegate::tableCellTouched;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::ui::TableView*) override {}
    void scrollViewDidZoom(engine::ui::TableView*) override {}

    engine::Node* root() const { return m_root; }
    engine::ui::TableView* table() const { return m_table; }
    int currentTab() const { return m_curTab; }
    // The friend store's list a tab draws (null for a tab without one).
    static const std::vector<SFriendInfo>* tabList(int tab);

private:
    void fillSearchResult();
    void fillRow(engine::Node* row, const SFriendInfo& entry) const;

    engine::Node* m_root = nullptr;
    engine::ui::TableView* m_table = nullptr;
    engine::ui::Widget* m_tabs[kTabs] = {};
    int32_t m_curTab = 0;
    // The next draw shows the table's top.
    bool m_toTop = true;
    // The window searched: its draw shows the store's found player.
    bool m_searched = false;
    ui::common::RedrawDoor m_redraw{this,
                                    [this] { drawLists(); },
                                    {&LogicEventSystem::SettingsChanged, &LogicEventSystem::FriendInfoUpdate,
                                     &LogicEventSystem::FriendListChange}};
    // The profile card a row asks for opens on its answer to this window.
    ui::common::Asker m_asker{"Friend", this};
};
