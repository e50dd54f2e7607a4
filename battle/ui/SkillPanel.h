#pragma once

// The right-hand button cluster of the battle HUD: attack, five skill buttons, the pet-bag
// throws and the switch button used while watching. Every press becomes a battle operation.

#include <array>
#include <string>

#include "battle/ui/KeyboardMgr.h"
#include "engine/Node.h"
#include "engine/Types.h"
#include "events/LogicEventSet.h"
#include "ui/neighbours/WindowOpening.h"

namespace engine {
class SkeletonAnimation;
namespace ui {
class Button;
class RichText;
enum class TouchEventType;
}  // namespace ui
}  // namespace engine

class SkillPanel : public engine::Layer, public ui::neighbours::WindowPart, public ILogicEventHandler {
public:
    static constexpr int kButtonCount = 18;
    // Seconds a skill button is held before its tip shows.
    static constexpr float kTipHold = 1.0f;

    static SkillPanel* create();
    static SkillPanel* createSkillPanel(const char*, const engine::Vec2&);
    ~SkillPanel() override;

    bool initSkillPanel();
    void initSkillButtons(const std::string& setNode, int i);
    void useSkillButtonsIndex(int i);

    using Type = engine::ui::TouchEventType;
    void onClickAttack(engine::Ref* sender, Type type);
    void onClickSkill1(engine::Ref* sender, Type type);
    void onClickSkill2(engine::Ref* sender, Type type);
    void onClickSkill3(engine::Ref* sender, Type type);
    void onClickSkill4(engine::Ref* sender, Type type);
    void onClickSkill5(engine::Ref* sender, Type type);
    void onClickExtSkill(engine::Ref* sender, Type type);
    void onClickShowExtSkill(engine::Ref* sender, Type type);
    void onClickSwitchView(engine::Ref* sender, Type type);
    // A bound keyboard row's operation: gift, gift2, attack, skill, item and expression act.
    void onClickKeyboard(OperationKey key);

    void update(float dt) override;
    void updateMainHeroSkillIcon();
    void updateEnergyLimit();
    void setItemNum(int n);
    void showButtonTip(int index);
    void hideButtonTip();
    void showNomanaAni(int index);
    void playSkillSpine();
    void setExpSkillId(int id) { m_expSkillId = id; }
    void playGuideAni(const std::string& guide, const std::string& path, const std::string& action, float scale);
    void stopGuideAni(const std::string& guide, const std::string& path);

    bool onEntityFunc(const LogicEventArgs& args);
    bool onAddPlayInfo(const LogicEventArgs& args);
    bool onUpdateSkill(const LogicEventArgs& args);

    // One set of buttons ("panel" or "panel_2"); the current members are a copy of one.
    struct ButtonSet {
        engine::Node* setNode = nullptr;
        engine::ui::Button* attack = nullptr;
        engine::ui::Button* skill[6] = {};  // [1..5]
        engine::ui::Button* switchButton = nullptr;
        engine::Node* petBag = nullptr;
        engine::Node* petBagList = nullptr;
        engine::ui::Button* ext[3] = {};
        engine::Node* activeMark = nullptr;
        engine::Node* itemNumText = nullptr;
        engine::SkeletonAnimation* skillGlow = nullptr;
        engine::Node* tips = nullptr;
        engine::Vec2 skill1Center;
    };

    engine::Node* m_rootNode = nullptr;
    std::array<ButtonSet, 2> m_sets;
    ButtonSet m_cur;
    int m_viewIndex = 0;
    engine::ui::RichText* m_tipRichText = nullptr;
    std::array<float, kButtonCount> m_holdTime;
    std::array<bool, kButtonCount> m_tipShown{};
    int m_expSkillId = 0;
    int m_thumbnailDir = -1;

private:
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    SkillPanel();
    void sendSkill(int index, int dir, const char* what);
    void playWave(engine::Node* button, const std::string& anim);
    void playArmatureWave(engine::Node* button);
    void releaseSkill(int b, engine::Node* button);
};
