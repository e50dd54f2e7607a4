#pragma once

// The city hub's own event bus, apart from the logic bus: synchronous, main thread only.
// Delivery order is the handlers' creation order, as on the logic bus (the walk of
// events/OrderedEventSet.h); a registration or removal during a fire is reported by a city
// assertion and goes on.

#include <functional>
#include <vector>

#include "GameCity/CityEvent/CityEventArgs.h"
#include "GameCity/CityEvent/CitySingleton.h"
#include "events/OrderedEventSet.h"

class CityEventSet;
class CityEventSystem;

using CityEventCallback = std::function<bool(const CityEventArgs&)>;

class CityEventSet : public event_bus::OrderedEventSet<CityEventSet, CityEventArgs> {
public:
    // Appends itself to the system's list of sets.
    explicit CityEventSet(CityEventSystem& system);
    virtual ~CityEventSet() = default;
};

// Base of every city subscriber. Its destructor leaves every set it is still in; the list of
// sets keeps a null entry for each one it left.
class ICityEventHandler : public event_bus::OrderedEventHandler<CityEventSet> {
public:
    ICityEventHandler() = default;
    ~ICityEventHandler() override = default;
};

class CityEventSystem : public CitySingleton<CityEventSystem> {
public:
    CityEventSystem() = default;
    // Destroying the sets detaches every handler still registered.
    ~CityEventSystem() = default;

    const std::vector<CityEventSet*>& GetAllEventSets() const { return m_allSets; }

private:
    friend class CityEventSet;
    std::vector<CityEventSet*> m_allSets;  // before the sets, so it outlives them

public:
    // In this order; the list above lists them so.
    CityEventSet CityThumbnailMove{*this};
    CityEventSet CityClickAction{*this};
    CityEventSet CitySendCityMove{*this};
    CityEventSet CitySendCityStop{*this};
    CityEventSet CitySendPlayAction{*this};
    CityEventSet CityEnterPlayer{*this};
    CityEventSet CityLeavePlayer{*this};
};

// The running system, or null; never reports (for users that log their own line).
inline CityEventSystem* cityEvents() { return CitySingleton<CityEventSystem>::ms_Singleton; }
