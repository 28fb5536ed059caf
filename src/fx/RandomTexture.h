// Gives its model one texture picked at random from a list when it starts.
#pragma once

#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/texture.h"

namespace ls {

template <class T>
struct TypeBuilder;

class RandomTexture : public Component {
  public:
    /// The choices. [Limit: at least one]
    std::vector<std::shared_ptr<Texture>> textures;

    void on_start() override;

    static void reflect(TypeBuilder<RandomTexture>& t);
};

}  // namespace ls
