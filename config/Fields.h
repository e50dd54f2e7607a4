#pragma once

// Field kinds of the table text format: each kind says how a field is written and what a
// record stores for it. The names follow the words of the record tables (int -> i32,
// bool -> boolean, link to T -> link_to<T>, list of E -> list<E>, array of N E -> array<E, N>);
// they are lower case so that no field name (Text, ...) can hide them.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "config/Decoder.h"
#include "config/MultiLanguage.h"
#include "config/TableConfigs.h"

namespace zeph::xconf {
namespace kinds {

struct i32 {
    using type = int;
    template <class L>
    static void read(L& l, type& v) {
        v = Decoder::decodeInt(l);
    }
};
struct i8 {
    using type = int;
    template <class L>
    static void read(L& l, type& v) {
        v = Decoder::decodeByte(l);
    }
};
struct i16 {
    using type = int;
    template <class L>
    static void read(L& l, type& v) {
        v = Decoder::decodeShort(l);
    }
};
struct i64 {
    using type = int64_t;
    template <class L>
    static void read(L& l, type& v) {
        v = Decoder::decodeLong(l);
    }
};
struct f32 {
    using type = float;
    template <class L>
    static void read(L& l, type& v) {
        v = Decoder::decodeFloat(l);
    }
};
struct boolean {
    using type = bool;
    template <class L>
    static void read(L& l, type& v) {
        v = Decoder::decodeBool(l);
    }
};
struct string {
    using type = std::string;
    template <class L>
    static void read(L& l, type& v) {
        v = Decoder::decodeString(l);
    }
};
// A translatable string: the dictionary's next string for the record when there is one,
// else the table's own. The table's string is read in both cases.
struct text {
    using type = std::string;
    template <class L>
    static void read(L& l, type& v) {
        std::string translated = MultiLanguage::getNextTranslation();
        std::string own = Decoder::decodeString(l);
        v = translated.empty() ? std::move(own) : std::move(translated);
    }
};

// An id of a record of table class T, resolved when read: null when T has no such record.
// The target may not have read its own fields yet, so a load only keeps the pointer.
template <class T>
struct link_to {
    using type = const T*;
    template <class L>
    static void read(L& l, type& v);
};

// A nested record after a presence marker: null when absent.
template <class T>
struct object {
    using type = std::unique_ptr<T>;
    template <class L>
    static void read(L& l, type& v) {
        v.reset();
        if (!Decoder::hasObject(l)) return;
        v = std::make_unique<T>();
        v->load(l);
    }
};

// A count, then that many elements.
template <class E>
struct list {
    using type = std::vector<typename E::type>;
    template <class L>
    static void read(L& l, type& v) {
        const int n = Decoder::decodeCount(l);
        type out(static_cast<size_t>(n));
        for (auto& e : out) {
            if (l.malformed()) break;
            E::read(l, e);
        }
        v = std::move(out);
    }
};

// Exactly N elements, no count.
template <class E, size_t N>
struct array {
    using type = std::array<typename E::type, N>;
    template <class L>
    static void read(L& l, type& v) {
        for (auto& e : v) E::read(l, e);
    }
};

}  // namespace kinds

// How a link reaches its target's table. The target's XCONF_LOAD, where its class is
// complete, sets it; so a record may link to a class that its package only declares (a
// table of another package, or of one not built). Until it is set the target has no
// records, and the link reads as null, as for an id without a row.
template <class T>
inline const T* (*linkResolver)(int id) = nullptr;

template <class T>
const T* resolveLink(int id) {
    return static_cast<const T*>(TableConfigs::getConfById(T::runtime_typeid(), id));
}

template <class T>
bool registerLinkTarget() {
    if constexpr (std::is_base_of_v<IdConf, T> && requires { T::runtime_typeid(); }) {
        linkResolver<T> = &resolveLink<T>;
    }
    return true;
}

template <class T>
void assignLink(void* slot, int id) {
    const auto resolve = linkResolver<T>;
    *static_cast<const T**>(slot) = resolve != nullptr ? resolve(id) : nullptr;
}

template <class T>
template <class L>
void kinds::link_to<T>::read(L& l, type& v) {
    const int id = Decoder::decodeInt(l);
    v = nullptr;
    // In the second pass the target may still turn out malformed, so the link is set once
    // every record has been read.
    if (!TableConfigs::deferLink(&v, id, &assignLink<T>)) assignLink<T>(&v, id);
}

// A module value replaced by a reload is parked, not destroyed: readers keep pointers into
// module lists and nested records for as long as they like, as they do into table records.
template <class T>
struct ParkedModuleValues {
    static inline std::vector<std::unique_ptr<T>> retired;
    static inline std::vector<T*> slots;  // the module members of this type, for the test hook
    static void reset() {
        for (T* s : slots) *s = T{};
        retired.clear();
    }
};

template <class T>
void replaceKeepingOld(T& slot, T&& fresh) {
    using Parked = ParkedModuleValues<T>;
    if (std::find(Parked::slots.begin(), Parked::slots.end(), &slot) == Parked::slots.end()) {
        if (Parked::slots.empty()) TableConfigs::addModuleResetForTesting(&Parked::reset);
        Parked::slots.push_back(&slot);
    }
    Parked::retired.push_back(std::make_unique<T>(std::move(slot)));
    slot = std::move(fresh);
}

template <class K>
using FieldType = typename K::type;

// The call is dependent on L, so a record's reads are compiled where its load is defined
// (the package's .cpp), not where it is declared.
template <class K, class L>
void readField(L& l, FieldType<K>& v) {
    K::read(l, v);
}

}  // namespace zeph::xconf
