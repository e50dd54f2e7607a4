/*
 * Carries out translation requests as HTTP GETs and hands the outcome to the caller's callback as
 * a success flag, a response code and a body. One object with static lifetime is registered by the
 * install function and taken out by the uninstall function, and calls reach it through that
 * registration. The object keeps no state between requests.
 */
#include "ui/store/TranslateAnswer.h"

#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"

namespace storeview {

namespace {
TranslateAnswer g_translate;
}

void TranslateAnswer::get(const std::string& url, const std::string& tag, Done done) {
    auto* request = engine::net::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(engine::net::HttpRequest::Type::Get);
    request->setTag(tag);
    // The query carries the signature: the log gets the address without it.
    engine::log("translate: GET %s", engine::net::HttpClient::urlForLog(url).c_str());
    // The callback owns the moved-in `done` and does not capture the object, so it needs nothing
    // from get() once that has returned.
    request->setResponseCallback([done = std::move(done)](engine::net::HttpResponse* response) {
        // No response at all is reported as failure with code 0 and an empty body, so `done` still
        // runs.
        if (response == nullptr) {
            done(false, 0, std::string());
            return;
        }
        done(response->isSucceed(), response->getResponseCode(), response->getResponseData());
    });
    engine::net::HttpClient::getInstance().send(request);
}

void installTranslateAnswer() { korvo_util::Neighbour<data::TranslateCalls>::install(&g_translate); }
void uninstallTranslateAnswer() { korvo_util::Neighbour<data::TranslateCalls>::remove(&g_translate); }

}  // namespace storeview
