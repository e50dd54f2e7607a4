#pragma once

// The four modal boxes every common scene carries: the linking (waiting) box, the net-error
// box, the confirm box and the single-button box. Built hidden when a scene is entered, as the
// manager's parts of the scene (engine::ScenePart), then only shown and hidden; a request never
// creates a node. A box's show and its close are acts as a window's open and close are
// (engine/base/Acts.h): refused in a redraw, where the box stays as it was. Once the scene is
// being left (cut), no box opens and no box's answer acts.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/EventListener.h"
#include "engine/Node.h"
#include "engine/Timeline.h"
#include "engine/ui/Widget.h"
#include "util/BoxAbout.h"

namespace engine {
class SkeletonAnimation;
}

using BoxCallback = std::function<void()>;
using BoxRecheck = korvo_util::Recheck;

// What a box whose answer acts asks about. Its Yes, and its No where the No acts, re-checks at
// the press that the window that opened it is still on the scene and that `recheck` (what it
// asked about and why it asked, against the store at that moment) answers empty; when either
// fails, the box tells the player why (a tip) and closes, and nothing of its answer runs. The
// owner and the subject stay readable from the shown box. A box that only informs names none:
// it is shown without answers. One whose Yes opens a window (which may ask the server for its
// lists) names that window's class too (BoxSubject::opening).
struct BoxSubject {
    // The answer acts on no record: it opens a window, leaves, or acts on local files.
    BoxSubject(engine::Node* owner, BoxRecheck recheck) : owner(owner), recheck(std::move(recheck)) {}
    BoxSubject(engine::Node* owner, korvo_util::NothingElse none) : owner(owner), recheck(none) {}
    // The answer sends `field` = `id` (the request field as the message names it, "guildid").
    BoxSubject(engine::Node* owner, std::string field, std::string id, BoxRecheck recheck)
        : owner(owner), field(std::move(field)), id(std::move(id)), recheck(std::move(recheck)) {}
    BoxSubject(engine::Node* owner, korvo_util::BoxAbout about)
        : owner(owner), field(std::move(about.field)), id(std::move(about.id)), recheck(std::move(about.recheck)) {}
    // The Yes opens that window (its class), acting on no record of its own.
    static BoxSubject opening(engine::Node* owner, std::string window, BoxRecheck recheck) {
        BoxSubject s(owner, std::move(recheck));
        s.opens = std::move(window);
        return s;
    }
    static BoxSubject opening(engine::Node* owner, std::string window, korvo_util::NothingElse none) {
        return opening(owner, std::move(window), BoxRecheck(none));
    }

    // The window that opened the box; held while the box holds the subject.
    engine::Node* owner = nullptr;
    std::string field;
    std::string id;
    BoxRecheck recheck;
    // The class of the window the Yes opens, for a box that names no field.
    std::string opens;
    // What the box keeps while it is up (a hold of the session's reconnects): let go when the box
    // goes, answered, hidden or taken down with its scene, and at once when it does not come up.
    std::shared_ptr<void> keeps;
};

// A box's owner and subject as the checks read them: the owner's node name (its class name
// where it has none), the subject's field and id (both empty for a box that names only its
// owner) and the window its Yes opens.
struct BoxSubjectNames {
    std::string owner;
    std::string field;
    std::string id;
    std::string opens;
    // Its Yes re-checks the owner's state (a re-check of its own, not nothingElse()).
    bool rechecks = false;
};

// The subject a shown box holds for its answer: the owner kept alive, the re-check, the names.
class BoxHeldSubject {
public:
    void hold(BoxSubject subject);
    void forget();
    bool holds() const { return !m_names.owner.empty(); }
    // Empty when the box names nothing or its subject holds; else why it does not.
    std::string whyNot() const;
    // True when the answer may act; else the log and a tip say why, and nothing acts.
    bool passes(const char* box);
    const BoxSubjectNames* names() const { return holds() ? &m_names : nullptr; }

private:
    engine::RefPtr<engine::Node> m_pOwner;
    std::optional<BoxRecheck> m_recheck;
    BoxSubjectNames m_names;
    std::shared_ptr<void> m_keeps;
};

class LinkingBox {
public:
    static constexpr int kZOrder = 10000;
    ~LinkingBox();
    void init(const char* layout);
    void deInit();
    void show(const char* text);
    void hide();
    bool isVisible() const;
    void update(float) {}
    // Turns the node by 360 degrees every second, forever.
    static void repeatForever(engine::Node* node);

