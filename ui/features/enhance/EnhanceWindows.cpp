#include "ui/features/enhance/EnhanceWindows.h"

#include "ui/features/enhance/CExpCardGuideView.h"
#include "ui/features/enhance/ShowSkillGet.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace enhancewindows {

void installEnhanceWindows() {
    ui::neighbours::WindowMakers::install(ShowSkillGet::kClassName,
                                          []() -> engine::Node* { return ShowSkillGet::create(); });
    ui::neighbours::WindowMakers::install(CExpCardGuideView::kClassName,
                                          []() -> engine::Node* { return CExpCardGuideView::create(); });
}

void uninstallEnhanceWindows() {
    ui::neighbours::WindowMakers::remove(ShowSkillGet::kClassName);
    ui::neighbours::WindowMakers::remove(CExpCardGuideView::kClassName);
}

}  // namespace enhancewindows
