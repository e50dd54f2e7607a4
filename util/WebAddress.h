#pragma once

// Addresses that come from outside open only as web pages.

#include <cctype>
#include <string>

namespace util {

// True when the address starts with "http://" or "https://", in any letter case.
inline bool isHttpAddress(const std::string& url) {
    std::string head;
    for (size_t i = 0; i < url.size() && i < 8; ++i) head += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

}  // namespace util
