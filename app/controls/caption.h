// Caption: a text shown for a sound that matters (a drone approaching, a target escaping) when
// the player's captions are on. It shows while its object's sound plays (or while the object is
// active) near enough to the viewer, or for a while after Flash is called from the scene.
//   { "type": "Caption", "fields": { "text": "Drone approaching", "mode": "WhilePlaying",
//     "range": 60 } }
//   { "call": "/Route#Caption.Flash" }   from a binding, with "mode": "flash"
#pragma once

#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/enum_table.h"

namespace ls {

template <class T>
struct TypeBuilder;

/// When a caption shows.
enum class CaptionMode {
    WhilePlaying,  ///< while an AudioSource on its object plays, within range
    WhileActive,   ///< while its object is active, within range
    Flash          ///< only for `seconds` after Flash
};

class Caption : public Component {
  public:
    std::string text;
    CaptionMode mode = CaptionMode::WhilePlaying;
    /// Farthest distance from the viewer at which it shows; 0: any. [world units, >= 0]
    float range = 0;
    /// How long Flash shows it. [real seconds, > 0]
    float seconds = 3;

    /// Shows the caption for `seconds` from now.
    void Flash();
    /// Whether it shows for a viewer at `viewer` at real time `now`. [seconds]
    bool showing(glm::vec3 viewer, double now) const;

    /// Lists it in the world's registry<Caption>() (what the caption strip reads).
    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<Caption>& t);

  private:
    double flash_until_ = -1;
};

template <>
const EnumTable<CaptionMode>& enum_table<CaptionMode>();

/// One caption to draw: its text and where its source is.
struct ShownCaption {
    std::string text;
    glm::vec3 position{0};
};

/// The captions showing in the current world for a viewer at `viewer`, in scene order, each
/// text once.
std::vector<ShownCaption> shown_captions(glm::vec3 viewer);

}  // namespace ls
