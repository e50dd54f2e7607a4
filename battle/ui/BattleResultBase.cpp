/*
 * Binds a result screen's named widgets to handlers and runs its exchanges with the server, the
 * share layer and the capture. initBaseLayer comes first, because it sets the file path that
 * makeScreenStatic captures to and onCaptureScreenSuccess loads from. The init methods then look
 * up widgets and keep the pointers, left null where a layout lacks the node, so later steps test
 * them. Sharing runs from onClickShareButton through captureAndShare and screenshotCallback to
 * shareCallback, which claims the reward. The summary and the shares go through asks tied to
 * m_asker, so an answer reaches the screen that waits for it.
 */
#include "battle/ui/BattleResultBase.h"

#include "room/room.pb.h"

#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Hero.h"
#include "battle/ui/ResultSupport.h"
#include "battle/view/ViewLinks.h"
#include "common/common.pb.h"
#include "room/room.pb.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/SkillRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Actions.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/media/Texture.h"
#include "engine/render/ScreenCapture.h"
#include "events/LogicEventSystem.h"
#include "events/Singleton.h"
#include "session/HttpFileDownload.h"
#include "session/LogicNet.h"
#include "session/ReplaySystem.h"
#include "platform/DeviceManager.h"
#include "platform/ShareMgr.h"
#include "ui/common/AskKinds.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/common/ShareButtonHold.h"
#include "ui/neighbours/BattleResultCalls.h"
#include "util/TextFormatUtil.h"

using engine::ui::TouchEventType;
using resultui::child;
using resultui::setText;
using resultui::show;
using resultui::text;

namespace {
// Listeners receive each phase of a touch; handlers act on the end alone, so one tap runs its
// action once.
bool ended(TouchEventType t) { return t == TouchEventType::Ended; }
}  // namespace

BattleResultBase::~BattleResultBase() = default;

// A repeated call updates the screenshot path and hides the notice layer again, but
// m_baseRegistered stops it from registering a second praise handler, which would show each praise
// twice.
bool BattleResultBase::initBaseLayer(const std::string& fileName) {
    m_screenshotFile = engine::FileUtils::getInstance().getWritablePath() + fileName;
    scene().setNoticeLayerVisible(false);
    if (m_baseRegistered) return true;
    m_baseRegistered = true;
    m_notices.onEvent(&LogicEventSystem::FriendOperationNotice, [this](const LogicEventArgs& a) { onPraisePlayer(a); });
    // Joining sends nothing itself: it attaches this screen to the request askMatchEnd already
    // sent, so a summary arriving later still reaches takeSummary.
    summaryAsk().join(m_asker, {}, [this](const LogicEventArgs&) { takeSummary(); });
    return true;
}

ui::common::AskKind<LogicEventArgs>& BattleResultBase::summaryAsk() {
    // The role store keeps the summary as the match's latest; every screen waiting hears it.
    static ui::common::AskKind<LogicEventArgs> kind(
        "the match's summary", &LogicEventSystem::MatchSummaryUpdate,
        [](const LogicEventArgs&) { return std::optional(ui::common::Answers::nothing()); },
        ui::common::AskKindBase::Reach::kEvery);
    // The function-local static gives one shared instance, which is what lets a screen's join find
    // the request made by askMatchEnd. The event's arguments are ignored because takeSummary reads
    // the summary from the role store.
    return kind;
}

ui::common::AskKind<pto::room::SGameOver>& BattleResultBase::bestPlayersAsk() {
    return resultui::matchEndAsk<pto::room::SGameOver>("the match's best players");
}

// The summary ask goes first because it carries the real send. When that is refused, the method
// returns before the best players' ask is made, so nothing is left waiting for an answer that
// cannot come.
bool BattleResultBase::askMatchEnd(ui::common::Asker& asker, const std::function<bool()>& send) {
    // One request, two answers: the best players' ask records it once it is out.
    if (!summaryAsk().ask(asker, {}, send, {}, {.sayRefused = false})) return false;
    // The send function here only returns true: the request is already out, and sending again
    // would report the same match end twice.
    bestPlayersAsk().ask(asker, {}, [] { return true; }, {}, {.sayRefused = false});
    return true;
}

