// Index of this file:
// [SECTION] Build list and templates
// [SECTION] JSON files
// [SECTION] Template expansion
// [SECTION] Object creation
// [SECTION] Scenes, instances and assets
#include "platform/scene_loader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/scene_object.h"
#include "platform/world.h"

namespace ls {

namespace fs = std::filesystem;

// [SECTION] Build list and templates ------------------------------------------------------------

bool BuildEntry::matches(const std::string& n) const {
    if (n == name) return true;
    for (auto& a : aliases)
        if (a == n) return true;
    return false;
}

int BuildList::index_of(const std::string& name) const {
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].matches(name)) return static_cast<int>(i);
    return -1;
}

BuildList BuildList::read(const std::string& path) {
    Json doc = SceneLoader::read_json(path);
    LoadContext ctx;
    ctx.file = path;
    BuildList list;
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        ctx.fail("expected { \"scenes\": [ ... ] }");
    for (size_t i = 0; i < doc["scenes"].size(); ++i) {
        const Json& e = doc["scenes"][i];
        LoadContext c = ctx.with_field("scenes[" + std::to_string(i) + "]");
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() ||
            !e.contains("file") || !e["file"].is_string())
            c.fail("each scene needs a \"name\" and a \"file\"");
        BuildEntry b;
        b.name = e["name"].get<std::string>();
        b.file = e["file"].get<std::string>();
        if (e.contains("aliases")) read_value(b.aliases, e["aliases"], c);
        list.scenes.push_back(std::move(b));
    }
    return list;
}

bool TemplateLibrary::has(const std::string& name) const {
    if (cache_.count(name)) return true;
    if (data_dir_.empty() || name.find("..") != std::string::npos) return false;
    std::error_code ec;
    return fs::is_regular_file(fs::path(data_dir_) / name, ec);
}

const Json& TemplateLibrary::get(const std::string& name) const {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    // Template names stay inside the data folder.
    if (data_dir_.empty() || name.find("..") != std::string::npos ||
        (!name.empty() && name[0] == '/'))
        throw LoadError("no template named \"" + name + "\"");
    std::string path = (fs::path(data_dir_) / name).string();
    if (!fs::is_regular_file(path)) throw LoadError("no template named \"" + name + "\"");
    return cache_[name] = SceneLoader::read_json(path);
}

// [SECTION] JSON files ----------------------------------------------------------------------

Json SceneLoader::read_json(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw LoadError(path + ": cannot open the file");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        // Turn the byte offset into a line and column.
        size_t line = 1, col = 1;
        for (size_t i = 0; i < e.byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        throw LoadError(path + ":" + std::to_string(line) + ":" + std::to_string(col) +
                        ": not valid JSON: " + e.what());
    }
}

// [SECTION] Template expansion --------------------------------------------------------------

