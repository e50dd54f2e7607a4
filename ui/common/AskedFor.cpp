/*
 * Matches answers to the queue of requests out, oldest at the front; both methods shorten the
 * queue on a match and log what they turn down.
 */
#include "ui/common/AskedFor.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace ui::common {

bool AskedFor::take(int64_t id) {
    if (m_out.empty()) {
        engine::log("%s: an answer to %s for %lld came with none asked; dropped", m_who, m_what,
                    static_cast<long long>(id));
        return false;
    }
    // Finds the oldest match: with 5, 7, 9 out, take(7) ends 5 and 7 and leaves 9. An unknown id
    // leaves the queue untouched.
    const auto it = std::find(m_out.begin(), m_out.end(), id);
    if (it == m_out.end()) {
        engine::log("%s: an answer to %s for %lld came while %lld was asked; dropped", m_who, m_what,
                    static_cast<long long>(id), static_cast<long long>(m_out.front()));
        return false;
    }
    // Answers come in order: the requests before this one were answered otherwise or not at all.
    m_out.erase(m_out.begin(), it + 1);
    return true;
}

bool AskedFor::takeNewest() {
    if (m_out.empty()) {
        engine::log("%s: an answer to %s came with none asked; dropped", m_who, m_what);
        return false;
    }
    // The request ends even when false is returned: with two out, the first answer gives false and
    // the second true.
    m_out.pop_front();
    if (!m_out.empty()) {
        engine::log("%s: an answer to %s came for a request asked again since; dropped", m_who, m_what);
        return false;
    }
    return true;
}

}  // namespace ui::common
