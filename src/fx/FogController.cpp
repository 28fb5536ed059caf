/*
 * Applies the whole environment once, when the component starts, so later changes to its fields do
 * nothing by themselves. Fog goes into the shared render settings, then one scenery root is shown,
 * and the music comes last because a missing source ends the method.
 */
#include "fx/FogController.h"
#include "game_core/progress_keys.h"

#include "platform/reflection.h"
#include "platform/render/render_settings.h"
#include "platform/world.h"

namespace ls {

namespace {
constexpr std::string_view kMusicKey = progress_keys::Music;
}

template <>
const EnumTable<EnvironmentType>& enum_table<EnvironmentType>() {
    using E = EnvironmentType;
    // Static because the function returns a reference to it.
    static const EnumTable<E> t{
        {{"City", E::City}, {"Desert", E::Desert}, {"Subway", E::Subway}, {"Beach", E::Beach}}};
    return t;
}

void FogController::reflect(TypeBuilder<FogController>& t) {
    t.field("environment", &FogController::environment)
        .field("Env_", &FogController::Env_)
        .field("fogStartDistance", &FogController::fogStartDistance)
        .field("fogEndDistance", &FogController::fogEndDistance)
        .field("fogColor", &FogController::fogColor)
        .field("BGM", &FogController::BGM)
        .field("SuggestedBgm", &FogController::SuggestedBgm);
}

void FogController::on_start() {
    RenderSettings& fog = render_settings();
    fog.fog = true;
    fog.fog_start = fogStartDistance;
    fog.fog_end = fogEndDistance;
    fog.fog_color = fogColor;

    int index = static_cast<int>(environment);
    // Checks both the enum's range and the list's length, so a short `Env_` is skipped. Roots of
    // the other environments are not hidden here; the scene has to keep them inactive.
    if (index >= 0 && index <= 3 && index < static_cast<int>(Env_.size()))
        if (SceneObject* root = Env_[index].get()) root->set_active(true);

    AudioSource* music = BGM.get();
    if (!music) return;
    // The clip is set before the setting is read, so play() starts the suggested one. A stored
    // value other than 0 or 1 leaves the source's playing state to itself.
    music->set_clip(SuggestedBgm);
    int on = prefs().get_int(kMusicKey);
    if (on == 1)
        music->play();
    else if (on == 0)
        music->stop();
}

}  // namespace ls