void BattleResultBase::askSummary(const std::function<bool()>& send) {
    // Once the screen has its summary, further polls end here and send nothing.
    if (m_summaryTaken) return;
    summaryAsk().ask(m_asker, {}, send, [this](const LogicEventArgs&) { takeSummary(); },
                     {.keepEarlier = true, .sayRefused = false});
}

void BattleResultBase::takeSummary() {
    // The screen's asks are all answered by the one summary.
    const pto::common::SSyncGameOverInfo* info = RoleInfoManager::s_Instance.lastMatchSummary();
    // A missing summary returns without setting the flag, so a later answer can still deliver it.
    if (m_summaryTaken || info == nullptr) return;
    // Set before the screen's reaction runs, so a call that comes back here from inside
    // processSSyncGameOverInfo does nothing.
    m_summaryTaken = true;
    // The message is a local view over the role store's summary. An override must not keep its
    // address past the call, and must accept the null watcher passed with it.
    auto view = pto::StockMessage<pto::common::SSyncGameOverInfo>::borrow(*info);
    processSSyncGameOverInfo(&view, nullptr);
}

// The picture stays hidden until onCaptureScreenSuccess has loaded a capture into it. A layout
// without a "Screenshot" image leaves the pointer null, and that method then skips the picture.
void BattleResultBase::initScreenshot(engine::Node* layout) {
    m_screenshotImage = dynamic_cast<engine::ui::ImageView*>(child(layout, "Screenshot"));
    if (m_screenshotImage == nullptr) return;
    m_screenshotImage->setVisible(false);
    HelpFunc::ResetRootSize(m_screenshotImage);
}

engine::ui::Widget* BattleResultBase::initSaveReplayBtn(engine::Node* node, const std::string& path) {
    m_saveReplayButton = dynamic_cast<engine::ui::Widget*>(child(node, path));
    if (m_saveReplayButton == nullptr) return nullptr;
    m_saveReplayButton->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickSaveReplay(s, t); });
    // Visibility is decided once, at setup: the button appears only if a recording is running at
    // that moment.
    m_saveReplayButton->setVisible(ReplaySystem::getInstance()->GetState() == ReplaySystem::kRecording);
    return m_saveReplayButton;
}

void BattleResultBase::onClickSaveReplay(engine::Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    ReplaySystem* replays = ReplaySystem::getInstance();
    // The recording has to end before lastSaveSucceeded is read, since the box reports how this
    // save went: text 70001 on success, 70004 otherwise.
    replays->EndRecordOrRelay(false);
    PopBoxesManager::Instance()->showSingleButtonBox(text(replays->lastSaveSucceeded() ? 70001 : 70004).c_str());
}

engine::ui::Widget* BattleResultBase::initShareBtn(engine::Node* node, const std::string& path) {
    auto* button = dynamic_cast<engine::ui::Widget*>(child(node, path));
    if (button == nullptr) return nullptr;
    // Only buttons that were found enter the list, so the loops over m_shareButtons need no null
    // test.
    m_shareButtons.push_back(button);
    // The button starts hidden; readyToShare(false) is the call that reveals it.
    button->setVisible(false);
    button->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickShareButton(s, t); });
    engine::Node* tips = button->getChildByName("Tips");
    setText(tips, text(12033));
    if (auto* rule = dynamic_cast<engine::ui::Widget*>(button->getChildByName("Btn_Rule")))
        rule->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickShareTips(s, t); });
    if (auto* space = dynamic_cast<engine::ui::Widget*>(button->getChildByPath("Btn_Rule/Tips/Space")))
        space->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickShareSpace(s, t); });
    setText(button->getChildByPath("Btn_Rule/Tips/Text"), text(12035));
    const int64_t cdEnd = RoleInfoManager::s_Instance.m_shareCdTime100;
    // The badge needs a non-zero end time that has been reached. With an end of 1000 it is hidden
    // at 999 and shown from 1000 on; an end of 0 keeps it hidden.
    show(tips, cdEnd != 0 && CTimeMgr::Instance()->GetCurTime() >= cdEnd);
    return button;
}

// The sender is Btn_Rule, and its own "Tips" child is the explanation bubble. The badge of the
// same name sits directly on the share button and is not touched here.
void BattleResultBase::onClickShareTips(engine::Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    if (auto* n = dynamic_cast<engine::Node*>(sender)) show(n->getChildByName("Tips"), true);
}

