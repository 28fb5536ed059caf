/*
 * Keeps the process-wide table of reflected types, looked up by name or C++ type, and builds the
 * error messages of loading. Types are registered first; lookups then return pointers into the
 * table, which NamedField caches.
 */
#include "platform/reflection.h"

#include <fmt/format.h>

#include "platform/scene_loader.h"
#include "platform/scene_object.h"

namespace ls {

std::string LoadContext::where() const {
    std::string w = file.empty() ? "(scene)" : file;
    // An empty object path prints as "/", so field "hud" with no file reads "(scene): /: hud".
    w += ": " + (object_path.empty() ? std::string("/") : object_path);
    if (!field.empty()) w += ": " + field;
    return w;
}

void LoadContext::fail(const std::string& message) const {
    throw LoadError(where() + ": " + message);
}

void LoadContext::defer(std::function<void()> fn) const {
    // fail() throws, so a null list is never dereferenced below.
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
    // Checked before anything is inserted, so a name clash leaves both maps unchanged.
    if (by_name_.count(name))
        throw std::logic_error("type name registered twice for different types: " + name);
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = t;
    // Taken before the insertion below, so types are numbered 0, 1, 2 in order of registration.
    info->index = by_type_.size();
    TypeInfo* raw = info.get();
    by_name_[name] = std::move(info);
    // by_name_ owns the entry on the heap; this pointer stays valid as the maps grow.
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

const TypeInfo* NamedField::type() {
    // A miss is not remembered, so a type registered later is still found.
    if (!type_) type_ = TypeRegistry::global().find(type_name_);
    return type_;
}

const FieldInfo* NamedField::field() {
    // Stores the index plus one, leaving 0 for "not found yet"; unlike a pointer, an index
    // survives a reallocation of the fields vector.
    if (!slot_ && type())
        if (const FieldInfo* f = type_->field(field_)) slot_ = size_t(f - type_->fields.data()) + 1;
    return slot_ ? &type_->fields[slot_ - 1] : nullptr;
}

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry r;
    return r;
}

}  // namespace ls
