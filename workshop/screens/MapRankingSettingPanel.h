#pragma once

// The author's ranking settings of an uploaded map: whether the ranking is open, its name and
// whether wins count. Edits stay in the widgets until Confirm sends all three in one
// CSetMapRank; Cancel sends nothing. Also the ranking rules popup the ranking tab opens.

#include <cstdint>
#include <functional>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "ui/common/NoticeDoor.h"
#include "workshop/ui/ValueEditPanels.h"


namespace pto::mapeditor {
class CSetMapRank;
}

class MapRankingSettingPanel : public engine::Layer {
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

    static MapRankingSettingPanel* create();
    ~MapRankingSettingPanel() override;

    bool init() override;

    void onClickEnumBtn(engine::Ref* sender);
    void onClickConfirmBtn(engine::Ref* sender);
    bool onTextValueEditComplete(const LogicEventArgs& args);
    bool onEnumValueEditComplete(const LogicEventArgs& args);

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

    engine::Node* rootNode_ = nullptr;
    // The map whose settings it shows: the current one at its opening.
    uint64_t mapId_ = 0;
    // What the value editors it opens tell when they close.
    ui::common::NoticeDoor notices_{this};
    engine::RefPtr<ValueEditPanelBase> editor_;
    Editor editorKind_ = Editor::None;
};
