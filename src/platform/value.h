// The argument of a bound handler: nothing, a bool, an int, a float or a string.
#pragma once

#include <string>
#include <variant>

namespace ls {

/// A handler argument as stored in scene data or passed by a widget (a toggle's bool, a slider's
/// float). `std::monostate` means "no argument".
using Value = std::variant<std::monostate, bool, int, float, std::string>;

/// The kinds of argument a bindable handler takes.
enum class ArgKind { None, Bool, Int, Float, String };

/// Converts `v` to the handler's argument kind; false when it cannot (e.g. "abc" to int).
bool coerce_value(const Value& v, ArgKind kind, Value& out);

/// Human-readable text of a value, for diagnostics.
std::string value_text(const Value& v);

}  // namespace ls
