#pragma once

// The holy-pet switch window: every holy pet a pet may carry, seven to a row, the chosen one in
// a detail panel, and Yes to attach it to the site or to take the site's holy pet off. A child
// "pSwitchAccessoryPet" of the ability window. The site's holy pet and level are the card
// store's, looked up by the pet's id; the window is drawn through the redraw door on every card
// change, and the upgrade guide's step reaches it through its notice door.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

struct SEnhanceInfoWithConfig;

// Whether the player can buy the card's first step now (a not-owned card priced in coins or booty).
bool EnhanceInfoEnoughCostForSwitch(const SEnhanceInfoWithConfig* record);
// The candidate order: true when enhance id a goes before b at server time `now` (ms).
bool less_len_ForSwitch(int a, int b, int64_t now);
// The same at the current server time.
bool less_len_ForSwitch(int a, int b);

class SwitchAccessoryPet : public engine::Layer,
                           public engine::ui::TableViewDataSource,
                           public engine::ui::TableViewDelegate {
public:
    using TouchType = engine::ui::TouchEventType;
    static constexpr const char* kClassName = "SwitchAccessoryPet";
    static constexpr const char* kLayout = "Gui/02_Ability_HolyPet_Change.csb";
    static constexpr int kColumns = 7;

    static SwitchAccessoryPet* create();
    ~SwitchAccessoryPet() override;

    bool init() override;
    bool initLayer(int petId, int site, int currentHolyPet, int siteLevel);
    void onClickCloseButton(engine::Ref* sender, TouchType type);
    void onClickYesButton(engine::Ref* sender, TouchType type);
    void setFirstCellShow();
    void setCurEnhance(const SEnhanceInfoWithConfig* record);
    void setCurEnhance(int id);
    bool PetIsCanShow(int id, bool withTips);
    bool onFreshHolyPet(const LogicEventArgs& args);
    void closeView(float);
    bool onEnhanceInfoUpdate(const LogicEventArgs& args);
    // The site from the pet's record, the list, its rows and the chosen holy pet (kept while it
    // is listed, else chosen as at opening).
    void drawWindow();
    bool onPetUpGuideClicked(const LogicEventArgs& args);

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void scrollViewDidScroll(engine::ui::TableView*) override {}
    void scrollViewDidZoom(engine::ui::TableView*) override {}
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) override {}
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;

    const std::vector<int>& candidates() const { return m_candidates; }
    int selectedId() const { return m_selectedId; }
    int currentHolyPet() const { return m_currentHolyPet; }
    engine::ui::TableView* table() const { return m_table; }
    engine::Node* layoutRoot() const { return m_root; }

private:
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    SwitchAccessoryPet() { m_tabSelect.fill(-1); }

    void select(int id);
    void redrawRows();
    // The candidates from the store, in their order; `quiet` logs no missing record again.
    void listCandidates(bool quiet);
    void leave();

    engine::ui::TableView* m_table = nullptr;
    engine::Node* m_root = nullptr;
    engine::Node* m_detail = nullptr;
    int m_tab = 0;
    int m_shownId = -1;
    int m_petId = -1;
    ui::common::Asker m_asker{"SwitchAccessoryPet", this};
    int m_site = -1;
    int m_selectedId = -1;
    // The holy pet the player picked in the list, 0 before any pick.
    int m_chosenId = 0;
    std::map<int, std::vector<int>> m_relations;
    std::vector<int> m_candidates;
    int m_currentHolyPet = 0;
    std::array<int, 5> m_tabSelect{};
    int m_siteLevel = -1;
    engine::Size m_cellSize;
    bool m_leaving = false;
    ui::common::RedrawDoor m_redraw{this, [this] { drawWindow(); }, {&LogicEventSystem::EnhanceInfoUpdate}};
    ui::common::NoticeDoor m_notices{this};
};
