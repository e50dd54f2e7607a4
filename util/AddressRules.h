#pragma once

// Which addresses the application lets its transfers reach. Neither kind holds a space, a
// control byte or a NUL.

#include <string>

namespace util {

// An http or https address with a host (the scheme in any case): what a server may name.
bool isWebAddress(const std::string& url);
// An https address, or plain http to 127.0.0.1 (a local test service): what our own settings
// may name.
bool isOwnServiceAddress(const std::string& url);

}  // namespace util
