#pragma once

// The counted reference through which readers share the sources they hold.

namespace mirel {

// A shared counted reference. The owning form (from a raw pointer) deletes the
// object when the last copy lets go; the borrowing form never deletes it.
template <typename T>
class CountedRef {
public:
    CountedRef() = default;
    explicit CountedRef(T* object) : m_object(object), m_count(object ? new int(1) : nullptr) {}
    static CountedRef borrow(T* object) {
        CountedRef ref;
        ref.m_object = object;
        return ref;
    }

    CountedRef(const CountedRef& other) : m_object(other.m_object), m_count(other.m_count) {
        if (m_count) ++*m_count;
    }
    CountedRef& operator=(const CountedRef& other) {
        if (this == &other) return *this;
        if (other.m_count) ++*other.m_count;
        release();
        m_object = other.m_object;
        m_count = other.m_count;
        return *this;
    }
    ~CountedRef() { release(); }

    void release() {
        if (m_count && --*m_count == 0) {
            delete m_object;
            delete m_count;
        }
        m_object = nullptr;
        m_count = nullptr;
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    int useCount() const { return m_count ? *m_count : 0; }

private:
    T* m_object = nullptr;
    int* m_count = nullptr;
};

} // namespace mirel
