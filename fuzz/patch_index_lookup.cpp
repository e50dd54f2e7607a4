// Arbitrary text as a patch index, looked up from a version the input picks, and the first
// hop's library pin looked up again by its diff name.
#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/update/Patcher.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size < 6) return 0;
    uint16_t major = uint16_t(data[0] & 0x0F);
    uint32_t version;
    std::memcpy(&version, data + 1, 4);
    const int32_t must = data[5] % 10;
    rapidjson::Document doc;
    if (doc.Parse(reinterpret_cast<const char*>(data + 6), size - 6).HasParseError()) return 0;
    const auto chain = Patcher::LookupChain(doc, major, version, must);
    if (chain.kind == Patcher::Chain::kFound) {
        if (chain.count < 1 || chain.totalSize < 0 || chain.diffName.empty()) __builtin_trap();
        if (must == 9 && chain.must != 9) __builtin_trap();
        // A restart finds the pin of the same entry by the diff's name.
        if (Patcher::LookupLibraryPin(doc, chain.diffName) != chain.libSha256) __builtin_trap();
    }
    return 0;
}
