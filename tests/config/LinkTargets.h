#pragma once

// Bare records (an id and nothing else) registered for the length of a test, so that the
// links of a hand-written line resolve; the registry is emptied afterwards.

#include "config/TableConfigs.h"

namespace configtest {

class LinkTargets {
public:
    LinkTargets() = default;
    LinkTargets(const LinkTargets&) = delete;
    LinkTargets& operator=(const LinkTargets&) = delete;
    ~LinkTargets() { zeph::xconf::TableConfigs::releaseAllForTesting(); }

    template <class T>
    const T* add(int id) {
        auto* r = new T();
        r->Id = id;
        zeph::xconf::TableConfigs::registerConf(T::runtime_typeid(), r);
        return r;
    }
};

// Reads a module file's content (which must outlive the call) as the bootstrap does.
template <class M>
void readModule(const std::string& content) {
    zeph::xconf::DataLine line(reinterpret_cast<const unsigned char*>(content.data()),
                               static_cast<int>(content.size()), 0);
    M::load(line);
}

}  // namespace configtest
