#pragma once

// Declaring a record: one list of fields per class, in file order, yields the members and
// the load. See config/README.md.
//
//   struct TipsModule : zeph::xconf::IdConf {
//       XCONF_TABLE(TipsModule, "config.common.TipsModule", (Text, text))
//   };
//   XCONF_LOAD(TipsModule)   // once, in the package's .cpp

#include <utility>

#include "config/Fields.h"
#include "config/IdConf.h"
#include "config/XconfFileName.h"

namespace config {
// Record headers name the field kinds unqualified. Declared here by name, not only through the
// directive, so that a file-local function of the same name (a text() helper in the same unity
// batch) cannot hide a kind.
using namespace ::zeph::xconf::kinds;
using ::zeph::xconf::kinds::array;
using ::zeph::xconf::kinds::boolean;
using ::zeph::xconf::kinds::f32;
using ::zeph::xconf::kinds::i16;
using ::zeph::xconf::kinds::i32;
using ::zeph::xconf::kinds::i64;
using ::zeph::xconf::kinds::i8;
using ::zeph::xconf::kinds::link_to;
using ::zeph::xconf::kinds::list;
using ::zeph::xconf::kinds::object;
using ::zeph::xconf::kinds::string;
using ::zeph::xconf::kinds::text;
}  // namespace config

// Applies m to every (name, kind) pair of the list (up to 256 pairs).
#define XCONF_PARENS_ ()
#define XCONF_EXPAND_(...) XCONF_EXPAND4_(XCONF_EXPAND4_(XCONF_EXPAND4_(XCONF_EXPAND4_(__VA_ARGS__))))
#define XCONF_EXPAND4_(...) XCONF_EXPAND3_(XCONF_EXPAND3_(XCONF_EXPAND3_(XCONF_EXPAND3_(__VA_ARGS__))))
#define XCONF_EXPAND3_(...) XCONF_EXPAND2_(XCONF_EXPAND2_(XCONF_EXPAND2_(XCONF_EXPAND2_(__VA_ARGS__))))
#define XCONF_EXPAND2_(...) XCONF_EXPAND1_(XCONF_EXPAND1_(XCONF_EXPAND1_(XCONF_EXPAND1_(__VA_ARGS__))))
#define XCONF_EXPAND1_(...) __VA_ARGS__
#define XCONF_FOR_EACH_(m, ...) __VA_OPT__(XCONF_EXPAND_(XCONF_FOR_EACH_STEP_(m, __VA_ARGS__)))
#define XCONF_FOR_EACH_STEP_(m, pair, ...) \
    m pair __VA_OPT__(XCONF_FOR_EACH_AGAIN_ XCONF_PARENS_(m, __VA_ARGS__))
#define XCONF_FOR_EACH_AGAIN_() XCONF_FOR_EACH_STEP_

