/*
 * Steps a world's tracked particle effects each late frame, prunes the finished ones, and answers
 * render_settings() from a system that of() adds on first use.
 */
#include "platform/render/render_system.h"

#include <algorithm>

#include "platform/render/particle_effect.h"
#include "platform/world.h"

namespace ls {

RenderSystem& RenderSystem::of(World& world) {
    if (RenderSystem* s = world.system<RenderSystem>()) return *s;
    return world.add_system(std::make_unique<RenderSystem>(world));
}

void RenderSystem::track(ParticleEffect& effect) {
    for (auto& e : effects_)
        if (e == &effect) return;
    effects_.emplace_back(&effect);
}

void RenderSystem::late_frame() {
    float dt = world_.time().delta();
    // Indexed because a step may track() another effect and grow the list.
    for (size_t i = 0; i < effects_.size(); ++i)
        if (ParticleEffect* e = effects_[i].get(); e && e->is_active_and_enabled()) e->step(dt);
    std::erase_if(effects_, [](const Ref<ParticleEffect>& e) { return !e || !e->is_alive(); });
}

float RenderSettings::fog_amount(float distance) const {
    if (!fog) return 0;
    // An empty or reversed range is a hard edge instead of a division by zero: start and end 50
    // give 0 at 49 and 1 at 50.
    if (fog_end <= fog_start) return distance >= fog_end ? 1.0f : 0.0f;
    return std::clamp((distance - fog_start) / (fog_end - fog_start), 0.0f, 1.0f);
}

RenderSettings& render_settings() {
    return RenderSystem::of(world()).settings();
}

}  // namespace ls
