#pragma once

#include <cassert>
#include <cstddef>
#include <new>
#include <utility>

namespace engine {

// Intrusive reference count shared by every engine object. A new object starts with one
// reference owned by whoever called `new`; `create()` factories hand that reference to the
// autorelease pool, which gives it up at the end of the current frame. Main thread only.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Drops one reference; the object is deleted when the count reaches zero.
    void release();
    // Hands one reference to the autorelease pool (released when the pool is next drained).
    Ref* autorelease();

    unsigned getReferenceCount() const { return m_referenceCount; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned m_referenceCount = 1;
};

// Owning handle: holds one reference for as long as it lives.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : m_object(object)
    {
        if (m_object)
            m_object->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_object) {}
    RefPtr(RefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(static_cast<T*>(other.get()))
    {
    }
    ~RefPtr()
    {
        if (m_object)
            m_object->release();
    }

    RefPtr& operator=(RefPtr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    T* get() const { return m_object; }
    T* operator->() const
    {
        assert(m_object && "dereferencing an empty RefPtr");
        return m_object;
    }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    operator T*() const { return m_object; }

    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& other) noexcept { std::swap(m_object, other.m_object); }

    // Takes over a reference the caller already owns (no retain).
    static RefPtr adopt(T* object)
    {
        RefPtr handle;
        handle.m_object = object;
        return handle;
    }

private:
    T* m_object = nullptr;
};

// Constructs a T, runs its init(args...) and hands it to the autorelease pool; returns nullptr
// (and frees the object) when init fails. The building block of every `create()` factory.
template <class T, class... Args>
T* createObject(Args&&... args)
{
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace engine
