/*
 * Runs three modal popups that edit one value each: a number with a slider and text field, a pick
 * from a list, and a line of text. An open() call looks up the config record, builds the panel
 * from it, and yields null when the record is absent or the layout cannot be set up. The shared
 * base loads the layout, binds the close, OK and reset buttons and hides the three input areas,
 * after which the concrete panel shows its own. Edits stay inside the panel until OK, which fires
 * the matching completion event on the event bus and then closes; closing any other way sends
 * nothing. Reset only refills the input, so it also needs OK to take effect.
 */
#include "workshop/ui/ValueEditPanels.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "data/text/ForbiddenWord.h"
#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/neighbours/WindowOpening.h"
#include "workshop/ui/EditorTouch.h"
#include "util/SaturatingCast.h"
#include "util/TextFormatUtil.h"
#include "workshop/model/WorkshopMgr.h"

using engine::ui::TouchEventType;

namespace {

// Keeps the popup alive through its own removal inside one of its callbacks.
void removeSelf(engine::Node* panel) {
    engine::RefPtr<engine::Node> keep(panel);
    panel->removeFromParentAndCleanup(true);
}

}  // namespace

// ---------------------------------------------------------------- base

bool ValueEditPanelBase::initLayer(ValueType, const std::string& title, const std::string& tips) {
    // A second call succeeds at once, so the layout is not added twice and the handlers are not
    // bound twice. The title and tips of the first call stay.
    if (m_pRoot != nullptr) return true;
    engine::Node* root = HelpFunc::CreateUINode(kLayout, true);
    if (root == nullptr) {
        engine::log("ValueEditPanel: %s does not load\n", kLayout);
        return false;
    }
    addChild(root, 0, kChildName);
    m_pRoot = root;
    // The close button and the area named Space share this handler, and the back key below does
    // the same, so each of these ways out discards the edit.
    auto onClose = [this](engine::Ref*, TouchEventType t) {
        if (editor_touch::ended(t)) close();
    };
    nodes::bindTouchAt(root, "Root/Wnd/Btn_Close", onClose);
    nodes::bindTouchAt(root, "Root/Space", onClose);
    m_pOKBtn = nodes::childAs<engine::ui::Widget>(root, "Root/Wnd/Btn_Yes");
    // The _impl handlers belong to the concrete panel, which is how one set of buttons serves all
    // three kinds. The OK button is also kept in a member because the text panel disables it while
    // the text is too long.
    nodes::bindTouch(m_pOKBtn, [this](engine::Ref* s, TouchEventType t) { onClickOK_impl(s, t); });
    nodes::bindTouchAt(root, "Root/Wnd/Btn_Reset", [this](engine::Ref* s, TouchEventType t) { onClickReset_impl(s, t); });
    nodes::setTextAt(root, "Root/Wnd/Title", title);
    nodes::setTextAt(root, "Root/Wnd/Tips", tips);
    // All three input areas share one layout. They start hidden here, and the derived initLayer
    // shows its own area after this call has succeeded.
    for (const char* area : {"Root/Wnd/SetText", "Root/Wnd/SetNum", "Root/Wnd/SetEnum"}) nodes::showAt(root, area, false);
    ui::common::addBackKeyListener(this, [this] { close(); });
    return true;
}

void ValueEditPanelBase::close() {
    // A panel that already left its parent is left alone, so close() can follow an event whose
    // listener has removed the panel.
    if (getParent() != nullptr) removeSelf(this);
}

// ---------------------------------------------------------------- number

NumberValueEditPanel* NumberValueEditPanel::create() { return engine::createObject<NumberValueEditPanel>(); }

NumberValueEditPanel* NumberValueEditPanel::open(ui::neighbours::OpenedIn<NumberValueEditPanel> owner, int recordId, float step, float value) {
    return ui::neighbours::openWindow<NumberValueEditPanel>(
        owner.get(),
        [](int id, float by, float start) -> NumberValueEditPanel* {
            const auto* c = zeph::xconf::TableConfigs::get<config::mapeditor::ValueTypeParamConfig>(id);
            // Without a record there are no limits or texts to show, so no panel is created and
            // the caller gets null.
            if (c == nullptr) return nullptr;
            NumberValueEditPanel* panel = create();
            // Percent wins over decimals: a record with both flags set is shown as a percent with
            // the decimals flag off.
            return panel != nullptr && panel->initLayer(c->Min, c->Max, by, start, c->IsPercent, !c->IsPercent && c->IsDecimal,
                                                        c->Name, c->Desc, c->Default, c->DisplayScale)
                       ? panel
                       : nullptr;
        },
        recordId, step, value);
}

