// One registry of component and asset types: their fields by name and their bindable handlers.
// The scene loader, the UI bindings, the scenario runner and the validator all use it. A
// component's reflect() needs only this header; reading and writing JSON is in platform/codecs.h.
//
//   struct gameManager : Component {
//       float speedMultiplier = 0;
//       Ref<SceneObject> hud;
//       void Pause();
//       static void reflect(TypeBuilder<gameManager>& t) {
//           t.field("speedMultiplier", &gameManager::speedMultiplier)
//            .field("hud", &gameManager::hud)
//            .handler("Pause", &gameManager::Pause);
//       }
//   };
//   registry.add<gameManager>();  // under its class name, "gameManager"
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/asset.h"
#include "platform/binding.h"
#include "platform/color.h"
#include "platform/component.h"
#include "platform/enum_table.h"
#include "platform/ref.h"
#include "platform/value.h"

namespace ls {

using Json = nlohmann::json;

/// A load or validation failure; the message names file, object path and field.
class LoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TemplateLibrary;

/// Where a value is being read from, and how references are resolved once the tree exists.
struct LoadContext {
    std::string file;
    std::string object_path;
    std::string field;
    SceneObject* self = nullptr;  // the object that holds the field (relative paths)
    const AssetLibrary* assets = nullptr;
    const TemplateLibrary* templates = nullptr;
    /// Reference fix-ups, run after every object of the load exists.
    std::vector<std::function<void()>>* fixups = nullptr;
    /// Finds an object by path ("/A/B" absolute, "B/C" or "." or ".." relative to `self`).
    std::function<SceneObject*(const std::string& path, SceneObject* self)> resolve;

    /// "file: /object/path: field: message".
    std::string where() const;
    [[noreturn]] void fail(const std::string& message) const;
    LoadContext with_field(const std::string& f) const {
        LoadContext c = *this;
        c.field = f;
        return c;
    }
    /// Queues `fn` to run once the tree exists; fails immediately when there is no fix-up list.
    void defer(std::function<void()> fn) const;
};

struct FieldInfo {
    std::string name;
    std::string type_name;  // for messages: "int", "array of object reference", ...
    bool scalar = false;    // bool, int, float, string or enum: settable from text
    std::function<void(void* self, const Json&, const LoadContext&)> load;
    std::function<void(const void* self, Json& out)> write;
    /// The field's value in scene-data form (needs platform/codecs.h).
    Json save(const void* self) const;
    /// For object-reference fields: the referenced object, or null.
    std::function<SceneObject*(const void* self)> object;
};

struct HandlerInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Value&)> call;
};

/// Hook bits: which hooks a component type overrides (so frame dispatch skips the rest).
enum HookBits : uint32_t { kHookFrame = 1, kHookPhysics = 2 };

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;
    std::function<std::unique_ptr<Component>()> create_component;
    std::function<std::shared_ptr<Asset>()> create_asset;
    uint32_t hooks = 0;
    /// Dense and unique in the process: the slot of the type in tables indexed by type.
    size_t index = 0;

    const FieldInfo* field(std::string_view n) const;
    const HandlerInfo* handler(std::string_view n) const;
    bool is_component() const { return bool(create_component); }
};

// ---------------------------------------------------------------------------------------------
// Codecs: how one C++ member type is read from and written to scene data. A component source sees
// only the table of a member type's codec; the JSON work behind it is in platform/codecs.cpp.

/// The codec of one member type: its name for messages ("int", "array", ...), whether text can set
/// it (bool, int, float, string or enum), and how a member of it is read and written.
struct CodecOps {
    const char* name = "";
    bool scalar = false;
    std::function<void(void* member, const Json&, const LoadContext&)> load;
    std::function<void(const void* member, Json& out)> save;
};

template <class M, class = void>
struct CodecFor;  // no codec for this member type: add one, or make it a record with reflect()

template <class T>
struct FieldBuilder;

/// Field list of a plain record (`LevelsData`) read from a JSON object.
template <class T>
const std::vector<FieldInfo>& record_fields();

/// The name of a template (a reusable subtree under data/), checked to exist at load.
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
};

