/*
 * Decides by a prefix test that ignores case whether an address is http or https, and cuts
 * addresses down for log lines.
 */
#include "workshop/model/WebAddress.h"

#include <cctype>

namespace workshop {

namespace {

bool startsWithNoCase(const std::string& text, const char* prefix) {
    std::string::size_type i = 0;
    for (; prefix[i] != '\0'; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return text.size() > i;
}

}  // namespace

bool IsWebAddress(const std::string& url) {
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

std::string AddressForLog(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    // User information before the host may be a password.
    const std::string::size_type scheme = out.find("://");
    const std::string::size_type host = scheme == std::string::npos ? 0 : scheme + 3;
    const std::string::size_type at = out.find('@', host);
    if (at != std::string::npos && at < out.find('/', host)) out.erase(host, at + 1 - host);
    return out;
}

}  // namespace workshop