#define XCONF_MEMBER_(name, ...) ::zeph::xconf::FieldType<__VA_ARGS__> name{};
#define XCONF_STATIC_MEMBER_(name, ...) static inline ::zeph::xconf::FieldType<__VA_ARGS__> name{};
#define XCONF_READ_(name, ...) ::zeph::xconf::readField<__VA_ARGS__>(l, name);
#define XCONF_READ_TEMP_(name, ...)                       \
    ::zeph::xconf::FieldType<__VA_ARGS__> xconf_##name{}; \
    ::zeph::xconf::readField<__VA_ARGS__>(l, xconf_##name);
#define XCONF_COMMIT_(name, ...) ::zeph::xconf::replaceKeepingOld(name, std::move(xconf_##name));

// Members and reads of one record; BASE_READ runs first (a base class's fields).
#define XCONF_BODY_(BASE_READ, ...)               \
public:                                           \
    XCONF_FOR_EACH_(XCONF_MEMBER_, __VA_ARGS__)   \
    template <class L>                            \
    void xconf_read(L& l) {                       \
        BASE_READ                                 \
        XCONF_FOR_EACH_(XCONF_READ_, __VA_ARGS__) \
    }

#define XCONF_TYPEID_(NAME)                                                                             \
    static constexpr const char* xconf_name = NAME;                                                     \
    static constexpr long runtime_typeid() {                                                            \
        constexpr int index = ::XconfFileName::indexOf(NAME);                                           \
        static_assert(index >= 0 && !::XconfFileName::isModule(NAME), "not a table of the table list"); \
        return index;                                                                                   \
    }

// A table class deriving from zeph::xconf::IdConf: the fields after the id.
#define XCONF_TABLE(Class, NAME, ...)               \
public:                                             \
    XCONF_TYPEID_(NAME)                             \
    void load(::zeph::xconf::DataLine& l) override; \
    XCONF_BODY_(, __VA_ARGS__)

// A table class deriving from another record class (a package base or a table): the
// base's fields are read first.
#define XCONF_TABLE_ON(Class, Base, NAME, ...)      \
public:                                             \
    XCONF_TYPEID_(NAME)                             \
    void load(::zeph::xconf::DataLine& l) override; \
    XCONF_BODY_(Base::xconf_read(l);, __VA_ARGS__)

// A package base of several tables with no table of its own (derives from IdConf).
#define XCONF_BASE(Class, ...)                      \
public:                                             \
    void load(::zeph::xconf::DataLine& l) override; \
    XCONF_BODY_(, __VA_ARGS__)

// Table classes with an explicit type key, for loader tests and tools only.
#define XCONF_KEYED_TYPEID_(KEY, NAME)              \
    static constexpr const char* xconf_name = NAME; \
    static constexpr long runtime_typeid() { return KEY; }
#define XCONF_TABLE_KEYED(Class, KEY, NAME, ...)    \
public:                                             \
    XCONF_KEYED_TYPEID_(KEY, NAME)                  \
    void load(::zeph::xconf::DataLine& l) override; \
    XCONF_BODY_(, __VA_ARGS__)
#define XCONF_TABLE_KEYED_ON(Class, Base, KEY, NAME, ...) \
public:                                                   \
    XCONF_KEYED_TYPEID_(KEY, NAME)                        \
    void load(::zeph::xconf::DataLine& l) override;       \
    XCONF_BODY_(Base::xconf_read(l);, __VA_ARGS__)

// A nested record (an object field or a list element): no base, no id.
#define XCONF_NESTED(Class, ...)                   \
public:                                            \
    Class() = default;                             \
    Class(const Class&) = delete;                  \
    Class& operator=(const Class&) = delete;       \
    virtual ~Class() = default;                    \
    virtual void load(::zeph::xconf::DataLine& l); \
    XCONF_BODY_(, __VA_ARGS__)

// A nested record extending another nested record.
#define XCONF_NESTED_ON(Class, Base, ...)           \
public:                                             \
    void load(::zeph::xconf::DataLine& l) override; \
    XCONF_BODY_(Base::xconf_read(l);, __VA_ARGS__)

// A single-record module file: static members, read after every table, no id and no end
// check. A malformed file leaves every member as it was.
#define XCONF_MODULE(Class, NAME, ...)                                                                  \
public:                                                                                                 \
    static constexpr const char* xconf_name = NAME;                                                     \
    static constexpr long runtime_typeid() {                                                            \
        constexpr int index = ::XconfFileName::indexOf(NAME);                                           \
        static_assert(index >= 0 && ::XconfFileName::isModule(NAME), "not a module of the table list"); \
        return index;                                                                                   \
    }                                                                                                   \
    XCONF_FOR_EACH_(XCONF_STATIC_MEMBER_, __VA_ARGS__)                                                  \
    static void load(::zeph::xconf::DataLine& l);                                                       \
    template <class L>                                                                                  \
    static void xconf_read(L& l) {                                                                      \
        XCONF_FOR_EACH_(XCONF_READ_TEMP_, __VA_ARGS__)                                                  \
        if (l.malformed()) return;                                                                      \
        XCONF_FOR_EACH_(XCONF_COMMIT_, __VA_ARGS__)                                                     \
    }

// The load of a declared class, one line per class in the package's .cpp. For a table class
// it also makes links to the class resolve, so a link needs no more of its target than a
// declaration.
#define XCONF_CAT2_(a, b) a##b
#define XCONF_CAT_(a, b) XCONF_CAT2_(a, b)
#define XCONF_LOAD(Class)                                                  \
    void Class::load(::zeph::xconf::DataLine& l) { xconf_read(l); }        \
    [[maybe_unused]] static const bool XCONF_CAT_(xconf_link_, __LINE__) = \
        ::zeph::xconf::registerLinkTarget<Class>();
