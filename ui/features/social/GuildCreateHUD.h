#pragma once

// The guild window of a player without one: the join page (recommended guilds or search
// results, the selected guild's details, join) and the create page (name, declaration, join
// mode, the flag designer and the create button with its price). It keeps no guild list: the
// rows and the selected guild's details are drawn from the guild store (drawList()) through its
// redraw door on the guild events, and the selection is kept by guild id (none: the first row).

#include <string>

#include "engine/MeantPresses.h"
#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "guild/guild.pb.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/social/GuildRules.h"

namespace engine {
class Timeline;
}

class GuildCreateHUD : public engine::Layer,
                       public engine::ui::TableViewDataSource,
                       public engine::ui::TableViewDelegate,
                       public engine::MeantPresses {
public:
    static constexpr const char* kClassName = "GuildCreateHUD";
    static constexpr const char* kLayout = "Gui/Guild_List.csb";
    static constexpr int kCreateSound = 320;
    enum LastRequest : int { kNone = 0, kCreateSent = 1, kJoinSent = 2 };

    static GuildCreateHUD* create();
    bool init() override;
    void onExit() override;

    void show();
    // Draws again now, as a guild event does.
    void updateHUD();
    // The one draw: the list shown (the search's results or the recommended guilds) and the
    // selected guild's details, from the store.
    void drawList();
    void showPage(int page);
    void showSelectGuildFlag();
    void hide();
    void p1_s_out_callback();
    void p2_s_out_callback();

    void onClickBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTabBar(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickJoin(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSearch(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickClearSearch(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCreate(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSwitchJoin(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSelectFlag(engine::Ref* sender, engine::ui::TouchEventType type);
    void onNameTextChanged(engine::Ref* sender, int eventType);
    void onDeclarationTextChanged(engine::Ref* sender, int eventType);

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    using engine::ui::TableViewDelegate::tableCellTouched;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::ui::TableView*) override {}
    void scrollViewDidZoom(engine::ui::TableView*) override {}
    // A row's press picks a guild: told by its id ("guild 10001"), picked again wherever the
    // list holds it now.
    std::string meaningOfPress(const engine::Node* widget) const override;
    bool pressMeaning(const std::string& meaning) override;

    engine::Node* root() const { return m_root; }
    engine::Timeline* timeline() const { return m_timeline; }
    engine::ui::TableView* table() const { return m_table; }
    int currentPage() const { return m_currentPage; }
    // The selected guild's row in the list shown, -1 for none.
    int selectedRow() const;
    int lastRequest() const { return m_lastRequest; }
    bool openJoin() const { return m_openJoin; }
    const guildrules::FlagParts& design() const { return m_design; }
    // The list shown, in its order, as the store holds it now.
    pto::guild::PBGuildViewList shownList() const;

private:
    void build();
    void play(const char* clip);
    // The guild at a row of the list shown, or null.
    const pto::guild::PBGuildViewInfo* guildAt(int row) const;
    int rowCount() const;
    void showSelectGuildInfo(const pto::guild::PBGuildViewInfo& g);
    // Picks the guild at that row and brings the row into view, as its touch does.
    void pickRow(int row);
    engine::Node* joinPage() const { return m_joinPage; }

    engine::Node* m_root = nullptr;
    engine::Timeline* m_timeline = nullptr;
    engine::ui::Widget* m_tab1 = nullptr;
    engine::ui::Widget* m_tab2 = nullptr;
    engine::Node* m_joinPage = nullptr;
    engine::Node* m_createPage = nullptr;
    int m_currentPage = 0;
    // The selected guild; 0: the first row of the list shown.
    uint64_t m_selectedGuildId = 0;
    int m_lastRequest = kNone;
    bool m_openJoin = true;
    guildrules::FlagParts m_design{0, 0, 0, 0, 0};
    bool m_searchActive = false;
    std::string m_searchText;
    engine::ui::TableView* m_table = nullptr;
    bool m_built = false;
    ui::common::RedrawDoor m_redraw{this, [this] { drawList(); }, {&LogicEventSystem::OpenClan}};
};
