// The car help panel, shown for 10 s on the first vehicle level played.
#pragma once

#include "game_core/progress_keys.h"
#include "mission/OneTimeTutorial.h"

namespace ls {

template <class T>
struct TypeBuilder;

class CarTutorial : public OneTimeTutorial {
  public:
    static void reflect(TypeBuilder<CarTutorial>& t);

  protected:
    std::string_view key() const override { return progress_keys::CarTutorial; }
};

}  // namespace ls
