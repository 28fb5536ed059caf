// Index of this file:
// [SECTION] Build list and templates
// [SECTION] JSON files
// [SECTION] Template expansion
// [SECTION] Object creation
// [SECTION] Scenes, instances and assets
#include "platform/scene_loader.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/scene_object.h"
#include "platform/world.h"

namespace ls {

namespace fs = std::filesystem;

// [SECTION] Build list and templates ------------------------------------------------------------

bool BuildEntry::matches(const std::string& n) const {
    // The comparison is exact, so case counts, and an alias is as good as the name itself.
    if (n == name) return true;
    for (auto& a : aliases)
        if (a == n) return true;
    return false;
}

// The first match wins: with one name in two entries, the later entry cannot be reached by it.
// problems() reports such repeats. Gives -1 when nothing matches.
int BuildList::index_of(const std::string& name) const {
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].matches(name)) return static_cast<int>(i);
    return -1;
}

// Checks the shape only and stops at the first fault; whether names are unique and files exist is
// left to problems().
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

// Goes on after a fault and returns one line for each, so a single run shows them all; an empty
// list means none was found. The disk is touched only to look for the scene files.
std::vector<std::string> BuildList::problems(const std::string& path,
                                             const std::string& scenes_dir) const {
    std::vector<std::string> out;
    std::map<std::string, size_t> first_use;
    for (size_t i = 0; i < scenes.size(); ++i) {
        const BuildEntry& e = scenes[i];
        std::string at = path + ": scenes[" + std::to_string(i) + "]: ";
        std::vector<std::string> names = e.aliases;
        names.insert(names.begin(), e.name);
        // emplace() leaves an existing name alone, so repeats are reported against the first entry
        // to use it: with "Menu" in scenes[0] and as an alias in scenes[2], the line is for
        // scenes[2] and points at scenes[0]. An alias equal to its own entry's name is reported
        // too.
        for (const std::string& n : names)
            if (auto [it, fresh] = first_use.emplace(n, i); !fresh)
                out.push_back(at + "the name " + detail::quote(n) + " is also used by scenes[" +
                              std::to_string(it->second) + "]");
        // With an error code the file test answers false for a path it cannot examine, instead of
        // throwing.
        std::error_code ec;
        // Any ".." in the text is refused, even inside a plain name such as "a..b.json".
        if (e.file.empty() || e.file.find("..") != std::string::npos || e.file[0] == '/')
            out.push_back(at + "file: " + detail::quote(e.file) +
                          " is not a file name inside the scenes folder");
        else if (!fs::is_regular_file(fs::path(scenes_dir) / e.file, ec))
            out.push_back(at + "file: no scene file " + detail::quote(e.file) + " in " +
                          scenes_dir);
    }
    return out;
}

// Process-wide and atomic, so two calls do not get the same number, whatever the thread or
// library. The first value given is 1.
uint64_t TemplateLibrary::next_revision() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

bool TemplateLibrary::has(const std::string& name) const {
    if (cache_.count(name)) return true;
    if (data_dir_.empty() || name.find("..") != std::string::npos) return false;
    std::error_code ec;
    return fs::is_regular_file(fs::path(data_dir_) / name, ec);
}

// Builds the text only; the file need not exist.
std::string TemplateLibrary::file_of(const std::string& name) const {
    if (data_dir_.empty()) return name;
    return (fs::path(data_dir_) / name).string();
}

// Parses a template's file on the first request and serves the cached tree after that, so a file
// changed on disk is not noticed while its entry stays.
const Json& TemplateLibrary::get(const std::string& name) const {
    // Looked up before the folder and path checks, so a cached name is served even with no data
    // folder.
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    // Template names stay inside the data folder.
    if (data_dir_.empty() || name.find("..") != std::string::npos ||
        (!name.empty() && name[0] == '/'))
        throw LoadError("no template named " + detail::quote(name));
    std::string path = (fs::path(data_dir_) / name).string();
    if (!fs::is_regular_file(path)) throw LoadError("no template named " + detail::quote(name));
    // The right side runs first, so a file that fails to parse throws before an empty entry is
    // made under its name.
    return cache_[name] = SceneLoader::read_json(path);
}

// [SECTION] JSON files ----------------------------------------------------------------------

namespace {

// Frees a tree leaves first. The library's own teardown gathers a node's children into a fresh
// list, and each such large request makes the allocator sweep every small block freed before it.
void release_tree(Json& j) {
    // The recursion goes as deep as the tree. The callers here pass parsed trees, which
    // TreeBuilder limits to kMaxDepth levels.
    if (j.is_array()) {
        auto& items = j.get_ref<Json::array_t&>();
        for (Json& e : items) release_tree(e);
        items.clear();
    } else if (j.is_object()) {
        auto& members = j.get_ref<Json::object_t&>();
        for (auto& m : members) release_tree(m.second);
        members.clear();
    }
    // Leaves a null in place, so build_roots() can release elements one at a time without shifting
    // the indexes of the rest.
    j = nullptr;
}

/// Hears of a scene file's top-level keys and of each finished element of its top-level
/// "objects" array while the file is parsed; returning false stops the parse.
class RootSink {
  public:
    // Comes before the key is stored, so a refused key does not reach the tree.
    virtual bool top_key(const std::string& key) = 0;
    /// Takes the element (it leaves the array); false leaves it and stops the parse.
    virtual bool root(Json& element) = 0;

