/*
 * Shows score, kills, deaths, skills, grade and earned gold when a hero leaves a battle, then
 * hands control back to the scene. initLayer fills the layout from the event arguments and,
 * outside single mode, works out the gold and starts the chest animation. A timer then opens the
 * reward window, and closing that window clears m_animating, which until then blocks sharing and
 * playing again. Leaving goes through leave, which detaches the layer before calling the scene.
 */
#include "battle/ui/BattleResult.h"

#include "battle/ui/DemonDataInstance.h"
#include "battle/ui/ResultSupport.h"
#include "battle/view/ViewLinks.h"
#include "config/Role/RewardRecords.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/skill/SkillRecords.h"
#include "engine/EventListener.h"
#include "engine/media/Armature.h"
#include "events/LogicEventArgs.h"
#include "net/ini/ReadIniConfig.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"

using resultui::bindTouch;
using resultui::child;
using resultui::setText;

namespace {

constexpr const char* kLayoutFile = "Gui/Result.csb";
constexpr const char* kChestFile = "Gui/Ani/ChestFall/ChestFall.ExportJson";
constexpr int kLastStep = 99;
bool ended(engine::ui::TouchEventType t) { return t == engine::ui::TouchEventType::Ended; }

const config::Role::ScoreRewardConfig* scoreRow(int id) {
    return zeph::xconf::TableConfigs::get<config::Role::ScoreRewardConfig>(id);
}
// Adds up the counts of the entries whose item is kGoldItem, so a row listing it twice pays both.
// A null row counts as 0, which lets goldForScore pass a lookup straight in.
int goldOf(const config::Role::ScoreRewardConfig* row) {
    int gold = 0;
    if (row == nullptr) return 0;
    for (const auto& item : row->Rewards)
        if (item != nullptr && item->Item != nullptr && item->Item->Id == BattleResult::kGoldItem) gold += item->Count;
    return gold;
}
// Grades 1 to 6 map to C up to SSS. Another number gives an empty string, which initLayer takes as
// no image to load.
const char* gradeFrame(int grade) {
    static const char* const frames[] = {"Common/Demo_C.png", "Common/Demo_B.png", "Common/Demo_A.png",
                                         "Common/Demo_S.png", "Common/Demo_SS.png", "Common/Demo_SSS.png"};
    return grade >= 1 && grade <= 6 ? frames[grade - 1] : "";
}

}  // namespace

int BattleResult::goldForScore(int score) {
    const config::Role::ScoreRewardConfig* top = config::Role::RewardModule::maxScoreReward;
    if (top == nullptr) return 0;
    // A row id is a step times 10000 plus a suffix shared by the series. Id 30002 gives step 3 and
    // suffix 2, so the lower rows are 10002 and 20002 and the search starts at 30002.
    const int id = static_cast<int>(top->Id);
    const int step = id / 10000;
    const int suffix = id % 10000;
    int gold = 0;
    // Steps below the starting row are paid whatever the score. The second loop adds at most one
    // row, the one whose range holds the score: with thresholds 100 and 200 at steps 3 and 4, a
    // score of 150 pays step 3.
    for (int i = 1; i < step; ++i) gold += goldOf(scoreRow(suffix + i * 10000));
    for (int i = step; i < kLastStep; ++i) {
        const config::Role::ScoreRewardConfig* row = scoreRow(suffix + i * 10000);
        if (row == nullptr) break;
        const config::Role::ScoreRewardConfig* next = scoreRow(suffix + (i + 1) * 10000);
        // The last row takes every score from its threshold up; a score below the first
        // threshold earns nothing more.
        if (row->Score <= score && (next == nullptr || score < next->Score)) {
            gold += goldOf(row);
            break;
        }
        if (next == nullptr) break;
    }
    return gold;
}

