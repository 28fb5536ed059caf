// Image: a sprite (or a plain colour block) drawn inside its object's AnchoredRect, optionally
// filled only in part (progress bars).
//   { "type": "Image", "fields": { "sprite": "crosshair", "color": [1, 1, 1, 1],
//     "fillAmount": 0.5 } }
#pragma once

#include <memory>

#include "platform/texture.h"
#include "platform/ui_graphic.h"

namespace ls {

template <class T>
struct TypeBuilder;

class Image : public Graphic {
  public:
    /// The picture; null draws a block of `color`.
    std::shared_ptr<Sprite> sprite;
    /// Part drawn, from the left edge (1: all of it). Read through fill(). [0, 1]
    float fill_amount = 1;

    /// fill_amount clamped to [0, 1].
    float fill() const;
    void set_fill_amount(float f) { fill_amount = f; }
    /// Resizes the object's AnchoredRect to the sprite's native size; without a sprite or a
    /// AnchoredRect nothing changes.
    void set_native_size();

    static void reflect(TypeBuilder<Image>& t);
};

}  // namespace ls
