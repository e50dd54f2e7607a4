#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Value.h"
#include "engine/base/Log.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    std::string xml(reinterpret_cast<const char*>(data), size);
    engine::ValueMap m = engine::PropertyList::getValueMapFromString(xml);
    // Screens read the values in every form; none may misbehave on what the file holds.
    for (const auto& [k, v] : m) {
        (void)v.asString();
        (void)v.asInt();
        (void)v.asInt64();
        (void)v.asDouble();
        (void)v.asBool();
    }
    // What is written reads back as the same document.
    std::string written = engine::PropertyList::toXml(m);
    if (engine::PropertyList::toXml(engine::PropertyList::getValueMapFromString(written)) != written)
        __builtin_trap();
    engine::PropertyList::getValueVectorFromString(xml);
    return 0;
}
