// Assets: named, shared resources described in data (materials, textures, clips, sprites...).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace ls {

struct TypeInfo;

/// Base of every asset type. Assets are shared by name; scene fields hold `std::shared_ptr<T>`.
class Asset {
  public:
    virtual ~Asset() = default;
    const std::string& name() const { return name_; }
    const TypeInfo& type() const { return *type_; }
    /// Called once after its fields are loaded (e.g. to synthesise a clip or texture).
    virtual void on_loaded() {}

  private:
    friend class AssetLibrary;
    std::string name_;
    const TypeInfo* type_ = nullptr;
};

/// Every asset known to the world, by name (names are unique across types).
class AssetLibrary {
  public:
    /// The asset of that name, or null.
    std::shared_ptr<Asset> find(const std::string& name) const;
    template <class T>
    std::shared_ptr<T> find_as(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(find(name));
    }
    /// Adds (or replaces) an asset under `name`.
    void add(const std::string& name, std::shared_ptr<Asset> asset, const TypeInfo* type);
    /// Every asset of type T, by name.
    template <class T>
    std::map<std::string, std::shared_ptr<T>> all_of() const {
        std::map<std::string, std::shared_ptr<T>> out;
        for (auto& [n, a] : assets_)
            if (auto t = std::dynamic_pointer_cast<T>(a)) out[n] = t;
        return out;
    }
    size_t size() const { return assets_.size(); }

  private:
    std::map<std::string, std::shared_ptr<Asset>> assets_;
};

}  // namespace ls
