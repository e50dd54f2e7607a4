#include "ui/common/PopBoxesManager.h"

#include "data/text/TextConfigLoader.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Text.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"

namespace {

using engine::ui::TouchEventType;

// Builds the layout centred and puts it on the running scene at depth z; null without either.
engine::Node* buildRoot(const char* layout, int z) {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (scene == nullptr) {
        engine::log("PopBoxesManager: no running scene for %s", layout);
        return nullptr;
    }
    engine::Node* root = HelpFunc::CreateUINode(layout, true);
    if (root == nullptr) {
        engine::log("PopBoxesManager: %s does not load; the box is not built", layout);
        return nullptr;
    }
    scene->addChild(root, z);
    return root;
}

engine::Timeline* runTimeline(const char* layout, engine::Node* root) {
    engine::Timeline* t = engine::LayoutLoader::createTimeline(layout);
    if (t != nullptr) root->runAction(t);
    return t;
}

// The boxes' texts come as C strings that may be null.
void setText(engine::Node* root, const char* path, const char* text) {
    nodes::setTextOfAt<engine::ui::Text>(root, path, text ? text : "");
}

// A box on a scene being left acts for no one: its answer would act for a session or a scene
// that has gone.
bool cut(const engine::RefPtr<engine::Node>& root, const char* what) {
    if (!root || !root->isInCutScene()) return false;
    engine::log("PopBoxesManager: the scene is being left; the %s does nothing", what);
    return true;
}

// Hides the root when shown, then runs a copy of the callback: the callback may show this box
// again, which replaces the stored callbacks while the copy runs.
void close(const engine::RefPtr<engine::Node>& root, const BoxCallback& stored) {
    if (cut(root, "box's answer")) return;
    if (nodes::shown(root.get())) root->setVisible(false);
    BoxCallback cb = stored;
    if (cb) cb();
}

void removeRoot(engine::RefPtr<engine::Node>& root) {
    if (!root) return;
    root->removeFromParentAndCleanup(true);
    root.reset();
}

void dropListener(engine::RefPtr<engine::EventListenerKeyboard>& l) {
    if (!l) return;
    engine::Director::getInstance().getEventDispatcher().removeEventListener(l.get());
    l.reset();
}

engine::RefPtr<engine::EventListenerKeyboard> listenKeys(
    engine::Node* root, std::function<void(engine::KeyCode, engine::Event*)> fn) {
    engine::RefPtr<engine::EventListenerKeyboard> l(engine::EventListenerKeyboard::create());
    l->onKeyReleased = std::move(fn);
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(l.get(),
                                                                                                root);
    return l;
}

}  // namespace

// ---- linking box ----

LinkingBox::~LinkingBox() { deInit(); }

void LinkingBox::init(const char* layout) {
    if (m_pRoot) return;
    m_pRoot = buildRoot(layout, kZOrder);
    if (!m_pRoot) return;
    m_pRoot->setVisible(false);
    auto* anim =
        engine::SkeletonAnimation::createWithJsonFile("Spine/linking.json", "Spine/linking.atlas", 1.0f);
    engine::Node* slot = m_pRoot->getChildByPath("Root/AnimSlot");
    if (anim != nullptr && slot != nullptr) {
        slot->addChild(anim);
        const engine::Size& s = slot->getContentSize();
        anim->setPosition(s.width / 2.f, s.height / 2.f);
        m_pAnimation = anim;
    }
}

void LinkingBox::deInit() {
    m_pAnimation = nullptr;
    removeRoot(m_pRoot);
}

void LinkingBox::show(const char* text) {
    if (!m_pRoot || m_pRoot->isVisible()) return;
    setText(m_pRoot.get(), "Root/Tips", text);
    m_pRoot->setVisible(true);
    if (m_pAnimation) m_pAnimation->setAnimation(0, "idle", true);
}

void LinkingBox::hide() {
    if (!nodes::shown(m_pRoot.get())) return;
    m_pRoot->setVisible(false);
    if (m_pAnimation) m_pAnimation->clearTracks();
}

bool LinkingBox::isVisible() const { return nodes::shown(m_pRoot.get()); }

void LinkingBox::repeatForever(engine::Node* node) {
    if (node != nullptr)
        node->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.f)));
}

// ---- net-error box ----

NetErrorBox::~NetErrorBox() { deInit(); }

void NetErrorBox::init(const char* layout) {
    if (m_pRoot) return;
    m_pRoot = buildRoot(layout, kZOrder);
    if (!m_pRoot) return;
    nodes::bindTouchAt(m_pRoot.get(), "CC/cancel", [this](engine::Ref* s, TouchEventType t) { onClickCancel(s, t); });
    nodes::bindTouchAt(m_pRoot.get(), "CC/sure", [this](engine::Ref* s, TouchEventType t) { onClickSure(s, t); });
    m_pRoot->setVisible(false);
}

