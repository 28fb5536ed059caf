// How a ModelPart field is read from data: "model/node", checked at load.
#pragma once

#include "platform/model/model_part.h"
#include "platform/reflection.h"

namespace ls {

namespace detail {
void load_model_part(ModelPart& m, const Json& j, const LoadContext& c);
}

template <>
struct Codec<ModelPart> {
    static constexpr const char* name = "model part";
    static constexpr bool scalar = false;
    static void load(ModelPart& m, const Json& j, const LoadContext& c) {
        detail::load_model_part(m, j, c);
    }
    static Json save(const ModelPart& m) {
        return m.model.empty() ? Json(nullptr) : Json(m.text());
    }
};

}  // namespace ls
