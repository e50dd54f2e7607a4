#pragma once

// Standard Base64 (RFC 4648 section 4): the standard alphabet, "=" filling the last group.

#include <string>

namespace korvo_util {

std::string Base64Encode(const std::string& bytes);

}  // namespace korvo_util
