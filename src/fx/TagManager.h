// Holds the tag names of the player, its collider, the park and the game-over volume for
// others to read.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class TagManager : public Component {
  public:
    /// The tag manager started last.
    static Instance<TagManager> instance;

    std::string Player = "Player";
    std::string PlayerCollider = "PlayerCollider";
    std::string Park = "Park";
    std::string GameOver = "GameOver";

    void on_start() override;

    static void reflect(TypeBuilder<TagManager>& t);
};

}  // namespace ls
