#pragma once

// The guild window of a player without one: the join page (recommended guilds or search
// results, the selected guild's details, join) and the create page (name, declaration, join
// mode, the flag designer and the create button with its price).

#include <string>

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "guild/guild.pb.h"
#include "ui/features/social/GuildRules.h"

namespace engine {
class Timeline;
}

class GuildCreateHUD : public engine::Layer,
                       public engine::ui::TableViewDataSource,
                       public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "GuildCreateHUD";
    static constexpr const char* kLayout = "Gui/Guild_List.csb";
    static constexpr int kCreateSound = 320;
    enum LastRequest : int { kNone = 0, kCreateSent = 1, kJoinSent = 2 };

    static GuildCreateHUD* create();
    bool init() override;
    void onExit() override;

    void show();
    void updateHUD();
    void showPage(int page);
    void showSelectGuildInfo(int row);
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

    engine::Node* root() const { return m_root; }
    engine::Timeline* timeline() const { return m_timeline; }
    engine::ui::TableView* table() const { return m_table; }
    int currentPage() const { return m_currentPage; }
    int selectedRow() const { return m_selectedRow; }
    int lastRequest() const { return m_lastRequest; }
    bool openJoin() const { return m_openJoin; }
    const guildrules::FlagParts& design() const { return m_design; }
    const pto::guild::PBGuildViewList& shownList() const { return m_list; }

private:
    void build();
    void play(const char* clip);
    engine::Node* joinPage() const { return m_joinPage; }

    engine::Node* m_root = nullptr;
    engine::Timeline* m_timeline = nullptr;
    engine::ui::Widget* m_tab1 = nullptr;
    engine::ui::Widget* m_tab2 = nullptr;
    engine::Node* m_joinPage = nullptr;
    engine::Node* m_createPage = nullptr;
    int m_currentPage = 0;
    int m_selectedRow = 0;
    int m_lastRequest = kNone;
    bool m_openJoin = true;
    guildrules::FlagParts m_design{0, 0, 0, 0, 0};
    pto::guild::PBGuildViewList m_list;
    bool m_searchActive = false;
    std::string m_searchText;
    engine::ui::TableView* m_table = nullptr;
    int m_rowCount = 0;
    bool m_built = false;
};
