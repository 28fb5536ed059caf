// BlobShadow: a soft dark patch on the ground under an actor, so people, cars and drones sit on
// the ground instead of floating over it. The window client finds the ground below and draws it.
//
//   { "type": "BlobShadow", "fields": { "size": [0.9, 0.9], "follow": "Rig/Hips" } }
#pragma once

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

/// A shadow under its object (or under `follow`), turned with the object's heading.
class BlobShadow : public Component {
  public:
    /// The object whose position the shadow is under (a ragdoll's hips); empty: this object.
    Ref<SceneObject> follow;
    /// Width across the object's right axis and length along its forward axis. [world units, > 0]
    glm::vec2 size{0.9f, 0.9f};
    /// Darkness of the patch's centre at ground level. [Limit: 0-1]
    float opacity = 0.45f;
    /// Height over the ground at which the shadow has faded away. [world units, > 0]
    float fade_height = 8;

    /// The object the shadow is under.
    SceneObject& anchor() { return follow ? *follow : object(); }
    /// Darkness at `height` over the ground: full at the ground, none at `fade_height`.
    float opacity_at(float height) const;

    /// The ground last found under the anchor, kept by whoever draws the shadow so that an
    /// actor standing still (or far off) does not cost a ray every frame. Not saved.
    struct Ground {
        glm::vec3 from{0};  // the anchor's position when the ray was cast
        glm::vec3 point{0};
        glm::vec3 normal{0, 1, 0};
        int frames = 0;  // frames since the ray was cast
        bool hit = false;
        bool known = false;
    };
    Ground ground;

    /// Lists it in the world's registry<BlobShadow>() (what the client draws each frame).
    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<BlobShadow>& t);
};

}  // namespace ls
