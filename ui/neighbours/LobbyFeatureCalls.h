#pragma once

// The feature windows the lobby opens by class name through WindowMakers and the calls it makes
// on them: the key banner ("NewKey"). The defaults do nothing and let the window open.

namespace engine {
class Node;
}

namespace ui::neighbours {

class LobbyFeatureCalls {
public:
    virtual ~LobbyFeatureCalls() = default;
    // NewKey::initLayer(count); false when it could not be built.
    virtual bool initNewKey(engine::Node* banner, int count) { return true; }
};

}  // namespace ui::neighbours
