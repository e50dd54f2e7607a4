/*
 * Answers each question with a fresh read of a singleton or the settings and caches nothing, so a
 * changed value shows up on the next call. The waiting box is the exception to plain reading:
 * holdWaiting returns a number that the caller must keep and hand to releaseWaiting.
 */
#include "battle/ui/LinkReads.h"

#include <chrono>

#include "battle/match/BattleManager.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/UserDefault.h"
#include "platform/DeviceManager.h"
#include "session/NetworkStatusManager.h"
#include "ui/common/PopBoxesManager.h"

namespace linkreads {

bool fixedRocker() { return engine::UserDefault::getInstance().getBoolForKey("isFixedRocker", true); }

bool autoSelectSkill() { return engine::UserDefault::getInstance().getBoolForKey("isAutoSelectSkill_NEW", false); }

bool wideScreen() { return DeviceManager::s_Instance.isWideScreen(); }

int64_t serverTimeMs() { return CTimeMgr::Instance()->GetCurTime(); }

// Without a battle manager the answer is false, so a HUD shown outside a battle counts as not
// practising.
bool exercise() {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm != nullptr && bm->isExercise();
}

int localTeamIndex() { return NetworkStatusManager::getSingleton()->m_iTeamIndex; }

int roomMapType() { return RoleInfoManager::s_Instance.m_mapInfo.GetMapType(); }

int roomType() { return RoleInfoManager::s_Instance.m_mapInfo.GetRoomType(); }

int colorType() { return RoleInfoManager::s_Instance.m_mapInfo.GetInt("V_I_Enum_ColorType"); }

int holdWaiting(int textId) {
    return PopBoxesManager::Instance()->holdLinkingBox(TextConfigLoader::s_pInstance.getTextByID(textId), false);
}

void releaseWaiting(int hold) {
    // Goes through existing(), not Instance() as holdWaiting does, and does nothing when that
    // returns null.
    if (PopBoxesManager* boxes = PopBoxesManager::existing()) boxes->releaseLinkingBox(hold);
}

bool watching() { return RoleInfoManager::s_Instance.m_watching; }

bool showFlagOn() { return engine::UserDefault::getInstance().getBoolForKey("ShowFlag", true); }

float battleTime() {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm != nullptr ? bm->getLogicTime() : 0.f;
}

// The steady clock's starting point is unspecified, so these values are good for differences
// between two calls, not as a time of day or next to serverTimeMs().
int64_t monotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace linkreads
