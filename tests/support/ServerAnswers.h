#pragma once

// Replies from the loopback server: from construction on, the server answers every frame of a
// registered message id with a reply the test builds. The answers run on the server's thread, so
// what a reply function keeps is its own.
//
//   tresk::testsupport::ServerAnswers answers(h.server());
//   answers.answer<CReq, SRep>(10, 11, [](const CReq& q, SRep& r) { ...; return true; });

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "testkit/LoopbackTcpServer.h"

namespace tresk::testsupport {

class ServerAnswers {
public:
    explicit ServerAnswers(LoopbackTcpServer& server) : server_(server), state_(std::make_shared<State>()) {
        // The callback shares the table, so one still running on the server's thread after this
        // object has gone reads nothing freed.
        server_.setOnFrame([state = state_](const LoopbackTcpServer::Frame& f) {
            std::shared_ptr<Answer> a;
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                auto it = state->answers.find(f.id);
                if (it == state->answers.end()) return;
                a = it->second;
            }
            (*a)(f.body);
        });
    }
    ~ServerAnswers() { server_.setOnFrame(nullptr); }
    ServerAnswers(const ServerAnswers&) = delete;
    ServerAnswers& operator=(const ServerAnswers&) = delete;

    // Frames of `requestId` that parse as Request get `reply`'s answer, sent as `replyId`; a
    // reply that returns false stays silent. A second call for an id replaces the first.
    template <class Request, class Reply, class F>
    void answer(int requestId, int replyId, F reply) {
        auto a = std::make_shared<Answer>(
            [s = &server_, replyId, reply = std::move(reply)](const std::string& body) mutable {
                Request q;
                Reply r;
                if (q.ParsePartialFromString(body) && reply(q, r)) s->sendMessage(replyId, r);
            });
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->answers[requestId] = std::move(a);
    }

private:
    using Answer = std::function<void(const std::string& body)>;
    struct State {
        std::mutex mutex;
        std::map<int, std::shared_ptr<Answer>> answers;
    };

    LoopbackTcpServer& server_;
    std::shared_ptr<State> state_;
};

}  // namespace tresk::testsupport
