#include "protocol/battle/PositionalRegistry.h"

#include <unordered_map>

#include "battle/battle.pb.h"
#include "tunnel/tunnel.pb.h"

namespace pto {

namespace {

struct Tables {
    std::unordered_map<int, PositionalRegistry::Factory> factories;
    std::unordered_map<const void*, int> ids;
    std::unordered_map<std::string, int> idsByName;
};

// Built on first use, so registration from any static initialiser finds it alive.
Tables& tables() {
    static Tables t;
    return t;
}

}  // namespace

void PositionalRegistry::initRegistry() {
#define PTO_MESSAGE(id, type)
#define PTO_POSITIONAL_MESSAGE(id, type) registerProtocol<type>(id);
#include "protocol/MessageIds.inc"
#undef PTO_POSITIONAL_MESSAGE
#undef PTO_MESSAGE
}

void PositionalRegistry::deInit() {
    Tables& t = tables();
    t.factories.clear();
    t.ids.clear();
    t.idsByName.clear();
}

void PositionalRegistry::registerProtocol(int id, const PositionalMessage* prototype, Factory factory) {
    Tables& t = tables();
    t.factories[id] = factory;
    t.ids[prototype] = id;
    t.idsByName[prototype->GetTypeName()] = id;
}

int PositionalRegistry::getProtocolTypeId(const void* prototype) {
    const Tables& t = tables();
    auto it = t.ids.find(prototype);
    return it == t.ids.end() ? -1 : it->second;
}

int PositionalRegistry::getProtocolTypeId(const PositionalMessage& msg) {
    const Tables& t = tables();
    auto it = t.idsByName.find(msg.GetTypeName());
    return it == t.idsByName.end() ? -1 : it->second;
}

PositionalMessage* PositionalRegistry::createProtocol(int id) {
    const Tables& t = tables();
    auto it = t.factories.find(id);
    return it == t.factories.end() ? nullptr : it->second();
}

}  // namespace pto
