#pragma once

// The lobby's season map preview: one page per rank tier band with the maps' new skills,
// items and scenes at that band and the band's fight reward box, which the player opens once
// the server unlocked it; from here the rules and the season detail window open.

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "ui/common/RedrawDoor.h"

namespace engine::ui {
class PageView;
class ListView;
}
namespace config::fight {
struct FightRewardBoxConfig;
}

class SeasonMapInfoHUD : public engine::Layer {
public:
    static constexpr const char* kClassName = "SeasonMapInfoHUD";
    static constexpr const char* kLayout = "Gui/BattleMapInfo.csb";
    static constexpr const char* kRulesName = "CommonRulerTipsView";
    static constexpr int kRules = 106;
    static constexpr int kTextLocked = 11529;
    static constexpr int kTextOpened = 11530;
    static constexpr float kScrollThreshold = 80.f;

    static SeasonMapInfoHUD* create();
    bool init() override;

    void initAllConfigInfo();
    void show();
    void hide();
    void refreshPageView(int page, bool force);
    // The one draw of the shown page's lists and its box: through the redraw door, on every
    // fight box change and after a page turn.
    void refreshInfoList();
    void refreshRewardBtn();

    void onClickClose(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickOpenSeason(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRecieveButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRulerButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickLeft(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRight(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCellDetail(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickReWardCellDetail(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* root() const { return m_root; }
    engine::ui::PageView* pageView() const { return m_pageView; }
    int shownPage() const { return m_shownPage; }
    int playerPage() const { return m_playerPage; }
    const std::vector<std::string>& tierImages() const { return m_tierImages; }

private:
    void resetPageViewCell(engine::Node* pageTemplate);
    void fillPage(engine::Node* page, int index);
    void fillElementList(engine::ui::ListView* list, int type);
    void fillRewardList();
    // The box record paired with the shown page, or null.
    const config::fight::FightRewardBoxConfig* shownBox() const;
    void showDetail(const std::string& title, const std::string& text, const std::string& icon);

    engine::Node* m_root = nullptr;
    engine::ui::PageView* m_pageView = nullptr;
    engine::ui::ListView* m_lists[4] = {nullptr, nullptr, nullptr, nullptr};
    engine::Node* m_rowTemplate = nullptr;
    bool m_listsReady = false;
    bool m_built = false;
    std::vector<int> m_elementIds;
    std::vector<int> m_boxIds;
    std::vector<std::string> m_tierImages;
    int m_playerPage = 0;
    int m_shownPage = 0;
    ui::common::RedrawDoor m_redraw{this, [this] { refreshInfoList(); }, {&LogicEventSystem::FightRewardBoxSync}};
};
