#include "platform/reflection.h"

#include <fmt/format.h>

#include "platform/scene_loader.h"
#include "platform/scene_object.h"

namespace ls {

std::string LoadContext::where() const {
    std::string w = file.empty() ? "(scene)" : file;
    w += ": " + (object_path.empty() ? std::string("/") : object_path);
    if (!field.empty()) w += ": " + field;
    return w;
}

void LoadContext::fail(const std::string& message) const {
    throw LoadError(where() + ": " + message);
}

void LoadContext::defer(std::function<void()> fn) const {
    if (!fixups) fail("references cannot be set here");
    fixups->push_back(std::move(fn));
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const HandlerInfo* TypeInfo::handler(std::string_view n) const {
    for (auto& h : handlers)
        if (h.name == n) return &h;
    return nullptr;
}

TypeInfo& TypeRegistry::make(const std::string& name, std::type_index t) {
    if (auto it = by_type_.find(t); it != by_type_.end()) {
        // Re-registration (a second world in the same process) keeps the first entry.
        return *it->second;
    }
    if (by_name_.count(name))
        throw std::logic_error("type name registered twice for different types: " + name);
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = t;
    TypeInfo* raw = info.get();
    by_name_[name] = std::move(info);
    by_type_[t] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index t) const {
    auto it = by_type_.find(t);
    return it == by_type_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& [_, i] : by_name_) out.push_back(i.get());
    return out;
}

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry r;
    return r;
}

namespace detail {

void bad_type(const LoadContext& c, const char* expected, const Json& j) {
    c.fail(std::string("expected ") + expected + ", got " + j.dump());
}

float as_float(const Json& j, const LoadContext& c) {
    if (!j.is_number()) bad_type(c, "a number", j);
    return j.get<float>();
}

int as_int(const Json& j, const LoadContext& c) {
    if (j.is_number_integer()) {
        auto v = j.get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) c.fail("integer out of range: " + j.dump());
        return static_cast<int>(v);
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (d == static_cast<double>(static_cast<long long>(d)) && d >= INT32_MIN && d <= INT32_MAX)
            return static_cast<int>(d);
    }
    bad_type(c, "an integer", j);
}

Color parse_color(const Json& j, const LoadContext& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() == 7 || s.size() == 9) {
            if (s[0] == '#') {
                auto hex = [&](size_t i) {
                    return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f;
                };
                try {
                    Color col{hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
                    return col;
                } catch (...) {
                }
            }
        }
        c.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        Color col;
        col.r = as_float(j[0], c);
        col.g = as_float(j[1], c);
        col.b = as_float(j[2], c);
        col.a = j.size() == 4 ? as_float(j[3], c) : 1.0f;
        return col;
    }
    bad_type(c, "a colour [r, g, b(, a)] or \"#rrggbb\"", j);
}

Json color_json(const Color& c) {
    return Json::array({c.r, c.g, c.b, c.a});
}

SceneObject* resolve_object(const std::string& path, const LoadContext& c) {
    SceneObject* o = c.resolve ? c.resolve(path, c.self) : nullptr;
    if (!o) c.fail("no object at \"" + path + "\"");
    return o;
}

SceneObject* resolve_component_object(const std::string& ref_text, const LoadContext& c,
                                      std::string& type) {
    auto hash = ref_text.rfind('#');
    std::string path = hash == std::string::npos ? ref_text : ref_text.substr(0, hash);
    type = hash == std::string::npos ? "" : ref_text.substr(hash + 1);
    return resolve_object(path.empty() ? "." : path, c);
}

void no_component(const std::string& ref_text, const LoadContext& c) {
    c.fail("no component of the field's type at \"" + ref_text + "\"");
}

namespace {
Value json_to_value(const Json& j, const LoadContext& c) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer()) return static_cast<int>(j.get<long long>());
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    if (j.is_null()) return std::monostate{};
    bad_type(c, "a bool, number or string argument", j);
}

void load_binding(Binding& b, const Json& j, const LoadContext& c) {
    if (!j.is_object()) bad_type(c, "a binding object", j);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "call" && it.key() != "arg" && it.key() != "set_active" &&
            it.key() != "value")
            c.fail("unknown binding key \"" + it.key() + "\"");
    if (j.contains("set_active")) {
        if (!j["set_active"].is_string()) bad_type(c, "an object path", j["set_active"]);
        b.kind = Binding::Kind::SetActive;
        std::string path = j["set_active"].get<std::string>();
        b.text = "set_active " + path;
        if (j.contains("value")) {
            if (!j["value"].is_boolean()) bad_type(c, "a bool", j["value"]);
            b.active = j["value"].get<bool>();
        }
        c.defer([&b, path, c] { b.object = resolve_object(path, c); });
        return;
    }
    if (!j.contains("call") || !j["call"].is_string())
        c.fail("a binding needs \"call\": \"path#Type.Handler\" or \"set_active\": \"path\"");
    std::string ref_text = j["call"].get<std::string>();
    b.kind = Binding::Kind::Call;
    b.text = ref_text;
    if (j.contains("arg")) b.arg = json_to_value(j["arg"], c);
    auto hash = ref_text.rfind('#');
    auto dot = hash == std::string::npos ? std::string::npos : ref_text.find('.', hash);
    if (hash == std::string::npos || dot == std::string::npos)
        c.fail("binding \"" + ref_text + "\" is not of the form path#Type.Handler");
    std::string path = ref_text.substr(0, hash);
    std::string type = ref_text.substr(hash + 1, dot - hash - 1);
    std::string handler = ref_text.substr(dot + 1);
    c.defer([&b, path, type, handler, ref_text, c] {
        SceneObject* o = resolve_object(path.empty() ? "." : path, c);
        Component* comp = o->get_component_by_name(type);
        if (!comp)
            c.fail("binding \"" + ref_text + "\": no component " + type + " on \"" + path + "\"");
        const HandlerInfo* h = comp->type().handler(handler);
        if (!h) c.fail("binding \"" + ref_text + "\": " + type + " has no handler " + handler);
        Value probe;
        if (!std::holds_alternative<std::monostate>(b.arg) && !coerce_value(b.arg, h->arg, probe))
            c.fail("binding \"" + ref_text + "\": argument " + value_text(b.arg) +
                   " does not fit the handler");
        b.target = comp;
        b.handler = h;
    });
}
}  // namespace

void load_bindings(Bindings& out, const Json& j, const LoadContext& c) {
    if (!j.is_array()) bad_type(c, "an array of bindings", j);
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i)
        load_binding(out[i], j[i], c.with_field(c.field + "[" + std::to_string(i) + "]"));
}

Json bindings_json(const Bindings& b) {
    Json a = Json::array();
    for (auto& x : b) a.push_back(x.text);
    return a;
}

std::string object_path_or_null(const SceneObject* o) {
    return o ? o->path() : std::string();
}

void check_template(const std::string& name, const LoadContext& c) {
    if (c.templates && !c.templates->has(name)) c.fail("no template named \"" + name + "\"");
}

}  // namespace detail

}  // namespace ls
