#pragma once

#include <exception>

namespace zeph::dataformat {

// Raised by the byte codecs when encoded data does not match its layout. It carries no
// text of its own: the catcher knows the context and logs it.
class EncodingException : public std::exception {};

}  // namespace zeph::dataformat
