/*
 * Turns a click into calls, first the bindings set in the scene and then the listeners added from
 * code. A button is in the world's registry only between on_enable and on_disable. The table gives
 * the icons their text names.
 */
#include "platform/ui_button.h"

#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

template <>
const EnumTable<UiIcon>& enum_table<UiIcon>() {
    // UiIcon::Count has no row, so no name maps to it; a new icon needs a row here before text can
    // name it.
    static const EnumTable<UiIcon> t{{{"None", UiIcon::None},
                                      {"Play", UiIcon::Play},
                                      {"Back", UiIcon::Back},
                                      {"Next", UiIcon::Next},
                                      {"Settings", UiIcon::Settings},
                                      {"Cart", UiIcon::Cart},
                                      {"Lock", UiIcon::Lock},
                                      {"Star", UiIcon::Star},
                                      {"Coin", UiIcon::Coin},
                                      {"Replay", UiIcon::Replay},
                                      {"SoundOn", UiIcon::SoundOn},
                                      {"SoundOff", UiIcon::SoundOff},
                                      {"Camera", UiIcon::Camera},
                                      {"Close", UiIcon::Close},
                                      {"Check", UiIcon::Check},
                                      {"Home", UiIcon::Home},
                                      {"Pause", UiIcon::Pause},
                                      {"Info", UiIcon::Info},
                                      {"ChevronLeft", UiIcon::ChevronLeft},
                                      {"ChevronRight", UiIcon::ChevronRight}}};
    return t;
}

void Button::on_enable() {
    world().registry<Button>().add(this);
}

void Button::on_disable() {
    world().registry<Button>().remove(this);
}

// Does not check interactable itself; UiSystem and UiFocus do that before they call it.
void Button::click() {
    invoke_all(on_click);
    // The copy keeps the loop's iterators valid when a push_back reallocates listeners_; a
    // listener added during a click first runs on the next one.
    auto listeners = listeners_;  // a listener may add listeners
    for (auto& fn : listeners) fn();
}

void Button::reflect(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("onClick", &Button::on_click)
        .field("icon", &Button::icon);
}

}  // namespace ls
