#include "kits/kit_types.h"

#include "platform/reflection.h"

namespace ls {

void register_kit_types(TypeRegistry& r) {
    (void)r;
}

}  // namespace ls
