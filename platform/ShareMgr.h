#pragma once

// The share manager: the screens share pictures and links through it, and the platform's
// share result comes back here. Only the result side is built so far: the awaiting flag and
// callHandler.

#include "engine/Ref.h"

class ShareMgr : public engine::Ref {
public:
    // Created on first use and kept for the life of the process.
    static ShareMgr* getInstance();
    bool init() { return true; }

    // When a share result is awaited: fires the share-finished event with ok and stops waiting.
    void callHandler(bool ok);

    bool isAwaitingResult() const { return m_bAwaitingResult; }
    void setAwaitingResult(bool on) { m_bAwaitingResult = on; }

private:
    ShareMgr() = default;
    bool m_bAwaitingResult = false;
};
