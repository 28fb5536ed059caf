/*
 * Slides a panel by easing startingPosition, the animated position, towards anchoredPosition, the
 * target, and writing it to the rect through place(). on_create records the authored position in
 * both, so it has to run before on_enable shifts the animated one off by a screen. on_frame then
 * closes the gap a fraction at a time. CloseWindow only moves the target and leaves the motion to
 * on_frame.
 */
#include "frontend/UI_SlideIn.h"

#include "platform/rect_transform.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

template <>
const EnumTable<SlideType>& enum_table<SlideType>() {
    static const EnumTable<SlideType> t{{{"FromBottom", SlideType::FromBottom},
                                         {"FromTop", SlideType::FromTop},
                                         {"FromLeft", SlideType::FromLeft},
                                         {"FromRight", SlideType::FromRight}}};
    return t;
}

namespace {
bool horizontal(SlideType t) {
    return t == SlideType::FromLeft || t == SlideType::FromRight;
}
}  // namespace

void UI_SlideIn::on_create() {
    rectObject = get_component<AnchoredRect>();
    if (rectObject) anchoredPosition = startingPosition = rectObject->anchored_position;
}

void UI_SlideIn::on_enable() {
    OpenWindow();
}

void UI_SlideIn::place() {
    if (rectObject) rectObject->anchored_position = startingPosition;
}

void UI_SlideIn::OpenWindow() {
    glm::vec2 screen = device().screen_size();
    // The shift applies to the current position: on a 1080-pixel-high screen, a FromBottom panel
    // resting at y 0 starts from -1080 and rises back to 0.
    switch (slideType) {
        case SlideType::FromBottom:
            startingPosition.y -= screen.y;
            break;
        case SlideType::FromTop:
            startingPosition.y += screen.y;
            break;
        case SlideType::FromLeft:
            startingPosition.x -= screen.x;
            break;
        case SlideType::FromRight:
            startingPosition.x += screen.x;
            break;
    }
    place();
}

// Eases only the axis the panel enters along. With smooth at 0.1 and 1000 pixels to go, the first
// frame covers 100 and the next 90, so the panel slows as it arrives.
void UI_SlideIn::on_frame() {
    // Per rendered frame, whatever the time scale: panels glide while the game is paused.
    if (horizontal(slideType))
        startingPosition.x += (anchoredPosition.x - startingPosition.x) * smooth;
    else
        startingPosition.y += (anchoredPosition.y - startingPosition.y) * smooth;
    place();
}

void UI_SlideIn::CloseWindow() {
    // On a 1080-pixel-high screen the new target is y 1350. The panel glides there because
    // on_frame keeps easing towards the target.
    anchoredPosition.y = 1.25f * device().screen_size().y;
}

void UI_SlideIn::reflect(TypeBuilder<UI_SlideIn>& t) {
    t.field("slideType", &UI_SlideIn::slideType)
        .field("rectObject", &UI_SlideIn::rectObject)
        .field("anchoredPosition", &UI_SlideIn::anchoredPosition)
        .field("startingPosition", &UI_SlideIn::startingPosition)
        .field("smooth", &UI_SlideIn::smooth)
        .handler("OpenWindow", &UI_SlideIn::OpenWindow)
        .handler("CloseWindow", &UI_SlideIn::CloseWindow);
}

}  // namespace ls
