// TargetView: keeps the mission's target camera on the first target still standing, so the
// "target view" shows its surroundings whichever level is set up.
//   { "type": "TargetView", "fields": { "follow": "/Views/Target#SmoothFollowCamera" } }
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class SmoothFollowCamera;

class TargetView : public Component {
  public:
    Ref<SmoothFollowCamera> follow;

    void on_frame() override;
    static void reflect(TypeBuilder<TargetView>& t);
};

}  // namespace ls
