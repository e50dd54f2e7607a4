// Short-link replies through the share window's reader: any text gives a link, never a crash;
// the link is "error", "fail", the reply's string "data" or the reply itself, with at most one
// web host prefix cut out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "ui/features/profile/SharePanel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size > 65536) return 0;
    const std::string reply(reinterpret_cast<const char*>(data), size);
    const std::string link = SharePanel::readShareLink(reply);
    // A link taken from the reply is never longer than the reply.
    if (link != "error" && link != "fail" && link.size() > reply.size()) std::abort();
    return 0;
}