void NetErrorBox::deInit() {
    removeRoot(m_pRoot);
    m_sureCallback = nullptr;
    m_cancelCallback = nullptr;
}

void NetErrorBox::show(const char* text, const BoxCallback& sure, const BoxCallback& cancel) {
    if (!m_pRoot || m_pRoot->isVisible() || cut(m_pRoot, "net-error box")) return;
    m_pRoot->setVisible(true);
    setText(m_pRoot.get(), "CC/Text", text);
    m_sureCallback = nullptr;
    m_sureCallback = sure;
    m_cancelCallback = nullptr;
    m_cancelCallback = cancel;
}

void NetErrorBox::hide() {
    if (nodes::shown(m_pRoot.get())) m_pRoot->setVisible(false);
}

bool NetErrorBox::isVisible() const { return nodes::shown(m_pRoot.get()); }

void NetErrorBox::onClickSure(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) close(m_pRoot, m_sureCallback);
}

void NetErrorBox::onClickCancel(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) close(m_pRoot, m_cancelCallback);
}

// ---- confirm box ----

ConfirmBox::~ConfirmBox() { deInit(); }

void ConfirmBox::init(const char* layout) {
    if (m_pRoot) return;
    engine::Node* root = buildRoot(layout, kZOrder);
    if (root == nullptr) return;
    m_pRoot = root;
    m_pTimeline = runTimeline(layout, root);
    setText(root, "Root/Wnd/Tips_2", "");
    nodes::showAt(root, "Root/Wnd/Btn_Yes_1", false);
    nodes::bindTouchAt(root, "Root/Wnd/Btn_No", [this](engine::Ref* s, TouchEventType t) { onClickCancel(s, t); });
    nodes::bindTouchAt(root, "Root/Wnd/Btn_Yes", [this](engine::Ref* s, TouchEventType t) { onClickSure(s, t); });
    nodes::bindTouchAt(root, "Root/Wnd/Top/Btn_Close", [this](engine::Ref* s, TouchEventType t) { onClickBack(s, t); });
    nodes::bindTouchAt(root, "Root/Space", [this](engine::Ref* s, TouchEventType t) { onClickBack(s, t); });
    root->setVisible(false);
    m_pKeyListener = listenKeys(root, [this](engine::KeyCode k, engine::Event* e) { onKeyReleased(k, e); });
}

void ConfirmBox::deInit() {
    dropListener(m_pKeyListener);
    m_pTimeline.reset();
    removeRoot(m_pRoot);
    m_sureCallback = nullptr;
    m_cancelCallback = nullptr;
    forgetSubject();
}

void ConfirmBox::forgetSubject() {
    m_pOwner.reset();
    m_recheck = nullptr;
    m_subjectNames = {};
}

void ConfirmBox::show(const char* text, const BoxCallback& sure, const BoxCallback& cancel, const char* text2,
                      const char* sureCaption, const char* cancelCaption) {
    if (!m_pRoot || m_pRoot->isVisible() || cut(m_pRoot, "confirm box")) return;
    forgetSubject();
    engine::Node* root = m_pRoot.get();
    root->setVisible(true);
    setText(root, "Root/Wnd/Tips", text);
    setText(root, "Root/Wnd/Tips_2", text2 ? text2 : "");
    m_sureCallback = nullptr;
    m_sureCallback = sure;
    m_cancelCallback = nullptr;
    m_cancelCallback = cancel;
    const TextConfigLoader& texts = TextConfigLoader::s_pInstance;
    setText(root, "Root/Wnd/Btn_Yes/Tag", sureCaption ? sureCaption : texts.getTextByID(10912));
    setText(root, "Root/Wnd/Btn_No/Tag", cancelCaption ? cancelCaption : texts.getTextByID(10913));
    if (m_pTimeline) m_pTimeline->play("Birth", false);
}

void ConfirmBox::show(BoxSubject subject, const char* text, const BoxCallback& sure, const BoxCallback& cancel,
                      const char* text2, const char* sureCaption, const char* cancelCaption) {
    // A box already up keeps its own subject.
    if (!m_pRoot || m_pRoot->isVisible()) return;
    show(text, sure, cancel, text2, sureCaption, cancelCaption);
    if (!isVisible()) return;
    m_pOwner = engine::RefPtr<engine::Node>(subject.owner);
    m_recheck = std::move(subject.recheck);
    std::string owner = subject.owner == nullptr ? "" : subject.owner->getName();
    if (owner.empty() && subject.owner != nullptr) owner = subject.owner->getKind();
    m_subjectNames = {owner.empty() ? "?" : owner, std::move(subject.field), std::move(subject.id)};
}

