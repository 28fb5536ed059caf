// One registry of component and asset types: their fields by name and their bindable handlers.
// The scene loader, the UI bindings, the scenario runner and the validator all use it.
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

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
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
    std::function<Json(const void* self)> save;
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

    const FieldInfo* field(std::string_view n) const;
    const HandlerInfo* handler(std::string_view n) const;
    bool is_component() const { return bool(create_component); }
};

// ---------------------------------------------------------------------------------------------
// Codecs: how one C++ member type is read from and written to JSON.

template <class M, class = void>
struct Codec;  // no codec for this member type: add one, or make it a record with reflect()

template <class T>
struct FieldBuilder;

/// Field list of a plain record (`LevelsData`) read from a JSON object.
template <class T>
const std::vector<FieldInfo>& record_fields();

namespace detail {
[[noreturn]] void bad_type(const LoadContext& c, const char* expected, const Json& j);
float as_float(const Json& j, const LoadContext& c);
int as_int(const Json& j, const LoadContext& c);
Color parse_color(const Json& j, const LoadContext& c);
Json color_json(const Color& c);
SceneObject* resolve_object(const std::string& path, const LoadContext& c);
/// Splits "path#Type" and resolves the path; `type` gets the type name (may be empty).
SceneObject* resolve_component_object(const std::string& ref_text, const LoadContext& c,
                                      std::string& type);
[[noreturn]] void no_component(const std::string& ref_text, const LoadContext& c);
void load_bindings(Bindings& out, const Json& j, const LoadContext& c);
Json bindings_json(const Bindings& b);
std::string object_path_or_null(const SceneObject* o);
void check_template(const std::string& name, const LoadContext& c);
}  // namespace detail

template <>
struct Codec<bool> {
    static constexpr const char* name = "bool";
    static constexpr bool scalar = true;
    static void load(bool& m, const Json& j, const LoadContext& c) {
        if (!j.is_boolean()) detail::bad_type(c, "a bool", j);
        m = j.get<bool>();
    }
    static Json save(const bool& m) { return m; }
};
template <>
struct Codec<int> {
    static constexpr const char* name = "int";
    static constexpr bool scalar = true;
    static void load(int& m, const Json& j, const LoadContext& c) { m = detail::as_int(j, c); }
    static Json save(const int& m) { return m; }
};
template <>
struct Codec<float> {
    static constexpr const char* name = "float";
    static constexpr bool scalar = true;
    static void load(float& m, const Json& j, const LoadContext& c) { m = detail::as_float(j, c); }
    static Json save(const float& m) { return m; }
};
template <>
struct Codec<std::string> {
    static constexpr const char* name = "string";
    static constexpr bool scalar = true;
    static void load(std::string& m, const Json& j, const LoadContext& c) {
        if (!j.is_string()) detail::bad_type(c, "a string", j);
        m = j.get<std::string>();
    }
    static Json save(const std::string& m) { return m; }
};
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* name = "enum";
    static constexpr bool scalar = true;
    static void load(E& m, const Json& j, const LoadContext& c) {
        if (j.is_number_integer()) {
            m = static_cast<E>(j.get<int>());
        } else if (j.is_string()) {
            auto v = enum_table<E>().parse(j.get<std::string>());
            if (!v) {
                std::string names;
                for (auto& [n, _] : enum_table<E>().values)
                    names += (names.empty() ? "" : ", ") + std::string(n);
                c.fail("unknown value \"" + j.get<std::string>() + "\" (expected one of " + names +
                       ")");
            }
            m = *v;
        } else {
            detail::bad_type(c, "an enumeration value name", j);
        }
    }
    static Json save(const E& m) { return enum_table<E>().name_of(m); }
};
template <int N>
struct VecCodec {
    using V = glm::vec<N, float, glm::defaultp>;
    static void load(V& m, const Json& j, const LoadContext& c) {
        if (!j.is_array() || j.size() != N)
            c.fail("expected an array of " + std::to_string(N) + " numbers, got " + j.dump());
        for (int i = 0; i < N; ++i) m[i] = detail::as_float(j[i], c);
    }
    static Json save(const V& m) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(m[i]);
        return a;
    }
};
template <>
struct Codec<glm::vec2> : VecCodec<2> {
    static constexpr const char* name = "vector2";
    static constexpr bool scalar = false;
};
template <>
struct Codec<glm::vec3> : VecCodec<3> {
    static constexpr const char* name = "vector3";
    static constexpr bool scalar = false;
};
template <>
struct Codec<glm::vec4> : VecCodec<4> {
    static constexpr const char* name = "vector4";
    static constexpr bool scalar = false;
};
template <>
struct Codec<Color> {
    static constexpr const char* name = "colour";
    static constexpr bool scalar = false;
    static void load(Color& m, const Json& j, const LoadContext& c) {
        m = detail::parse_color(j, c);
    }
    static Json save(const Color& m) { return detail::color_json(m); }
};
template <>
struct Codec<Ref<SceneObject>> {
    static constexpr const char* name = "object reference";
    static constexpr bool scalar = false;
    static void load(Ref<SceneObject>& m, const Json& j, const LoadContext& c) {
        if (j.is_null()) {
            m.reset();
            return;
        }
        if (!j.is_string()) detail::bad_type(c, "an object path", j);
        std::string path = j.get<std::string>();
        c.defer([&m, path, c] { m = detail::resolve_object(path, c); });
    }
    static Json save(const Ref<SceneObject>& m) { return detail::object_path_or_null(m.get()); }
};
template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr const char* name = "component reference";
    static constexpr bool scalar = false;
    static void load(Ref<T>& m, const Json& j, const LoadContext& c) {
        if (j.is_null()) {
            m.reset();
            return;
        }
        if (!j.is_string()) detail::bad_type(c, "a component reference \"path#Type\"", j);
        std::string ref_text = j.get<std::string>();
        c.defer([&m, ref_text, c] {
            std::string type;
            SceneObject* o = detail::resolve_component_object(ref_text, c, type);
            for (size_t i = 0; i < o->component_count(); ++i) {
                Component* comp = o->component(i);
                if (!type.empty() && comp->type_name() != type) continue;
                if (T* t = dynamic_cast<T*>(comp)) {
                    m = t;
                    return;
                }
            }
            detail::no_component(ref_text, c);
        });
    }
    static Json save(const Ref<T>& m) {
        return m ? Json(detail::object_path_or_null(&m->object()) + "#" + m->type_name())
                 : Json(nullptr);
    }
};
template <class T>
struct Codec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static constexpr const char* name = "asset reference";
    static constexpr bool scalar = false;
    static void load(std::shared_ptr<T>& m, const Json& j, const LoadContext& c) {
        if (j.is_null()) {
            m.reset();
            return;
        }
        if (!j.is_string()) detail::bad_type(c, "an asset name", j);
        std::string n = j.get<std::string>();
        auto a = c.assets ? c.assets->find(n) : nullptr;
        if (!a) c.fail("no asset named \"" + n + "\"");
        m = std::dynamic_pointer_cast<T>(a);
        if (!m) c.fail("asset \"" + n + "\" is of the wrong type");
    }
    static Json save(const std::shared_ptr<T>& m) { return m ? Json(m->name()) : Json(nullptr); }
};
template <>
struct Codec<Bindings> {
    static constexpr const char* name = "bindings";
    static constexpr bool scalar = false;
    static void load(Bindings& m, const Json& j, const LoadContext& c) {
        detail::load_bindings(m, j, c);
    }
    static Json save(const Bindings& m) { return detail::bindings_json(m); }
};
/// The name of a template (a reusable subtree under data/), checked to exist at load.
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
};
template <>
struct Codec<TemplateRef> {
    static constexpr const char* name = "template";
    static constexpr bool scalar = false;
    static void load(TemplateRef& m, const Json& j, const LoadContext& c) {
        if (j.is_null()) {
            m.name.clear();
            return;
        }
        if (!j.is_string()) detail::bad_type(c, "a template name", j);
        m.name = j.get<std::string>();
        detail::check_template(m.name, c);
    }
    static Json save(const TemplateRef& m) { return m.name; }
};
template <class E>
struct Codec<std::vector<E>> {
    static constexpr bool scalar = false;
    static inline const std::string name_str = std::string("array of ") + Codec<E>::name;
    static constexpr const char* name = "array";
    static void load(std::vector<E>& m, const Json& j, const LoadContext& c) {
        if (!j.is_array()) detail::bad_type(c, "an array", j);
        m.clear();
        m.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            Codec<E>::load(m[i], j[i], c.with_field(c.field + "[" + std::to_string(i) + "]"));
    }
    static Json save(const std::vector<E>& m) {
        Json a = Json::array();
        for (auto& e : m) a.push_back(Codec<E>::save(e));
        return a;
    }
};
template <class T>
concept Record = requires(FieldBuilder<T>& b) {
    T::reflect(b);
};

