// protoc plugin that writes the classes of the positional packages (battle, tunnel).
// Every required integer or bool field leads the body as a bare varint, in field-number
// order; the other fields follow with their tags. Messages of files outside this run
// are stock messages and are used through their own generated API.

#include <google/protobuf/compiler/code_generator.h>
#include <google/protobuf/compiler/plugin.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/io/printer.h>
#include <google/protobuf/io/zero_copy_stream.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace gp = google::protobuf;
using gp::Descriptor;
using gp::EnumDescriptor;
using gp::FieldDescriptor;
using gp::FileDescriptor;

namespace {

// ---- text helpers ----------------------------------------------------------------------

using Vars = std::vector<std::pair<std::string, std::string>>;

// Replaces $name$ by its value; "$$" stays a dollar sign.
std::string subst(const std::string& tmpl, const Vars& vars) {
    std::string out;
    out.reserve(tmpl.size() + 64);
    for (size_t i = 0; i < tmpl.size(); ++i) {
        if (tmpl[i] != '$') {
            out += tmpl[i];
            continue;
        }
        size_t j = tmpl.find('$', i + 1);
        if (j == std::string::npos) {
            out += tmpl.substr(i);
            break;
        }
        std::string key = tmpl.substr(i + 1, j - i - 1);
        if (key.empty()) {
            out += '$';
        } else {
            bool found = false;
            for (const auto& [k, v] : vars) {
                if (k == key) {
                    out += v;
                    found = true;
                    break;
                }
            }
            if (!found) {
                std::fprintf(stderr, "positional codegen: no variable %s\n", key.c_str());
                std::abort();
            }
        }
        i = j;
    }
    return out;
}

struct Out {
    std::string text;
    Vars vars;
    void operator()(const std::string& tmpl) { text += subst(tmpl, vars); }
    void set(const std::string& k, const std::string& v) {
        for (auto& kv : vars) {
            if (kv.first == k) {
                kv.second = v;
                return;
            }
        }
        vars.emplace_back(k, v);
    }
};

const std::set<std::string>& cppKeywords() {
    static const std::set<std::string> k = {
        "alignas",  "alignof",   "and",      "asm",      "auto",      "bool",     "break",    "case",
        "catch",    "char",      "class",    "const",    "constexpr", "continue", "default",  "delete",
        "do",       "double",    "else",     "enum",     "explicit",  "export",   "extern",   "false",
        "float",    "for",       "friend",   "goto",     "if",        "inline",   "int",      "long",
        "mutable",  "namespace", "new",      "noexcept", "not",       "nullptr",  "operator", "or",
        "private",  "protected", "public",   "register", "return",    "short",    "signed",   "sizeof",
        "static",   "struct",    "switch",   "template", "this",      "throw",    "true",     "try",
        "typedef",  "typeid",    "typename", "union",    "unsigned",  "using",    "virtual",  "void",
        "volatile", "while",     "xor",      "concept",  "requires",  "char8_t"};
    return k;
}

std::string lower(const std::string& s) {
    std::string r = s;
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

std::string fieldName(const FieldDescriptor* f) {
    std::string n = lower(f->name());
    if (cppKeywords().count(n)) n += '_';
    return n;
}

std::string camel(const std::string& s) {
    std::string r;
    bool up = true;
    for (char c : s) {
        if (c == '_') {
            up = true;
            continue;
        }
        r += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        up = false;
    }
    return r;
}

std::string namespaceOf(const FileDescriptor* file) {
    std::string ns = "::";
    for (char c : file->package()) {
        if (c == '.')
            ns += "::";
        else
            ns += c;
    }
    return ns;
}

// Local class name: containing types joined by one underscore, as the stock generator
// names them ("SFrameUpdate" + "_" + "_AddHero" = "SFrameUpdate__AddHero").
std::string localName(const Descriptor* d) {
    return d->containing_type() ? localName(d->containing_type()) + "_" + d->name() : d->name();
}
std::string localName(const EnumDescriptor* e) {
    return e->containing_type() ? localName(e->containing_type()) + "_" + e->name() : e->name();
}
std::string qualified(const Descriptor* d) { return namespaceOf(d->file()) + "::" + localName(d); }
std::string qualified(const EnumDescriptor* e) { return namespaceOf(e->file()) + "::" + localName(e); }

std::string enumValueName(const gp::EnumValueDescriptor* v) {
    const EnumDescriptor* e = v->type();
    return e->containing_type() ? localName(e) + "_" + v->name() : v->name();
}

std::string cEscape(const std::string& s) {
    std::string r;
    for (unsigned char c : s) {
        if (c == '\\' || c == '"') {
            r += '\\';
            r += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            r += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            r += buf;
        }
    }
    return r;
}

// The tag bytes as a C++ sequence of byte writes.
std::vector<uint8_t> varintBytes(uint32_t v) {
    std::vector<uint8_t> b;
    while (v >= 0x80) {
        b.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    b.push_back(static_cast<uint8_t>(v));
    return b;
}

// ---- field model -----------------------------------------------------------------------

enum class Kind { Positional, Scalar, String, Enum, Message };

struct FieldInfo {
    const FieldDescriptor* d = nullptr;
    Kind kind = Kind::Scalar;
    bool repeated = false;
    bool required = false;
    int bit = -1;        // presence bit; repeated fields have none
    bool stock = false;  // an embedded message of a stock package
    std::string name;    // accessor name
    std::string cppType;
};

bool isPositionalType(FieldDescriptor::Type t) {
    switch (t) {
        case FieldDescriptor::TYPE_UINT32:
        case FieldDescriptor::TYPE_INT32:
        case FieldDescriptor::TYPE_SINT32:
        case FieldDescriptor::TYPE_UINT64:
        case FieldDescriptor::TYPE_INT64:
        case FieldDescriptor::TYPE_BOOL:
            return true;
        default:
            return false;
    }
}

std::string scalarCppType(const FieldDescriptor* f) {
    switch (f->type()) {
        case FieldDescriptor::TYPE_INT32:
        case FieldDescriptor::TYPE_SINT32:
        case FieldDescriptor::TYPE_SFIXED32:
            return "int32_t";
        case FieldDescriptor::TYPE_UINT32:
        case FieldDescriptor::TYPE_FIXED32:
            return "uint32_t";
        case FieldDescriptor::TYPE_INT64:
        case FieldDescriptor::TYPE_SINT64:
        case FieldDescriptor::TYPE_SFIXED64:
            return "int64_t";
        case FieldDescriptor::TYPE_UINT64:
        case FieldDescriptor::TYPE_FIXED64:
            return "uint64_t";
        case FieldDescriptor::TYPE_BOOL:
            return "bool";
        case FieldDescriptor::TYPE_FLOAT:
            return "float";
        case FieldDescriptor::TYPE_DOUBLE:
            return "double";
        case FieldDescriptor::TYPE_ENUM:
            return qualified(f->enum_type());
        case FieldDescriptor::TYPE_STRING:
        case FieldDescriptor::TYPE_BYTES:
            return "std::string";
        case FieldDescriptor::TYPE_MESSAGE:
            return qualified(f->message_type());
        default:
            return "";
    }
}

uint32_t wireTypeOf(const FieldDescriptor* f) {
    switch (f->type()) {
        case FieldDescriptor::TYPE_FIXED64:
        case FieldDescriptor::TYPE_SFIXED64:
        case FieldDescriptor::TYPE_DOUBLE:
            return 1;
        case FieldDescriptor::TYPE_FIXED32:
        case FieldDescriptor::TYPE_SFIXED32:
        case FieldDescriptor::TYPE_FLOAT:
            return 5;
        case FieldDescriptor::TYPE_STRING:
        case FieldDescriptor::TYPE_BYTES:
        case FieldDescriptor::TYPE_MESSAGE:
            return 2;
        default:
            return 0;
    }
}

uint32_t tagOf(const FieldDescriptor* f, uint32_t wire) {
    return (static_cast<uint32_t>(f->number()) << 3) | wire;
}

std::string defaultValue(const FieldDescriptor* f) {
    switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            return f->default_value_int32() == INT32_MIN ? "INT32_MIN"
                                                         : std::to_string(f->default_value_int32());
        case FieldDescriptor::CPPTYPE_UINT32:
            return std::to_string(f->default_value_uint32()) + "u";
        case FieldDescriptor::CPPTYPE_INT64:
            return f->default_value_int64() == INT64_MIN
                       ? "INT64_MIN"
                       : "int64_t{" + std::to_string(f->default_value_int64()) + "}";
        case FieldDescriptor::CPPTYPE_UINT64:
            return "uint64_t{" + std::to_string(f->default_value_uint64()) + "u}";
        case FieldDescriptor::CPPTYPE_BOOL:
            return f->default_value_bool() ? "true" : "false";
        case FieldDescriptor::CPPTYPE_FLOAT: {
            std::ostringstream s;
            s.precision(9);
            s << f->default_value_float();
            std::string v = s.str();
            if (v.find_first_of(".en") == std::string::npos) v += ".0";
            return v + "f";
        }
        case FieldDescriptor::CPPTYPE_DOUBLE: {
            std::ostringstream s;
            s.precision(17);
            s << f->default_value_double();
            std::string v = s.str();
            if (v.find_first_of(".en") == std::string::npos) v += ".0";
            return v;
        }
        case FieldDescriptor::CPPTYPE_ENUM:
            return namespaceOf(f->enum_type()->file()) + "::" + enumValueName(f->default_value_enum());
        case FieldDescriptor::CPPTYPE_STRING:
            return "\"" + cEscape(f->default_value_string()) + "\"";
        default:
            return "";
    }
}

// C++ expression writing value `v` of field `f` (without tag) at `p`.
std::string writeValue(const FieldDescriptor* f, const std::string& v) {
    switch (f->type()) {
        case FieldDescriptor::TYPE_INT32:
        case FieldDescriptor::TYPE_ENUM:
            return "p = ::pto::positional::writeVarintInt32(static_cast<int32_t>(" + v + "), p);";
        case FieldDescriptor::TYPE_UINT32:
            return "p = ::pto::positional::writeVarint32(" + v + ", p);";
        case FieldDescriptor::TYPE_SINT32:
            return "p = ::pto::positional::writeVarint32(::pto::positional::zigZagEncode32(" + v + "), p);";
        case FieldDescriptor::TYPE_INT64:
            return "p = ::pto::positional::writeVarint64(static_cast<uint64_t>(" + v + "), p);";
        case FieldDescriptor::TYPE_UINT64:
            return "p = ::pto::positional::writeVarint64(" + v + ", p);";
        case FieldDescriptor::TYPE_SINT64:
            return "p = ::pto::positional::writeVarint64(::pto::positional::zigZagEncode64(" + v + "), p);";
        case FieldDescriptor::TYPE_BOOL:
            return "*p++ = " + v + " ? 1 : 0;";
        case FieldDescriptor::TYPE_FIXED32:
        case FieldDescriptor::TYPE_SFIXED32:
            return "p = ::pto::positional::writeFixed32(static_cast<uint32_t>(" + v + "), p);";
        case FieldDescriptor::TYPE_FIXED64:
        case FieldDescriptor::TYPE_SFIXED64:
            return "p = ::pto::positional::writeFixed64(static_cast<uint64_t>(" + v + "), p);";
        case FieldDescriptor::TYPE_FLOAT:
            return "{ uint32_t bits; __builtin_memcpy(&bits, &" + v +
                   ", 4); p = ::pto::positional::writeFixed32(bits, p); }";
        case FieldDescriptor::TYPE_DOUBLE:
            return "{ uint64_t bits; __builtin_memcpy(&bits, &" + v +
                   ", 8); p = ::pto::positional::writeFixed64(bits, p); }";
        case FieldDescriptor::TYPE_STRING:
        case FieldDescriptor::TYPE_BYTES:
            return "p = ::pto::positional::writeBytes(" + v + ", p);";
        default:
            return "";
    }
}

// C++ expression for the encoded size of value `v` (without tag).
std::string sizeValue(const FieldDescriptor* f, const std::string& v) {
    switch (f->type()) {
        case FieldDescriptor::TYPE_INT32:
        case FieldDescriptor::TYPE_ENUM:
            return "::pto::positional::varintSizeInt32(static_cast<int32_t>(" + v + "))";
        case FieldDescriptor::TYPE_UINT32:
            return "::pto::positional::varintSize32(" + v + ")";
        case FieldDescriptor::TYPE_SINT32:
            return "::pto::positional::varintSize32(::pto::positional::zigZagEncode32(" + v + "))";
        case FieldDescriptor::TYPE_INT64:
            return "::pto::positional::varintSize64(static_cast<uint64_t>(" + v + "))";
        case FieldDescriptor::TYPE_UINT64:
            return "::pto::positional::varintSize64(" + v + ")";
        case FieldDescriptor::TYPE_SINT64:
            return "::pto::positional::varintSize64(::pto::positional::zigZagEncode64(" + v + "))";
        case FieldDescriptor::TYPE_BOOL:
            return "size_t{1}";
        case FieldDescriptor::TYPE_FIXED32:
        case FieldDescriptor::TYPE_SFIXED32:
        case FieldDescriptor::TYPE_FLOAT:
            return "size_t{4}";
        case FieldDescriptor::TYPE_FIXED64:
        case FieldDescriptor::TYPE_SFIXED64:
        case FieldDescriptor::TYPE_DOUBLE:
            return "size_t{8}";
        case FieldDescriptor::TYPE_STRING:
        case FieldDescriptor::TYPE_BYTES:
            return "::pto::positional::bytesSize(" + v + ")";
        default:
            return "";
    }
}

// Statements reading one value of `f` from reader `r` into local `value` of the C++
// type; return false from the enclosing function on failure. 32-bit fields read a
// varint of up to 10 bytes and keep its low 32 bits, 64-bit fields and bools the whole.
std::string readValue(const FieldDescriptor* f, const std::string& r) {
    switch (f->type()) {
        case FieldDescriptor::TYPE_INT32:
            return "uint32_t raw; if (!" + r +
                   ".readVarint32(&raw)) return false; int32_t value = static_cast<int32_t>(raw);";
        case FieldDescriptor::TYPE_ENUM:
            return "uint32_t raw; if (!" + r +
                   ".readVarint32(&raw)) return false; int value = static_cast<int32_t>(raw);";
        case FieldDescriptor::TYPE_UINT32:
            return "uint32_t value; if (!" + r + ".readVarint32(&value)) return false;";
        case FieldDescriptor::TYPE_SINT32:
            return "uint32_t raw; if (!" + r +
                   ".readVarint32(&raw)) return false; int32_t value = "
                   "::pto::positional::zigZagDecode32(raw);";
        case FieldDescriptor::TYPE_INT64:
            return "uint64_t raw; if (!" + r +
                   ".readVarint64(&raw)) return false; int64_t value = static_cast<int64_t>(raw);";
        case FieldDescriptor::TYPE_UINT64:
            return "uint64_t value; if (!" + r + ".readVarint64(&value)) return false;";
        case FieldDescriptor::TYPE_SINT64:
            return "uint64_t raw; if (!" + r +
                   ".readVarint64(&raw)) return false; int64_t value = "
                   "::pto::positional::zigZagDecode64(raw);";
        case FieldDescriptor::TYPE_BOOL:
            return "uint64_t raw; if (!" + r + ".readVarint64(&raw)) return false; bool value = raw != 0;";
        case FieldDescriptor::TYPE_FIXED32:
            return "uint32_t value; if (!" + r + ".readFixed32(&value)) return false;";
        case FieldDescriptor::TYPE_SFIXED32:
            return "uint32_t raw; if (!" + r +
                   ".readFixed32(&raw)) return false; int32_t value = static_cast<int32_t>(raw);";
        case FieldDescriptor::TYPE_FIXED64:
            return "uint64_t value; if (!" + r + ".readFixed64(&value)) return false;";
        case FieldDescriptor::TYPE_SFIXED64:
            return "uint64_t raw; if (!" + r +
                   ".readFixed64(&raw)) return false; int64_t value = static_cast<int64_t>(raw);";
        case FieldDescriptor::TYPE_FLOAT:
            return "uint32_t raw; if (!" + r +
                   ".readFixed32(&raw)) return false; float value; __builtin_memcpy(&value, &raw, 4);";
        case FieldDescriptor::TYPE_DOUBLE:
            return "uint64_t raw; if (!" + r +
                   ".readFixed64(&raw)) return false; double value; __builtin_memcpy(&value, &raw, 8);";
        default:
            return "";
    }
}

std::string tagWrite(uint32_t tag) {
    std::string s;
    for (uint8_t b : varintBytes(tag)) s += "*p++ = " + std::to_string(b) + "; ";
    return s;
}

// ---- generator -------------------------------------------------------------------------

class PositionalGenerator : public gp::compiler::CodeGenerator {
public:
    bool Generate(const FileDescriptor* file, const std::string& parameter,
                  gp::compiler::GeneratorContext* context, std::string* error) const override {
        std::vector<const FileDescriptor*> one{file};
        return GenerateAll(one, parameter, context, error);
    }

    bool GenerateAll(const std::vector<const FileDescriptor*>& files, const std::string& parameter,
                     gp::compiler::GeneratorContext* context, std::string* error) const override {
        (void)parameter;
        std::set<const FileDescriptor*> positional(files.begin(), files.end());
        for (const FileDescriptor* file : files) {
            if (file->syntax() != FileDescriptor::SYNTAX_PROTO2) {
                *error = file->name() + ": the positional packages are proto2";
                return false;
            }
            FileGen gen(file, positional);
            if (!gen.run(error)) return false;
            std::string base = file->name().substr(0, file->name().size() - 6);  // strip ".proto"
            if (!write(context, base + ".pb.h", gen.header) || !write(context, base + ".pb.cc", gen.source)) {
                *error = "cannot write the output of " + file->name();
                return false;
            }
        }
        return true;
    }

private:
    static bool write(gp::compiler::GeneratorContext* context, const std::string& name,
                      const std::string& text) {
        std::unique_ptr<gp::io::ZeroCopyOutputStream> out(context->Open(name));
        if (!out) return false;
        gp::io::Printer printer(out.get(), '$');
        printer.PrintRaw(text);
        return !printer.failed();
    }

    struct FileGen {
        const FileDescriptor* file;
        const std::set<const FileDescriptor*>& positional;
        std::string header;
        std::string source;

        FileGen(const FileDescriptor* f, const std::set<const FileDescriptor*>& p) : file(f), positional(p) {}

        bool run(std::string* error) {
            std::vector<const Descriptor*> order;
            std::set<const Descriptor*> seen;
            std::function<void(const Descriptor*)> visit = [&](const Descriptor* d) {
                if (seen.count(d)) return;
                seen.insert(d);
                for (int i = 0; i < d->nested_type_count(); ++i) visit(d->nested_type(i));
                for (int i = 0; i < d->field_count(); ++i) {
                    const Descriptor* t = d->field(i)->message_type();
                    if (t && t->file() == file) visit(t);
                }
                order.push_back(d);
            };
            for (int i = 0; i < file->message_type_count(); ++i) visit(file->message_type(i));

            std::vector<const EnumDescriptor*> enums;
            for (int i = 0; i < file->enum_type_count(); ++i) enums.push_back(file->enum_type(i));
            for (const Descriptor* d : order)
                for (int i = 0; i < d->enum_type_count(); ++i) enums.push_back(d->enum_type(i));

            std::string guard = "TRESK_POSITIONAL_" + file->name();
            for (char& c : guard)
                c = std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(c)) : '_';

            Out h;
            h.set("guard", guard);
            h.set("file", file->name());
            h("// Generated from $file$ by the positional codegen. Do not edit.\n");
            h("#ifndef $guard$\n#define $guard$\n\n");
            h("#include <cstdint>\n#include <memory>\n#include <string>\n\n");
            h("#include \"protocol/battle/PositionalMessage.h\"\n");
            for (int i = 0; i < file->dependency_count(); ++i) {
                std::string dep = file->dependency(i)->name();
                h.set("dep", dep.substr(0, dep.size() - 6));
                h("#include \"$dep$.pb.h\"\n");
            }
            h("\n");
            std::string ns = namespaceOf(file).substr(2);
            h.set("ns", ns);
            h("namespace $ns$ {\n\n");
            for (const Descriptor* d : order) {
                h.set("cls", localName(d));
                h("class $cls$;\n");
            }
            h("\n");
            for (const EnumDescriptor* e : enums) enumDecl(h, e);

            Out s;
            s.set("file", file->name());
            std::string base = file->name().substr(0, file->name().size() - 6);
            s.set("base", base);
            s.set("ns", ns);
            s("// Generated from $file$ by the positional codegen. Do not edit.\n");
            s("#include \"$base$.pb.h\"\n\n#include <utility>\n\n");
            s("namespace $ns$ {\n\n");
            for (const EnumDescriptor* e : enums) enumDef(s, e);

            for (const Descriptor* d : order) {
                if (!message(h, s, d, error)) return false;
            }
            h("}  // namespace $ns$\n\n#endif\n");
            s("}  // namespace $ns$\n");
            header = std::move(h.text);
            source = std::move(s.text);
            return true;
        }

        void enumDecl(Out& h, const EnumDescriptor* e) {
            h.set("enum", localName(e));
            h("enum $enum$ : int {\n");
            int minV = e->value(0)->number(), maxV = minV;
            for (int i = 0; i < e->value_count(); ++i) {
                h.set("v", enumValueName(e->value(i)));
                h.set("n", std::to_string(e->value(i)->number()));
                h("    $v$ = $n$,\n");
                minV = std::min(minV, e->value(i)->number());
                maxV = std::max(maxV, e->value(i)->number());
            }
            h("};\n");
            h("bool $enum$_IsValid(int value);\n");
            for (int i = 0; i < e->value_count(); ++i) {
                if (e->value(i)->number() == minV) h.set("min", enumValueName(e->value(i)));
                if (e->value(i)->number() == maxV) h.set("max", enumValueName(e->value(i)));
            }
            h("constexpr $enum$ $enum$_MIN = $min$;\nconstexpr $enum$ $enum$_MAX = $max$;\n\n");
        }

        void enumDef(Out& s, const EnumDescriptor* e) {
            s.set("enum", localName(e));
            s("bool $enum$_IsValid(int value) {\n    switch (value) {\n");
            std::set<int> done;
            for (int i = 0; i < e->value_count(); ++i) {
                if (!done.insert(e->value(i)->number()).second) continue;
                s.set("n", std::to_string(e->value(i)->number()));
                s("        case $n$:\n");
            }
            s("            return true;\n        default:\n            return false;\n    }\n}\n\n");
        }

        bool fields(const Descriptor* d, std::vector<FieldInfo>* out, std::string* error) {
            std::vector<const FieldDescriptor*> byNumber;
            for (int i = 0; i < d->field_count(); ++i) byNumber.push_back(d->field(i));
            std::sort(
                byNumber.begin(), byNumber.end(),
                [](const FieldDescriptor* a, const FieldDescriptor* b) { return a->number() < b->number(); });
            int bit = 0;
            for (const FieldDescriptor* f : byNumber) {
                FieldInfo fi;
                fi.d = f;
                fi.repeated = f->is_repeated();
                fi.required = f->is_required();
                fi.name = fieldName(f);
                fi.cppType = scalarCppType(f);
                if (f->type() == FieldDescriptor::TYPE_GROUP || f->is_map() || f->real_containing_oneof()) {
                    *error = f->full_name() + ": groups, maps and oneofs have no positional form";
                    return false;
                }
                if (f->is_required() && isPositionalType(f->type())) {
                    fi.kind = Kind::Positional;
                } else if (f->is_required() && f->cpp_type() != FieldDescriptor::CPPTYPE_STRING &&
                           f->cpp_type() != FieldDescriptor::CPPTYPE_ENUM &&
                           f->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) {
                    *error =
                        f->full_name() + ": a required field of this type is neither positional nor tagged";
                    return false;
                } else if (f->cpp_type() == FieldDescriptor::CPPTYPE_STRING) {
                    fi.kind = Kind::String;
                } else if (f->cpp_type() == FieldDescriptor::CPPTYPE_ENUM) {
                    fi.kind = Kind::Enum;
                } else if (f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
                    fi.kind = Kind::Message;
                    fi.stock = positional.count(f->message_type()->file()) == 0;
                } else {
                    fi.kind = Kind::Scalar;
                }
                if (!fi.repeated) fi.bit = bit++;
                out->push_back(fi);
            }
            return true;
        }

        static void fieldVars(Out& o, const FieldInfo& f) {
            o.set("name", f.name);
            o.set("type", f.cppType);
            o.set("num", std::to_string(f.d->number()));
            o.set("Camel", camel(f.d->name()));
            if (f.bit >= 0) {
                o.set("word", std::to_string(f.bit / 32));
                char mask[16];
                std::snprintf(mask, sizeof mask, "0x%08xu", 1u << (f.bit % 32));
                o.set("mask", mask);
            }
            if (f.kind != Kind::Message) o.set("default", defaultValue(f.d));
        }

        bool message(Out& h, Out& s, const Descriptor* d, std::string* error) {
            std::vector<FieldInfo> fs;
            if (!fields(d, &fs, error)) return false;
            int bits = 0;
            bool hasTagged = false;
            for (const auto& f : fs) {
                if (f.bit >= 0) bits = f.bit + 1;
                if (f.kind != Kind::Positional) hasTagged = true;
            }
            int words = std::max(1, (bits + 31) / 32);
            std::string cls = localName(d);
            h.set("cls", cls);
            s.set("cls", cls);
            h.set("words", std::to_string(words));
            h.set("typename", d->full_name());
            s.set("typename", d->full_name());

            // ---- declaration
            h("class $cls$ final : public ::pto::PositionalMessage {\npublic:\n");
            h("    $cls$() = default;\n    $cls$(const $cls$& from) : $cls$() { MergeFrom(from); }\n");
            h("    $cls$($cls$&& from) noexcept : $cls$() { Swap(&from); }\n");
            h("    $cls$& operator=(const $cls$& from) {\n        CopyFrom(from);\n        return *this;\n   "
              " }\n");
            h("    $cls$& operator=($cls$&& from) noexcept {\n        if (this != &from) Swap(&from);\n      "
              "  return *this;\n    }\n");
            h("    ~$cls$() override;\n\n");
            h("    static const $cls$& default_instance();\n");
            h("    std::string GetTypeName() const override { return \"$typename$\"; }\n");
            h("    $cls$* New() const override { return new $cls$(); }\n");
            h("    const void* classKey() const override { return &default_instance(); }\n");
            h("    void Clear() override;\n    bool IsInitialized() const override;\n");
            h("    void CheckTypeAndMergeFrom(const ::pto::PositionalMessage& from) override {\n"
              "        ::pto::positional::checkSameType(from, *this);\n"
              "        MergeFrom(static_cast<const $cls$&>(from));\n    }\n");
            h("    void MergeFrom(const $cls$& from);\n    void CopyFrom(const $cls$& from);\n    void "
              "Swap($cls$* other);\n");
            h("    size_t ByteSizeLong() const override;\n");
            h("    uint8_t* SerializeWithCachedSizesToArray(uint8_t* target) const override;\n");
            h("    bool MergePartialFromReader(::pto::positional::Reader& in) override;\n\n");
            for (int i = 0; i < d->nested_type_count(); ++i) {
                h.set("nested", d->nested_type(i)->name());
                h.set("nestedcls", localName(d->nested_type(i)));
                h("    using $nested$ = $nestedcls$;\n");
            }
            for (int i = 0; i < d->enum_type_count(); ++i) {
                const EnumDescriptor* e = d->enum_type(i);
                h.set("ename", e->name());
                h.set("ecls", localName(e));
                h("    using $ename$ = $ecls$;\n");
                for (int j = 0; j < e->value_count(); ++j) {
                    h.set("vname", e->value(j)->name());
                    h.set("vfull", enumValueName(e->value(j)));
                    h("    static constexpr $ename$ $vname$ = $vfull$;\n");
                }
                h("    static bool $ename$_IsValid(int value) { return $ecls$_IsValid(value); }\n");
            }
            if (d->nested_type_count() || d->enum_type_count()) h("\n");

            for (const auto& f : fs) {
                fieldVars(h, f);
                h("    static constexpr int k$Camel$FieldNumber = $num$;\n");
                accessors(h, f);
            }
            h("\nprivate:\n    uint32_t has_bits_[$words$] = {};\n");
            for (const auto& f : fs) {
                fieldVars(h, f);
                if (f.repeated) {
                    if (f.kind == Kind::Message)
                        h("    ::pto::positional::RepeatedPtrField<$type$> $name$_;\n");
                    else
                        h("    ::pto::positional::RepeatedField<$type$> $name$_;\n");
                } else if (f.kind == Kind::Message) {
                    h("    std::unique_ptr<$type$> $name$_;\n");
                } else if (f.kind == Kind::String) {
                    h("    std::string $name$_ = $default$;\n");
                } else {
                    h("    $type$ $name$_ = $default$;\n");
                }
            }
            h("};\n\n");

            // ---- definitions
            s("$cls$::~$cls$() = default;\n\n");
            s("const $cls$& $cls$::default_instance() {\n    static const $cls$ instance;\n    return "
              "instance;\n}\n\n");

            // Clear
            s("void $cls$::Clear() {\n");
            for (const auto& f : fs) {
                fieldVars(s, f);
                if (f.repeated)
                    s("    $name$_.Clear();\n");
                else if (f.kind == Kind::Message)
                    s("    if ($name$_) $name$_->Clear();\n");
                else
                    s("    $name$_ = $default$;\n");
            }
            s("    for (uint32_t& w : has_bits_) w = 0;\n    unknown_fields_.clear();\n}\n\n");

            // IsInitialized
            s("bool $cls$::IsInitialized() const {\n");
            std::vector<uint32_t> req(static_cast<size_t>(words), 0);
            for (const auto& f : fs)
                if (f.required && f.bit >= 0) req[static_cast<size_t>(f.bit / 32)] |= 1u << (f.bit % 32);
            for (int w = 0; w < words; ++w) {
                if (!req[static_cast<size_t>(w)]) continue;
                char mask[16];
                std::snprintf(mask, sizeof mask, "0x%08xu", req[static_cast<size_t>(w)]);
                s.set("w", std::to_string(w));
                s.set("req", mask);
                s("    if ((has_bits_[$w$] & $req$) != $req$) return false;\n");
            }
            for (const auto& f : fs) {
                if (f.kind != Kind::Message) continue;
                fieldVars(s, f);
                if (f.repeated)
                    s("    for (const auto& e : $name$_)\n        if (!e.IsInitialized()) return false;\n");
                else
                    s("    if ((has_bits_[$word$] & $mask$) && $name$_ && !$name$_->IsInitialized()) return "
                      "false;\n");
            }
            s("    return true;\n}\n\n");

            // MergeFrom / CopyFrom / Swap
            s("void $cls$::MergeFrom(const $cls$& from) {\n    if (&from == this) "
              "::pto::positional::failSelfMerge();\n");
            for (const auto& f : fs) {
                fieldVars(s, f);
                if (f.repeated)
                    s("    $name$_.MergeFrom(from.$name$_);\n");
                else if (f.kind == Kind::Message)
                    s("    if (from.has_bits_[$word$] & $mask$) "
                      "mutable_$name$()->MergeFrom(from.$name$());\n");
                else
                    s("    if (from.has_bits_[$word$] & $mask$) {\n        $name$_ = from.$name$_;\n"
                      "        has_bits_[$word$] |= $mask$;\n    }\n");
            }
            s("    unknown_fields_.append(from.unknown_fields_);\n}\n\n");
            s("void $cls$::CopyFrom(const $cls$& from) {\n    if (&from == this) return;\n    Clear();\n"
              "    MergeFrom(from);\n}\n\n");
            s("void $cls$::Swap($cls$* other) {\n    if (other == this) return;\n    using std::swap;\n");
            for (const auto& f : fs) {
                fieldVars(s, f);
                if (f.repeated)
                    s("    $name$_.Swap(&other->$name$_);\n");
                else
                    s("    swap($name$_, other->$name$_);\n");
            }
            s("    swap(has_bits_, other->has_bits_);\n    swap(unknown_fields_, other->unknown_fields_);\n"
              "    swap(cached_size_, other->cached_size_);\n}\n\n");

            // ByteSizeLong
            s("size_t $cls$::ByteSizeLong() const {\n    size_t total = 0;\n");
            for (const auto& f : fs) {
                fieldVars(s, f);
                uint32_t wire = wireTypeOf(f.d);
                s.set("tagsize", std::to_string(varintBytes(tagOf(f.d, wire)).size()));
                if (f.kind == Kind::Positional) {
                    s.set("size", sizeValue(f.d, f.name + "_"));
                    s("    total += $size$;\n");
                } else if (f.kind == Kind::Message) {
                    if (f.repeated)
                        s("    for (const auto& e : $name$_) {\n        size_t n = e.ByteSizeLong();\n"
                          "        total += $tagsize$ + "
                          "::pto::positional::varintSize32(static_cast<uint32_t>(n)) + n;\n    }\n");
                    else
                        s("    if (has_bits_[$word$] & $mask$) {\n        size_t n = "
                          "$name$().ByteSizeLong();\n"
                          "        total += $tagsize$ + "
                          "::pto::positional::varintSize32(static_cast<uint32_t>(n)) + n;\n    }\n");
                } else if (f.repeated) {
                    s.set("size", sizeValue(f.d, "e"));
                    s("    for (const auto& e : $name$_) total += $tagsize$ + $size$;\n");
                } else {
                    s.set("size", sizeValue(f.d, f.name + "_"));
                    s("    if (has_bits_[$word$] & $mask$) total += $tagsize$ + $size$;\n");
                }
            }
            s("    cached_size_ = static_cast<int>(total);\n    return total;\n}\n\n");

            // Serialize
            s("uint8_t* $cls$::SerializeWithCachedSizesToArray(uint8_t* target) const {\n    uint8_t* p = "
              "target;\n");
            for (const auto& f : fs) {
                if (f.kind == Kind::Positional) {
                    fieldVars(s, f);
                    s.set("write", writeValue(f.d, f.name + "_"));
                    s("    $write$\n");
                }
            }
            for (const auto& f : fs) {
                if (f.kind == Kind::Positional) continue;
                fieldVars(s, f);
                uint32_t wire = wireTypeOf(f.d);
                s.set("tag", tagWrite(tagOf(f.d, wire)));
                if (f.kind == Kind::Message) {
                    std::string body =
                        "$tag$\n        p = "
                        "::pto::positional::writeVarint32(static_cast<uint32_t>(e.GetCachedSize()), p);\n"
                        "        p = e.SerializeWithCachedSizesToArray(p);\n";
                    if (f.repeated)
                        s("    for (const auto& e : $name$_) {\n        " + body + "    }\n");
                    else
                        s("    if (has_bits_[$word$] & $mask$) {\n        const auto& e = $name$();\n       "
                          " " +
                          body + "    }\n");
                } else if (f.repeated) {
                    s.set("write", writeValue(f.d, "e"));
                    s("    for (const auto& e : $name$_) {\n        $tag$\n        $write$\n    }\n");
                } else {
                    s.set("write", writeValue(f.d, f.name + "_"));
                    s("    if (has_bits_[$word$] & $mask$) {\n        $tag$\n        $write$\n    }\n");
                }
            }
            s("    return p;\n}\n\n");

            // Parse
            s("bool $cls$::MergePartialFromReader(::pto::positional::Reader& in) {\n");
            for (const auto& f : fs) {
                if (f.kind != Kind::Positional) continue;
                fieldVars(s, f);
                s.set("read", readValue(f.d, "in"));
                s("    {\n        $read$\n        $name$_ = value;\n        has_bits_[$word$] |= $mask$;\n   "
                  " }\n");
            }
            if (!hasTagged) {
                s("    return in.atEnd();\n}\n\n");
                return true;
            }
            s("    while (!in.atEnd()) {\n        const uint8_t* tagStart = in.pos();\n        uint32_t "
              "tag;\n"
              "        if (!in.readVarint32(&tag)) return false;\n        switch (tag) {\n");
            for (const auto& f : fs) {
                if (f.kind == Kind::Positional) continue;
                fieldVars(s, f);
                uint32_t wire = wireTypeOf(f.d);
                s.set("tagv", std::to_string(tagOf(f.d, wire)));
                if (f.kind == Kind::Message) {
                    s.set("target", f.repeated ? "add_" + f.name + "()" : "mutable_" + f.name + "()");
                    s("            case $tagv$: {\n                size_t n;\n                if "
                      "(!in.readLength(&n)) return false;\n");
                    if (f.stock) {
                        s("                if (!::pto::positional::mergeStockMessage($target$, in.pos(), n)) "
                          "return false;\n");
                    } else {
                        s("                ::pto::positional::Reader sub(in.pos(), in.pos() + n);\n"
                          "                if (!$target$->MergePartialFromReader(sub) || !sub.atEnd()) "
                          "return false;\n");
                    }
                    s("                in.advance(n);\n                continue;\n            }\n");
                } else if (f.kind == Kind::String) {
                    if (f.repeated)
                        s("            case $tagv$:\n                if (!in.readString(add_$name$())) "
                          "return false;\n"
                          "                continue;\n");
                    else
                        s("            case $tagv$:\n                if (!in.readString(&$name$_)) return "
                          "false;\n"
                          "                has_bits_[$word$] |= $mask$;\n                continue;\n");
                } else {
                    // Scalars and enums, one element; repeated ones also packed.
                    s.set("read", readValue(f.d, "in"));
                    std::string store;
                    if (f.kind == Kind::Enum) {
                        s.set("valid", qualified(f.d->enum_type()) + "_IsValid");
                        store = f.repeated
                                    ? "if ($valid$(value)) $name$_.Add(static_cast<$type$>(value));\n"
                                    : "if ($valid$(value)) {\n                    $name$_ = "
                                      "static_cast<$type$>(value);\n"
                                      "                    has_bits_[$word$] |= $mask$;\n                }\n";
                        store +=
                            "                else unknown_fields_.append(reinterpret_cast<const "
                            "char*>(tagStart), "
                            "static_cast<size_t>(in.pos() - tagStart));\n";
                    } else {
                        store = f.repeated
                                    ? "$name$_.Add(value);\n"
                                    : "$name$_ = value;\n                has_bits_[$word$] |= $mask$;\n";
                    }
                    s("            case $tagv$: {\n                $read$\n                " + store +
                      "                continue;\n            }\n");
                    if (f.repeated && wire != 2) {
                        s.set("packed", std::to_string(tagOf(f.d, 2)));
                        s.set("read", readValue(f.d, "sub"));
                        std::string pstore;
                        if (f.kind == Kind::Enum) {
                            s.set("elemtag", std::to_string(tagOf(f.d, wire)));
                            pstore =
                                "if ($valid$(value)) {\n                        "
                                "$name$_.Add(static_cast<$type$>(value));\n"
                                "                    } else {\n"
                                "                        uint8_t buf[16];\n"
                                "                        uint8_t* q = "
                                "::pto::positional::writeVarint32($elemtag$, buf);\n"
                                "                        q = ::pto::positional::writeVarintInt32(value, q);\n"
                                "                        unknown_fields_.append(reinterpret_cast<const "
                                "char*>(buf), "
                                "static_cast<size_t>(q - buf));\n                    }\n";
                        } else {
                            pstore = "$name$_.Add(value);\n";
                        }
                        s("            case $packed$: {\n                size_t n;\n                if "
                          "(!in.readLength(&n)) return false;\n"
                          "                ::pto::positional::Reader sub(in.pos(), in.pos() + n);\n"
                          "                while (!sub.atEnd()) {\n                    $read$\n              "
                          "      " +
                          pstore +
                          "                }\n                in.advance(n);\n                continue;\n    "
                          "        }\n");
                    }
                }
            }
            s("            default:\n                break;\n        }\n");
            s("        if (!in.skipField(tag, tagStart, &unknown_fields_)) return false;\n    }\n    return "
              "true;\n}\n\n");
            return true;
        }

        void accessors(Out& h, const FieldInfo& f) {
            if (f.repeated) {
                h("    int $name$_size() const { return $name$_.size(); }\n");
                h("    void clear_$name$() { $name$_.Clear(); }\n");
                if (f.kind == Kind::Message) {
                    h("    const $type$& $name$(int index) const { return $name$_.Get(index); }\n");
                    h("    $type$* mutable_$name$(int index) { return $name$_.Mutable(index); }\n");
                    h("    $type$* add_$name$() { return $name$_.Add(); }\n");
                    h("    const ::pto::positional::RepeatedPtrField<$type$>& $name$() const { return "
                      "$name$_; }\n");
                    h("    ::pto::positional::RepeatedPtrField<$type$>* mutable_$name$() { return &$name$_; "
                      "}\n");
                } else if (f.kind == Kind::String) {
                    h("    const std::string& $name$(int index) const { return $name$_.Get(index); }\n");
                    h("    std::string* mutable_$name$(int index) { return $name$_.Mutable(index); }\n");
                    h("    void set_$name$(int index, std::string value) { *$name$_.Mutable(index) = "
                      "std::move(value); }\n");
                    h("    void add_$name$(std::string value) { $name$_.Add(std::move(value)); }\n");
                    h("    std::string* add_$name$() {\n        $name$_.Add(std::string());\n"
                      "        return $name$_.Mutable($name$_.size() - 1);\n    }\n");
                    h("    const ::pto::positional::RepeatedField<std::string>& $name$() const { return "
                      "$name$_; }\n");
                    h("    ::pto::positional::RepeatedField<std::string>* mutable_$name$() { return "
                      "&$name$_; }\n");
                } else {
                    h("    $type$ $name$(int index) const { return $name$_.Get(index); }\n");
                    h("    void set_$name$(int index, $type$ value) { $name$_.Set(index, value); }\n");
                    h("    void add_$name$($type$ value) { $name$_.Add(value); }\n");
                    h("    const ::pto::positional::RepeatedField<$type$>& $name$() const { return $name$_; "
                      "}\n");
                    h("    ::pto::positional::RepeatedField<$type$>* mutable_$name$() { return &$name$_; "
                      "}\n");
                }
                return;
            }
            h("    bool has_$name$() const { return (has_bits_[$word$] & $mask$) != 0; }\n");
            if (f.kind == Kind::Message) {
                h("    const $type$& $name$() const { return $name$_ ? *$name$_ : "
                  "$type$::default_instance(); }\n");
                h("    $type$* mutable_$name$() {\n        has_bits_[$word$] |= $mask$;\n"
                  "        if (!$name$_) $name$_ = std::make_unique<$type$>();\n        return "
                  "$name$_.get();\n    }\n");
                h("    void clear_$name$() {\n        if ($name$_) $name$_->Clear();\n        "
                  "has_bits_[$word$] &= ~$mask$;\n    }\n");
                h("    $type$* release_$name$() {\n        has_bits_[$word$] &= ~$mask$;\n        return "
                  "$name$_.release();\n    }\n");
                h("    void set_allocated_$name$($type$* value) {\n        $name$_.reset(value);\n"
                  "        if (value)\n            has_bits_[$word$] |= $mask$;\n        else\n"
                  "            has_bits_[$word$] &= ~$mask$;\n    }\n");
            } else if (f.kind == Kind::String) {
                h("    const std::string& $name$() const { return $name$_; }\n");
                h("    void set_$name$(const std::string& value) {\n        $name$_ = value;\n        "
                  "has_bits_[$word$] |= $mask$;\n    }\n");
                h("    void set_$name$(std::string&& value) {\n        $name$_ = std::move(value);\n"
                  "        has_bits_[$word$] |= $mask$;\n    }\n");
                h("    void set_$name$(const char* value) {\n        $name$_ = value;\n        "
                  "has_bits_[$word$] |= $mask$;\n    }\n");
                h("    void set_$name$(const void* value, size_t size) {\n"
                  "        $name$_.assign(static_cast<const char*>(value), size);\n        has_bits_[$word$] "
                  "|= $mask$;\n    }\n");
                h("    std::string* mutable_$name$() {\n        has_bits_[$word$] |= $mask$;\n        return "
                  "&$name$_;\n    }\n");
                h("    void clear_$name$() {\n        $name$_ = $default$;\n        has_bits_[$word$] &= "
                  "~$mask$;\n    }\n");
            } else {
                h("    $type$ $name$() const { return $name$_; }\n");
                h("    void set_$name$($type$ value) {\n        $name$_ = value;\n        has_bits_[$word$] "
                  "|= $mask$;\n    }\n");
                h("    void clear_$name$() {\n        $name$_ = $default$;\n        has_bits_[$word$] &= "
                  "~$mask$;\n    }\n");
            }
        }
    };
};

}  // namespace

int main(int argc, char* argv[]) {
    PositionalGenerator generator;
    return gp::compiler::PluginMain(argc, argv, &generator);
}
