#pragma once

// What a window's requests of one kind asked about, while they are out. The logic connection
// answers in order, so the oldest request out is the one an answer belongs to. An answer counts
// for the window only when a request is out and, for answers that name a record, only for the
// record that request named; anything else (the answer to a window closed or reopened since, a
// reply to another client's request, one that came after the window gave up waiting) is logged
// and dropped by the caller, which may still redraw what the store now holds.

#include <cstdint>
#include <deque>

namespace ui::common {

class AskedFor {
public:
    // `who` and `what` name the window and the request in the log lines.
    AskedFor(const char* who, const char* what) : m_who(who), m_what(what) {}

    void ask(int64_t id = 0) { m_out.push_back(id); }
    bool out() const { return !m_out.empty(); }
    // The record the newest request out asked about; 0 when none is out.
    int64_t newest() const { return m_out.empty() ? 0 : m_out.back(); }
    // The window stops waiting (it closes or resets, the connection went, it gave up): what
    // still comes for these requests is dropped.
    void drop() { m_out.clear(); }

    // An answer naming `id`: true when a request out asked about it; that request and the older
    // ones end.
    bool take(int64_t id);
    // An answer that names nothing: it ends the oldest request out. True only when that was the
    // newest, so an answer to a request the window has since asked again is not drawn.
    bool takeNewest();

private:
    const char* m_who;
    const char* m_what;
    std::deque<int64_t> m_out;
};

}  // namespace ui::common
