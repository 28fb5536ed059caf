// How a ModelPart field is read from data: "model/node", checked at load.
#pragma once

#include "platform/model/model_part.h"
#include "platform/reflection.h"

namespace ls {

template <>
struct CodecFor<ModelPart> {
    static const CodecOps& ops();
};

}  // namespace ls
