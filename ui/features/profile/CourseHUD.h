#pragma once

// The course viewer: five tutorial pictures swiped through one page at a time; swiping past
// the fifth onto the empty sixth page, the close button or the back key closes it.

#include "engine/Node.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

class CourseHUD : public engine::Layer {
public:
    static constexpr const char* kClassName = "CourseHUD";
    static constexpr const char* kLayout = "Gui/Course.csb";
    static constexpr const char* kSheet = "Gui/Course.plist";
    static constexpr int kPictures = 5;
    static constexpr float kPageWidth = 960.f;
    static constexpr float kPageHeight = 540.f;
    static constexpr float kScrollThreshold = 100.f;

    static CourseHUD* create();

    // Builds the viewer on the first call; every call shows page 0.
    void show();
    void hide();
    void onClickBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onPageTurn(engine::Ref* sender, engine::ui::PageView::EventType type);

    engine::Node* root() const { return m_root; }
    engine::ui::PageView* pageView() const { return m_pageView; }

private:
    void build();

    engine::Node* m_root = nullptr;
    engine::ui::PageView* m_pageView = nullptr;
};
