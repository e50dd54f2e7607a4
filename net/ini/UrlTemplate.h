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

}  // namespace zeph::ini
