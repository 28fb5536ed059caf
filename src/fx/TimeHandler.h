// A scene marker with a single-instance field that nothing assigns; it has no behaviour.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

class TimeHandler : public Component {
  public:
    /// Never assigned: always reads empty.
    static Instance<TimeHandler> instance;
};

}  // namespace ls
