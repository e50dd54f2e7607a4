#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Intrusive reference count. A new object starts with one reference held by its creator;
// autorelease() hands that reference to the pool, which drops it at the end of the frame.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }
    // Whether the pool still holds a reference of it (it was made or autoreleased this frame).
    bool isPooled() const { return pooled_ > 0; }

protected:
    Ref() = default;
    // The pool's drop of its reference (a node drops it in the context that took it down).
    virtual void releaseFromPool() { release(); }

private:
    friend class AutoreleasePool;
    unsigned refCount_ = 1;
    unsigned pooled_ = 0;
};

// Objects whose creator reference is dropped at the end of the current frame.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* obj);
    // Releases every object once, in the order they were added; objects autoreleased while
    // draining wait for the next drain.
    void clear();
    bool contains(const Ref* obj) const;
    size_t size() const { return objects_.size(); }

private:
    AutoreleasePool() = default;
    std::vector<Ref*> objects_;
};

template <class T>
T* autoreleased(T* obj) {
    if (obj) obj->autorelease();
    return obj;
}

// new T, init(), autorelease; null (and the object freed) when init() fails.
template <class T, class... Args>
T* createObject(Args&&... args) {
    T* obj = new T(std::forward<Args>(args)...);
    if (!obj->init()) {
        delete obj;
        return nullptr;
    }
    obj->autorelease();
    return obj;
}

// Owning smart pointer for code that keeps a Ref outside the node tree.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {  // NOLINT: implicit on purpose, like a raw pointer
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() { reset(); }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = p_;
        p_ = p;
        if (old) old->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace engine
