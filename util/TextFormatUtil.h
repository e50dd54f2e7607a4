#pragma once

// Fills the numbered placeholders "#1" to "#7" of UI texts: argument k goes into #k, "##" is a
// literal "#", and any other "#" is dropped.

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class TextFormatUtil {
public:
    static TextFormatUtil* getSingleton();

    // Up to seven arguments: integers, C strings or strings (no floating point).
    template <class... Args>
    std::string formatText(std::string text, const Args&... args) {
        formatText_impl(text, args...);
        return text;
    }

    // The same with arguments known only at run time (a tip's); those past the seventh are
    // not used.
    std::string formatTextList(std::string text, const std::vector<std::string>& args) {
        fill(text, args.data(), args.size() < kMaxArgs ? args.size() : kMaxArgs);
        return text;
    }

    // Formats in place, in a single scan of the template: an inserted value is never scanned
    // again, so "#" or "#1" inside a value comes out as it is.
    template <class... Args>
    std::string& formatText_impl(std::string& text, const Args&... args) {
        static_assert(sizeof...(Args) <= kMaxArgs, "placeholders run from #1 to #7");
        const std::string values[sizeof...(Args) == 0 ? 1 : sizeof...(Args)] = {toText(args)...};
        fill(text, values, sizeof...(Args));
        return text;
    }

private:
    static constexpr size_t kMaxArgs = 7;
    TextFormatUtil() = default;

    template <class T>
    requires(std::integral<T> && !std::same_as<T, bool>) static std::string toText(T v) {
        return std::to_string(v);
    }
    static std::string toText(const char* s) { return s ? std::string(s) : std::string(); }
    static std::string toText(const std::string& s) { return s; }
    static std::string toText(std::string_view s) { return std::string(s); }

    static void fill(std::string& text, const std::string* values, size_t count);

    static TextFormatUtil* m_pInstance;
};
