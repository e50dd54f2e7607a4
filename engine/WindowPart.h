#pragma once

// A node of window code that is no window of its own: it draws inside the window, or the scene's
// holder, that holds it (a cell, a bar, a passing tip). Saying so in its type is what lets it
// come up without an opening (ui/neighbours/WindowOpening.h); any other layer of window code up
// in a scene without one is a fault (engine::Node::isUnopenedLayer).

#include "engine/Node.h"

namespace engine {

class WindowPart {
public:
    virtual ~WindowPart() = default;

protected:
    WindowPart() = default;
};

// A part of the scene itself, added straight to it: no window, and in no window (the scene's
// loading and notice layers, the holder of its boxes). Any other node added straight to a
// scene comes through the opening (engine::Node::isUnopenedSceneNode).
class ScenePart : public WindowPart {
protected:
    ScenePart() = default;
};

// A plain layer that is a part of its scene.
class ScenePartLayer : public Layer, public ScenePart {
public:
    static ScenePartLayer* create() { return createObject<ScenePartLayer>(); }
};

// A plain holder that is a part of its scene: what it holds draws as the scene's own.
class ScenePartNode : public Node, public ScenePart {
public:
    static ScenePartNode* create() { return createObject<ScenePartNode>(); }
};

}  // namespace engine
