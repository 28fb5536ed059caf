// Shows or hides a target object a set time after each activation of its own object.
#pragma once

#include "platform/component.h"
#include "platform/enum_table.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class AutoActive : public Component {
  public:
    enum class Status { Active = 0, DeActive = 1 };

    Status activeStatus = Status::Active;
    Ref<SceneObject> TargetObj;
    /// Seconds of scaled time after each enabling.
    float Delay = 0;

    void on_enable() override;

    static void reflect(TypeBuilder<AutoActive>& t);

  private:
    Sequence ApplyAfterDelay();
};

template <>
const EnumTable<AutoActive::Status>& enum_table<AutoActive::Status>();

}  // namespace ls
