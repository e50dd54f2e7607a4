#pragma once

// The city hub's own event bus, apart from the logic bus: synchronous, main thread only.
// Delivery order is the handlers' creation order, as on the logic bus (the walk of
// events/OrderedEventSet.h); a registration or removal during a fire is reported by a city
// assertion and goes on.
//
// Every set is the city's own world's (CityWorldEventSet): what its manager, the model of the
// visit, tells its map and its scene, and what the stick and the action buttons tell the
// manager. Nothing of a store or the server passes here: the scene hears the server's city
// messages through its notice door and hands them to the manager, which tells its views. So the
// sets are heard without the door key, as the battle world's sets of the logic bus are
// (events/LogicEventSet.h); a store's or the server's word belongs on the logic bus, heard
// through the doors. A set's callback acts (the scene's sends) only in the context of what fired
// it: a press of the action buttons, or the scene's own step that reads the stick.

#include <functional>
#include <vector>

#include "GameCity/CityEvent/CityEventArgs.h"
#include "GameCity/CityEvent/CitySingleton.h"
#include "events/OrderedEventSet.h"

class CityWorldEventSet;
class CityEventSystem;

using CityEventCallback = std::function<bool(const CityEventArgs&)>;

class CityWorldEventSet final : public event_bus::OrderedEventSet<CityWorldEventSet, CityEventArgs> {
public:
    // Appends itself to the system's list of sets.
    explicit CityWorldEventSet(CityEventSystem& system);

    // The city's own world: joined, left and fired without the door key.
    using OrderedEventSet::FireEvent;
    using OrderedEventSet::RegisterCallback;
    using OrderedEventSet::UnRegisterCallback;
};

// Base of every city subscriber. Its destructor leaves every set it is still in; the list of
// sets keeps a null entry for each one it left.
class ICityEventHandler : public event_bus::OrderedEventHandler<CityWorldEventSet> {
public:
    ICityEventHandler() = default;
    ~ICityEventHandler() override = default;
};

class CityEventSystem : public CitySingleton<CityEventSystem> {
public:
    CityEventSystem() = default;
    // Destroying the sets detaches every handler still registered.
    ~CityEventSystem() = default;

    const std::vector<CityWorldEventSet*>& GetAllEventSets() const { return m_allSets; }

private:
    friend class CityWorldEventSet;
    std::vector<CityWorldEventSet*> m_allSets;  // before the sets, so it outlives them

public:
    // In this order; the list above lists them so.
    // The stick's direction in whole degrees (-1 at rest), fired by the scene's step; the
    // manager turns it into the own player's move or stop.
    CityWorldEventSet CityThumbnailMove{*this};
    // An action button pressed (in its press); the manager plays it on the own player.
    CityWorldEventSet CityClickAction{*this};
    // The manager's own move, stop and action to send, fired from the two above; the scene
    // sends them, in that press or step or in a later step of its own.
    CityWorldEventSet CitySendCityMove{*this};
    CityWorldEventSet CitySendCityStop{*this};
    CityWorldEventSet CitySendPlayAction{*this};
    // A player the manager made or dropped; the map shows or takes away its view.
    CityWorldEventSet CityEnterPlayer{*this};
    CityWorldEventSet CityLeavePlayer{*this};
};

// The running system, or null; never reports (for users that log their own line).
inline CityEventSystem* cityEvents() { return CitySingleton<CityEventSystem>::ms_Singleton; }
