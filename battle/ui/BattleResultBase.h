#pragma once

// The base of the result screens shown over the battle scene when a match ends: it hands the
// server's game-over summary to the screen, keeps the still picture of the last frame behind
// the panels, shares the result (picture or link) and claims the share reward, and carries the
// save-replay button, the report form, the skill tips popup and the praise toast.

#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "net/PtoInvoker.h"
#include "ui/common/Ask.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"

namespace engine::ui {
class ImageView;
}
namespace zeph::net {
class PtoWatcher;
}
namespace pto {
class Message;
}
namespace pto::common {
class SSyncGameOverInfo;
}
namespace pto::room {
class SGameOver;
}
class PlayInfo;
class ScreenshotFinishArgs;
class ShareFinishArgs;

class BattleResultBase : public engine::Layer, public ILogicEventHandler {
public:
    using TouchEventType = engine::ui::TouchEventType;

    static constexpr int kShareRevealedTag = 100;
    static constexpr float kScreenshotDelay = 2.0f;
    static constexpr float kShareLinkLock = 2.0f;
    // The report title's longest form, in bytes.
    static constexpr size_t kReportTitleMax = 127;
    static constexpr int kNotSentText = 3004;

    ~BattleResultBase() override;

    virtual void onClickHomeButton(engine::Ref* sender, TouchEventType type);
    virtual void onClickShareButton(engine::Ref* sender, TouchEventType type);
    virtual void onClickReportButton(engine::Ref* sender, TouchEventType type);
    virtual void onClickCloseReport(engine::Ref* sender, TouchEventType type);
    virtual void onClickSendReport(engine::Ref* sender, TouchEventType type);
    virtual void onClickShowSkillTipsButton(engine::Ref* sender, TouchEventType type);
    virtual void onClickSkillTipsSpaceButton(engine::Ref* sender, TouchEventType type);
    // The screen's reaction to the game-over summary; the message is the dispatcher's.
    virtual void processSSyncGameOverInfo(pto::Message* message, zeph::net::PtoWatcher* watcher) = 0;
    virtual void readyToShare(bool ready);
    // The screen's own capture with the share look on, shared on the channel the capture names
    // when it succeeds.
    void captureAndShare(bool frameSize, int channel);
    // The reactions of this screen's own capture and share.
    void screenshotCallback(const ScreenshotFinishArgs& shot);
    void shareCallback(const ShareFinishArgs& done);
    virtual bool onPraisePlayer(const LogicEventArgs& args);
    virtual void setSkillInfo(const std::string& icon, const std::string& text, engine::ui::Widget* widget);
    virtual void ShowSkillTips(bool show, const PlayInfo* info);
    virtual void initScreenshot(engine::Node* layout);
    virtual void initReport(const PlayInfo* info);
    virtual void initSkillTips(engine::Node* node);
    virtual void onCaptureScreenSuccess(engine::Node* node, int rank);

    bool initBaseLayer(const std::string& fileName);
    engine::ui::Widget* initSaveReplayBtn(engine::Node* node, const std::string& path);
    void onClickSaveReplay(engine::Ref* sender, TouchEventType type);
    engine::ui::Widget* initShareBtn(engine::Node* node, const std::string& path);
    void onClickShareTips(engine::Ref* sender, TouchEventType type);
    void onClickShareSpace(engine::Ref* sender, TouchEventType type);
    void initImgQR(engine::Node* node, const std::string& path);
    engine::Node* initHalo(engine::Node* node, const std::string& path);
    void makeScreenStatic(engine::Node* node, int rank);

    // Read by tests and the screens.
    const std::vector<engine::ui::Widget*>& getShareButtons() const { return m_shareButtons; }
    engine::ui::Widget* getSaveReplayButton() const { return m_saveReplayButton; }
    engine::ui::ImageView* getQrImage() const { return m_qrImage; }
    bool isQrReady() const { return m_qrReady; }
    engine::ui::ImageView* getScreenshotImage() const { return m_screenshotImage; }
    const std::string& getScreenshotFile() const { return m_screenshotFile; }
    // A capture or a share this screen started is out.
    bool isShareClicked() const;

    // The report title: text 333 with the nickname, cut at a character boundary.
    static std::string reportTitle(const std::string& nickName);

protected:
    BattleResultBase() = default;

    engine::Node* m_layout = nullptr;
    std::vector<engine::ui::Widget*> m_shareButtons;
    engine::ui::Widget* m_saveReplayButton = nullptr;
    engine::ui::ImageView* m_qrImage = nullptr;
    bool m_qrReady = false;
    engine::ui::ImageView* m_screenshotImage = nullptr;
    engine::Node* m_reportPanel = nullptr;
    engine::Node* m_skillTipsPanel = nullptr;
    std::string m_screenshotFile;

    // Asks for the match's summary once more (the record screens' poll); the summary reaches the
    // screen once, whichever request it answers.
    void askSummary(const std::function<bool()>& send);
    // The match's best players answer the battle's game-over report only.
    static ui::common::AskKind<pto::room::SGameOver>& bestPlayersAsk();

public:
    // Sends the battle's game-over report (`send`) as the asker's request, which the match's
    // summary and best players answer: the result screens opened after it join it. False when
    // the send was refused.
    static bool askMatchEnd(ui::common::Asker& asker, const std::function<bool()>& send);

private:
    // The match's summary answers the battle's game-over report, out when the screen opens, and
    // the record screens' polls: it reaches only a screen that waits for it, and once.
    static ui::common::AskKind<LogicEventArgs>& summaryAsk();
    // The role store's summary of the match, to the screen once.
    void takeSummary();
    bool m_summaryTaken = false;
    void askShare(const std::function<bool()>& share);
    ui::common::Asker m_asker{"BattleResultBase", this};
    // A praise is another player's word, asked by no screen: heard as a notice, so a screen of
    // a battle being left does not hear it.
    ui::common::NoticeDoor m_notices{this};
    bool m_baseRegistered = false;
};
