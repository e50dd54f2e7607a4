#pragma once

// A list kind for records whose readers hold at most N entries in a fixed array: the whole
// list is read (so the fields after it stay in place) and only the first N are kept.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "config/Fields.h"
#include "engine/base/Log.h"

namespace config::skill {

template <class E, size_t N>
struct list_upto {
    using type = std::vector<typename E::type>;
    template <class L>
    static void read(L& l, type& v) {
        const int n = zeph::xconf::Decoder::decodeCount(l);
        type out(std::min(static_cast<size_t>(n), N));
        for (auto& e : out) {
            if (l.malformed()) break;
            E::read(l, e);
        }
        if (static_cast<size_t>(n) > N) {
            engine::log("config line %d: a list of %d entries is cut to its first %zu", l.lineNo, n, N);
            // Read and dropped at once, so nothing may wait to write into them.
            zeph::xconf::TableConfigs::ImmediateLinks immediate;
            for (int i = static_cast<int>(N); i < n && !l.malformed(); ++i) {
                typename E::type dropped{};
                E::read(l, dropped);
            }
        }
        v = std::move(out);
    }
};

}  // namespace config::skill
