#pragma once

// The one scheme rule of every workshop web request (uploads, downloads, deletions, covers,
// comments): the server's addresses are taken only when they are http or https.

#include <string>

namespace workshop {

// True for an address that starts with "http://" or "https://" (any case) and names more.
bool IsWebAddress(const std::string& url);
// Scheme, host and path of the address, for log lines: a query, a fragment or the user
// information may carry a token or a password.
std::string AddressForLog(const std::string& url);

}  // namespace workshop
