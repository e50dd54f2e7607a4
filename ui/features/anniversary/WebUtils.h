#pragma once

// Query values and percent coding of the anniversary web page's addresses.

#include <string>

class WebUtils {
public:
    // The raw value of `name=` at its first occurrence anywhere in the address, up to the next
    // "&" (or the end); empty when the name never appears followed by "=".
    static std::string Request(const std::string& address, const std::string& name);
    // "+" is a space; "%" and the two characters after it are one byte (digits and letters
    // count 0 to 35, anything else and a missing character 0, low 8 bits kept).
    static std::string UrlDecode(const std::string& text);
    // Letters, digits and "-_.~" stay; a space is "+"; any other byte is "%XX".
    static std::string UrlEncode(const std::string& text);
};
