/*
 * Creates the node with its file names and scale set and no track playing.
 */
#include "ui/common/LinkingSkeleton.h"

LinkingSkeleton* LinkingSkeleton::create(const std::string& json, const std::string& atlas, float scale) {
    auto* s = engine::createObject<LinkingSkeleton>();
    s->json_ = json;
    s->atlas_ = atlas;
    s->setScale(scale);
    return s;
}
