#pragma once

// The one way an answer reaches the window that asked for it.
//
// A store handles an answer: it keeps what it holds and fires its events, which every window
// that draws it redraws from. What a window does because the answer is the one to its own
// request (a page switch, a popup, a close, a cleared input, the end of its wait, a follow-up
// request) is its ask's reaction, and runs only through the ask:
//
//   ui::common::Asker m_asker{"EquipmentView", this};              // a member: its asks end with it
//   enhanceAsk().ask(m_asker, pieceId, request,               // sends, records, shows the wait
//                    [this](const EquipEnhanceArgs& a) { playResult(a); }, {.wait = text});
//
// The asks of one kind of request are kept oldest first, since the logic connection answers in
// order. An answer that names what it is about goes to the oldest ask about that (to every one
// of them, for a kind whose request several windows share); one that names nothing goes to the
// oldest ask of the kind. The ask of a window that closed or stopped waiting stays until its
// answer comes and uses it up, reacting for no one, so no newer window takes an answer meant
// for an older request. A window that asks again about what its ask still waits for sends
// nothing more. A closed logic connection ends its asks: their boxes go, their windows
// may ask again, and a tip says the request went unanswered. A read (a page, a list: sending it
// again changes nothing on the server) that a drop cut is sent again once the session resumes,
// while its window still waits for it, and its wait goes on; a login of its own (the session
// not resumed) or the player's own close ends it as a close does. A refused send records
// nothing and says so. Main thread only.

#include <google/protobuf/message_lite.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/LogicLink.h"
#include "engine/net/HttpClient.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Asker.h"

namespace ui::common {

// What a request asked about: a record (a map, a piece, a stage, a page) and, for a search, its
// text.
struct AskAbout {
    int64_t id = 0;
    std::string text;

    AskAbout() = default;
    AskAbout(int64_t recordId) : id(recordId) {}  // NOLINT: an id is the common subject
    AskAbout(int64_t recordId, std::string searchText) : id(recordId), text(std::move(searchText)) {}
    bool operator==(const AskAbout&) const = default;
};

// What an answer says it answers: what it is about (one record, or any of the records it
// changed), or nothing (an OK, a result code).
struct Answers {
    bool named = false;
    std::vector<AskAbout> about;

    static Answers nothing() { return {}; }
    static Answers of(AskAbout one) { return {true, {std::move(one)}}; }
    static Answers ofAny(std::vector<AskAbout> any) { return {true, std::move(any)}; }
    bool names(const AskAbout& a) const { return std::find(about.begin(), about.end(), a) != about.end(); }
};

struct AskOptions {
    // The linking box's text while the answer is out; empty: no box.
    std::string wait{};
    bool waitHidesItself = false;
    // Runs when the logic connection closes before the answer (the box is gone already).
    std::function<void()> ended{};
    // The window's earlier asks of this kind still count, each request its own; otherwise an ask
    // while the window's ask about the same is out sends nothing more (that wait goes on), and
    // one about something else replaces the earlier asks, whose answers are used up unseen.
    bool keepEarlier = false;
    // A refused send shows tip kRefusedText.
    bool sayRefused = true;
};

// The part of a kind that does not depend on what its answers are.
class AskKindBase {
public:
    static constexpr int kRefusedText = 3004;
    // How many askers an answer reaches: the oldest ask about what it names, every one (a
    // request several windows share, such as one map's comments), or the latest (one request
    // out at a time, as the host's screenshot and share: a new ask ends every earlier one).
    enum class Reach { kOldest, kEvery, kLatest };
    // Asks of the logic connection end when it closes, but a read's, cut by a drop, is sent
    // again on the resumed session (its send is kept: a send closure holds what it sends by
    // value); others (web requests) end with their reply.
    enum class Channel { kLogic, kLogicRead, kOther };

