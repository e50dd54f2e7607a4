#pragma once

// The full-screen loading cover of every scene after the update scene: a progress bar with a
// percentage label, a spinner and one random tip. Hidden until a scene starts loading; it
// hides itself when the progress reaches 100.

#include <string>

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

    // The running scene's loading as its scene reported it (shown, the progress): kept apart
    // from the cover, so a cover opened again draws it too. A scene's opener of its cover
    // starts it anew.
    struct Progress {
        bool shown = false;
        bool reported = false;  // a percentage was reported
        float percent = 0.f;
    };
    static const Progress& progress() { return progressNow(); }
    static void startLoading() { progressNow() = {}; }
    // One random tip of the table of the map type now (the opening's argument), "" when none.
    static std::string pickTip();

    void initLayer();
    void initLayer(const std::string& tip);
    void show();
    void hide();
    void deInit() { hide(); }
    bool isShow() const;
    void updatePercent(float percent);
    void setLoadingText(const char* text);
    // Each frame the cover draws the loading as it is now, whichever cover its scene reported
    // on or started anew.
    void update(float dt) override;

    engine::Node* getRootNode() const { return m_rootNode; }
    engine::SkeletonAnimation* getSpinner() const { return m_spinner; }

private:
    static Progress& progressNow() {
        static Progress p;
        return p;
    }
    // The bar, its label and the cover's visibility as the progress holds them.
    void drawProgress();

    engine::Node* m_rootNode = nullptr;
    engine::SkeletonAnimation* m_spinner = nullptr;  // retained
    std::string m_percentLabel;  // the percentage label as the layout has it
};
