#include "workshop/screens/WorkshopAnswers.h"

#include "workshop/model/ModelAnswers.h"

namespace workshop {

void installAnswers() { installWorkshopNeighbourAnswer(); }

void uninstallAnswers() { uninstallWorkshopNeighbourAnswer(); }

}  // namespace workshop
