#pragma once

// The player rankings: twenty main pages and four sub pages pick one ranking (a rank type and
// a local or global scope), which the window shows from the ranking store or asks the server
// for. Each row is a player or a guild; a tap opens the player's profile, island, mushroom god
// or worn equipment, or asks for the guild's join information.

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "data/rank/RankingListManager.h"
#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

namespace pto::friends {
class SGetShowEquipInfo;
}
namespace engine {
class Timeline;
}

class RankingListHUD : public engine::Layer,
                       public engine::ui::TableViewDataSource,
                       public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "RankingListHUD";
    static constexpr const char* kLayout = "Gui/RankList.csb";
    static constexpr const char* kVipLightLayout = "Gui/VipLight.csb";
    static constexpr int kPages = 20;
    static constexpr int kSubPages = 4;
    static constexpr int kFirstPage = 5;
    static constexpr int kGuildRank = 27;
    static constexpr int kIslandRank = 44;
    static constexpr int kMushroomGodRank = 49;
    static constexpr int kIslandJump = 30000;
    static constexpr int kDurationMap = 470223;
    static constexpr int kTextNoRank = 11000;
    static constexpr int kTextIslandClosed = 191103;
    static constexpr int kTextNotSent = 3004;

    // How a page's rank type follows from its sub page s (t = s, but 2 for s = 3).
    enum class Rule : uint8_t { Fixed, PlusT, PlusS };
    // One main page. Text ids: 0 leaves the text as the common step set it; kEmpty empties it.
    struct Page {
        static constexpr int kEmpty = -1;
        bool scope;         // sub pages 2 (local) and 3 (global) on sub buttons 0 and 1
        uint8_t subShown;   // bit k: sub button k shown
        int base;
        Rule rule;
        int head5;          // "Tag_5"
        std::array<int, 3> subTexts;
        int head2;
        int head3;
        bool head4Shown;    // "Tag_4" shown whatever the sub page
        int head4;
    };
    struct Ranking {
        int rankType;
        bool global;
    };
    static const Page* page(int mainPage);
    // The ranking of a (main, sub) pair; {-1, false} outside the pages.
    static Ranking rankingOf(int mainPage, int subPage);
    static bool isScopePage(int mainPage);

    static RankingListHUD* create();
    RankingListHUD();
    ~RankingListHUD() override;

    void show();
    // Shown on a main page: what an opener that opens it on one page makes in its maker, so a
    // copy made again from the opening stands on that page too.
    void showOn(int mainPage);
    void changePage(int mainPage, int subPage);
    void checkButtonState();
    void updateRankingList(int rankType, bool global);
    void hide();

    void onClickMainPage(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSubPage(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickButtonBack(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView*) override { return m_rows; }
    using engine::ui::TableViewDelegate::tableCellTouched;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;
    void tableCellHighlight(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;
    void tableCellUnhighlight(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;

    void processSGetShowEquipInfo(const pto::friends::SGetShowEquipInfo* message);

    engine::Node* root() const { return m_root; }
    engine::ui::TableView* table() const { return m_table; }
    int mainPage() const { return m_mainPage; }
    int subPage() const { return m_subPage; }
    int shownRankType() const { return m_shownRankType; }
    bool shownGlobal() const { return m_shownGlobal; }
    int levelDuration() const { return m_levelDuration; }
    // What a player row shows of its two values on the current pages.
    struct ValueTexts {
        bool upShown = false;
        std::string up;
        std::string sum;
    };
    ValueTexts valueTexts(int64_t first, uint32_t second) const;

    // The worn equipment of a ranked player; its answer opens the equipment view. False when
    // the request was refused.
    bool askEquipment(const std::string& userId);

private:
    void build();
    void close();
    // The one draw: the page buttons and, when the store holds it, the current page's ranking.
    void drawPage();
    void fillPlayerRow(engine::Node* row, long idx);
    void fillGuildRow(engine::Node* row, long idx);
    void onRowTapped(long idx);

    engine::Node* m_root = nullptr;
    engine::Timeline* m_timeline = nullptr;
    engine::Node* m_rowTemplate = nullptr;
    std::array<engine::ui::Widget*, kPages> m_mainButtons{};
    std::array<engine::ui::Widget*, kSubPages> m_subButtons{};
    int m_mainPage = kFirstPage;
    int m_subPage = 2;
    engine::ui::TableView* m_table = nullptr;
    int m_shownRankType = 0;
    bool m_shownGlobal = false;
    long m_rows = 0;
    // The user id (a guild's id for the guild ranking) each row was drawn with.
    std::map<long, std::string> m_rowKeys;
    int m_levelDuration = 0;
    RankingListManager::ListsHeld m_lists;
    ui::common::Asker m_asker{kClassName, this};
    // The role's sync too: a row is marked the own by the own user id the role holds now.
    ui::common::RedrawDoor m_redraw{this,
                                    [this] { drawPage(); },
                                    {&LogicEventSystem::SettingsChanged, &LogicEventSystem::RankingListUpdate,
                                     &LogicEventSystem::RoleLevelInfoUpdate}};
};
