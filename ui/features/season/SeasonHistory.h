#pragma once

// The top players of past ranked seasons, one season at a time: arrows step between the
// seasons held, older ones are asked for when the oldest held is shown, each row follows or
// unfollows its player and opens the player's profile.

#include <string>

#include "engine/MeantPresses.h"
#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

struct SSeasonUserInfo;

class SeasonHistory : public engine::Layer,
                      public engine::ui::TableViewDataSource,
                      public engine::ui::TableViewDelegate,
                      public engine::MeantPresses {
public:
    static constexpr const char* kLayout = "Gui/SeasonTopPlayer.csb";
    static constexpr const char* kName = "SeasonHistory";

    static SeasonHistory* create();
    bool init() override;

    bool initLayer();
    // Shows the season at a position of the held list (-1: the newest), and asks for older
    // seasons when it is the oldest held.
    void loadSeasonInfoBySeasonId(int index);
    void updateArrowBottonState();
    // The one draw: the season shown (kept by its id, the newest when it is gone), its rows,
    // the own rank and the arrows. Never acts.
    void drawSeason();
    void setPlayerCellInfo(engine::Node* row, const SSeasonUserInfo& player);

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickLeftButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRightButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickFollowButton(engine::Ref* sender, engine::ui::TouchEventType type);

    // An arrow chooses a season, which another window holds at another place: "season <id>".
    std::string meaningOfPress(const engine::Node* widget) const override;
    bool pressMeaning(const std::string& meaning) override;

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    using engine::ui::TableViewDelegate::tableCellTouched;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;
    void tableCellHighlight(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;
    void tableCellUnhighlight(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;

    engine::Node* root() const { return m_root; }
    engine::ui::TableView* table() const { return m_table; }
    int shownIndex() const { return m_shownIndex; }
    int shownSeasonId() const { return m_shownSeasonId; }

private:
    // Shows the season at that place of the held list (-1 the newest); false for none there.
    bool showSeason(int index);
    // The page after the held seasons, when the oldest held is shown and that page was not
    // asked for yet; its answer may ask for the next. `tellRefused`: a refused send shows the tip.
    void askOlderSeasons(bool tellRefused);
    engine::Node* m_root = nullptr;
    engine::ui::TableView* m_table = nullptr;
    engine::Node* m_rowTemplate = nullptr;
    int m_shownIndex = -1;
    int m_shownSeasonId = -1;
    // The player stepped to a season with the arrows: it stays shown while held. Until then the
    // newest held is shown, as a window opened now shows it.
    bool m_stepped = false;
    // The season the table was last drawn with: drawn again, its rows keep their place.
    int m_drawnSeasonId = -1;
    // The page of older seasons last asked for: asked again only once the held list grew or
    // the connection closed before its reply.
    int m_askedPage = -1;
    ui::common::Asker m_asker{kName, this};
    // The seasons held and the rows' follow state.
    // The own rank is found by the own role's id: the role's sync redraws it too.
    ui::common::RedrawDoor m_redraw{
        this,
        [this] { drawSeason(); },
        {&LogicEventSystem::SettingsChanged, &LogicEventSystem::SeasonInfoUpdate,
         &LogicEventSystem::FriendInfoUpdate, &LogicEventSystem::RoleLevelInfoUpdate}};
};