// Space lies inside the bubble, so hiding the sender's parent closes the bubble.
void BattleResultBase::onClickShareSpace(engine::Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    if (auto* n = dynamic_cast<engine::Node*>(sender)) show(n->getParent(), false);
}

void BattleResultBase::onClickShareButton(engine::Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    // When the helper returns true, the tap shares a link built from text 50002 and returns, so no
    // picture is captured. Otherwise the screen is captured and shared as a picture.
    if (ui::common::holdShareButtonOverseas(sender, kShareLinkLock, kShareRevealedTag)) {
        askShare([] {
            ShareMgr::getInstance()->shareLink(text(50002).c_str(), SOCIAL_CHANNEL_NONE);
            return true;
        });
        return;
    }
    captureAndShare(false, SOCIAL_CHANNEL_NONE);
}

void BattleResultBase::captureAndShare(bool frameSize, int channel) {
    // The share look must be on before the capture is asked for, or the buttons would appear in
    // the picture; screenshotCallback takes it off again.
    readyToShare(true);
    // The capture is answered within the call: the share look is on while it draws.
    ui::common::screenshotAsk().ask(
        m_asker, {},
        [frameSize, channel] {
            ShareMgr::getInstance()->screenshot(frameSize, static_cast<SOCIAL_CHANNEL_TYPE>(channel));
            return true;
        },
        [this](const ScreenshotFinishArgs& shot) { screenshotCallback(shot); });
}

// Link shares end in shareCallback just as picture shares do, so the reward claim lives in one
// place.
void BattleResultBase::askShare(const std::function<bool()>& share) {
    ui::common::shareAsk().ask(m_asker, {}, share, [this](const ShareFinishArgs& done) { shareCallback(done); });
}

// Derived from the asks themselves, so there is no separate flag to set and clear.
bool BattleResultBase::isShareClicked() const {
    return ui::common::screenshotAsk().out(m_asker) || ui::common::shareAsk().out(m_asker);
}

// True dresses the screen for the picture: share buttons and notice layer hidden, QR image shown
// if loaded. False restores the normal look. An override should keep both directions paired, since
// captureAndShare and screenshotCallback rely on it.
void BattleResultBase::readyToShare(bool ready) {
    if (ready) {
        for (auto* b : m_shareButtons) {
            b->setEnabled(true);
            // The same tag value that onClickShareButton passes to holdShareButtonOverseas.
            b->setTag(kShareRevealedTag);
        }
        if (m_qrImage != nullptr && m_qrReady) m_qrImage->setVisible(true);
    } else if (m_qrImage != nullptr) {
        m_qrImage->setVisible(false);
    }
    for (auto* b : m_shareButtons) b->setVisible(!ready);
    scene().setNoticeLayerVisible(!ready);
}

void BattleResultBase::screenshotCallback(const ScreenshotFinishArgs& shot) {
    // The normal look returns before the result is examined, so a failed capture also gives the
    // buttons back.
    readyToShare(false);
    ui::common::shareScreenshot(m_asker, shot, [this](const ShareFinishArgs& done) { shareCallback(done); });
}

// The reward is claimed once per share, by the screen whose button started it.
void BattleResultBase::shareCallback(const ShareFinishArgs& done) {
    // A failed or cancelled share claims nothing and leaves the badge as it was.
    if (!done.success) return;
    auto* claim = new pto::common::CShareReward();
    claim->set_sharecode(RoleInfoManager::s_Instance.m_selfInfo.userId);
    claim->set_sharetype(pto::common::SHARE_TYPE_101);
    scene().trackEvent("Share", "");
    // A claim the connection refused gets no reward: the badge that offers it stays.
    if (!LogicNet::Instance()->SendCmd(claim, false)) {
        MessageTip::CreateTips(text(kNotSentText));
        return;
    }
    // Reached once the connection has taken the claim; this does not wait for the server's reply.
    for (auto* b : m_shareButtons) show(b->getChildByName("Tips"), false);
}

