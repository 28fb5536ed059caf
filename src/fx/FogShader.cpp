#include "fx/FogShader.h"

#include "platform/reflection.h"
#include "platform/render/camera.h"

namespace ls {

void FogShader::reflect(TypeBuilder<FogShader>& t) {
    t.field("_mat", &FogShader::_mat).field("_fogColor", &FogShader::_fogColor);
}

// The camera copies each rendered image through the material while this effect is enabled.
void FogShader::on_enable() {
    if (auto* camera = get_component<Camera>()) camera->post_material = _mat;
}

void FogShader::on_disable() {
    if (auto* camera = get_component<Camera>(); camera && camera->post_material == _mat)
        camera->post_material = nullptr;
}

void FogShader::on_start() {
    if (auto* camera = get_component<Camera>()) camera->depth_texture = true;
}

void FogShader::on_frame() {
    if (_mat) _mat->set_color(kFogColor, _fogColor);
}

}  // namespace ls
