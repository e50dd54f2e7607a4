/*
 * Installs the workshop's answers in one fixed order and removes them in exactly the reverse, so
 * an answer added to one function needs its mirrored place in the other.
 */
#include "workshop/screens/WorkshopAnswers.h"

#include "workshop/model/ModelAnswers.h"
#include "workshop/screens/ScreensAnswers.h"
#include "workshop/ui/UiAnswers.h"

namespace workshop {

void installAnswers() {
    installWorkshopNeighbourAnswer();
    installSceneWorkshopAnswer();
    installCustomRoomAnswer();
    installEditorPartsAnswer();
    installWorkshopScreensAnswer();
    installCreatorDynamicAnswer();
}

void uninstallAnswers() {
    uninstallCreatorDynamicAnswer();
    uninstallWorkshopScreensAnswer();
    uninstallEditorPartsAnswer();
    uninstallCustomRoomAnswer();
    uninstallSceneWorkshopAnswer();
    uninstallWorkshopNeighbourAnswer();
}

}  // namespace workshop
