#include "battle/model/CCustomObject.h"

#include "battle/match/BattleManager.h"
#include "events/Singleton.h"

namespace {
}  // namespace

void CCustomObject::init() {
    PointEventArgs a;
    a.pointer = this;
    if (auto* es = events()) es->CustomObjectCreate.FireEvent(a, true);
}

void CCustomObject::deInit() {
    PointEventArgs a;
    a.pointer = this;
    if (auto* es = events()) es->CustomObjectDestroy.FireEvent(a, true);
}

void CChain::init(const config::hero::ChainConfig* config, int keyA, int stateA, int keyB, int stateB,
                  const config::skill::FunctionChain* function) {
    config_ = config;
    keyA_ = keyA;
    stateA_ = stateA;
    keyB_ = keyB;
    stateB_ = stateB;
    function_ = function;
    CCustomObject::init();
}

void CChain::destory(int byKey) {
    // A chain recorded by both ends would have each end's delChain destroy it again; the
    // guard makes the second visit a no-op, so it is walked once.
    if (destroying_) return;
    destroying_ = true;
    if (BattleManager* bm = BattleManager::Instance()) {
        if (byKey != keyA_)
            if (Entity* a = bm->findEntityByKey(keyA_)) a->delChain(stateA_, key_);
        if (byKey != keyB_)
            if (Entity* b = bm->findEntityByKey(keyB_)) b->delChain(stateB_, key_);
    }
    destroying_ = false;
    CCustomObject::destory();
}
