#pragma once

// One GET of a text over the engine's HTTP client, for a store that needs a web answer (the chat
// line's translation): the reply is heard here and handed to the caller. Only the key's holders
// (engine/base/DoorKey.h) ask, so a web reply reaches window code only through its ask.

#include <functional>
#include <string>

#include "engine/base/DoorKey.h"

namespace session {

// `succeeded` for a completed transfer with a status below 400; a request that got no response
// at all reports false, 0 and no body. Runs on the main thread.
using WebGetDone = std::function<void(bool succeeded, long status, const std::string& body)>;

// Sends the GET tagged `tag`; the log gets the address without its query (it may carry a
// signature).
void webGet(engine::doors::Key, const std::string& url, const std::string& tag, WebGetDone done);

}  // namespace session
