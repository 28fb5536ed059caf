#include "platform/platform_types.h"

#include "platform/canvas_group.h"
#include "platform/rect_transform.h"
#include "platform/reflection.h"
#include "platform/scene_event.h"
#include "platform/texture.h"
#include "platform/ui_button.h"
#include "platform/ui_canvas.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"
#include "platform/ui_toggle.h"

namespace ls {

void register_platform_types(TypeRegistry& r) {
    r.add<SceneEvent>("SceneEvent");
    r.add_asset<Texture>("Texture");
    r.add_asset<Sprite>("Sprite");
    // UI widgets
    r.add<RectTransform>("RectTransform");
    r.add<Canvas>("Canvas");
    r.add<CanvasGroup>("CanvasGroup");
    r.add<Text>("Text");
    r.add<Image>("Image");
    r.add<Button>("Button");
    r.add<Toggle>("Toggle");
    r.add<Slider>("Slider");
}

}  // namespace ls
