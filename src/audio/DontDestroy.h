// The music holder: one persistent source that takes the menu or gameplay clip as those scenes
// load, and the Play button's sound, which keeps sounding through the scene change.
#pragma once

#include <memory>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class AudioClip;
class AudioSource;

class DontDestroy : public Component {
  public:
    /// The live music holder.
    static Instance<DontDestroy> instance;

    std::shared_ptr<AudioClip> MainMenuClip;
    std::shared_ptr<AudioClip> GamePlayClip;
    /// Played by the main menu's Play button.
    Ref<AudioSource> PlayBtnSound;
    /// The source on this object, taken again at each use.
    Ref<AudioSource> audioSource;

    void on_start() override;
    void on_scene_loaded() override;

    static void reflect(TypeBuilder<DontDestroy>& t);
};

}  // namespace ls