  protected:
    // Not virtual but protected: a sink cannot be deleted through this type.
    ~RootSink() = default;
};

/// Builds the tree from the parser's events with a depth limit, refuses a key an object already
/// has (a second "children" would silently replace the first) and keeps errors for a message of
/// our own; valid files pay one counter per array or object and one per key. With a sink, each
/// element of the top-level "objects" array is handed over as soon as it is complete.
class TreeBuilder {
  public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // The root is filled in place while the parse runs; it and the sink must outlive the builder.
    explicit TreeBuilder(Json& root, RootSink* sink = nullptr) : root_(root), sink_(sink) {}
    // The comma runs put() first: the value must be in the tree before scalar_done() can hand it
    // to the sink.
    bool null() { return put(nullptr), scalar_done(); }
    bool boolean(bool v) { return put(v), scalar_done(); }
    bool number_integer(number_integer_t v) { return put(v), scalar_done(); }
    bool number_unsigned(number_unsigned_t v) { return put(v), scalar_done(); }
    bool number_float(number_float_t v, const string_t&) { return put(v), scalar_done(); }
    bool string(string_t& v) { return put(std::move(v)), scalar_done(); }
    bool binary(binary_t& v) { return put(std::move(v)), scalar_done(); }
    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(string_t& k) {
        // Counted before the repeat check: in {"a":1,"b":2,"a":3} the parse stops with keys_ at 3,
        // and offset_of_key() then looks for the third key.
        ++keys_;
        auto& members = open_.back()->get_ref<Json::object_t&>();
        // Serves twice: it shows whether the key is there and gives the hint for the insertion
        // below, so each key costs one search.
        auto at = members.lower_bound(k);
        if (at != members.end() && at->first == k) {
            repeated_ = std::move(k);
            return false;
        }
        // Size 1 means that only the root is open, so this is a top-level key; an "objects" deeper
        // down does not count.
        if (sink_ && open_.size() == 1) {
            if (!sink_->top_key(k)) return stopped_ = true, false;
            // Must read `k` before the insertion below moves it away.
            objects_next_ = k == "objects";
        }
        // The member starts as null, and put() fills it through slot_ when the value arrives,
        // which in valid JSON is the next event.
        slot_ = &members.emplace_hint(at, std::move(k), nullptr)->second;
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        position_ = position;
        std::string what = ex.what();
        // Keeps the part of the library's text that says what is wrong: first the tail from ";
        // last read:" is dropped, then everything up to the first ": ", which is the library's own
        // prefix and position. parse_json() puts file, line and column in front instead.
        if (auto cut = what.find("; last read:"); cut != std::string::npos) what.resize(cut);
        if (ex.id == 406)
            what = "number too large for a double";
        else if (auto colon = what.find(": "); colon != std::string::npos)
            what = what.substr(colon + 2);
        message_ = "not valid JSON: " + what + " near " + detail::quote(token);
        return false;
    }
    bool too_deep() const { return too_deep_; }
    /// Whether the sink stopped the parse.
    bool stopped() const { return stopped_; }
    /// The repeated key, when that stopped the parse; `keys()` counts it.
    const std::optional<std::string>& repeated() const { return repeated_; }
    std::size_t keys() const { return keys_; }
    std::size_t position() const { return position_; }
    const std::string& message() const { return message_; }

  private:
    /// Where the next value goes: the root, the end of the open array or the last key's slot.
    template <class Value>
    Json* put(Value&& v) {
        // Nothing is open only when the value is the whole document, be it a container or a lone
        // scalar.
        if (open_.empty()) {
            root_ = Json(std::forward<Value>(v));
            return &root_;
        }
        Json& top = *open_.back();
        if (top.is_array()) {
            auto& items = top.get_ref<Json::array_t&>();
            // Growing the array may move its elements. The pointers in open_ are not hurt, since
            // nothing is appended to an array while one of its elements is open.
            items.emplace_back(std::forward<Value>(v));
            return &items.back();
        }
        *slot_ = Json(std::forward<Value>(v));
        return slot_;
    }
    bool open(Json::value_t kind) {
        // Checked before the push, so kMaxDepth levels are accepted and the bracket that would
        // open one more stops the parse.
        if (static_cast<int>(open_.size()) >= SceneLoader::kMaxDepth) {
            too_deep_ = true;
            return false;
        }
        // A value_t argument makes an empty container of that kind, so put() stores arrays and
        // objects the same way as scalars.
        Json* made = put(kind);
        // An array becomes the stream only as the value of the top-level "objects" key: the root
        // alone is open and the last key seen there was "objects".
        if (sink_ && open_.size() == 1 && objects_next_ && kind == Json::value_t::array)
            stream_ = made;
        open_.push_back(made);
        return true;
    }
    bool close() {
        // Popped first, so that in_stream() sees the container that holds the finished value and
        // can tell whether it is the streamed array.
        open_.pop_back();
        return in_stream() ? deliver() : true;
    }
    bool scalar_done() { return in_stream() ? deliver() : true; }
    /// Whether the value just finished is an element of the streamed "objects" array.
    bool in_stream() const { return stream_ && open_.size() == 2 && open_.back() == stream_; }
    // Gives the newest element to the sink and then drops it, so the streamed array holds at most
    // one element at a time. A refused element stays, and the false return ends the parse.
    bool deliver() {
        auto& items = stream_->get_ref<Json::array_t&>();
        if (!sink_->root(items.back())) return stopped_ = true, false;
        items.pop_back();
        return true;
    }
    Json& root_;
    RootSink* sink_ = nullptr;
    Json* stream_ = nullptr;  // the top-level "objects" array, when a sink takes its elements
    bool objects_next_ = false;
    bool stopped_ = false;
    // The containers now open, outermost first; its size is the current depth.
    std::vector<Json*> open_;
    // Where the last key's value goes; meaningful only while the innermost open container is an
    // object.
    Json* slot_ = nullptr;
    std::size_t keys_ = 0;
    std::optional<std::string> repeated_;
    bool too_deep_ = false;
    std::size_t position_ = 0;
    std::string message_;
};

/// Byte offset where the `n`th key (from 1) starts: a string followed by a colon; errors only.
std::size_t offset_of_key(const std::string& text, std::size_t n) {
    // Moves only outside strings, so within one it marks the opening quote. In {"a":"b","c":1}
    // with n 2, "b" has no colon after it and "c" is the second key, so the answer is 9.
    std::size_t start = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (!in_string) {
            in_string = ch == '"';
            start = i;
            continue;
        }
        if (ch == '\\') {
            // The escaped character is skipped, so an escaped quote does not end the string.
            ++i;
            continue;
        }
        if (ch != '"') continue;
        in_string = false;
        std::size_t j = text.find_first_not_of(" \t\r\n", i + 1);
        if (j != std::string::npos && text[j] == ':' && --n == 0) return start;
    }
    return text.size();
}

