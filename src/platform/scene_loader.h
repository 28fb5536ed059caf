// Scene files: JSON trees of objects with components, templates and references; the build list.
//
// An object:  { "name": "Enemy", "tag": "t", "layer": 13, "active": true,
//               "position": [x, y, z], "rotation": [pitch, yaw, roll] (degrees), "scale": [x, y,
//               z], "keep_across_loads": false, "components": [ { "type": "EnemyAI", "enabled":
//               true, "fields": { ... } } ], "children": [ ... ] }
// A template use: { "use": "templates/soldier.json", "name": "Enemy1", "position": [...],
//               "override": { "EnemyAI": { "patrolOnce": true }, "Head#Look": { ... } },
//               "children": [ extra children ], "components": [ extra components ] }
// References: "/Canvas/HUD" (from the scene root), "Child/Sub", ".", ".." (from the object that
// holds the field); components as "path#Type"; assets and templates by name.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/codecs.h"

namespace ls {

class World;
class SceneObject;

/// One scene of the build order.
struct BuildEntry {
    std::string name;
    std::vector<std::string> aliases;
    std::string file;  // relative to data/scenes/
    bool matches(const std::string& n) const;
};

/// The scenes in build order, from data/scenes/build.json.
struct BuildList {
    std::vector<BuildEntry> scenes;
    /// Index of the scene whose primary name or alias is `name`, or -1.
    int index_of(const std::string& name) const;
    /// Reads `path`; throws LoadError naming the file and entry.
    static BuildList read(const std::string& path);
    /// What is wrong with a list read from `path`: a scene file missing from `scenes_dir` or
    /// outside it, a name or alias used twice. Each problem names the file and the entry.
    std::vector<std::string> problems(const std::string& path, const std::string& scenes_dir) const;
};

/// Reusable subtrees by name ("templates/soldier.json", relative to the data folder).
class TemplateLibrary {
  public:
    explicit TemplateLibrary(std::string data_dir)
        : data_dir_(std::move(data_dir)), revision_(next_revision()) {}
    bool has(const std::string& name) const;
    /// The data folder the names are relative to ("" for none).
    const std::string& data_dir() const { return data_dir_; }
    /// The template's JSON; throws LoadError when missing or malformed.
    const Json& get(const std::string& name) const;
    /// The file a template is read from, for messages (the name itself for one added in memory).
    std::string file_of(const std::string& name) const;
    /// Adds a template from memory (tests).
    void add(const std::string& name, Json tree) {
        cache_[name] = std::move(tree);
        revision_ = next_revision();
    }
    /// Unique in the process to this library in its present content: a cache of what was built
    /// from it stays valid while this number is unchanged.
    uint64_t revision() const { return revision_; }

  private:
    static uint64_t next_revision();
    std::string data_dir_;
    uint64_t revision_;
    mutable std::map<std::string, Json> cache_;
};

class FieldContext;

class SceneLoader {
  public:
    explicit SceneLoader(World& world) : world_(world) {}

    /// Builds a scene's objects, detached (no hooks run), with every reference resolved.
    /// Throws LoadError naming file, object path and field.
    std::vector<std::unique_ptr<SceneObject>> build_file(const std::string& path);
    std::vector<std::unique_ptr<SceneObject>> build_json(const Json& doc, const std::string& label);

    /// Copies a template into the live scene at a pose; its hooks run at once.
    SceneObject& instantiate(const TemplateRef& tmpl, const glm::vec3& position,
                             const glm::quat& rotation, SceneObject* parent = nullptr);
    /// The same for an optional template: nothing, and null, when none is set.
    SceneObject* instantiate_if_set(const TemplateRef& tmpl, const glm::vec3& position,
                                    const glm::quat& rotation);

    /// Loads every asset file data/assets/*.json, then `extra` (a scene's own "assets").
    void load_asset_dir(const std::string& dir);
    void load_assets(const Json& list, const std::string& label);

    /// Reads and parses a JSON file; throws LoadError with the line and column of a syntax error.
    static Json read_json(const std::string& path);
    /// A file's text, read at its size in one piece; throws LoadError when it cannot be opened.
    static std::string read_text(const std::string& path);
    /// Parses JSON text; throws LoadError "label:line:col: ..." for a syntax error, a number too
    /// large for a double, a key given twice in one object or nesting deeper than kMaxDepth.
    static Json parse_json(const std::string& text, const std::string& label);
    /// Deepest nesting of arrays and objects a data file may have. [levels]
    static constexpr int kMaxDepth = 64;

