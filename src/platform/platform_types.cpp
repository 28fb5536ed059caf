#include "platform/platform_types.h"

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/canvas_group.h"
#include "platform/model/model_variant.h"
#include "platform/rect_transform.h"
#include "platform/reflection.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/scene_render_settings.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/scene_event.h"
#include "platform/texture.h"
#include "platform/ui_button.h"
#include "platform/ui_canvas.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"
#include "platform/ui_toggle.h"

namespace ls {

void register_platform_types(TypeRegistry& r) {
    r.add<SceneEvent>("SceneEvent");
    r.add_asset<Texture>("Texture");
    r.add_asset<Sprite>("Sprite");
    // UI widgets
    r.add<AnchoredRect>("AnchoredRect");
    r.add<Canvas>("Canvas");
    r.add<OpacityGroup>("OpacityGroup");
    r.add<Text>("Text");
    r.add<Image>("Image");
    r.add<Button>("Button");
    r.add<Toggle>("Toggle");
    r.add<Slider>("Slider");
    // Audio
    r.add_asset<AudioClip>("AudioClip");
    r.add_asset<AudioMixer>("AudioMixer");
    r.add<AudioSource>("AudioSource");
    // Rendering data
    r.add_asset<Material>("Material");
    r.add<MeshRenderer>("MeshRenderer");
    r.add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    r.add<Light>("Light");
    r.add<BlobShadow>("BlobShadow");
    r.add<Camera>("Camera");
    r.add<ParticleEffect>("ParticleEffect");
    r.add<SceneRenderSettings>("SceneRenderSettings");
    r.add<ModelVariant>("ModelVariant");
    // Animation
    r.add_asset<AnimatorController>("AnimatorController");
    r.add<Animator>("Animator");
}

}  // namespace ls
