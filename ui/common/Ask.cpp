/*
 * Keeps a record of each request a window has sent and hands the answer to the ask it belongs to.
 * An ask enters through record(), which joins the bus, stores an entry in the kind's m_asks and
 * then sends; route() later takes the entry out and runs its reaction. A closed connection empties
 * m_asks through closed(), which moves resendable reads into m_cut, where resumed() sends them
 * again or endCut() ends them. The kinds share one AskBook, which lists them, numbers the asks and
 * passes on the bus's close, resume and login events. Callbacks may ask again at any of these
 * points, so lists are swapped out or entries found again by serial.
 */
#include "ui/common/Ask.h"

#include <algorithm>
#include <vector>

#include "engine/Node.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "session/LogicNet.h"
#include "ui/common/MessageTip.h"
#include "data/text/MissingTexts.h"
#include "ui/common/PopBoxesManager.h"

namespace ui::common {

// Every kind, and the watch on the logic connection's close of the running bus.
struct AskBook {
    // The constructor of a kind calls this, so the book is complete before that kind is. For kinds
    // with static lifetime the book is therefore destroyed after them, and their destructors can
    // still take themselves off its list.
    static AskBook& get() {
        static AskBook book;
        return book;
    }

    // Joins the running bus's close event. A bus that is not the one joined before is a new
    // session (a test, a restarted app): what was asked in the old one is forgotten unseen.
    void watch() {
        LogicEventSystem* system = events();
        if (system == nullptr || system->LogicNetClosed.IsRegisted(&closeWatch)) return;
        // False only until the first join, when there is no older session to clear. forget()
        // empties both lists without calling any ended callback.
        if (joined) {
            for (AskKindBase* kind : kinds) kind->forget();
        }
        joined = true;
        system->LogicNetClosed.RegisterCallback(engine::doors::key(), &closeWatch, [this](const LogicEventArgs&) {
            onClosed();
            return true;
        });
        // This event is held by pointer and may be absent, unlike the close and login events,
        // which are members of the bus.
        if (system->SessionResumed != nullptr)
            system->SessionResumed->RegisterCallback(engine::doors::key(), &resumeWatch, [this](const LogicEventArgs&) {
                onResumed();
                return true;
            });
        // A login is a session of its own: what a drop cut in the old one is not asked in it.
        system->LoginResult.RegisterCallback(engine::doors::key(), &loginWatch, [this](const LogicEventArgs&) {
            endCut();
            return true;
        });
    }

    void onClosed() {
        // The player's own close (a logout, a switch) ends the session; any other is a drop.
        const bool dropped = LogicNet::lastError() != "client_close_the_network";
        // closed() stands left of the || so that it runs for each kind. The other way round, the
        // first kind that waited would short-circuit the rest and leave their asks open.
        bool waited = false;
        // A kind's ended callbacks may ask again: the list is walked by index.
        for (std::size_t i = 0; i < kinds.size(); ++i) waited = kinds[i]->closed(dropped) || waited;
        // Reads set aside for a resume do not count as waited, so a drop that cut nothing else
        // shows no tip.
        if (waited && dropped) MessageTip::CreateTips(texts::tipText(AskKindBase::kRefusedText));
    }

    void onResumed() {
        // A resend refused or answered within may ask again: the list is walked by index.
        for (std::size_t i = 0; i < kinds.size(); ++i) kinds[i]->resumed();
    }

    void endCut() {
        // The results are ignored: a login ends the cut reads through their ended callbacks but
        // shows no tip.
        for (std::size_t i = 0; i < kinds.size(); ++i) kinds[i]->endCut();
    }

