// Feeds arbitrary "HeroDebugData.ini" bytes through the debug panel's filter and name reader:
// the filtered text never grows and holds no tab or line end, and every name read maps to a
// code or to none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "battle/ui/UILayer.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size > (1u << 16)) return 0;
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const std::string filtered = UILayer::filterHeroDebugData(raw);
    if (filtered.size() > raw.size()) std::abort();
    if (filtered.find_first_of("\t\r\n") != std::string::npos) std::abort();
    if (!filtered.empty() && filtered[0] != '{') std::abort();
    for (const std::string& name : UILayer::parseHeroDebugNames(filtered)) {
        const int code = UILayer::heroDebugValueCode(name);
        if (code != 0 && code != 1001 && (code < 2 || code > 32) && (code < 101 || code > 120)) std::abort();
    }
    return 0;
}
