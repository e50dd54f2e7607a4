#pragma once

// The author's ranking settings of an uploaded map: whether the ranking is open, its name and
// whether wins count. Each setting shows the player's edit, else what the workshop's index holds
// for the map at each draw; Confirm sends all three in one CSetMapRank; Cancel sends nothing.
// Also the ranking rules popup the ranking tab opens.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "data/Neighbours.h"
#include "ui/common/RedrawDoor.h"

#include "engine/MeantPresses.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "ui/common/NoticeDoor.h"
#include "workshop/ui/ValueEditPanels.h"


namespace pto::mapeditor {
class CSetMapRank;
}

class MapRankingSettingPanel : public engine::Layer, public engine::MeantPresses {
public:
    static constexpr const char* kChildName = "MapRankingSettingPanel";
    static constexpr const char* kLayout = "Gui/CreativeWorkshop_RankList_Setting.csb";
    static constexpr const char* kLayoutName = "RankListSetting";
    static constexpr const char* kRulesName = "CommonRulerTipsView";
    static constexpr int kOpenParam = 200000383;
    static constexpr int kWinsParam = 300000382;
    static constexpr int kNameParam = 400000384;
    static constexpr int kWinsUpdateType = 19;
    static constexpr int kRulesTips = 301;
    static constexpr int kRulesLevelSetting = 8540240;  // the fight level the rules name

    // On the map of the page that opens it.
    static MapRankingSettingPanel* create(const data::WorkshopMapPick& map);
    explicit MapRankingSettingPanel(const data::WorkshopMapPick& map) : map_(map), mapId_(map.mapId) {}
    ~MapRankingSettingPanel() override;

    bool init() override;

    void onClickEnumBtn(engine::Ref* sender);
    void onClickConfirmBtn(engine::Ref* sender);
    bool onTextValueEditComplete(const LogicEventArgs& args);
    bool onEnumValueEditComplete(const LogicEventArgs& args);
    // The open switch's press is told by what it set: a copy opened on other settings sets the
    // same, where its own toggle would set the other.
    std::string meaningOfPress(const engine::Node* widget) const override;
    bool pressMeaning(const std::string& meaning) override;

    // Adds the rules popup of `tipsId` to `parent` as "CommonRulerTipsView", with "#1" of its
    // text the level name of the rules' setting (unfilled when the setting or its level is missing).
    static void showRankingRulesTips(engine::Node* parent, int tipsId);

    engine::Node* rootNode() const { return rootNode_; }
    int winSwitchIndex = 0;
    // Sends the setting for the page that opened the panel, which follows its answer; false
    // when refused. Unset: sent as is.
    std::function<bool(const pto::mapeditor::CSetMapRank&)> send;

private:
    enum class Editor { None, Name, WinSwitch };
    // True while `kind`'s editor the panel opened is still its "ValueEditPanel" child.
    bool ownEditor(Editor kind) const;
    void openEditor(ValueEditPanelBase* editor, Editor kind);
    void close();
    // The three settings: each the player's edit, else the index's record of the map now.
    void drawSettings();

    engine::Node* rootNode_ = nullptr;
    // The map whose settings it shows: the page's.
    data::WorkshopMapPick map_;
    uint64_t mapId_ = 0;
    // What the player changed and not confirmed yet.
    std::optional<bool> openEdit_;
    std::optional<std::string> nameEdit_;
    std::optional<int> winsEdit_;
    // What the value editors it opens tell when they close.
    ui::common::NoticeDoor notices_{this};
    engine::RefPtr<ValueEditPanelBase> editor_;
    Editor editorKind_ = Editor::None;
    ui::common::RedrawDoor redraw_{this, [this] { drawSettings(); }, {&LogicEventSystem::WorkshopDataUpdate}};
};
