/*
 * Ties each effect component's class to the name it is registered under. Scene data gives a
 * component's type as text, so a class has to be added here before that text can lead to it. The
 * headers above are needed because each add is instantiated with the class itself.
 */
#include "fx/fx_types.h"

#include "fx/AutoActive.h"
#include "fx/AutoDestroy.h"
#include "fx/AutoTimeScale.h"
#include "fx/ColorBlinker.h"
#include "fx/Destroy.h"
#include "fx/EffectsContainer.h"
#include "fx/Emission.h"
#include "fx/FogController.h"
#include "fx/FogShader.h"
#include "fx/Invoke.h"
#include "fx/MaterialAlpha.h"
#include "fx/OffsetMaterial.h"
#include "fx/PunchScale_M.h"
#include "fx/RandomTexture.h"
#include "fx/SetActiveStatus.h"
#include "fx/SetActiveStatusMultiObj.h"
#include "fx/SetAlpha.h"
#include "fx/ShotEffects.h"
#include "fx/ShotTracer.h"
#include "fx/SurfaceKind.h"
#include "fx/TagManager.h"
#include "fx/TimeHandler.h"
#include "fx/Tweening.h"
#include "fx/WeaponRecoil.h"
#include "fx/flasher.h"
#include "platform/reflection.h"

namespace ls {

void register_fx_types(TypeRegistry& registry) {
    // The string is separate from the C++ name: renaming a class leaves scene data valid as long
    // as its string stays the same.
    registry.add<SetAlpha>("SetAlpha");
    registry.add<MaterialAlpha>("MaterialAlpha");
    registry.add<ColorBlinker>("ColorBlinker");
    registry.add<flasher>("flasher");
    registry.add<Emission>("Emission");
    registry.add<FogController>("FogController");
    registry.add<FogShader>("FogShader");
    registry.add<AutoActive>("AutoActive");
    registry.add<SetActiveStatus>("SetActiveStatus");
    registry.add<SetActiveStatusMultiObj>("SetActiveStatusMultiObj");
    registry.add<AutoDestroy>("AutoDestroy");
    registry.add<Destroy>("Destroy");
    registry.add<Invoke>("Invoke");
    registry.add<AutoTimeScale>("AutoTimeScale");
    registry.add<TagManager>("TagManager");
    // Declares no reflected fields of its own, so it is registered as a bare marker.
    registry.add<TimeHandler>("TimeHandler");
    registry.add<Tweening>("Tweening");
    registry.add<PunchScale_M>("PunchScale_M");
    registry.add<OffsetMaterial>("OffsetMaterial");
    registry.add<RandomTexture>("RandomTexture");
    registry.add<EffectsContainer>("EffectsContainer");
    // This is the spelling that scene data puts in "type", as in the example in its header.
    registry.add<SurfaceKind>("SurfaceKind");
    registry.add<ShotEffects>("ShotEffects");
    registry.add<ShotTracer>("ShotTracer");
    registry.add<WeaponRecoil>("WeaponRecoil");
}
}  // namespace ls
