/*
 * Forwards the request unchanged, key and tag included, and moves the callback on; calls arrive
 * between install and uninstall, which both name the one static object.
 */
#include "data/chat/TranslateAnswer.h"

#include <utility>

#include "session/WebGet.h"

namespace data {

namespace {
TranslateAnswer g_translate;
}

void TranslateAnswer::get(engine::doors::Key key, const std::string& url, const std::string& tag, Done done) {
    session::webGet(key, url, tag, std::move(done));
}

void installTranslateAnswer() { korvo_util::Neighbour<TranslateCalls>::install(&g_translate); }
void uninstallTranslateAnswer() { korvo_util::Neighbour<TranslateCalls>::remove(&g_translate); }

}  // namespace data
