#pragma once

// Reads a module file's content as the bootstrap does: one line over the whole text.

#include <string>

#include "config/DataLine.h"

namespace configtest {

// `content` must outlive the call.
template <class M>
void readModule(const std::string& content) {
    zeph::xconf::DataLine line(reinterpret_cast<const unsigned char*>(content.data()),
                               static_cast<int>(content.size()), 0);
    M::load(line);
}

}  // namespace configtest
