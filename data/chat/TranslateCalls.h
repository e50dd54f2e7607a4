#pragma once

// The one GET request a chat line's translation needs, answered by TranslateAnswer.h over
// session/'s web GET once app/ installs it. The callback runs on the main thread; the default
// sends nothing. It takes the door key (engine/base/DoorKey.h): the chat store asks, and window
// code hears a translation only through the store's event.

#include <functional>
#include <string>

#include "engine/base/DoorKey.h"
#include "util/Neighbour.h"

namespace data {

class TranslateCalls {
public:
    // `succeeded` for a completed transfer with a status below 400.
    using Done = std::function<void(bool succeeded, long status, const std::string& body)>;
    virtual ~TranslateCalls() = default;
    virtual void get(engine::doors::Key, const std::string& url, const std::string& tag, Done done) { SEAM_DEFAULT(); }
};

}  // namespace data
