// Keeps a panel inside the display's safe area by setting its anchors to that area.
#pragma once

#include "platform/component.h"
#include "platform/rect.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class AnchoredRect;

class SafeAreaPanel : public Component {
  public:
    Ref<AnchoredRect> _anchoredRect;

    void on_create() override;
    void on_enable() override;
    void on_disable() override;

    /// Sets the anchors so that the panel spans `safeArea` of the screen.
    void RefreshPanel(Rect safeArea);

    static void reflect(TypeBuilder<SafeAreaPanel>& t);

  private:
    int subscription_ = 0;
};

}  // namespace ls
