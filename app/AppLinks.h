#pragma once

// The upward interfaces of the lower layers, implemented over the scene manager, the modal
// boxes, the texts and the stores, and installed at launch.

namespace app {

void installLinks();
void uninstallLinks();

}  // namespace app