namespace detail {
// Codecs of fixed types.
const CodecOps& bool_codec();
const CodecOps& int_codec();
const CodecOps& float_codec();
const CodecOps& string_codec();
const CodecOps& vec_codec(int n);
const CodecOps& color_codec();
const CodecOps& object_ref_codec();
const CodecOps& bindings_codec();
const CodecOps& template_codec();

// Codecs of type families, built from the few type-specific steps they need.
struct EnumSteps {
    std::vector<std::pair<std::string_view, int>> names;
    std::function<int(const void*)> get;
    std::function<void(void*, int)> set;
};
CodecOps enum_codec(EnumSteps steps);
struct ComponentRefSteps {
    /// Sets the reference when the component is of the field's type.
    std::function<bool(void*, Component*)> assign;
    std::function<const Component*(const void*)> get;
    std::function<void(void*)> reset;
};
CodecOps component_ref_codec(ComponentRefSteps steps);
struct AssetRefSteps {
    /// Sets the reference when the asset is of the field's type.
    std::function<bool(void*, const std::shared_ptr<Asset>&)> assign;
    std::function<const Asset*(const void*)> get;
    std::function<void(void*)> reset;
};
CodecOps asset_ref_codec(AssetRefSteps steps);
// Element codecs and record fields are looked up on use: a record may hold an array of itself.
struct ArraySteps {
    const CodecOps& (*element)() = nullptr;
    std::function<size_t(const void*)> size;
    /// Clears, then makes `n` default elements.
    std::function<void(void*, size_t)> reset_to;
    std::function<void*(void*, size_t)> at;
    std::function<const void*(const void*, size_t)> at_const;
};
CodecOps array_codec(ArraySteps steps);
struct MapSteps {
    const CodecOps& (*element)() = nullptr;
    std::function<void(void*)> clear;
    std::function<void*(void*, const std::string&)> slot;
    std::function<void(const void*, const std::function<void(const std::string&, const void*)>&)>
        each;
};
CodecOps map_codec(MapSteps steps);
CodecOps record_codec(const std::vector<FieldInfo>& (*fields)());
}  // namespace detail

template <>
struct CodecFor<bool> {
    static const CodecOps& ops() { return detail::bool_codec(); }
};
template <>
struct CodecFor<int> {
    static const CodecOps& ops() { return detail::int_codec(); }
};
template <>
struct CodecFor<float> {
    static const CodecOps& ops() { return detail::float_codec(); }
};
template <>
struct CodecFor<std::string> {
    static const CodecOps& ops() { return detail::string_codec(); }
};
template <int N>
struct CodecFor<glm::vec<N, float, glm::defaultp>> {
    static const CodecOps& ops() { return detail::vec_codec(N); }
};
template <>
struct CodecFor<Color> {
    static const CodecOps& ops() { return detail::color_codec(); }
};
template <>
struct CodecFor<Ref<SceneObject>> {
    static const CodecOps& ops() { return detail::object_ref_codec(); }
};
template <>
struct CodecFor<Bindings> {
    static const CodecOps& ops() { return detail::bindings_codec(); }
};
template <>
struct CodecFor<TemplateRef> {
    static const CodecOps& ops() { return detail::template_codec(); }
};
/// Enumerations by value name (enum_table) or number.
template <class E>
struct CodecFor<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const CodecOps& ops() {
        static const CodecOps ops = [] {
            detail::EnumSteps steps;
            for (auto& [n, v] : enum_table<E>().values) steps.names.emplace_back(n, int(v));
            steps.get = [](const void* m) { return int(*static_cast<const E*>(m)); };
            steps.set = [](void* m, int v) { *static_cast<E*>(m) = static_cast<E>(v); };
            return detail::enum_codec(std::move(steps));
        }();
        return ops;
    }
};
/// Component references "path#Type".
template <class T>
struct CodecFor<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static const CodecOps& ops() {
        static const CodecOps ops = detail::component_ref_codec({
            [](void* m, Component* c) {
                T* t = dynamic_cast<T*>(c);
                if (t) *static_cast<Ref<T>*>(m) = t;
                return t != nullptr;
            },
            [](const void* m) -> const Component* { return static_cast<const Ref<T>*>(m)->get(); },
            [](void* m) { static_cast<Ref<T>*>(m)->reset(); },
        });
        return ops;
    }
};
/// Asset references by name.
template <class T>
struct CodecFor<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static const CodecOps& ops() {
        static const CodecOps ops = detail::asset_ref_codec({
            [](void* m, const std::shared_ptr<Asset>& a) {
                auto t = std::dynamic_pointer_cast<T>(a);
                *static_cast<std::shared_ptr<T>*>(m) = t;
                return t != nullptr;
            },
            [](const void* m) -> const Asset* {
                return static_cast<const std::shared_ptr<T>*>(m)->get();
            },
            [](void* m) { static_cast<std::shared_ptr<T>*>(m)->reset(); },
        });
        return ops;
    }
};
template <class E>
struct CodecFor<std::vector<E>> {
    static const CodecOps& ops() {
        using V = std::vector<E>;
        static const CodecOps ops = detail::array_codec({
            &CodecFor<E>::ops,
            [](const void* m) { return static_cast<const V*>(m)->size(); },
            [](void* m, size_t n) {
                static_cast<V*>(m)->clear();
                static_cast<V*>(m)->resize(n);
            },
            [](void* m, size_t i) -> void* { return &(*static_cast<V*>(m))[i]; },
            [](const void* m, size_t i) -> const void* { return &(*static_cast<const V*>(m))[i]; },
        });
        return ops;
    }
};
/// Maps of named values in data: { "_Rotation": 0, "_Glow": 1.5 }.
template <class V>
struct CodecFor<std::map<std::string, V>> {
    static const CodecOps& ops() {
        using M = std::map<std::string, V>;
        static const CodecOps ops = detail::map_codec({
            &CodecFor<V>::ops,
            [](void* m) { static_cast<M*>(m)->clear(); },
            [](void* m, const std::string& k) -> void* { return &(*static_cast<M*>(m))[k]; },
            [](const void* m, const std::function<void(const std::string&, const void*)>& fn) {
                for (auto& [k, v] : *static_cast<const M*>(m)) fn(k, &v);
            },
        });
        return ops;
    }
};
template <class T>
concept Record = requires(FieldBuilder<T>& b) {
    T::reflect(b);
};
template <class T>
requires Record<T>
struct CodecFor<T> {
    static const CodecOps& ops() {
        static const CodecOps ops = detail::record_codec(&record_fields<T>);
        return ops;
    }
};

