#include "events/LogicEventSet.h"

#include "events/LogicEventSystem.h"

namespace {

// Never reset: a set's id is its place in the order of construction.
int32_t s_nextSetId = 0;

}  // namespace

LogicEventSet::LogicEventSet(LogicEventSystem& system)
    : OrderedEventSet(this, "LogicEventSet", s_nextSetId++) {
    system.m_allSets.push_back(this);
}
