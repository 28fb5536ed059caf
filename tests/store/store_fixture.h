// Small store screens built from code, loaded at a chosen build position over the shipped data.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/reflection.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"
#include "store/VehicleSelection.h"
#include "store/playerStoreManager.h"
#include "support/harness.h"

namespace ls::test {

/// Weapon store build position when opened from the main menu.
inline constexpr int kMainMenu = 1;
/// Character store build position.
inline constexpr int kCharacterStore = 3;

/// A store scene with `fields` set on its store component (the last object's first), each one
/// replacing the fixture's own value of that name.
inline std::string with_store_fields(const std::string& json, const Json& fields) {
    // Relies on the store object being the last in the scene and the store component being its
    // first. Keep that order when extending the fixtures.
    Json scene = Json::parse(json);
    // The merge is shallow: a given array replaces the whole old array, and a name the fixture
    // does not set is added. For example, {"arrayIndex": 3} adds a field, while {"ThirdValues":
    // [1, 2]} shortens a list.
    scene["objects"].back()["components"][0]["fields"].update(fields);
    return scene.dump();
}

/// A weapon store with one item per price label text; property values are 10*i, 20*i, 30*i.
inline std::string weapon_store_json(const std::vector<std::string>& prices,
                                     const Json& store_fields = Json::object()) {
    // Each string collects one JSON list, and all of them grow by one entry per price. Entry i in
    // every list therefore belongs to item i, which is how the store matches items, models, values
    // and labels.
    std::string items, models, labels, tags, first, second, third, item_refs, model_refs;
    for (size_t i = 0; i < prices.size(); ++i) {
        // Empty before the first entry, so the joined lists have no stray comma and no prices give
        // empty arrays.
        std::string sep = i ? ", " : "";
        // The price text is pasted into the JSON unescaped, so it must not contain quotes or
        // backslashes. A comma or blanks are fine, as in "1,500" or " 250 ".
        items += fmt::format(
            R"({}{{ "name": "Item{}", "children": [
                 {{ "name": "Price", "components": [ {{ "type": "Text", "fields": {{ "text": "{}" }} }} ] }},
                 {{ "name": "Tag" }} ] }})",
            sep, i, prices[i]);
        models += fmt::format(R"({}{{ "name": "Model{}" }})", sep, i);
        // References are scene paths and must match the names built above. A plain path means the
        // object itself, while a suffix such as #Text picks a component on it.
        item_refs += fmt::format(R"({}"/Items/Item{}")", sep, i);
        model_refs += fmt::format(R"({}"/Models/Model{}")", sep, i);
        labels += fmt::format(R"({}"/Items/Item{}/Price#Text")", sep, i);
        tags += fmt::format(R"({}"/Items/Item{}/Tag")", sep, i);
        // Item 2 gets 20, 40 and 60. The three values differ for every item but item 0, so a
        // slider fed from the wrong list is noticed.
        first += fmt::format("{}{}", sep, 10 * i);
        second += fmt::format("{}{}", sep, 20 * i);
        third += fmt::format("{}{}", sep, 30 * i);
    }
    // The range is wide enough for the property values: with five items the largest is 30 * 4 =
    // 120.
    std::string slider = R"({ "type": "Slider", "fields": { "minValue": 0, "maxValue": 1000 } })";
    // Doubled braces come out as JSON braces, and single ones are the named arguments below. The
    // two message panels start inactive, so a test that finds one shown knows the store opened it.
    // The buttons are bare objects without a Button component, so tests call the store's methods
    // directly instead of clicking.
    std::string json = fmt::format(
        R"({{ "name": "WeaponStoreFixture", "objects": [
      {{ "name": "Items", "children": [ {items} ] }},
      {{ "name": "Models", "children": [ {models} ] }},
      {{ "name": "First", "components": [ {slider} ] }},
      {{ "name": "Second", "components": [ {slider} ] }},
      {{ "name": "Third", "components": [ {slider} ] }},
      {{ "name": "Cash", "components": [ {{ "type": "Text" }} ] }},
      {{ "name": "Buy" }}, {{ "name": "Select" }}, {{ "name": "Selected" }},
      {{ "name": "ConfirmBuy", "active": false }}, {{ "name": "NEC", "active": false }},
      {{ "name": "Next" }}, {{ "name": "Prev" }}, {{ "name": "Video" }},
      {{ "name": "Click", "components": [ {{ "type": "AudioSource" }} ] }},
      {{ "name": "Store", "components": [ {{ "type": "playerStoreManager", "fields": {{
          "itemSwipe": [{item_refs}], "ModelSwipe": [{model_refs}],
          "FirstProperty": "/First#Slider", "SecondProperty": "/Second#Slider",
          "ThirdProperty": "/Third#Slider",
          "FirstValues": [{first}], "SecondValues": [{second}], "ThirdValues": [{third}],
          "ItemPrices": [{labels}], "ItemPricesImages": [{tags}],
          "buy_button": "/Buy", "select_button": "/Select", "selected_button": "/Selected",
          "ConfirmBuy": "/ConfirmBuy", "NECMessage": "/NEC",
          "next_button": "/Next", "prev_button": "/Prev", "VideoButton": "/Video",
          "totalCashText": "/Cash#Text", "BtnClickSound": "/Click#AudioSource" }} }} ] }} ] }})",
        fmt::arg("items", items), fmt::arg("models", models), fmt::arg("slider", slider),
        fmt::arg("item_refs", item_refs), fmt::arg("model_refs", model_refs),
        fmt::arg("first", first), fmt::arg("second", second), fmt::arg("third", third),
        fmt::arg("labels", labels), fmt::arg("tags", tags));
    // Overrides go in last, so a caller's value wins over everything set above.
    return with_store_fields(json, store_fields);
}

