#include "platform/ShareMgr.h"

#include "events/LogicEventSystem.h"

ShareMgr* ShareMgr::getInstance() {
    static ShareMgr* instance = new ShareMgr();
    return instance;
}

void ShareMgr::callHandler(bool ok) {
    if (!m_bAwaitingResult) return;
    m_bAwaitingResult = false;
    if (auto* e = Singleton<LogicEventSystem>::ms_Singleton) {
        ShareFinishArgs args;
        args.success = ok;
        e->ShareFinish.FireEvent(args, true);
    }
}
