// The avatar clip-and-scale step against its floor: save_png of a 4000 x 3000 RGBA photo to
// 512 x 512 against libpng's plain decode of the same file. The peak resident size of each is
// reported as a counter (the process's high-water mark after the runs, so run one at a time
// with --benchmark_filter to read each, after a first run has made the photo file).
#include <benchmark/benchmark.h>
#include <png.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/avatar/CustomHeadIconManager.h"
#include "tests/support/PngFiles.h"
#include "util/image/PngImage.h"

namespace {

const std::string& photo() {
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "tresk-bench-avatar-4000x3000.png").string();
        // Made once: a later run's peak is then the work's alone.
        if (std::filesystem::exists(p)) return p;
        std::vector<uint8_t> px;
        px.reserve(size_t(4000) * 3000 * 4);
        for (uint32_t y = 0; y < 3000; ++y)
            for (uint32_t x = 0; x < 4000; ++x)
                px.insert(px.end(), {uint8_t(x), uint8_t(y), uint8_t(x ^ y), uint8_t(200 + (x & 31))});
        tresk::testsupport::writeRgbFile(p, 4000, 3000, px, true);
        return p;
    }();
    return path;
}

double peakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

void BM_SavePng512(benchmark::State& state) {
    const std::string& src = photo();
    const std::string dst = src + ".out.png";
    for (auto _ : state) {
        const int code = CustomHeadIconManager::save_png(src.c_str(), dst.c_str(), 512, 512, {});
        if (code != 0) state.SkipWithError("save_png failed");
    }
    state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_SavePng512)->Unit(benchmark::kMillisecond);

// The PNG module's decode alone (file read, header, caps, decode).
void BM_ModuleDecode(benchmark::State& state) {
    const std::string& src = photo();
    for (auto _ : state) {
        korvo_util::image::RgbaPicture p;
        if (korvo_util::image::decodePngFile(src, korvo_util::image::kPickedPictureCaps, p) !=
            korvo_util::image::PngStatus::Ok)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(p.pixels.data());
    }
}
BENCHMARK(BM_ModuleDecode)->Unit(benchmark::kMillisecond);

void BM_PlainDecode(benchmark::State& state) {
    const std::string& src = photo();
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_file(&image, src.c_str()) == 0) {
            state.SkipWithError("no file");
            break;
        }
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_PlainDecode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
