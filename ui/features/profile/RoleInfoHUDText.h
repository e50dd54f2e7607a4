#pragma once

// Texts the profile window's pages share: a text by id with its placeholders filled, and a
// rate per hundred worked out in 64 bits so that no count overflows the product.

#include <cstdint>
#include <string>

#include "ui/common/NodeHelpers.h"
#include "util/TextFormatUtil.h"

namespace roleinfo {

template <class... Args>
std::string textWith(int id, const Args&... args) {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(id), args...);
}

// part × 100 / whole as unsigned counts; "0" for no whole.
inline std::string percentOf(int32_t part, int32_t whole) {
    const uint64_t w = static_cast<uint32_t>(whole);
    return w == 0 ? std::string("0") : std::to_string(static_cast<uint64_t>(static_cast<uint32_t>(part)) * 100 / w);
}

}  // namespace roleinfo