void BattleResultBase::initImgQR(engine::Node* node, const std::string& path) {
    m_qrImage = dynamic_cast<engine::ui::ImageView*>(child(node, path));
    // Cleared first, so that each early return below leaves the QR image out of the share look,
    // even when an earlier call had loaded one.
    m_qrReady = false;
    if (m_qrImage == nullptr) return;
    m_qrImage->setVisible(false);
    auto& results = ui::neighbours::BattleResults::get();
    if (!results.shareEnable()) return;
    const std::string local = HttpFileDownload::getLocalFilePathFromURL(results.shareUrl());
    // A picture not downloaded yet would stamp an empty square into the shared result.
    if (local.empty() || !engine::FileUtils::getInstance().isFileExist(local)) return;
    m_qrImage->loadTexture(local, engine::ui::TextureResType::Local);
    m_qrReady = true;
}

// The result tells whether the target node exists, not whether the halo was made: if the animation
// cannot be created, the node is still returned.
engine::Node* BattleResultBase::initHalo(engine::Node* node, const std::string& path) {
    engine::Node* target = child(node, path);
    if (target == nullptr) return nullptr;
    if (auto* halo = engine::SkeletonAnimation::createWithJsonFile("Spine/LightHalo.json", "Spine/LightHalo.atlas", 1.0f)) {
        halo->setAnimation(0, "idle", true);
        halo->setPosition(resultui::centreOf(target));
        target->addChild(halo);
    }
    return target;
}

// Works in two delayed steps: a wait of kScreenshotDelay, then a capture that reports back through
// a callback. The target is held by a counted reference throughout, as it may leave the scene
// meanwhile.
void BattleResultBase::makeScreenStatic(engine::Node* node, int rank) {
    engine::RefPtr<engine::Node> target(node);
    scheduleOnce(
        [this, target, rank](float) {
            // Keeps the screen alive until the capture answers, so the callback can still ask
            // whether it has a parent.
            engine::RefPtr<engine::Node> self(this);
            engine::utils::captureScreen(
                [self, target, rank](bool ok, const std::string&) {
                    // A screen taken off the scene before its capture came back shows nothing.
                    if (!ok || self->getParent() == nullptr) return;
                    static_cast<BattleResultBase*>(self.get())->onCaptureScreenSuccess(target.get(), rank);
                },
                m_screenshotFile);
        },
        kScreenshotDelay, "ScreenShot");
}

void BattleResultBase::onCaptureScreenSuccess(engine::Node* node, int rank) {
    // The path stays the same from one capture to the next, so a texture cached under it would be
    // shown in place of the new picture. It must be dropped before loadTexture.
    engine::TextureCache::getInstance().removeTextureForKey(m_screenshotFile);
    if (m_screenshotImage != nullptr) {
        m_screenshotImage->setVisible(true);
        m_screenshotImage->loadTexture(m_screenshotFile, engine::ui::TextureResType::Local);
    }
    if (node != nullptr) {
        if (auto* stars = engine::ParticleSystem::create("Particle/star.plist")) {
            stars->setPosition(resultui::centreOf(node));
            node->addChild(stars);
            // The particles are added for any rank but visible only for ranks 1 and 2.
            stars->setVisible(rank == 1 || rank == 2);
        }
    }
    if (scene().hasGameScene()) {
        // The still picture now stands in for the live world, which can be hidden; the notice
        // layer that initBaseLayer hid comes back.
        scene().setWorldLayerVisible(false);
        scene().setNoticeLayerVisible(true);
    }
}

void BattleResultBase::onClickHomeButton(engine::Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    // Removal from the parent may release the last reference to this screen; holding one keeps the
    // object valid for the scene call that follows.
    engine::RefPtr<engine::Node> keep(this);
    removeFromParentAndCleanup(true);
    scene().exitGameScene(false, false);
}

bool BattleResultBase::onPraisePlayer(const LogicEventArgs& args) {
    // The cast is unchecked, so this handler may only be registered for events that carry
    // StringArgs.
    const auto& a = static_cast<const StringArgs&>(args);
    MessageTip::CreateTips(TextFormatUtil::getSingleton()->formatText(text(581), a.text));
    return true;
}

std::string BattleResultBase::reportTitle(const std::string& nickName) {
    std::string title = TextFormatUtil::getSingleton()->formatText(text(333), nickName);
    if (title.size() <= kReportTitleMax) return title;
    // The limit counts bytes, not characters. For a 130-byte title with a three-byte character at
    // indexes 126 to 128, cut starts at 127, a continuation byte, and moves back to 126, the lead
    // byte. The title keeps bytes 0 to 125 and drops that character whole.
    size_t cut = kReportTitleMax;
    // Step back over continuation bytes so that no character is split.
    while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80) --cut;
    title.resize(cut);
    return title;
}