    // Not owned: a kind adds itself in its constructor and removes itself in its destructor.
    std::vector<AskKindBase*> kinds;
    ILogicEventHandler closeWatch;
    ILogicEventHandler resumeWatch;
    ILogicEventHandler loginWatch;
    bool joined = false;
    // Shared by the kinds and raised before use, so the first ask gets 1. A serial finds an entry
    // again after a send that may have changed the list.
    uint64_t lastSerial = 0;
};

namespace {

// Returns 0 when there is no wait text, and 0 is what releaseBox() and the entries read as no box
// held.
int holdBox(const AskOptions& options) {
    if (options.wait.empty()) return 0;
    return PopBoxesManager::Instance()->holdLinkingBox(options.wait.c_str(), options.waitHidesItself);
}

void releaseBox(int hold) {
    if (hold == 0) return;
    if (PopBoxesManager* boxes = PopBoxesManager::existing()) boxes->releaseLinkingBox(hold);
}

}  // namespace

Asker::~Asker() {
    for (AskKindBase* kind : AskBook::get().kinds) kind->endAsker(m_life);
}

// The old asks are ended before the token is replaced. With a new token first, endAsker() would
// match none of them and their boxes would stay held.
void Asker::end() {
    for (AskKindBase* kind : AskBook::get().kinds) kind->endAsker(m_life);
    m_life = std::make_shared<char>(0);
}

AskKindBase::AskKindBase(const char* what, Reach reach, Channel channel)
    : m_what(what), m_reach(reach), m_channel(channel) {
    AskBook::get().kinds.push_back(this);
}

AskKindBase::~AskKindBase() {
    auto& kinds = AskBook::get().kinds;
    kinds.erase(std::remove(kinds.begin(), kinds.end(), this), kinds.end());
}

// Sets up the kind's listener on the given event set. A kind marked by hearFirst() keeps its
// listener even when a fresh one is requested, so its place among the listeners holds. m_heard is
// cleared on a new join because answeredAnAsk() compares addresses, and a later record could lie
// where an old one did.
void AskKindBase::joinSet(LogicEventSet* set, bool fresh, std::function<void(const LogicEventArgs&)> hear) {
    if ((fresh && !m_first) || m_listener == nullptr) m_listener = std::make_unique<ILogicEventHandler>();
    // A listener new to this bus has heard nothing on it yet.
    if (!set->IsRegisted(m_listener.get())) m_heard = nullptr;
    if (set->IsRegisted(m_listener.get())) return;
    set->RegisterCallback(engine::doors::key(), m_listener.get(), [hear = std::move(hear)](const LogicEventArgs& args) {
        hear(args);
        return true;
    });
}

void AskKindBase::takeMessage(int id, zeph::net::PtoInvoker::Handler handler) {
    if (id < 0) {
        engine::log("ask: %s is answered by a message with no id; not registered", m_what);
        return;
    }
    // An equal token means the handler on the table is still this kind's. After another handler
    // took the id, or the table was replaced, the tokens differ and the kind registers again.
    if (m_registration.id != 0 &&
        data::LogicLink::invoker().current(engine::doors::key(), m_registration.id).token == m_registration.token)
        return;
    m_registration = data::LogicLink::on(engine::doors::key(), id, std::move(handler));
}

void AskKindBase::leaveMessage() { data::LogicLink::off(engine::doors::key(), m_registration); }

void AskKindBase::hearReply(engine::net::HttpRequest& request, std::function<void(engine::net::HttpResponse*)> hear) {
    request.setResponseCallback(engine::doors::key(), std::move(hear));
}

bool AskKindBase::out(const Asker& asker) const {
    return std::any_of(m_asks.begin(), m_asks.end(),
                       [&](const Entry& e) { return e.waiting() && e.of(asker.m_life); });
}

bool AskKindBase::out(const Asker& asker, const AskAbout& about) const {
    return std::any_of(m_asks.begin(), m_asks.end(),
                       [&](const Entry& e) { return e.waiting() && e.of(asker.m_life) && e.about == about; });
}

std::optional<AskAbout> AskKindBase::newest(const Asker& asker) const {
    // Asks are appended, so walking from the back meets the newest first.
    for (auto it = m_asks.rbegin(); it != m_asks.rend(); ++it)
        if (it->waiting() && it->of(asker.m_life)) return it->about;
    return std::nullopt;
}

bool AskKindBase::pending(const AskAbout& about) const {
    return std::any_of(m_asks.begin(), m_asks.end(), [&](const Entry& e) { return e.about == about; });
}

void AskKindBase::forgetEvery() {
    for (AskKindBase* kind : AskBook::get().kinds) {
        // The boxes are released here because forget() only clears the lists, and the hold numbers
        // would be lost with the entries.
        for (Entry& e : kind->m_asks) stopWaiting(e);
        for (Entry& e : kind->m_cut) stopWaiting(e);
        kind->forget();
    }
}

void AskKindBase::endEvery() {
    AskBook& book = AskBook::get();
    // A kind's ended callbacks may ask again: the list is walked by index.
    for (std::size_t i = 0; i < book.kinds.size(); ++i) book.kinds[i]->closed(true);
}

void AskKindBase::resumeEvery() { AskBook::get().onResumed(); }

// Leaves the entry in its list but makes waiting() false by emptying the reaction. The hold is
// swapped to 0, so a second call releases nothing, and ended is discarded without being called.
void AskKindBase::stopWaiting(Entry& entry) {
    releaseBox(std::exchange(entry.hold, 0));
    entry.react = nullptr;
    entry.ended = nullptr;
}

void AskKindBase::drop(Asker& asker) {
    // m_cut is walked too, so that a read cut by a drop is not sent again for a window that gave
    // it up.
    for (std::deque<Entry>* list : {&m_asks, &m_cut})
        for (Entry& e : *list)
            if (e.of(asker.m_life)) stopWaiting(e);
}

void AskKindBase::endAsker(const std::shared_ptr<char>& life) {
    for (std::deque<Entry>* list : {&m_asks, &m_cut})
        for (Entry& e : *list)
            if (e.of(life)) stopWaiting(e);
}

bool AskKindBase::record(Asker& asker, AskAbout about, const std::function<bool()>& send, Reaction react,
                         AskOptions options, std::function<bool()> resend) {
    AskBook& book = AskBook::get();
    // watch() goes before join(): on a new bus it empties m_asks, and an event kind takes a fresh
    // listener only when that list is empty.
    book.watch();
    join();
    // A press again while the ask about the same is out sends nothing: a second request would
    // bring a second answer, and the one that came first would be used up by the replaced ask.
    if (m_reach != Reach::kLatest && !options.keepEarlier) {
        // Example: a window asks about id 7 and asks about 7 again before the answer. The second
        // call sends nothing and returns true, and the one entry now holds the second reaction.
        const auto earlier = std::find_if(m_asks.begin(), m_asks.end(), [&](const Entry& e) {
            return e.waiting() && e.of(asker.m_life) && e.about == about;
        });
        if (earlier != m_asks.end()) {
            // The one answer runs the newest press's reaction.
            engine::log("%s: the request for %s is out already; nothing more is sent", asker.who(), m_what);
            earlier->react = std::move(react);
            // Unlike the reaction, the ended callback and the resend are replaced only when the
            // new press brings one. A box already held stays as it is, with its first text.
            if (options.ended) earlier->ended = std::move(options.ended);
            if (resend) earlier->resend = std::move(resend);
            if (earlier->hold == 0) earlier->hold = holdBox(options);
            return true;
        }
    }
    // Here the old entries are removed, whoever asked, rather than kept to use up an answer. Their
    // boxes must be released before the clear.
    if (m_reach == Reach::kLatest) {
        for (Entry& e : m_asks) stopWaiting(e);
        m_asks.clear();
    } else if (!options.keepEarlier) {
        // The dropped entries stay in the list. If a window asks about 7 and then 9, the answer
        // for 7 finds its own silent entry and the one for 9 reacts.
        drop(asker);
    }
    const uint64_t serial = ++book.lastSerial;
    Entry entry;
    entry.serial = serial;
    entry.asker = asker.m_life;
    entry.who = asker.who();
    // Stays null for a window not on screen at the ask, and route() then skips its screen checks
    // for this entry.
    if (asker.m_window != nullptr && asker.m_window->isRunning()) entry.shownAtAsk = asker.m_window;
    entry.scene = engine::acts::runningScene();
    entry.about = std::move(about);
    entry.react = std::move(react);
    entry.ended = std::move(options.ended);
    entry.resend = std::move(resend);
    entry.waitText = options.wait;
    entry.waitHides = options.waitHidesItself;
    entry.sayRefused = options.sayRefused;
    // Recorded before the send: a request may be answered within it.
    m_asks.push_back(std::move(entry));
    auto mine = [serial](const Entry& e) { return e.serial == serial; };
    if (!send()) {
        m_asks.erase(std::remove_if(m_asks.begin(), m_asks.end(), mine), m_asks.end());
        engine::log("%s: the request for %s was refused; nothing is asked", asker.who(), m_what);
        if (options.sayRefused) MessageTip::CreateTips(texts::tipText(kRefusedText));
        return false;
    }
    // An answer that came within the send has already removed the entry. Taking a box then would
    // leave nobody to release it.
    const auto it = std::find_if(m_asks.begin(), m_asks.end(), mine);
    if (it != m_asks.end() && it->waiting()) it->hold = holdBox(options);
    return true;
}

void AskKindBase::refuseJoin(const Asker& asker) const {
    engine::log("%s: no request for %s about that is out; nothing is joined", asker.who(), m_what);
}

void AskKindBase::hearFirst() {
    // Only marks and makes the listener; the next join() puts it on the bus.
    m_first = true;
    if (m_listener == nullptr) m_listener = std::make_unique<ILogicEventHandler>();
}

// Works in two passes: the matching entries are moved out of m_asks first, then their reactions
// run. A reaction can thus ask again without upsetting the walk or being matched by the answer in
// hand.
bool AskKindBase::route(const Answers& which, const void* answer) {
    m_tookLast = false;
    if (m_asks.empty()) {
        engine::log("%s: an answer came with none asked; nothing reacts", m_what);
        return false;
    }
    std::vector<Entry> taken;
    for (auto it = m_asks.begin(); it != m_asks.end();) {
        // With asks about 7 and 9 out, an answer naming 9 passes over the first and takes the
        // second, while one that names nothing takes 7.
        if (which.named && !which.names(it->about)) {
            ++it;
            continue;
        }
        taken.push_back(std::move(*it));
        it = m_asks.erase(it);
        if (m_reach != Reach::kEvery) break;
    }
    // Set even when the entries are used up without a reaction, which the return value does not
    // show.
    m_tookLast = !taken.empty();
    bool reacted = false;
    for (Entry& e : taken) {
        // The end of its wait and its reaction are the asking window's.
        const engine::acts::Scope reaction(engine::doors::key(), engine::acts::Context::Reaction, e.who, e.scene);
        // Its scene is being left: nothing of it reacts any more, and its wait goes with it.
        if (engine::acts::isCut(e.scene) || (e.shownAtAsk != nullptr && e.waiting() && e.shownAtAsk->isInCutScene())) {
            engine::log("%s: an answer to %s came while its scene is being left; used up", e.who, m_what);
            continue;
        }
        releaseBox(std::exchange(e.hold, 0));
        // Must stay ahead of the next check: shownAtAsk is a plain pointer to a window that may be
        // gone once the asker has ended.
        if (!e.waiting()) {
            engine::log("%s: an answer to %s came for a request it no longer waits on; used up", e.who, m_what);
            continue;
        }
        if (e.shownAtAsk != nullptr && !e.shownAtAsk->isRunning()) {
            engine::log("%s: an answer to %s came after the window left the screen; used up", e.who, m_what);
            continue;
        }
        e.react(answer);
        reacted = true;
    }
    return reacted;
}


bool AskKindBase::closed(bool dropped) {
    if (m_channel == Channel::kOther) return false;
    // The player's own close also ends reads cut by an earlier drop; a further drop leaves them
    // waiting for a resume.
    bool waited = dropped ? false : endCut();
    if (m_asks.empty()) return waited;
    std::deque<Entry> ended;
    // Swapped out before any callback runs, so an ended callback that asks again adds to a list
    // nobody is walking.
    ended.swap(m_asks);
    for (Entry& e : ended) {
        releaseBox(std::exchange(e.hold, 0));
        if (!e.waiting()) continue;
        if (dropped && e.resend) {
            engine::log("%s: the connection dropped before the answer to %s; asked again once the session resumes", e.who,
                        m_what);
            // Its box was released above, so the entry waits without one until resumed() takes a
            // new hold. Its ended callback is kept for the case where no resume comes.
            m_cut.push_back(std::move(e));
            continue;
        }
        waited = true;
        engine::log("%s: the connection closed before the answer to %s; it may ask again", e.who, m_what);
        if (e.ended) e.ended();
    }
    return waited;
}

bool AskKindBase::endCut() {
    std::deque<Entry> cut;
    cut.swap(m_cut);
    bool waited = false;
    for (Entry& e : cut) {
        if (!e.waiting()) continue;
        waited = true;
        engine::log("%s: the session was not resumed; %s, cut by its drop, is not asked again", e.who, m_what);
        if (e.ended) e.ended();
    }
    return waited;
}

void AskKindBase::resumed() {
    std::deque<Entry> cut;
    cut.swap(m_cut);
    AskBook& book = AskBook::get();
    for (Entry& e : cut) {
        if (!e.waiting()) continue;
        // The send runs under the asking window's name and scene, as its reaction would.
        const engine::acts::Scope again(engine::doors::key(), engine::acts::Context::Reaction, e.who, e.scene);
        if (engine::acts::isCut(e.scene) ||
            (e.shownAtAsk != nullptr && (!e.shownAtAsk->isRunning() || e.shownAtAsk->isInCutScene()))) {
            engine::log("%s: %s, cut by a drop, is not asked again: the window left the screen", e.who, m_what);
            continue;
        }
        // The window asked again itself since the drop: that ask stands.
        const std::shared_ptr<char> life = e.asker.lock();
        if (std::any_of(m_asks.begin(), m_asks.end(), [&](const Entry& o) { return o.waiting() && o.of(life); })) continue;
        const uint64_t serial = ++book.lastSerial;
        e.serial = serial;
        // Copied out because the entry is moved into m_asks next, and an answer within the send
        // may erase it there, which would destroy the function while it runs.
        const std::function<bool()> send = e.resend;
        const std::function<void()> ended = e.ended;
        const char* who = e.who;
        const bool say = e.sayRefused;
        const AskOptions box{.wait = e.waitText, .waitHidesItself = e.waitHides};
        m_asks.push_back(std::move(e));
        auto mine = [serial](const Entry& o) { return o.serial == serial; };
        engine::log("%s: the session resumed; %s, cut by its drop, is asked again", who, m_what);
        if (!send()) {
            m_asks.erase(std::remove_if(m_asks.begin(), m_asks.end(), mine), m_asks.end());
            engine::log("%s: the request for %s was refused again; nothing is asked", who, m_what);
            if (say) MessageTip::CreateTips(texts::tipText(kRefusedText));
            // record() reports a refusal by returning false, but here no caller is waiting for a
            // result, so the window learns of it through ended.
            if (ended) ended();
            continue;
        }
        const auto it = std::find_if(m_asks.begin(), m_asks.end(), mine);
        if (it != m_asks.end() && it->waiting()) it->hold = holdBox(box);
    }
}


}  // namespace ui::common
