#pragma once

// An allocator for the nodes of the entities' skill lists. Every hero makes a node for each
// skill it may keep (Entity::kMaxLiveSkills) and drops them with the battle; the next battle
// takes them back from one free list instead of the heap. Single nodes only; a battle runs on
// one thread, as its singletons do.

#include <cstddef>
#include <new>

template <class T>
class RecycledNodes {
public:
    using value_type = T;

    RecycledNodes() = default;
    template <class U>
    RecycledNodes(const RecycledNodes<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n == 1 && free_) {
            Free* f = free_;
            free_ = f->next;
            return reinterpret_cast<T*>(f);
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n != 1) {
            ::operator delete(p);
            return;
        }
        Free* f = reinterpret_cast<Free*>(p);
        f->next = free_;
        free_ = f;
    }

    friend bool operator==(const RecycledNodes&, const RecycledNodes&) { return true; }

private:
    struct Free {
        Free* next;
    };
    static_assert(sizeof(T) >= sizeof(Free) && alignof(T) >= alignof(Free));
    static inline Free* free_ = nullptr;
};
