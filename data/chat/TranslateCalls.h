#pragma once

// The one GET request a chat line's translation needs, answered by TranslateAnswer.h over
// session/'s web GET once app/ installs it. The callback runs on the main thread; the default
// sends nothing.

#include <functional>
#include <string>

#include "util/Neighbour.h"

namespace data {

class TranslateCalls {
public:
    // `succeeded` for a completed transfer with a status below 400.
    using Done = std::function<void(bool succeeded, long status, const std::string& body)>;
    virtual ~TranslateCalls() = default;
    virtual void get(const std::string& url, const std::string& tag, Done done) { SEAM_DEFAULT(); }
};

}  // namespace data
