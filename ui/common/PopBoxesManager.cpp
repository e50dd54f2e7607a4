/*
 * Puts the game's message boxes on the running scene and carries the player's answers back to
 * whoever asked. A show call asks engine::acts for leave, then the box takes the question unless
 * it is already up with another one. A box may hold a subject, the window that asked and a recheck
 * of what it asked about; an answer tests the subject, hides the box and then runs the callback.
 * The waiting box takes no answer and follows the manager's list of holds instead. init builds the
 * boxes on the scene running at that moment, and deInit takes them down with it.
 */
#include "ui/common/PopBoxesManager.h"

#include <algorithm>
#include <utility>

#include "data/text/TextConfigLoader.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Acts.h"
#include "engine/base/BoxFault.h"
#include "engine/base/Log.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Text.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"

namespace {

using engine::ui::TouchEventType;

// Builds the layout centred and puts it on the running scene at depth z, as a part of the scene:
// the manager's box, never a window; null without either.
engine::Node* buildRoot(const char* layout, int z) {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (scene == nullptr) {
        engine::log("PopBoxesManager: no running scene for %s", layout);
        return nullptr;
    }
    engine::Node* root = HelpFunc::CreateScenePart(layout, true);
    if (root == nullptr) {
        engine::log("PopBoxesManager: %s does not load; the box is not built", layout);
        return nullptr;
    }
    scene->addChild(root, z);
    return root;
}

// Null when the layout yields no timeline, which the boxes test before playing it. The root must
// run the timeline as an action for it to advance.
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

// A box is the manager's part of its scene, no window, but its close is an act as a window's is
// (engine/base/Acts.h): refused in a redraw and in a scene being left. False, and the box still
// up, when it is refused; true when it is down.
bool closeRoot(const engine::RefPtr<engine::Node>& root, const char* box) {
    // A box that is not up counts as closed, and no leave is asked for it.
    if (!nodes::shown(root.get())) return true;
    if (!engine::acts::allow(engine::acts::Act::Close, box)) return false;
    root->setVisible(false);
    return true;
}

// Hides the root when shown, then runs a copy of the callback: the callback may show this box
// again, which replaces the stored callbacks while the copy runs.
void close(const engine::RefPtr<engine::Node>& root, const char* box, const BoxCallback& stored) {
    // When the close is refused the callback does not run, so an answer does not act while its box
    // is still on screen.
    if (cut(root, "box's answer") || !closeRoot(root, box)) return;
    BoxCallback cb = stored;
    if (cb) cb();
}

// An answer of a box that may hold a subject: when the subject no longer holds, the box only
// closes (the player is told why); else the subject is let go before the answer runs, since the
// answer may show the box again. An answer that does nothing (a No that only closes) re-checks
// nothing. The subject of a Yes that acts goes to lastYes when asked for.
void answer(const engine::RefPtr<engine::Node>& root, BoxHeldSubject& subject, const char* box,
            const BoxCallback& callback, BoxSubjectNames* lastYes = nullptr) {
    if (cut(root, "box's answer")) return;
    const bool passes = !callback || subject.passes(box);
    // Copied before forget() empties the names. A Yes without a callback leaves lastYes as it was.
    if (passes && callback && lastYes != nullptr && subject.names() != nullptr) *lastYes = *subject.names();
    subject.forget();
    if (passes) {
        close(root, box, callback);
    } else {
        // The callback is dropped here; passes() has already told the player the reason.
        closeRoot(root, box);
    }
}

// A box shown is an act of what runs it (engine/base/Acts.h); a shown box told the player.
bool mayShow(const char* box, const char* text) {
    return engine::acts::allow(engine::acts::Act::ShowBox, std::string(box) + ": " + (text ? text : ""));
}

template <class Box>
void told(const Box* box) {
    if (box->isVisible()) engine::acts::toldPlayer();
}

// A question whose box did not come up for it says so: the box of its kind was up already and
// keeps its own question, or it could not show.
template <class Box>
void unshown(const Box* box, bool wasUp, const char* kind, const char* text) {
    if (wasUp || !box->isVisible())
        engine::log("PopBoxesManager: the %s did not come up (%s); '%s' is not asked", kind,
                    wasUp ? "another question of it is up" : "it cannot show", text ? text : "");
}

// The root leaves its parent while the reference still holds it, and the reference goes last. An
// empty reference is fine, so a box that was not built can be torn down too.
void removeRoot(engine::RefPtr<engine::Node>& root) {
    if (!root) return;
    root->removeFromParentAndCleanup(true);
    root.reset();
}

void dropListener(engine::RefPtr<engine::EventListenerKeyboard>& l) {
    if (!l) return;
    // The listener's function captures the box, so it must leave the dispatcher before the box is
    // deleted, or a later key would call into freed memory.
    engine::Director::getInstance().getEventDispatcher().removeEventListener(l.get());
    l.reset();
}

// Listens to the key's release, not its press. The caller keeps the returned reference because
// dropListener needs that same listener to remove it.
engine::RefPtr<engine::EventListenerKeyboard> listenKeys(
    engine::Node* root, std::function<void(engine::KeyCode, engine::Event*)> fn) {
    engine::RefPtr<engine::EventListenerKeyboard> l(engine::EventListenerKeyboard::create());
    l->onKeyReleased = std::move(fn);
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(l.get(),
                                                                                                root);
    return l;
}

}  // namespace