std::string NumberValueEditPanel::getDisplayStr(float value, bool decimals, bool percent, bool sign, float scale) {
    return WorkshopMgr::getDisplayStr(value, decimals, percent, sign, scale);
}

bool NumberValueEditPanel::initLayer(float minimum, float maximum, float, float value, bool percent, bool decimals,
                                     const std::string& title, const std::string& tips, float defaultValue,
                                     float scale) {
    if (!ValueEditPanelBase::initLayer(kNumber, title, tips)) return false;
    engine::Node* area = nodes::child(m_pRoot, "Root/Wnd/SetNum");
    auto* slider = nodes::childAs<engine::ui::Slider>(area, "Slider");
    auto* field = nodes::childAs<engine::ui::TextField>(area, "Input/Field");
    // All three nodes are checked before any member is set, so the other methods either see both
    // controls or neither.
    if (area == nullptr || slider == nullptr || field == nullptr) {
        engine::log("NumberValueEditPanel: the number area, its slider or its field is missing\n");
        return false;
    }
    area->setVisible(true);
    // The format flags, limits and scale must be in place before the first display(), clamp() or
    // AdjustSliderValue() below, since all of them read these members.
    m_bPercent = percent;
    m_bDecimals = decimals;
    m_fMin = minimum;
    m_fMax = maximum;
    m_fRange = maximum - minimum;
    m_fScale = scale;
    m_pSlider = slider;
    m_pTextField = field;
    m_pSlider->addEventListener([this](engine::Ref* s, engine::ui::Slider::EventType t) { onSlideSlider(s, t); });
    m_pTextField->addEventListener(
        [this](engine::Ref* s, engine::ui::TextField::EventType t) { onEditTextField(s, t); });
    // A stored value outside the record's range is pulled to the nearest limit before it is shown:
    // 120 in a range of 0 to 100 opens as 100.
    m_pTextField->setString(display(clamp(value)));
    AdjustSliderValue();
    nodes::setText(nodes::child(area, "Min"), display(m_fMin));
    nodes::setText(nodes::child(area, "Max"), display(m_fMax));
    // The default is clamped once here, so a reset can show it as it is.
    m_fDefault = clamp(defaultValue);
    return true;
}

std::string NumberValueEditPanel::display(float v) const { return getDisplayStr(v, m_bDecimals, m_bPercent, false, m_fScale); }

// The lower limit is applied last, so it wins if the limits are ever reversed, and a NaN also
// comes out as the minimum.
float NumberValueEditPanel::clamp(float v) const { return std::max(m_fMin, std::min(v, m_fMax)); }

float NumberValueEditPanel::readField() const {
    if (m_pTextField == nullptr) return m_fMin;
    const std::string& text = m_pTextField->getString();
    // strtod reads the leading number and never throws; "nan", "inf" and overflow read as the minimum.
    double v = std::strtod(text.c_str(), nullptr);
    // The field holds the scaled number, so the scale is divided out to get back to the stored
    // unit: with a scale of 10, a typed 25 reads as 2.5. A scale of zero gives a non-finite
    // result, which the next check turns into the minimum.
    if (!HelpFunc::IsEqual(m_fScale, 1.f)) v /= m_fScale;
    // The FLT_MAX test comes before the cast because a double beyond float's range cannot be
    // converted to float with a defined result.
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return m_fMin;
    return static_cast<float>(v);
}

void NumberValueEditPanel::AdjustSliderValue() {
    if (m_pSlider == nullptr) return;
    // An open range (minimum equal to maximum) has nowhere to slide.
    if (m_fRange == 0.f || !std::isfinite(m_fRange)) {
        m_pSlider->setPercent(0);
        return;
    }
    // This is the position within the range as a percentage: with limits 10 and 50, a field
    // reading 20 gives (20 - 10) / 40 * 100 = 25. The typed value is not clamped here, so the
    // result can fall outside 0 to 100, and the saturating cast keeps a huge one from overflowing
    // int.
    const double percent = (static_cast<double>(readField()) - m_fMin) / m_fRange * 100.0;
    m_pSlider->setPercent(korvo_util::saturatingToInt(percent));
}

