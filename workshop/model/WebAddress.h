#pragma once

// The one scheme rule of every workshop web request (uploads, downloads, deletions, covers,
// comments): the server's addresses are taken only when they are http or https.

#include <string>

namespace workshop {

// True for an address that starts with "http://" or "https://" (any case) and names more.
bool IsWebAddress(const std::string& url);
// The address without its query and fragment, for log lines: a query may carry a token.
std::string AddressForLog(const std::string& url);

}  // namespace workshop