// ---- a shown box's subject ----

void BoxHeldSubject::hold(BoxSubject subject) {
    // Counted, since the window may leave its scene while the box is up and whyNot() still has to
    // ask it whether it runs.
    m_pOwner = engine::RefPtr<engine::Node>(subject.owner);
    if (!subject.field.empty() && subject.recheck.readsNothing()) {
        // A record named and nothing read of it: the Yes would send whatever the store holds
        // by then, so it sends nothing.
        engine::acts::boxFault("PopBoxesManager: a box about " + subject.field + " " + subject.id +
                               " re-checks nothing of it; its answer will do nothing");
        // A recheck answers with the reason for refusing, and an empty string means yes; this one
        // gives a reason each time, so passes() fails whatever the store holds.
        subject.recheck = BoxRecheck([]() -> std::string { return "nothing re-checks what the box asked about"; });
    }
    m_recheck.emplace(std::move(subject.recheck));
    // The name is for logs: the owner's own name, else its kind, else "?" when both are empty or
    // there is no owner.
    std::string owner = subject.owner == nullptr ? "" : subject.owner->getName();
    if (owner.empty() && subject.owner != nullptr) owner = subject.owner->getKind();
    m_names = {owner.empty() ? "?" : owner, std::move(subject.field), std::move(subject.id), std::move(subject.opens),
               !m_recheck->readsNothing()};
    // Kept alive as long as the box holds the subject; forget() lets it go.
    m_keeps = std::move(subject.keeps);
}

void BoxHeldSubject::forget() {
    m_pOwner.reset();
    m_recheck.reset();
    m_names = {};
    // Last: letting go of what it kept may act on the session.
    m_keeps.reset();
}

// Empty means the answer may run, which is also the result when no subject is held. The owner is
// tested before the recheck, so a recheck that reads its window is not run once that window has
// left. A held subject without an owner is refused as one whose window has gone.
std::string BoxHeldSubject::whyNot() const {
    if (!holds()) return "";
    if (!m_pOwner || !m_pOwner->isRunning()) return "its window has gone";
    return m_recheck ? (*m_recheck)() : "";
}

// A refusal writes a log line and shows the player a tip, so call it once per answer; whyNot()
// asks the same without either.
bool BoxHeldSubject::passes(const char* box) {
    const std::string why = whyNot();
    if (why.empty()) return true;
    const std::string about = m_names.field.empty() ? "" : " about " + m_names.field + " " + m_names.id;
    engine::log("PopBoxesManager: the %s of %s%s no longer holds (%s); its answer does nothing", box,
                m_names.owner.c_str(), about.c_str(), why.c_str());
    MessageTip::CreateTips(why);
    return false;
}

// ---- linking box ----

LinkingBox::~LinkingBox() { deInit(); }

