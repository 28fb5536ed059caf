// Cycles through a list of cameras, exactly one active, on a button or the keyboard key C (the
// controller's Y). An empty entry is the view beneath the list: the player's own camera, which is
// never switched off (its object aims and scopes), so the listed views draw over it. A label
// names the view on.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/render/camera.h"

namespace ls {

template <class T>
struct TypeBuilder;
class Text;

class CameraIndexChange : public Component {
  public:
    /// The cameras to cycle, in order.
    std::vector<Ref<Camera>> cameras;
    /// The HUD text naming the view on, and the names by camera index.
    Ref<Text> label;
    std::vector<std::string> viewNames;

    void on_start() override;
    void on_frame() override;
    /// Lists it in the world's registry<CameraIndexChange>(), where the client asks which view is
    /// on.
    void on_enable() override;
    void on_disable() override;
    /// Switches to the next camera (after the last: the first).
    void changeCamera();
    /// Back to the first camera (the player's view) when another one is on.
    void ToFirst();

    /// Index of the active camera.
    int current_index() const { return currentCameraIndex; }

    static void reflect(TypeBuilder<CameraIndexChange>& t);

  private:
    void SetCameraActive(int index, bool active);
    void LogEnabled(int index);
    void ShowName();

    int currentCameraIndex = 0;
};

}  // namespace ls
