#pragma once

// The panel on which a player picks the hero to enter a running battle with: the hero list,
// a preview, the teammates' choices and a 15-second countdown that confirms on its own.
// Every change of selection is announced; a confirmation asks for the hero to be added.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "battle/match/PlayerInfoManager.h"
#include "battle/ui/ControlLinks.h"
#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"

namespace engine::ui {
enum class TouchEventType;
}

namespace config::hero {
struct HeroSelectConfig;
}

class SelectHero : public engine::Layer,
                   public ILogicEventHandler,
                   public engine::ui::TableViewDataSource,
                   public engine::ui::TableViewDelegate {
public:
    static constexpr int kMaxHeroes = 20;
    // No camp seats more players; the register refuses a crafted frame's further seats, so the
    // list the panel lays out again at every choice stays short.
    static constexpr std::size_t kMaxTeammates = 12;
    static constexpr float kCountdownSeconds = 15.f;
    // Hero ids the confirmation sends without a chosen hero.
    static constexpr int kAutoRunHeroId = 3000000;
    static constexpr int kDefaultHeroId = 210000;
    static constexpr int kUnavailableText = 65;
    static constexpr int kWaitingText = 302;
    static constexpr int kSendRefusedText = 3004;
    static constexpr const char* kSavedIndexKey = "select_hero_index";

    static SelectHero* createSelectHero();
    ~SelectHero() override;

    bool initSelectHero();
    void show(bool flag);
    void autoSelectHero(bool flag);
    void hide();
    void setSelectIndex(int index);
    void sendSelectIndex(int index);
    void selectedEvent(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickFight(engine::Ref* sender, engine::ui::TouchEventType type);
    void EnableButtons(bool enabled);
    void setText(const std::string& text);
    void update(float dt) override;
    // The own team's list drawn from the register's picks now.
    void updateTeammate();
    // The picks of the own team's seats, in the order they first picked.
    std::vector<SelectTeammateInfo> teammates() const;
    engine::Node* createModel(const std::string& path, int scalePercent);

    bool onSelectHeroEvent(const LogicEventArgs& args);
    bool onSAddHero(const LogicEventArgs& args);

    // The table view's questions and notices.
    void tableCellTouched(engine::ui::TableView* view, engine::ui::TableViewCell* cell) override {}
    void tableCellTouched(engine::ui::TableView* view, engine::ui::TableViewCell* cell, engine::Touch* touch) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* view, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* view, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* view) override;
    void scrollViewDidScroll(engine::ui::TableView* view) override {}
    void scrollViewDidZoom(engine::ui::TableView* view) override {}

    // The star level shown for the hero record at 1-based position `pos`.
    int shownStar(int pos) const;
    // The first available position, 1 when none is.
    int firstAvailable() const;
    // Whether the player can choose the hero at 1-based position `pos`, by the stores now.
    bool availableNow(int pos) const;

    engine::Node* m_rootNode = nullptr;
    float m_countdown = -1.f;
    int m_selectIndex = 1;
    int m_voiceId = 0;
    std::array<bool, kMaxHeroes + 1> m_available{};
    std::vector<ControlLinks::HeroUpgradeInfo> m_heroes;
    engine::ui::TableView* m_tableView = nullptr;
    // A confirmation went out and waits for its answer; a new opening or a refusal clears it.
    bool m_confirmPending = false;

private:
    SelectHero() = default;
    // The whole choice drawn from the hero and enhance stores now: the rows (m_heroes, m_available
    // are this draw's), the chosen hero by its id, the list, the preview. Never acts.
    void drawHeroes();
    // The chosen hero's id; its place is looked up at each draw (0: the first that can be chosen).
    int m_selectedHero = 0;
    std::string m_previewModel;  // the model file the preview shows
    ui::common::RedrawDoor m_redraw{this, [this] { drawHeroes(); },
                                    {&LogicEventSystem::HeroUpgradeUpdate, &LogicEventSystem::EnhanceInfoUpdate}};
    int heroCount() const { return static_cast<int>(m_heroes.size()); }
    const config::hero::HeroSelectConfig* rowAt(int pos) const;
};
