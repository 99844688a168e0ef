#pragma once

#include <type_traits>
#include <utility>

// The one owner of a platform resource: a result-buffer chain, an automation
// string, a VARIANT, an interface pointer, a file handle. It holds one value,
// closes it when it goes out of scope or is given another, and moves but
// never copies.
//
// Traits says what the resource is:
//   using type = ...;                      // the value held, a handle or a struct
//   static type invalid() noexcept;        // the value that owns nothing
//   static bool isValid(const type&) noexcept;
//   static void close(type&) noexcept;     // frees a valid value
//
// A resource freed by one call on its handle is an alias of
// UniqueHandle<T, Close>, Close being a function object type (unique_resbuf
// releases a chain with acutRelRb). A struct resource (a VARIANT) gives traits
// of its own, whose close clears the struct in place.
template <typename Traits>
class UniqueResource {
  public:
    using type = typename Traits::type;

    UniqueResource() noexcept : value_(Traits::invalid()) {}
    // Takes ownership of value.
    explicit UniqueResource(type value) noexcept : value_(std::move(value)) {}
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    UniqueResource(UniqueResource&& other) noexcept : value_(other.release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    // Closes the value where it is: the validity check reads only what it
    // needs (a VARIANT's type), not a copy of the whole value, which would
    // have to wait for the narrower stores that just made it.
    ~UniqueResource() {
        if (Traits::isValid(value_)) Traits::close(value_);
    }

    const type& get() const noexcept { return value_; }
    bool isValid() const noexcept { return Traits::isValid(value_); }
    explicit operator bool() const noexcept { return isValid(); }

    // A handle that points at its resource (a chain's first node) reaches it
    // as a pointer does.
    template <typename Pointer = type, typename = std::enable_if_t<std::is_pointer_v<Pointer>>>
    Pointer operator->() const noexcept {
        return value_;
    }
    template <typename Pointer = type, typename = std::enable_if_t<std::is_pointer_v<Pointer>>>
    std::remove_pointer_t<Pointer>& operator*() const noexcept {
        return *value_;
    }

    // Closes the value held, then owns value (nothing by default).
    void reset(type value = Traits::invalid()) noexcept {
        type old = std::exchange(value_, std::move(value));
        if (Traits::isValid(old)) Traits::close(old);
    }
    // Hands the value out without closing it; the caller frees it now.
    [[nodiscard]] type release() noexcept { return std::exchange(value_, Traits::invalid()); }
    // Closes the value held and returns where an out-parameter of a platform
    // call writes the next one, which this then owns.
    type* put() noexcept {
        reset();
        return &value_;
    }

    friend void swap(UniqueResource& left, UniqueResource& right) noexcept {
        std::swap(left.value_, right.value_);
    }

  private:
    type value_;
};

// Traits of a handle that is null when it owns nothing and is freed by
// Close()(handle), whatever that returns. Close is a type rather than a
// function pointer so that functions imported from a DLL can serve, whose
// addresses are no constants.
template <typename T, typename Close>
struct HandleTraits {
    using type = T;
    static type invalid() noexcept { return nullptr; }
    static bool isValid(const type& value) noexcept { return value != nullptr; }
    static void close(type& value) noexcept { Close()(value); }
};

template <typename T, typename Close>
using UniqueHandle = UniqueResource<HandleTraits<T, Close>>;
