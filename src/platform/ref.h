// Weak references to scene objects and components that read empty once their target is destroyed.
#pragma once

#include <memory>

namespace ls {

/// Life token carried by every scene object and component; expires when the owner is destroyed.
using LifeToken = std::shared_ptr<const int>;

/// A weak handle to an object or component. A stale reference counts as none.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    /// Takes the target's life token; `p` may be null.
    Ref(T* p) : ptr_(p) {
        if (p) life_ = p->life_token();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    /// The target, or null once it was destroyed (or never set).
    T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = Ref(); }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<const int> life_;
};

/// A static single-instance field (`gameManager::instance`): a weak handle that a component sets
/// on itself; it reads empty once that component's object is destroyed, scene unloads included.
template <class T>
using Instance = Ref<T>;

}  // namespace ls