namespace {

const std::vector<std::string> kObjectKeys = {
    "name",     "tag",   "layer",      "active",   "position",
    "rotation", "scale", "components", "children", "keep_across_loads"};

Json* find_child_by_path(Json& obj, const std::string& path) {
    Json* cur = &obj;
    std::stringstream ss(path);
    std::string seg;
    while (std::getline(ss, seg, '/')) {
        if (seg.empty() || seg == ".") continue;
        if (!cur->contains("children")) return nullptr;
        Json* next = nullptr;
        for (auto& ch : (*cur)["children"])
            if (ch.value("name", "") == seg) {
                next = &ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return cur;
}

}  // namespace

Json SceneLoader::expand(const Json& obj, const LoadContext& ctx, int depth) const {
    if (!obj.is_object()) detail::bad_type(ctx, "an object", obj);
    if (depth > 16) ctx.fail("templates nest more than 16 deep (a template uses itself?)");
    Json result;
    if (obj.contains("use")) {
        if (!obj["use"].is_string())
            detail::bad_type(ctx.with_field("use"), "a template name", obj["use"]);
        std::string name = obj["use"].get<std::string>();
        const Json* tmpl = nullptr;
        try {
            tmpl = &world_.templates().get(name);
        } catch (const LoadError& e) {
            ctx.with_field("use").fail(e.what());
        }
        LoadContext tctx = ctx;
        tctx.object_path += " (template " + name + ")";
        result = expand(*tmpl, tctx, depth + 1);
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const std::string& k = it.key();
            if (k == "use" || k == "override") continue;
            if (k == "children" || k == "components") {
                if (!it->is_array()) detail::bad_type(ctx.with_field(k), "an array", *it);
                for (auto& e : *it) result[k].push_back(e);
            } else {
                result[k] = *it;
            }
        }
        if (obj.contains("override")) {
            const Json& ov = obj["override"];
            if (!ov.is_object()) detail::bad_type(ctx.with_field("override"), "an object", ov);
            for (auto it = ov.begin(); it != ov.end(); ++it) {
                std::string key = it.key();
                auto hash = key.rfind('#');
                std::string path = hash == std::string::npos ? "" : key.substr(0, hash);
                std::string type = hash == std::string::npos ? key : key.substr(hash + 1);
                LoadContext oc = ctx.with_field("override." + key);
                Json* target = find_child_by_path(result, path);
                if (!target) oc.fail("the template has no child \"" + path + "\"");
                Json* comp = nullptr;
                if (target->contains("components"))
                    for (auto& c : (*target)["components"])
                        if (c.value("type", "") == type) {
                            comp = &c;
                            break;
                        }
                if (!comp) oc.fail("the template has no component " + type + " there");
                if (!it->is_object()) detail::bad_type(oc, "an object of fields", *it);
                for (auto f = it->begin(); f != it->end(); ++f) (*comp)["fields"][f.key()] = *f;
            }
        }
    } else {
        if (obj.contains("override")) ctx.with_field("override").fail("\"override\" needs \"use\"");
        result = obj;
    }
    return result;
}

// [SECTION] Object creation -----------------------------------------------------------------

void SceneLoader::apply_transform(SceneObject& o, const Json& obj, const LoadContext& ctx) {
    if (obj.contains("position")) {
        glm::vec3 p;
        read_value(p, obj["position"], ctx.with_field("position"));
        o.transform().set_local_position(p);
    }
    if (obj.contains("rotation")) {
        glm::vec3 e;
        read_value(e, obj["rotation"], ctx.with_field("rotation"));
        o.transform().set_local_euler_angles(e);
    }
    if (obj.contains("scale")) {
        glm::vec3 s;
        if (obj["scale"].is_number())
            s = glm::vec3(detail::as_float(obj["scale"], ctx.with_field("scale")));
        else
            read_value(s, obj["scale"], ctx.with_field("scale"));
        o.transform().set_local_scale(s);
    }
}

std::unique_ptr<SceneObject> SceneLoader::create(const Json& raw, SceneObject* parent,
                                                 const std::string& parent_path,
                                                 const LoadContext& base) {
    LoadContext ctx = base;
    std::string guess = raw.is_object() ? raw.value("name", "") : "";
    ctx.object_path = parent_path + "/" + (guess.empty() ? "?" : guess);
    // Only template uses need a merged copy; plain objects are read in place.
    Json expanded;
    bool templated = raw.is_object() && (raw.contains("use") || raw.contains("override"));
    if (templated) expanded = expand(raw, ctx, 0);
    if (!templated && !raw.is_object()) detail::bad_type(ctx, "an object", raw);
    const Json& obj = templated ? expanded : raw;

    std::unique_ptr<SceneObject> o = read_object_keys(obj, parent, parent_path, ctx);
    read_components(*o, obj, ctx);
    read_children(*o, obj, ctx, base);
    return o;
}

void SceneLoader::read_children(SceneObject& o, const Json& obj, const LoadContext& ctx,
                                const LoadContext& base) {
    if (!obj.contains("children")) return;
    if (!obj["children"].is_array())
        detail::bad_type(ctx.with_field("children"), "an array", obj["children"]);
    for (const Json& ch : obj["children"])
        o.children_.push_back(create(ch, &o, ctx.object_path, base));
}

std::unique_ptr<SceneObject> SceneLoader::read_object_keys(const Json& obj, SceneObject* parent,
                                                           const std::string& parent_path,
                                                           LoadContext& ctx) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end())
            ctx.with_field(it.key()).fail("unknown object key \"" + it.key() + "\"");
    if (!obj.contains("name") || !obj["name"].is_string() || obj["name"].get<std::string>().empty())
        ctx.with_field("name").fail("every object needs a non-empty \"name\"");
    std::string name = obj["name"].get<std::string>();
    if (name.find('/') != std::string::npos || name.find('#') != std::string::npos)
        ctx.with_field("name").fail("object names cannot contain '/' or '#'");
    ctx.object_path = parent_path + "/" + name;

    auto o = std::make_unique<SceneObject>(world_, name);
    o->parent_ = parent;
    ctx.self = o.get();
    if (obj.contains("tag")) {
        std::string tag;
        read_value(tag, obj["tag"], ctx.with_field("tag"));
        o->set_tag(tag);
    }
    if (obj.contains("layer")) {
        int layer = 0;
        read_value(layer, obj["layer"], ctx.with_field("layer"));
        if (layer < 0 || layer > 31) ctx.with_field("layer").fail("layers are 0-31");
        o->set_layer(layer);
    }
    if (obj.contains("active")) {
        bool a = true;
        read_value(a, obj["active"], ctx.with_field("active"));
        o->active_self_ = a;
    }
    if (obj.contains("keep_across_loads")) {
        bool k = false;
        read_value(k, obj["keep_across_loads"], ctx.with_field("keep_across_loads"));
        if (k && parent) ctx.with_field("keep_across_loads").fail("only root objects can be kept");
        o->kept_ = k;
    }
    apply_transform(*o, obj, ctx);
    return o;
}