// Does nothing while a root exists. When the layout cannot be built the root stays null, and
// show() and hide() then return without effect.
void LinkingBox::init(const char* layout) {
    if (m_pRoot) return;
    m_pRoot = buildRoot(layout, kZOrder);
    if (!m_pRoot) return;
    m_pRoot->setVisible(false);
    auto* anim =
        engine::SkeletonAnimation::createWithJsonFile("Spine/linking.json", "Spine/linking.atlas", 1.0f);
    engine::Node* slot = m_pRoot->getChildByPath("Root/AnimSlot");
    // The animation is optional: without the skeleton or its slot the box still shows its text.
    if (anim != nullptr && slot != nullptr) {
        slot->addChild(anim);
        const engine::Size& s = slot->getContentSize();
        anim->setPosition(s.width / 2.f, s.height / 2.f);
        m_pAnimation = anim;
    }
}

void LinkingBox::deInit() {
    // The animation hangs under the root, so the pointer is cleared before the root is removed.
    m_pAnimation = nullptr;
    removeRoot(m_pRoot);
}

void LinkingBox::show(const char* text) {
    if (!m_pRoot) return;
    // The text is set before the visibility test, so a newer wait changes the words of a box
    // already up without restarting its animation.
    setText(m_pRoot.get(), "Root/Tips", text);
    if (m_pRoot->isVisible()) return;
    m_pRoot->setVisible(true);
    if (m_pAnimation) m_pAnimation->setAnimation(0, "idle", true);
}

void LinkingBox::hide() {
    // Its waits' end is the act (PopBoxesManager::releaseLinkingBox).
    if (!nodes::shown(m_pRoot.get())) return;
    m_pRoot->setVisible(false);
    if (m_pAnimation) m_pAnimation->clearTracks();
}

bool LinkingBox::isVisible() const { return nodes::shown(m_pRoot.get()); }

// One full turn a second, without end, until the node's actions are stopped. A null node is
// ignored.
void LinkingBox::repeatForever(engine::Node* node) {
    if (node != nullptr)
        node->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.f)));
}

// ---- net-error box ----

NetErrorBox::~NetErrorBox() { deInit(); }

// The button handlers capture this box, so the root must not outlive it; the destructor removes
// the root through deInit(). The root is built hidden and waits there for the first show.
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
    m_subject.forget();
}

// With no callbacks both buttons just close the box.
void NetErrorBox::show(const char* text) { open(text, nullptr, nullptr); }

// A box already up keeps its question, and the new one is dropped here without a message. The old
// subject goes first, so a question asked without one is not judged by the last one's recheck.
void NetErrorBox::open(const char* text, const BoxCallback& sure, const BoxCallback& cancel) {
    if (!m_pRoot || m_pRoot->isVisible() || cut(m_pRoot, "net-error box")) return;
    m_subject.forget();
    m_pRoot->setVisible(true);
    setText(m_pRoot.get(), "CC/Text", text);
    m_sureCallback = nullptr;
    m_sureCallback = sure;
    m_cancelCallback = nullptr;
    m_cancelCallback = cancel;
}

void NetErrorBox::show(BoxSubject subject, const char* text, const BoxCallback& sure, const BoxCallback& cancel) {
    // A box already up keeps its own subject.
    if (!m_pRoot || m_pRoot->isVisible()) return;
    // The subject is held after open(), because open() forgets whatever is held. The test that
    // follows matters when open() refuses, as on a scene being left: a box that is not up must not
    // hold a window.
    open(text, sure, cancel);
    if (isVisible()) m_subject.hold(std::move(subject));
}

// Runs neither callback. When the close is refused the box stays up and keeps its subject, so a
// later answer is still checked.
void NetErrorBox::hide() {
    if (closeRoot(m_pRoot, "net-error box")) m_subject.forget();
}

bool NetErrorBox::isVisible() const { return nodes::shown(m_pRoot.get()); }

void NetErrorBox::onClickSure(engine::Ref*, TouchEventType type) {
    // Acts at the end of the touch alone; the handler is also called for the earlier stages of a
    // press.
    if (type == TouchEventType::Ended) answer(m_pRoot, m_subject, "net-error box", m_sureCallback);
}

void NetErrorBox::onClickCancel(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) answer(m_pRoot, m_subject, "net-error box's cancel", m_cancelCallback);
}

// ---- confirm box ----

ConfirmBox::~ConfirmBox() { deInit(); }