void NumberValueEditPanel::AdjustTextFieldValue() {
    if (m_pSlider == nullptr || m_pTextField == nullptr) return;
    // The inverse of AdjustSliderValue(): with limits 10 and 50, a slider at 25 gives 10 + 25 * 40
    // / 100 = 20. The slider moves in hundredths of the range, so finer values can only be typed.
    m_pTextField->setString(display(m_fMin + static_cast<float>(m_pSlider->getPercent()) * m_fRange / 100.f));
}

void NumberValueEditPanel::onSlideSlider(engine::Ref*, engine::ui::Slider::EventType) { AdjustTextFieldValue(); }

// Typing moves the slider but leaves the text alone. Clamping at this point would rewrite a number
// that is still half typed, so it waits for OK.
void NumberValueEditPanel::onEditTextField(engine::Ref*, engine::ui::TextField::EventType) { AdjustSliderValue(); }

void NumberValueEditPanel::onClickReset_impl(engine::Ref*, TouchEventType type) {
    if (!editor_touch::ended(type) || m_pTextField == nullptr) return;
    m_pTextField->setString(display(m_fDefault));
    AdjustSliderValue();
}

void NumberValueEditPanel::onClickOK_impl(engine::Ref*, TouchEventType type) {
    if (!editor_touch::ended(type) || m_pTextField == nullptr) return;
    // This is where typed input is forced into range: with limits 0 and 100, a typed 250 is sent
    // as 100. The field and slider are updated to match before listeners run.
    const float value = clamp(readField());
    m_pTextField->setString(display(value));
    AdjustSliderValue();
    FloatArgs args;
    args.value = value;
    // A listener may remove this panel while the event is being fired. The extra reference keeps
    // the object valid until close() has returned.
    engine::RefPtr<engine::Node> keep(this);
    if (auto* bus = events()) bus->NumberValueEditComplete.FireEvent(args);
    close();
}

// ---------------------------------------------------------------- list

EnumValueEditPanel* EnumValueEditPanel::create() { return engine::createObject<EnumValueEditPanel>(); }

EnumValueEditPanel* EnumValueEditPanel::open(ui::neighbours::OpenedIn<EnumValueEditPanel> owner, int recordId, int selected) {
    return ui::neighbours::openWindow<EnumValueEditPanel>(
        owner.get(),
        [](int id, int picked) -> EnumValueEditPanel* {
            const auto* c = zeph::xconf::TableConfigs::get<config::mapeditor::EnumTypeParamConfig>(id);
            if (c == nullptr) return nullptr;
            EnumValueEditPanel* panel = create();
            // The 1 makes this a single-choice list, in which a new pick replaces the previous
            // one.
            if (panel == nullptr || !panel->initLayer(c->Name, c->Desc, 1)) return nullptr;
            // The choices go in before the selected and default indices, because addTo() refuses
            // an index that validIndex() rejects. A null choice still adds an empty row, which
            // keeps later rows at the index they have in the record.
            for (const auto& choice : c->Choices) panel->addEnumValue(choice != nullptr ? choice->Label : std::string(), false);
            // A negative index means nothing is picked yet, so the list opens without a tick.
            if (picked >= 0) panel->addSelectedValue(picked, false);
            // For a single choice this replaces the 0 that initLayer() put in the default list. If
            // the record's index is rejected, the 0 stays.
            panel->addDefaultValue(c->DefaultIndex);
            // The additions above skip their own refresh, so the table is rebuilt just once, when
            // rows and selection are complete.
            panel->refreshLayer();
            return panel;
        },
        recordId, selected);
}

EnumValueEditPanel::~EnumValueEditPanel() {
    // The table holds plain pointers to this panel as its data source and delegate. As a child
    // node it can outlive this destructor's body, so both are cleared to stop it calling into a
    // half-destroyed panel.
    if (m_pTableView != nullptr) {
        m_pTableView->setDataSource(nullptr);
        m_pTableView->setDelegate(nullptr);
    }
}

bool EnumValueEditPanel::initLayer(const std::string& title, const std::string& tips, int maxSelect) {
    if (!ValueEditPanelBase::initLayer(kList, title, tips)) return false;
    engine::Node* area = nodes::child(m_pRoot, "Root/Wnd/SetEnum");
    if (area == nullptr) {
        engine::log("EnumValueEditPanel: the list area is missing\n");
        return false;
    }
    area->setVisible(true);
    initEnumList();
    // A limit of zero or less is treated as one, so the list can always take a pick.
    m_iMaxSelect = std::max(maxSelect, 1);
    m_listDefault.clear();
    // A single-choice list starts with the first row as its default, while a multiple-choice list
    // starts with none.
    if (maxSelect < 2) m_listDefault.push_back(0);
    return true;
}

