// Feeds arbitrary peer chat texts (and names) through the HUD's chat line composition: the line
// is never longer than a chat line, and a whole UTF-8 text is never cut inside a character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "battle/ui/UILayer.h"
#include "fuzz/FuzzSupport.h"

namespace {
bool wholeUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size == 0 || size > (1u << 16)) return 0;
    // The first byte splits the input into the sender's name and the text.
    const size_t cut = std::min<size_t>(data[0], size - 1);
    const std::string name(reinterpret_cast<const char*>(data) + 1, cut);
    const std::string text(reinterpret_cast<const char*>(data) + 1 + cut, size - 1 - cut);
    const std::string line = UILayer::composeBattleChatLine("All", name, text);
    if (line.size() > UILayer::kChatLineBytes) std::abort();
    if (wholeUtf8(name) && wholeUtf8(text) && !wholeUtf8(line)) std::abort();
    if (line.rfind("[All] ", 0) != 0 && line.size() >= 6) std::abort();
    return 0;
}