    AskKindBase(const char* what, Reach reach, Channel channel);
    virtual ~AskKindBase();
    AskKindBase(const AskKindBase&) = delete;
    AskKindBase& operator=(const AskKindBase&) = delete;

    const char* what() const { return m_what; }
    // The asker's asks of this kind that still wait (about that).
    bool out(const Asker& asker) const;
    bool out(const Asker& asker, const AskAbout& about) const;
    // What the asker's newest ask of this kind that still waits is about.
    std::optional<AskAbout> newest(const Asker& asker) const;
    // Whether a request about that is out, whoever asked it and whether or not it still waits.
    bool pending(const AskAbout& about) const;
    // Every ask recorded, waiting or kept only to use up its answer.
    std::size_t size() const { return m_asks.size(); }
    // The asker stops waiting on this kind; its asks stay to use up their answers.
    void drop(Asker& asker);
    // For a kind whose answer is also a notice windows hear (a search's end): its listener is
    // made now and kept, so the kind hears its event before every window made later, and each
    // of them can tell whether what it hears was an ask's answer. Called where the kind is made.
    void hearFirst();
    // Joins the kind's sources now, as an ask does (a window that asks answeredAnAsk, when it opens).
    void listen() { join(); }
    // Whether that event record, being handed out now, was an answer to an ask of this kind
    // (waiting or used up unseen); false for one no one asked. Sound for a kind that hears first.
    bool answeredAnAsk(const LogicEventArgs& args) const { return m_heard == &args && m_heardAsk; }
    // Every ask of every kind forgotten unseen and its wait ended, as a new session forgets the
    // old one's: for a state rebuilt from the start (the test kit's).
    static void forgetEvery();
    // Every ask of the logic connection ended as its close ends it (its wait released, its
    // ended called), without the close's tip: for a state that takes a close again (the test
    // kit's copy of a window whose request a drop cut).
    static void endEvery();
    // The session resumed after a drop, as the reconnect's answer resumes it: every read the
    // drop cut whose window still waits is sent again (the test kit's copy, after endEvery()).
    static void resumeEvery();

protected:
    using Reaction = std::function<void(const void*)>;
    // Records the ask, sends, and on a refusal takes it back; the box shows once it is out.
    bool record(Asker& asker, AskAbout about, const std::function<bool()>& send, Reaction react,
                AskOptions options, std::function<bool()> resend = {});
    bool asksAgain() const { return m_channel == Channel::kLogicRead; }
    // A join with no request about its subject out: logged, nothing asked.
    void refuseJoin(const Asker& asker) const;
    // Hands the answer to the asks it belongs to; true when a waiting one reacted.
    bool route(const Answers& which, const void* answer);
    // The event record heard now, and whether an ask took it (route says).
    void heard(const LogicEventArgs& args, bool asked) {
        m_heard = &args;
        m_heardAsk = asked;
    }
    bool tookLast() const { return m_tookLast; }
    // The kind's sources (its event set or message) joined again when the bus or the handler
    // table changed; called at each ask.
    virtual void join() {}