void BattleResultBase::onClickReportButton(engine::Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr) return;
    engine::Node* normal = button->getChildByName("Normal");
    // Only a "Normal" child that exists and is hidden blocks the form; a button without that child
    // can still open it.
    if (normal != nullptr && !normal->isVisible()) return;  // already reported
    // The button carries the player's key; a player the store no longer has opens nothing.
    const PlayInfo* info = PlayerInfoManager::Instance().getPlayInfoByKey(button->getTag());
    if (info == nullptr) {
        engine::log("BattleResultBase: a report button without its player opens nothing\n");
        return;
    }
    engine::Node* form = HelpFunc::CreateUINode("Gui/BattleResult_Report.csb", true);
    if (form == nullptr) return;
    // The close and send handlers find the form by this name. The panel made by initReport is a
    // separate node with another name, so they leave it alone.
    addChild(form, 1, "Report");
    form->setUserData(button);
    setText(form->getChildByPath("Root/Wnd/Title"), reportTitle(info->common.nickName));
    if (auto* close = dynamic_cast<engine::ui::Widget*>(form->getChildByPath("Root/Wnd/Btn_Close")))
        close->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickCloseReport(s, t); });
    if (auto* enter = dynamic_cast<engine::ui::Widget*>(form->getChildByPath("Root/Wnd/Main/Btn_Enter")))
        enter->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickSendReport(s, t); });
}

void BattleResultBase::onClickCloseReport(engine::Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    if (engine::Node* form = getChildByName("Report")) form->removeFromParentAndCleanup(true);
}

void BattleResultBase::onClickSendReport(engine::Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    // There is no report message: saying it was received would be untrue, so the form closes
    // and the button keeps its look.
    engine::log("BattleResultBase: the report was not sent (no report message exists)\n");
    if (engine::Node* form = getChildByName("Report")) form->removeFromParentAndCleanup(true);
}

void BattleResultBase::initReport(const PlayInfo* info) {
    // The panel is built on the first call and reused afterwards. If creation fails, the pointer
    // stays null and the next call tries again.
    if (m_reportPanel == nullptr) {
        m_reportPanel = HelpFunc::CreateUINode("Gui/BattleResult_Report.csb", false);
        if (m_reportPanel == nullptr) return;
        addChild(m_reportPanel, 0, "BattleResult_Report");
    }
    // Clears the four choices and the text field, so a reused panel does not show the previous
    // input.
    for (int i = 1; i <= 4; ++i) {
        if (auto* box = dynamic_cast<engine::ui::CheckBox*>(
                m_reportPanel->getChildByPath("Root/Wnd/Main/Check_" + std::to_string(i))))
            box->setSelected(false);
    }
    setText(m_reportPanel->getChildByPath("Root/Wnd/Main/Input/Field"), "");
}

void BattleResultBase::initSkillTips(engine::Node* node) {
    // A null node is stored too, and ShowSkillTips then does nothing.
    m_skillTipsPanel = node;
    if (node == nullptr) return;
    node->setVisible(false);
    if (auto* space = dynamic_cast<engine::ui::Widget*>(node->getChildByPath("Root/Space")))
        space->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickSkillTipsSpaceButton(s, t); });
}

void BattleResultBase::onClickShowSkillTipsButton(engine::Ref* sender, TouchEventType type) {
    if (sender == nullptr || !ended(type)) return;
    auto* n = dynamic_cast<engine::Node*>(sender);
    if (n == nullptr) return;
    // The button's tag is the player's key; if no player is found for it, the popup stays as it
    // is.
    if (const PlayInfo* info = PlayerInfoManager::Instance().getPlayInfoByKey(n->getTag())) ShowSkillTips(true, info);
}

void BattleResultBase::onClickSkillTipsSpaceButton(engine::Ref* sender, TouchEventType type) {
    if (ended(type)) ShowSkillTips(false, nullptr);
}

