#include "util/AddressRules.h"

#include <cctype>
#include <string_view>

namespace util {

namespace {

// The rest of url after "scheme://" (scheme in any case), or nothing.
bool afterScheme(std::string_view url, std::string_view scheme, std::string_view& rest) {
    if (url.size() < scheme.size() + 3) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    if (url.substr(scheme.size(), 3) != "://") return false;
    rest = url.substr(scheme.size() + 3);
    return true;
}

bool hasHost(std::string_view rest) { return !rest.empty() && rest.front() != '/' && rest.front() != '?'; }

// No space, control byte or NUL: the transfer would read another address than the one checked.
bool isClean(std::string_view url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

// Exactly the loopback host, with at most a port after it: "127.0.0.1:80@elsewhere" names
// another host.
bool isLoopback(std::string_view rest) {
    constexpr std::string_view kHost = "127.0.0.1";
    if (rest.substr(0, kHost.size()) != kHost) return false;
    rest.remove_prefix(kHost.size());
    if (!rest.empty() && rest.front() == ':') {
        rest.remove_prefix(1);
        size_t digits = 0;
        while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) ++digits;
        if (digits == 0) return false;
        rest.remove_prefix(digits);
    }
    return rest.empty() || rest.front() == '/';
}

}  // namespace

bool isWebAddress(const std::string& url) {
    std::string_view rest;
    if (!isClean(url)) return false;
    return (afterScheme(url, "http", rest) || afterScheme(url, "https", rest)) && hasHost(rest);
}

bool isOwnServiceAddress(const std::string& url) {
    std::string_view rest;
    if (!isClean(url)) return false;
    if (afterScheme(url, "https", rest)) return hasHost(rest);
    return afterScheme(url, "http", rest) && isLoopback(rest);
}

}  // namespace util