    // Where the kind takes the key (Ask.cpp): the templates below, made in the windows' files,
    // name only what they hear. The kind's own listener joins `set` (a new listener when
    // `fresh`); the message `id` is taken from the logic connection unless the kind's earlier
    // registration is still the one on its table; the kind hears the web request's reply.
    void joinSet(LogicEventSet* set, bool fresh, std::function<void(const LogicEventArgs&)> hear);
    void takeMessage(int id, zeph::net::PtoInvoker::Handler handler);
    void leaveMessage();
    void hearReply(engine::net::HttpRequest& request, std::function<void(engine::net::HttpResponse*)> hear);

private:
    friend class Asker;
    friend struct AskBook;
    struct Entry {
        uint64_t serial = 0;
        std::weak_ptr<char> asker;
        const char* who = "";
        // The asking window, when it was on the running scene at the ask; read only while the
        // asker lives (it is a member of that window).
        const engine::Node* shownAtAsk = nullptr;
        // The scene the ask was made in: its reaction runs as that scene's.
        uint64_t scene = 0;
        AskAbout about;
        int hold = 0;
        Reaction react;
        std::function<void()> ended;
        // A read's send, kept to send it again on a resumed session, and how it waited.
        std::function<bool()> resend;
        std::string waitText;
        bool waitHides = false;
        bool sayRefused = true;
        bool waiting() const { return react && !asker.expired(); }
        bool of(const std::shared_ptr<char>& life) const {
            return !asker.owner_before(life) && !life.owner_before(asker);
        }
    };
    static void stopWaiting(Entry& entry);
    void endAsker(const std::shared_ptr<char>& life);
    // The logic connection closed: every ask ends, a read's kept for the resumed session when
    // the close was a drop; true when one that ended still waited.
    bool closed(bool dropped);
    // The reads a drop cut: sent again on the resumed session, or ended as a close ends them.
    void resumed();
    bool endCut();
    void forget() {
        m_asks.clear();
        m_cut.clear();
    }

    bool m_tookLast = false;
    const char* m_what;
    Reach m_reach;
    Channel m_channel;
    std::deque<Entry> m_asks;
    // Reads a drop cut, waiting for the session to resume.
    std::deque<Entry> m_cut;
    std::unique_ptr<ILogicEventHandler> m_listener;
    bool m_first = false;
    // The last event record the kind's listener heard, and whether an ask took it.
    const LogicEventArgs* m_heard = nullptr;
    bool m_heardAsk = false;
    data::LogicLink::Registration m_registration;
};

// One kind of request and its answers of type A: an event record of the store that handles
// the answer, a message the kind takes from the logic connection itself, or a reply handed to
// answer() (a web request's).
template <class A>
class AskKind : public AskKindBase {
public:
    using React = std::function<void(const A&)>;
    // What an answer answers; none: it is no answer of this kind (a push, a logout's clear).
    using Reader = std::function<std::optional<Answers>(const A&)>;

    // Answered by answer() only.
    explicit AskKind(const char* what, Reach reach = Reach::kOldest, Channel channel = Channel::kLogic)
        : AskKindBase(what, reach, channel) {}
    // Answered by a store's event.
    template <class S>
    AskKind(const char* what, S LogicEventSystem::*set, Reader read, Reach reach = Reach::kOldest,
            Channel channel = Channel::kLogic)
        requires std::is_base_of_v<LogicEventArgs, A> && std::is_base_of_v<LogicEventSet, S>
        : AskKindBase(what, reach, channel), m_read(std::move(read)) {
        m_find = [set](LogicEventSystem& s) -> LogicEventSet* { return &(s.*set); };
    }
    template <class S>
    AskKind(const char* what, S* LogicEventSystem::*set, Reader read, Reach reach = Reach::kOldest,
            Channel channel = Channel::kLogic)
        requires std::is_base_of_v<LogicEventArgs, A> && std::is_base_of_v<LogicEventSet, S>
        : AskKindBase(what, reach, channel), m_read(std::move(read)) {
        m_find = [set](LogicEventSystem& s) -> LogicEventSet* { return s.*set; };
    }
    // Answered by the message A of the logic connection, which the kind takes itself (no store
    // handles it).
    struct FromMessage {};
    AskKind(const char* what, FromMessage, Reader read, Reach reach = Reach::kOldest, Channel channel = Channel::kLogic)
        requires std::is_base_of_v<google::protobuf::MessageLite, A>
        : AskKindBase(what, reach, channel == Channel::kOther ? Channel::kLogic : channel), m_read(std::move(read)),
          m_message(true) {}
    ~AskKind() override { leaveMessage(); }

