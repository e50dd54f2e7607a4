#pragma once

// The workshop screens on the screen harness: a running scene to open windows on and the texts
// the windows show.

#include <gtest/gtest.h>

#include "config/TableConfigs.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/WindowPart.h"
#include "engine/media/LayoutKinds.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/support/UiTexts.h"
#include "tests/support/OpenedWindows.h"

namespace workshoptest {

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::registerMediaLayoutKinds();  // the layouts' sprites, as the application registers them
        scene_ = engine::Scene::create();
        harness_.runScene(scene_);
    }
    void TearDown() override { zeph::xconf::TableConfigs::releaseAllForTesting(); }

    // A holder on the scene to open windows under, added above everything before it: a part of
    // the scene, as the lobby's root the screens open over is.
    engine::Node* parent(int z = 0) {
        engine::Node* n = engine::ScenePartNode::create();
        scene_->addChild(n, z);
        return n;
    }

    tresk::testsupport::ScreenTestHarness harness_;
    engine::Scene* scene_ = nullptr;
};

}  // namespace workshoptest
