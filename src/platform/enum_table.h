// Value names of the enumerations that scene data and the scenario runner spell by name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ls {

template <class E>
struct EnumTable {
    std::vector<std::pair<std::string_view, E>> values;

    std::optional<E> parse(std::string_view name) const {
        for (auto& [n, v] : values)
            if (n == name) return v;
        return std::nullopt;
    }
    std::string name_of(E e) const {
        for (auto& [n, v] : values)
            if (v == e) return std::string(n);
        return std::to_string(static_cast<long long>(e));
    }
};

/// Specialise for every enumeration used in a reflected field:
///   template <> inline const EnumTable<GameStatus>& enum_table<GameStatus>() {...}
template <class E>
const EnumTable<E>& enum_table();

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    enum_table<E>();
};

}  // namespace ls
