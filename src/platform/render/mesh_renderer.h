// MeshRenderer: a plain model, one primitive mesh with its materials.
//
//   { "type": "MeshRenderer", "fields": { "mesh": "Capsule", "size": [0.6, 1.8, 0.6],
//     "offset": [0, 0.9, 0], "materials": ["SoldierSkin"] } }
#pragma once

#include "platform/render/renderer.h"

namespace ls {

template <class T>
struct TypeBuilder;

/// A plain model; draws `mesh` at its object.
class MeshRenderer : public Renderer {
  public:
    /// Lists it in the world's registry<MeshRenderer>() (what the client draws each frame).
    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<MeshRenderer>& t);
};

}  // namespace ls
