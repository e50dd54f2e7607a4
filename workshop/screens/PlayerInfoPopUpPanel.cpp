/*
 * Drives one popup in three modes: writing a dynamic, changing the announcement, and switching two
 * privacy settings. showPanel picks the mode and fills the matching part of the layout. The two
 * text modes share one input field and one length limiter, and send their text on confirm, closing
 * when the send succeeds. The settings mode keeps its switches in two flags and sends them once,
 * on closing, if they differ from the stored state. Quick texts fill the same input field from a
 * bubble list.
 */
#include "workshop/screens/PlayerInfoPopUpPanel.h"

#include <charconv>

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WorkshopFeatureCalls.h"
#include "util/TextFormatUtil.h"
#include "workshop/model/CreativePlayerInfoMgr.h"
#include "workshop/screens/CreativePlayerInfoView.h"

namespace me = pto::mapeditor;

namespace {

constexpr const char* kPopupField = "Root/Wnd/InputField";
constexpr const char* kPopupQuick = "Root/Wnd/InputField/Btn_Quick";
constexpr const char* kPopupBubble = "Root/Wnd/InputField/Btn_Quick/Bubble";
constexpr int kDynamicQuickList = 1;  // the chat store's second quick list

ui::neighbours::WorkshopFeatureCalls& workshopFeatures() {
    return ui::neighbours::Neighbour<ui::neighbours::WorkshopFeatureCalls>::get();
}

// A limit row that holds no positive number leaves the fixed limit.
int popupLimitSetting(int row) {
    const auto* r = zeph::xconf::TableConfigs::get<config::common::SvrGameConfig>(row);
    if (r == nullptr) return PlayerInfoPopUpPanel::kDefaultTextLimit;
    int limit = 0;
    const std::string& v = r->Value;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), limit);
    // from_chars stops quietly at the first character that is no digit, so the end pointer is
    // compared too; otherwise "50a" would pass as 50. A number too large for int is reported
    // through ec.
    if (ec != std::errc() || end != v.data() + v.size() || limit < 1) {
        engine::log("PlayerInfoPopUpPanel: setting %d is no length (%s); the limit stays %d", row, v.c_str(),
                    PlayerInfoPopUpPanel::kDefaultTextLimit);
        return PlayerInfoPopUpPanel::kDefaultTextLimit;
    }
    return limit;
}

}  // namespace

PlayerInfoPopUpPanel* PlayerInfoPopUpPanel::create() { return engine::createObject<PlayerInfoPopUpPanel>(); }

// A layout that does not load still returns true: the panel then exists with a null rootNode and
// inputField, and without button or back key handlers.
bool PlayerInfoPopUpPanel::init() {
    if (!engine::Layer::init()) return false;
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("PlayerInfoPopUpPanel: %s does not load", kLayout);
        return true;
    }
    addChild(rootNode);
    inputField = nodes::childAs<engine::ui::TextField>(rootNode, std::string(kPopupField) + "/Input/Field");
    nodes::bindTouchAt(rootNode, "Root/Wnd/Btn_Close",
                       [this](engine::Ref* s, engine::ui::TouchEventType t) { onClickCloseButton(s, t); });
    workshop::kit::bindEnded(rootNode, kPopupQuick, [this](engine::Ref* s) { onClickQuickDynamicBtn(s); });
    m_redraw.open();
    // The back key takes the same way out as the close button, so changed settings are sent here
    // too. It passes Ended because the handler ignores other touch types.
    ui::common::addBackKeyListener(this, [this] { onClickCloseButton(this, engine::ui::TouchEventType::Ended); });
    return true;
}

void PlayerInfoPopUpPanel::close() {
    // The parent test makes a second close do nothing. Removal can destroy the panel, so callers
    // do this last.
    if (getParent() != nullptr) removeFromParentAndCleanup(true);
}

