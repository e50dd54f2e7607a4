#pragma once

// The creator's edit popup: publishing a dynamic (optionally about a map), the two privacy
// switches, and the announcement. Each page sends one request; the creator store refreshes the
// creator page from the server's answer.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "ui/common/RedrawDoor.h"
#include "workshop/screens/WorkshopWindowKit.h"

namespace engine::ui {
class Text;
class TextField;
}

class PlayerInfoPopUpPanel : public engine::Layer {
public:
    enum PANELTYPE { PANEL_DYNAMIC = 0, PANEL_SETTING = 1, PANEL_ANNOUNCEMENT = 2 };

    static constexpr const char* kClassName = "PlayerInfoPopUpPanel";
    static constexpr const char* kLayout = "Gui/CreativeWorkshop_PlayerInfo_Popup.csb";
    static constexpr int kDefaultTextLimit = 160;
    static constexpr int kAnnouncementLimitSetting = 850;
    static constexpr int kDynamicLimitSetting = 851;
    static constexpr int kLimitText = 100192;
    static constexpr int kOverLimitText = 100193;
    static constexpr int kAnnouncementTitle = 100225;
    static constexpr int kSettingTitle = 100226;
    static constexpr int kDynamicTitle = 100227;
    static constexpr int kAnnouncementTips = 100228;
    static constexpr int kDynamicTips = 100229;
    static constexpr int kMapDynamicTips = 100230;
    static constexpr int kEmptyNoticeText = 100231;
    static constexpr int kEmptyDynamicText = 100232;
    static constexpr int kMapPlaceholder = 100233;
    static constexpr int kSendRefusedText = 3004;

    static PlayerInfoPopUpPanel* create();
    PlayerInfoPopUpPanel() = default;
    bool init() override;

    void initMapInfo(uint64_t mapId);
    void showPanel(PANELTYPE type);

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType touchType);
    void onClickQuickDynamicBtn(engine::Ref* sender);
    void onTextFieldEvent();
    void onClickPublishBtn(engine::Ref* sender);
    void onModifyAnnoucement(engine::Ref* sender);
    void onClickPrivateSettingBtn(engine::Ref* sender);
    void onSelectDynamicExample(engine::Ref* cell);
    void onClickEditQuickDynamicBtn(engine::Ref* sender);
    void initEditPanel(PANELTYPE type);
    void initSettingPanel();
    // The one draw of the quick lines' bubble: its lines from the chat store, shown while the
    // player keeps it open.
    void initQuickDynamicList();

    engine::Node* rootNode = nullptr;
    engine::ui::TextField* inputField = nullptr;
    int textLimit = 0;
    engine::ui::Text* limitTipsText = nullptr;
    uint64_t mapId = 0;
    bool subscribePrivate = true;
    bool dynamicPrivate = true;
    PANELTYPE panelType = PANEL_DYNAMIC;

private:
    void close();
    engine::Node* confirmButton() const;

    workshop::kit::LimitedTextField limited_;
    // The quick lines' bubble is open (its button toggles it, a line picked closes it).
    bool m_bubbleOpen = false;
    // The lines the bubble's list was built with.
    std::vector<std::string> m_lines;
    bool m_linesBuilt = false;
    ui::common::RedrawDoor m_redraw{this, [this] { initQuickDynamicList(); }, {&LogicEventSystem::QuickMessagesUpdate}};
};
