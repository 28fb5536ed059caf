#include "platform/binding.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/scene_object.h"

namespace ls {

void Binding::invoke(const Value& event_value) const {
    switch (kind) {
        case Kind::SetActive:
            if (SceneObject* o = object.get())
                o->set_active(active);
            else
                log_line("binding " + text + ": its object no longer exists");
            return;
        case Kind::Call: {
            Component* c = target.get();
            if (!c || !handler) {
                log_line("binding " + text + ": its component no longer exists");
                return;
            }
            const Value& given = std::holds_alternative<std::monostate>(arg) ? event_value : arg;
            Value converted;
            if (!coerce_value(given, handler->arg, converted)) {
                log_line("binding " + text + ": cannot pass " + value_text(given));
                return;
            }
            handler->call(*c, converted);
            return;
        }
    }
}

namespace {

// One copy buffer per nesting depth (a handler may run more bindings), kept at its largest so
// that copying into it again reuses the room it already has: no allocation once warm.
struct CopyBuffers {
    std::vector<std::unique_ptr<Bindings>> by_depth;
    size_t depth = 0;
};
thread_local CopyBuffers t_copies;

}  // namespace

void invoke_all(const Bindings& bindings, const Value& event_value) {
    if (bindings.empty()) return;
    // A handler may change the list's owner (deactivate, destroy): run over a copy.
    CopyBuffers& buffers = t_copies;
    if (buffers.by_depth.size() <= buffers.depth)
        buffers.by_depth.push_back(std::make_unique<Bindings>());
    Bindings& copy = *buffers.by_depth[buffers.depth];
    size_t n = bindings.size();
    if (copy.size() < n) copy.resize(n);
    std::copy(bindings.begin(), bindings.end(), copy.begin());
    ++buffers.depth;
    struct Leave {
        size_t& depth;
        ~Leave() { --depth; }
    } leave{buffers.depth};
    for (size_t i = 0; i < n; ++i) copy[i].invoke(event_value);
}

bool coerce_value(const Value& v, ArgKind kind, Value& out) {
    switch (kind) {
        case ArgKind::None:
            out = std::monostate{};
            return true;
        case ArgKind::Bool:
            if (auto* b = std::get_if<bool>(&v)) return out = *b, true;
            if (auto* i = std::get_if<int>(&v)) return out = (*i != 0), true;
            if (std::holds_alternative<std::monostate>(v)) return out = false, true;
            return false;
        case ArgKind::Int:
            if (auto* i = std::get_if<int>(&v)) return out = *i, true;
            if (auto* b = std::get_if<bool>(&v)) return out = int(*b), true;
            if (auto* f = std::get_if<float>(&v)) return out = int(*f), true;
            if (auto* s = std::get_if<std::string>(&v)) {
                try {
                    size_t used = 0;
                    int x = std::stoi(*s, &used);
                    if (used != s->size()) return false;
                    return out = x, true;
                } catch (...) {
                    return false;
                }
            }
            if (std::holds_alternative<std::monostate>(v)) return out = 0, true;
            return false;
        case ArgKind::Float:
            if (auto* f = std::get_if<float>(&v)) return out = *f, true;
            if (auto* i = std::get_if<int>(&v)) return out = float(*i), true;
            if (auto* s = std::get_if<std::string>(&v)) {
                try {
                    size_t used = 0;
                    float x = std::stof(*s, &used);
                    if (used != s->size()) return false;
                    return out = x, true;
                } catch (...) {
                    return false;
                }
            }
            if (std::holds_alternative<std::monostate>(v)) return out = 0.0f, true;
            return false;
        case ArgKind::String:
            if (auto* s = std::get_if<std::string>(&v)) return out = *s, true;
            if (std::holds_alternative<std::monostate>(v)) return out = std::string(), true;
            out = value_text(v);
            return true;
    }
    return false;
}

std::string value_text(const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return fmt::format("{}", *f);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return "(nothing)";
}

}  // namespace ls
