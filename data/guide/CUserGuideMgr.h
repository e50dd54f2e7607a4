#pragma once

// The player's tutorial progress as the server keeps it: the main tutorial's step and the
// steps of the feature tutorials. Screens read the steps directly and advance them here.

#include "data/LogicLink.h"
#include "events/LogicEventSet.h"

namespace pto::common {
class SSyncUserGuide;
class SUpdateFresherTask;
}

class CUserGuideMgr : public ILogicEventHandler {
public:
    // The tutorial version this client runs; a main tutorial begun under another one ends.
    static constexpr int kGuideVersion = 3;
    static constexpr int kFinished = 100;

    // Created and initialised on first use.
    static CUserGuideMgr* Instance();
    static void destroyInstance();
    static CUserGuideMgr* s_pInstance;

    ~CUserGuideMgr() override;

    void Init();
    void Deinit();
    void Clear();

    bool CheckStep(int step, int sub) const { return mainStep == step && subStep == sub; }
    // Whether the tutorial's steps let other popups show (a tutorial overlay on the screen holds
    // them too; that is the lobby's to judge: MainScene::tutorialLetsPopupsShow).
    bool CheckUserGuideState() const;
    // A negative step reports the next one.
    // Moves the progress on and sends it; false when the send was refused.
    bool UploadGuideStep(int step);
    // The step starts again from its first part (the player left the guided window): the
    // windows that follow the guide hear it.
    void restartStep();
    // The step moves on to another part (a press on a tutorial overlay): every overlay, which
    // draws the step's part, hears it; the windows that start a step's tutorial do not.
    void setSubStep(int sub);
    // False when the connection refused the step; the press that sent it tells the player.
    bool setHeroUpgradeStep(int step);
    bool setFrameIconStep(int step);
    bool sendRenameStep(int step);
    void GetNewSKillItemUidAndCleanup(int& uid, int& count);
    virtual int getRenameStep() { return renameStep; }
    virtual int getDiscordStep() { return discordStep; }

    void processSSyncUserGuide(const pto::common::SSyncUserGuide& message);
    // The server's word on the fresher tasks done, which answers the battle's report.
    void processSUpdateFresherTask(const pto::common::SUpdateFresherTask& message);

    int mainStep = kFinished;
    int subStep = 0;
    int newSkillItemUid = 0;
    int newSkillItemCount = 1;
    int heroUpgradeStep = 0;
    int petUpgradeStep = 0;
    int frameIconStep = 0;
    int petFightStep = 0;
    int fresherTask = 0;
    int renameStep = 1;
    int discordStep = 0;

    // Sends a guide step of a type (0: the main guide); false when it was not queued.
    static bool sendStep(int step, int type);

private:
    CUserGuideMgr() = default;

    data::LogicLink::Registration m_sync;
    data::LogicLink::Registration m_fresherTask;
};
