#pragma once

// The full-screen loading cover of every scene after the update scene: a progress bar with a
// percentage label, a spinner and one random tip. Hidden until a scene starts loading; it
// hides itself when the progress reaches 100.

#include "engine/Node.h"

namespace engine {
class SkeletonAnimation;
}

class LoadingLayer : public engine::Layer {
public:
    static constexpr const char* kLayout = "Gui/Loading.csb";
    static constexpr int kBarLabelText = 160004;
    static constexpr int kPercentText = 3022;

    static LoadingLayer* create();
    ~LoadingLayer() override;
    const char* getKind() const override { return "LoadingLayer"; }

    void initLayer();
    void show();
    void hide();
    void deInit() { hide(); }
    bool isShow() const;
    void updatePercent(float percent);
    void setLoadingText(const char* text);

    engine::Node* getRootNode() const { return m_rootNode; }
    engine::SkeletonAnimation* getSpinner() const { return m_spinner; }

private:
    engine::Node* m_rootNode = nullptr;
    engine::SkeletonAnimation* m_spinner = nullptr;  // retained
};
