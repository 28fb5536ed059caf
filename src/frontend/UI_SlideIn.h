// Makes a panel glide in from one edge of the screen each time it is shown.
#pragma once

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/enum_table.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class AnchoredRect;

/// The edge a panel enters from.
enum class SlideType { FromBottom = 0, FromTop = 1, FromLeft = 2, FromRight = 3 };
template <>
const EnumTable<SlideType>& enum_table<SlideType>();

class UI_SlideIn : public Component {
  public:
    SlideType slideType = SlideType::FromBottom;
    Ref<AnchoredRect> rectObject;
    /// Target position: the authored one. [pixels]
    glm::vec2 anchoredPosition{0, 0};
    /// The current animated position. [pixels]
    glm::vec2 startingPosition{0, 0};
    /// Fraction of the remaining distance covered each frame; 0 freezes the panel. [0, 1]
    float smooth = 0;

    void on_create() override;
    void on_enable() override;
    void on_frame() override;

    /// Restarts the slide-in one screen away from where the panel is.
    void OpenWindow();
    /// Sends a vertical panel off the top of the screen.
    void CloseWindow();

    static void reflect(TypeBuilder<UI_SlideIn>& t);

  private:
    void place();
};

}  // namespace ls