void EnumValueEditPanel::initEnumList() {
    engine::Node* area = nodes::child(m_pRoot, "Root/Wnd/SetEnum");
    engine::Node* list = nodes::child(area, "List");
    // The template is found and hidden even if the table already exists. Rows are cloned from it,
    // and its size is the size of every row.
    m_pCellTemplate = nodes::child(area, "Cell");
    nodes::show(m_pCellTemplate, false);
    if (list == nullptr || m_pTableView != nullptr) return;
    // The layout's list only marks the place: it is hidden and emptied, and the table takes over
    // its size and position.
    list->setVisible(false);
    if (auto* items = dynamic_cast<engine::ui::ListView*>(list))
        items->removeAllItems();
    else
        list->removeAllChildren();
    m_pTableView = engine::ui::TableView::create(this, list->getContentSize());
    m_pTableView->setTag(0);
    m_pTableView->setDirection(engine::ui::TableView::Direction::Vertical);
    m_pTableView->setAnchorPoint(engine::Vec2(0, 0));
    m_pTableView->setIgnoreAnchorPointForPosition(false);
    m_pTableView->setPosition(list->getPosition());
    m_pTableView->setDelegate(this);
    m_pTableView->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
    m_pTableView->setTouchEnabled(true);
    // The delegate and fill order are set before this load, which asks the panel for row counts
    // and sizes. When reached from open() no choices have been added yet, so the table starts
    // empty.
    m_pTableView->reloadData();
    area->addChild(m_pTableView);
}

void EnumValueEditPanel::addEnumValue(const std::string& text, bool refresh) {
    m_vecValue.push_back(text);
    if (refresh) refreshLayer();
}

bool EnumValueEditPanel::addTo(std::list<int>& list, int index) const {
    if (!validIndex(index)) return false;
    // With a limit of one, a new index overwrites the old one rather than being refused, as a
    // radio button would behave.
    if (m_iMaxSelect <= 1) {
        if (list.empty())
            list.push_back(index);
        else
            list.front() = index;
        return true;
    }
    // The size is tested before the duplicate check, so a full list refuses even an index it
    // already holds. With a limit of 3 and {0, 2} in the list, adding 2 succeeds without change,
    // adding 4 gives {0, 2, 4}, and adding 5 then fails.
    if (static_cast<int>(list.size()) >= m_iMaxSelect) return false;
    if (std::find(list.begin(), list.end(), index) == list.end()) list.push_back(index);
    return true;
}

bool EnumValueEditPanel::addSelectedValue(int index, bool refresh) {
    if (!addTo(m_listSelected, index)) return false;
    if (refresh) refreshLayer();
    return true;
}

bool EnumValueEditPanel::deselect(int index) {
    // The last remaining pick cannot be removed, so once something is selected the selection never
    // becomes empty through this method. With two or more picks it reports success even if the
    // index was not among them.
    if (m_listSelected.size() < 2) return false;
    m_listSelected.remove(index);
    return true;
}

bool EnumValueEditPanel::removeSelectedValue(int index, bool refresh) {
    if (!deselect(index)) return false;
    if (refresh) refreshLayer();
    return true;
}

bool EnumValueEditPanel::addDefaultValue(int index) { return addTo(m_listDefault, index); }

bool EnumValueEditPanel::addDefaultValue(const std::string& text) {
    // The match is exact and takes the first row with that text, so the choices must have been
    // added beforehand.
    auto it = std::find(m_vecValue.begin(), m_vecValue.end(), text);
    if (it == m_vecValue.end()) return false;
    return addDefaultValue(static_cast<int>(it - m_vecValue.begin()));
}

void EnumValueEditPanel::refreshLayer() {
    if (m_pTableView == nullptr) return;
    // The offset and height are read before the reload, which may change both.
    const engine::Vec2 offset = m_pTableView->getContentOffset();
    const float oldHeight = m_pTableView->getContainerSize().height;
    m_pTableView->reloadData();
    const float newHeight = m_pTableView->getContainerSize().height;
    if (newHeight > m_pTableView->getViewSize().height)
        m_pTableView->setContentOffset(engine::Vec2(offset.x, offset.y + oldHeight - newHeight), false);
}