/// Byte offset of the first bracket that opens level `depth` (strings skipped); errors only.
std::size_t offset_of_depth(const std::string& text, int depth) {
    // Level 1 is the outermost bracket: in [1,[2]] depth 2 gives offset 3.
    int d = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (in_string) {
            if (ch == '\\')
                ++i;
            else if (ch == '"')
                in_string = false;
        } else if (ch == '"') {
            in_string = true;
        } else if (ch == '[' || ch == '{') {
            if (++d == depth) return i;
        } else if (ch == ']' || ch == '}') {
            --d;
        }
    }
    return text.size();
}

std::string line_and_column(const std::string& text, std::size_t byte) {
    // Both count from 1, and the column counts bytes, not characters: offset 3 in a brace, a
    // newline, a space and a quote gives 2:2.
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
}

}  // namespace

// Parses a whole text or throws a LoadError that starts with the label, line and column. Finding
// the place means walking the text again, and only a failed parse pays for that.
Json SceneLoader::parse_json(const std::string& text, const std::string& label) {
    Json root;
    TreeBuilder builder(root);
    if (Json::sax_parse(text, &builder)) return root;
    // A repeated key and too much depth stop the parse from inside TreeBuilder, without a
    // parse_error() call, so they must be asked about before message(), which is empty in those
    // cases.
    if (builder.repeated())
        throw LoadError(label + ":" + line_and_column(text, offset_of_key(text, builder.keys())) +
                        ": the key " + detail::quote(*builder.repeated()) +
                        " is given twice in one object");
    // The refused bracket is the first to open level kMaxDepth + 1, so searching for that level
    // finds it.
    if (builder.too_deep())
        throw LoadError(label + ":" + line_and_column(text, offset_of_depth(text, kMaxDepth + 1)) +
                        ": arrays and objects nest more than " + std::to_string(kMaxDepth) +
                        " deep");
    throw LoadError(label + ":" + line_and_column(text, builder.position()) + ": " +
                    builder.message());
}

Json SceneLoader::read_json(const std::string& path) {
    return parse_json(read_text(path), path);
}

std::string SceneLoader::read_text(const std::string& path) {
    // Binary mode keeps the bytes as they are, so the size found by seeking fits the bytes read
    // and error offsets fit the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LoadError(path + ": cannot open the file");
    // Read at its size in one piece: a growing buffer and its copy cost a large scene dearly.
    std::string text;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0 && in) {
        text.resize(size_t(size));
        in.read(text.data(), size);
        // After a short read the rest of the buffer would be zero bytes in the text; this cuts
        // them off.
        text.resize(size_t(in.gcount()));
    } else {
        // Reached when the size reads as 0 or the stream cannot seek. clear() drops a failed
        // seek's error, which would otherwise block the read.
        in.clear();
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    return text;
}

// [SECTION] Template expansion --------------------------------------------------------------

