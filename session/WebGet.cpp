/*
 * Sends one GET through the engine's HTTP client and turns its response object into plain
 * arguments for the caller's callback.
 */
#include "session/WebGet.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"

namespace session {

void webGet(engine::doors::Key key, const std::string& url, const std::string& tag, WebGetDone done) {
    auto* request = engine::net::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(engine::net::HttpRequest::Type::Get);
    request->setTag(tag);
    engine::log("web: GET %s", engine::net::HttpClient::urlForLog(url).c_str());
    request->setResponseCallback(key, [done = std::move(done)](engine::net::HttpResponse* response) {
        // Calling an empty std::function throws, so a caller that passes no callback simply hears
        // nothing of the reply.
        if (!done) return;
        if (response == nullptr) {
            done(false, 0, std::string());
            return;
        }
        done(response->isSucceed(), response->getResponseCode(), response->getResponseData());
    });
    engine::net::HttpClient::getInstance().send(request);
}

}  // namespace session
