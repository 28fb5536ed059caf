// Cycles through a list of cameras, exactly one active, on a button or the keyboard key C.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/render/camera.h"

namespace ls {

template <class T>
struct TypeBuilder;

class CameraIndexChange : public Component {
  public:
    /// The cameras to cycle, in order.
    std::vector<Ref<Camera>> cameras;

    void on_start() override;
    void on_frame() override;
    /// Switches to the next camera (after the last: the first).
    void changeCamera();

    /// Index of the active camera.
    int current_index() const { return currentCameraIndex; }

    static void reflect(TypeBuilder<CameraIndexChange>& t);

  private:
    void SetCameraActive(int index, bool active);
    void LogEnabled(int index);

    int currentCameraIndex = 0;
};

}  // namespace ls
