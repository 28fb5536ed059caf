// Registry: the components of one kind that are enabled on an active object, in scene order.
// A kind joins in its own on_enable and leaves in on_disable, so what the game looks up every
// frame (scopes, UI rectangles, buttons) is a short list read in place, never a walk of the tree:
//   void Scope::on_enable() { world().registry<Scope>().add(this); }
//   void Scope::on_disable() { world().registry<Scope>().remove(this); }
// A component destroyed this frame stays listed until its on_disable at the end of the frame:
// readers that care check is_active_and_enabled().
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ls {

class Component;

/// Whether `a` comes before `b` in scene order: kept objects first, then the scene, depth-first,
/// an object's components in their order.
bool scene_order_before(const Component& a, const Component& b);
/// Sorts `items` into scene order, working out each one's place once.
void sort_in_scene_order(std::vector<Component*>& items);

class RegistryBase {
  public:
    virtual ~RegistryBase() = default;
    /// The scene order changed under the listed components: sort again at the next read.
    void reorder() { sorted_ = false; }

  protected:
    bool sorted_ = true;
};

template <class T>
class Registry : public RegistryBase {
  public:
    /// Lists `t`; an addition out of scene order sorts the list once, at the next read.
    void add(T* t) {
        if (!items_.empty() && sorted_ && !scene_order_before(*items_.back(), *t)) sorted_ = false;
        items_.push_back(t);
    }
    /// Unlists `t` (nothing when it is not listed); the order of the others stays.
    void remove(T* t) {
        // Looked for outward from the last removal, so a scene torn down in order (or in reverse)
        // finds each at once; a gap it leaves is closed at the next read.
        size_t n = items_.size();
        if (n == 0 || !t) return;
        size_t from = std::min(last_removed_, n - 1);
        for (size_t d = 0; d <= from || from + d < n; ++d) {
            if (from + d < n && items_[from + d] == t) return unlist(from + d);
            if (d > 0 && d <= from && items_[from - d] == t) return unlist(from - d);
        }
    }
    /// Every listed component in scene order. Valid until the next add or remove.
    const std::vector<T*>& items() {
        if (gaps_ > 0) {
            std::erase(items_, nullptr);
            gaps_ = 0;
        }
        if (!sorted_) {
            std::vector<Component*> all(items_.begin(), items_.end());
            sort_in_scene_order(all);
            for (size_t i = 0; i < all.size(); ++i) items_[i] = static_cast<T*>(all[i]);
            sorted_ = true;
        }
        return items_;
    }
    size_t size() const { return items_.size() - gaps_; }

  private:
    void unlist(size_t i) {
        last_removed_ = i;
        if (i + 1 < items_.size()) {
            items_[i] = nullptr;
            ++gaps_;
            return;
        }
        // The last one goes at once, and the gaps before it: the back stays a listed one.
        items_.pop_back();
        while (!items_.empty() && !items_.back()) {
            items_.pop_back();
            --gaps_;
        }
    }

    std::vector<T*> items_;  // null where one was removed since the last read
    size_t gaps_ = 0;
    size_t last_removed_ = ~size_t(0);
};

namespace detail {
size_t next_type_slot();
/// A small index of its own for each type (the world's registries and systems by type).
template <class T>
size_t type_slot() {
    static const size_t slot = next_type_slot();
    return slot;
}
}  // namespace detail

}  // namespace ls
