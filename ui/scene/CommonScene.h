#pragma once

// The base of every scene after the update scene: the per-frame chain (modal boxes, one
// server message, connection state, the scene manager's global step), the loading and notice
// layers on top, the toast and text-input slots, and the head-icon touch handlers that many
// screens bind to their widgets.

#include <functional>
#include <string>

#include "engine/Node.h"
#include "engine/Types.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/CommonSceneSlots.h"

// The popups and the friend store the head-icon handlers reach; each made by its own screen
// or store once it exists, nothing until then.
struct CommonSceneNeighbours {
    std::function<engine::Node*(const std::string& userId, const engine::Vec2& position)> makePlayerQuickOperation;
    std::function<engine::Node*(int petId)> makePetDetail;
    std::function<bool(const std::string& userId, int friendType)> isMyFriend;
    std::function<void(const std::string& userId, int operation)> operateFriend;
    // The scene's loading and notice layers (plain layers until their screens exist).
    std::function<engine::Node*()> makeLoadingLayer;
    std::function<engine::Node*()> makeNoticeLayer;

    template <class F>
    void forEachSlot(F&& f) const {
        f("makePlayerQuickOperation", makePlayerQuickOperation);
        f("makePetDetail", makePetDetail);
        f("isMyFriend", isMyFriend);
        f("operateFriend", operateFriend);
        f("makeLoadingLayer", makeLoadingLayer);
        f("makeNoticeLayer", makeNoticeLayer);
    }

    static CommonSceneNeighbours& get();
};

class CommonScene : public engine::Scene, public ILogicEventHandler, public CommonSceneSlots {
public:
    static constexpr int kStepPriority = -10000000;
    static constexpr int kTopLayerZOrder = 9999;
    static constexpr int kPopupZOrder = 999;
    static constexpr int kTipNotSent = 3004;
    static constexpr int kTextFieldZOrder = 400;
    static constexpr int kPlayTimeOverlayZOrder = 998;
    static constexpr const char* kPlayTimeOverlayName = "AntiAddictionHUD";

    void addChild(engine::Node* child, int localZOrder, int tag, const std::string& name) override {
        engine::Scene::addChild(child, localZOrder, tag, name);
    }
    using engine::Scene::addChild;

    void onEnter() override;
    void onExit() override;
    // The frame's chain, then the scene's own step; once the scene is cut (its leave read
    // anywhere in the chain) nothing more of it runs.
    void update(float dt) override;

    void addMessageTipLayer(MessageTip* tip) override;
    void addTextFieldContentView(TextFieldContentView* view) override;
    void removeMessageTipLayer() override;
    void removeTextFieldContentView() override;
    TextFieldContentView* getTextFieldContentView() const override { return m_pTextFieldView; }
    MessageTip* getMessageTip() const { return m_pMessageTip; }

    void setNoticeLayerVisible(bool visible);
    engine::Node* getLoadingLayer() const { return m_pLoadingLayer; }
    engine::Node* getNoticeLayer() const { return m_pNoticeLayer; }

    void onClickHeadIcon(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickHeadIconForMushGod(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickFollow(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPetDetail(engine::Ref* sender, engine::ui::TouchEventType type);
    void openPetDetail(int petId) override;

    // The play-time overlay slot: empty at construction; while it holds a node, the frame step
    // ends with that node's update. Setting it adds the node (and removes the one it held).
    void setPlayTimeOverlay(engine::Node* overlay);
    engine::Node* playTimeOverlay() const { return m_pPlayTimeOverlay; }

protected:
    // The scene's own part of the frame, after the common chain, only while it is not cut.
    virtual void step(float dt) {}
    // Scenes that answer true get the "AntiAddictionHUD" window maker's overlay on entering.
    virtual bool hostsPlayTimeOverlay() const { return false; }

    engine::Node* m_pLoadingLayer = nullptr;
    MessageTip* m_pMessageTip = nullptr;
    TextFieldContentView* m_pTextFieldView = nullptr;
    engine::Node* m_pNoticeLayer = nullptr;
    engine::Node* m_pPlayTimeOverlay = nullptr;

private:
    // The profile card a head asks for opens on its answer while this scene runs.
    ui::common::Asker m_headAsker{"CommonScene", this};
};