std::string ConfirmBox::whyNot() const {
    if (m_subjectNames.owner.empty()) return "";
    if (!m_pOwner || !m_pOwner->isRunning()) return "its window has gone";
    return m_recheck ? m_recheck() : "";
}

void ConfirmBox::hide() {
    if (nodes::shown(m_pRoot.get())) m_pRoot->setVisible(false);
    forgetSubject();
}

bool ConfirmBox::isVisible() const { return nodes::shown(m_pRoot.get()); }

void ConfirmBox::onClickSure(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended || cut(m_pRoot, "box's answer")) return;
    if (const std::string why = whyNot(); !why.empty()) {
        engine::log("PopBoxesManager: the box of %s about %s %s no longer holds (%s); its Yes does nothing",
                    m_subjectNames.owner.c_str(), m_subjectNames.field.c_str(), m_subjectNames.id.c_str(), why.c_str());
        hide();
        return;
    }
    if (!m_subjectNames.owner.empty()) m_lastYes = m_subjectNames;
    // The window is let go before the answer runs: the answer may show the box again.
    forgetSubject();
    close(m_pRoot, m_sureCallback);
}

void ConfirmBox::onClickCancel(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended || cut(m_pRoot, "box's answer")) return;
    forgetSubject();
    close(m_pRoot, m_cancelCallback);
}

void ConfirmBox::onClickBack(engine::Ref* sender, TouchEventType type) { onClickCancel(sender, type); }

void ConfirmBox::onKeyReleased(engine::KeyCode key, engine::Event* event) {
    if (key != engine::KeyCode::Back || event->isStopped() || !nodes::shown(m_pRoot.get()) || cut(m_pRoot, "back key"))
        return;
    forgetSubject();
    close(m_pRoot, m_cancelCallback);
    event->stopPropagation();
}

// ---- single-button box ----

SingleButtonBox::~SingleButtonBox() { deInit(); }

void SingleButtonBox::init(const char* layout) {
    if (m_pRoot) return;
    engine::Node* root = buildRoot(layout, kZOrder);
    if (root == nullptr) return;
    m_pRoot = root;
    m_pTimeline = runTimeline(layout, root);
    if (engine::Node* button = root->getChildByPath("Root/Wnd/Btn_Yes_1")) {
        button->setVisible(true);
        nodes::bindTouchAt(root, "Root/Wnd/Btn_Yes_1", [this](engine::Ref* s, TouchEventType t) { onClickSure(s, t); });
    }
    setText(root, "Root/Wnd/Tips_2", "");
    nodes::showAt(root, "Root/Wnd/Btn_Yes", false);
    nodes::showAt(root, "Root/Wnd/Btn_No", false);
    root->setVisible(false);
    m_pKeyListener = listenKeys(root, [this](engine::KeyCode k, engine::Event* e) { onKeyReleased(k, e); });
}

void SingleButtonBox::deInit() {
    dropListener(m_pKeyListener);
    m_pTimeline.reset();
    removeRoot(m_pRoot);
    m_sureCallback = nullptr;
}

void SingleButtonBox::show(const char* text, const BoxCallback& sure) {
    if (!m_pRoot || m_pRoot->isVisible() || cut(m_pRoot, "single-button box")) return;
    m_pRoot->setVisible(true);
    setText(m_pRoot.get(), "Root/Wnd/Tips", text);
    m_sureCallback = nullptr;
    m_sureCallback = sure;
    if (m_pTimeline) m_pTimeline->play("Birth", false);
}

void SingleButtonBox::hide() {
    if (nodes::shown(m_pRoot.get())) m_pRoot->setVisible(false);
}

bool SingleButtonBox::isVisible() const { return nodes::shown(m_pRoot.get()); }

void SingleButtonBox::onClickSure(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) close(m_pRoot, m_sureCallback);
}

void SingleButtonBox::onKeyReleased(engine::KeyCode key, engine::Event* event) {
    // Swallowed while shown: the player must answer with the button.
    if (key == engine::KeyCode::Back && !event->isStopped() && nodes::shown(m_pRoot.get())) event->stopPropagation();
}

// ---- manager ----

PopBoxesManager* PopBoxesManager::m_pInstance = nullptr;

PopBoxesManager* PopBoxesManager::Instance() {
    if (m_pInstance == nullptr) m_pInstance = new PopBoxesManager();
    return m_pInstance;
}

void PopBoxesManager::destroy() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

PopBoxesManager::~PopBoxesManager() {
    delete m_pLinkingBox;
    delete m_pNetErrorBox;
    delete m_pConfirmBox;
    delete m_pSingleButtonBox;
}

