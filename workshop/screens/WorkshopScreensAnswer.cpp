#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WorkshopScreensCalls.h"
#include "workshop/screens/CustomCoverClipHUD.h"
#include "workshop/screens/ScreensAnswers.h"

namespace workshop {

namespace {

// What the layers below ask of the workshop's windows.
class WorkshopScreensAnswer : public ui::neighbours::WorkshopScreensCalls {
public:
    void openCoverClip(engine::Node* scene) override { CustomCoverClipHUD::openOn(scene); }
};

WorkshopScreensAnswer g_screens;

}  // namespace

void installWorkshopScreensAnswer() {
    ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::install(&g_screens);
}
void uninstallWorkshopScreensAnswer() {
    ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::remove(&g_screens);
}

}  // namespace workshop
