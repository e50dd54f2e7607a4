/*
 * Shows a map's ranking settings (open or closed, name, whether wins count) and sends the player's
 * changes. Edits are kept in optionals laid over the stored values: drawSettings shows an edit
 * where there is one and the index's value otherwise. The name and the win switch are changed in
 * child editors, whose results arrive as logic events and are taken only while the panel's own
 * editor of that kind is open. Confirming reads the drawn widgets back into one message, so what
 * is sent is what is shown, and the panel closes once the send is accepted.
 */
#include "workshop/screens/MapRankingSettingPanel.h"

#include <cstdint>
#include <optional>
#include <string>

#include "config/TableConfigs.h"
#include "config/fight/FightLevelRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "data/LogicLink.h"
#include "data/ServerSettings.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/ConfirmRecheck.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WorkshopFeatureCalls.h"
#include "workshop/screens/CustomMapDetailInfoHUD.h"
#include "workshop/screens/DetailPageParts.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

namespace cfg = config::mapeditor;
namespace dp = workshop::detail;

// The row with this id in T's config table; callers check for null before using it.
template <class T>
const T* param(int id) {
    return zeph::xconf::TableConfigs::get<T>(id);
}

// The display text of choice `index` of the win-switch row; none outside its choices.
std::optional<std::string> winChoice(int index) {
    // The index may come from an editor's event, so both ends are checked, and so is an empty
    // slot. With two choices, 0 and 1 give their labels while -1 and 2 give none.
    const auto* row = param<cfg::EnumTypeParamConfig>(MapRankingSettingPanel::kWinsParam);
    if (row == nullptr || index < 0 || index >= static_cast<int>(row->Choices.size()) || row->Choices[static_cast<std::size_t>(index)] == nullptr)
        return std::nullopt;
    return std::string(row->Choices[static_cast<std::size_t>(index)]->Label);
}

// The translated name of the fight level the rules' setting names.
std::optional<std::string> rulesLevelName() {
    const std::string* v = data::serverSetting(MapRankingSettingPanel::kRulesLevelSetting);
    if (v == nullptr) return std::nullopt;
    // Computed in 64 bits so that the range check sees the true value. A setting of 3 gives 3 *
    // 10000 + 220 = 30220; a setting of 300000 gives 3000000220, which is above INT32_MAX and
    // yields no name instead of a wrapped id.
    const int64_t id = int64_t{util::textToInt(*v)} * 10000 + 220;
    if (id < INT32_MIN || id > INT32_MAX) return std::nullopt;
    const auto* level = zeph::xconf::TableConfigs::get<config::fight::FightLevelConfig>(static_cast<int>(id));
    if (level == nullptr) return std::nullopt;
    return std::string(level->Name);
}

}  // namespace

MapRankingSettingPanel* MapRankingSettingPanel::create(const data::WorkshopMapPick& map) {
    return engine::createObject<MapRankingSettingPanel>(map);
}

MapRankingSettingPanel::~MapRankingSettingPanel() = default;

bool MapRankingSettingPanel::init() {
    if (!engine::Layer::init()) return false;
    notices_.onEvent(&LogicEventSystem::TextValueEditComplete, [this](const LogicEventArgs& a) { onTextValueEditComplete(a); });
    notices_.onEvent(&LogicEventSystem::EnumValueEditComplete, [this](const LogicEventArgs& a) { onEnumValueEditComplete(a); });
    rootNode_ = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode_ == nullptr) {
        engine::log("MapRankingSettingPanel: %s does not load", kLayout);
        // The panel still exists without its layout, only empty, which is why drawSettings and
        // meaningOfPress test rootNode_ for null.
        return true;
    }
    addChild(rootNode_, 0, kLayoutName);
    if (auto* check = nodes::childAs<engine::ui::CheckBox>(rootNode_, "Root/Set_1/Check"))
        check->addEventListener([this](engine::Ref* s, engine::ui::CheckBox::EventType) {
            // From the first press on, the box's state counts as an edit, so later redraws keep it
            // rather than return to the stored value.
            if (auto* box = dynamic_cast<engine::ui::CheckBox*>(s)) openEdit_ = box->isSelected();
        });
    if (auto* cancel = nodes::childAs<engine::ui::Widget>(rootNode_, "Root/Btn_Cancel"))
        cancel->addClickEventListener([this](engine::Ref*) { close(); });
    if (auto* hot = nodes::childAs<engine::ui::Widget>(rootNode_, "Root/Set_3/Btn_Hot")) {
        hot->setTag(kWinsUpdateType);
        hot->addClickEventListener([this](engine::Ref* s) { onClickEnumBtn(s); });
    }
    if (auto* info = nodes::childAs<engine::ui::Widget>(rootNode_, "Root/Btn_Info"))
        info->addClickEventListener([this](engine::Ref*) { showRankingRulesTips(this, kRulesTips); });
    if (auto* name = nodes::childAs<engine::ui::Widget>(rootNode_, "Root/Set_2/Btn_Hot"))
        name->addClickEventListener([this](engine::Ref*) {
            // The stored name, not what the panel shows after an edit; the row's texts its own.
            TextValueEditPanel* editor = ui::neighbours::openWindow<TextValueEditPanel>(
                this,
                [](int rowId, const std::string& start) -> TextValueEditPanel* {
                    const auto* row = param<cfg::TextTypeParamConfig>(rowId);
                    if (row == nullptr) {
                        engine::log("MapRankingSettingPanel: the tables hold no text row %d for the name", rowId);
                        return nullptr;
                    }
                    // The row's texts are copied into strings for the editor, which starts with
                    // the stored name and gets the row's length limit.
                    TextValueEditPanel* made = TextValueEditPanel::create();
                    if (made != nullptr)
                        made->initLayer(start, std::string(row->Name), std::string(row->Desc),
                                        std::string(row->DefaultText), row->MaxChars);
                    return made;
                },
                kNameParam, dp::mgr().View(map_).rankingName());
            if (editor == nullptr) return;
            openEditor(editor, Editor::Name);
        });
    if (auto* confirm = nodes::childAs<engine::ui::Widget>(rootNode_, "Root/Btn_Confirm"))
        confirm->addClickEventListener([this](engine::Ref* s) { onClickConfirmBtn(s); });
    // The back key does the same as the cancel button: the panel goes and its unsent edits with
    // it.
    ui::common::addBackKeyListener(this, [this] { close(); });
    // Opened last, when the layout is attached and its widgets can be found.
    redraw_.open();
    return true;
}

