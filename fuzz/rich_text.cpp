/*
 * Parses the input bytes as rich-text XML and, if that yields a widget, formats it at a width of
 * 60.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Ref.h"
#include "engine/base/Log.h"
#include "engine/ui/RichText.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    std::string xml(reinterpret_cast<const char*>(data), size);
    if (auto* rt = engine::ui::RichText::createWithXML(xml)) {
        rt->ignoreContentAdaptWithSize(false);
        rt->setContentSize(engine::Size(60, 0));
        rt->formatText();
    }
    // Outside the if, so anything autoreleased during a failed parse is also drained before the
    // next input.
    engine::AutoreleasePool::getInstance().clear();
    return 0;
}
