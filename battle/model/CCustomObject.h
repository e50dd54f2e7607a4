#pragma once

// The battle world's objects that are not entities (mist, moving border, chains), kept by
// key beside the entities and updated once per frame in key order.

#include <box2d/box2d.h>

#include <cstdint>
#include <string>

#include "events/LogicEventSystem.h"

namespace config::hero {
struct ChainConfig;
}
namespace config::skill {
struct FunctionChain;
}

enum CustomObjectType { kCustomMist = 0, kCustomBorder = 1, kCustomChain = 2 };

class CCustomObject {
public:
    explicit CCustomObject(int kind = kCustomMist) : kind_(kind) {}
    virtual ~CCustomObject() = default;
    // Announce the object to the views (CustomObjectCreate / CustomObjectDestroy).
    virtual void init();
    virtual void deInit();
    virtual void update(float) {}
    virtual void destory() { destroyed_ = true; }

    int getKind() const { return kind_; }
    int getKey() const { return key_; }
    void setKey(int k) { key_ = k; }
    bool isActive() const { return active_; }
    void setActive(bool a) { active_ = a; }
    bool isDestroy() const { return destroyed_; }
    void setDestroy(bool d) { destroyed_ = d; }
    const std::string& getName() const { return name_; }

protected:
    int kind_;
    std::string name_;
    int key_ = -1;
    int32_t reserved_[6] = {0, 0, 0, 0, 0, 0};
    bool active_ = true;
    bool destroyed_ = false;
};

// A link between two entities. Only end B records it (under stateB); it ends when B loses
// that state or clears its chains.
class CChain : public CCustomObject, public ILogicEventHandler {
public:
    CChain() : CCustomObject(kCustomChain) {}
    using CCustomObject::init;
    void init(const config::hero::ChainConfig* config, int keyA, int stateA, int keyB, int stateB,
              const config::skill::FunctionChain* function);
    // Tells the end(s) other than byKey to forget the chain, then marks it destroyed.
    void destory(int byKey);
    void destory() override { destory(-1); }
    b2Vec2 getVelocity() const { return b2Vec2(0.0f, 0.0f); }
    const config::hero::ChainConfig* getConfig() const { return config_; }
    const config::skill::FunctionChain* getFunctionConfig() const { return function_; }
    int getKeyA() const { return keyA_; }
    int getKeyB() const { return keyB_; }
    int getStateA() const { return stateA_; }
    int getStateB() const { return stateB_; }

private:
    const config::hero::ChainConfig* config_ = nullptr;
    int keyA_ = -1;
    int stateA_ = 0;
    int keyB_ = -1;
    int stateB_ = 0;
    const config::skill::FunctionChain* function_ = nullptr;
    bool destroying_ = false;
};
