#pragma once

// The time-limited modes: up to three mode buttons, each open, opening later (with a
// countdown) or closed, with today's first-win rewards; an open mode opens a team room on its
// map. The open times are the server's map open information, asked for at opening, drawn
// through the redraw door on each of its updates; the server's word that they changed (code 19)
// asks for them again.

#include <map>
#include <set>
#include <string>

#include "data/clock/CTimeMgr.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

namespace config::activity {
struct ActivityGameOpenConfig;
}

class SelectGame_ExtraPlay : public engine::Layer {
public:
    static constexpr const char* kClassName = "SelectGame_ExtraPlay";
    static constexpr const char* kLayout = "Gui/SelectGame.csb";
    static constexpr const char* kRulesName = "CommonRulerTipsView";
    static constexpr int kButtons = 3;
    // A countdown that ran out and was handled. Until then the seconds left at the last step.
    static constexpr int kSpent = -999;
    static constexpr int kErrorResend = 19;
    static constexpr int kTextMatching = 2603;
    static constexpr int kTextClosed = 115;

    static SelectGame_ExtraPlay* create();

    bool initLayer();
    void initData();
    void setBtnUI();
    void updateTimes(float dt);
    void setFirstWinUI(engine::Node* button, int mapId);
    void showFirstReward(int mapId, bool visible);

    void onClickGameButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickGameTipsButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRewardButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickBtnCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSpaceButton(engine::Ref* sender, engine::ui::TouchEventType type);

    void onMapOpenInfo();
    void processSErrorCode(int errorCode);

    // The rule of a tips button's tag; 0 for a tag without one.
    static int ruleOf(int tag);

    engine::Node* root() const { return m_root; }
    const std::map<int, int>& secondsToOpen() const { return m_toOpen; }
    const std::map<int, int>& secondsToClose() const { return m_toClose; }
    const std::set<int>& modes() const { return m_modes; }

private:
    engine::Node* button(int i) const;
    void sendMapOpenInfo();

    // What the layout shows of a mode button before any open information: a mode the server
    // stops listing is drawn so again, as a window opened now draws it.
    struct LayoutLook {
        bool closeShown = false;
        std::string timeText;
        bool firstWinShown = false;
        bool tipsShown = false;
    };
    void drawAsLayout(engine::Node* button, const LayoutLook& look);

    engine::Node* m_root = nullptr;
    std::map<int, LayoutLook> m_layoutLooks;
    std::set<int> m_modes;
    std::map<int, SOpenInfo> m_openInfos;
    std::map<int, int> m_toOpen;
    std::map<int, int> m_toClose;
    std::map<int, const config::activity::ActivityGameOpenConfig*> m_firstWins;
    // The modes whose first-win tips the player opened (their reward press), listed or not then:
    // a listed mode shows them at each draw, so the server's list dropping and bringing it back
    // leaves them as the player left them.
    std::set<int> m_tipsOpened;
    // The open times as the store holds them, counted to by the server's clock.
    ui::common::RedrawDoor m_redraw{
        this, [this] { onMapOpenInfo(); }, {&LogicEventSystem::MapOpenInfoUpdate, &LogicEventSystem::ServerTimeSync}};
    ui::common::NoticeDoor m_notices{this};
};