bool BattleResult::initLayer(const HeroLeaveForOverScoreArgs& args) {
    const int kills = args.value1;
    const int deaths = args.value3;
    const int score = args.value4;
    const int streak = args.value6;
    m_layout = HelpFunc::CreateUINode(kLayoutFile, true);
    if (m_layout == nullptr) return true;
    addChild(m_layout, 0, "BattleResult");
    setText(child(m_layout, "Root/Data/Num_Score"), std::to_string(score));
    setText(child(m_layout, "Root/Data/Num_Kill"), std::to_string(kills));
    setText(child(m_layout, "Root/Data/Num_Dead"), std::to_string(deaths));
    // Stays hidden until playGoldCoinAnimCallBack shows it, so single mode, which starts no
    // animation, ends without a reward window.
    resultui::showAt(m_layout, "Reward", false);

    if (scene().isSingleMode()) {
        m_gold = 0;
    } else {
        m_gold = goldForScore(score);
        playGoldCoinAnim();
    }
    setText(child(m_layout, "Root/Data/Num_Gold"), std::to_string(m_gold));
    setText(child(m_layout, "Root/Data/Title_Killer"), DemonDataInstance::getContinueKillString(streak));

    for (int n = 1; n <= kSkillIcons; ++n) {
        std::string icon;
        // Icons count from 1 but values from 0. A position past the end, or an id without a config
        // row, leaves the icon name empty.
        if (static_cast<size_t>(n) <= args.values.size()) {
            if (const auto* skill = zeph::xconf::TableConfigs::get<config::skill::HeroSkillConfig>(args.values[static_cast<size_t>(n - 1)]))
                icon = skill->Icon;
        }
        setSkillIcon(icon, n);
    }
    const int grade = DemonDataInstance::s_pInstance.getScoreTypeWithScore(score);
    if (grade > 0) {
        const std::string frame = gradeFrame(grade);
        if (!frame.empty()) resultui::loadFrame(child(m_layout, "Root/Hero/Grade"), frame);
    }
    bindTouch(child(m_layout, "Root/Bottom/Btn_Share"), [this](engine::Ref* s, TouchEventType t) { onClickShareButton(s, t); });
    bindTouch(child(m_layout, "Root/Bottom/Btn_Again"), [this](engine::Ref* s, TouchEventType t) { onClickAgainButton(s, t); });
    bindTouch(child(m_layout, "Root/Bottom/Btn_Quit"), [this](engine::Ref* s, TouchEventType t) { onClickHomeButton(s, t); });
    // An automatic run leaves at once with again set. Returning here keeps the back key listener
    // off a layer that has already been detached.
    if (ReadIniConfig::AUTO_RUN) {
        leave(true);
        return true;
    }
    ui::common::addBackKeyListener(this, [this] { leave(false); });
    return true;
}

void BattleResult::setSkillIcon(std::string icon, int n) {
    engine::Node* image = child(m_layout, "Root/Hero/Skill/Icon_" + std::to_string(n));
    if (image == nullptr) return;
    if (icon.empty()) image->setVisible(false);
    resultui::loadFrame(image, icon);
}

void BattleResult::playGoldCoinAnim() {
    auto& data = engine::ArmatureDataManager::getInstance();
    data.addArmatureFileInfo(kChestFile);
    if (engine::Node* slot = child(m_layout, "Root/AnimSlot")) {
        if (engine::Armature* chest = engine::Armature::create("ChestFall")) {
            slot->addChild(chest);
            chest->getAnimation()->play("stand_0", -1, 0);
        }
    }
    // Cleared when the reward window is closed. Until then Share and Again ignore touches, while
    // Quit and the back key still leave.
    m_animating = true;
    // Scheduled even if the slot or the armature is missing, so the reward window still opens, and
    // with it the close button that clears m_animating.
    scheduleOnce([this](float dt) { playGoldCoinAnimCallBack(dt); }, kChestTime, "playGoldCoinAnimCallBack");
}

void BattleResult::playGoldCoinAnimCallBack(float) {
    engine::Node* reward = child(m_layout, "Reward");
    setText(child(reward, "Item/Num"), std::to_string(m_gold));
    resultui::show(reward, true);
    resultui::showAt(m_layout, "Root/AnimSlot", false);
    bindTouch(child(reward, "Btn_Close"), [this](engine::Ref* s, TouchEventType t) { onClickCoinCloseButton(s, t); });
}

void BattleResult::onClickCoinCloseButton(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    m_animating = false;
    resultui::showAt(m_layout, "Reward", false);
}

void BattleResult::onClickShareButton(engine::Ref*, TouchEventType type) {
    if (!ended(type) || m_animating) return;
    MessageTip::CreateTips(resultui::text(kShareText));
}

void BattleResult::onClickAgainButton(engine::Ref*, TouchEventType type) {
    if (!ended(type) || m_animating) return;
    leave(true);
}

void BattleResult::onClickHomeButton(engine::Ref*, TouchEventType type) {
    if (ended(type)) leave(false);
}

void BattleResult::leave(bool again) {
    // Detaching may drop the last other reference to this layer. The local one keeps the object
    // alive until the function has returned.
    engine::RefPtr<engine::Node> keep(this);
    removeFromParentAndCleanup(true);
    scene().exitGameScene(again, false);
}