void SceneLoader::read_components(SceneObject& o, const Json& obj, const LoadContext& ctx) {
    if (!obj.contains("components")) return;
    if (!obj["components"].is_array())
        detail::bad_type(ctx.with_field("components"), "an array", obj["components"]);
    for (const Json& cj : obj["components"]) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            ctx.with_field("components").fail("each component needs a \"type\"");
        std::string type = cj["type"].get<std::string>();
        LoadContext cc = ctx.with_field(type);
        for (auto it = cj.begin(); it != cj.end(); ++it)
            if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled")
                cc.fail("unknown component key \"" + it.key() + "\"");
        const TypeInfo* info = world_.types().find(type);
        if (!info || !info->is_component()) cc.fail("unknown component type \"" + type + "\"");
        std::unique_ptr<Component> comp = info->create_component();
        comp->type_ = info;
        comp->object_ = &o;
        if (cj.contains("enabled")) {
            bool e = true;
            read_value(e, cj["enabled"], cc.with_field(type + ".enabled"));
            comp->enabled_ = e;
        }
        if (cj.contains("fields")) read_fields(*comp, *info, cj["fields"], cc, ctx);
        o.components_.push_back(std::move(comp));
    }
}

void SceneLoader::read_fields(Component& comp, const TypeInfo& info, const Json& fields,
                              const LoadContext& cc, const LoadContext& ctx) {
    if (!fields.is_object()) detail::bad_type(cc, "an object of fields", fields);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        LoadContext fc = ctx.with_field(info.name + "." + it.key());
        const FieldInfo* f = info.field(it.key());
        if (!f) fc.fail("unknown field (" + info.name + " has no field \"" + it.key() + "\")");
        f->load(&comp, it.value(), fc);
    }
}

// [SECTION] Scenes, instances and assets ------------------------------------------------------

void SceneLoader::resolve(std::vector<std::function<void()>>& fixups) {
    // A fix-up may queue more (a record holding references): run until none are left.
    for (size_t i = 0; i < fixups.size(); ++i) fixups[i]();
    fixups.clear();
}

std::vector<std::unique_ptr<SceneObject>> SceneLoader::build_roots(
    const Json& objects, LoadContext& ctx, std::vector<std::function<void()>>& fixups) {
    std::vector<std::unique_ptr<SceneObject>> roots;
    if (!objects.is_array()) detail::bad_type(ctx.with_field("objects"), "an array", objects);
    building_ = &roots;
    try {
        for (const Json& o : objects) roots.push_back(create(o, nullptr, "", ctx));
        resolve(fixups);
    } catch (...) {
        building_ = nullptr;
        throw;
    }
    building_ = nullptr;
    return roots;
}

std::vector<std::unique_ptr<SceneObject>> SceneLoader::build_json(const Json& doc,
                                                                  const std::string& label) {
    std::vector<std::function<void()>> fixups;
    LoadContext ctx;
    ctx.file = label;
    ctx.assets = &world_.assets();
    ctx.templates = &world_.templates();
    ctx.fixups = &fixups;
    ctx.resolve = [this](const std::string& path, SceneObject* self) -> SceneObject* {
        if (!path.empty() && path[0] == '/') {
            std::string rest = path.substr(1);
            std::string first = rest.substr(0, rest.find('/'));
            std::string tail =
                rest.find('/') == std::string::npos ? "" : rest.substr(rest.find('/') + 1);
            auto search =
                [&](const std::vector<std::unique_ptr<SceneObject>>& roots) -> SceneObject* {
                for (auto& r : roots)
                    if (r->name() == first)
                        if (SceneObject* o = r->find_path(tail)) return o;
                return nullptr;
            };
            if (building_)
                if (SceneObject* o = search(*building_)) return o;
            if (SceneObject* o = search(world_.scene_roots())) return o;
            return search(world_.kept_roots());
        }
        return self ? self->find_path(path) : nullptr;
    };
    if (!doc.is_object()) detail::bad_type(ctx, "a scene object { \"name\", \"objects\" }", doc);
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "name" && it.key() != "objects" && it.key() != "assets")
            ctx.with_field(it.key()).fail("unknown scene key \"" + it.key() + "\"");
    if (doc.contains("assets")) load_assets(doc["assets"], label);
    return build_roots(doc.value("objects", Json::array()), ctx, fixups);
}