namespace {
// meaningOfPress hands these words out and pressMeaning compares against the same constants, so
// the two must stay in step.
constexpr const char* kRankingOpened = "ranking opened";
constexpr const char* kRankingClosed = "ranking closed";
}  // namespace

// Puts a press on the open check box into words, taken from the state the box was left in. Another
// widget, or a box not pressed yet, gives an empty string.
std::string MapRankingSettingPanel::meaningOfPress(const engine::Node* widget) const {
    if (!openEdit_ || rootNode_ == nullptr || widget != nodes::child(rootNode_, "Root/Set_1/Check")) return "";
    return *openEdit_ ? kRankingOpened : kRankingClosed;
}

// Sets the state the words name rather than toggling it, so applying the same words twice leaves
// the same result. Other words are refused with false and change nothing.
bool MapRankingSettingPanel::pressMeaning(const std::string& meaning) {
    if (meaning != kRankingOpened && meaning != kRankingClosed) return false;
    openEdit_ = meaning == kRankingOpened;
    redraw_.redraw();
    return true;
}

void MapRankingSettingPanel::drawSettings() {
    if (rootNode_ == nullptr) return;
    // Looked up anew at each draw, so fields without an edit follow the index.
    const WorkshopMgr::VersionView view = dp::mgr().View(map_);
    if (auto* check = nodes::childAs<engine::ui::CheckBox>(rootNode_, "Root/Set_1/Check"))
        check->setSelected(openEdit_.value_or(view.rankingOpen()));
    nodes::setTextAt(rootNode_, "Root/Set_2/Value", nameEdit_.value_or(view.rankingName()));
    // The choice goes two ways from here: the member tells onClickEnumBtn which choice to
    // preselect, and the node's tag tells the confirm what to send. If the stored setting counts
    // wins (1) and the player chose 0, the edit wins: the tag is 0 and the message says false.
    winSwitchIndex = winsEdit_.value_or(view.rankingCountsWins() ? 1 : 0);
    if (engine::Node* value = nodes::child(rootNode_, "Root/Set_3/Value")) {
        // An index without a label leaves the old text in place, but the tag below is still set.
        if (const auto text = winChoice(winSwitchIndex)) nodes::setText(value, *text);
        value->setTag(winSwitchIndex);
    }
}

// Both kinds of editor share one child name, so an earlier one is removed first and at most one is
// open. The pointer and kind recorded here are what ownEditor checks when a result arrives.
void MapRankingSettingPanel::openEditor(ValueEditPanelBase* editor, Editor kind) {
    removeChildByName(ValueEditPanelBase::kChildName, true);
    addChild(editor, 0, ValueEditPanelBase::kChildName);
    editor_ = editor;
    editorKind_ = kind;
}

// The completion events reach the panel through the event system, not from the editor directly. A
// result is accepted only if the last editor opened is of the expected kind, is still a child of
// this panel and is the one found under the shared name.
bool MapRankingSettingPanel::ownEditor(Editor kind) const {
    return editor_ && editorKind_ == kind && editor_->getParent() == this &&
           getChildByName(ValueEditPanelBase::kChildName) == editor_.get();
}