void EnumValueEditPanel::onCheckEnum(engine::Ref* sender, engine::ui::CheckBox::EventType type) {
    // The box's tag is its row index, set in tableCellAtIndex() each time the cell is filled.
    const int index = nodes::tagOf(sender);
    if (type == engine::ui::CheckBox::EventType::Selected)
        addSelectedValue(index, false);
    else
        deselect(index);
    // A refused change puts the box back as the selection has it.
    refreshLayer();
}

void EnumValueEditPanel::onClickReset_impl(engine::Ref*, TouchEventType type) {
    if (!editor_touch::ended(type)) return;
    // The default list replaces the whole selection, including any extra picks in a
    // multiple-choice list.
    m_listSelected = m_listDefault;
    refreshLayer();
}

void EnumValueEditPanel::onClickOK_impl(engine::Ref*, TouchEventType type) {
    if (!editor_touch::ended(type)) return;
    // The indices go out in the order they were picked, not in row order: ticking row 3 and then
    // row 1 sends 3, 1.
    IntArrayArgs args(m_listSelected);
    engine::RefPtr<engine::Node> keep(this);
    if (auto* bus = events()) bus->EnumValueEditComplete.FireEvent(args);
    close();
}

void EnumValueEditPanel::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) {}

void EnumValueEditPanel::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    if (cell == nullptr || touch == nullptr) return;
    engine::Node* entry = cell->getChildByPath("Cell/Check_1");
    if (entry == nullptr || !entry->isVisible()) return;
    // Only a touch inside the entry itself counts, so touching an empty part of the cell changes
    // nothing.
    if (!entry->getWorldBoundingBox().containsPoint(touch->getLocation())) return;
    auto* box = nodes::childAs<engine::ui::CheckBox>(entry, "Check");
    if (box == nullptr) return;
    // The boxes do not take touches themselves, so the toggle is worked out here from the box's
    // present state. In a single-choice list, touching the ticked row does nothing, which keeps
    // one row picked.
    if (m_iMaxSelect > 1) {
        onCheckEnum(box, box->isSelected() ? engine::ui::CheckBox::EventType::Unselected
                                           : engine::ui::CheckBox::EventType::Selected);
    } else if (!box->isSelected()) {
        addSelectedValue(box->getTag(), true);
    }
}

engine::Size EnumValueEditPanel::tableCellSizeForIndex(engine::ui::TableView*, long) {
    return m_pCellTemplate != nullptr ? m_pCellTemplate->getContentSize() : engine::Size();
}

long EnumValueEditPanel::numberOfCellsInTableView(engine::ui::TableView*) { return static_cast<long>(m_vecValue.size()); }

engine::ui::TableViewCell* EnumValueEditPanel::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = engine::ui::TableViewCell::create();
    engine::Node* row = cell->getChildByName("Cell");
    // A recycled cell already has its row under the name "Cell", so the template is cloned only
    // for a new cell.
    if (row == nullptr && m_pCellTemplate != nullptr) {
        row = m_pCellTemplate->clone();
        if (row != nullptr) {
            row->setPosition(engine::Vec2(0, 0));
            row->setVisible(true);
            cell->addChild(row, 0, "Cell");
        }
    }
    engine::Node* entry = nodes::child(row, "Check_1");
    if (entry == nullptr) return cell;
    const bool present = idx >= 0 && idx < static_cast<long>(m_vecValue.size());
    entry->setVisible(present);
    // Touch is turned off on the entry so that the table receives it, for scrolling as well as for
    // tableCellTouched().
    nodes::disableTouch(entry);
    if (!present) return cell;
    const int i = static_cast<int>(idx);
    nodes::setText(nodes::child(entry, "Tag"), m_vecValue[static_cast<std::size_t>(i)]);
    if (auto* box = nodes::childAs<engine::ui::CheckBox>(entry, "Check")) {
        box->setTag(i);
        box->setTouchEnabled(false);
        // The tick is set from the selection on every fill, because a recycled cell still shows
        // the state of the row it held before.
        box->setSelected(std::find(m_listSelected.begin(), m_listSelected.end(), i) != m_listSelected.end());
    }
    return cell;
}

// ---------------------------------------------------------------- text

