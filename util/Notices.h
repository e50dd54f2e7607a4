#pragma once

// A channel of notice records of one type, apart from the logic event bus: a lower layer posts
// a plain record of what happened (a store's "a card popup is due", the host's "the account was
// logged out") and opens nothing itself; what shows it hears it through a notice door
// (ui/common/NoticeDoor.h). data::StoreNotices is the stores' name for it.
//
// A hearer answers whether it showed the notice; post answers whether one did, so the poster
// keeps what no one took. A record may hold references into what it comes from: it lives only
// while it is posted. Main thread only.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/base/DoorKey.h"

namespace korvo_util {

template <class T>
class Notices;

// The hearers of one channel, whatever its record type: the doors join a channel here, in
// their own files, without naming the record type where they take the key.
class NoticeChannel {
public:
    using Hear = std::function<bool(const void*)>;

    // Returns what stop() takes; 0 is never returned.
    // Only the doors and the holders of the door key listen (engine/base/DoorKey.h).
    uint64_t listen(engine::doors::Key, Hear hear) {
        const uint64_t id = ++m_serial;
        m_hearers.push_back({id, std::move(hear)});
        return id;
    }
    // With the key too: a window that stopped a store's hearer would silence it.
    void stop(engine::doors::Key, uint64_t id) {
        std::erase_if(m_hearers, [id](const Entry& e) { return e.id == id; });
    }

private:
    template <class T>
    friend class Notices;

    // True when a hearer showed it. Hearers run in the order they started listening; one that
    // stops while a notice is posted hears no more of it.
    bool post(const void* notice) {
        bool shown = false;
        const uint64_t last = m_serial;
        // Ids grow along the list, so the next hearer is the first with a larger id than the
        // one that ran, whatever that hearer started or stopped.
        for (uint64_t ran = 0;;) {
            auto next = std::find_if(m_hearers.begin(), m_hearers.end(), [ran](const Entry& e) { return e.id > ran; });
            if (next == m_hearers.end() || next->id > last) break;  // none left, or started by this notice
            ran = next->id;
            const Hear hear = next->hear;
            if (hear(notice)) shown = true;
        }
        return shown;
    }

    struct Entry {
        uint64_t id;
        Hear hear;
    };
    std::vector<Entry> m_hearers;
    uint64_t m_serial = 0;
};

template <class T>
class Notices {
public:
    using Hear = std::function<bool(const T&)>;

    // True when a hearer showed it. Hearers run in the order they started listening; one that
    // stops while a notice is posted hears no more of it. Only the key's holders post (the
    // stores, the host layer): a window that could post would pose as a store.
    static bool post(engine::doors::Key, const T& notice) { return channel().post(&notice); }
    // Returns what stop() takes; 0 is never returned.
    // Only the doors and the holders of the door key listen (engine/base/DoorKey.h).
    static uint64_t listen(engine::doors::Key key, Hear hear) {
        return channel().listen(key, [hear = std::move(hear)](const void* notice) {
            return hear(*static_cast<const T*>(notice));
        });
    }
    static void stop(engine::doors::Key key, uint64_t id) { channel().stop(key, id); }
    static NoticeChannel& channel() {
        static NoticeChannel hearers;
        return hearers;
    }
};

}  // namespace korvo_util