namespace {

// The keys an object may have once a use is merged; "use" and "override" are absent because they
// are gone by the time read_object_keys() checks against this list.
const std::vector<std::string> kObjectKeys = {
    "name",     "tag",   "layer",      "active",   "position",
    "rotation", "scale", "components", "children", "keep_across_loads"};

// Follows a path such as "Body/Head" by child names, taking the first child with each name and not
// going back to try another of that name. Empty parts and "." are skipped, so an empty path gives
// `obj` itself. Null when a part is not found.
Json* find_child_by_path(Json& obj, const std::string& path) {
    Json* cur = &obj;
    std::stringstream ss(path);
    std::string seg;
    while (std::getline(ss, seg, '/')) {
        if (seg.empty() || seg == ".") continue;
        if (!cur->contains("children")) return nullptr;
        Json* next = nullptr;
        for (auto& ch : (*cur)["children"])
            if (ch.is_object() && ch.contains("name") && ch["name"] == seg) {
                next = &ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return cur;
}

}  // namespace

// Merges a use with its template into one plain object: the template is expanded first, the use's
// keys are laid over it, then its overrides are applied. Only this object is merged; a child with
// its own "use" is expanded when create() reaches it. `how` brings back the text for messages and
// the number of leading entries that came from the template.
Json SceneLoader::expand(const Json& obj, const LoadContext& ctx, int depth, Expansion& how) const {
    if (!obj.is_object()) detail::bad_type(ctx, "an object", obj);
    // The object itself has depth 0, so a chain of 16 templates is still accepted.
    if (depth > 16) ctx.fail("templates nest more than 16 deep (a template uses itself?)");
    Json result;
    if (obj.contains("use")) {
        if (!obj["use"].is_string())
            detail::bad_type(ctx.with_field("use"), "a template name", obj["use"]);
        std::string name = obj["use"].get<std::string>();
        const Json* tmpl = nullptr;
        // get() knows only the template's name; catching its error here adds the place where it
        // was used.
        try {
            tmpl = &world_.templates().get(name);
        } catch (const LoadError& e) {
            ctx.with_field("use").fail(e.what());
        }
        std::string file = world_.templates().file_of(name);
        // The text grows with the chain: " (template A)" becomes " (template A, which uses B)"
        // once the closing bracket is cut off and put back.
        how.origin = how.origin.empty() ? " (template " + file + ")"
                                        : how.origin.substr(0, how.origin.size() - 1) +
                                              ", which uses " + file + ")";
        LoadContext tctx = ctx;
        tctx.object_path += how.origin;
        result = expand(*tmpl, tctx, depth + 1, how);
        // Counted before the use's own entries are appended, so this marks where the template's
        // end: 2 template components and 1 from the use give 3 entries and a count of 2. In a
        // chain the outer level sets it last, so it covers all that the templates brought.
        how.components = result.contains("components") ? result["components"].size() : 0;
        how.children = result.contains("children") ? result["children"].size() : 0;
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const std::string& k = it.key();
            if (k == "use" || k == "override") continue;
            // Lists add up and other keys are replaced whole: a use's "position" takes the place
            // of the template's, while its children follow the template's.
            if (k == "children" || k == "components") {
                if (!it->is_array()) detail::bad_type(ctx.with_field(k), "an array", *it);
                if (result.contains(k) && !result[k].is_array())
                    detail::bad_type(tctx.with_field(k), "an array", result[k]);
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
                // Splits at the last '#': "Body/Head#Light" patches Light on the child at
                // Body/Head, and "Light" alone patches the object itself.
                auto hash = key.rfind('#');
                std::string path = hash == std::string::npos ? "" : key.substr(0, hash);
                std::string type = hash == std::string::npos ? key : key.substr(hash + 1);
                LoadContext oc = ctx.with_field("override." + detail::clip(key));
                Json* target = find_child_by_path(result, path);
                if (!target) oc.fail("the template has no child " + detail::quote(path));
                Json* comp = nullptr;
                if (target->contains("components"))
                    for (auto& c : (*target)["components"])
                        if (c.is_object() && c.contains("type") && c["type"] == type) {
                            // With two components of one type, the first is the one patched.
                            comp = &c;
                            break;
                        }
                if (!comp)
                    oc.fail("the template has no component " + detail::quote(type) + " there");
                if (!it->is_object()) detail::bad_type(oc, "an object of fields", *it);
                // operator[] adds a null slot when the component has no fields; it turns into an
                // object at the first write.
                Json& fields = (*comp)["fields"];
                if (!fields.is_null() && !fields.is_object())
                    detail::bad_type(tctx.with_field(type), "an object of fields", fields);
                // Each field is replaced whole, and the ones not named keep their value.
                for (auto f = it->begin(); f != it->end(); ++f) fields[f.key()] = *f;
            }
        }
    } else {
        if (obj.contains("override")) ctx.with_field("override").fail("\"override\" needs \"use\"");
        result = obj;
    }
    return result;
}

// [SECTION] Object creation -----------------------------------------------------------------

struct SceneLoader::InPlace {
    Json head;                            // the object's own keys: the template's, then the use's
    std::string origin;                   // " (template FILE)"
    std::vector<Json> patched;            // copies of the components an override patches
    std::vector<const Json*> components;  // the template's, then the use's
    std::vector<const Json*> children;    // the same
    // How many entries at the front of each list came from the template; the rest are reported
    // against the use.
    size_t template_components = 0, template_children = 0;
};

// Gathers pointers to the template's and the use's parts instead of merging copies. It takes only
// simple cases: a template that is not itself a use, and overrides for components of the object
// itself. For other cases, and for a wrong shape it meets, it gives nullopt without a message, so
// that expand() runs and does the reporting. The pointers reach into the cached template and
// `raw`, so both must stay in place until the object is built.
std::optional<SceneLoader::InPlace> SceneLoader::in_place(const Json& raw) const {
    auto use = raw.find("use");
    if (use == raw.end() || !use->is_string()) return std::nullopt;
    const std::string& name = use->get_ref<const std::string&>();
    const Json* tmpl = nullptr;
    try {
        tmpl = &world_.templates().get(name);
    } catch (const LoadError&) {
        return std::nullopt;
    }
    if (!tmpl->is_object() || tmpl->contains("use") || tmpl->contains("override"))
        return std::nullopt;
    InPlace in;
    // The template's list, then the use's; false when either is not an array.
    auto gather = [&](const char* key, std::vector<const Json*>& list, size_t& from_template) {
        for (const Json* part : {tmpl, &raw}) {
            auto it = part->find(key);
            if (it != part->end() && !it->is_array()) return false;
            if (it != part->end())
                for (const Json& e : *it) list.push_back(&e);
            if (part == tmpl) from_template = list.size();
        }
        return true;
    };
    if (!gather("components", in.components, in.template_components) ||
        !gather("children", in.children, in.template_children))
        return std::nullopt;
    if (auto ov = raw.find("override"); ov != raw.end()) {
        if (!ov->is_object()) return std::nullopt;
        in.patched.reserve(ov->size());  // the list points into it
        for (auto it = ov->begin(); it != ov->end(); ++it) {
            const std::string& type = it.key();
            // A '#' names a child, which would have to be copied and changed inside the children
            // list; expand() handles that.
            if (type.find('#') != std::string::npos || !it->is_object()) return std::nullopt;
            auto at = std::find_if(in.components.begin(), in.components.end(), [&](const Json* c) {
                return c->is_object() && c->contains("type") && (*c)["type"] == type;
            });
            if (at == in.components.end()) return std::nullopt;
            auto fields = (*at)->find("fields");
            if (fields != (*at)->end() && !fields->is_null() && !fields->is_object())
                return std::nullopt;
            // The cached template serves later uses too, so the override changes a copy and the
            // list is pointed at that.
            Json& copy = in.patched.emplace_back(**at);
            Json& patch = copy["fields"];
            for (auto f = it->begin(); f != it->end(); ++f) patch[f.key()] = *f;
            *at = &copy;
        }
    }
    // The use's keys come second and win. Unknown keys are copied too, so read_object_keys() still
    // refuses them.
    in.head = Json::object();
    for (const Json* part : {tmpl, &raw})
        for (auto it = part->begin(); it != part->end(); ++it) {
            const std::string& k = it.key();
            if (k != "use" && k != "override" && k != "children" && k != "components")
                in.head[k] = *it;
        }
    in.origin = " (template " + world_.templates().file_of(name) + ")";
    // Returned by move, which keeps the buffer of `patched`; a copy of this struct would have a
    // list that points into the old one.
    return in;
}

std::unique_ptr<SceneObject> SceneLoader::create_in_place(const InPlace& use, SceneObject* parent,
                                                          const std::string& parent_path,
                                                          const LoadContext& base,
                                                          const std::string& origin,
                                                          LoadContext& ctx) {
    // Must come before use_ctx is copied: it sets ctx.self, which both contexts need.
    std::unique_ptr<SceneObject> o =
        read_object_keys(use.head, parent, parent_path, use.origin, ctx);
    std::string path = parent_path + "/" + o->name();
    LoadContext use_ctx = ctx;
    // The same object, but with the origin of the use: faults in components the use adds point to
    // where the use stands, not to the template.
    use_ctx.object_path = path + origin;
    read_components(*o, use.components, ctx, &use_ctx, use.template_components);
    read_children(*o, use.children, path, base, use.origin, origin, use.template_children);
    return o;
}

/// A context for one field after another: copied on first use and renamed for each, since a
/// copy per field costs the file's and the object path's text every time.
class FieldContext {
  public:
    explicit FieldContext(const LoadContext& base) : base_(base) {}
    const LoadContext& at(std::string_view field) {
        // The context returned is one shared object: the next at() renames it under an earlier
        // reference, so whoever needs it for longer must take a copy.
        if (!ctx_) ctx_.emplace(base_);
        ctx_->field.assign(field);
        return *ctx_;
    }
    /// "Type.field", the field clipped for messages.
    const LoadContext& at(std::string_view type, std::string_view field) {
        at(type);
        ctx_->field += '.';
        ctx_->field += detail::clip(field);
        return *ctx_;
    }

