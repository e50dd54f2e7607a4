/*
 * Answers a request for an owner's custom head picture with the local path the avatar store
 * reports, through one stateless object that is put in the neighbour slot at install and taken out
 * at uninstall, with no path kept here.
 */
#include "app/Answers.h"

#include "data/Neighbours.h"
#include "data/avatar/CustomHeadIconManager.h"
#include "util/Neighbour.h"

namespace app {

namespace {

// The head cells' custom avatars come from the avatar store's download cache.
class CustomAvatarNeighbourAnswer : public data::CustomAvatarNeighbour {
public:
    std::string localCustomHeadIconPath(const std::string& owner) override {
        return CustomHeadIconManager::s_Instance.getLocalCustomHeadIconPath(owner);
    }
};

CustomAvatarNeighbourAnswer g_customAvatarNeighbour;

}  // namespace

void installCustomAvatarNeighbourAnswer() {
    korvo_util::Neighbour<data::CustomAvatarNeighbour>::install(&g_customAvatarNeighbour);
}
void uninstallCustomAvatarNeighbourAnswer() {
    korvo_util::Neighbour<data::CustomAvatarNeighbour>::remove(&g_customAvatarNeighbour);
}

}  // namespace app
