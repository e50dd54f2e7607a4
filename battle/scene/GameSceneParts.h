#pragma once

// What the battle scene's source files share: the stores and systems they read, its two
// connections, its boxes and the workshop's entry steps.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "battle/match/DataEditorMgr.h"
#include "battle/match/LogicPlayMgr.h"
#include "battle/match/PlayEditorMgr.h"
#include "battle/scene/GameScene.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "mapeditor/mapeditor.pb.h"
#include "mapinfo/SMapInfo.h"
#include "session/BattleNet.h"
#include "session/FilePtoHelper.h"
#include "session/LogicNet.h"
#include "session/NetworkStatusManager.h"
#include "session/ReplaySystem.h"
#include "ui/common/PopBoxesManager.h"

namespace gamescene {

inline RoleInfoManager& role() { return RoleInfoManager::s_Instance; }
inline const SMapInfo& mapInfo() { return role().m_mapInfo; }
inline bool spectating() { return SpectatorSystem::getInstance()->GetMode() == 1; }
inline bool replaying() { return ReplaySystem::getInstance()->GetState() == ReplaySystem::kPlaying; }
inline SceneWorkshop& workshop() { return SceneWorkshops::get(); }

inline BattleNet* net() { return BattleNet::Instance(); }
inline NetworkStatusManager* status() { return NetworkStatusManager::getSingleton(); }

// Hands an operation to the battle connection, which numbers it.
template <class T>
void sendBattle(T* message, bool reliable) {
    if (BattleNet* n = net()) {
        n->SendCmd(message, reliable);
    } else {
        delete message;
    }
}

template <class T>
void sendLogic(T* message) {
    if (auto& send = GameSceneHooks::get().sendLogic) {
        send(std::unique_ptr<google::protobuf::MessageLite>(message));
    } else {
        LogicNet::Instance()->SendCmd(message);
    }
}

inline bool logicUp() {
    auto& up = GameSceneHooks::get().logicUp;
    return up ? up() : false;
}

inline void netErrorBox(int id, BoxSubject subject, GameSceneHooks::Button sure, GameSceneHooks::Button cancel) {
    if (auto& box = GameSceneHooks::get().netErrorBox) box(id, std::move(subject), std::move(sure), std::move(cancel));
}

// A box whose Yes leaves the battle names the match where the leave reports it (the own seat's
// battle log, the end of a watch), with the id that report carries; a leave that reports
// nothing leaves the box naming the scene alone. Either holds while the battle's match is the
// one it was shown on.
inline BoxSubject leaving(GameScene* scene, bool reports, uint64_t named) {
    const uint64_t match = status()->m_ullMatchId;
    BoxRecheck still = [match]() -> std::string {
        return status()->m_ullMatchId == match ? "" : "another match is the battle's now";
    };
    return reports ? BoxSubject{scene, "matchid", std::to_string(named), std::move(still)}
                   : BoxSubject{scene, std::move(still)};
}
// A watcher's exit ends the watch, which names the match; a player's exit sends nothing.
inline BoxSubject exiting(GameScene* scene) { return leaving(scene, spectating() && !replaying(), status()->m_ullMatchId); }

// The time limit of a battle played by the workshop's rules: the current level's, the
// longest when the play editor has no rules, the default without a play editor.
inline float rulesTimeLimit() {
    PlayEditorMgr* editor = workshop().playEditor();
    if (editor == nullptr) return static_cast<float>(GameScene::kDefaultGameLimit);
    const LogicPlayMgr* rules = editor->GetPlayMgr();
    if (rules == nullptr) return LogicPlayMgr::MAX_TIME_LIMIT;
    return rules->GetTimeLimit(rules->curLevel());
}

// A module file of the workshop's editors (one framed record); null (logged) when missing,
// malformed or of another class.
template <class T>
std::unique_ptr<T> readLevelFile(const std::string& path) {
    std::unique_ptr<T> level(FilePtoHelper::ReadPtoFromFile<T>(path.c_str()));
    if (!level) engine::log("battle scene: level file '%s' missing or not a %s record", path.c_str(), T().GetTypeName().c_str());
    return level;
}

// The entry steps of the workshop that follow the creation of the battle world.
inline void workshopEntrySteps() {
    const SMapInfo& map = mapInfo();
    if (map.kind == 2) {
        auto& now = GameSceneHooks::get().nowSeconds;
        workshop().touchLastPlayTime(now ? now() : 0u);
    } else if (map.kind != 3 && map.GetMapType() != 7) {
        workshop().deinitGameData();
    }
    if (PlayEditorMgr* editor = workshop().playEditor()) {
        editor->setLevelFileReader(&readLevelFile<pto::mapeditor::PlayEditorLevelData>);
        editor->InitBattleMgr();
    }
    if (DataEditorMgr* data = workshop().dataEditor())
        data->setLevelFileReader(&readLevelFile<pto::mapeditor::DataEditorLevelData>);
}

}  // namespace gamescene
