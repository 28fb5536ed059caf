// Data checks of the visual utilities: what a scene must give them that the loader cannot see.
#include <fmt/format.h>

#include "commands/game_commands.h"
#include "fx/Emission.h"
#include "fx/RandomTexture.h"
#include "game_setup.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/scene_object.h"
#include "script_runner.h"

namespace ls {

namespace {

// The renderer is looked up by the kind meshType names, so a mesh object set to skinMesh is
// reported even though it has a renderer. A meshType that is neither value leaves model null and
// ends in the same report.
void check_emission(const std::string& file, const Emission& e, std::vector<std::string>& out) {
    const SceneObject& o = e.object();
    const Renderer* model = nullptr;
    if (e.meshType == Emission::MeshType::Mesh)
        model = o.get_component<MeshRenderer>();
    else if (e.meshType == Emission::MeshType::skinMesh)
        model = o.get_component<SkinnedMeshRenderer>();
    std::string where = file + ": " + o.path() + ": Emission: ";
    if (!model) {
        out.push_back(where + "no renderer of the kind named by meshType on the object");
        return;
    }
    // Valid numbers run from 0 to count - 1: with 2 materials, 0 and 1 pass and 2 is reported. A
    // renderer without materials fails for every number.
    if (e.MaterialNum < 0 || e.MaterialNum >= static_cast<int>(model->material_count()))
        out.push_back(where + fmt::format("MaterialNum {} is not one of the model's {} materials",
                                          e.MaterialNum, model->material_count()));
}

std::vector<std::string> check_fx(const std::string& file,
                                  const std::vector<std::unique_ptr<SceneObject>>& roots) {
    std::vector<std::string> out;
    for (auto& root : roots)
        root->visit([&](SceneObject& o) {
            if (auto* e = o.get_component<Emission>()) check_emission(file, *e, out);
            if (auto* r = o.get_component<RandomTexture>(); r && r->textures.empty())
                out.push_back(file + ": " + o.path() + ": RandomTexture: textures is empty");
        });
    return out;
}

// Runs during static initialisation; the bool is there to give the lambda a variable to
// initialise.
const bool registered = [] {
    scene_checks().push_back(check_fx);
    return true;
}();

}  // namespace

// Adds no command. If this file is linked from a static library, the call to this function is what
// pulls it in, and the registration above with it.
void install_fx_commands(ScriptRunner&) {}

}  // namespace ls
