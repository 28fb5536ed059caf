/*
 * Limits the drawn part of an image and sizes its rectangle from its sprite.
 */
#include "platform/ui_image.h"

#include <algorithm>

#include "platform/rect_transform.h"
#include "platform/reflection.h"
#include "platform/scene_object.h"

namespace ls {

// The field itself is left as set: a fill_amount of 1.5 gives 1 here but stays 1.5.
float Image::fill() const {
    return std::clamp(fill_amount, 0.0f, 1.0f);
}

void Image::set_native_size() {
    if (!sprite) return;
    if (AnchoredRect* r = get_component<AnchoredRect>())
        r->set_size({sprite->native_width, sprite->native_height});
}

void Image::reflect(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("fillAmount", &Image::fill_amount)
        .field("raycastTarget", &Image::raycast_target);
}

}  // namespace ls
