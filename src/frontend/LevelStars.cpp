#include "frontend/LevelStars.h"

#include <fmt/format.h>

#include "game_core/progress_keys.h"
#include "platform/prefs_store.h"
#include "platform/reflection.h"
#include "platform/scene_object.h"
#include "platform/translation.h"
#include "platform/ui_text.h"
#include "platform/world.h"

namespace ls {

namespace {
/// Place of `o` among its parent's children, or -1.
int place_of(const SceneObject* o) {
    const SceneObject* parent = o ? o->parent() : nullptr;
    if (!parent) return -1;
    for (size_t i = 0; i < parent->child_count(); ++i)
        if (parent->child(i) == o) return int(i);
    return -1;
}
}  // namespace

void LevelStars::on_enable() {
    Text* text = object().get_component<Text>();
    int level = place_of(object().parent());
    if (!text || level < 0) return;
    int mode = prefs().get_int(progress_keys::SceneNumber);
    int stars = prefs().get_int(progress_keys::stars_key(mode, level));
    // A locked level shows LOCKED in the same strip; the first level is always open.
    bool open = level == 0 || prefs().get_int(progress_keys::levels_key(mode, level)) == 1;
    text->text = stars > 0 && open ? fmt::format(N_("STARS {} / {}"), stars, 3) : "";
}

void LevelStars::reflect(TypeBuilder<LevelStars>&) {}

}  // namespace ls
