/*
 * Applies the equipped model's look when the component starts: the index stored under EquipedItem
 * picks one entry of playerSkins, and its textures go onto the materials. VehicleSelection::Select
 * writes that index, so a choice made in the store takes effect when a component of this type next
 * starts.
 */
#include "store/UpgradePlayerStat.h"

#include <fmt/format.h>

#include "game_core/progress_keys.h"
#include "platform/reflection.h"
#include "platform/render/material.h"
#include "platform/world.h"

namespace ls {

namespace {

// An unset material is skipped, so a scene may fill in just some of the three.
void put_texture(const std::shared_ptr<Material>& material, std::shared_ptr<Texture> texture) {
    if (material) material->set_main_texture(std::move(texture));
}

}  // namespace

void PlayerSkins::reflect(FieldBuilder<PlayerSkins>& f) {
    f.field("SkinTexture", &PlayerSkins::SkinTexture)
        .field("HelmatTexture", &PlayerSkins::HelmatTexture)
        .field("BikeTexture", &PlayerSkins::BikeTexture);
}

void UpgradePlayerStat::on_start() {
    UpgradeValue = prefs().get_int(progress_keys::EquipedItem);
    // The stored index need not fit this scene's list. With 4 entries, 0 to 3 pass, while -1 or 4
    // returns before a material is touched.
    if (UpgradeValue < 0 || UpgradeValue >= static_cast<int>(playerSkins.size())) {
        log_line(
            fmt::format("UpgradePlayerStat: EquipedItem {} has no playerSkins entry (the "
                        "scene has {}); the materials keep their textures",
                        UpgradeValue, playerSkins.size()));
        return;
    }
    const PlayerSkins& skins = playerSkins[UpgradeValue];
    put_texture(SkinMaterial, skins.SkinTexture);
    put_texture(BikeMaterial, skins.BikeTexture);
    put_texture(HelmatMaterial, skins.HelmatTexture);
}

void UpgradePlayerStat::reflect(TypeBuilder<UpgradePlayerStat>& t) {
    t.field("SkinMaterial", &UpgradePlayerStat::SkinMaterial)
        .field("HelmatMaterial", &UpgradePlayerStat::HelmatMaterial)
        .field("BikeMaterial", &UpgradePlayerStat::BikeMaterial)
        .field("playerSkins", &UpgradePlayerStat::playerSkins)
        .field("UpgradeValue", &UpgradePlayerStat::UpgradeValue);
}

}  // namespace ls
