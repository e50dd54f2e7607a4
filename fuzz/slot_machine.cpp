// The slot machine page on hostile server data and reel tuning: the input holds the slot machine
// store's data (`SSlotMachineData`), a draw's result (`SOpenSlotMachineResult`), each behind a two-byte
// length, and the rest as the reel's eleven tuning values. The page is built, a free draw goes
// out, the result comes in and the frames run past the reel's frame cap: the reel must have
// stopped by then.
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
#include "ui/features/store/LotteryPanel.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/StoreDataCalls.h"

namespace {

namespace fs = std::filesystem;

// The page reads the slot machine store, as the app answers for it.
struct SlotStore : ui::neighbours::StoreDataCalls {
    const pto::recharge::SSlotMachineData* slotMachineData() override { return LotteryDataManager::s_Instance.data(); }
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

    LotteryDataManager::s_Instance.processSSlotMachineData(slot);
    LotteryPanel* panel = LotteryPanel::create();
    if (panel == nullptr) return 0;
    engine::RefPtr<LotteryPanel> keep(panel);
    scene->addChild(panel, 0, "lotteryPage");
    if (panel->initLayer("Gui/Mall_SlotMachine.csb")) {
        panel->setVisible(true);
        panel->doLottery(-1);
        panel->processSOpenSlotMachineResult(result);
        fuzzsupport::frames(LotteryPanel::kMaxReelFrames + 60, 1.f / 30.f);
        if (panel->isReelRunning()) __builtin_trap();  // the cap must end any reel
    }
    scene->removeAllChildren();
    fuzzsupport::frames(1, 0.f);
    return 0;
}