TextValueEditPanel* TextValueEditPanel::create() { return engine::createObject<TextValueEditPanel>(); }

TextValueEditPanel* TextValueEditPanel::open(ui::neighbours::OpenedIn<TextValueEditPanel> owner, int recordId, const std::string& text) {
    return ui::neighbours::openWindow<TextValueEditPanel>(
        owner.get(),
        [](int id, const std::string& start) -> TextValueEditPanel* {
            const auto* c = zeph::xconf::TableConfigs::get<config::mapeditor::TextTypeParamConfig>(id);
            if (c == nullptr) return nullptr;
            TextValueEditPanel* panel = create();
            // The record's MaxChars becomes the character limit, and the starting text is shown as
            // given, even when it is longer than that.
            return panel != nullptr && panel->initLayer(start, c->Name, c->Desc, c->DefaultText, c->MaxChars) ? panel : nullptr;
        },
        recordId, text);
}

bool TextValueEditPanel::initLayer(const std::string& text, const std::string& title, const std::string& tips,
                                   const std::string& defaultText, int charLimit) {
    if (!ValueEditPanelBase::initLayer(kText, title, tips)) return false;
    engine::Node* area = nodes::child(m_pRoot, "Root/Wnd/SetText");
    if (area == nullptr) {
        engine::log("TextValueEditPanel: the text area is missing\n");
        return false;
    }
    m_pTextField = nodes::childAs<engine::ui::TextField>(area, "Input/Field");
    m_pLimitLabel = nodes::child(area, "LimitTips");
    if (m_pTextField != nullptr) {
        m_pTextField->setString(text);
        m_pTextField->addEventListener(
            [this](engine::Ref* s, engine::ui::TextField::EventType t) { onTextFieldEvent(s, t); });
    }
    m_strDefault = defaultText;
    // Zero or a negative limit means no limit: the label is hidden and UpdateCharLimit() leaves
    // the OK button alone.
    m_iCharLimit = std::max(charLimit, 0);
    nodes::show(m_pLimitLabel, m_iCharLimit > 0);
    area->setVisible(true);
    // This runs after the text and limit are set, so a starting text that is too long disables OK
    // from the start.
    UpdateCharLimit();
    return true;
}

void TextValueEditPanel::UpdateCharLimit() {
    if (m_pTextField == nullptr || m_pLimitLabel == nullptr || m_iCharLimit <= 0) return;
    // A malformed text counts as wider than any limit.
    const int count = HelpFunc::calcCharCountOfUTF8String(m_pTextField->getString().c_str());
    // The limit counts characters, not bytes, and a text exactly at the limit fits. With a limit
    // of 10, 7 characters show 3 left, while 12 show 2 over and disable OK.
    const bool fits = count <= m_iCharLimit;
    std::string label = nodes::text(fits ? kCharsLeftText : kCharsOverText);
    TextFormatUtil::getSingleton()->formatText_impl(label, fits ? m_iCharLimit - count : count - m_iCharLimit);
    nodes::setText(m_pLimitLabel, label);
    if (m_pOKBtn != nullptr) {
        m_pOKBtn->setTouchEnabled(fits);
        HelpFunc::SetButtonBright(m_pOKBtn, fits);
    }
}

void TextValueEditPanel::onTextFieldEvent(engine::Ref*, engine::ui::TextField::EventType type) {
    // Only these two events change the text, so others, such as gaining focus, need no recount.
    if (type == engine::ui::TextField::EventType::InsertText || type == engine::ui::TextField::EventType::DeleteBackward)
        UpdateCharLimit();
}

void TextValueEditPanel::onClickReset_impl(engine::Ref*, TouchEventType type) {
    if (editor_touch::ended(type) && m_pTextField != nullptr) m_pTextField->setString(m_strDefault);
}

void TextValueEditPanel::onClickOK_impl(engine::Ref*, TouchEventType type) {
    if (!editor_touch::ended(type) || m_pTextField == nullptr) return;
    StringArgs args;
    args.text = m_pTextField->getString();
    // The text goes through the forbidden-word step before the event is fired, so listeners
    // receive the result of that step and not the raw input.
    ForbiddenWord::m_Instance.Transfer(args.text);
    // As in the other panels, this reference keeps the object alive if a listener removes it
    // during the event.
    engine::RefPtr<engine::Node> keep(this);
    if (auto* bus = events()) bus->TextValueEditComplete.FireEvent(args);
    close();
}