void PopBoxesManager::init() {
    if (m_pLinkingBox == nullptr) {
        m_pLinkingBox = new LinkingBox();
        m_pLinkingBox->init("Gui/Linking.csb");
    }
    if (m_pNetErrorBox == nullptr) {
        m_pNetErrorBox = new NetErrorBox();
        m_pNetErrorBox->init("Gui/NetErrorBox.csb");
    }
    if (m_pConfirmBox == nullptr) {
        m_pConfirmBox = new ConfirmBox();
        m_pConfirmBox->init("Gui/ConfirmWnd.csb");
    }
    if (m_pSingleButtonBox == nullptr) {
        m_pSingleButtonBox = new SingleButtonBox();
        m_pSingleButtonBox->init("Gui/ConfirmWnd.csb");
    }
}

void PopBoxesManager::deInit() {
    delete m_pLinkingBox;
    m_pLinkingBox = nullptr;
    delete m_pNetErrorBox;
    m_pNetErrorBox = nullptr;
    delete m_pConfirmBox;
    m_pConfirmBox = nullptr;
    delete m_pSingleButtonBox;
    m_pSingleButtonBox = nullptr;
}

void PopBoxesManager::Update(float dt) {
    if (m_pLinkingBox == nullptr || m_fLinkingHideTime <= 0.f) return;
    m_fLinkingHideTime -= dt;
    if (m_fLinkingHideTime <= 0.f) {
        m_fLinkingHideTime = -1.0f;
        m_pLinkingBox->hide();
    }
}

int PopBoxesManager::showLinkingBox(const char* text, bool autoHide) {
    if (m_pLinkingBox == nullptr) return 0;
    m_pLinkingBox->show(text);
    m_fLinkingHideTime = autoHide ? kLinkingAutoHideSeconds : -1.0f;
    if (++m_iLinkingShown <= 0) m_iLinkingShown = 1;
    return m_iLinkingShown;
}

void PopBoxesManager::hideLinkingBox() {
    if (m_pLinkingBox == nullptr) return;
    m_pLinkingBox->hide();
    m_fLinkingHideTime = -1.0f;
}

void PopBoxesManager::hideLinkingBoxShown(int shown) {
    if (shown == 0 || shown != m_iLinkingShown) return;
    hideLinkingBox();
}

void LinkingWait::show(const char* text, bool autoHide) { m_shown = PopBoxesManager::Instance()->showLinkingBox(text, autoHide); }

void LinkingWait::end() {
    const int shown = m_shown;
    m_shown = 0;
    if (PopBoxesManager* boxes = PopBoxesManager::existing()) boxes->hideLinkingBoxShown(shown);
}

void PopBoxesManager::showNetErrorBox(const char* text, const BoxCallback& sure, const BoxCallback& cancel) {
    if (m_pNetErrorBox == nullptr || !m_bNetErrorBoxEnabled) return;
    m_pNetErrorBox->show(text, sure, cancel);
}

void PopBoxesManager::showConfirmBox(const char* text, const BoxCallback& sure, const BoxCallback& cancel,
                                     const char* text2, const char* sureCaption, const char* cancelCaption) {
    if (m_pConfirmBox == nullptr) return;
    m_pConfirmBox->show(text, sure, cancel, text2, sureCaption, cancelCaption);
}

void PopBoxesManager::showConfirmBox(BoxSubject subject, const char* text, const BoxCallback& sure,
                                     const BoxCallback& cancel, const char* text2, const char* sureCaption,
                                     const char* cancelCaption) {
    if (m_pConfirmBox == nullptr) return;
    m_pConfirmBox->show(std::move(subject), text, sure, cancel, text2, sureCaption, cancelCaption);
}

const BoxSubjectNames* PopBoxesManager::shownConfirmSubject() const {
    return m_pConfirmBox != nullptr && m_pConfirmBox->isVisible() ? m_pConfirmBox->subject() : nullptr;
}

void PopBoxesManager::showSingleButtonBox(const char* text, const BoxCallback& sure) {
    if (m_pSingleButtonBox == nullptr) return;
    m_pSingleButtonBox->show(text, sure);
}

void PopBoxesManager::hideNetErrorBox() {
    if (m_pNetErrorBox != nullptr) m_pNetErrorBox->hide();
}

void PopBoxesManager::hideConfirmBox() {
    if (m_pConfirmBox != nullptr) m_pConfirmBox->hide();
}

void PopBoxesManager::hideSingleButtonBox() {
    if (m_pSingleButtonBox != nullptr) m_pSingleButtonBox->hide();
}

bool PopBoxesManager::isExistShowingBox() const {
    return (m_pLinkingBox && m_pLinkingBox->isVisible()) || (m_pNetErrorBox && m_pNetErrorBox->isVisible()) ||
           (m_pConfirmBox && m_pConfirmBox->isVisible()) ||
           (m_pSingleButtonBox && m_pSingleButtonBox->isVisible());
}
