#pragma once

// Toast tips: a short text that floats over the running scene and vanishes on its own.

#include <list>
#include <string>

#include "engine/Node.h"
#include "engine/WindowPart.h"

namespace engine {
class Timeline;
}

// The tip is the scene's own, a part of its tip slot and no window: it shows a text it is handed,
// reads no store, takes no press and goes by its own timer, so there is nothing a fresh copy of
// it could draw otherwise and nothing of it a player could act on.
class MessageTip : public engine::Layer, public engine::WindowPart {
public:
    // Shows the text at once, replacing any tip on screen; the tip goes at the first tick of its
    // 2 s timer. Null when the running scene is not a common scene or the tip layout is missing.
    // A blank text shows as an empty tip and is counted (texts::blankTips).
    static MessageTip* CreateTips(const std::string& text);
    // Drops the queued texts and takes the current tip off the running scene.
    static void deinit();

    bool initLayer();
    void playAni();

    static MessageTip* getInstance() { return s_pInstance; }
    engine::Node* getRoot() const { return m_pRoot; }
    engine::Timeline* getTimeline() const { return m_pTimeline; }
    static size_t queuedCount() { return s_pTips.size(); }

    static constexpr float kTickInterval = 2.0f;
    static constexpr int kSceneZOrder = 999;

    ~MessageTip() override;

private:
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    MessageTip() = default;
    static MessageTip* createLayer();
    static void removeFromScene();
    // Shows the oldest queued text, or removes the tip when there is none.
    void tipStep();

    engine::Node* m_pRoot = nullptr;
    engine::Timeline* m_pTimeline = nullptr;

    static std::list<std::string> s_pTips;
    static MessageTip* s_pInstance;
};
