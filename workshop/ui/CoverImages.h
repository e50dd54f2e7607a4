#pragma once

// Drawing a map's cover into an image view: the built-in cover of its index, replaced by its
// custom cover once that is cached (the cover manager queues the download otherwise).

#include <string>

class CustomCoverIconManager;
namespace engine {
class Node;
}
namespace pto::mapeditor {
class DetailMapInfo;
}

namespace workshop {

// approvedOnly: the custom cover shows only with audit status 1. Nothing without a view or a
// map; a node that is no image view is left alone.
void setCustomCoverImage(CustomCoverIconManager& covers, engine::Node* image,
                         const pto::mapeditor::DetailMapInfo* info, bool approvedOnly);
void setCustomCoverImage(CustomCoverIconManager& covers, engine::Node* image, int icon, bool useUrl,
                         const std::string& url, int auditStatus, bool approvedOnly);

}  // namespace workshop
