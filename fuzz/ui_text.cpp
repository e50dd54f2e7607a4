// Player-typed text through the width, cut and wrap helpers, UI-text templates through the
// placeholder filler and settings-file URL formats through their filler.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "fuzz/FuzzSupport.h"
#include "net/ini/UrlTemplate.h"
#include "ui/common/HelpFunc.h"
#include "util/TextFormatUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size < 2 || size > 4096) return 0;
    const unsigned start = data[0] % 16;
    const unsigned limit = data[1] % 32;
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    const char* s = text.c_str();

    const int width = HelpFunc::calcCharCountOfUTF8String(s);
    const std::string cut = HelpFunc::SubString(s, start, limit);
    if (width == HelpFunc::kMalformedWidth) {
        if (!cut.empty()) std::abort();
    } else if (!cut.empty()) {
        // A piece of the text, no wider than the limit by more than one character.
        if (text.find(cut) == std::string::npos) std::abort();
        if (HelpFunc::calcCharCountOfUTF8String(cut.c_str()) >= static_cast<int>(limit) + 2) std::abort();
    }
    HelpFunc::WrapString(s, static_cast<int>(limit));
    HelpFunc::AdaptString(text, static_cast<int>(start), limit);

    TextFormatUtil::getSingleton()->formatText(text, "a#1", 7, std::string("##"));
    zeph::ini::fillUrlTemplate(text, {std::string("pkg"), 1LL, -2LL});
    return 0;
}
