/*
 * Keeps shared assets in a map keyed by name; adding one stamps its name and type before the
 * pointer is moved in.
 */
#include "platform/asset.h"

namespace ls {

std::shared_ptr<Asset> AssetLibrary::find(const std::string& name) const {
    auto it = assets_.find(name);
    return it == assets_.end() ? nullptr : it->second;
}

void AssetLibrary::add(const std::string& name, std::shared_ptr<Asset> asset,
                       const TypeInfo* type) {
    asset->name_ = name;
    asset->type_ = type;
    assets_[name] = std::move(asset);
}

}  // namespace ls
