// Shows or hides a list of objects a set time after each activation of its own object.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/enum_table.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class SetActiveStatusMultiObj : public Component {
  public:
    enum class ObjActiveStatus { Active = 0, DeActive = 1 };

    ObjActiveStatus activeStatus = ObjActiveStatus::Active;
    /// Seconds of scaled time after each enabling.
    float Delay = 0;
    std::vector<Ref<SceneObject>> Obj;

    void on_enable() override;

    static void reflect(TypeBuilder<SetActiveStatusMultiObj>& t);

  private:
    Sequence ApplyAfterDelay();
};

template <>
const EnumTable<SetActiveStatusMultiObj::ObjActiveStatus>&
enum_table<SetActiveStatusMultiObj::ObjActiveStatus>();

}  // namespace ls