  private:
    const LoadContext& base_;
    std::optional<LoadContext> ctx_;
};

// A key that is absent leaves that part of the transform as it is. The values are local, relative
// to the parent.
void SceneLoader::apply_transform(SceneObject& o, const Json& obj, const LoadContext& ctx) {
    FieldContext at(ctx);
    if (auto p = obj.find("position"); p != obj.end()) {
        glm::vec3 v;
        read_value(v, *p, at.at("position"));
        o.transform().set_local_position(v);
    }
    if (auto r = obj.find("rotation"); r != obj.end()) {
        glm::vec3 e;
        read_value(e, *r, at.at("rotation"));
        o.transform().set_local_euler_angles(e);
    }
    if (auto sc = obj.find("scale"); sc != obj.end()) {
        glm::vec3 v;
        // A single number scales all axes: 2 means (2, 2, 2).
        if (sc->is_number())
            v = glm::vec3(detail::as_float(*sc, at.at("scale")));
        else
            read_value(v, *sc, at.at("scale"));
        o.transform().set_local_scale(v);
    }
}

// Builds one object and, through read_children(), everything below it; the caller owns the result.
// Three routes meet here: a plain object is read straight from `raw`, a simple template use goes
// through in_place(), and other uses go through expand(). Nothing is attached to the world here,
// and references may wait in the fix-up list until the caller runs resolve().
std::unique_ptr<SceneObject> SceneLoader::create(const Json& raw, SceneObject* parent,
                                                 const std::string& parent_path,
                                                 const LoadContext& base,
                                                 const std::string& origin) {
    // A copy, since path and self change for each object while the caller's context goes on to
    // serve its siblings.
    LoadContext ctx = base;
    // The name is not checked yet, so this is only a label for early messages; read_object_keys()
    // replaces it with the real path. A nameless child of /Town shows as /Town/?.
    const Json* guess = raw.is_object() && raw.contains("name") ? &raw["name"] : nullptr;
    ctx.object_path = parent_path + "/" +
                      (guess && guess->is_string() && !guess->get_ref<const std::string&>().empty()
                           ? detail::clip(guess->get<std::string>())
                           : "?") +
                      origin;
    try {
        // Only template uses need a merged copy; plain objects are read in place.
        Json expanded;
        Expansion how;
        // An "override" alone also counts, so that expand() can refuse it for lacking "use".
        bool templated = raw.is_object() && (raw.contains("use") || raw.contains("override"));
        if (templated)
            if (std::optional<InPlace> use = in_place(raw))
                return create_in_place(*use, parent, parent_path, base, origin, ctx);
        if (templated) expanded = expand(raw, ctx, 0, how);
        if (!templated && !raw.is_object()) detail::bad_type(ctx, "an object", raw);
        const Json& obj = templated ? expanded : raw;
        // The origin text for what the template brought; the use's own parts keep `origin`.
        const std::string& inner = templated ? how.origin : origin;

        std::unique_ptr<SceneObject> o = read_object_keys(obj, parent, parent_path, inner, ctx);
        std::string path = parent_path + "/" + o->name();
        if (templated) {
            LoadContext use_ctx = ctx;
            use_ctx.object_path = path + origin;
            read_components(*o, obj, ctx, &use_ctx, how.components);
        } else {
            read_components(*o, obj, ctx, nullptr, 0);
        }
        read_children(*o, obj, path, base, inner, origin,
                      templated ? how.children : std::string::npos);
        return o;
    } catch (const Json::exception& e) {
        // A codec that trusted a value's type: still an error that says where.
        ctx.fail(std::string("cannot be read (") + detail::clip(e.what()) + ")");
    }
}

// Children below `own_from` are reported with the template's origin, the rest with the use's. A
// plain object passes npos, so its children all take `origin`. Each is added only once it is built
// with its whole subtree.
void SceneLoader::read_children(SceneObject& o, const Json& obj, const std::string& path,
                                const LoadContext& base, const std::string& origin,
                                const std::string& use_origin, size_t own_from) {
    if (!obj.contains("children")) return;
    const Json& children = obj["children"];
    if (!children.is_array()) {
        LoadContext c = base;
        c.object_path = path + origin;
        detail::bad_type(c.with_field("children"), "an array", children);
    }
    // One request at the full size: each regrowth of a long list is a large request, and the
    // allocator sweeps its small free blocks before every one.
    o.children_.reserve(o.children_.size() + children.size());
    for (size_t i = 0; i < children.size(); ++i)
        o.children_.push_back(
            create(children[i], &o, path, base, i < own_from ? origin : use_origin));
}

// The same for the pointer lists of in_place(), which has already made sure that they are arrays.
void SceneLoader::read_children(SceneObject& o, const std::vector<const Json*>& children,
                                const std::string& path, const LoadContext& base,
                                const std::string& origin, const std::string& use_origin,
                                size_t own_from) {
    o.children_.reserve(o.children_.size() + children.size());
    for (size_t i = 0; i < children.size(); ++i)
        o.children_.push_back(
            create(*children[i], &o, path, base, i < own_from ? origin : use_origin));
}

// Reads the object's keys other than components and children, creates the SceneObject and brings
// ctx up to date: the checked name replaces the guessed path, and self is the new object. Both
// must be in place before components are read.
std::unique_ptr<SceneObject> SceneLoader::read_object_keys(const Json& obj, SceneObject* parent,
                                                           const std::string& parent_path,
                                                           const std::string& origin,
                                                           LoadContext& ctx) {
    // Refused before anything is made, so a misspelled key is an error rather than a silent
    // default.
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end())
            ctx.with_field(detail::clip(it.key()))
                .fail("unknown object key " + detail::quote(it.key()));
    if (!obj.contains("name")) ctx.with_field("name").fail("every object needs a \"name\"");
    const Json& name_json = obj["name"];
    if (!name_json.is_string()) detail::bad_type(ctx.with_field("name"), "a name", name_json);
    const std::string& name = name_json.get_ref<const std::string&>();
    if (name.empty()) ctx.with_field("name").fail("every object needs a non-empty \"name\"");
    // '/' separates the names in an object path and '#' ends the path in an override key, so a
    // name holding either would make such text ambiguous.
    if (name.find('/') != std::string::npos || name.find('#') != std::string::npos)
        ctx.with_field("name").fail("object names cannot contain '/' or '#', got " +
                                    detail::quote(name));
    ctx.object_path = parent_path + "/" + name + origin;

