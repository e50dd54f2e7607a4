#pragma once

// The three modal popups that edit one parameter value for the editor panels: a number with a
// slider and a field, one or several entries of a list, and a text under a length limit. Each
// broadcasts its result on OK (NumberValueEditComplete, EnumValueEditComplete,
// TextValueEditComplete) and removes itself; close, the backdrop and the back key remove it
// without an event. Main thread only.

#include <list>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"
#include "ui/neighbours/WindowOpening.h"

class ValueEditPanelBase : public engine::Layer {
public:
    enum ValueType { kText = 0, kNumber = 1, kList = 2 };

    static constexpr const char* kLayout = "Gui/CreativeWorkshop_ObjectEditor_ChangeWnd.csb";
    // The name the editor panels give a popup and the popup its layout's root.
    static constexpr const char* kChildName = "ValueEditPanel";

    // Loads the layout once (true without doing anything when it is loaded), binds close, OK,
    // reset and the back key, sets title and tip and hides the three editing areas. The kind
    // is not acted on.
    bool initLayer(ValueType type, const std::string& title, const std::string& tips);

    virtual void onClickOK_impl(engine::Ref* sender, engine::ui::TouchEventType type) = 0;
    virtual void onClickReset_impl(engine::Ref* sender, engine::ui::TouchEventType type) = 0;

    engine::Node* rootNode() const { return m_pRoot; }
    engine::ui::Widget* okButton() const { return m_pOKBtn; }
    // Removes the popup from its parent, which releases it.
    void close();

protected:
    engine::Node* m_pRoot = nullptr;
    engine::ui::Widget* m_pOKBtn = nullptr;
};

class NumberValueEditPanel : public ValueEditPanelBase {
public:
    static NumberValueEditPanel* create();
    // Opened by `owner` on the parameter's record (a ValueTypeParamConfig id) and the value it
    // starts from; null when the record or the layout is missing, or the opening is refused.
    static NumberValueEditPanel* open(ui::neighbours::OpenedIn<NumberValueEditPanel> owner, int recordId, float step, float value);

    // False when the layout, its number area, slider or field is missing. The step is unused.
    bool initLayer(float minimum, float maximum, float step, float value, bool percent, bool decimals,
                   const std::string& title, const std::string& tips, float defaultValue, float scale);
    // The one formatter of workshop numbers.
    static std::string getDisplayStr(float value, bool decimals, bool percent, bool sign, float scale);

    void onSlideSlider(engine::Ref* sender, engine::ui::Slider::EventType type);
    void onEditTextField(engine::Ref* sender, engine::ui::TextField::EventType type);
    // The slider from the field's number; the field from the slider's percent.
    void AdjustSliderValue();
    void AdjustTextFieldValue();
    void onClickOK_impl(engine::Ref* sender, engine::ui::TouchEventType type) override;
    void onClickReset_impl(engine::Ref* sender, engine::ui::TouchEventType type) override;

    // The field's number, unscaled: the leading decimal number of its text (0 when none), the
    // minimum for a text that reads as no finite number.
    float readField() const;
    engine::ui::Slider* slider() const { return m_pSlider; }
    engine::ui::TextField* field() const { return m_pTextField; }

private:
    std::string display(float v) const;
    float clamp(float v) const;

    engine::ui::Slider* m_pSlider = nullptr;
    engine::ui::TextField* m_pTextField = nullptr;
    bool m_bPercent = false;
    bool m_bDecimals = false;
    float m_fMin = 0.f;
    float m_fMax = 0.f;
    float m_fRange = 0.f;
    float m_fDefault = 0.f;
    float m_fScale = 1.f;
};

class EnumValueEditPanel : public ValueEditPanelBase,
                           public engine::ui::TableViewDataSource,
                           public engine::ui::TableViewDelegate {
public:
    static EnumValueEditPanel* create();
    // Opened by `owner` on the parameter's record (an EnumTypeParamConfig id), one entry to pick,
    // `selected` shown picked (-1: none); null as above.
    static EnumValueEditPanel* open(ui::neighbours::OpenedIn<EnumValueEditPanel> owner, int recordId, int selected);
    ~EnumValueEditPanel() override;

    // False when the layout or its list area is missing. A maximum below 2 makes a single-choice
    // list whose default starts as entry 0.
    bool initLayer(const std::string& title, const std::string& tips, int maxSelect);
    void initEnumList();
    void addEnumValue(const std::string& text, bool refresh);
    bool addSelectedValue(int index, bool refresh);
    // Refused while fewer than two entries are selected: the last one stays.
    bool removeSelectedValue(int index, bool refresh);
    bool addDefaultValue(int index);
    bool addDefaultValue(const std::string& text);
    // Reloads the table keeping the rows on screen where they were.
    void refreshLayer();
    void onCheckEnum(engine::Ref* sender, engine::ui::CheckBox::EventType type);

    void onClickOK_impl(engine::Ref* sender, engine::ui::TouchEventType type) override;
    void onClickReset_impl(engine::Ref* sender, engine::ui::TouchEventType type) override;

    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;

    const std::list<int>& selected() const { return m_listSelected; }
    const std::list<int>& defaults() const { return m_listDefault; }
    engine::ui::TableView* table() const { return m_pTableView; }

private:
    bool validIndex(int index) const { return index >= 0 && index < static_cast<int>(m_vecValue.size()); }
    bool addTo(std::list<int>& list, int index) const;
    bool deselect(int index);

    std::vector<std::string> m_vecValue;
    engine::ui::TableView* m_pTableView = nullptr;
    engine::Node* m_pCellTemplate = nullptr;
    int m_iMaxSelect = 1;
    std::list<int> m_listSelected;
    std::list<int> m_listDefault;
};

class TextValueEditPanel : public ValueEditPanelBase {
public:
    static constexpr int kCharsLeftText = 100192;
    static constexpr int kCharsOverText = 100193;

    static TextValueEditPanel* create();
    // Opened by `owner` on the parameter's record (a TextTypeParamConfig id) and the text it
    // starts from; null as above.
    static TextValueEditPanel* open(ui::neighbours::OpenedIn<TextValueEditPanel> owner, int recordId, const std::string& text);

    // False when the layout or its text area is missing. A limit of 0 (or less) is no limit.
    bool initLayer(const std::string& text, const std::string& title, const std::string& tips,
                   const std::string& defaultText, int charLimit);
    // The label shows what is left (or too many) and OK is enabled exactly while the text fits.
    void UpdateCharLimit();
    void onTextFieldEvent(engine::Ref* sender, engine::ui::TextField::EventType type);

    void onClickOK_impl(engine::Ref* sender, engine::ui::TouchEventType type) override;
    void onClickReset_impl(engine::Ref* sender, engine::ui::TouchEventType type) override;

    engine::ui::TextField* field() const { return m_pTextField; }
    engine::Node* limitLabel() const { return m_pLimitLabel; }

private:
    engine::ui::TextField* m_pTextField = nullptr;
    engine::Node* m_pLimitLabel = nullptr;
    std::string m_strDefault;
    int m_iCharLimit = 0;
};