/// A character store with one model per price; ratings are given per model.
struct Model {
    // Written to the store as Speed, Brakes and RoadGrip, in this order.
    float speed, brakes, grip;
    int price;
};
inline std::string character_store_json(const std::vector<Model>& models,
                                        const Json& store_fields = Json::object()) {
    // Needs at least one model: the display material uses FixtureSkin0, and an empty asset list
    // would leave a leading comma that fails to parse.
    std::string specs, assets;
    for (size_t i = 0; i < models.size(); ++i) {
        std::string sep = i ? ", " : "";
        // The texture name ends in the model's index and has to match the asset created for that
        // index just below.
        specs += fmt::format(
            R"({}{{ "Speed": {}, "Brakes": {}, "RoadGrip": {}, "Price": {}, "SkinTexture": "FixtureSkin{}" }})",
            sep, models[i].speed, models[i].brakes, models[i].grip, models[i].price, i);
        // Red rises by 0.1 per model, so model 3 gets 0.3 and neighbouring skins are different
        // textures in colour as well as in name.
        assets += fmt::format(
            R"({}{{ "type": "Texture", "name": "FixtureSkin{}", "fields": {{ "width": 4, "height": 4, "colorA": [{}, 0, 0, 1] }} }})",
            sep, i, 0.1 * static_cast<double>(i));
    }
    // Bars start empty, so a fill above 0 was written by the store.
    std::string bar = R"({ "type": "Image", "fields": { "fillAmount": 0 } })";
    // Items is filled from the number of models, so the count and ModelSpecs agree unless a caller
    // overrides one of them. RewardedCoins is 50, the amount the rewarded-video tests add to the
    // balance. Next, Previous and Play carry Button components here, which lets tests read whether
    // they are interactable.
    std::string json = fmt::format(
        R"({{ "name": "CharacterStoreFixture", "assets": [ {assets},
          {{ "type": "Material", "name": "FixtureDisplay", "fields": {{ "mainTexture": "FixtureSkin0" }} }} ],
      "objects": [
      {{ "name": "Bars", "children": [
          {{ "name": "Speed", "components": [ {bar} ] }},
          {{ "name": "Brakes", "components": [ {bar} ] }},
          {{ "name": "Grip", "components": [ {bar} ] }} ] }},
      {{ "name": "Cash", "components": [ {{ "type": "Text" }} ] }},
      {{ "name": "Price", "components": [ {{ "type": "Text" }} ] }},
      {{ "name": "Hud", "children": [
          {{ "name": "Buy" }}, {{ "name": "Select" }}, {{ "name": "PriceBG" }},
          {{ "name": "Next", "components": [ {{ "type": "Button" }} ] }},
          {{ "name": "Previous", "components": [ {{ "type": "Button" }} ] }},
          {{ "name": "Play", "components": [ {{ "type": "Button" }} ] }} ] }},
      {{ "name": "Gun" }},
      {{ "name": "ConfirmBuy", "active": false }}, {{ "name": "NEC", "active": false }},
      {{ "name": "PermissionForAd", "active": false }},
      {{ "name": "CheckInternet", "active": false }},
      {{ "name": "Rewarded", "active": false }},
      {{ "name": "Store", "components": [ {{ "type": "VehicleSelection", "fields": {{
          "UseLoading": "no", "RewardedCoins": 50, "SkinMaterial": "FixtureDisplay", "ModelSpecs": [ {specs} ], "Items": {count},
          "specsSlider": [ "/Bars/Speed#Image", "/Bars/Brakes#Image", "/Bars/Grip#Image" ],
          "totalCashText": "/Cash#Text", "PriceText": "/Price#Text",
          "buyButton": "/Hud/Buy", "selectButton": "/Hud/Select", "priceBG": "/Hud/PriceBG",
          "nextButton": "/Hud/Next", "previousButton": "/Hud/Previous",
          "Play": "/Hud/Play#Button", "hud": "/Hud", "gun": "/Gun",
          "ConfirmBuy": "/ConfirmBuy", "NECMessage": "/NEC",
          "PermissionForAd": "/PermissionForAd", "CheckInternet": "/CheckInternet",
          "youAreRewarded": "/Rewarded" }} }} ] }} ] }})",
        fmt::arg("assets", assets), fmt::arg("bar", bar), fmt::arg("specs", specs),
        fmt::arg("count", models.size()));
    return with_store_fields(json, store_fields);
}

