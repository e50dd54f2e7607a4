#pragma once

// The lobby's horn bar, where the notice layer hands the horn channel's lines while the lobby
// runs. The lobby scene installs it; without one horn lines are dropped.

#include <functional>
#include <string>

namespace ui::common {

struct GoldenHornSlot {
    std::function<void(const std::string&)> sink;
    template <class F>
    void forEachSlot(F&& f) const {
        f("sink", sink);
    }
};
void setGoldenHornSink(std::function<void(const std::string&)> sink);
bool hasGoldenHornSink();
void addGoldenHorn(const std::string& text);

}  // namespace ui::common