    // Sends the request (`send` answers whether it was queued) and asks; false, with nothing
    // asked, when the send was refused. True without a send while the asker's ask about the same
    // is out (keepEarlier and Reach::kLatest aside).
    bool ask(Asker& asker, AskAbout about, const std::function<bool()>& send, React react, AskOptions options = {}) {
        return record(asker, std::move(about), send, wrap(std::move(react)), std::move(options),
                      asksAgain() ? send : std::function<bool()>());
    }
    template <class M>
        requires std::is_base_of_v<google::protobuf::MessageLite, M>
    bool ask(Asker& asker, AskAbout about, const M& request, React react, AskOptions options = {}) {
        if (!asksAgain())
            return ask(asker, std::move(about), [&request] { return data::LogicLink::send(request); }, std::move(react),
                       std::move(options));
        // Kept whole: the caller's request is gone by the time the session resumes.
        std::function<bool()> send = [copy = std::make_shared<const M>(request)] { return data::LogicLink::send(*copy); };
        return ask(asker, std::move(about), send, std::move(react), std::move(options));
    }
    // Asks on a request about that which is already out (a shared one in flight, whoever sent
    // it); false, with nothing asked, when none is: an ask hears only the answer to a request
    // that is out, never a store's event of its own accord.
    bool join(Asker& asker, AskAbout about, React react, AskOptions options = {}) {
        if (!pending(about)) {
            refuseJoin(asker);
            return false;
        }
        return record(asker, std::move(about), [] { return true; }, wrap(std::move(react)), std::move(options));
    }
    // An answer handed over directly (a web reply); true when a waiting ask reacted.
    bool answer(const Answers& which, const A& reply) { return route(which, &reply); }
    // The reply of a web request this kind's asks wait for: `read` turns it into what it answers
    // and the answer (none: it answers nothing), handed over as answer() does, and `after` runs
    // once the asks reacted. Only the kinds and the key's holders hear a web reply, so window
    // code hears its web answers through its asks. Set it before the request is sent.
    using WebRead = std::function<std::optional<std::pair<Answers, A>>(engine::net::HttpResponse*)>;
    void answerReplyOf(engine::net::HttpRequest& request, WebRead read, std::function<void()> after = {}) {
        hearReply(request, [this, read = std::move(read), after = std::move(after)](engine::net::HttpResponse* response) {
            if (const std::optional<std::pair<Answers, A>> got = read(response)) this->answer(got->first, got->second);
            if (after) after();
        });
    }

private:
    // An empty reaction: the ask only waits (its box) for the answer.
    static Reaction wrap(React react) {
        return [react = std::move(react)](const void* a) {
            if (react) react(*static_cast<const A*>(a));
        };
    }
    void join() override {
        if (m_find) joinEvent();
        if (m_message) joinMessage();
    }
    void joinEvent() {
        LogicEventSystem* system = events();
        LogicEventSet* set = system != nullptr ? m_find(*system) : nullptr;
        if (set == nullptr) return;
        // Joined afresh when nothing is asked, so the asking window, made before its ask, has
        // redrawn from the store's event before its reaction runs.
        // Not while an answer is routed: a reaction that asks again would be handed that answer.
        joinSet(set, size() == 0 && !m_routing, [this](const LogicEventArgs& args) {
            const auto* typed = dynamic_cast<const A*>(&args);
            if (typed == nullptr) return;
            heard(args, false);
            if (const std::optional<Answers> which = m_read(*typed)) {
                m_routing = true;
                route(*which, typed);
                m_routing = false;
                heard(args, tookLast());
            }
        });
    }
    void joinMessage() {
        if constexpr (std::is_base_of_v<google::protobuf::MessageLite, A>) {
            takeMessage(data::LogicLink::idOf<A>(), data::LogicLink::handlerOf<A>(std::function<void(const A&)>([this](const A& message) {
                if (const std::optional<Answers> which = m_read(message)) route(*which, &message);
            })));
        }
    }

    Reader m_read;
    std::function<LogicEventSet*(LogicEventSystem&)> m_find;
    bool m_routing = false;
    bool m_message = false;
};

}  // namespace ui::common
