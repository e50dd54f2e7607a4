/*
 * Registers one factory function per media node kind with the layout loader. A factory reads its
 * fields with defaults, tries to create the node, and applies the optional settings once it has
 * one. When creation fails, sprites fall back to an empty sprite and the other kinds to a logged
 * plain node, so the rest of the layout has something to attach to.
 */
#include "engine/media/LayoutKinds.h"

#include "engine/LayoutLoader.h"
#include "engine/base/Log.h"
#include "engine/media/Armature.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/media/Sprite.h"
#include "engine/media/Sprite3D.h"

namespace engine {

namespace {

Node* stand_in(const char* kind, const std::string& what) {
    log("layout: %s '%s' cannot be loaded; an empty node stands in", kind, what.c_str());
    return Node::create();
}

}  // namespace

void registerMediaLayoutKinds() {
    LayoutLoader::registerKind("Sprite", [](const LayoutFields& f) -> Node* {
        Sprite* s = nullptr;
        std::string image = f.getString("image").value_or("");
        // A missing field and an empty one are treated alike, and `plist` is then not looked at.
        if (image.empty()) {
            s = Sprite::create();
        } else if (f.getBool("plist").value_or(false)) {
            s = Sprite::createWithSpriteFrameName(image);
        } else {
            s = Sprite::create(image);
        }
        // A missing picture leaves an empty sprite, as the editor's files do.
        if (!s) s = Sprite::create();
        // The flips come after the fallback, so they apply to an empty sprite as well.
        s->setFlippedX(f.getBool("flipX").value_or(false));
        s->setFlippedY(f.getBool("flipY").value_or(false));
        return s;
    });
    LayoutLoader::registerKind("Particle", [](const LayoutFields& f) -> Node* {
        std::string file = f.getString("file").value_or("");
        if (auto* p = ParticleSystem::create(file)) return p;
        return stand_in("particle", file);
    });
    LayoutLoader::registerKind("Skeleton", [](const LayoutFields& f) -> Node* {
        std::string json = f.getString("json").value_or("");
        std::string atlas = f.getString("atlas").value_or("");
        auto* s =
            SkeletonAnimation::createWithJsonFile(json, atlas, float(f.getNumber("scale").value_or(1.0)));
        if (!s) return stand_in("skeleton", json);
        // Plays on track 0, looping unless told otherwise. An unknown name is logged by
        // setAnimation() and leaves the skeleton idle.
        if (auto a = f.getString("animation")) s->setAnimation(0, *a, f.getBool("loop").value_or(true));
        return s;
    });
    LayoutLoader::registerKind("Armature", [](const LayoutFields& f) -> Node* {
        std::string file = f.getString("file").value_or("");
        std::string name = f.getString("armature").value_or("");
        // Added before create(), so that the armature can be found by name in the data this file
        // brings.
        if (!file.empty()) ArmatureDataManager::getInstance().addArmatureFileInfo(file);
        Armature* a = Armature::create(name);
        if (!a) return stand_in("armature", name);
        if (auto m = f.getString("animation")) a->getAnimation()->play(*m);
        return a;
    });
    LayoutLoader::registerKind("Sprite3D", [](const LayoutFields& f) -> Node* {
        std::string model = f.getString("model").value_or("");
        Sprite3D* s = Sprite3D::create(model);
        if (!s) return stand_in("model", model);
        if (auto t = f.getString("texture")) s->setTexture(*t);
        return s;
    });
}

}  // namespace engine
