#pragma once

// Fills the printf-style URL formats of the settings files without handing them to printf:
// each conversion (%s, %d, %i, %u, with flags, width, precision and length letters) takes the
// next argument of the list, "%%" is a "%", and a conversion past the end of the list gives
// nothing. A format from a file can therefore never read an argument that is not there.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace zeph::ini {

using UrlArg = std::variant<long long, std::string>;

std::string fillUrlTemplate(const std::string& format, const std::vector<UrlArg>& args);

// A text made safe as one value of a URL query: every byte but the unreserved letters, digits
// and "-._~" becomes %XX, so a space, '&', '=' or '#' in it cannot change the query.
std::string escapeQueryValue(const std::string& text);

}  // namespace zeph::ini
