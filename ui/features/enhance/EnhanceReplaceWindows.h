#pragma once

// The carry windows: when every carry position of pets or expressions is taken, the ability
// window opens one; touching a carried card's button asks the server to put the new card in
// that position and closes. The two are twins apart from layout, node name, card type and the
// drawing of a card. The window holds the new card's id and draws the carried cards from the
// card store at each card change, as a copy opened then would.

#include <vector>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"

struct SEnhanceInfoWithConfig;

class EnhanceReplaceWindow : public engine::Layer, public ILogicEventHandler {
public:
    ~EnhanceReplaceWindow() override = default;

    // Builds the window for the new card; true.
    bool initLayer(int cardId);
    // The new card and the carried ones, from the card store.
    void drawWindow();
    void onClickSelectButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* m_root = nullptr;
    int m_cardId = 0;

protected:
    EnhanceReplaceWindow() = default;
    virtual const char* layout() const = 0;
    virtual const char* nodeName() const = 0;
    virtual int cardType() const = 0;
    virtual void drawCard(engine::Node* node, const SEnhanceInfoWithConfig* card) const = 0;

private:
    void close();

    ui::common::RedrawDoor m_redraw{this, [this] { drawWindow(); }, {&LogicEventSystem::EnhanceInfoUpdate}};
};

class EnhanceReplacePet : public EnhanceReplaceWindow {
public:
    static constexpr const char* kClassName = "EnhanceReplacePet";
    static constexpr const char* kLayout = "Gui/Ability_Pet_Equip.csb";
    static EnhanceReplacePet* create();

protected:
    const char* layout() const override { return kLayout; }
    const char* nodeName() const override { return "AbilityPetEquip"; }
    int cardType() const override { return 105; }
    void drawCard(engine::Node* node, const SEnhanceInfoWithConfig* card) const override;

private:
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    EnhanceReplacePet() = default;
};

class EnhanceReplaceExp : public EnhanceReplaceWindow {
public:
    static constexpr const char* kClassName = "EnhanceReplaceExp";
    static constexpr const char* kLayout = "Gui/Ability_Expression_Equip.csb";
    static EnhanceReplaceExp* create();

protected:
    const char* layout() const override { return kLayout; }
    const char* nodeName() const override { return "AbilityExpEquip"; }
    int cardType() const override { return 107; }
    void drawCard(engine::Node* node, const SEnhanceInfoWithConfig* card) const override;

private:
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    EnhanceReplaceExp() = default;
};
