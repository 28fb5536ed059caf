// ModelVariant: gives each copy of a template one of several looks of the same model, chosen
// from the copy's name and place (never from the game's random source, so a run's rules and
// replays are untouched):
//
//   { "type": "ModelVariant", "fields": { "models": ["civilian_0", "civilian_1"] } }
//
// On creation every renderer below the object that draws a node of one of `models` is pointed
// at the same node of the chosen one.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"

namespace ls {

template <class T>
struct TypeBuilder;

class ModelVariant : public Component {
  public:
    /// The looks to choose from; each carries the same node names.
    std::vector<std::string> models;
    /// The chosen entry of `models` (set on creation).
    int chosen = -1;

    void on_create() override;
    static void reflect(TypeBuilder<ModelVariant>& t);
};

}  // namespace ls
