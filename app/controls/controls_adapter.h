// ControlsAdapter: gives a mission scene the player's scope and aim when its data has none. At
// each scene load, for every active level set-up (`Levels`) it finds: a Scope on the main camera
// (zoom steps from the camera's own field of view) that the set-up's `scope` control toggles,
// and a SwipeAim on its `swipe` control that turns the camera's parent and tilts the camera.
// Scenes that place their own Scope or SwipeAim keep them as authored.
#pragma once

#include <string>

#include "platform/engine_system.h"

namespace ls {

class World;

class ControlsAdapter : public EngineSystem {
  public:
    explicit ControlsAdapter(World& world) : world_(world) {}
    /// The registered type of the mission's level set-up, with object fields "scope", "swipe".
    std::string setup_type = "Levels";
    void scene_loaded() override;

  private:
    World& world_;
};

/// Adds the adapter and the window's control requests to a world (make_world does it for every
/// run).
void install_control_services(World& world);

}  // namespace ls
