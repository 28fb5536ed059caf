// The aim ray: every physics step a ray along the aiming object's forward axis tints the
// crosshair red on something shootable (layer 13, or tagged "Drone") and white on anything else;
// a ray that hits nothing leaves the tint as it was.
#pragma once

#include <glm/glm.hpp>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class Image;

class RayCast : public Component {
  public:
    /// Longest aim ray. [world units]
    float Range = 2;
    Ref<Image> CrossHair;

    /// The ray of the last step that hit something, for the development view: origin, direction
    /// times Range, and its tint.
    struct DebugRay {
        glm::vec3 origin{0};
        glm::vec3 span{0};
        Color color = Color::white();
        bool shown = false;
    };
    const DebugRay& debug_ray() const { return debug_; }

    /// Lists it in the world's registry<RayCast>() (where the client finds the crosshair).
    void on_enable() override;
    void on_disable() override;
    void on_physics_step() override;
    static void reflect(TypeBuilder<RayCast>& t);

  private:
    void Tint(const Color& c, const glm::vec3& origin, const glm::vec3& direction);
    DebugRay debug_;
};

}  // namespace ls
