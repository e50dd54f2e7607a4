#pragma once

// The find-player window of the friends screen: a search by user id (typed or pasted from the
// device clipboard) with its result, two server player lists on further tabs, and a follow
// button on every row. All data comes from the friend store: the page shown is drawn whole
// (drawPage()) through its redraw door on the friend and player-list events.

#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

class SearchFriend : public engine::Layer {
public:
    static constexpr const char* kClassName = "SearchFriend";
    static constexpr const char* kLayout = "Gui/Chat_FindFriend.csb";
    // Pages: 0 the search result, 1 the search page, 2 and 3 the player lists of get-types 1 and 2.
    static constexpr int kPageResult = 0;
    static constexpr int kPageSearch = 1;
    static constexpr int kPageLatest1 = 2;
    static constexpr int kPageLatest2 = 3;
    static constexpr int kTextNoResult = 40150;
    static constexpr int kTextNoLatest1 = 40151;
    static constexpr int kTextNoLatest2 = 40152;
    static constexpr int kTextEmptySearch = 504;
    static constexpr int kTextEmptyClipboard = 5050;
    // The friend-type bit of the search-result list.
    static constexpr int kSearchBit = 16;

    static SearchFriend* create();

    void initLayer();
    // Shows a page (-1: the current one) and draws it; `refresh` asks the store to fetch its list
    // again (a press's, never a redraw's).
    void loadOnlineFans(int page, bool refresh);
    // The one draw: the page shown, from the friend store.
    void drawPage();

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTabButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSearchButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPasteButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickFollowButton(engine::Ref* sender, engine::ui::TouchEventType type);

    // The answer to its own paste: the text into the input, or a toast when there was none.
    bool onPasteCallback(const LogicEventArgs& args);

    engine::Node* root() const { return m_root; }
    int currentPage() const { return m_page; }

private:
    void close();
    // Its own search answered: the result page, the input emptied for the next one.
    void onSearchAnswered();
    engine::Node* m_root = nullptr;
    int m_page = kPageSearch;
    ui::common::Asker m_asker{kClassName, this};
    // Every kind of player list redraws the page shown: the players met lately (kind 3) are the
    // invite windows' request, never this window's search.
    ui::common::RedrawDoor m_redraw{this,
                                    [this] { drawPage(); },
                                    {&LogicEventSystem::SettingsChanged, &LogicEventSystem::FriendInfoUpdate,
                                     &LogicEventSystem::OnlinePlayerListUpdate}};
};
