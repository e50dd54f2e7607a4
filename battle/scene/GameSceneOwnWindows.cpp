// The windows the battle scene builds itself, opened as the scene opens them while it runs: its
// result screens by the game-over rules of its map, its countdowns by its ready step, and the
// HUD's panels as the HUD makes them (each only in the battles whose HUD makes it). What must
// meet every window the app can open finds each by its class, the newest of that class in the
// node the scene puts it in.
#include <string>
#include <typeinfo>

#include "battle/scene/GameScene.h"
#include "battle/scene/GameSceneParts.h"
#include "battle/ui/BattleHUD_HowToPlay.h"
#include "battle/ui/BattleHUD_PUBG.h"
#include "battle/ui/BattleHUD_PveDamage.h"
#include "battle/ui/BattleHUD_Ready.h"
#include "battle/ui/BattleResult2.h"
#include "battle/ui/BattleResult_Activity.h"
#include "battle/ui/BattleResult_PUBG.h"
#include "battle/ui/BattleResult_PVE.h"
#include "battle/ui/MapIndicatorHUD.h"
#include "battle/ui/SelectHero.h"
#include "battle/ui/SquareMiniMap.h"
#include "battle/ui/UILayer.h"
#include "battle/ui/UILayerSupport.h"
#include "battle/ui/UserGuide.h"
#include "engine/Director.h"
#include "events/LogicEventSystem.h"
#include "ui/neighbours/SceneWindowMakers.h"
#include "util/Neighbour.h"

namespace {

using HudMakers = korvo_util::Neighbour<HudPanelMakers>;

// The newest child of exactly that class (a screen replaced by name is gone, one set aside stays).
template <class T>
engine::Node* newest(engine::Node* holder) {
    if (holder == nullptr) return nullptr;
    const auto& children = holder->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        engine::Node* child = *it;
        if (child != nullptr && typeid(*child) == typeid(T)) return child;
    }
    return nullptr;
}

const char* const kOwnWindows[] = {"BattleResult2", "BattleResult_PVE", "BattleResult_Activity", "BattleResult_PUBG",
                                   "BattleHUD_FootBallReady", "BattleHUD_RedPacketReady", "MapIndicatorHUD",
                                   "SquareMiniMap", "SelectHero", "UserGuide", "BattleHUD_HowToPlay",
                                   "BattleHUD_PUBG", "BattleHUD_PveDamage"};

}  // namespace

void GameScene::installOwnWindows() {
    using ui::neighbours::SceneWindows;
    auto hud = [this]() -> UILayer* { return m_pUILayer; };
    auto onHud = [hud](const char* kind, int z, const char* name) {
        if (UILayer* ui = hud())
            if (engine::Node* n = HudMakers::get().make(kind)) ui->addChild(n, z, name);
    };
    // The result screens, by the map's rules: the room's end while the battle runs (the world
    // stops, the screen opens on the game over), then the game over as its event reads it.
    auto gameOver = [this] {
        LogicEventSystem* es = events();
        if (m_bRunning && es != nullptr) {
            LogicEventArgs end;
            es->RoomEnd.FireEvent(end, true);
        } else {
            onHeroMatch2GameOver(LogicEventArgs());
        }
    };
    SceneWindows::install("BattleResult2", gameOver, [this] { return newest<BattleResult2>(this); });
    SceneWindows::install("BattleResult_PVE", gameOver, [this] { return newest<BattleResult_PVE>(this); });
    SceneWindows::install("BattleResult_Activity", gameOver, [this] { return newest<BattleResult_Activity>(this); });
    SceneWindows::install("BattleResult_PUBG", gameOver, [this] { return newest<BattleResult_PUBG>(this); });
    // The countdowns of the ready step, by the map's rules.
    SceneWindows::install("BattleHUD_FootBallReady", [this] { showReadyCountdown(); },
                          [this] { return newest<BattleHUD_FootBallReady>(this); });
    SceneWindows::install("BattleHUD_RedPacketReady", [this] { showReadyCountdown(); },
                          [this] { return newest<BattleHUD_RedPacketReady>(this); });
    // The HUD's panels, as the HUD makes them in the battles that have them.
    SceneWindows::install("MapIndicatorHUD", [onHud] { onHud("MapIndicatorHUD", 0, "MapIndicatorHUD"); },
                          [hud] { return newest<MapIndicatorHUD>(hud()); });
    SceneWindows::install("BattleHUD_PUBG",
                          [onHud] {
                              if (hudsupport::mapType() == 1) onHud("BattleHUD_PUBG", 0, "BattleHUD_PUBG");
                          },
                          [hud] { return newest<BattleHUD_PUBG>(hud()); });
    SceneWindows::install("UserGuide",
                          [onHud] {
                              if (HudMakers::get().battleTutorialActive()) onHud("UserGuide", 1, "UserGuide");
                          },
                          [hud] { return newest<UserGuide>(hud()); });
    // The hero choice as the HUD shows it for a pick.
    SceneWindows::install("SelectHero",
                          [hud] {
                              UILayer* ui = hud();
                              engine::Node* n = ui != nullptr ? HudMakers::get().make("SelectHero") : nullptr;
                              if (n == nullptr) return;
                              ui->addChild(n, 2, "SelectHero");
                              if (auto* s = dynamic_cast<SelectHero*>(n)) s->show(true);
                          },
                          [hud] { return newest<SelectHero>(hud()); });
    SceneWindows::install("BattleHUD_HowToPlay",
                          [hud] {
                              if (UILayer* ui = hud())
                                  ui->onClickHowToPlay(nullptr, static_cast<int>(engine::ui::TouchEventType::Ended));
                          },
                          [hud] { return newest<BattleHUD_HowToPlay>(hud()); });
    // The minimap in the HUD's map frame, where the HUD offers one.
    SceneWindows::install("SquareMiniMap",
                          [this, hud] {
                              UILayer* ui = hud();
                              engine::Node* map = ui != nullptr && ui->miniMapNode != nullptr
                                                      ? ui->miniMapNode->getChildByName("Map")
                                                      : nullptr;
                              if (map == nullptr || isExerciseMode() || hudsupport::mapType() == 7) return;
                              engine::Node* n = HudMakers::get().make("SquareMiniMap");
                              if (n == nullptr) return;
                              n->setContentSize(map->getContentSize());
                              map->addChild(n, 0, "SquareMap");
                          },
                          [hud] {
                              UILayer* ui = hud();
                              return ui != nullptr && ui->miniMapNode != nullptr
                                         ? newest<SquareMiniMap>(ui->miniMapNode->getChildByName("Map"))
                                         : nullptr;
                          });
    // A damage number where a PvE battle shows one, at the middle of the screen.
    SceneWindows::install("BattleHUD_PveDamage",
                          [hud] {
                              UILayer* ui = hud();
                              if (ui == nullptr || hudsupport::mapType() != 7) return;
                              const engine::Size w = engine::Director::getInstance().getWinSize();
                              ui->showPveDamage(engine::Vec2(w.width / 2.f, w.height / 2.f), 0, 100);
                          },
                          [hud] {
                              UILayer* ui = hud();
                              return ui != nullptr ? newest<BattleHUD_PveDamage>(ui->hudRoot) : nullptr;
                          });
}

void GameScene::uninstallOwnWindows() {
    for (const char* cls : kOwnWindows) ui::neighbours::SceneWindows::uninstall(cls);
}
