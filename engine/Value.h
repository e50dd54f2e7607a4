#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

// A loosely typed value as read from property lists; the as...() readers convert where that
// makes sense and give 0, false or empty otherwise.
class Value {
public:
    enum class Type { Null, Bool, Integer, Double, String, Vector, Map };

    Value() = default;
    explicit Value(bool v) : type_(Type::Bool), b_(v) {}
    explicit Value(int v) : type_(Type::Integer), i_(v) {}
    explicit Value(long long v) : type_(Type::Integer), i_(v) {}
    explicit Value(double v) : type_(Type::Double), d_(v) {}
    explicit Value(std::string v) : type_(Type::String), s_(std::move(v)) {}
    explicit Value(const char* v) : type_(Type::String), s_(v) {}
    explicit Value(ValueVector v) : type_(Type::Vector), vec_(std::make_shared<ValueVector>(std::move(v))) {}
    explicit Value(ValueMap v) : type_(Type::Map), map_(std::make_shared<ValueMap>(std::move(v))) {}

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }

    bool asBool() const;
    int asInt() const;
    long long asInt64() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    double asDouble() const;
    std::string asString() const;
    // Empty for values of other types.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;

private:
    Type type_ = Type::Null;
    bool b_ = false;
    long long i_ = 0;
    double d_ = 0.0;
    std::string s_;
    std::shared_ptr<ValueVector> vec_;
    std::shared_ptr<ValueMap> map_;
};

// XML property lists (the <plist><dict>...</dict></plist> files that screens read).
class PropertyList {
public:
    // Through the resource root and search paths; empty with a log line when the file is
    // missing or not a property list of that shape.
    static ValueMap getValueMapFromFile(const std::string& path);
    static ValueVector getValueVectorFromFile(const std::string& path);
    static ValueMap getValueMapFromString(const std::string& xml, const std::string& source = "data");
    static ValueVector getValueVectorFromString(const std::string& xml, const std::string& source = "data");

    // The document the readers above take back. Null values have no form in a property list:
    // such entries are left out.
    static std::string toXml(const ValueMap& map);
    static std::string toXml(const ValueVector& vector);
    // To a real path (not through the search paths), replacing the file at once; false with a
    // log line when it cannot be written, leaving any old file as it was.
    static bool writeValueMapToFile(const ValueMap& map, const std::string& fullPath);
    static bool writeValueVectorToFile(const ValueVector& vector, const std::string& fullPath);
};

}  // namespace engine
