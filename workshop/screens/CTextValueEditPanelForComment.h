#pragma once

// The modal panel in which the player scores a workshop map from 1 to 5 and comments on it
// (or rewrites the own comment), with a button that collects or uncollects the map. From the
// detail page it hands the comment over through EditComment; after a battle (direct send) it
// sends the comment to the comment service itself and closes once the reply is handled.

#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"
#include "workshop/screens/CommentService.h"
#include "workshop/screens/WorkshopWindowKit.h"

namespace engine::ui {
class Text;
}

class CTextValueEditPanelForComment : public engine::Layer {
public:
    static constexpr const char* kChildName = "CTextValueEditPanelForComment";
    static constexpr const char* kLayout = "Gui/CreativeWorkshop_Comment.csb";
    static constexpr const char* kChosenIcon = "ui/editor_icon_grade.png";
    static constexpr const char* kUnchosenIcon = "ui/editor_icon_grade2.png";
    static constexpr int kTextLimitSetting = 8020240;
    static constexpr int kDefaultTextLimit = 120;

    static constexpr int kUncollectedLabel = 100158;
    static constexpr int kCollectedLabel = 100159;
    static constexpr int kCollectLimitTip = 100163;
    static constexpr int kLengthLeftTip = 100192;
    static constexpr int kLengthOverTip = 100193;
    static constexpr int kRewriteConfirmText = 100212;
    static constexpr int kScoreOnlySentTip = 100214;
    static constexpr int kNoScoreTip = 100215;
    static constexpr int kCommentSentTip = 100252;
    static constexpr int kRewriteSentTip = 100253;
    static constexpr int kSendRefusedTip = 3004;

    static CTextValueEditPanelForComment* create();
    ~CTextValueEditPanelForComment() override;

    // Builds the panel; always true (a missing layout leaves a panel without widgets).
    bool initLayer(uint64_t mapId, std::string oldContent, int oldScore, bool directSend);

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickOkButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCollectBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickScoreIcon(engine::Ref* sender, engine::ui::TouchEventType type);
    void onTextFieldEvent(engine::Ref* sender, engine::ui::TextField::EventType event);

    // The direct send's add-comment request; false when nothing was sent.
    bool _CAddComment(uint64_t mapId, uint64_t score, std::string text);
    bool _createGetAddHttps(std::string url, std::string body);
    void getHttpsResponse(const workshop::comments::Response& response);
    // The reply read: true for status 0.
    bool _phaseJSONForAddComment(const std::string& body);

    engine::Node* rootNode = nullptr;
    engine::ui::TextField* textField = nullptr;
    engine::ui::Text* limitTipsText = nullptr;
    engine::ui::Text* scoreTipsText = nullptr;
    int score = -1;
    int textLimit = 0;
    uint64_t mapId = 0;
    bool directSend = false;
    std::string oldContent;

private:
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    CTextValueEditPanelForComment();

    void close();
    void drawScoreIcons();
    // What the panel shows of its map from the workshop store: the title and the collect label.
    void drawMapParts();
    void drawTitle();
    void refreshCollectLabel();
    // The commented mark, kept in the marks file.
    void markCommented();
    // The comment's dynamic, and the tip that says what was sent.
    void publishComment(const std::string& text);

    workshop::kit::LimitedTextField limited_;
    // The text handed to the direct send's request, published once its reply says so.
    std::string sentText_;
    ui::common::Asker asker_{"CTextValueEditPanelForComment", this};
    // The map's title and the collect button's label, from the workshop store's index.
    ui::common::RedrawDoor mapParts_{this, [this] { drawMapParts(); }, {&LogicEventSystem::WorkshopDataUpdate}};
};
