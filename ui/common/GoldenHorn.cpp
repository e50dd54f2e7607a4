/*
 * Routes each added line to one callback held in a shared slot; a new sink replaces the old one,
 * and an empty function uninstalls it.
 */
#include "ui/common/GoldenHorn.h"

#include <utility>

#include "util/Neighbour.h"

namespace ui::common {

namespace {
std::function<void(const std::string&)>& hornSink() { return korvo_util::Slots<GoldenHornSlot>::get().sink; }
}  // namespace

void setGoldenHornSink(std::function<void(const std::string&)> sink) { hornSink() = std::move(sink); }
bool hasGoldenHornSink() { return static_cast<bool>(hornSink()); }
void addGoldenHorn(const std::string& text) {
    if (hornSink()) hornSink()(text);
}

}  // namespace ui::common