std::vector<std::unique_ptr<SceneObject>> SceneLoader::build_file(const std::string& path) {
    return build_json(read_json(path), path);
}

SceneObject* SceneLoader::instantiate_if_set(const TemplateRef& tmpl, const glm::vec3& position,
                                             const glm::quat& rotation) {
    if (tmpl.empty()) return nullptr;
    return &instantiate(tmpl, position, rotation);
}

SceneObject& SceneLoader::instantiate(const TemplateRef& tmpl, const glm::vec3& position,
                                      const glm::quat& rotation, SceneObject* parent) {
    Json use = {{"use", tmpl.name}};
    std::vector<std::function<void()>> fixups;
    LoadContext ctx;
    ctx.file = tmpl.name;
    ctx.assets = &world_.assets();
    ctx.templates = &world_.templates();
    ctx.fixups = &fixups;
    std::unique_ptr<SceneObject> obj;
    ctx.resolve = [this](const std::string& path, SceneObject* self) -> SceneObject* {
        if (!path.empty() && path[0] == '/') return world_.find(path);
        return self ? self->find_path(path) : nullptr;
    };
    obj = create(use, parent, parent ? parent->path() : "", ctx);
    resolve(fixups);
    obj->transform().set_position(position);
    obj->transform().set_rotation(rotation);
    SceneObject& ref = *obj;
    if (parent)
        parent->adopt(std::move(obj));
    else
        world_.attach_roots([&] {
            std::vector<std::unique_ptr<SceneObject>> v;
            v.push_back(std::move(obj));
            return v;
        }());
    return ref;
}

void SceneLoader::load_assets(const Json& list, const std::string& label) {
    LoadContext ctx;
    ctx.file = label;
    ctx.assets = &world_.assets();
    ctx.templates = &world_.templates();
    if (!list.is_array()) detail::bad_type(ctx.with_field("assets"), "an array of assets", list);
    // Two passes: every asset exists before any field refers to another.
    std::vector<std::pair<std::shared_ptr<Asset>, const Json*>> made;
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& a = list[i];
        LoadContext c = ctx.with_field("assets[" + std::to_string(i) + "]");
        if (!a.is_object() || !a.contains("type") || !a["type"].is_string() ||
            !a.contains("name") || !a["name"].is_string())
            c.fail("each asset needs a \"type\" and a \"name\"");
        for (auto it = a.begin(); it != a.end(); ++it)
            if (it.key() != "type" && it.key() != "name" && it.key() != "fields")
                c.fail("unknown asset key \"" + it.key() + "\"");
        std::string type = a["type"].get<std::string>();
        const TypeInfo* info = world_.types().find(type);
        if (!info || !info->create_asset) c.fail("unknown asset type \"" + type + "\"");
        auto asset = info->create_asset();
        world_.assets().add(a["name"].get<std::string>(), asset, info);
        made.emplace_back(asset, &a);
    }
    for (auto& [asset, a] : made) {
        LoadContext c = ctx;
        c.object_path = "asset " + asset->name();
        if (a->contains("fields")) {
            const Json& fields = (*a)["fields"];
            if (!fields.is_object()) detail::bad_type(c, "an object of fields", fields);
            for (auto it = fields.begin(); it != fields.end(); ++it) {
                LoadContext fc = c.with_field(it.key());
                const FieldInfo* f = asset->type().field(it.key());
                if (!f)
                    fc.fail("unknown field (" + asset->type().name + " has no field \"" + it.key() +
                            "\")");
                f->load(asset.get(), it.value(), fc);
            }
        }
    }
    for (auto& [asset, a] : made) try {
            asset->on_loaded();
        } catch (const LoadError& e) {
            // on_loaded() names the field; the file and the asset are added here.
            LoadContext c = ctx;
            c.object_path = "asset " + asset->name();
            c.fail(e.what());
        }
}

void SceneLoader::load_asset_dir(const std::string& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    // One list, so an asset may refer to one defined in another file.
    Json all = Json::array();
    for (auto& f : files) {
        Json doc = read_json(f.string());
        LoadContext ctx;
        ctx.file = f.string();
        if (!doc.is_object() || !doc.contains("assets") || !doc["assets"].is_array())
            ctx.fail("expected { \"assets\": [ ... ] }");
        for (auto& a : doc["assets"]) all.push_back(a);
    }
    load_assets(all, dir);
}

}  // namespace ls
