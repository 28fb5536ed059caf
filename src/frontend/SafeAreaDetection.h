// Watches the display's safe area and tells the subscribed panels when it changes.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/rect.h"

namespace ls {

template <class T>
struct TypeBuilder;

/// An event carrying the new safe area; handlers are called in subscription order.
class SafeAreaChanged {
  public:
    using Handler = std::function<void(Rect)>;
    /// Adds a handler; the returned id unsubscribes it.
    int subscribe(Handler fn);
    void unsubscribe(int id);
    bool empty() const { return handlers_.empty(); }
    /// Calls every handler with `area` (a handler may unsubscribe itself).
    void raise(Rect area) const;

  private:
    std::vector<std::pair<int, Handler>> handlers_;
    int next_id_ = 1;
};

class SafeAreaDetection : public Component {
  public:
    /// Raised with the new safe area when it changes.
    static SafeAreaChanged OnSafeAreaChanged;

    /// The safe area last seen. [pixels, UI space]
    Rect _safeArea;

    void on_create() override;
    void on_frame() override;

    static void reflect(TypeBuilder<SafeAreaDetection>& t);
};

}  // namespace ls
