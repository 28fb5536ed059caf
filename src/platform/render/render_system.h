// RenderSystem: the world's render settings and the stepping of particle effects. It draws
// nothing: the desktop client reads the scene's renderers, lights, cameras and these settings.
#pragma once

#include <vector>

#include "platform/engine_system.h"
#include "platform/ref.h"
#include "platform/render/render_settings.h"

namespace ls {

class World;
class ParticleEffect;

/// The world's rendering state that is not on components.
class RenderSystem : public EngineSystem {
  public:
    explicit RenderSystem(World& world) : world_(world) {}

    /// The world's render system (added on first use when the world has none).
    static RenderSystem& of(World& world);

    /// Fog, ambient and sky (also reached through render_settings()).
    RenderSettings& settings() { return settings_; }
    /// Steps a particle effect every frame while it is alive (effects call it on play()).
    void track(ParticleEffect& effect);
    /// Effects being stepped.
    size_t tracked_count() const { return effects_.size(); }

    /// Steps the live particle effects on scaled time.
    void late_frame() override;
    /// A new scene starts from the default fog, ambient light and sky.
    void scene_unloading() override { settings_ = RenderSettings{}; }

  private:
    World& world_;
    RenderSettings settings_;
    std::vector<Ref<ParticleEffect>> effects_;
};

}  // namespace ls