void PlayerInfoPopUpPanel::initMapInfo(uint64_t id) {
    // Id 0 stands for no map and is ignored, so it does not clear a map set before. A nonzero
    // mapId later goes out with the published text.
    if (id == 0) return;
    mapId = id;
    nodes::setTextAt(rootNode, std::string(kPopupField) + "/Tips", nodes::text(kMapDynamicTips));
    if (inputField != nullptr) inputField->setPlaceHolder(nodes::text(kMapPlaceholder));
}

void PlayerInfoPopUpPanel::showPanel(PANELTYPE type) {
    // Stored before the page is built: initEditPanel calls confirmButton, which reads panelType to
    // find the button that the length limit governs.
    panelType = type;
    if (type == PANEL_SETTING) {
        initSettingPanel();
        nodes::showAt(rootNode, kPopupField, false);
        nodes::showAt(rootNode, "Root/Wnd/Setting", true);
    } else {
        initEditPanel(type);
        nodes::showAt(rootNode, kPopupField, true);
        nodes::showAt(rootNode, "Root/Wnd/Setting", false);
    }
    if (type != PANEL_DYNAMIC) {
        nodes::showAt(rootNode, kPopupQuick, false);
        return;
    }
    // The quick texts are offered just for a dynamic about a map, so mapId must already be set
    // when this runs, or the button stays hidden.
    nodes::showAt(rootNode, kPopupQuick, mapId != 0);
    m_redraw.redraw();
}

engine::Node* PlayerInfoPopUpPanel::confirmButton() const {
    const std::string field = kPopupField;
    switch (panelType) {
        case PANEL_ANNOUNCEMENT: return nodes::child(rootNode, field + "/Btn_Yes");
        // The path must match the layout's node name, so the spelling "Btn_Yse" has to stay the
        // same here and in initEditPanel.
        case PANEL_DYNAMIC: return nodes::child(rootNode, field + "/DoubleButton/Btn_Yse");
        default: return nullptr;
    }
}

// A dynamic gets the Cancel and confirm pair, an announcement the single Btn_Yes; one flag shows
// one set and hides the other. The text limit also comes from a different setting row for each.
void PlayerInfoPopUpPanel::initEditPanel(PANELTYPE type) {
    const std::string field = kPopupField;
    const bool dynamic = type == PANEL_DYNAMIC;
    nodes::setTextAt(rootNode, "Root/Wnd/Title", workshop::creator::pageText(dynamic ? kDynamicTitle : kAnnouncementTitle));
    nodes::setTextAt(rootNode, field + "/Tips", workshop::creator::pageText(dynamic ? kDynamicTips : kAnnouncementTips));
    nodes::showAt(rootNode, field + "/DoubleButton/Btn_Cancel", dynamic);
    nodes::showAt(rootNode, field + "/DoubleButton/Btn_Yse", dynamic);
    nodes::showAt(rootNode, field + "/Btn_Yes", !dynamic);
    if (dynamic) {
        nodes::bindTouchAt(rootNode, field + "/DoubleButton/Btn_Cancel",
                           [this](engine::Ref* s, engine::ui::TouchEventType t) { onClickCloseButton(s, t); });
        workshop::kit::bindEnded(rootNode, field + "/DoubleButton/Btn_Yse", [this](engine::Ref* s) { onClickPublishBtn(s); });
        textLimit = popupLimitSetting(kDynamicLimitSetting);
    } else {
        workshop::kit::bindEnded(rootNode, field + "/Btn_Yes", [this](engine::Ref* s) { onModifyAnnoucement(s); });
        textLimit = popupLimitSetting(kAnnouncementLimitSetting);
        const std::string& notice = CreativePlayerInfoMgr::Instance().m_ownInfo.bulletin;
        // The current bulletin appears as the placeholder, not as the field's text, so the field's
        // own string stays as it was until the player types.
        if (inputField != nullptr) inputField->setPlaceHolder(notice.empty() ? workshop::creator::pageText(kEmptyNoticeText) : notice);
    }
    limitTipsText = nodes::childAs<engine::ui::Text>(rootNode, field + "/LimitTips");
    // Attached after textLimit and panelType are set, since both the limit and the confirm button
    // passed here depend on the mode.
    limited_.attach(inputField, limitTipsText, confirmButton(), textLimit, kLimitText);
    limited_.setOverTip(kOverLimitText);
    if (inputField != nullptr)
        inputField->addEventListener([this](engine::Ref*, engine::ui::TextField::EventType) { onTextFieldEvent(); });
    nodes::showAt(rootNode, "Root/Wnd/Main/Tips", false);
}

