#pragma once

namespace zeph::dataformat {

class Octets;

// An object that writes itself into and reads itself back from a byte buffer.
class Marshal {
public:
    virtual ~Marshal() = default;
    virtual void marshal(Octets* dst) = 0;
    virtual void unmarshal(Octets* src) = 0;
};

}  // namespace zeph::dataformat
