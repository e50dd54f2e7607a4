// Arbitrary bytes as a reply of the update scene's two queries. The first byte chooses the
// query; the rest is the body, embedded zero bytes included.
#include <cstddef>
#include <cstdint>

#include "app/update/UpdateScene.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size == 0) return 0;
    const auto kind = (data[0] & 1) ? UpdateScene::Reply::kWholePackage : UpdateScene::Reply::kAddress;
    UpdateScene::phaseJSON(reinterpret_cast<const char*>(data + 1), size - 1, kind);
    return 0;
}