    auto o = std::make_unique<SceneObject>(world_, name);
    // Set here because the parent adds this object to its own list only after create() returns.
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

// `use_ctx` is null for a plain object, and then all its components are reported with ctx.
void SceneLoader::read_components(SceneObject& o, const Json& obj, const LoadContext& ctx,
                                  const LoadContext* use_ctx, size_t own_from) {
    if (!obj.contains("components")) return;
    const Json& list = obj["components"];
    if (!list.is_array()) detail::bad_type(ctx.with_field("components"), "an array", list);
    o.components_.reserve(o.components_.size() + list.size());
    for (size_t i = 0; i < list.size(); ++i)
        read_component(o, list[i], use_ctx && i >= own_from ? *use_ctx : ctx);
}

void SceneLoader::read_components(SceneObject& o, const std::vector<const Json*>& list,
                                  const LoadContext& ctx, const LoadContext* use_ctx,
                                  size_t own_from) {
    o.components_.reserve(o.components_.size() + list.size());
    for (size_t i = 0; i < list.size(); ++i)
        read_component(o, *list[i], use_ctx && i >= own_from ? *use_ctx : ctx);
}

// Creates one component, loads its fields and only then gives it to the object; a fault on the way
// throws, and the unfinished component is destroyed with its unique_ptr.
void SceneLoader::read_component(SceneObject& o, const Json& cj, const LoadContext& ctx) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
        ctx.with_field("components").fail("each component needs a \"type\"");
    const std::string& type = cj["type"].get_ref<const std::string&>();
    FieldContext at(ctx);
    for (auto it = cj.begin(); it != cj.end(); ++it)
        if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled")
            at.at(detail::clip(type)).fail("unknown component key " + detail::quote(it.key()));
    const TypeInfo* info = world_.types().find(type);
    if (!info || !info->is_component())
        at.at(detail::clip(type)).fail("unknown component type " + detail::quote(type));
    std::unique_ptr<Component> comp = info->create_component();
    // Both links are set before a field is loaded, so a loader that asks for the component's type
    // or object finds them.
    comp->type_ = info;
    comp->object_ = &o;
    // Without this key the component keeps the state it was constructed with.
    if (auto e = cj.find("enabled"); e != cj.end()) {
        bool on = true;
        read_value(on, *e, at.at(detail::clip(type) + ".enabled"));
        comp->enabled_ = on;
    }
    if (auto fields = cj.find("fields"); fields != cj.end()) {
        if (!fields->is_object())
            detail::bad_type(at.at(detail::clip(type)), "an object of fields", *fields);
        read_fields(*comp, *info, *fields, at);
    }
    o.components_.push_back(std::move(comp));
}

// Goes by the keys in the data, not by the type's field list: fields the data leaves out keep
// their defaults.
void SceneLoader::read_fields(Component& comp, const TypeInfo& info, const Json& fields,
                              FieldContext& at) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const LoadContext& fc = at.at(info.name, it.key());
        const FieldInfo* f = info.field(it.key());
        if (!f)
            fc.fail("unknown field (" + info.name + " has no field " + detail::quote(it.key()) +
                    ")");
        f->load(&comp, it.value(), fc);
    }
}

// [SECTION] Scenes, instances and assets ------------------------------------------------------

void SceneLoader::resolve(std::vector<std::function<void()>>& fixups) {
    // A fix-up may queue more (a record holding references): run until none are left.
    for (size_t i = 0; i < fixups.size(); ++i) fixups[i]();
    // Emptied so that the captured state is freed and no fix-up can run twice.
    fixups.clear();
}