/// `json` with `objects` (a comma-separated list of objects) added at the front of its scene.
inline std::string with_objects(const std::string& json, const std::string& objects) {
    // Adding at the front keeps the store object last, so with_store_fields still finds it
    // afterwards.
    Json scene = Json::parse(json);
    // The brackets turn the bare list into a JSON array, so one object or several can be passed.
    Json added = Json::parse("[" + objects + "]");
    auto& list = scene["objects"];
    list.insert(list.begin(), added.begin(), added.end());
    return scene.dump();
}

/// Five models; model i costs 100 * i.
inline std::vector<Model> five_models() {
    // Within a model the three ratings differ, so a bar showing the wrong rating does not go
    // unnoticed. Model 0 is free.
    return {{40, 30, 20, 0},
            {55, 45, 35, 100},
            {70, 60, 50, 200},
            {85, 75, 65, 300},
            {100, 90, 80, 400}};
}
/// Five weapons; weapon i costs 100 * i.
inline std::vector<std::string> five_prices() {
    // Prices are text because the weapon store reads them from its labels, unlike the integer
    // prices of the character store.
    return {"0", "100", "200", "300", "400"};
}

// Shared base of the store tests. GoogleTest builds a new fixture for each test, so each one
// begins with its own harness and temporary directory. The usual order is to save preferences,
// open a store, then call it and look at objects, texts and preferences.
struct StoreTest : ::testing::Test {
    Harness h{Harness::shipped_data()};
    TempDir dir;

    /// Loads `json` as if it were the scene at build position `index`, and starts it.
    void open(int index, const std::string& json) {
        // The file name depends on the index alone, so opening the same position again uses the
        // same name.
        std::string path = dir.write("fixture_" + std::to_string(index) + ".json", json);
        // The last log line is read only when the load fails. The assertion then leaves this
        // helper before the step, but not the calling test.
        ASSERT_TRUE(h.world().load_scene_file_now(path, index)) << h.log().back();
        // The first step lets the components start; without it the store would not yet have filled
        // its labels and panels.
        h.step();
    }
    void open_weapons(const std::vector<std::string>& prices = five_prices(),
                      const Json& fields = Json::object()) {
        open(kMainMenu, weapon_store_json(prices, fields));
    }
    void open_characters(const std::vector<Model>& models = five_models(),
                         const Json& fields = Json::object()) {
        open(kCharacterStore, character_store_json(models, fields));
    }
    // Both stores sit at /Store, so use the accessor that matches the store opened last. Fetch the
    // reference again after another scene is opened.
    playerStoreManager& weapons() { return h.get<playerStoreManager>("/Store"); }
    VehicleSelection& characters() { return h.get<VehicleSelection>("/Store"); }
    PrefsStore& prefs() { return h.world().prefs(); }
    // Looks at the whole hierarchy: an active object under an inactive parent counts as not shown.
    bool shown(const std::string& path) { return h.at(path).active_in_hierarchy(); }
    bool interactable(const std::string& path) { return h.get<Button>(path).interactable; }
    std::string text(const std::string& path) { return h.get<Text>(path).text; }
};

}  // namespace ls::test
