#pragma once

// Masks forbidden words in player-typed text with '*' bytes, ignoring the case of ASCII letters.

#include <string>
#include <vector>

class ForbiddenWord {
public:
    // Adds the words of every forbidden-word row, in row order; run once after the tables load.
    void Init();
    // Each occurrence of each word becomes as many '*' as it has bytes; the length never changes.
    void Transfer(std::string& text) const;

    size_t wordCount() const { return m_words.size(); }

    static ForbiddenWord m_Instance;

private:
    // Folded once here rather than on every call; empty words are left out.
    std::vector<std::string> m_words;
};
