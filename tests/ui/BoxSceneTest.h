#pragma once

// A live common scene with the box manager up, as the guard's and the doors' tests need it: a
// refused send's tip has its text, and a box a press shows has somewhere to go.

#include <gtest/gtest.h>

#include <memory>

#include "testkit/AppWays.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/PopBoxesManager.h"

namespace uitest {

class BoxSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<tresk::testsupport::ScreenTestHarness>();
        tresk::testsupport::addUiText(3004, "Not sent");
        scene = TestCommonScene::create();
        h->runScene(scene);
        tresk::testsupport::asSceneEntry([] { PopBoxesManager::Instance()->init(); });
    }
    void TearDown() override {
        PopBoxesManager::Instance()->deInit();
        PopBoxesManager::destroy();
        h.reset();
    }

    std::unique_ptr<tresk::testsupport::ScreenTestHarness> h;
    TestCommonScene* scene = nullptr;
};

}  // namespace uitest
