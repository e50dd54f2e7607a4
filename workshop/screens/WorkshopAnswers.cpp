#include "workshop/screens/WorkshopAnswers.h"

#include "workshop/model/ModelAnswers.h"
#include "workshop/ui/UiAnswers.h"

namespace workshop {

void installAnswers() {
    installWorkshopNeighbourAnswer();
    installSceneWorkshopAnswer();
    installCustomRoomAnswer();
}

void uninstallAnswers() {
    uninstallCustomRoomAnswer();
    uninstallSceneWorkshopAnswer();
    uninstallWorkshopNeighbourAnswer();
}

}  // namespace workshop