// Creates all roots first and runs the fix-ups after, so an object may refer to a root that comes
// later in the list. `spent`, when given, must be the same array as `objects`: each element is
// freed as soon as its object exists, which keeps the peak of memory down.
std::vector<std::unique_ptr<SceneObject>> SceneLoader::build_roots(
    const Json& objects, LoadContext& ctx, std::vector<std::function<void()>>& fixups,
    Json* spent) {
    std::vector<std::unique_ptr<SceneObject>> roots;
    if (!objects.is_array()) detail::bad_type(ctx.with_field("objects"), "an array", objects);
    // Lets the "/" lookup in scene_context() find roots that the world does not hold yet.
    building_ = &roots;
    try {
        roots.reserve(objects.size());
        for (size_t i = 0; i < objects.size(); ++i) {
            roots.push_back(create(objects[i], nullptr, "", ctx));
            if (spent) release_tree((*spent)[i]);  // fix-ups keep copies of what they need
        }
        resolve(fixups);
    } catch (...) {
        // `roots` dies with the exception, so the pointer to it must not stay behind.
        building_ = nullptr;
        throw;
    }
    building_ = nullptr;
    return roots;
}

// Passes no spent document, so the caller's tree stays whole.
std::vector<std::unique_ptr<SceneObject>> SceneLoader::build_json(const Json& doc,
                                                                  const std::string& label) {
    return build_doc(doc, label, nullptr);
}

// The context points at the caller's fix-up list, which must outlive it.
LoadContext SceneLoader::scene_context(const std::string& label,
                                       std::vector<std::function<void()>>& fixups) {
    LoadContext ctx;
    ctx.file = label;
    ctx.assets = &world_.assets();
    ctx.templates = &world_.templates();
    ctx.fixups = &fixups;
    ctx.resolve = [this](const std::string& path, SceneObject* self) -> SceneObject* {
        // For "/Town/Lamp/Bulb", `first` is "Town" and `tail` is "Lamp/Bulb". If one root named
        // Town lacks the tail, the next of that name is tried. Roots under construction are asked
        // before the scene's and the kept ones, so a path prefers the new object over an older one
        // with the same path.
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
    return ctx;
}

// Checks the top-level keys, loads the assets, then builds the objects: the assets must exist when
// object fields name them. `spent_doc` is either null or the same tree as `doc`, and its objects
// are freed during the build.
std::vector<std::unique_ptr<SceneObject>> SceneLoader::build_doc(const Json& doc,
                                                                 const std::string& label,
                                                                 Json* spent_doc) {
    std::vector<std::function<void()>> fixups;
    LoadContext ctx = scene_context(label, fixups);
    if (!doc.is_object()) detail::bad_type(ctx, "a scene object { \"name\", \"objects\" }", doc);
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "name" && it.key() != "objects" && it.key() != "assets")
            ctx.with_field(detail::clip(it.key()))
                .fail("unknown scene key " + detail::quote(it.key()));
    if (doc.contains("assets")) load_assets(doc["assets"], label);
    // By reference: a copy of a large scene's tree costs as much as building its objects.
    static const Json kNoObjects = Json::array();
    auto objects = doc.find("objects");
    // A scene without "objects" is valid and gives no roots.
    if (objects == doc.end()) return build_roots(kNoObjects, ctx, fixups);
    Json* spent = spent_doc && objects->is_array() ? &(*spent_doc)["objects"] : nullptr;
    return build_roots(*objects, ctx, fixups, spent);
}

// Builds each root while the text is still being parsed, so the whole tree need not be in memory
// at once. TreeBuilder finishes an element, root() creates the object from it and frees the JSON,
// and once the text ends the fix-ups run. kBuilt means that `roots` is complete, kWhole that
// nothing was streamed and `doc` holds the full tree, and kRedo that the caller must discard both
// and start over.
SceneLoader::Streamed SceneLoader::stream_roots(const std::string& text, const std::string& label,
                                                Json& doc,
                                                std::vector<std::unique_ptr<SceneObject>>& roots) {
    // Any fault stops the stream (and the whole load, done again, reports it as it always has):
    // the loader gives up a little work on a bad file, never the order of its messages.
    struct Sink final : RootSink {
        SceneLoader& loader;
        const std::string& label;
        Json& doc;
        std::vector<std::unique_ptr<SceneObject>>& roots;
        // ctx keeps a pointer to this list, so the Sink must stay where it was made.
        std::vector<std::function<void()>> fixups;
        LoadContext ctx;
        bool began = false;
        Sink(SceneLoader& l, const std::string& lb, Json& d,
             std::vector<std::unique_ptr<SceneObject>>& r)
            : loader(l), label(lb), doc(d), roots(r), ctx(l.scene_context(lb, fixups)) {}
        // Once roots are built, only the name may follow: assets must exist before them.
        bool top_key(const std::string& key) override { return !began || key == "name"; }
        // Runs at the first element: the top-level keys seen so far are checked and the assets
        // loaded before an object is created. An "assets" key that comes after the objects is
        // refused by top_key(), which leads to kRedo.
        bool begin() {
            for (auto it = doc.begin(); it != doc.end(); ++it)
                if (it.key() != "name" && it.key() != "objects" && it.key() != "assets")
                    return false;
            if (doc.contains("assets")) loader.load_assets(doc["assets"], label);
            return began = true;
        }
        bool root(Json& element) override {
            try {
                if (!began && !begin()) return false;
                roots.push_back(loader.create(element, nullptr, "", ctx));
            } catch (...) {
                return false;
            }
            // The object has been built from it by now, so the element's JSON can go; deliver()
            // then removes the empty slot.
            release_tree(element);
            return true;
        }
    } sink(*this, label, doc, roots);
    TreeBuilder builder(doc, &sink);
    building_ = &roots;
    // Clears building_ on each way out, since `roots` belongs to the caller and may be gone later.
    struct Done {
        const std::vector<std::unique_ptr<SceneObject>>*& building;
        ~Done() { building = nullptr; }
    } done{building_};
    if (!Json::sax_parse(text, &builder)) return Streamed::kRedo;
    // The text was valid but no element came: "objects" is missing, empty or not an array. Nothing
    // was created, and `doc` is complete.
    if (!sink.began) return Streamed::kWhole;
    try {
        // Only now are all roots there for the references to find.
        resolve(sink.fixups);
    } catch (...) {
        return Streamed::kRedo;
    }
    return Streamed::kBuilt;
}

