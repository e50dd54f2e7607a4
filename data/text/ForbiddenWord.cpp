#include "data/text/ForbiddenWord.h"

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"

ForbiddenWord ForbiddenWord::m_Instance;

namespace {
// ASCII letters only: bytes of multi-byte characters stay as they are.
std::string fold(const std::string& s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}
}  // namespace

void ForbiddenWord::Init() {
    using config::common::ForbiddenWordConfig;
    for (const auto& [id, rec] :
         zeph::xconf::TableConfigs::getTableConf_internal(ForbiddenWordConfig::runtime_typeid())) {
        const auto* row = static_cast<const ForbiddenWordConfig*>(rec);
        for (const std::string* w : {&row->Word1, &row->Word2, &row->Word3, &row->Word4, &row->Word5}) {
            if (!w->empty()) m_words.push_back(fold(*w));
        }
    }
}

void ForbiddenWord::Transfer(std::string& text) const {
    if (m_words.empty() || text.empty()) return;
    // Searched in a folded copy that masking never changes, so overlapping words all match.
    const std::string folded = fold(text);
    for (const auto& word : m_words) {
        for (size_t p = folded.find(word); p != std::string::npos; p = folded.find(word, p + word.size())) {
            text.replace(p, word.size(), word.size(), '*');
        }
    }
}
