#pragma once

// The cover manager over the workshop's transfer fixture: its folder under the test's external
// directory, its four handlers, the cover texts, the built-in covers' frames, and its events
// recorded beside the workshop's.

#include <png.h>

#include <string>
#include <vector>

#include "tests/support/PngFiles.h"
#include "tests/workshop/TransfersFixture.h"
#include "workshop/model/CustomCoverIconManager.h"
#include "engine/base/DoorKeyRing.h"
#include "testkit/AppWays.h"

namespace workshoptest {

class CoverTest : public TransfersTest {
protected:
    void SetUp() override {
        TransfersTest::SetUp();
        covers().resetForTesting();
        for (int id : {40402, 40403, 40410, 100261, 100262, 100263, 100268, 100269})
            tresk::testsupport::addUiText(id, "text " + std::to_string(id));
        tresk::testsupport::addUiText(100267, "#1 left today");
        auto* table = zeph::xconf::TableConfigs::get<config::mapeditor::EnumTypeParamConfig>(WorkshopMgr::kCoverEnumParam);
        for (size_t i = 0; i < table->Choices.size(); ++i) table->Choices[i]->Value = "Workshop/cover_" + std::to_string(i) + ".png";
        LogicEventSystem* bus = Singleton<LogicEventSystem>::ms_Singleton;
        watch(*bus->CoverIconUpdate, "Cover",
              [](const LogicEventArgs& a) { return std::to_string(static_cast<const IntArgs&>(a).value); });
        watch(*bus->CoverIconDownload, "CoverDownload");
        watch(*bus->MapIconAudit, "Audit",
              [](const LogicEventArgs& a) { return std::to_string(static_cast<const IntArgs&>(a).value); });
        ASSERT_TRUE(covers().init());
        fired();
    }
    void TearDown() override {
        LogicEventSystem* bus = Singleton<LogicEventSystem>::ms_Singleton;
        for (LogicEventSet* s : {bus->CoverIconUpdate, bus->CoverIconDownload, bus->MapIconAudit}) s->UnRegisterCallback(engine::doors::key(), &recorder);
        covers().resetForTesting();
        TransfersTest::TearDown();
    }

    static CustomCoverIconManager& covers() { return CustomCoverIconManager::s_Instance; }
    fs::path coverDir() const { return root_ / "Cache" / CustomCoverIconManager::kCoverDirName; }
    std::string at(const std::string& name) const { return (coverDir() / name).string(); }

    // The clip window's confirm (its box's Yes) hands the clipped picture on.
    static int clip(const CustomCoverIconManager::ClipRect& crop) {
        return tresk::testsupport::asPressOf(std::string("CustomCoverClipHUD"), [&] { return covers().afterClip(crop); });
    }
    // The manager's step, from the running scene's.
    static void step() {
        tresk::testsupport::asSceneStep([] { covers().update(0.f); });
    }

    // An RGB picture whose pixel (x, y) is (x, y, x + y) modulo 256.
    static std::vector<uint8_t> gradient(uint32_t w, uint32_t h) {
        std::vector<uint8_t> px;
        px.reserve(size_t(w) * h * 3);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                px.push_back(uint8_t(x));
                px.push_back(uint8_t(y));
                px.push_back(uint8_t(x + y));
            }
        return px;
    }
    void writeGradient(const std::string& path, uint32_t w, uint32_t h) {
        ASSERT_TRUE(tresk::testsupport::writePngFile(path, tresk::testsupport::pngSpec(w, h, PNG_COLOR_TYPE_RGB, 8, gradient(w, h))));
    }

    // The current map: an own entry with this id and cover state.
    MapInfo* coverMap(uint64_t id, const std::string& iconUrl, uint32_t status, bool useUrl, uint32_t icon = 1) {
        MapInfo* e = entry(0, id, {"rel1"});
        e->set_iconurl(iconUrl);
        e->set_iconauditstatus(status);
        e->set_useiconurl(useUrl);
        e->mutable_versionlist(0)->set_icon(icon);
        mgr().m_pCurMapInfo = e;
        mgr().m_iCurVersionIndex = 0;
        return e;
    }
};

}  // namespace workshoptest