// ---------------------------------------------------------------------------------------------
// Builders

template <class T>
struct FieldBuilder {
    std::vector<FieldInfo>* fields;

    template <class M, class C>
    requires std::is_base_of_v<C, T> FieldBuilder& field(const std::string& name, M C::*member) {
        const CodecOps& codec = CodecFor<M>::ops();
        FieldInfo f;
        f.name = name;
        f.type_name = codec.name;
        f.scalar = codec.scalar;
        f.load = [member, &codec](void* self, const Json& j, const LoadContext& c) {
            codec.load(&(static_cast<T*>(self)->*member), j, c);
        };
        f.write = [member, &codec](const void* self, Json& out) {
            codec.save(&(static_cast<const T*>(self)->*member), out);
        };
        if constexpr (std::is_same_v<M, Ref<SceneObject>>)
            f.object = [member](const void* self) {
                return (static_cast<const T*>(self)->*member).get();
            };
        fields->push_back(std::move(f));
        return *this;
    }
};

template <class T>
const std::vector<FieldInfo>& record_fields() {
    static const std::vector<FieldInfo> fields = [] {
        std::vector<FieldInfo> v;
        FieldBuilder<T> b{&v};
        T::reflect(b);
        return v;
    }();
    return fields;
}

template <class T>
struct TypeBuilder : FieldBuilder<T> {
    TypeInfo* info;
    explicit TypeBuilder(TypeInfo* i) : FieldBuilder<T>{&i->fields}, info(i) {}

    template <class M, class C>
    requires std::is_base_of_v<C, T> TypeBuilder& field(const std::string& name, M C::*member) {
        FieldBuilder<T>::field(name, member);
        return *this;
    }
    template <class C>
    TypeBuilder& handler(const std::string& name, void (C::*fn)()) {
        add(name, ArgKind::None, [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); });
        return *this;
    }
    template <class C>
    TypeBuilder& handler(const std::string& name, void (C::*fn)(bool)) {
        add(name, ArgKind::Bool,
            [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(std::get<bool>(v)); });
        return *this;
    }
    template <class C>
    TypeBuilder& handler(const std::string& name, void (C::*fn)(int)) {
        add(name, ArgKind::Int,
            [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(std::get<int>(v)); });
        return *this;
    }
    template <class C>
    TypeBuilder& handler(const std::string& name, void (C::*fn)(float)) {
        add(name, ArgKind::Float,
            [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(std::get<float>(v)); });
        return *this;
    }
    template <class C>
    TypeBuilder& handler(const std::string& name, void (C::*fn)(std::string)) {
        add(name, ArgKind::String, [fn](Component& c, const Value& v) {
            (static_cast<T&>(c).*fn)(std::get<std::string>(v));
        });
        return *this;
    }
    template <class C>
    TypeBuilder& handler(const std::string& name, void (C::*fn)(const std::string&)) {
        add(name, ArgKind::String, [fn](Component& c, const Value& v) {
            (static_cast<T&>(c).*fn)(std::get<std::string>(v));
        });
        return *this;
    }

  private:
    void add(const std::string& name, ArgKind kind,
             std::function<void(Component&, const Value&)> f) {
        info->handlers.push_back(HandlerInfo{name, kind, std::move(f)});
    }
};

