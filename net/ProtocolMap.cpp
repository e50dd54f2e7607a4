#include "net/ProtocolMap.h"

namespace zeph::net {

bool g_bInitMap = false;

// Defined before s_Instance: both live in this unit, so the factory table is constructed
// first and destroyed last.
std::unordered_map<int, ProtocolMap::Factory> ProtocolMap::_pto_ctor;
ProtocolMap ProtocolMap::s_Instance;

// Only the registry's own instance marks the registry alive: a local map going away must
// not switch off every lookup.
ProtocolMap::ProtocolMap() {
    if (this == &s_Instance) g_bInitMap = true;
}

ProtocolMap::~ProtocolMap() {
    if (this == &s_Instance) g_bInitMap = false;
}

void ProtocolMap::registerProtocol(int id, const void* prototype, const Factory& factory) {
    s_Instance.registerProtocolMap(id, prototype);
    _pto_ctor[id] = factory;
}

int ProtocolMap::getProtocolTypeId(const void* prototype) {
    if (!g_bInitMap) return -1;
    return s_Instance.getProtocolTypeIdMap(prototype);
}

pto::Message* ProtocolMap::createProtocol(int id) {
    auto it = _pto_ctor.find(id);
    if (it == _pto_ctor.end()) return nullptr;
    return it->second();
}

void ProtocolMap::unregisterProtocol(int id) { _pto_ctor.erase(id); }

void ProtocolMap::clear() {
    _pto_ctor.clear();
    s_Instance.clearMap();
}

void ProtocolMap::registerProtocolMap(int id, const void* prototype) { ids_[prototype] = id; }

int ProtocolMap::getProtocolTypeIdMap(const void* prototype) const {
    auto it = ids_.find(prototype);
    return it == ids_.end() ? -1 : it->second;
}

void ProtocolMap::clearMap() { ids_.clear(); }

}  // namespace zeph::net