// Tries the streamed build and falls back to a full parse. The text is kept until the end because
// the second try parses it again.
std::vector<std::unique_ptr<SceneObject>> SceneLoader::build_file(const std::string& path) {
    std::string text = read_text(path);
    Json doc;
    std::vector<std::unique_ptr<SceneObject>> roots;
    switch (stream_roots(text, path, doc, roots)) {
        case Streamed::kBuilt:
            return roots;
        case Streamed::kWhole:
            // The same tree goes in twice: to read from and, through the pointer, to free piece by
            // piece.
            return build_doc(doc, path, &doc);
        case Streamed::kRedo:
            break;
    }
    // The half-built objects and the partial tree go before the second try, so they do not share
    // memory with the new ones and no root appears twice.
    roots.clear();
    release_tree(doc);
    // For bad JSON this parse throws the message with line and column. Otherwise build_doc()
    // reports the fault or, when only the key order was in the way, builds the scene.
    doc = parse_json(text, path);
    return build_doc(doc, path, &doc);
}

// For references that may be left empty: the result is then null and nothing is built.
SceneObject* SceneLoader::instantiate_if_set(const TemplateRef& tmpl, const glm::vec3& position,
                                             const glm::quat& rotation) {
    if (tmpl.empty()) return nullptr;
    return &instantiate(tmpl, position, rotation);
}

// Builds a template as if a scene had written { "use": name }, then places and attaches it. The
// fix-ups run first, then the position and rotation given here replace the template's, and only
// then does the parent or the world take ownership. If the build throws, nothing has been
// attached.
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
        // A path from the root is looked up in the world, which does not own the new object yet;
        // other paths start at the object itself.
        if (!path.empty() && path[0] == '/') return world_.find(path);
        return self ? self->find_path(path) : nullptr;
    };
    obj = create(use, parent, parent ? parent->path() : "", ctx);
    resolve(fixups);
    obj->transform().set_position(position);
    obj->transform().set_rotation(rotation);
    // Taken before the move; the object stays where it is when its unique_ptr changes hands.
    SceneObject& ref = *obj;
    if (parent)
        parent->adopt(std::move(obj));
    else
        world_.attach_roots([&] {
            // A unique_ptr cannot be copied out of an initializer list, so the one-element vector
            // is filled by hand.
            std::vector<std::unique_ptr<SceneObject>> v;
            v.push_back(std::move(obj));
            return v;
        }());
    return ref;
}

// Works through the list in stages: create and register all assets, load their fields, then call
// on_loaded() on each. No fix-up list or object lookup is set in the context.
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
                c.fail("unknown asset key " + detail::quote(it.key()));
        std::string type = a["type"].get<std::string>();
        const TypeInfo* info = world_.types().find(type);
        if (!info || !info->create_asset) c.fail("unknown asset type " + detail::quote(type));
        auto asset = info->create_asset();
        world_.assets().add(a["name"].get<std::string>(), asset, info);
        // Keeps a pointer into `list`, which must not change until the fields are loaded.
        made.emplace_back(asset, &a);
    }
    for (auto& [asset, a] : made) {
        LoadContext c = ctx;
        // From here on messages name the asset rather than its index.
        c.object_path = "asset " + detail::clip(asset->name());
        if (a->contains("fields")) {
            const Json& fields = (*a)["fields"];
            if (!fields.is_object()) detail::bad_type(c, "an object of fields", fields);
            for (auto it = fields.begin(); it != fields.end(); ++it) {
                LoadContext fc = c.with_field(detail::clip(it.key()));
                const FieldInfo* f = asset->type().field(it.key());
                if (!f)
                    fc.fail("unknown field (" + asset->type().name + " has no field " +
                            detail::quote(it.key()) + ")");
                try {
                    f->load(asset.get(), it.value(), fc);
                } catch (const Json::exception& e) {
                    fc.fail(std::string("cannot be read (") + detail::clip(e.what()) + ")");
                }
            }
        }
    }
    for (auto& [asset, a] : made) try {
            // Runs after the loop above has filled all the assets, so it may look at the fields of
            // others.
            asset->on_loaded();
        } catch (const LoadError& e) {
            // on_loaded() names the field; the file and the asset are added here.
            LoadContext c = ctx;
            c.object_path = "asset " + detail::clip(asset->name());
            c.fail(e.what());
        }
}

// A folder that does not exist is not an error; it just brings no assets. Subfolders are not
// searched.
void SceneLoader::load_asset_dir(const std::string& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // The order in which a directory is listed is unspecified; sorting makes the load order and
    // its messages the same each time.
    std::sort(files.begin(), files.end());
    // One list, so an asset may refer to one defined in another file.
    Json all = Json::array();
    for (auto& f : files) {
        Json doc = read_json(f.string());
        LoadContext ctx;
        ctx.file = f.string();
        if (!doc.is_object() || !doc.contains("assets") || !doc["assets"].is_array())
            ctx.fail("expected { \"assets\": [ ... ] }");
        // Copied, since `doc` ends with this pass of the loop. Positions now count across files:
        // if the first file has 3 assets, the second file's first is assets[3], reported under the
        // folder's name.
        for (auto& a : doc["assets"]) all.push_back(a);
    }
    load_assets(all, dir);
}

}  // namespace ls
