#include "workshop/ui/CoverImages.h"

#include "engine/ui/Controls.h"
#include "mapeditor/mapeditor.pb.h"
#include "workshop/model/CustomCoverIconManager.h"

namespace workshop {

void setCustomCoverImage(CustomCoverIconManager& covers, engine::Node* image,
                         const pto::mapeditor::DetailMapInfo* info, bool approvedOnly) {
    auto* view = dynamic_cast<engine::ui::ImageView*>(image);
    if (view == nullptr || info == nullptr) return;
    const CustomCoverIconManager::CoverChoice choice = covers.chooseCover(*info, approvedOnly);
    // The built-in covers are pictures of the resource root, as the lobby loads them.
    if (!choice.builtInPicture.empty()) view->loadTexture(choice.builtInPicture);
    if (!choice.localFile.empty()) view->loadTexture(choice.localFile);
}

void setCustomCoverImage(CustomCoverIconManager& covers, engine::Node* image, int icon, bool useUrl,
                         const std::string& url, int auditStatus, bool approvedOnly) {
    pto::mapeditor::DetailMapInfo info;
    // A negative index is outside the list, as the table's index is unsigned.
    info.set_icon(static_cast<uint32_t>(icon));
    info.set_useiconurl(useUrl);
    info.set_iconurl(url);
    info.set_iconauditstatus(static_cast<uint32_t>(auditStatus));
    setCustomCoverImage(covers, image, &info, approvedOnly);
}

}  // namespace workshop
