/*
 * Converts loosely typed values and moves them between memory and XML property lists. Reading goes
 * from file to text to an XML tree, which parseValue walks recursively through parseDict and
 * parseArray; a malformed element throws BadPlist, and parseDocument turns that into a log line
 * and a null value. Writing mirrors this: writeValue recurses through writeMap and writeVector,
 * appending to one string that document() wraps. The two sides must agree on element names and
 * escaping, or written files no longer read back.
 */
#include "engine/Value.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/FileOps.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

bool Value::asBool() const {
    switch (type_) {
        case Type::Bool:
            return b_;
        case Type::Integer:
            return i_ != 0;
        case Type::Double:
            return d_ != 0.0;
        case Type::String:
            // The match is exact and case-sensitive: "TRUE" or "2" reads as false.
            return s_ == "true" || s_ == "1" || s_ == "yes";
        default:
            return false;
    }
}

long long Value::asInt64() const {
    switch (type_) {
        case Type::Bool:
            return b_ ? 1 : 0;
        case Type::Integer:
            return i_;
        case Type::Double:
            // Out of range the conversion is undefined; the values come from files.
            if (std::isnan(d_)) return 0;
            // 2^63 is exact as a double while LLONG_MAX is not, so the bound is tested with >=.
            // Infinities end up in these two branches as well.
            if (d_ >= 0x1p63) return LLONG_MAX;
            if (d_ <= -0x1p63) return LLONG_MIN;
            // Drops the fraction towards zero: -2.7 becomes -2.
            return static_cast<long long>(d_);
        case Type::String:
            // Takes the leading number and ignores the rest: "12px" gives 12 and "abc" gives 0.
            return std::strtoll(s_.c_str(), nullptr, 10);
        default:
            return 0;
    }
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int Value::asInt() const { return static_cast<int>(std::clamp<long long>(asInt64(), INT_MIN, INT_MAX)); }

double Value::asDouble() const {
    switch (type_) {
        case Type::Bool:
            return b_ ? 1.0 : 0.0;
        case Type::Integer:
            return static_cast<double>(i_);
        case Type::Double:
            return d_;
        case Type::String:
            return std::strtod(s_.c_str(), nullptr);
        default:
            return 0.0;
    }
}

std::string Value::asString() const {
    switch (type_) {
        case Type::Bool:
            return b_ ? "true" : "false";
        case Type::Integer:
            return std::to_string(i_);
        case Type::Double: {
            char buf[32];
            // Seventeen significant digits are enough to restore the same double, at the price of
            // forms like 0.10000000000000001 for 0.1.
            std::snprintf(buf, sizeof buf, "%.17g", d_);
            return buf;
        }
        case Type::String:
            return s_;
        default:
            return "";
    }
}

const ValueVector& Value::asValueVector() const {
    // A shared empty vector lets the function return a reference for other types too. Otherwise
    // the reference points into storage shared by copies of this value, so it must not outlive the
    // last of them.
    static const ValueVector empty;
    return vec_ ? *vec_ : empty;
}

const ValueMap& Value::asValueMap() const {
    static const ValueMap empty;
    return map_ ? *map_ : empty;
}

namespace {

// Carries the reason for a refusal out of the recursive parse; parseDocument catches it, so it
// does not reach callers.
struct BadPlist {
    std::string what;
};

// Declared early because dicts and arrays parse their members through it, and it calls them in
// turn.
Value parseValue(const tinyxml2::XMLElement* el, int depth);

ValueMap parseDict(const tinyxml2::XMLElement* dict, int depth) {
    ValueMap out;
    // Children come in pairs of key and value. The body moves k on to the value, and the loop then
    // steps to the next key.
    for (const tinyxml2::XMLElement* k = dict->FirstChildElement(); k; k = k->NextSiblingElement()) {
        if (std::string(k->Name()) != "key") throw BadPlist{"dict entry without a key"};
        const tinyxml2::XMLElement* v = k->NextSiblingElement();
        if (!v) throw BadPlist{"key without a value"};
        // An empty key element has no text and is stored under "". When a key repeats, the later
        // value replaces the earlier one. Two key elements in a row fail here, since "key" is no
        // value element.
        out[k->GetText() ? k->GetText() : ""] = parseValue(v, depth + 1);
        k = v;
    }
    return out;
}

ValueVector parseArray(const tinyxml2::XMLElement* arr, int depth) {
    ValueVector out;
    for (const tinyxml2::XMLElement* v = arr->FirstChildElement(); v; v = v->NextSiblingElement()) {
        out.push_back(parseValue(v, depth + 1));
    }
    return out;
}

Value parseValue(const tinyxml2::XMLElement* el, int depth) {
    // Bounds the recursion, so a deeply nested file cannot exhaust the stack. The top value has
    // depth 0.
    if (depth > 64) throw BadPlist{"nested deeper than 64"};
    std::string name = el->Name();
    const char* text = el->GetText();
    std::string t = text ? text : "";
    if (name == "dict") return Value(parseDict(el, depth));
    if (name == "array") return Value(parseArray(el, depth));
    // Dates and data keep their text as it stands; data is not decoded.
    if (name == "string" || name == "date" || name == "data") return Value(t);
    if (name == "true") return Value(true);
    if (name == "false") return Value(false);
    if (name == "integer") {
        char* end = nullptr;
        long long v = std::strtoll(t.c_str(), &end, 10);
        // The whole text must be consumed, unlike in asInt64: "12px" or an empty element is
        // refused, and the entire document with it.
        if (t.empty() || *end) throw BadPlist{"bad integer '" + t + "'"};
        return Value(v);
    }
    if (name == "real") {
        char* end = nullptr;
        double v = std::strtod(t.c_str(), &end);
        if (t.empty() || *end) throw BadPlist{"bad real '" + t + "'"};
        return Value(v);
    }
    throw BadPlist{"unknown element <" + name + ">"};
}

Value parseDocument(const std::string& xml, const std::string& source) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS) {
        engine::log("PropertyList: %s is not valid XML: %s", source.c_str(), doc.ErrorStr());
        return Value();
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    // Only the first element inside plist is read as the value.
    if (!root || std::string(root->Name()) != "plist" || !root->FirstChildElement()) {
        engine::log("PropertyList: %s is not a property list", source.c_str());
        return Value();
    }
    try {
        return parseValue(root->FirstChildElement(), 0);
    } catch (const BadPlist& e) {
        engine::log("PropertyList: %s: %s", source.c_str(), e.what.c_str());
        return Value();
    }
}

std::string readFile(const std::string& path) {
    auto s = FileUtils::getInstance().getStringFromFile(path);
    // Returning "" lets the callers skip parsing, so a missing file is logged once and not again
    // as bad XML.
    if (!s) engine::log("PropertyList: no file %s", path.c_str());
    return s.value_or("");
}

}  // namespace

