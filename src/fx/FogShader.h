// Screen-space fog: the own camera renders a depth texture and passes every image through a fog
// material fed with the fog colour.
#pragma once

#include <memory>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/render/material.h"

namespace ls {

template <class T>
struct TypeBuilder;

class FogShader : public Component {
  public:
    static constexpr const char* kFogColor = "_FogColor";

    /// Full-screen fog material (its shader reads the depth texture and "_FogColor").
    std::shared_ptr<Material> _mat;
    Color _fogColor;

    void on_enable() override;
    void on_disable() override;
    void on_start() override;
    void on_frame() override;

    static void reflect(TypeBuilder<FogShader>& t);
};

}  // namespace ls