void BattleResultBase::setSkillInfo(const std::string& icon, const std::string& tips, engine::ui::Widget* widget) {
    if (widget == nullptr) return;
    engine::Node* iconNode = widget->getChildByName("Icon");
    // Shown before loading because the same widget is filled repeatedly: an earlier call with an
    // empty icon may have hidden it.
    show(iconNode, true);
    resultui::loadFrame(iconNode, icon);
    if (icon.empty()) show(iconNode, false);
    setText(widget->getChildByName("Tips"), tips);
}

namespace {
// A missing row gives a placeholder icon name, which is not empty, so setSkillInfo keeps the icon
// visible beside a blank description.
std::string skillIcon(const config::skill::HeroSkillConfig* row) { return row != nullptr ? row->Icon : "unknow_skill.png"; }
std::string skillText(const config::skill::HeroSkillConfig* row) { return row != nullptr ? row->Description : ""; }
}  // namespace

void BattleResultBase::ShowSkillTips(bool visible, const PlayInfo* info) {
    if (m_skillTipsPanel == nullptr) return;
    m_skillTipsPanel->setVisible(visible);
    // Hiding ends here, which is why the space button can pass a null player.
    if (!visible || info == nullptr) return;
    engine::Node* wnd = m_skillTipsPanel->getChildByPath("Root/Wnd");
    setText(child(wnd, "Title"), RoleInfoManager::getSimpleName(info->common.nickName));
    auto* hero = dynamic_cast<engine::ui::Widget*>(child(wnd, "Hero"));
    // The portrait follows the skin in the battle data, and is left unchanged when the data or its
    // resource row is missing.
    if (const BattleData* stats = BattleDataManager::Instance().getBattleDataByKey(info->common.key)) {
        if (const auto* res = zeph::xconf::TableConfigs::get<config::resource::HeroResourceConfig>(stats->skin))
            setSkillInfo(res->HeadIcon, "", hero);
    }
    if (engine::Node* effect = child(hero, "Effect")) {
        if (auto* p = engine::ParticleSystem::create("Gui/particle/zhiliao/zhiliao.plist")) {
            p->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            p->setPosition(resultui::centreOf(effect));
            effect->addChild(p);
        }
        // Shown from level 5 up; level 4 is still hidden.
        effect->setVisible(info->common.heroLevel > 4);
    }
    const auto* pet = zeph::xconf::TableConfigs::get<config::skill::HeroSkillConfig>(info->pet.ids[0]);
    setSkillInfo(pet != nullptr ? pet->Icon : "unknow_item.png", pet != nullptr ? pet->Description : "",
                 dynamic_cast<engine::ui::Widget*>(child(wnd, "Pet")));
    BattleManager* battle = BattleManager::Instance();
    const Entity* entity = battle != nullptr ? battle->findEntityByKey(info->common.key) : nullptr;
    const auto* h = dynamic_cast<const Hero*>(entity);
    // The skills below are read from the live Hero in the battle. Without one, the title, portrait
    // and pet are already filled and the skill cells are left untouched.
    if (h == nullptr) return;
    const CSkillRandom& random = h->getSkillRandom();
    const int enhance = random.GetEnhanceSkillId();
    // An id below 1 means there is no row to look up, so Cell_0 gets the placeholder.
    const auto* enhanceRow = enhance >= 1 ? zeph::xconf::TableConfigs::get<config::skill::HeroSkillConfig>(enhance) : nullptr;
    setSkillInfo(skillIcon(enhanceRow), skillText(enhanceRow), dynamic_cast<engine::ui::Widget*>(child(wnd, "Cell_0")));
    std::vector<int> picked;
    random.GetSelectedSkillsID(&picked);
    for (int i = 1; i <= 4; ++i) {
        auto* cell = dynamic_cast<engine::ui::Widget*>(child(wnd, "Cell_" + std::to_string(i)));
        // Cell numbers start at 1 and the list at 0. With two picked skills, Cell_1 and Cell_2
        // show picked[0] and picked[1], while Cell_3 and Cell_4 get the placeholder, which also
        // overwrites what another player's popup left there.
        const auto* row = static_cast<size_t>(i - 1) < picked.size()
                              ? zeph::xconf::TableConfigs::get<config::skill::HeroSkillConfig>(picked[i - 1])
                              : nullptr;
        setSkillInfo(skillIcon(row), skillText(row), cell);
    }
}
