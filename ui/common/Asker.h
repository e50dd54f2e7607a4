#pragma once

// The window's side of its asks (ui/common/Ask.h), light enough for any window's header.

#include <memory>

namespace engine {
class Node;
}

namespace ui::common {

class AskKindBase;

// A window's side of its asks, kept as a member: while it lives its asks react; when it goes
// (or calls end()) their reactions and waiting boxes go with it. Given its window, an ask made
// while the window was on the running scene reacts only while it still is: a window closed in
// the frame its answer comes (alive until the frame ends) reacts for no one.
class Asker {
public:
    explicit Asker(const char* who, const engine::Node* window = nullptr) : m_who(who), m_window(window) {}
    ~Asker();
    Asker(const Asker&) = delete;
    Asker& operator=(const Asker&) = delete;

    // The window stops waiting on everything it asked (it resets); what it asks next counts.
    void end();
    const char* who() const { return m_who; }

private:
    friend class AskKindBase;
    const char* m_who;
    const engine::Node* m_window;
    std::shared_ptr<char> m_life = std::make_shared<char>(0);
};

}  // namespace ui::common
