#pragma once

// The chat store's translation request, answered by session/'s web GET; app/ installs it at
// start-up.

#include "data/chat/TranslateCalls.h"

namespace data {

class TranslateAnswer : public TranslateCalls {
public:
    void get(engine::doors::Key key, const std::string& url, const std::string& tag, Done done) override;
};

void installTranslateAnswer();
void uninstallTranslateAnswer();

}  // namespace data
