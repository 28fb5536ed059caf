// The JSON side of reflection: reading and writing reflected values, and the checks that codecs
// share. Sources that read scene data themselves (the scene loader, settings, custom codecs)
// include it; a component's reflect() needs only platform/reflection.h.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "platform/reflection.h"

namespace ls {

/// Reads `m` from scene data with its type's codec.
template <class M>
void read_value(M& m, const Json& j, const LoadContext& c) {
    CodecFor<M>::ops().load(&m, j, c);
}
/// `m` in scene-data form.
template <class M>
Json value_json(const M& m) {
    Json out;
    CodecFor<M>::ops().save(&m, out);
    return out;
}

namespace detail {
/// Longest part of a bad value an error message quotes. [characters]
constexpr size_t kQuoteLimit = 80;
/// `text` cut to kQuoteLimit characters (whole UTF-8 sequences), "..." marking a cut.
std::string clip(std::string_view text);
/// `text` clipped and in double quotes, for messages.
std::string quote(std::string_view text);
/// A value as JSON text, clipped; a long value is never written out in full.
std::string quote_json(const Json& j);
[[noreturn]] void bad_type(const LoadContext& c, const char* expected, const Json& j);
float as_float(const Json& j, const LoadContext& c);
int as_int(const Json& j, const LoadContext& c);
Color parse_color(const Json& j, const LoadContext& c);
SceneObject* resolve_object(const std::string& path, const LoadContext& c);
/// Splits "path#Type" and resolves the path; `type` gets the type name (may be empty).
SceneObject* resolve_component_object(const std::string& ref_text, const LoadContext& c,
                                      std::string& type);
std::string object_path_or_null(const SceneObject* o);
}  // namespace detail

}  // namespace ls