// Shares its layout with the single-button box: here Btn_Yes_1 is hidden and the pair Btn_Yes and
// Btn_No serves, there it is the other way round.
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
    // The close button and the space around the window both count as a cancel, so the cancel
    // callback runs for them as well.
    nodes::bindTouchAt(root, "Root/Wnd/Top/Btn_Close", [this](engine::Ref* s, TouchEventType t) { onClickBack(s, t); });
    nodes::bindTouchAt(root, "Root/Space", [this](engine::Ref* s, TouchEventType t) { onClickBack(s, t); });
    root->setVisible(false);
    m_pKeyListener = listenKeys(root, [this](engine::KeyCode k, engine::Event* e) { onKeyReleased(k, e); });
}

// The key listener goes first, since its function calls into this box. Callbacks and subject are
// let go too, so nothing they captured outlives the box's scene.
void ConfirmBox::deInit() {
    dropListener(m_pKeyListener);
    m_pTimeline.reset();
    removeRoot(m_pRoot);
    m_sureCallback = nullptr;
    m_cancelCallback = nullptr;
    m_subject.forget();
}

void ConfirmBox::show(const char* text, const char* text2, const char* sureCaption, const char* cancelCaption) {
    open(text, nullptr, nullptr, text2, sureCaption, cancelCaption);
}

// sure and cancel may be null, and that button then just closes the box. They are copied, so the
// caller's own need not live on.
void ConfirmBox::open(const char* text, const BoxCallback& sure, const BoxCallback& cancel, const char* text2,
                      const char* sureCaption, const char* cancelCaption) {
    if (!m_pRoot || m_pRoot->isVisible() || cut(m_pRoot, "confirm box")) return;
    m_subject.forget();
    engine::Node* root = m_pRoot.get();
    root->setVisible(true);
    setText(root, "Root/Wnd/Tips", text);
    setText(root, "Root/Wnd/Tips_2", text2 ? text2 : "");
    m_sureCallback = nullptr;
    m_sureCallback = sure;
    m_cancelCallback = nullptr;
    m_cancelCallback = cancel;
    const TextConfigLoader& texts = TextConfigLoader::s_pInstance;
    // A null caption takes the configured text, 10912 for Yes and 10913 for No; an empty string is
    // not null and leaves the button blank.
    setText(root, "Root/Wnd/Btn_Yes/Tag", sureCaption ? sureCaption : texts.getTextByID(10912));
    setText(root, "Root/Wnd/Btn_No/Tag", cancelCaption ? cancelCaption : texts.getTextByID(10913));
    // Played anew at each showing, once and without looping.
    if (m_pTimeline) m_pTimeline->play("Birth", false);
}

void ConfirmBox::show(BoxSubject subject, const char* text, const BoxCallback& sure, const BoxCallback& cancel,
                      const char* text2, const char* sureCaption, const char* cancelCaption) {
    // A box already up keeps its own subject.
    if (!m_pRoot || m_pRoot->isVisible()) return;
    // open() clears any held subject, so the new one is handed over afterwards, and then just if
    // the box came up.
    open(text, sure, cancel, text2, sureCaption, cancelCaption);
    if (isVisible()) m_subject.hold(std::move(subject));
}

void ConfirmBox::hide() {
    if (closeRoot(m_pRoot, "confirm box")) m_subject.forget();
}

bool ConfirmBox::isVisible() const { return nodes::shown(m_pRoot.get()); }

void ConfirmBox::onClickSure(engine::Ref*, TouchEventType type) {
    // The Yes is the one answer that records its subject, in m_lastYes, and it does so before the
    // callback runs; cancel, close and back leave the record alone.
    if (type == TouchEventType::Ended) answer(m_pRoot, m_subject, "box", m_sureCallback, &m_lastYes);
}

void ConfirmBox::onClickCancel(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) answer(m_pRoot, m_subject, "box's cancel", m_cancelCallback);
}

void ConfirmBox::onClickBack(engine::Ref* sender, TouchEventType type) { onClickCancel(sender, type); }

