#pragma once

// The answers of workshop/model to the lower layers' interfaces, one file each.

namespace workshop {

void installWorkshopNeighbourAnswer();
void uninstallWorkshopNeighbourAnswer();

}  // namespace workshop
