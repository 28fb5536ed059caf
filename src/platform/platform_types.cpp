/*
 * Hands the engine's component and asset types to a TypeRegistry, in five batches of template
 * arguments: scene basics, UI widgets, audio, rendering and animation. The function keeps no state
 * of its own, so what a repeated call does rests entirely on add_all. A new platform type has to
 * join one of these lists, with its header included above, before this function will register it.
 */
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
#include "platform/ui_logo.h"
#include "platform/ui_slider.h"
#include "platform/ui_symbol.h"
#include "platform/ui_text.h"
#include "platform/ui_theme.h"
#include "platform/ui_toggle.h"

namespace ls {

void register_platform_types(TypeRegistry& r) {
    // Each add_all call takes a whole batch; the split into calls follows the kinds of type.
    r.add_all<SceneEvent, Texture, Sprite>();
    // UI widgets
    r.add_all<AnchoredRect, Canvas, OpacityGroup, Text, Image, Button, Toggle, Slider, UiLogo,
              UiSymbol, UiTheme>();
    // Audio
    r.add_all<AudioClip, AudioMixer, AudioSource>();
    // Rendering data
    r.add_all<Material, MeshRenderer, SkinnedMeshRenderer, Light, BlobShadow, Camera,
              ParticleEffect, SceneRenderSettings, ModelVariant>();
    // Animation
    r.add_all<AnimatorController, Animator>();
}

}  // namespace ls
