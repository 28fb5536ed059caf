/*
 * Steps through a list of cameras, switching the old one off and the next one on, and keeps the
 * label in line with the current index. Enabling and disabling the component adds it to and
 * removes it from the world's registry.
 */
#include "cameras/CameraIndexChange.h"

#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/ui_text.h"
#include "platform/world.h"

namespace ls {

void CameraIndexChange::reflect(TypeBuilder<CameraIndexChange>& t) {
    t.field("cameras", &CameraIndexChange::cameras)
        .field("label", &CameraIndexChange::label)
        .field("viewNames", &CameraIndexChange::viewNames)
        .handler("changeCamera", &CameraIndexChange::changeCamera)
        .handler("ToFirst", &CameraIndexChange::ToFirst);
}

// Ignores an index outside the list and an empty entry, so callers can switch any slot without
// checking it.
void CameraIndexChange::SetCameraActive(int index, bool active) {
    if (index < 0 || index >= static_cast<int>(cameras.size())) return;
    if (Camera* camera = cameras[index].get()) camera->object().set_active(active);
}

// Does no range check of its own: the index must lie within the list.
void CameraIndexChange::LogEnabled(int index) {
    if (Camera* camera = cameras[index].get())
        log_line("Camera with name: " + camera->object().name() + ", is now enabled");
}

void CameraIndexChange::on_enable() {
    world().registry<CameraIndexChange>().add(this);
}

void CameraIndexChange::on_disable() {
    world().registry<CameraIndexChange>().remove(this);
}

void CameraIndexChange::on_start() {
    currentCameraIndex = 0;
    // Switches the whole list off first, so that only the first view is on whatever the scene had
    // active.
    for (size_t i = 0; i < cameras.size(); ++i) SetCameraActive(static_cast<int>(i), false);
    if (cameras.empty()) return;
    SetCameraActive(0, true);
    LogEnabled(0);
    ShowName();
}

void CameraIndexChange::ShowName() {
    if (!label) return;
    size_t i = static_cast<size_t>(currentCameraIndex);
    // A view without a name clears the label, so the previous view's name does not linger.
    label->text = i < viewNames.size() ? viewNames[i] : std::string();
}

void CameraIndexChange::on_frame() {
    if (input().key_c_pressed()) changeCamera();
}

void CameraIndexChange::changeCamera() {
    // With no camera there is nothing to switch to.
    if (cameras.empty()) return;
    ++currentCameraIndex;
    log_line("C button has been pressed. Switching to the next camera");
    // The old camera goes off before the index wraps. With three cameras and index 2, the index
    // becomes 3, camera 2 goes off, then the index wraps to 0.
    SetCameraActive(currentCameraIndex - 1, false);
    if (currentCameraIndex >= static_cast<int>(cameras.size())) currentCameraIndex = 0;
    SetCameraActive(currentCameraIndex, true);
    LogEnabled(currentCameraIndex);
    ShowName();
}

void CameraIndexChange::ToFirst() {
    if (currentCameraIndex == 0 || cameras.empty()) return;
    SetCameraActive(currentCameraIndex, false);
    currentCameraIndex = 0;
    SetCameraActive(0, true);
    ShowName();
}

}  // namespace ls