// The back key answers as a cancel. A hidden box lets the key pass to other listeners, and a key
// another listener has stopped is not answered a second time.
void ConfirmBox::onKeyReleased(engine::KeyCode key, engine::Event* event) {
    if (key != engine::KeyCode::Back || event->isStopped() || !nodes::shown(m_pRoot.get()) || cut(m_pRoot, "back key"))
        return;
    answer(m_pRoot, m_subject, "box's cancel", m_cancelCallback);
    // Stops the key here, so that one press does not also close something beneath the box.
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
    // This button carries the whole box; without it in the layout nothing the player does closes
    // the box, as the back key gives no answer either.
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

// The same order as in the confirm box: the listener that calls into this box goes before the
// rest.
void SingleButtonBox::deInit() {
    dropListener(m_pKeyListener);
    m_pTimeline.reset();
    removeRoot(m_pRoot);
    m_sureCallback = nullptr;
    m_subject.forget();
}

void SingleButtonBox::show(const char* text) { open(text, nullptr); }

// A null callback leaves a button that just closes the box. As with the other boxes, a question
// already up is not replaced.
void SingleButtonBox::open(const char* text, const BoxCallback& sure) {
    if (!m_pRoot || m_pRoot->isVisible() || cut(m_pRoot, "single-button box")) return;
    m_subject.forget();
    m_pRoot->setVisible(true);
    setText(m_pRoot.get(), "Root/Wnd/Tips", text);
    m_sureCallback = nullptr;
    m_sureCallback = sure;
    if (m_pTimeline) m_pTimeline->play("Birth", false);
}

void SingleButtonBox::show(BoxSubject subject, const char* text, const BoxCallback& sure) {
    // A box already up keeps its own subject.
    if (!m_pRoot || m_pRoot->isVisible()) return;
    // Held after open() for the same reason as in the confirm box: open() would forget it.
    open(text, sure);
    if (isVisible()) m_subject.hold(std::move(subject));
}

void SingleButtonBox::hide() {
    if (closeRoot(m_pRoot, "single-button box")) m_subject.forget();
}

bool SingleButtonBox::isVisible() const { return nodes::shown(m_pRoot.get()); }

void SingleButtonBox::onClickSure(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) answer(m_pRoot, m_subject, "single-button box", m_sureCallback);
}

void SingleButtonBox::onKeyReleased(engine::KeyCode key, engine::Event* event) {
    // Swallowed while shown: the player must answer with the button.
    if (key == engine::KeyCode::Back && !event->isStopped() && nodes::shown(m_pRoot.get())) event->stopPropagation();
}

// ---- manager ----

PopBoxesManager* PopBoxesManager::m_pInstance = nullptr;

// Creates the manager at first use but builds no boxes; those come with init(), or with built()
// for a confirm or single-button question.
PopBoxesManager* PopBoxesManager::Instance() {
    if (m_pInstance == nullptr) m_pInstance = new PopBoxesManager();
    return m_pInstance;
}

// A later Instance() makes a new manager with no boxes and no holds, so pointers taken before this
// call must not be used after it.
void PopBoxesManager::destroy() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

PopBoxesManager::~PopBoxesManager() {
    // Deleting a box runs its deInit(), which takes its root off the scene. Pointers that are null
    // are simply passed over.
    delete m_pLinkingBox;
    delete m_pNetErrorBox;
    delete m_pConfirmBox;
    delete m_pSingleButtonBox;
}

// Makes just the boxes that are missing, so a repeated call changes nothing. The roots go onto the
// scene running at the call, so the scene must already be running by then.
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

// Takes the member pointer by reference: init() sets that member, and the test after it has to see
// the new value.
template <class Box>
bool PopBoxesManager::built(Box*& box, const char* kind, const char* text) {
    // The boxes went with the scene that held them while another runs on: they are built on the
    // running one, as its entry builds them.
    if (box == nullptr) init();
    if (box != nullptr) return true;
    engine::log("PopBoxesManager: no %s can be built (no scene runs); '%s' is not asked", kind, text ? text : "");
    return false;
}

void PopBoxesManager::deInit() {
    // The scene's waits end with it: a box of the next scene shows only for its own.
    m_linkingHolds.clear();
    // Each pointer is cleared after its delete, since init() and built() take null to mean that
    // the box must be built again.
    delete m_pLinkingBox;
    m_pLinkingBox = nullptr;
    delete m_pNetErrorBox;
    m_pNetErrorBox = nullptr;
    delete m_pConfirmBox;
    m_pConfirmBox = nullptr;
    delete m_pSingleButtonBox;
    m_pSingleButtonBox = nullptr;
}

