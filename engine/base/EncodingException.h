/*
 * Adds nothing to std::exception, so a handler learns only the type.
 */
#pragma once

#include <exception>

namespace zeph::dataformat {

class EncodingException : public std::exception {};

}  // namespace zeph::dataformat
