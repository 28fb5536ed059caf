// Carried by walking characters; it reacts to nothing (its contact handler is empty).
#pragma once

#include "platform/component.h"

namespace ls {

class CharacterCollission : public Component {
  public:
    void on_contact(const Contact&) override {}
};

}  // namespace ls