// Counts the timed waits down and drops those that have run out, without asking for leave to end
// them.
void PopBoxesManager::Update(float dt) {
    bool released = false;
    for (auto it = m_linkingHolds.begin(); it != m_linkingHolds.end();) {
        // A negative time marks a wait without a limit. A timed one is erased in the very frame it
        // reaches 0 or less, so it is not taken for an endless one: 0.5 left with steps of 0.2
        // goes to 0.3, then 0.1, then about -0.1 and out.
        if (it->remaining < 0.f || (it->remaining -= dt) > 0.f) {
            ++it;
            continue;
        }
        it = m_linkingHolds.erase(it);
        released = true;
    }
    // Redrawn once after the loop, however many waits ran out in this frame.
    if (released) showLinkingHolds();
}

// Adds a wait and returns the id that ends it, or 0 when there is no box to show. Several waits
// may run together, and each needs its own release.
int PopBoxesManager::holdLinkingBox(const char* text, bool autoHide) {
    if (m_pLinkingBox == nullptr) return 0;
    // 0 stands for no hold, so an id that is not positive starts again at 1.
    if (++m_iLastLinkingHold <= 0) m_iLastLinkingHold = 1;
    m_linkingHolds.push_back({m_iLastLinkingHold, text ? text : "", autoHide ? kLinkingAutoHideSeconds : -1.0f});
    showLinkingHolds();
    return m_iLastLinkingHold;
}

// True when the wait is over, including a hold of 0 and one that has already timed out. False
// means the end was refused: the wait goes on, and the caller must keep the id to try again.
bool PopBoxesManager::releaseLinkingBox(int hold) {
    if (hold == 0) return true;
    const auto it = std::find_if(m_linkingHolds.begin(), m_linkingHolds.end(),
                                 [hold](const LinkingHold& h) { return h.id == hold; });
    if (it == m_linkingHolds.end()) return true;
    if (!engine::acts::allow(engine::acts::Act::EndWait, it->text)) return false;
    m_linkingHolds.erase(it);
    showLinkingHolds();
    return true;
}

// Turns false by itself once Update() has timed the wait out, or after deInit() has cleared the
// list.
bool PopBoxesManager::isLinkingHeld(int hold) const {
    return hold != 0 && std::any_of(m_linkingHolds.begin(), m_linkingHolds.end(),
                                    [hold](const LinkingHold& h) { return h.id == hold; });
}

// The newest wait gives the text. With A held and then B the box reads B; releasing B brings back
// A's text, and releasing A hides the box.
void PopBoxesManager::showLinkingHolds() {
    if (m_pLinkingBox == nullptr) return;
    if (m_linkingHolds.empty())
        m_pLinkingBox->hide();
    else
        m_pLinkingBox->show(m_linkingHolds.back().text.c_str());
}

void LinkingHold::hold(const std::string& text, bool autoHide) {
    release();
    // The id is 0 when the manager has no waiting box, and held() is then false.
    m_hold = PopBoxesManager::Instance()->holdLinkingBox(text.c_str(), autoHide);
}

void LinkingHold::release() {
    // Asks for the manager without creating one, so a hold let go after destroy() does not bring
    // it back; with no manager the id is just cleared.
    PopBoxesManager* boxes = PopBoxesManager::existing();
    // A refused end keeps the wait, and this hold on it.
    if (boxes != nullptr && !boxes->releaseLinkingBox(m_hold)) return;
    m_hold = 0;
}

// Asks the manager rather than trusting the stored id, which stays set after the wait has timed
// out.
bool LinkingHold::held() const {
    const PopBoxesManager* boxes = PopBoxesManager::existing();
    return boxes != nullptr && boxes->isLinkingHeld(m_hold);
}

// Unlike the confirm and single-button calls this does not build a missing box: without one, or
// while these boxes are switched off, the message is dropped. Leave is asked last, so a message
// that cannot show asks for none.
void PopBoxesManager::showNetErrorBox(const char* text) {
    if (m_pNetErrorBox == nullptr || !m_bNetErrorBoxEnabled || !mayShow("net-error box", text)) return;
    m_pNetErrorBox->show(text);
    told(m_pNetErrorBox);
}

void PopBoxesManager::showNetErrorBox(BoxSubject subject, const char* text, const BoxCallback& sure,
                                      const BoxCallback& cancel) {
    if (m_pNetErrorBox == nullptr || !m_bNetErrorBoxEnabled || !mayShow("net-error box", text)) return;
    m_pNetErrorBox->show(std::move(subject), text, sure, cancel);
    told(m_pNetErrorBox);
}

