// Reloading the chat window's world sub-tab holding 1,000 lines against measuring the same
// 1,000 texts on one label in a loop: the table view asks every row's height, and the window
// measures it on its one label without building rows, so the reload should stay within about
// 1.5 times the plain measuring.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "data/chat/CChatDataMgr.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "engine/media/Label.h"
#include "events/LogicEventSystem.h"
#include "protocol/PtoRegistry.h"
#include "ui/features/social/Chat.h"
#include "util/TextFormatUtil.h"
#include "testkit/AppWays.h"

namespace {

constexpr int kLines = 1000;

std::string lineText(int i) {
    // Short and long lines, some breaking over several rows.
    return std::string("line ") + std::to_string(i) + " " + std::string(static_cast<size_t>(i % 97), 'x');
}

Chat* window() {
    static Chat* chat = nullptr;
    if (chat != nullptr) return chat;
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tresk-bench-chat-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    engine::UserDefault::getInstance().setFilePath((dir / "settings.txt").string());
    engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
    auto* text = new config::common::TipsModule;
    text->Id = 40005 * 10000 + 180;
    text->Text = "#1";
    zeph::xconf::TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), text);
    pto::PtoRegistry::initRegistry();
    static LogicEventSystem events;
    CChatDataMgr& store = *CChatDataMgr::Instance();
    for (int i = 0; i < kLines; ++i) {
        auto line = std::make_unique<SGlobalMsgCell>();
        line->userId = "u" + std::to_string(i);
        line->nickName = "Player " + std::to_string(i);
        line->msg = lineText(i);
        line->chatType = 8;
        line->chatNo = i;
        store.globalMsg.worldMsgs.push_back(std::move(line));
    }
    tresk::testsupport::asOpeningOf("Chat", [] {
        chat = Chat::create();
        chat->retain();
        chat->initLayer(0, 0, false);
    });
    return chat;
}

void BM_ReloadWorldSubTab(benchmark::State& state) {
    Chat* chat = window();
    // The world sub-tab's reload, as a new line's redraw runs it.
    for (auto _ : state) tresk::testsupport::asRedrawOf(chat, [chat] { chat->freshTableView(true); });
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ReloadWorldSubTab)->Unit(benchmark::kMicrosecond);

// The row heights alone, as the reload asks them.
void BM_RowHeights(benchmark::State& state) {
    Chat* chat = window();
    float total = 0;
    for (auto _ : state)
        for (long i = 0; i < kLines; ++i) total += chat->tableCellSizeForIndex(chat->table(), i).height;
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_RowHeights)->Unit(benchmark::kMicrosecond);

void BM_MeasureOnOneLabel(benchmark::State& state) {
    const float limit = window()->textWidthLimit();
    std::vector<std::string> texts;
    for (int i = 0; i < kLines; ++i) texts.push_back(lineText(i));
    engine::Label* label = engine::Label::createWithSystemFont("", "", 16);
    label->retain();
    label->setMaxLineWidth(limit);
    float total = 0;
    for (auto _ : state) {
        for (const std::string& t : texts) {
            label->setString(t);
            label->setDimensions(limit, 0);
            const float width = label->getBoundingBox().size.width;
            label->setDimensions(std::min(limit, width), 0);
            total += label->getBoundingBox().size.height;
        }
    }
    benchmark::DoNotOptimize(total);
    label->release();
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_MeasureOnOneLabel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