template <class T>
requires Record<T>
struct Codec<T> {
    static constexpr const char* name = "record";
    static constexpr bool scalar = false;
    static void load(T& m, const Json& j, const LoadContext& c) {
        if (!j.is_object()) detail::bad_type(c, "an object", j);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* f = nullptr;
            for (auto& fi : record_fields<T>())
                if (fi.name == it.key()) f = &fi;
            if (!f) c.fail("unknown field \"" + it.key() + "\"");
            f->load(&m, it.value(), c.with_field(c.field + "." + it.key()));
        }
    }
    static Json save(const T& m) {
        Json o = Json::object();
        for (auto& fi : record_fields<T>()) o[fi.name] = fi.save(&m);
        return o;
    }
};

// ---------------------------------------------------------------------------------------------
// Builders

template <class T>
struct FieldBuilder {
    std::vector<FieldInfo>* fields;

    template <class M, class C>
    requires std::is_base_of_v<C, T> FieldBuilder& field(const std::string& name, M C::*member) {
        FieldInfo f;
        f.name = name;
        f.type_name = Codec<M>::name;
        f.scalar = Codec<M>::scalar;
        f.load = [member](void* self, const Json& j, const LoadContext& c) {
            Codec<M>::load(static_cast<T*>(self)->*member, j, c);
        };
        f.save = [member](const void* self) {
            return Codec<M>::save(static_cast<const T*>(self)->*member);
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
    /// Registers component type T under `name` (its class name), with T::reflect if it has one.
    template <class T>
    TypeInfo& add(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from ls::Component");
        TypeInfo& info = make(name, typeid(T));
        info.create_component = [] { return std::unique_ptr<Component>(new T()); };
        info.hooks = hook_mask<T>();
        if constexpr (requires(TypeBuilder<T> & b) { T::reflect(b); }) {
            TypeBuilder<T> b(&info);
            T::reflect(b);
        }
        return info;
    }
    /// Registers asset type T under `name`.
    template <class T>
    TypeInfo& add_asset(const std::string& name) {
        static_assert(std::is_base_of_v<Asset, T>, "assets derive from ls::Asset");
        TypeInfo& info = make(name, typeid(T));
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

}  // namespace ls
