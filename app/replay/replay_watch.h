// ReplayWatch: the win and fail panels' "Watch replay" button. Watch() plays the replay of the
// mission just finished in a window of its own (the game itself stays on its panel, its saved
// progress untouched); without a window, or before any replay was written, it says so in the log.
#pragma once

#include <functional>
#include <string>

#include "platform/component.h"

namespace ls {

template <class T>
struct TypeBuilder;
class TypeRegistry;

class ReplayWatch : public Component {
  public:
    /// Plays the last mission's replay (bound to the panel's button).
    void Watch();
    static void reflect(TypeBuilder<ReplayWatch>& t);

    /// Starts the viewer on a replay file; none: our own executable in a window of its own.
    /// Tests replace it. Returns whether it started.
    static std::function<bool(const std::string& file)>& launcher();
};

void register_replay_types(TypeRegistry& r);

}  // namespace ls