void MapRankingSettingPanel::onClickEnumBtn(engine::Ref*) {
    // Opened on the row and the choice shown now; its choices and texts are the row's own.
    EnumValueEditPanel* editor = ui::neighbours::openWindow<EnumValueEditPanel>(
        this,
        [](int rowId, int selected) -> EnumValueEditPanel* {
            const auto* row = param<cfg::EnumTypeParamConfig>(rowId);
            if (row == nullptr) {
                engine::log("MapRankingSettingPanel: the tables hold no choice row %d for the wins", rowId);
                return nullptr;
            }
            EnumValueEditPanel* made = EnumValueEditPanel::create();
            if (made == nullptr) return nullptr;
            made->initLayer(std::string(row->Name), std::string(row->Desc), row->MaxSelect);
            // An empty slot is added as a blank label, not skipped, so that a choice's position in
            // the editor stays equal to its index in the row.
            for (const auto& choice : row->Choices)
                made->addEnumValue(choice != nullptr ? std::string(choice->Label) : "", false);
            made->addSelectedValue(selected, false);
            made->addDefaultValue(row->DefaultIndex);
            // Called after the choices, the selection and the default have all been set.
            made->refreshLayer();
            return made;
        },
        kWinsParam, winSwitchIndex);
    if (editor == nullptr) return;
    openEditor(editor, Editor::WinSwitch);
}

bool MapRankingSettingPanel::onTextValueEditComplete(const LogicEventArgs& args) {
    // An event of another type, or one that arrives while no name editor of this panel is open,
    // changes nothing.
    const auto* e = dynamic_cast<const StringArgs*>(&args);
    if (e == nullptr || !ownEditor(Editor::Name)) return true;
    nameEdit_ = e->text;
    redraw_.redraw();
    return true;
}

bool MapRankingSettingPanel::onEnumValueEditComplete(const LogicEventArgs& args) {
    const auto* e = dynamic_cast<const IntArrayArgs*>(&args);
    if (e == nullptr || !ownEditor(Editor::WinSwitch)) return true;
    if (e->values.empty()) {
        engine::log("MapRankingSettingPanel: a win-switch result without a choice is ignored");
        return true;
    }
    // Only the first selected value counts, since the win switch holds a single choice.
    const int i = e->values.front();
    engine::Node* value = nodes::child(rootNode_, "Root/Set_3/Value");
    if (value == nullptr || param<cfg::EnumTypeParamConfig>(kWinsParam) == nullptr) return true;
    // Checked before it is stored, so winsEdit_ only takes an index that has a label to show.
    const auto text = winChoice(i);
    if (!text) {
        engine::log("MapRankingSettingPanel: win-switch choice %d is not one of the row's; ignored", i);
        return true;
    }
    winsEdit_ = i;
    redraw_.redraw();
    return true;
}

void MapRankingSettingPanel::onClickConfirmBtn(engine::Ref*) {
    // The settings shown are of the map current at the opening: another page that took its
    // place since would have them sent for its own map.
    const uint64_t mapId = mapId_;
    if (!ui::common::confirmHolds(this, [mapId]() -> std::string {
            const WorkshopMgr::MapInfo* now = dp::mgr().m_pCurMapInfo;
            return now != nullptr && now->mapid() == mapId ? "" : "the map of these settings is no longer shown";
        }))
        return;
    // The values come from the widgets, not from the optionals, so settings the player left alone
    // are sent along with the edited ones. The member `send`, when set, takes the place of the
    // logic link.
    pto::mapeditor::CSetMapRank m;
    m.set_mapid(mapId);
    auto* check = nodes::childAs<engine::ui::CheckBox>(rootNode_, "Root/Set_1/Check");
    m.set_open(check != nullptr && check->isSelected());
    m.set_rankname(nodes::getText(nodes::child(rootNode_, "Root/Set_2/Value")));
    engine::Node* value = nodes::child(rootNode_, "Root/Set_3/Value");
    // The tag written by drawSettings carries the choice: 0 sends false, any other index true, and
    // a missing node false.
    m.set_wininrank(value != nullptr && value->getTag() != 0);
    // A refused send keeps the edits for another try.
    if (!(send ? send(m) : data::LogicLink::send(m))) {
        dp::tip(CustomMapDetailInfoHUD::kSendRefusedText);
        return;
    }
    close();
}

void MapRankingSettingPanel::close() {
    // Holds a reference until the function returns, because removal from the parent may drop the
    // last other one while the panel's own code is still running.
    engine::RefPtr<MapRankingSettingPanel> keep(this);
    removeFromParentAndCleanup(true);
}

// The new tips node is made before the old one is removed, so a failed creation leaves the parent
// as it was. The shared child name keeps repeated presses from stacking several. The level name
// passed on may be absent.
void MapRankingSettingPanel::showRankingRulesTips(engine::Node* parent, int tipsId) {
    if (parent == nullptr) return;
    engine::Node* tips =
        ui::neighbours::Neighbour<ui::neighbours::WorkshopFeatureCalls>::get().createRankingRulesTips(tipsId, rulesLevelName());
    if (tips == nullptr) return;
    parent->removeChildByName(kRulesName, true);
    parent->addChild(tips, 0, kRulesName);
}
