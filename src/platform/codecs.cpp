#include "platform/codecs.h"

#include <cfloat>
#include <cmath>

#include "platform/scene_loader.h"
#include "platform/scene_object.h"

namespace ls {

Json FieldInfo::save(const void* self) const {
    Json out;
    write(self, out);
    return out;
}

namespace detail {

std::string clip(std::string_view text) {
    if (text.size() <= kQuoteLimit) return std::string(text);
    size_t end = kQuoteLimit;
    // Back up to the start of a UTF-8 sequence, so the cut never splits a character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + "...";
}

std::string quote(std::string_view text) {
    return "\"" + clip(text) + "\"";
}

namespace {

constexpr auto kReplace = Json::error_handler_t::replace;

/// Appends `j` as JSON text to `out`, stopping once `out` is longer than `limit`.
void dump_bounded(const Json& j, std::string& out, size_t limit) {
    if (out.size() > limit) return;
    if (j.is_string()) {
        out += Json(clip(j.get_ref<const std::string&>())).dump(-1, ' ', false, kReplace);
    } else if (j.is_array()) {
        out += '[';
        for (size_t i = 0; i < j.size() && out.size() <= limit; ++i) {
            if (i) out += ", ";
            dump_bounded(j[i], out, limit);
        }
        out += ']';
    } else if (j.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end() && out.size() <= limit; ++it) {
            out += first ? "" : ", ";
            first = false;
            out += Json(clip(it.key())).dump(-1, ' ', false, kReplace) + ": ";
            dump_bounded(it.value(), out, limit);
        }
        out += '}';
    } else {
        out += j.dump(-1, ' ', false, kReplace);
    }
}

}  // namespace

std::string quote_json(const Json& j) {
    if (j.is_string()) return quote(j.get_ref<const std::string&>());
    std::string out;
    dump_bounded(j, out, kQuoteLimit);
    return clip(out);
}

void bad_type(const LoadContext& c, const char* expected, const Json& j) {
    c.fail(std::string("expected ") + expected + ", got " + quote_json(j));
}

float as_float(const Json& j, const LoadContext& c) {
    if (!j.is_number()) bad_type(c, "a number", j);
    double d = j.get<double>();
    if (!(std::abs(d) <= FLT_MAX)) c.fail("number out of range for a float: " + quote_json(j));
    return static_cast<float>(d);
}

int as_int(const Json& j, const LoadContext& c) {
    if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t{INT32_MAX})
        c.fail("integer out of range: " + quote_json(j));
    if (j.is_number_integer()) {
        auto v = j.get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) c.fail("integer out of range: " + quote_json(j));
        return static_cast<int>(v);
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (d >= INT32_MIN && d <= INT32_MAX && d == std::floor(d)) return static_cast<int>(d);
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
        c.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + quote(s));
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

SceneObject* resolve_object(const std::string& path, const LoadContext& c) {
    SceneObject* o = c.resolve ? c.resolve(path, c.self) : nullptr;
    if (!o) c.fail("no object at " + quote(path));
    return o;
}

SceneObject* resolve_component_object(const std::string& ref_text, const LoadContext& c,
                                      std::string& type) {
    auto hash = ref_text.rfind('#');
    std::string path = hash == std::string::npos ? ref_text : ref_text.substr(0, hash);
    type = hash == std::string::npos ? "" : ref_text.substr(hash + 1);
    return resolve_object(path.empty() ? "." : path, c);
}

[[noreturn]] void no_component(const std::string& ref_text, const LoadContext& c) {
    c.fail("no component of the field's type at " + quote(ref_text));
}

namespace {
Value json_to_value(const Json& j, const LoadContext& c) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer()) return as_int(j, c);
    if (j.is_number()) return as_float(j, c);
    if (j.is_string()) return j.get<std::string>();
    if (j.is_null()) return std::monostate{};
    bad_type(c, "a bool, number or string argument", j);
}