    engine::Node* getRoot() const { return m_pRoot.get(); }
    engine::SkeletonAnimation* getAnimation() const { return m_pAnimation; }

private:
    // The scene owns the root; the box keeps a reference so that it can always detach itself.
    engine::RefPtr<engine::Node> m_pRoot;
    // A descendant of the root; null when the layout has no slot for it or the files are missing.
    engine::SkeletonAnimation* m_pAnimation = nullptr;
};

class NetErrorBox {
public:
    static constexpr int kZOrder = 10001;
    ~NetErrorBox();
    void init(const char* layout);
    void deInit();
    // A box that informs: both buttons close it.
    void show(const char* text);
    // A box that acts: its answers re-check the subject (BoxSubject).
    void show(BoxSubject subject, const char* text, const BoxCallback& sure, const BoxCallback& cancel);
    const BoxSubjectNames* subject() const { return m_subject.names(); }
    void hide();
    bool isVisible() const;
    void update(float) {}
    void onClickSure(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCancel(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* getRoot() const { return m_pRoot.get(); }

private:
    void open(const char* text, const BoxCallback& sure, const BoxCallback& cancel);

    engine::RefPtr<engine::Node> m_pRoot;
    BoxCallback m_sureCallback;
    BoxCallback m_cancelCallback;
    BoxHeldSubject m_subject;
};

class ConfirmBox {
public:
    static constexpr int kZOrder = 10001;
    ~ConfirmBox();
    void init(const char* layout);
    void deInit();
    // A box that informs: its buttons and the back key close it. Null second text and captions:
    // an empty second line and UI texts 10912 and 10913.
    void show(const char* text, const char* text2, const char* sureCaption, const char* cancelCaption);
    // A box that acts: its answers re-check the subject (BoxSubject).
    void show(BoxSubject subject, const char* text, const BoxCallback& sure, const BoxCallback& cancel,
              const char* text2, const char* sureCaption, const char* cancelCaption);
    // The shown box's owner and subject; null when it names none.
    const BoxSubjectNames* subject() const { return m_subject.names(); }
    // The subject of the last Yes that acted (it passed its re-check).
    const BoxSubjectNames& lastYes() const { return m_lastYes; }
    void hide();
    bool isVisible() const;
    void update(float) {}
    void onClickSure(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCancel(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickBack(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* getRoot() const { return m_pRoot.get(); }
    engine::Timeline* getTimeline() const { return m_pTimeline.get(); }

private:
    void open(const char* text, const BoxCallback& sure, const BoxCallback& cancel, const char* text2,
              const char* sureCaption, const char* cancelCaption);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

    engine::RefPtr<engine::Node> m_pRoot;
    engine::RefPtr<engine::Timeline> m_pTimeline;
    BoxCallback m_sureCallback;
    BoxCallback m_cancelCallback;
    engine::RefPtr<engine::EventListenerKeyboard> m_pKeyListener;
    BoxHeldSubject m_subject;
    BoxSubjectNames m_lastYes;
};

class SingleButtonBox {
public:
    static constexpr int kZOrder = 10001;
    ~SingleButtonBox();
    void init(const char* layout);
    void deInit();
    // A box that informs: its button closes it.
    void show(const char* text);
    // A box that acts: its button re-checks the subject (BoxSubject).
    void show(BoxSubject subject, const char* text, const BoxCallback& sure);
    const BoxSubjectNames* subject() const { return m_subject.names(); }
    void hide();
    bool isVisible() const;
    void update(float) {}
    void onClickSure(engine::Ref* sender, engine::ui::TouchEventType type);
    // The back key cannot close this box.
    void onClickBack(engine::Ref* sender, engine::ui::TouchEventType type) {}

    engine::Node* getRoot() const { return m_pRoot.get(); }
    engine::Timeline* getTimeline() const { return m_pTimeline.get(); }

private:
    void open(const char* text, const BoxCallback& sure);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

    engine::RefPtr<engine::Node> m_pRoot;
    engine::RefPtr<engine::Timeline> m_pTimeline;
    BoxCallback m_sureCallback;
    engine::RefPtr<engine::EventListenerKeyboard> m_pKeyListener;
    BoxHeldSubject m_subject;
};

class PopBoxesManager {
public:
    static constexpr float kLinkingAutoHideSeconds = 5.0f;

    static PopBoxesManager* Instance();
    // The manager if one was made, else null (nothing is made).
    static PopBoxesManager* existing() { return m_pInstance; }
    static void destroy();

    // On scene entry: builds the missing boxes, hidden, on the running scene.
    void init();
    // On scene exit: removes and deletes every box; their callbacks are dropped unrun.
    void deInit();
    // Once a frame: the linking box's automatic hiding.
    void Update(float dt);

    // The linking box shows while any wait holds it, with the text of the newest hold. Each
    // wait lets go of its own hold only, so no answer ends another request's wait; a hold with
    // autoHide lets go by itself after kLinkingAutoHideSeconds. Returns the hold, 0 when there
    // is no box (between scenes).
    int holdLinkingBox(const char* text, bool autoHide);
    // False when the end of the wait was refused where it runs (engine/base/Acts.h): the hold stays.
    bool releaseLinkingBox(int hold);
    bool isLinkingHeld(int hold) const;
    // Each box comes in two forms: one that informs, whose buttons only close it, and one that
    // acts, which cannot be shown without what it asks about and its re-check (BoxSubject).
    void showNetErrorBox(const char* text);
    void showNetErrorBox(BoxSubject subject, const char* text, const BoxCallback& sure, const BoxCallback& cancel);
    // The shown net-error box's owner and subject (null when none is shown or it names none).
    const BoxSubjectNames* shownNetErrorSubject() const;
    void showConfirmBox(const char* text, const char* text2 = nullptr, const char* sureCaption = nullptr,
                        const char* cancelCaption = nullptr);
    // A null `cancel`: the No only closes the box.
    void showConfirmBox(BoxSubject subject, const char* text, const BoxCallback& sure,
                        const BoxCallback& cancel = nullptr, const char* text2 = nullptr,
                        const char* sureCaption = nullptr, const char* cancelCaption = nullptr);
    // The shown confirm box's owner and subject (null when none is shown or it names none).
    const BoxSubjectNames* shownConfirmSubject() const;
    void showSingleButtonBox(const char* text);
    void showSingleButtonBox(BoxSubject subject, const char* text, const BoxCallback& sure);
    // The shown single-button box's owner and subject (null when none is shown or it names none).
    const BoxSubjectNames* shownSingleButtonSubject() const;
    void hideNetErrorBox();
    void hideConfirmBox();
    void hideSingleButtonBox();
    bool isExistShowingBox() const;

    LinkingBox* m_pLinkingBox = nullptr;
    struct LinkingHold {
        int id;
        std::string text;
        // Seconds until the hold lets go by itself; negative for never.
        float remaining;
    };
    // Oldest first; the box's text is the last one's.
    std::vector<LinkingHold> m_linkingHolds;
    NetErrorBox* m_pNetErrorBox = nullptr;
    ConfirmBox* m_pConfirmBox = nullptr;
    SingleButtonBox* m_pSingleButtonBox = nullptr;
    // Written by the network status manager (false after a battle sync error) and the battle
    // scene (true when it is left); requests for the net-error box are ignored while false.
    bool m_bNetErrorBoxEnabled = true;

private:
    PopBoxesManager() = default;
    void showLinkingHolds();
    // The box to show, built on the running scene when the manager holds none; false, said in
    // the log, when none can be.
    template <class Box>
    bool built(Box*& box, const char* kind, const char* text);
    int m_iLastLinkingHold = 0;
    ~PopBoxesManager();
    static PopBoxesManager* m_pInstance;
};

// A wait of its own on the linking box (the login, the relogin, a reconnect, a store's open
// request), kept as a member by what waits: it lets go of its own hold only, and with its
// owner. A window's request waits through its ask (ui/common/Ask.h) instead.
class LinkingHold {
public:
    LinkingHold() = default;
    LinkingHold(const LinkingHold&) = delete;
    LinkingHold& operator=(const LinkingHold&) = delete;
    ~LinkingHold() { release(); }
    // Replaces this wait's hold by one with that text.
    void hold(const std::string& text, bool autoHide);
    void release();
    // Still held: not released, and not let go by itself or with the scene.
    bool held() const;

private:
    int m_hold = 0;
};