template <class T>
uint32_t hook_mask() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::on_frame), decltype(&Component::on_frame)>)
        m |= kHookFrame;
    if constexpr (!std::is_same_v<decltype(&T::on_physics_step),
                                  decltype(&Component::on_physics_step)>)
        m |= kHookPhysics;
    return m;
}

namespace detail {
template <class T>
constexpr std::string_view spelled_type() {
    return __PRETTY_FUNCTION__;
}
/// The unqualified name of class T as the compiler spells it ("ls::DroneAI" gives "DroneAI").
template <class T>
std::string class_name() {
    // g++: "... [with T = ls::DroneAI; ...]", clang: "... [T = ls::DroneAI]".
    std::string_view spelled = spelled_type<T>();
    size_t start = spelled.find("T = ") + 4;
    std::string_view full = spelled.substr(start, spelled.find_first_of(";]", start) - start);
    size_t scope = full.rfind("::");
    return std::string(scope == std::string_view::npos ? full : full.substr(scope + 2));
}
}  // namespace detail

/// The registry of component and asset types.
class TypeRegistry {
  public:
    /// Registers component or asset type T under its class name.
    template <class T>
    TypeInfo& add() {
        if constexpr (std::is_base_of_v<Asset, T>)
            return add_asset<T>(detail::class_name<T>());
        else
            return add<T>(detail::class_name<T>());
    }
    /// Registers each of the component and asset types under its class name, in this order.
    template <class... Ts>
    void add_all() {
        (add<Ts>(), ...);
    }
    /// Registers component type T under `name` (its class name), with T::reflect if it has one;
    /// a second registration of T changes nothing.
    template <class T>
    TypeInfo& add(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from ls::Component");
        TypeInfo& info = make(name, typeid(T));
        if (info.create_component) return info;  // registered before: reflected then
        info.create_component = [] { return std::unique_ptr<Component>(new T()); };
        info.hooks = hook_mask<T>();
        if constexpr (requires(TypeBuilder<T> & b) { T::reflect(b); }) {
            TypeBuilder<T> b(&info);
            T::reflect(b);
        }
        return info;
    }
    /// Registers asset type T under `name`; a second registration of T changes nothing.
    template <class T>
    TypeInfo& add_asset(const std::string& name) {
        static_assert(std::is_base_of_v<Asset, T>, "assets derive from ls::Asset");
        TypeInfo& info = make(name, typeid(T));
        if (info.create_asset) return info;  // registered before: reflected then
        info.create_asset = [] { return std::shared_ptr<Asset>(new T()); };
        if constexpr (requires(TypeBuilder<T> & b) { T::reflect(b); }) {
            TypeBuilder<T> b(&info);
            T::reflect(b);
        }
        return info;
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index t) const;
    /// The info of T, registering a bare entry (its C++ name, no fields) if it is not known.
    template <class T>
    const TypeInfo& info_of() {
        if (const TypeInfo* i = find(typeid(T))) return *i;
        TypeInfo& info = make(typeid(T).name(), typeid(T));
        if constexpr (std::is_base_of_v<Component, T>) info.hooks = hook_mask<T>();
        return info;
    }
    std::vector<const TypeInfo*> all() const;

    /// The process-wide registry (every world shares it).
    static TypeRegistry& global();

  private:
    TypeInfo& make(const std::string& name, std::type_index t);
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> by_name_;
    std::map<std::type_index, TypeInfo*> by_type_;
};

/// A registered type and one of its fields, named in code and looked up once both exist, so
/// code that reads the field every frame does not search the registry by name.
class NamedField {
  public:
    constexpr NamedField(const char* type, const char* field) : type_name_(type), field_(field) {}
    /// The type, or null while no type of that name is registered.
    const TypeInfo* type();
    /// The field, or null while the type or its field is unknown.
    const FieldInfo* field();

  private:
    const char* type_name_;
    const char* field_;
    const TypeInfo* type_ = nullptr;
    size_t slot_ = 0;  // 1 + the field's index
};

}  // namespace ls
