// Filling a list of 200 item cells with setItemView, the first time and again over the same
// targets, against cloning the item cell template 200 times: the layout is read once, so the
// fillers should stay within a small factor of the plain clones.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/InitConfigData.h"
#include "data/item/ItemManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/base/FileUtils.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Widget.h"
#include "ui/store/ItemCells.h"

namespace {

constexpr int kCells = 200;

// Each benchmark starts here, and only the first call does the work. The resource root and the
// picture frames are in place before loadItemCell runs at the end.
void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
    InitConfigData::init();
    // The sample's item pictures as frames of one sheet, as the game loads them.
    namespace fs = std::filesystem;
    // The process id in the name keeps two runs at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("tresk-bench-views-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string frames;
    // All four names share one 10 by 10 rectangle at the origin; what differs between them is only
    // the name a frame is found by.
    for (const char* f : {"Icon/booty.png", "Icon/booty_s.png", "Icon/coin.png", "Icon/coin_s.png"})
        frames += std::string("<key>") + f + "</key><dict><key>frame</key><string>{{0,0},{10,10}}</string></dict>";
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before the frame cache reads it below.
    std::ofstream(dir / "items.plist") << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
                                       << frames << "</dict></dict></plist>";
    // The sheet file exists but holds a plain word instead of image data, so the frames here have
    // names and rectangles but no real pixels.
    std::ofstream(dir / "items.png") << "picture";
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile((dir / "items.plist").string());
    storeview::loadItemCell();
}

// Returns pointers that the list's children stand behind: they are good only while the caller
// holds the list.
std::vector<engine::Node*> targets(engine::Node* list) {
    std::vector<engine::Node*> out;
    for (int i = 0; i < kCells; ++i) {
        auto* t = engine::ui::Widget::create();
        t->setContentSize(engine::Size(80, 80));
        list->addChild(t);
        out.push_back(t);
    }
    return out;
}

void BM_SetItemViewFirst(benchmark::State& state) {
    setUpOnce();
    for (auto _ : state) {
        // Building the 200 empty targets and throwing them away are kept out of the time; every
        // round therefore fills targets that have never held an item view.
        state.PauseTiming();
        engine::Node* list = engine::Node::create();
        list->retain();
        auto cells = targets(list);
        state.ResumeTiming();
        for (int i = 0; i < kCells; ++i)
            storeview::setItemView(ItemManager::s_pItemManager, cells[i], ItemManager::kBooty, i, true);
        state.PauseTiming();
        list->release();
        // Emptied every round, or autoreleased objects would pile up over the whole run.
        engine::AutoreleasePool::getInstance().clear();
        state.ResumeTiming();
    }
    // Counts cells, not rounds, so the reported rate can be compared across the three benchmarks.
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_SetItemViewFirst);

void BM_SetItemViewAgain(benchmark::State& state) {
    setUpOnce();
    engine::Node* list = engine::Node::create();
    list->retain();
    auto cells = targets(list);
    // Fills the targets with coins before timing, so the first timed pass already meets existing
    // views and changes their item; later passes set the same booty again.
    for (int i = 0; i < kCells; ++i)
        storeview::setItemView(ItemManager::s_pItemManager, cells[i], ItemManager::kCoin, i, true);
    for (auto _ : state) {
        for (int i = 0; i < kCells; ++i)
            storeview::setItemView(ItemManager::s_pItemManager, cells[i], ItemManager::kBooty, i, true);
        // This clear is inside the measured time, unlike the one in BM_SetItemViewFirst.
        engine::AutoreleasePool::getInstance().clear();
    }
    list->release();
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_SetItemViewAgain);

void BM_PlainClones(benchmark::State& state) {
    setUpOnce();
    engine::Node* root = engine::LayoutLoader::createNode("Gui/ItemCell.csb");
    root->retain();
    // The template belongs to root, which is why root is held until the loop is over.
    engine::Node* cell = root->getChildByName("Cell");
    for (auto _ : state) {
        // Creating the list, destroying it and clearing the pool are all timed here, so the figure
        // is somewhat more than the 200 clones alone.
        engine::Node* list = engine::Node::create();
        list->retain();
        for (int i = 0; i < kCells; ++i) list->addChild(cell->clone());
        list->release();
        engine::AutoreleasePool::getInstance().clear();
    }
    root->release();
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_PlainClones);

}  // namespace

BENCHMARK_MAIN();
