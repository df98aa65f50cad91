#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "engine/core/ref_pool.h"

namespace engine {

// Base of every engine object: an intrusive reference count. Objects start
// with a count of 0 and are freed when the last Ptr lets go. Their storage
// comes from the RefPool.
class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  // The deleting destructor passes the size of the object's own class, so
  // a block goes back to the class it came from.
  static void* operator new(std::size_t bytes) { return RefPool::allocate(bytes); }
  static void operator delete(void* block, std::size_t bytes) noexcept {
    RefPool::deallocate(block, bytes);
  }
  // An over-aligned object (none so far) takes the general heap's aligned blocks.
  static void* operator new(std::size_t bytes, std::align_val_t alignment) {
    return ::operator new(bytes, alignment);
  }
  // (The unsized global form: clang without sized deallocation has no other.)
  static void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept {
    ::operator delete(block, alignment);
  }

  void retain() { ++refCount_; }
  void release() {
    if (--refCount_ == 0) delete this;
  }
  uint32_t getReferenceCount() const { return refCount_; }

 protected:
  Ref() = default;
  virtual ~Ref() = default;

 private:
  uint32_t refCount_ = 0;
};

// An owning pointer to a Ref-derived object.
template <typename T>
class Ptr {
 public:
  Ptr() = default;
  Ptr(std::nullptr_t) {}
  Ptr(T* p) : p_(p) { acquire(); }  // NOLINT: implicit on purpose, like a raw pointer
  Ptr(const Ptr& o) : p_(o.p_) { acquire(); }
  Ptr(Ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <typename U>
  Ptr(const Ptr<U>& o) : p_(o.get()) {  // NOLINT: upcast
    acquire();
  }
  ~Ptr() { drop(); }

  Ptr& operator=(const Ptr& o) {
    Ptr(o).swap(*this);
    return *this;
  }
  Ptr& operator=(Ptr&& o) noexcept {
    Ptr(std::move(o)).swap(*this);
    return *this;
  }
  Ptr& operator=(std::nullptr_t) {
    drop();
    p_ = nullptr;
    return *this;
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  operator T*() const { return p_; }  // NOLINT: hands out a non-owning pointer

  void reset() { *this = nullptr; }
  void swap(Ptr& o) noexcept { std::swap(p_, o.p_); }

 private:
  void acquire() {
    if (p_) p_->retain();
  }
  void drop() {
    if (p_) p_->release();
  }
  T* p_ = nullptr;
};

template <typename T, typename... Args>
Ptr<T> makeRef(Args&&... args) {
  return Ptr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace engine
