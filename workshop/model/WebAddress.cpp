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

std::string AddressForLog(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

}  // namespace workshop