void PlayerInfoPopUpPanel::onTextFieldEvent() {
    if (inputField == nullptr || textLimit < 1) return;
    limited_.refresh();
}

// Empty text is refused with a tip, and text over the limit only refreshes the limit display. The
// panel closes when the send succeeds; otherwise it stays open with the text still in the field.
void PlayerInfoPopUpPanel::onClickPublishBtn(engine::Ref*) {
    const std::string text = inputField != nullptr ? inputField->getString() : std::string();
    if (text.empty()) {
        workshop::detail::tip(kEmptyDynamicText);
        return;
    }
    // A chosen quick text fills the field without a field event: the limit is asked again.
    if (!limited_.fits()) {
        onTextFieldEvent();
        return;
    }
    me::CPublishMsg m;
    m.set_publishtype(me::PublishType_1);
    m.set_context(text);
    // Without a map the field is left unset in the message, not written as 0.
    if (mapId != 0) m.set_mapid(mapId);
    if (workshop::creator::sendOrTip(m)) close();
}

// Unlike publishing, this does not refuse an empty text: it goes out as an empty bulletin. The
// length limit still applies.
void PlayerInfoPopUpPanel::onModifyAnnoucement(engine::Ref*) {
    if (!limited_.fits()) {
        onTextFieldEvent();
        return;
    }
    me::CSetBulletin m;
    m.set_buttetin(inputField != nullptr ? inputField->getString() : std::string());
    if (workshop::creator::sendOrTip(m)) close();
}

void PlayerInfoPopUpPanel::initSettingPanel() {
    nodes::setTextAt(rootNode, "Root/Wnd/Title", workshop::creator::pageText(kSettingTitle));
    const int s = CreativePlayerInfoMgr::Instance().getPrivateSetting();
    subscribePrivate = workshop::creator::subscriptionsPublic(s);
    // Bit 2 of the stored state holds the second switch: a state of 3 gives 3 & 2 = 2, so it is
    // on; a state of 1 gives 0, so it is off. The first switch is read through the creator helper.
    dynamicPrivate = (s & 2) != 0;
    // The number names the layout cell and also becomes the switch's tag, by which the click
    // handler tells the two flags apart: 1 is subscribePrivate, 2 is dynamicPrivate.
    const std::pair<int, bool> rows[] = {{1, subscribePrivate}, {2, dynamicPrivate}};
    for (const auto& [tag, on] : rows) {
        engine::Node* sw = nodes::child(rootNode, "Root/Wnd/Setting/Cell_" + std::to_string(tag) + "/Btn_Switch");
        if (sw == nullptr) continue;
        sw->setTag(tag);
        workshop::kit::bindEnded(sw, [this](engine::Ref* x) { onClickPrivateSettingBtn(x); });
        nodes::showAt(sw, "On", on);
        nodes::showAt(sw, "Off", !on);
    }
}

void PlayerInfoPopUpPanel::onClickPrivateSettingBtn(engine::Ref* sender) {
    auto* sw = dynamic_cast<engine::Node*>(sender);
    if (sw == nullptr) return;
    // A reference, so the flip below writes the member itself. The nodes are drawn from the old
    // value first: with true, On is hidden and Off shown, and then the flag turns false. Nothing
    // is sent until the popup closes.
    bool& value = sw->getTag() == 1 ? subscribePrivate : dynamicPrivate;
    nodes::showAt(sw, "On", !value);
    nodes::showAt(sw, "Off", value);
    value = !value;
}

