#pragma once

// The pet egg machine window of the lobby: two machines, each with a single and a ten draw
// paid in a currency item and a free single draw on a server-set interval; the draw guard and
// the purchase fallback, the machine animation before the result window, the novice guide and
// the first-time panel; and its side panels: machine 2's three progress chests, the drop-rate
// tip, the reward lists and the lucky-star strip with its details. The whole of it, the open
// side panels included, is drawn from the egg store through the redraw door on every egg change.

#include <array>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

namespace config::shop {
struct EggSysBoxRewardConfig;
}
namespace engine {
class SkeletonAnimation;
}
class CoinBar;

class PetEggView : public engine::Layer {
public:
    static constexpr const char* kClassName = "PetEggView";
    static constexpr const char* kLayout = "Gui/WeaponIsland_PetEgg.csb";
    static constexpr const char* kGuideLayout = "Gui/WeaponIsland_Guide.csb";
    static constexpr const char* kShowWndLayout = "Gui/WeaponIsland_ShowWnd.csb";
    static constexpr const char* kGetListLayout = "Gui/WeaponIsland_GetList.csb";
    static constexpr const char* kSpineJson = "Spine/niudan.json";
    static constexpr const char* kSpineAtlas = "Spine/niudan.atlas";
    static constexpr const char* kShownSetting = "PETEGG_SHOW_TIMES";
    static constexpr const char* kGuideName = "PetEggGuide";
    static constexpr const char* kShowWndName = "PetEggShowWnd";
    static constexpr const char* kGetListName = "PetEggGetList";
    static constexpr int kCurrencyOne = 1910110;
    static constexpr int kCurrencyTwo = 1920110;
    static constexpr int kBarTypeOne = 10;
    static constexpr int kBarTypeTwo = 11;
    static constexpr int kTextLucky = 96003;
    static constexpr int kTextFirstTime = 96004;
    static constexpr int kTextRates = 93513;
    static constexpr int kTextRefusedSend = 3004;
    static constexpr int kSoundOpen = 470;
    static constexpr int kIslandJump = 30000;
    static constexpr int kChestBoxType = 2;
    static constexpr int kChests = 3;
    static constexpr int kLuckyStarsSetting = 7500240;
    static constexpr float kDrawGuard = 1.0f;

    static PetEggView* create();
    PetEggView() = default;
    const char* getKind() const override { return kClassName; }
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Draws the whole machine again, as an egg change does.
    void updatePetEggData() { m_redraw.redraw(); }
    // The whole machine from the egg store: the plans, the lucky stars, the chests, the
    // anniversary mark, the rate tip, the first-time panel and the open reward lists.
    void drawMachine();
    void initEggSysPlan(float dt = 0.f);
    void onClickLotteryDraw(engine::Ref* sender);
    bool onPlayOpenEggAni(const LogicEventArgs& args);
    void onClickBtnClose(engine::Ref* sender);
    void showNoviceGuidance();
    void drawNoviceGuidance();
    // Up until the player has acknowledged it once on this device, never over the guide.
    void drawFirstTimePanel();
    void refreshDoubelReward();

    void initChest();
    void updateChest();
    static std::vector<const config::shop::EggSysBoxRewardConfig*> chestRows();
    void onClickCheckRewardButton(engine::Ref* sender);
    void onClickOpenChestButton(engine::Ref* sender);
    void onClickItemTipsCloseButton(engine::Ref* sender);
    void initRuleTip();
    void drawRuleTip();
    void showLotteryDetails(engine::Ref* sender);
    void drawLuckyStars();
    void showLuckyStarDetails(engine::Ref* sender);

    engine::Node* getRoot() const { return rootNode; }
    bool canLottery() const { return m_canLottery; }
    CoinBar* coinBar() const { return m_coinBar; }
    int chestProgress() const { return m_progress; }
    int reachedChest() const { return m_reached; }
    float chestBarPercent() const { return m_barPercent; }

private:
    struct ChestWidgets {
        engine::Node* check = nullptr;
        engine::Node* claim = nullptr;
        engine::Node* opened = nullptr;
        engine::Node* effect = nullptr;
        engine::Node* reached = nullptr;
        engine::Node* threshold = nullptr;
        engine::Node* reachedThreshold = nullptr;
    };

    void bindClick(const std::string& path, int tag, void (PetEggView::*handler)(engine::Ref*));
    void onGuideClick();
    void finishAnimation();
    // The result of this machine's own opening of that type, over the machine.
    void showResult(int openType);
    bool sendDraw(int openType);
    bool askOpen(int openType);
    const config::shop::EggSysBoxRewardConfig* chestRow(engine::Ref* sender) const;
    // The open side panels' lists, drawn again with the rest.
    void drawLotteryDetails();
    void drawLuckyStarDetails();

    engine::Node* rootNode = nullptr;
    engine::Node* m_aniMask = nullptr;
    engine::SkeletonAnimation* m_machineSpine1 = nullptr;
    engine::SkeletonAnimation* m_machineSpine2 = nullptr;
    CoinBar* m_coinBar = nullptr;
    bool m_canLottery = true;
    bool m_resultFired = false;
    // The player turned a page of the guide here: from then on the guide is theirs to finish.
    bool m_guideTurned = false;
    // The type of the opening whose animation plays.
    int m_resultType = 0;

    std::array<ChestWidgets, kChests> m_chests{};
    engine::Node* m_itemTips = nullptr;
    std::array<bool, kChests> m_chestOpened{};
    int m_progress = 0;
    int m_reached = -1;
    float m_barPercent = 0.f;
    ui::common::Asker m_asker{"PetEggView", this};
    // The result this machine opened last: an answer to a draw replaces that one only, never a
    // result window that came up another way and asked nothing.
    engine::RefPtr<engine::Node> m_result;
    // The plans, the chests and the stars sent anew, the anniversary's double reward, the own
    // role's sync (a star is marked as the player's by the own id) and the guide's step.
    ui::common::RedrawDoor m_redraw{this, [this] { drawMachine(); },
                                    {&LogicEventSystem::OpenPetLottery, &LogicEventSystem::EggLuckyStar,
                                     &LogicEventSystem::DoubleRewardChange, &LogicEventSystem::RoleLevelInfoUpdate,
                                     &LogicEventSystem::UserGuideUpdate}};
};
