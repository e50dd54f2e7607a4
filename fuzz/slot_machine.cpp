// The slot machine page on hostile server data and reel tuning: the input holds the page's
// data (`SSlotMachineData`), a draw's result (`SOpenSlotMachineResult`), each behind a two-byte
// length, and the rest as the reel's eleven tuning values. The data comes through the
// connection's dispatch into the slot machine store, the page is opened on it in the store's tab
// press through the one opening, a free draw goes out as the draw button's press, the result
// comes in through the dispatch to the draw's ask and the frames run past the reel's frame cap:
// the reel must have stopped by then.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/LogicLink.h"
#include "data/shop/LotteryDataManager.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "protocol/PtoRegistry.h"
#include "recharge/recharge.pb.h"
#include "testkit/AppWays.h"
#include "ui/features/store/LotteryPanel.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/StoreDataCalls.h"

namespace {

namespace fs = std::filesystem;

// The page reads the slot machine store, as the app answers for it.
struct SlotStore : ui::neighbours::StoreDataCalls {
    const pto::recharge::SSlotMachineData* slotMachineData() override { return LotteryDataManager::s_Instance.data(); }
    const data::SlotMachineDraw* slotMachineDraw(int serial) override { return LotteryDataManager::s_Instance.draw(serial); }
    const data::SlotMachineDraw* lastSlotMachineDraw() override { return LotteryDataManager::s_Instance.lastDraw(); }
};

const fs::path& reelDir() {
    static const fs::path dir = fuzzsupport::scratchDir("slot");
    return dir;
}

engine::Scene* stage() {
    static engine::Scene* scene = [] {
        fuzzsupport::quietLogs();
        static LogicEventSystem events;
        pto::PtoRegistry::initRegistry();
        fs::create_directories(reelDir() / "temp");
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        engine::FileUtils::getInstance().setSearchPaths({reelDir().string()});
        LotteryDataManager::s_Instance.init();
        // Every draw goes out: the page locks and waits for its result.
        data::LogicLink::setSendSink([](int, const google::protobuf::MessageLite&) {});
        static SlotStore store;
        ui::neighbours::Neighbour<ui::neighbours::StoreDataCalls>::install(&store);
        return fuzzsupport::runningScene();
    }();
    return scene;
}

// The next length-prefixed part of the input; empty once it runs out.
std::string part(const uint8_t*& data, size_t& size) {
    if (size < 2) return {};
    size_t n = static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8;
    data += 2;
    size -= 2;
    if (n > size) n = size;
    std::string out(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    return out;
}

void writeReel(const uint8_t* data, size_t size) {
    static const char* const kKeys[] = {"TotalAnimRound", "IntervalDis", "Count1", "Count3", "v01", "a1",
                                        "v2",             "v03",         "a3",     "v4",     "s4"};
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    for (size_t i = 0; i < sizeof(kKeys) / sizeof(kKeys[0]); ++i) {
        float v = 0.f;
        if (size >= 4) {
            std::memcpy(&v, data, 4);
            data += 4;
            size -= 4;
        }
        char text[64];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(v));
        const bool whole = i == 0 || i == 2 || i == 3;
        xml += std::string("<key>") + kKeys[i] + "</key>" +
               (whole ? "<integer>" + std::to_string(static_cast<long long>(v > 1e9f || v < -1e9f || v != v ? 0.f : v)) +
                            "</integer>"
                      : std::string("<real>") + text + "</real>");
    }
    xml += "</dict></plist>\n";
    std::ofstream(reelDir() / "temp" / "lottery.xml", std::ios::trunc) << xml;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Scene* scene = stage();
    pto::recharge::SSlotMachineData slot;
    pto::recharge::SOpenSlotMachineResult result;
    if (!slot.ParsePartialFromString(part(data, size))) return 0;
    if (!result.ParsePartialFromString(part(data, size))) return 0;
    writeReel(data, size);

    fuzzsupport::handled(slot);
    // As the store's slot machine tab opens it, on the data the store holds.
    LotteryPanel* panel = fuzzsupport::openedInPressOf<LotteryPanel>(scene, scene, "lotteryPage", 0, []() -> LotteryPanel* {
        LotteryPanel* made = LotteryPanel::create();
        if (made == nullptr || !made->initLayer("Gui/Mall_SlotMachine.csb")) return nullptr;
        return made;
    });
    if (panel != nullptr) {
        engine::RefPtr<engine::Node> keep(panel);
        panel->setVisible(true);
        tresk::testsupport::asPressOf(panel, [panel] { panel->doLottery(-1); });
        fuzzsupport::handled(result);
        fuzzsupport::frames(LotteryPanel::kMaxReelFrames + 60, 1.f / 30.f);
        if (panel->isReelRunning()) __builtin_trap();  // the cap must end any reel
        fuzzsupport::closeEverything(scene);
        tresk::testsupport::letGoInPressOf(keep);
    }
    fuzzsupport::closeEverything(scene);
    fuzzsupport::frames(1, 0.f);
    fuzzsupport::endSession([] { LotteryDataManager::s_Instance.clear(); });
    return 0;
}
