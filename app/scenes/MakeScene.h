#pragma once

#include <new>

namespace app {

// The engine's two steps for a scene with a public constructor: allocate (none instead of a
// throw), initialise, hand to reference counting; a scene that fails to initialise is destroyed.
template <class T>
T* makeScene() {
    T* scene = new (std::nothrow) T();
    if (scene == nullptr) return nullptr;
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->setName(scene->getKind());
    scene->autorelease();
    return scene;
}

}  // namespace app
