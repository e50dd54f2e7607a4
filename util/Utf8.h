#pragma once

// Strict UTF-8 check for text that comes from outside as raw bytes.

#include <string_view>

namespace tresk::utf8 {

// True when the bytes are well-formed UTF-8: shortest encodings only, no surrogates, nothing
// above U+10FFFF, no truncated sequence at the end. An empty text is valid.
bool isValid(std::string_view bytes);

}  // namespace tresk::utf8
