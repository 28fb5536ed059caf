// Dresses the player's model in the skins of the model selected in the character store.
#pragma once

#include <memory>
#include <vector>

#include "platform/component.h"

namespace ls {

template <class T>
struct TypeBuilder;
template <class T>
struct FieldBuilder;
class Material;
class Texture;

/// The three textures of one store model, in the store's model order.
struct PlayerSkins {
    std::shared_ptr<Texture> SkinTexture;
    std::shared_ptr<Texture> HelmatTexture;
    std::shared_ptr<Texture> BikeTexture;

    static void reflect(FieldBuilder<PlayerSkins>& f);
};

class UpgradePlayerStat : public Component {
  public:
    /// Shared materials: every object that uses one changes with it.
    std::shared_ptr<Material> SkinMaterial;
    std::shared_ptr<Material> HelmatMaterial;
    std::shared_ptr<Material> BikeMaterial;
    /// Indexed by the store's model index.
    std::vector<PlayerSkins> playerSkins;
    /// The index applied, copied from "EquipedItem".
    int UpgradeValue = 0;

    void on_start() override;

    static void reflect(TypeBuilder<UpgradePlayerStat>& t);
};

}  // namespace ls
