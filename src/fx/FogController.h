// Sets up a gameplay scene's environment: linear fog, the environment's scenery root, and its
// background music when music is switched on.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/color.h"
#include "platform/component.h"
#include "platform/enum_table.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

/// The look of a gameplay scene; indexes `FogController::Env_`.
enum class EnvironmentType { City = 0, Desert = 1, Subway = 2, Beach = 3 };
template <>
const EnumTable<EnvironmentType>& enum_table<EnvironmentType>();

class FogController : public Component {
  public:
    EnvironmentType environment = EnvironmentType::City;
    /// Root object of each environment, by `EnvironmentType` value.
    std::vector<Ref<SceneObject>> Env_;
    /// Linear fog range. [world units]
    float fogStartDistance = 0;
    float fogEndDistance = 0;
    Color fogColor;
    Ref<AudioSource> BGM;
    std::shared_ptr<AudioClip> SuggestedBgm;

    void on_start() override;

    static void reflect(TypeBuilder<FogController>& t);
};

}  // namespace ls
