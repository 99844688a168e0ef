#pragma once

#include <cstddef>
#include <utility>

#include "IUnknown.h"
#include "UniqueResource.h"

struct ReleaseCall {
    void operator()(IUnknown* object) const noexcept { object->Release(); }
};

// A reference-counted interface pointer that releases its reference on every
// path, owned through the platform's one owner template. Null by default;
// built from a raw pointer it adds a reference of its own; a copy adds one, a
// move steals it.
template <class T>
class com_ptr {
  public:
    com_ptr() noexcept = default;
    com_ptr(std::nullptr_t) noexcept {}  // NOLINT: null converts, as for raw pointers
    // Adds a reference to p.
    explicit com_ptr(T* p) noexcept : owner_(addRef(p)) {}
    com_ptr(const com_ptr& other) noexcept : owner_(addRef(other.get())) {}
    com_ptr(com_ptr&&) noexcept = default;
    com_ptr& operator=(const com_ptr& other) noexcept {
        owner_.reset(addRef(other.get()));
        return *this;
    }
    com_ptr& operator=(com_ptr&&) noexcept = default;

    T* get() const noexcept { return owner_.get(); }
    T* operator->() const noexcept { return owner_.get(); }
    explicit operator bool() const noexcept { return owner_.isValid(); }

    // Releases the reference held, if any.
    void reset() noexcept { owner_.reset(); }
    // Takes over the reference of p without adding one; releases the old one.
    void attach(T* p) noexcept { owner_.reset(p); }
    // Hands the reference to the caller, who releases it; the pointer is null
    // afterwards.
    [[nodiscard]] T* detach() noexcept { return owner_.release(); }
    // Releases the reference held and hands out the address for a call that
    // stores a new reference in it.
    T** put() noexcept { return owner_.put(); }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

    // Asks the object for the interface iid into out; out is null on failure.
    template <class U>
    HRESULT query(REFIID iid, com_ptr<U>& out) const noexcept {
        if (!*this) {
            out.reset();
            return E_POINTER;
        }
        return get()->QueryInterface(iid, out.put_void());
    }

  private:
    static T* addRef(T* p) noexcept {
        if (p != nullptr) p->AddRef();
        return p;
    }

    UniqueHandle<T*, ReleaseCall> owner_;
};