ValueMap PropertyList::getValueMapFromString(const std::string& xml, const std::string& source) {
    Value v = parseDocument(xml, source);
    // A null value means parseDocument has already logged the failure, so only a wrong top-level
    // type is reported here.
    if (!v.isNull() && v.getType() != Value::Type::Map)
        engine::log("PropertyList: %s holds no dict", source.c_str());
    // Returned by value, so the map is copied out before v is destroyed.
    return v.asValueMap();
}

ValueVector PropertyList::getValueVectorFromString(const std::string& xml, const std::string& source) {
    Value v = parseDocument(xml, source);
    if (!v.isNull() && v.getType() != Value::Type::Vector) {
        engine::log("PropertyList: %s holds no array", source.c_str());
    }
    return v.asValueVector();
}

ValueMap PropertyList::getValueMapFromFile(const std::string& path) {
    std::string s = readFile(path);
    return s.empty() ? ValueMap() : getValueMapFromString(s, path);
}

ValueVector PropertyList::getValueVectorFromFile(const std::string& path) {
    std::string s = readFile(path);
    return s.empty() ? ValueVector() : getValueVectorFromString(s, path);
}

namespace {

// Text as XML character data that a reader gives back byte for byte: a reader drops text that is
// only white space and turns a carriage return into a line feed, so those go as references.
void appendText(std::string& out, const std::string& text) {
    bool allSpace = std::all_of(text.begin(), text.end(),
                                [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
    for (char ch : text) {
        // Unsigned, so that the bytes of UTF-8 characters, 0x80 and up, do not compare as negative
        // and get escaped as control characters.
        auto c = static_cast<unsigned char>(ch);
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if ((c < 0x20 && c != '\t' && c != '\n') || (allSpace && c <= 0x20)) {
            // A text of two spaces becomes "&#32;&#32;", while spaces between words stay as they
            // are.
            out += "&#" + std::to_string(c) + ";";
        } else {
            out += ch;
        }
    }
}

void appendElement(std::string& out, int depth, const char* name, const std::string& text) {
    out.append(static_cast<size_t>(depth), '\t');
    out += '<';
    out += name;
    out += '>';
    // The text sits directly between the tags, since indentation here would become part of the
    // value. The element name is not escaped, so it must be a plain tag name.
    appendText(out, text);
    out += "</";
    out += name;
    out += ">\n";
}

void writeValue(std::string& out, int depth, const Value& v);

void writeMap(std::string& out, int depth, const ValueMap& map) {
    out.append(static_cast<size_t>(depth), '\t');
    out += "<dict>\n";
    for (const auto& [key, v] : map) {
        // The key has to go along with its null value: left alone, it would be paired with the
        // next key on reading and the document refused.
        if (v.isNull()) continue;
        appendElement(out, depth + 1, "key", key);
        writeValue(out, depth + 1, v);
    }
    out.append(static_cast<size_t>(depth), '\t');
    out += "</dict>\n";
}

void writeVector(std::string& out, int depth, const ValueVector& vector) {
    out.append(static_cast<size_t>(depth), '\t');
    out += "<array>\n";
    for (const Value& v : vector) {
        // Dropping a null moves later elements up: 1, null, 3 reads back as two elements, with 3
        // at index 1.
        if (!v.isNull()) writeValue(out, depth + 1, v);
    }
    out.append(static_cast<size_t>(depth), '\t');
    out += "</array>\n";
}

void writeValue(std::string& out, int depth, const Value& v) {
    switch (v.getType()) {
        case Value::Type::Null:
            break;
        case Value::Type::Bool:
            out.append(static_cast<size_t>(depth), '\t');
            out += v.asBool() ? "<true/>\n" : "<false/>\n";
            break;
        case Value::Type::Integer:
            appendElement(out, depth, "integer", std::to_string(v.asInt64()));
            break;
        case Value::Type::Double: {
            // The shortest form that reads back as the same double.
            char buf[64];
            // to_chars ignores the locale and writes no terminator, so the string is cut at r.ptr.
            // A value of 1.0 is written as "1"; the real tag is what keeps it a double.
            auto r = std::to_chars(buf, buf + sizeof buf, v.asDouble());
            appendElement(out, depth, "real", std::string(buf, r.ptr));
            break;
        }
        case Value::Type::String:
            appendElement(out, depth, "string", v.asString());
            break;
        case Value::Type::Vector:
            writeVector(out, depth, v.asValueVector());
            break;
        case Value::Type::Map:
            writeMap(out, depth, v.asValueMap());
            break;
    }
}

// Puts the header and closing tag around whatever body appends, so both toXml forms share one
// frame.
template <class Body>
std::string document(Body body) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    body(out);
    out += "</plist>\n";
    return out;
}

}  // namespace

std::string PropertyList::toXml(const ValueMap& map) {
    // The map iterates in key order, so equal maps give identical text.
    return document([&](std::string& out) { writeMap(out, 0, map); });
}

std::string PropertyList::toXml(const ValueVector& vector) {
    return document([&](std::string& out) { writeVector(out, 0, vector); });
}

bool PropertyList::writeValueMapToFile(const ValueMap& map, const std::string& fullPath) {
    // The text is complete in memory before the file is touched; the result is that of the write
    // itself.
    return FileOps::writeStringToFile(toXml(map), fullPath);
}

bool PropertyList::writeValueVectorToFile(const ValueVector& vector, const std::string& fullPath) {
    return FileOps::writeStringToFile(toXml(vector), fullPath);
}

}  // namespace engine
