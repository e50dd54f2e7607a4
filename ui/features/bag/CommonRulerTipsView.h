#pragma once

// The rules popup the "?" buttons of many screens open: a title and a scrolling text from one
// row of the rules table, closed by a release on "Root/Space" or by the back key.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "util/TextFormatUtil.h"

namespace config::common {
struct CommonRulerTips;
}

class CommonRulerTipsView : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kLayout = "Gui/Tips_Instructions.csb";
    static constexpr const char* kRootName = "CommonRulerTipsView";
    static constexpr const char* kTitlePath = "Root/Wnd/Top/Title";
    static constexpr const char* kDescriptionPath = "Root/Wnd/ScrollView/Tips_2";

    static CommonRulerTipsView* create();
    // Made whole on its rule's key, as a maker makes it: a copy opened from the record is the same.
    static CommonRulerTipsView* createWithRule(int id);
    // The popup of row 186 showing these texts instead (windows that carry their own rules).
    static CommonRulerTipsView* createWithText(const std::string& title, const std::string& description);

    // A caller passes the short key (1, 301) or a full row id ending in 186 (10186).
    void initLayer(int id);
    // The row of the key as given, its description with `arg` as "#1".
    template <class Arg>
    void initLayer(int id, const Arg& arg) {
        initLayer(id);
        const config::common::CommonRulerTips* row = rowOf(int64_t{id} * 10000 + 186);
        if (row != nullptr && m_root != nullptr && m_root->getChildByPath(kDescriptionPath) != nullptr)
            setDes(TextFormatUtil::getSingleton()->formatText(descriptionOf(*row), arg));
    }

    void setTitle(const std::string& text);
    void setDes(const std::string& text);
    void onClicCancelButton(engine::Ref* sender, engine::ui::TouchEventType type);

    // The row id an id reads (computed wide: ids whose row id passes the int range have none).
    static int64_t rowIdFor(int id);
    // The row of a row id; null, with a log line, outside the int range.
    static const config::common::CommonRulerTips* rowOf(int64_t rowId);

    engine::Node* getRoot() const { return m_root; }

private:
    static std::string descriptionOf(const config::common::CommonRulerTips& row);

    engine::Node* m_root = nullptr;
    bool m_backKeyBound = false;
};