void load_binding(Binding& b, const Json& j, const LoadContext& c) {
    if (!j.is_object()) bad_type(c, "a binding object", j);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "call" && it.key() != "arg" && it.key() != "set_active" &&
            it.key() != "value")
            c.fail("unknown binding key " + quote(it.key()));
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
    std::string shown = "binding " + quote(ref_text);
    b.kind = Binding::Kind::Call;
    b.text = ref_text;
    if (j.contains("arg")) b.arg = json_to_value(j["arg"], c);
    auto hash = ref_text.rfind('#');
    auto dot = hash == std::string::npos ? std::string::npos : ref_text.find('.', hash);
    if (hash == std::string::npos || dot == std::string::npos)
        c.fail(shown + " is not of the form path#Type.Handler");
    std::string path = ref_text.substr(0, hash);
    std::string type = ref_text.substr(hash + 1, dot - hash - 1);
    std::string handler = ref_text.substr(dot + 1);
    c.defer([&b, path, type, handler, shown, c] {
        SceneObject* o = resolve_object(path.empty() ? "." : path, c);
        Component* comp = o->get_component_by_name(type);
        if (!comp) c.fail(shown + ": no component " + quote(type) + " on " + quote(path));
        const HandlerInfo* h = comp->type().handler(handler);
        if (!h) c.fail(shown + ": " + type + " has no handler " + clip(handler));
        Value probe;
        if (!std::holds_alternative<std::monostate>(b.arg) && !coerce_value(b.arg, h->arg, probe))
            c.fail(shown + ": argument " + clip(value_text(b.arg)) + " does not fit the handler");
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

std::string object_path_or_null(const SceneObject* o) {
    return o ? o->path() : std::string();
}

void check_template(const std::string& name, const LoadContext& c) {
    if (c.templates && !c.templates->has(name)) c.fail("no template named " + quote(name));
}

namespace {

// A codec from a member type's load and save on typed references.
template <class M, class Load, class Save>
CodecOps fixed(const char* name, bool scalar, Load load, Save save) {
    CodecOps ops;
    ops.name = name;
    ops.scalar = scalar;
    ops.load = [load](void* m, const Json& j, const LoadContext& c) {
        load(*static_cast<M*>(m), j, c);
    };
    ops.save = [save](const void* m, Json& out) { out = save(*static_cast<const M*>(m)); };
    return ops;
}

template <int N>
CodecOps vec_ops(const char* name) {
    using V = glm::vec<N, float, glm::defaultp>;
    return fixed<V>(
        name, false,
        [](V& m, const Json& j, const LoadContext& c) {
            if (!j.is_array() || j.size() != N)
                c.fail("expected an array of " + std::to_string(N) + " numbers, got " +
                       quote_json(j));
            for (int i = 0; i < N; ++i) m[i] = as_float(j[i], c);
        },
        [](const V& m) {
            Json a = Json::array();
            for (int i = 0; i < N; ++i) a.push_back(m[i]);
            return a;
        });
}

}  // namespace

const CodecOps& bool_codec() {
    static const CodecOps ops = fixed<bool>(
        "bool", true,
        [](bool& m, const Json& j, const LoadContext& c) {
            if (!j.is_boolean()) bad_type(c, "a bool", j);
            m = j.get<bool>();
        },
        [](const bool& m) { return Json(m); });
    return ops;
}

const CodecOps& int_codec() {
    static const CodecOps ops = fixed<int>(
        "int", true, [](int& m, const Json& j, const LoadContext& c) { m = as_int(j, c); },
        [](const int& m) { return Json(m); });
    return ops;
}

const CodecOps& float_codec() {
    static const CodecOps ops = fixed<float>(
        "float", true, [](float& m, const Json& j, const LoadContext& c) { m = as_float(j, c); },
        [](const float& m) { return Json(m); });
    return ops;
}

const CodecOps& string_codec() {
    static const CodecOps ops = fixed<std::string>(
        "string", true,
        [](std::string& m, const Json& j, const LoadContext& c) {
            if (!j.is_string()) bad_type(c, "a string", j);
            m = j.get<std::string>();
        },
        [](const std::string& m) { return Json(m); });
    return ops;
}

const CodecOps& vec_codec(int n) {
    static const CodecOps v2 = vec_ops<2>("vector2"), v3 = vec_ops<3>("vector3"),
                          v4 = vec_ops<4>("vector4");
    return n == 2 ? v2 : n == 3 ? v3 : v4;
}

const CodecOps& color_codec() {
    static const CodecOps ops = fixed<Color>(
        "colour", false,
        [](Color& m, const Json& j, const LoadContext& c) { m = parse_color(j, c); },
        [](const Color& m) {
            return Json::array({m.r, m.g, m.b, m.a});
        });
    return ops;
}

const CodecOps& object_ref_codec() {
    static const CodecOps ops = fixed<Ref<SceneObject>>(
        "object reference", false,
        [](Ref<SceneObject>& m, const Json& j, const LoadContext& c) {
            if (j.is_null()) {
                m.reset();
                return;
            }
            if (!j.is_string()) bad_type(c, "an object path", j);
            std::string path = j.get<std::string>();
            c.defer([&m, path, c] { m = resolve_object(path, c); });
        },
        [](const Ref<SceneObject>& m) { return Json(object_path_or_null(m.get())); });
    return ops;
}

const CodecOps& bindings_codec() {
    static const CodecOps ops = fixed<Bindings>(
        "bindings", false,
        [](Bindings& m, const Json& j, const LoadContext& c) { load_bindings(m, j, c); },
        [](const Bindings& m) {
            Json a = Json::array();
            for (auto& x : m) a.push_back(x.text);
            return a;
        });
    return ops;
}

const CodecOps& template_codec() {
    static const CodecOps ops = fixed<TemplateRef>(
        "template", false,
        [](TemplateRef& m, const Json& j, const LoadContext& c) {
            if (j.is_null()) {
                m.name.clear();
                return;
            }
            if (!j.is_string()) bad_type(c, "a template name", j);
            m.name = j.get<std::string>();
            check_template(m.name, c);
        },
        [](const TemplateRef& m) { return Json(m.name); });
    return ops;
}

CodecOps enum_codec(EnumSteps steps) {
    CodecOps ops;
    ops.name = "enum";
    ops.scalar = true;
    auto shared = std::make_shared<EnumSteps>(std::move(steps));
    ops.load = [shared](void* m, const Json& j, const LoadContext& c) {
        if (j.is_number_integer()) {
            shared->set(m, as_int(j, c));
            return;
        }
        if (!j.is_string()) bad_type(c, "an enumeration value name", j);
        std::string text = j.get<std::string>();
        for (auto& [n, v] : shared->names)
            if (n == text) {
                shared->set(m, v);
                return;
            }
        std::string names;
        for (auto& [n, _] : shared->names) names += (names.empty() ? "" : ", ") + std::string(n);
        c.fail("unknown value " + quote(text) + " (expected one of " + names + ")");
    };
    ops.save = [shared](const void* m, Json& out) {
        int v = shared->get(m);
        for (auto& [n, value] : shared->names)
            if (value == v) {
                out = std::string(n);
                return;
            }
        out = std::to_string(static_cast<long long>(v));
    };
    return ops;
}

CodecOps component_ref_codec(ComponentRefSteps steps) {
    CodecOps ops;
    ops.name = "component reference";
    auto shared = std::make_shared<ComponentRefSteps>(std::move(steps));
    ops.load = [shared](void* m, const Json& j, const LoadContext& c) {
        if (j.is_null()) {
            shared->reset(m);
            return;
        }
        if (!j.is_string()) bad_type(c, "a component reference \"path#Type\"", j);
        std::string ref_text = j.get<std::string>();
        c.defer([shared, m, ref_text, c] {
            std::string type;
            SceneObject* o = resolve_component_object(ref_text, c, type);
            for (size_t i = 0; i < o->component_count(); ++i) {
                Component* comp = o->component(i);
                if (!type.empty() && comp->type_name() != type) continue;
                if (shared->assign(m, comp)) return;
            }
            no_component(ref_text, c);
        });
    };
    ops.save = [shared](const void* m, Json& out) {
        const Component* c = shared->get(m);
        out = c ? Json(object_path_or_null(&c->object()) + "#" + c->type_name()) : Json(nullptr);
    };
    return ops;
}

CodecOps asset_ref_codec(AssetRefSteps steps) {
    CodecOps ops;
    ops.name = "asset reference";
    auto shared = std::make_shared<AssetRefSteps>(std::move(steps));
    ops.load = [shared](void* m, const Json& j, const LoadContext& c) {
        if (j.is_null()) {
            shared->reset(m);
            return;
        }
        if (!j.is_string()) bad_type(c, "an asset name", j);
        std::string n = j.get<std::string>();
        auto a = c.assets ? c.assets->find(n) : nullptr;
        if (!a) c.fail("no asset named " + quote(n));
        if (!shared->assign(m, a)) c.fail("asset " + quote(n) + " is of the wrong type");
    };
    ops.save = [shared](const void* m, Json& out) {
        const Asset* a = shared->get(m);
        out = a ? Json(a->name()) : Json(nullptr);
    };
    return ops;
}

CodecOps array_codec(ArraySteps steps) {
    CodecOps ops;
    ops.name = "array";
    auto shared = std::make_shared<ArraySteps>(std::move(steps));
    ops.load = [shared](void* m, const Json& j, const LoadContext& c) {
        if (!j.is_array()) bad_type(c, "an array", j);
        shared->reset_to(m, j.size());
        for (size_t i = 0; i < j.size(); ++i)
            shared->element().load(shared->at(m, i), j[i],
                                   c.with_field(c.field + "[" + std::to_string(i) + "]"));
    };
    ops.save = [shared](const void* m, Json& out) {
        out = Json::array();
        for (size_t i = 0, n = shared->size(m); i < n; ++i) {
            Json e;
            shared->element().save(shared->at_const(m, i), e);
            out.push_back(std::move(e));
        }
    };
    return ops;
}

CodecOps map_codec(MapSteps steps) {
    CodecOps ops;
    ops.name = "map";
    auto shared = std::make_shared<MapSteps>(std::move(steps));
    ops.load = [shared](void* m, const Json& j, const LoadContext& c) {
        if (!j.is_object()) bad_type(c, "an object of named values", j);
        shared->clear(m);
        for (auto it = j.begin(); it != j.end(); ++it)
            shared->element().load(shared->slot(m, it.key()), it.value(),
                                   c.with_field(c.field + "." + clip(it.key())));
    };
    ops.save = [shared](const void* m, Json& out) {
        out = Json::object();
        shared->each(m, [&](const std::string& k, const void* v) {
            Json e;
            shared->element().save(v, e);
            out[k] = std::move(e);
        });
    };
    return ops;
}

CodecOps record_codec(const std::vector<FieldInfo>& (*fields)()) {
    CodecOps ops;
    ops.name = "record";
    ops.load = [fields](void* m, const Json& j, const LoadContext& c) {
        if (!j.is_object()) bad_type(c, "an object", j);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* f = nullptr;
            for (auto& fi : fields())
                if (fi.name == it.key()) f = &fi;
            if (!f) c.fail("unknown field " + quote(it.key()));
            f->load(m, it.value(), c.with_field(c.field + "." + it.key()));
        }
    };
    ops.save = [fields](const void* m, Json& out) {
        out = Json::object();
        for (auto& fi : fields()) out[fi.name] = fi.save(m);
    };
    return ops;
}

}  // namespace detail

}  // namespace ls
