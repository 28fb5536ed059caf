// ModelLibrary: models by name from the data folder (models/NAME.glb or models/NAME.gltf),
// each file parsed once per process and shared; CPU data only, so headless runs load them too.
#pragma once

#include <memory>
#include <string>

#include "platform/model/model.h"

namespace ls {

class ModelLibrary {
  public:
    /// The model `name` of `data_dir`, parsed on first ask; throws std::runtime_error naming the
    /// file and what is wrong with it. A .glb of the same name wins over the .gltf.
    static std::shared_ptr<const Model> load(const std::string& data_dir, const std::string& name);
    /// Parses one glTF 2.0 file (.gltf with its buffers, or .glb), uncached.
    static std::shared_ptr<const Model> read_file(const std::string& path);
};

}  // namespace ls
