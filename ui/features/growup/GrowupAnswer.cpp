#include "ui/features/growup/GrowupAnswer.h"

#include "ui/features/growup/CJumpView.h"
#include "ui/features/growup/GrowupHUD.h"
#include "ui/features/growup/GrowupReadStoryTipsHUD.h"
#include "ui/features/growup/MissionHUD.h"
#include "ui/neighbours/JumpViewCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace growup {

namespace {

// Windows below this folder make "CJumpView" by class name and build it here.
class JumpViewAnswer : public ui::neighbours::JumpViewCalls {
public:
    bool initJumpView(engine::Node* view, int id, bool pieceCounter, bool byItem, int extra) override {
        auto* jump = dynamic_cast<CJumpView*>(view);
        return jump != nullptr && jump->initLayer(id, pieceCounter, byItem, extra);
    }
};

JumpViewAnswer g_jumpViewAnswer;

}  // namespace

void installGrowupWindows() {
    ui::neighbours::WindowMakers::install<CJumpView>([]() -> engine::Node* { return CJumpView::create(); });
    ui::neighbours::WindowMakers::install<GrowupHUD>([]() -> engine::Node* { return GrowupHUD::create(); });
    ui::neighbours::WindowMakers::install<GrowupReadStoryTipsHUD>([]() -> engine::Node* { return GrowupReadStoryTipsHUD::create(); });
    // The mission list opens whole: it builds itself as it comes.
    ui::neighbours::WindowMakers::installOpening<MissionHUD>([]() -> engine::Node* { return MissionHUD::create(); });
    ui::neighbours::Neighbour<ui::neighbours::JumpViewCalls>::install(&g_jumpViewAnswer);
}

void uninstallGrowupWindows() {
    ui::neighbours::WindowMakers::remove(CJumpView::kClassName);
    for (const char* cls : {GrowupHUD::kClassName, GrowupReadStoryTipsHUD::kClassName, MissionHUD::kClassName})
        ui::neighbours::WindowMakers::remove(cls);
    ui::neighbours::Neighbour<ui::neighbours::JumpViewCalls>::remove(&g_jumpViewAnswer);
}

}  // namespace growup