// Null while the box is hidden, so a question already answered is not taken for the one on screen.
const BoxSubjectNames* PopBoxesManager::shownNetErrorSubject() const {
    return m_pNetErrorBox != nullptr && m_pNetErrorBox->isVisible() ? m_pNetErrorBox->subject() : nullptr;
}

void PopBoxesManager::showConfirmBox(const char* text, const char* text2, const char* sureCaption,
                                     const char* cancelCaption) {
    // Leave comes before building, so a refused question does not put boxes on the scene.
    if (!mayShow("confirm box", text) || !built(m_pConfirmBox, "confirm box", text)) return;
    // Read before show(): afterwards the box is visible in both cases, whether it took this
    // question or kept an earlier one.
    const bool wasUp = m_pConfirmBox->isVisible();
    m_pConfirmBox->show(text, text2, sureCaption, cancelCaption);
    told(m_pConfirmBox);
    unshown(m_pConfirmBox, wasUp, "confirm box", text);
}

void PopBoxesManager::showConfirmBox(BoxSubject subject, const char* text, const BoxCallback& sure,
                                     const BoxCallback& cancel, const char* text2, const char* sureCaption,
                                     const char* cancelCaption) {
    // The subject is moved into the box below, so nothing after that may read it; the log uses the
    // text, which is not moved.
    if (!mayShow("confirm box", text) || !built(m_pConfirmBox, "confirm box", text)) return;
    const bool wasUp = m_pConfirmBox->isVisible();
    m_pConfirmBox->show(std::move(subject), text, sure, cancel, text2, sureCaption, cancelCaption);
    told(m_pConfirmBox);
    unshown(m_pConfirmBox, wasUp, "confirm box", text);
}

const BoxSubjectNames* PopBoxesManager::shownConfirmSubject() const {
    return m_pConfirmBox != nullptr && m_pConfirmBox->isVisible() ? m_pConfirmBox->subject() : nullptr;
}

void PopBoxesManager::showSingleButtonBox(const char* text) {
    if (!mayShow("single-button box", text) || !built(m_pSingleButtonBox, "single-button box", text)) return;
    const bool wasUp = m_pSingleButtonBox->isVisible();
    m_pSingleButtonBox->show(text);
    told(m_pSingleButtonBox);
    unshown(m_pSingleButtonBox, wasUp, "single-button box", text);
}

void PopBoxesManager::showSingleButtonBox(BoxSubject subject, const char* text, const BoxCallback& sure) {
    if (!mayShow("single-button box", text) || !built(m_pSingleButtonBox, "single-button box", text)) return;
    // As for the confirm box, taken before show() so that unshown() can tell a kept question from
    // a new one.
    const bool wasUp = m_pSingleButtonBox->isVisible();
    m_pSingleButtonBox->show(std::move(subject), text, sure);
    told(m_pSingleButtonBox);
    unshown(m_pSingleButtonBox, wasUp, "single-button box", text);
}

const BoxSubjectNames* PopBoxesManager::shownSingleButtonSubject() const {
    return m_pSingleButtonBox != nullptr && m_pSingleButtonBox->isVisible() ? m_pSingleButtonBox->subject() : nullptr;
}

// Closes without an answer, so no callback runs. The hide calls do not build a missing box.
void PopBoxesManager::hideNetErrorBox() {
    if (m_pNetErrorBox != nullptr) m_pNetErrorBox->hide();
}

void PopBoxesManager::hideConfirmBox() {
    if (m_pConfirmBox != nullptr) m_pConfirmBox->hide();
}

void PopBoxesManager::hideSingleButtonBox() {
    if (m_pSingleButtonBox != nullptr) m_pSingleButtonBox->hide();
}

// The waiting box counts as well, so this is true during a wait even when no question is up.
bool PopBoxesManager::isExistShowingBox() const {
    return (m_pLinkingBox && m_pLinkingBox->isVisible()) || (m_pNetErrorBox && m_pNetErrorBox->isVisible()) ||
           (m_pConfirmBox && m_pConfirmBox->isVisible()) ||
           (m_pSingleButtonBox && m_pSingleButtonBox->isVisible());
}
