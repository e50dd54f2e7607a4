// The map detail page's comment list: a first-page reply of 1000 comments read, reduced into
// the comment state and turned into rows, against RapidJSON parsing the same body alone (aim:
// at most three times); and the rows on screen refreshed in place, as an opinion reply does,
// against reloading the table (aim: at most the reload).
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <string>

#include "bench/ScreenStage.h"
#include "engine/media/LayoutKinds.h"
#include "workshop/screens/CustomMapDetailInfoHUD.h"
#include "workshop/screens/CommentState.h"
#include "testkit/AppWays.h"

namespace {

namespace cm = workshop::comments;

std::string firstPageBody(int count) {
    std::string all;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) all += ",";
        all += R"({"id":)" + std::to_string(i) + R"(,"guid":"user-)" + std::to_string(100000 + i) +
               R"(","headIcon":65539,"customHeadIcon":"","nickName":"Player#)" + std::to_string(i) +
               R"(","vipLevel":3,"vipFrozen":false,"score":4,"content":"a comment of an ordinary length, some words","time":1700000000123,"praise":12,"criticism":1})";
    }
    return R"({"status":0,"msg":"","data":{"totalScore":5000,"totalNum":1000,"monthlyScore":400,"monthlyNum":100,"myComment":[],"popularComment":[],"firstPage":[)" +
           all + R"(],"operates":[{"commentId":3,"operate":0}],"mapId":4099}})";
}

void BM_ParseOnly(benchmark::State& state) {
    const std::string body = firstPageBody(1000);
    for (auto _ : state) {
        rapidjson::Document doc;
        doc.Parse(body.data(), body.size());
        benchmark::DoNotOptimize(doc.IsObject());
    }
}
BENCHMARK(BM_ParseOnly);

void BM_ReadReduceAndRows(benchmark::State& state) {
    const std::string body = firstPageBody(1000);
    for (auto _ : state) {
        cm::CommentState s;
        benchmark::DoNotOptimize(cm::applyMapComments(s, body));
        auto rows = cm::buildCommentCells(s);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_ReadReduceAndRows);

// A page on the comments tab with 1000 comments listed.
CustomMapDetailInfoHUD* pageWithComments(benchstage::ScreenStage& stage) {
    engine::registerMediaLayoutKinds();
    CustomMapDetailInfoHUD* page = tresk::testsupport::asOpeningOf("CustomMapDetailInfoHUD", [&] {
        CustomMapDetailInfoHUD* opened = CustomMapDetailInfoHUD::create();
        stage.scene->addChild(opened);
        return opened;
    });
    // The player's press on the comments tab, then the answer to the page's ask for them.
    tresk::testsupport::asPressOf(page, [page] { page->setTab(1); });
    tresk::testsupport::asReactionOf("CustomMapDetailInfoHUD", [page] {
        cm::applyMapComments(*page, firstPageBody(1000));
        page->initCommentCells();
        page->freshTableView(true);
    });
    return page;
}

void BM_RefreshRowsInPlace(benchmark::State& state) {
    benchstage::ScreenStage stage(nullptr);
    CustomMapDetailInfoHUD* page = pageWithComments(stage);
    for (auto _ : state) tresk::testsupport::asRedrawOf(page, [page] { page->freshTableView(false); });
}
BENCHMARK(BM_RefreshRowsInPlace);

void BM_ReloadTable(benchmark::State& state) {
    benchstage::ScreenStage stage(nullptr);
    CustomMapDetailInfoHUD* page = pageWithComments(stage);
    for (auto _ : state) page->freshTableView(true);
}
BENCHMARK(BM_ReloadTable);

}  // namespace

BENCHMARK_MAIN();