void PlayerInfoPopUpPanel::onClickCloseButton(engine::Ref*, engine::ui::TouchEventType touchType) {
    if (touchType != engine::ui::TouchEventType::Ended) return;
    if (panelType == PANEL_SETTING) {
        const int stored = CreativePlayerInfoMgr::Instance().getPrivateSetting();
        // The new state is built from the stored one and the two flags, then compared with it, so
        // a popup closed without a net change sends nothing. Flipping a switch twice counts as no
        // change.
        const int state = workshop::creator::privacyState(stored, subscribePrivate, dynamicPrivate);
        if (state != stored) {
            me::CSetCustomMapState m;
            m.set_openstate(state);
            // The popup closes all the same, so it can always be left.
            workshop::creator::sendOrTip(m);
        }
    }
    close();
}

void PlayerInfoPopUpPanel::onClickQuickDynamicBtn(engine::Ref*) {
    m_bubbleOpen = !m_bubbleOpen;
    m_redraw.redraw();
}

// Shows or hides the bubble on every call but rebuilds its cells only when needed. The two
// template cells are kept hidden, and visible clones of them go into the list.
void PlayerInfoPopUpPanel::initQuickDynamicList() {
    engine::Node* bubble = nodes::child(rootNode, kPopupBubble);
    nodes::show(bubble, m_bubbleOpen);
    auto* templ = nodes::childAs<engine::ui::Widget>(bubble, "Cell/Cell_1");
    auto* list = nodes::childAs<engine::ui::ListView>(bubble, "List");
    nodes::show(templ, false);
    if (auto* edit = nodes::child(bubble, "Cell/Cell_Edit")) edit->setVisible(false);
    if (list == nullptr) return;
    // The lines are built again only when the store's differ from those drawn: a pick's own
    // press closes the bubble without taking its cell away under it.
    const std::vector<std::string> lines = workshopFeatures().dynamicQuickTexts();
    // m_linesBuilt tells "never built" from "built with no lines". Without it an empty store would
    // equal the initially empty m_lines, and the edit cell would never be added.
    if (m_linesBuilt && lines == m_lines) return;
    m_linesBuilt = true;
    m_lines = lines;
    list->removeAllItems();
    if (templ != nullptr)
        for (const std::string& text : lines) {
            engine::ui::Widget* cell = templ->clone();
            cell->setVisible(true);
            nodes::setTextAt(cell, "Tag", text);
            workshop::kit::bindEnded(cell, [this](engine::Ref* s) { onSelectDynamicExample(s); });
            list->pushBackCustomItem(cell);
        }
    // The edit cell is appended after the texts and does not depend on them: three lines give four
    // cells, and no lines still give this one.
    if (auto* edit = nodes::childAs<engine::ui::Widget>(bubble, "Cell/Cell_Edit")) {
        engine::ui::Widget* cell = edit->clone();
        cell->setVisible(true);
        workshop::kit::bindEnded(cell, [this](engine::Ref* s) { onClickEditQuickDynamicBtn(s); });
        list->pushBackCustomItem(cell);
    }
}

// Replaces the field's whole text with the line shown on the cell, then closes the bubble. Nothing
// is published yet; the player can still change the text.
void PlayerInfoPopUpPanel::onSelectDynamicExample(engine::Ref* cell) {
    auto* n = dynamic_cast<engine::Node*>(cell);
    if (inputField != nullptr && n != nullptr) inputField->setString(nodes::getText(nodes::child(n, "Tag")));
    m_bubbleOpen = false;
    m_redraw.redraw();
}

void PlayerInfoPopUpPanel::onClickEditQuickDynamicBtn(engine::Ref*) {
    // The second argument picks the dynamic quick texts. A null editor adds no window.
    if (engine::Node* editor = workshopFeatures().createQuickMsgEdit(this, kDynamicQuickList))
        workshop::kit::addWindow(this, editor, "ChatQuickMsgEdit", 0);
}