  private:
    /// What a template use brought: the files its text is in, and how many of the merged
    /// components and children are the template's (the use's own follow them).
    struct Expansion {
        std::string origin;  // " (template FILE[, which uses FILE...])"
        size_t components = 0;
        size_t children = 0;
    };
    Json expand(const Json& obj, const LoadContext& ctx, int depth, Expansion& how) const;
    /// A use of a template that is no use itself, whose overrides each patch one of the
    /// template's own components: its parts, read in place (only patched components are
    /// copied). Null when the use is anything else; expand() reads those, and reports faults.
    struct InPlace;
    std::optional<InPlace> in_place(const Json& raw) const;
    std::unique_ptr<SceneObject> create_in_place(const InPlace& use, SceneObject* parent,
                                                 const std::string& parent_path,
                                                 const LoadContext& base, const std::string& origin,
                                                 LoadContext& ctx);
    /// `origin` is " (template FILE)" when the object's text is in a template, else "".
    std::unique_ptr<SceneObject> create(const Json& obj, SceneObject* parent,
                                        const std::string& parent_path, const LoadContext& base,
                                        const std::string& origin = "");
    void apply_transform(SceneObject& o, const Json& obj, const LoadContext& ctx);
    /// An object's own keys (name, tag, layer, active, kept, transform); sets ctx's path and self.
    std::unique_ptr<SceneObject> read_object_keys(const Json& obj, SceneObject* parent,
                                                  const std::string& parent_path,
                                                  const std::string& origin, LoadContext& ctx);
    /// Components from index `own_from` on were added by the use, not the template.
    void read_components(SceneObject& o, const Json& obj, const LoadContext& ctx,
                         const LoadContext* use_ctx, size_t own_from);
    void read_components(SceneObject& o, const std::vector<const Json*>& list,
                         const LoadContext& ctx, const LoadContext* use_ctx, size_t own_from);
    void read_component(SceneObject& o, const Json& cj, const LoadContext& ctx);
    /// `fields` is an object; `at` names each field for its messages.
    void read_fields(Component& comp, const TypeInfo& info, const Json& fields, FieldContext& at);
    /// Children from index `own_from` on were added by the use and keep `use_origin`.
    void read_children(SceneObject& o, const Json& obj, const std::string& path,
                       const LoadContext& base, const std::string& origin,
                       const std::string& use_origin, size_t own_from);
    void read_children(SceneObject& o, const std::vector<const Json*>& children,
                       const std::string& path, const LoadContext& base, const std::string& origin,
                       const std::string& use_origin, size_t own_from);
    void resolve(std::vector<std::function<void()>>& fixups);
    /// With `spent`, the document's own array of `objects`: each root's text is freed once its
    /// objects are built, so the tree's memory is reused by the objects as they come.
    std::vector<std::unique_ptr<SceneObject>> build_roots(
        const Json& objects, LoadContext& ctx, std::vector<std::function<void()>>& fixups,
        Json* spent = nullptr);
    std::vector<std::unique_ptr<SceneObject>> build_doc(const Json& doc, const std::string& label,
                                                        Json* spent_doc);
    /// The context of a scene load: its file, the world's assets and templates, and paths
    /// resolved in the scene being built, then the live one, then the kept objects.
    LoadContext scene_context(const std::string& label, std::vector<std::function<void()>>& fixups);
    enum class Streamed { kBuilt, kWhole, kRedo };
    /// Builds each root as soon as its text is parsed and frees that text, so a large scene's
    /// tree is never whole in memory. kWhole: the file had no roots to stream and `doc` holds
    /// all of it; kRedo: it did not parse, or it needs the whole tree first (keys in another
    /// order, a fault to report in the order of a whole load), and `roots` is to be dropped.
    Streamed stream_roots(const std::string& text, const std::string& label, Json& doc,
                          std::vector<std::unique_ptr<SceneObject>>& roots);

    World& world_;
    // Roots being built, so fix-ups can resolve absolute paths inside the new scene.
    const std::vector<std::unique_ptr<SceneObject>>* building_ = nullptr;
};

}  // namespace ls
