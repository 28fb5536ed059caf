// The stores' scenario command and data checks.
//   expect-texture MATERIAL TEXTURE   the material asset's main texture (TEXTURE "none": no
//   texture)
// `--check-data`: every per-item array of a weapon store covers its items, every price label holds
// a number, a character store's model count matches its records, and both open on an item that
// exists.
#include <fmt/format.h>

#include "commands/game_commands.h"
#include "game_setup.h"
#include "platform/render/material.h"
#include "platform/scene_object.h"
#include "platform/ui_text.h"
#include "platform/world.h"
#include "script_runner.h"
#include "store/VehicleSelection.h"
#include "store/playerStoreManager.h"
#include "store/store_common.h"

namespace ls {

namespace {

using Problems = std::vector<std::string>;

// The length of itemSwipe is taken as the number of items, and the other arrays are measured
// against it. Problems are collected rather than thrown, so one pass lists everything wrong with
// the store.
void check_weapon_store(const std::string& where, const playerStoreManager& s, Problems& out) {
    size_t items = s.itemSwipe.size();
    // Only a shortage counts: with 5 items, an array of 4 is reported and one of 6 passes.
    auto covers = [&](const char* field, size_t n) {
        if (n < items)
            out.push_back(fmt::format("{}: {} has {} entries for {} items (itemSwipe)", where,
                                      field, n, items));
    };
    covers("ModelSwipe", s.ModelSwipe.size());
    covers("FirstValues", s.FirstValues.size());
    covers("SecondValues", s.SecondValues.size());
    covers("ThirdValues", s.ThirdValues.size());
    covers("ItemPrices", s.ItemPrices.size());
    covers("ItemPricesImages", s.ItemPricesImages.size());
    // The negative test must come before the cast, which would turn -1 into a huge index. A store
    // with no items reports any arrayIndex.
    if (s.arrayIndex < 0 || static_cast<size_t>(s.arrayIndex) >= items)
        out.push_back(fmt::format("{}: arrayIndex {} is not one of the {} items", where,
                                  s.arrayIndex, items));
    // Stops at the shorter of the two lengths: missing labels were already reported by covers, and
    // labels beyond the last item are not checked.
    for (size_t i = 0; i < s.ItemPrices.size() && i < items; ++i) {
        const Text* label = s.ItemPrices[i].get();
        if (!label)
            out.push_back(fmt::format("{}: ItemPrices[{}] is not set", where, i));
        else if (!store::parse_price(label->text))
            out.push_back(fmt::format("{}: ItemPrices[{}] text \"{}\" is not a whole number", where,
                                      i, label->text));
    }
}

// Stricter than the weapon store: Items must equal the number of ModelSpecs exactly, so a surplus
// on either side is reported.
void check_character_store(const std::string& where, const VehicleSelection& s, Problems& out) {
    if (s.Items != static_cast<int>(s.ModelSpecs.size()))
        out.push_back(fmt::format("{}: Items is {} but ModelSpecs has {} models", where, s.Items,
                                  s.ModelSpecs.size()));
    // Measured against the models present, not against Items, so a wrong Items does not hide or
    // cause an index problem. With 4 models, 0 to 3 pass.
    if (s.arrayIndex < 0 || s.arrayIndex >= static_cast<int>(s.ModelSpecs.size()))
        out.push_back(fmt::format("{}: arrayIndex {} is not one of the {} models", where,
                                  s.arrayIndex, s.ModelSpecs.size()));
    if (s.specsSlider.size() != 3)
        out.push_back(fmt::format("{}: specsSlider needs 3 bars (Speed, Brakes, RoadGrip), has {}",
                                  where, s.specsSlider.size()));
}

// Visits every object below each root. The two ifs are independent, so an object carrying both
// stores gets both checks, told apart by the component name after the # in the message.
Problems check_stores(const std::string& file,
                      const std::vector<std::unique_ptr<SceneObject>>& roots) {
    Problems out;
    for (auto& root : roots)
        root->visit([&](SceneObject& o) {
            std::string where = file + ": " + o.path();
            if (auto* s = o.get_component<playerStoreManager>())
                check_weapon_store(where + "#playerStoreManager", *s, out);
            if (auto* s = o.get_component<VehicleSelection>())
                check_character_store(where + "#VehicleSelection", *s, out);
        });
    return out;
}

const bool registered = [] {
    scene_checks().push_back(check_stores);
    return true;
}();

}  // namespace

void install_store_commands(ScriptRunner& runner) {
    (void)registered;
    // Takes exactly two arguments. A failed comparison names the texture found, so the scenario's
    // author sees what to expect instead.
    runner.add_command("expect-texture",
                       {2, 2, false, [](ScriptRunner& r, const ScriptLine& l) {
                            auto material = r.world().assets().find_as<Material>(l.args[0]);
                            if (!material) ScriptRunner::fail("no material named " + l.args[0]);
                            const auto& texture = material->main_texture;
                            // A material without a texture reads as "none", which lets the same
                            // exact, case-sensitive comparison cover both forms of the command.
                            std::string got = texture ? texture->name() : "none";
                            if (got != l.args[1]) ScriptRunner::fail("its main texture is " + got);
                        }});
}

}  // namespace ls
