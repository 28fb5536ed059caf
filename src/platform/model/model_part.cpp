/*
 * Converts between "model/node" strings in scene data and ModelPart values. The codec's reader
 * checks the text and the data folder, then passes both halves to resolve_model_part, which
 * ModelVariant also calls to repoint a part that is already loaded.
 */
#include "platform/model/model_part.h"

#include <stdexcept>

#include "platform/codecs.h"
#include "platform/model/model_library.h"
#include "platform/model/model_part_codec.h"
#include "platform/scene_loader.h"

namespace ls {

void resolve_model_part(ModelPart& part, const std::string& data_dir, const std::string& model,
                        const std::string& node) {
    auto source = ModelLibrary::load(data_dir, model);
    const ModelMesh* mesh = source->part(node);
    if (!mesh) throw std::runtime_error("model \"" + model + "\" has no node \"" + node + "\"");
    // The part is written only after both lookups succeed, so a missing node leaves it as it was.
    // ModelVariant counts on this when it logs the error and carries on.
    part.model = model;
    part.node = node;
    part.source = std::move(source);
    part.mesh = mesh;
}

namespace {

void load_model_part(ModelPart& m, const Json& j, const LoadContext& c) {
    if (j.is_null()) {
        m = ModelPart{};
        return;
    }
    if (!j.is_string()) c.fail("expected \"model/node\", got " + j.dump());
    const std::string text = j.get<std::string>();
    // Splits at the first slash: "soldier/Chest" gives slash 7, model "soldier" and node "Chest",
    // while "a/b/c" gives node "b/c".
    const size_t slash = text.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == text.size())
        c.fail("expected \"model/node\", got \"" + text + "\"");
    if (!c.templates || c.templates->data_dir().empty())
        c.fail("models need the data folder; none is set");
    try {
        resolve_model_part(m, c.templates->data_dir(), text.substr(0, slash),
                           text.substr(slash + 1));
    } catch (const std::runtime_error& e) {
        c.fail(e.what());
    }
}

}  // namespace

const CodecOps& CodecFor<ModelPart>::ops() {
    static const CodecOps ops{"model part", false,
                              [](void* m, const Json& j, const LoadContext& c) {
                                  load_model_part(*static_cast<ModelPart*>(m), j, c);
                              },
                              [](const void* m, Json& out) {
                                  const auto& part = *static_cast<const ModelPart*>(m);
                                  // An unset part is written as null, which load_model_part reads
                                  // back as an empty part.
                                  out = part.model.empty() ? Json(nullptr) : Json(part.text());
                              }};
    return ops;
}

}  // namespace ls
