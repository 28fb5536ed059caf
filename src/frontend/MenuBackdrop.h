// MenuBackdrop: the 3D view behind a menu's buttons: the scenery of one mode, seen from a camera
// that turns slowly to and fro.
//   { "type": "MenuBackdrop", "fields": { "view": "View", "scenery": ["City", "Desert", "Beach"],
//     "followMode": true, "swing": 12, "period": 50 } }
// With followMode it shows the saved mode's scenery ("SceneNumber"); the mode buttons call Show
// with their mode so the view follows the player's pick.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class MenuBackdrop : public Component {
  public:
    /// The camera's object; it turns about its own up axis.
    Ref<SceneObject> view;
    /// One scenery object per mode, in mode order; only the one shown is active.
    std::vector<Ref<SceneObject>> scenery;
    /// Show the saved mode's scenery (else the first).
    bool follow_mode = false;
    /// How far the view turns either side of where it starts. [degrees, >= 0]
    float swing = 12;
    /// Time of one turn there and back. [real seconds, > 0]
    float period = 50;

    /// Shows the scenery of `mode` (out of range: the first).
    void Show(int mode);

    void on_create() override;
    void on_start() override;
    void on_frame() override;
    static void reflect(TypeBuilder<MenuBackdrop>& t);

  private:
    float start_yaw_ = 0;
    double turned_for_ = 0;
};

}  // namespace ls
