#pragma once

// The chat store's translation request over the engine's HTTP client; app/ installs it.

#include "data/chat/TranslateCalls.h"

namespace storeview {

class TranslateAnswer : public data::TranslateCalls {
public:
    void get(const std::string& url, const std::string& tag, Done done) override;
};

void installTranslateAnswer();
void uninstallTranslateAnswer();

}  // namespace storeview
