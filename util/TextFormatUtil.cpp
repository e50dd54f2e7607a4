/*
 * The template is scanned once into a separate string that replaces it at the end; the shared
 * instance is created on first use and carries no state.
 */
#include "util/TextFormatUtil.h"

TextFormatUtil* TextFormatUtil::m_pInstance = nullptr;

TextFormatUtil* TextFormatUtil::getSingleton() {
    if (m_pInstance == nullptr) m_pInstance = new TextFormatUtil();
    return m_pInstance;
}

void TextFormatUtil::fill(std::string& text, const std::string* values, size_t count) {
    // Without a "#" the text stays as it is and nothing is allocated.
    if (text.find('#') == std::string::npos) return;
    std::string out;
    out.reserve(text.size() + 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch != '#') {
            out.push_back(ch);
            continue;
        }
        if (i + 1 == text.size()) break;  // a trailing "#" is dropped
        const char next = text[i + 1];
        if (next == '#' || next == '%') {
            out.push_back('#');
            ++i;
        } else if (next >= '1' && next <= '9' && static_cast<size_t>(next - '0') <= count) {
            // With count 2, "#2" takes values[1]; "#3" fails the test, so "3" is copied on the
            // next turn.
            out += values[next - '1'];
            ++i;
        }
        // Any other "#" is dropped and the character after it kept.
    }
    text = std::move(out);
}
