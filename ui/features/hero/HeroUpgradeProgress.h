#pragma once

// The awaken line window ("Gui/Awaken_Line.csb") of one hero: its 26 step cells (done, current
// and ahead), the current step's safe-value ring, the next step's cost, the luck countdown and
// the step tips. An attempt is one CHeroUpgrade, pressed or repeated after each failure while
// auto-continue is on; the answer plays a result chain of overlays on the cells, at whose end
// the line redraws and the next automatic attempt goes out.
//
// One request at a time: a sent attempt holds further presses (toast 6012) until its answer,
// a closed connection or the window's end. Only the answer to this window's own attempt plays a
// chain; a list sync, another hero's answer or a late one for a line closed since only redraws.

#include <array>
#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

struct HeroUpgradeInfo;

class HeroUpgradeProgress : public engine::Layer {
public:
    static constexpr const char* kLayout = "Gui/Awaken_Line.csb";
    static constexpr const char* kGuideLayout = "Gui/EnhanceGuide_1.csb";
    static constexpr const char* kScrollTimeFile = "temp/UpgradeAnimaTime.txt";
    static constexpr int kCells = 26;
    static constexpr int kSegments = 12;
    static constexpr float kBannerHideDelay = 2.0f;
    static constexpr int kFacePlain = 1;
    static constexpr int kFaceArmed = 2;
    static constexpr int kFaceRunning = 3;

    static HeroUpgradeProgress* create();
    HeroUpgradeProgress();
    ~HeroUpgradeProgress() override;
    const char* getKind() const override { return "HeroUpgradeProgress"; }

    void initWithInfo(const HeroUpgradeInfo* info);
    void refresh();
    void showCoinBar();
    void refreshCost();
    void updateAllHeroLuckInfo();
    void showLuckInfoNode();
    void updateHeroLuckInfo(float dt);
    void onClickUpgrade(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickGoonUntilNextLevel(engine::Ref* sender, engine::ui::CheckBox::EventType type);
    void checkAndContinueUpgrade();
    void stopGoonUpgrade();
    bool onUpdateHeroUpgrade(const LogicEventArgs& args);
    void onAttemptAnswered(int heroId);
    void onClickSkill(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSpace(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCoinTip(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAddCoin(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void showGuide();
    void onClickUpgradeGuide(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickEndGuide(engine::Ref* sender, engine::ui::TouchEventType type);
    bool onUserGuideUpdate(const LogicEventArgs& args);

    // The result chains and the line scroll.
    void playSuccess();
    void playSuccessNextLine();
    void playSuccessNextSmallBgShow();
    void playSuccessNextBigBgShow();
    void playFail();
    void playFailCritical();
    void playFailBigPoint();
    void playBanner();
    void scrollToCurrent();

    // Lit segments of a safe value: (int)(value / 100 * 12) in float, within 0..12.
    static int litSegments(int safeValue);
    // The leading decimal number of a text, 0 without one and for a negative one.
    static float parseSeconds(const std::string& text);

    // --- read by tests
    engine::Node* getRoot() const { return rootNode; }
    engine::ui::ListView* getAwakenListView() const { return awakenListView; }
    engine::Node* cell(int i) const;
    const HeroUpgradeInfo* getHeroInfo() const { return hero(); }
    const HeroUpgradeInfo* getLuckInfo() const { return lucky(); }
    bool isAnimationPlaying() const { return animationPlaying; }
    bool isRequestPending() const;
    bool isGoOnSelected() const { return goOnSelected; }
    bool isGoOnStopRequested() const { return goOnStopRequested; }
    int getLastUpgradeResult() const { return lastUpgradeResult; }
    int getLastCritical() const { return lastCritical; }
    int getShownSafeValue() const { return shownSafeValue; }
    engine::Node* getGuideNode() const { return guideNode; }
    int getFace() const;

private:
    void bindTouch(engine::Node* n, void (HeroUpgradeProgress::*handler)(engine::Ref*, engine::ui::TouchEventType));
    void setFace(int tag);
    void drawCell(int i, int levelCount);
    // Plays overlay n ("Gui/Awaken_Line_n.csb") on `anchor`; `then` runs after its "animation0".
    // Null when the anchor is missing.
    engine::Node* playOverlay(engine::Node* anchor, int n, std::function<void()> then);
    void playGlow(engine::Node* cellNode);
    // The chain's last step: idle, redraw, the automatic check.
    void endChain();
    void playNextBg(int overlay);
    bool sendAttempt(bool canBuy);
    int totalLv() const;

    engine::Node* rootNode = nullptr;
    engine::ui::Text* levelText = nullptr;
    engine::ui::ImageView* starImage = nullptr;
    engine::Node* nextStepLabel = nullptr;
    engine::Node* maxLevelLabel = nullptr;
    engine::ui::Text* stepDescText = nullptr;
    engine::ui::ListView* awakenListView = nullptr;
    engine::ui::Widget* awakenCellModel = nullptr;
    engine::ui::Widget* spaceCatcher = nullptr;
    engine::Node* enhanceTips = nullptr;
    engine::Node* enhanceTipsLv5 = nullptr;
    engine::Node* coinTips = nullptr;
    engine::ui::CheckBox* goOnCheckBox = nullptr;
    engine::Node* successBannerNode = nullptr;
    engine::Node* failureBannerNode = nullptr;
    engine::Node* guideNode = nullptr;
    // The guide's own press was made here: the step it moves to keeps the guide up.
    bool guidePressed = false;
    engine::Node* upgradeButton = nullptr;
    bool animationPlaying = false;
    int lastUpgradeResult = 0;
    int lastCritical = 0;
    bool goOnSelected = false;
    bool goOnStopRequested = false;
    // The hero shown, by id: its record is looked up in the hero store at each use.
    int m_heroId = 0;
    // Whether the hero's blessing ran at the last draw.
    bool m_lucky = false;
    const HeroUpgradeInfo* hero() const;
    const HeroUpgradeInfo* lucky() const { return m_lucky ? hero() : nullptr; }
    // The line, its cost, the coins, the blessing and the guide from the stores (the cells once a
    // result playing has played).
    void drawLine();
    ui::common::RedrawDoor m_redraw{this, [this] { drawLine(); },
                                    {&LogicEventSystem::BagItemCountChange, &LogicEventSystem::HeroUpgradeUpdate,
                                     &LogicEventSystem::UserGuideUpdate}};
    int shownSafeValue = 0;
    // What the cells, the level label and the star were last drawn from: a redraw rewrites
    // only what changed. A chain draws on the cells itself, so its end forgets them.
    struct CellInputs {
        int totalLv = -1;
        int safe = -1;
        int levels = -1;
        const void* row = nullptr;
        bool operator==(const CellInputs&) const = default;
    };
    std::array<CellInputs, kCells> drawnCells{};
    int drawnLevel = -1;
    int drawnStar = -1;
    void forgetDrawn() {
        drawnCells.fill(CellInputs{});
        drawnLevel = drawnStar = -1;
    }
    // The attempt this line sent, while it is out, and the store's answer count last seen: only
    // its own answer plays a chain, not the late one of a line closed and opened again since.
    // Its attempts end with the line.
    ui::common::Asker m_asker{"HeroUpgradeProgress", this};
};
