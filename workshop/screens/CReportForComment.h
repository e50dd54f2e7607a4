#pragma once

// The modal panel that reports a comment on a workshop map (to the comment service) or a map
// itself (to the logic server) with up to four ticked reasons and a free text.

#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Asker.h"
#include "workshop/screens/CommentService.h"
#include "workshop/screens/WorkshopWindowKit.h"

class CReportForComment : public engine::Layer, public ILogicEventHandler {
public:
    enum ReportType { MapReport = 0, CommentReport = 1 };

    static constexpr const char* kChildName = "CReportForComment";
    static constexpr const char* kLayout = "Gui/BattleResult_Report.csb";
    static constexpr int kCommentTitle = 100218;
    static constexpr int kMapTitle = 100224;
    static constexpr int kReportedTip = 334;
    static constexpr int kSendRefusedTip = 3004;

    static CReportForComment* create();

    // Builds the panel; always true.
    bool initLayer(uint64_t mapId, int commentId, std::string targetName, ReportType type, std::string authorId);

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickOkButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onSelectedCheckBox(engine::Ref* sender, engine::ui::CheckBox::EventType event);
    void onTextFieldEvent(engine::Ref* sender, engine::ui::TextField::EventType event);

    // The comment report's request; false when nothing was sent.
    bool _CReportComment(int reason, std::string otherReason);
    bool _createGetAddHttps(std::string url, std::string body);
    void getHttpsResponse(const workshop::comments::Response& response);

    // The sum of the ticked reasons' bits.
    int reason() const;

    engine::Node* rootNode = nullptr;
    engine::ui::TextField* reasonField = nullptr;
    uint64_t mapId = 0;
    int commentId = -1;
    std::string targetName;
    ReportType reportType = CommentReport;
    std::string authorId;

private:
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    CReportForComment() = default;

    void close();

    ui::common::Asker asker_{"CReportForComment", this};
};
