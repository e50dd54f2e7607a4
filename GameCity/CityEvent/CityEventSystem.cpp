/*
 * Numbers each city event set, hands it the assertion reporter and lists it in its system.
 */
#include "GameCity/CityEvent/CityEventSystem.h"

#include "GameCity/CityUtils/CityAssert.h"

namespace {

// Never reset, so a later system's sets get fresh ids.
int32_t s_nextCitySetId = 0;

void reportChangeWhileFiring(const char* function) {
    CityUtils::cityAssert("GameCity/CityEvent/CityEventSystem", function, __LINE__);
}

}  // namespace

CityWorldEventSet::CityWorldEventSet(CityEventSystem& system)
    : OrderedEventSet(this, "CityWorldEventSet", s_nextCitySetId++, &reportChangeWhileFiring) {
    system.m_allSets.push_back(this);
}
