// Shows or hides its own object a set time after each activation (a popup that hides itself).
#pragma once

#include "platform/component.h"
#include "platform/enum_table.h"

namespace ls {

template <class T>
struct TypeBuilder;

class SetActiveStatus : public Component {
  public:
    enum class ActiveStatus { Active = 0, DeActive = 1 };

    ActiveStatus activeStatus = ActiveStatus::Active;
    /// Seconds of scaled time after each enabling.
    float Delay = 0;

    void on_enable() override;

    static void reflect(TypeBuilder<SetActiveStatus>& t);

  private:
    Sequence ApplyAfterDelay();
};

template <>
const EnumTable<SetActiveStatus::ActiveStatus>& enum_table<SetActiveStatus::ActiveStatus>();

}  // namespace ls
