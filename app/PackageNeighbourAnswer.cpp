#include "app/Answers.h"

#include "data/Neighbours.h"
#include "platform/DeviceManager.h"

namespace app {

namespace {

// The package's edition and the SDK's region, as the device manager reports them.
class PackageNeighbourAnswer : public data::PackageNeighbour {
public:
    bool isOfficialPackage() override { return DeviceManager::s_Instance.GetIsOfficialPackage(); }
    int sdkRegion() override { return DeviceManager::s_Instance.GetSDKRegion(); }
};

PackageNeighbourAnswer g_packageNeighbour;

}  // namespace

void installPackageNeighbourAnswer() { data::Neighbour<data::PackageNeighbour>::install(&g_packageNeighbour); }
void uninstallPackageNeighbourAnswer() { data::Neighbour<data::PackageNeighbour>::install(nullptr); }

}  // namespace app
