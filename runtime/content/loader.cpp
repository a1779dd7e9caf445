// Reads the content folder into checked descriptions. Everything is validated here, before the
// game runs, so a bad file never half-loads and a misspelt name never fails silently later.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/transform.h"
#include "engine/ui.h"
#include "runtime/content/content.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace engine {

// A scene's number is its position in the build list. load_build appends to build_ and scenes_
// together, so the index fits both. An unknown name gives -1, which load_build also uses to make
// sure that no scene is listed twice.
int Content::index_of(std::string_view scene) const {
    for (size_t i = 0; i < build_.size(); ++i)
        if (build_[i] == scene) return static_cast<int>(i);
    return -1;
}

// Gives null for an unknown name. During loading this also tells whether a template has been read
// yet, since template_desc stores one only when it is complete.
const ObjectDesc* Content::find_template(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : &it->second;
}

std::vector<std::string> Content::template_names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : templates_) out.push_back(k);
    return out;
}

// A missing key gives an empty string, so it cannot be told apart from a setting whose text is
// empty. Numbers and booleans were stored as JSON text, so true comes back as "true".
std::string Content::setting(std::string_view key) const {
    auto it = settings_.find(key);
    return it == settings_.end() ? std::string() : it->second;
}

// Serves the asset getters below. A missing name gives a null pointer, which the loader takes as
// an unknown name and write_value stores as no asset.
template <class M> static auto lookup(const M& m, std::string_view name) -> typename M::mapped_type {
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

std::shared_ptr<AudioClip> Content::clip(std::string_view n) const { return lookup(clips_, n); }
std::shared_ptr<Material> Content::material(std::string_view n) const { return lookup(materials_, n); }
std::shared_ptr<Texture> Content::texture(std::string_view n) const { return lookup(textures_, n); }
std::shared_ptr<Sprite> Content::sprite(std::string_view n) const { return lookup(sprites_, n); }
std::shared_ptr<Mesh> Content::mesh(std::string_view n) const { return lookup(meshes_, n); }
std::shared_ptr<AnimatorController> Content::animator(std::string_view n) const { return lookup(animators_, n); }
std::shared_ptr<Avatar> Content::avatar(std::string_view n) const { return lookup(avatars_, n); }

// ---- the loader ----

namespace {

// Binary mode hands on the bytes unchanged, without the line-end translation that text mode does
// on Windows.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw ContentError(p.string(), "", "cannot read the file");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

json parse_json(const fs::path& p) {
    const std::string text = read_file(p);
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        // The parser reports only a byte offset, so the text is walked again up to there to count
        // lines. The bounds keep the walk inside the text when the error lies at its very end, as
        // with a missing closing brace.
        size_t line = 1, col = 1;
        for (size_t i = 0; i < std::min(e.byte, text.size() + 1) && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        throw ContentError(p.string(), "line " + std::to_string(line) + " column " + std::to_string(col),
                           "not valid JSON");
    }
}

// These two build the slash-separated place shown in errors: "/objects" joined with 2 and then
// with "name" gives "/objects/2/name".
std::string join(const std::string& loc, const std::string& key) { return loc + "/" + key; }
std::string join(const std::string& loc, size_t i) { return loc + "/" + std::to_string(i); }

}  // namespace

// Fills one Content in a single run and throws ContentError at the first problem. Asset names are
// checked on the spot, since assets are loaded before any object. Object paths cannot be, so they
// are queued as PendingRef and checked once the tree of their file is complete.
class ContentLoader {
public:
    explicit ContentLoader(Content& c) : c_(c), root_(c.root_) {}

    // The order matters. Objects name layers, so settings come first; fields name assets and
    // animator controllers, so those come before templates; scenes contain template instances, so
    // the build list comes last.
    void run() {
        load_settings();
        load_assets();
        load_animators();
        // All file names are gathered before any template is read, so a template can use another
        // that sorts after it. The template's name is the file name without its extension:
        // "Enemy.json" becomes "Enemy".
        for (auto& entry : sorted_files(root_ / "templates")) template_files_[entry.stem().string()] = entry;
        // Reads even templates that no scene uses, so that their errors show up too. One that was
        // already read as part of another is returned at once.
        for (auto& [name, path] : template_files_) template_desc(name);
        load_build();
    }

private:
    // A path found in a field or binding, kept until the whole file is parsed because it may point
    // to an object further down. File and location are stored along with it so that a late error
    // can still name the place.
    struct PendingRef {
        std::string path;
        FieldKind kind;
        // The component found must satisfy is_a for this type; null sets no such condition.
        const std::type_info* want = nullptr;
        std::string file, location;
    };

    Content& c_;
    fs::path root_;
    std::map<std::string, fs::path, std::less<>> template_files_;
    // Names of the templates being read at the moment. Meeting one of them again means that a
    // template leads back to itself.
    std::set<std::string, std::less<>> templates_in_progress_;

    // A missing folder counts as empty, so assets, animators and templates are all optional.
    // Subfolders are not entered. The sort is needed because directory order is unspecified;
    // without it, the file read first, and so the error reported first, could differ between
    // machines.
    static std::vector<fs::path> sorted_files(const fs::path& dir) {
        std::vector<fs::path> out;
        if (!fs::is_directory(dir)) return out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Being noreturn, it lets functions such as layer_of and color_of end in a failure without
    // returning a value, and lines after a failed check can count on that check.
    [[noreturn]] static void fail(const std::string& file, const std::string& loc, const std::string& what) {
        throw ContentError(file, loc, what);
    }

    // Turns a misspelt key such as "postion" into an error instead of ignoring it. The value must
    // already be known to be an object, which the callers check first.
    static void expect_keys(const json& j, std::initializer_list<const char*> allowed, const std::string& file,
                            const std::string& loc) {
        for (auto& [k, v] : j.items()) {
            bool ok = false;
            for (const char* a : allowed) ok = ok || k == a;
            if (!ok) fail(file, join(loc, k), "unknown key '" + k + "'");
        }
    }

    // A single number fills all three parts, so "scale": 2 means (2, 2, 2). An array must have
    // exactly three numbers.
    static glm::vec3 vec3_of(const json& j, const std::string& file, const std::string& loc) {
        if (j.is_number()) return glm::vec3(j.get<float>());
        if (!j.is_array() || j.size() != 3 || !std::all_of(j.begin(), j.end(), [](auto& x) { return x.is_number(); }))
            fail(file, loc, "expected an array of 3 numbers");
        return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    }

    // ---- settings and assets ----

    void load_settings() {
        const fs::path p = root_ / "settings.json";
        if (!fs::exists(p)) return;
        const json j = parse_json(p);
        const std::string file = p.string();
        if (!j.is_object()) fail(file, "", "expected an object");
        // The built-in names go in first, so that a "layers" entry in the file can replace them.
        c_.layers_[0] = "Default";
        c_.layers_[1] = "TransparentFX";
        c_.layers_[2] = "Ignore Raycast";
        c_.layers_[4] = "Water";
        c_.layers_[5] = "UI";
        // Names first: the other settings may name layers, wherever they stand in the file.
        if (auto layers = j.find("layers"); layers != j.end()) {
            if (!layers->is_object()) fail(file, "/layers", "expected an object of layer number to name");
            for (auto& [num, name] : layers->items()) {
                // n stays -1 when stoi throws, so a key that does not begin with a number fails
                // the same test as one outside 0..31.
                int n = -1;
                try {
                    n = std::stoi(num);
                } catch (...) {
                }
                if (n < 0 || n > 31 || !name.is_string()) fail(file, join("/layers", num), "expected a layer 0..31 with a name");
                c_.layers_[static_cast<size_t>(n)] = name.get<std::string>();
            }
        }
        for (auto& [k, v] : j.items()) {
            if (k == "layers") {
                continue;
            } else if (k == "ignored_layer_collisions") {
                if (!v.is_array()) fail(file, "/ignored_layer_collisions", "expected an array of layer-name pairs");
                // Either side of a pair may be a name or a number, as layer_of takes both. With
                // the built-in names, ["Water", 5] is stored as the pair 4 and 5.
                for (size_t i = 0; i < v.size(); ++i) {
                    const json& pair = v[i];
                    if (!pair.is_array() || pair.size() != 2) fail(file, join("/ignored_layer_collisions", i), "expected two layer names");
                    c_.ignored_pairs_.emplace_back(layer_of(pair[0], file, join(join("/ignored_layer_collisions", i), 0)),
                                                   layer_of(pair[1], file, join(join("/ignored_layer_collisions", i), 1)));
                }
            } else if (v.is_string()) {
                c_.settings_[k] = v.get<std::string>();
            } else if (v.is_number() || v.is_boolean()) {
                // All settings are kept as strings, so numbers and booleans are stored in their
                // JSON spelling.
                c_.settings_[k] = v.dump();
            } else {
                fail(file, "/" + k, "expected a string, number or boolean setting");
            }
        }
    }

    // Names are compared with the table that load_settings has filled, so that must have happened
    // first. If two layers share a name, the lower number wins. Layers without a name are skipped,
    // so an empty string cannot match one of them.
    int layer_of(const json& v, const std::string& file, const std::string& loc) const {
        if (v.is_number_integer()) {
            const int n = v.get<int>();
            if (n < 0 || n > 31) fail(file, loc, "expected a layer 0..31");
            return n;
        }
        if (v.is_string()) {
            for (size_t i = 0; i < 32; ++i)
                if (c_.layers_[i] == v.get<std::string>() && !c_.layers_[i].empty()) return static_cast<int>(i);
            fail(file, loc, "unknown layer '" + v.get<std::string>() + "'");
        }
        fail(file, loc, "expected a layer name or number");
    }

    // Every file of assets/ adds named assets; a name given twice is an error.
    void load_assets() {
        for (auto& p : sorted_files(root_ / "assets")) load_assets_file(p);
    }

    // Must be called before the new entry is stored, while the map holds only earlier entries from
    // this file or the files read before it. Each kind of asset has its own map, so a clip and a
    // texture may share a name.
    template <class M> void claim(M& map, const std::string& name, const std::string& file, const std::string& loc) {
        if (map.count(name)) fail(file, loc, "'" + name + "' is defined twice");
    }

    // Textures are read before the sprites and materials that name them. They may also come from a
    // file read earlier: b.json can use a texture from a.json, but a.json cannot use one from
    // b.json, because files are read in sorted order.
    void load_assets_file(const fs::path& p) {
        const json j = parse_json(p);
        const std::string file = p.string();
        if (!j.is_object()) fail(file, "", "expected an object");
        expect_keys(j, {"clips", "textures", "sprites", "materials", "meshes", "avatars"}, file, "");
        // Returns a reference on purpose. The loops call items() on the result, which refers back
        // to the JSON, so a temporary copy would be gone before the first step. A missing section
        // yields the shared empty object, and its loop runs zero times.
        auto section = [&](const char* key) -> const json& {
            static const json empty = json::object();
            if (!j.contains(key)) return empty;
            if (!j[key].is_object()) fail(file, std::string("/") + key, "expected an object of named entries");
            return j[key];
        };
        for (auto& [name, v] : section("clips").items()) {
            claim(c_.clips_, name, file, "/clips/" + name);
            if (!v.is_number() || v.get<double>() < 0) fail(file, "/clips/" + name, "expected the clip length in seconds");
            c_.clips_[name] = std::make_shared<AudioClip>(AudioClip{name, v.get<float>()});
        }
        for (auto& [name, v] : section("textures").items()) {
            const std::string loc = "/textures/" + name;
            claim(c_.textures_, name, file, loc);
            if (!v.is_object()) fail(file, loc, "expected an object with width and height");
            expect_keys(v, {"width", "height"}, file, loc);
            auto t = std::make_shared<Texture>();
            t->name = name;
            t->width = v.value("width", 1);
            t->height = v.value("height", 1);
            c_.textures_[name] = t;
        }
        for (auto& [name, v] : section("sprites").items()) {
            const std::string loc = "/sprites/" + name;
            claim(c_.sprites_, name, file, loc);
            if (!v.is_object() || !v.contains("texture") || !v["texture"].is_string())
                fail(file, loc, "expected an object with a texture name");
            auto tex = c_.texture(v["texture"].get<std::string>());
            if (!tex) fail(file, loc + "/texture", "unknown texture '" + v["texture"].get<std::string>() + "'");
            // The rectangle covers the entire texture: one of 64 by 32 gives {0, 0, 64, 32}. The
            // size is read through the pointer, so the check for an unknown texture has to come
            // first.
            c_.sprites_[name] = Sprite::create(tex, {0, 0, float(tex->width), float(tex->height)}, {0.5f, 0.5f}, 100.0f);
            c_.sprites_[name]->name = name;
        }
        for (auto& [name, v] : section("materials").items()) {
            const std::string loc = "/materials/" + name;
            claim(c_.materials_, name, file, loc);
            if (!v.is_object()) fail(file, loc, "expected an object");
            expect_keys(v, {"shader", "color", "textures", "keywords", "offsets"}, file, loc);
            auto m = std::make_shared<Material>();
            m->name = name;
            if (v.contains("shader")) {
                if (!v["shader"].is_string()) fail(file, loc + "/shader", "expected a shader name");
                m->shader = v["shader"].get<std::string>();
            }
            if (v.contains("color")) m->color = color_of(v["color"], file, loc + "/color");
            if (v.contains("textures")) {
                if (!v["textures"].is_object()) fail(file, loc + "/textures", "expected property name to texture name");
                for (auto& [prop, tn] : v["textures"].items()) {
                    // A value that is not a string and a name that is unknown both end as a null
                    // pointer, so one check covers them.
                    auto tex = tn.is_string() ? c_.texture(tn.get<std::string>()) : nullptr;
                    if (!tex) fail(file, loc + "/textures/" + prop, "expected the name of a texture");
                    m->textures[prop] = tex;
                }
            }
            if (v.contains("keywords")) {
                if (!v["keywords"].is_array()) fail(file, loc + "/keywords", "expected an array of keywords");
                for (auto& k : v["keywords"]) {
                    if (!k.is_string()) fail(file, loc + "/keywords", "expected keyword strings");
                    m->keywords.push_back(k.get<std::string>());
                }
            }
            c_.materials_[name] = m;
        }
        for (auto& [name, v] : section("meshes").items()) {
            const std::string loc = "/meshes/" + name;
            claim(c_.meshes_, name, file, loc);
            auto mesh = std::make_shared<Mesh>();
            mesh->name = name;
            if (!v.is_object()) fail(file, loc, "expected an object with vertices and indices");
            expect_keys(v, {"vertices", "indices", "box"}, file, loc);
            if (v.contains("box")) {  // an axis-aligned box of the given size, centred on the origin
                // The three low bits of i choose the signs of x, y and z. For i = 5, binary 101,
                // the corner is (+h.x, -h.y, +h.z). The size is halved because the box reaches
                // equally far both ways: a size of 2 runs from -1 to 1.
                const glm::vec3 h = vec3_of(v["box"], file, loc + "/box") * 0.5f;
                for (int i = 0; i < 8; ++i)
                    mesh->vertices.emplace_back(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
                // Twelve triangles, two for each side, which name the corners by the numbering of
                // the loop above. Changing which bit stands for which axis would break this list.
                mesh->indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
            }
            // These points are added after the corners of a box if both are given, so the first
            // extra point then has index 8.
            if (v.contains("vertices")) {
                if (!v["vertices"].is_array()) fail(file, loc + "/vertices", "expected an array of points");
                for (size_t i = 0; i < v["vertices"].size(); ++i)
                    mesh->vertices.push_back(vec3_of(v["vertices"][i], file, join(loc + "/vertices", i)));
            }
            // Read after the points, because each index is compared with the number of points
            // known by now. With 8 points, 7 is accepted and 8 is refused.
            if (v.contains("indices")) {
                if (!v["indices"].is_array() || v["indices"].size() % 3 != 0)
                    fail(file, loc + "/indices", "expected triangle indices, three per triangle");
                for (auto& ix : v["indices"]) {
                    if (!ix.is_number_unsigned() || ix.get<size_t>() >= mesh->vertices.size())
                        fail(file, loc + "/indices", "expected indices of existing vertices");
                    mesh->indices.push_back(ix.get<uint32_t>());
                }
            }
            c_.meshes_[name] = mesh;
        }
        if (j.contains("avatars")) {
            if (!j["avatars"].is_array()) fail(file, "/avatars", "expected an array of avatar names");
            for (auto& a : j["avatars"]) {
                if (!a.is_string()) fail(file, "/avatars", "expected avatar names");
                c_.avatars_[a.get<std::string>()] = std::make_shared<Avatar>(Avatar{a.get<std::string>()});
            }
        }
    }

    // The text "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and 0. Alpha is 1 unless the
    // text has a fourth pair of digits or the array a fourth number. Array numbers are taken as
    // they stand, without a range check.
    static Color color_of(const json& v, const std::string& file, const std::string& loc) {
        if (v.is_string()) {
            const std::string s = v.get<std::string>();
            if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
                auto byte = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
                return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
            }
        } else if (v.is_array() && (v.size() == 3 || v.size() == 4) &&
                   std::all_of(v.begin(), v.end(), [](auto& x) { return x.is_number(); })) {
            return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
        }
        fail(file, loc, "expected a colour: [r, g, b(, a)] or \"#rrggbb\"");
    }

    // The text of each file goes to the controller parser as it is. The file name without its
    // extension becomes the name that fields use.
    void load_animators() {
        for (auto& p : sorted_files(root_ / "animators")) {
            const std::string name = p.stem().string();
            c_.animators_[name] = parse_animator_controller(read_file(p), p.string(), name);
        }
    }

    // ---- objects ----

    const ObjectDesc& template_desc(const std::string& name) {
        // A template's file is parsed once, however many instances name it; later calls get the
        // stored description.
        if (auto* t = c_.find_template(name)) return *t;
        auto file_it = template_files_.find(name);
        // This function does not know where the name was written, so it throws out_of_range, and
        // parse_object turns that into an error at the right place.
        if (file_it == template_files_.end()) throw std::out_of_range(name);
        // The insert fails if the name is already there. When A holds B and B holds A, the second
        // visit to A ends here instead of recursing without end.
        if (!templates_in_progress_.insert(name).second)
            fail(file_it->second.string(), "", "template '" + name + "' contains itself");
        const std::string file = file_it->second.string();
        const json j = parse_json(file_it->second);
        std::vector<PendingRef> refs;
        // create_tree pushes an object on its stack only once. A root that was an instance as well
        // would stand for two template levels but count as one, and paths would start from the
        // wrong object.
        if (j.is_object() && j.contains("template"))
            fail(file, "/template", "a template's root cannot itself be a template instance");
        ObjectDesc root = parse_object(j, file, "", refs, 0, true);
        // The mark makes create_tree push this object, which is what lets paths in this file start
        // from it. Without a name of its own, the root takes that of the file.
        root.template_root = true;
        if (root.name.empty()) root.name = name;
        // Paths in a template are relative to its root: "" is the root itself.
        for (auto& r : refs) check_ref(r, nullptr, &root);
        templates_in_progress_.erase(name);
        return c_.templates_.emplace(name, std::move(root)).first->second;
    }

    // `level` counts the template instances between the file's own context and this object's
    // parent; fields written here resolve their paths that many template roots further out.
    ObjectDesc parse_object(const json& j, const std::string& file, const std::string& loc, std::vector<PendingRef>& refs,
                            int level, bool is_template_root) {
        if (!j.is_object()) fail(file, loc, "expected an object");
        expect_keys(j, {"name", "tag", "layer", "active", "static", "position", "rotation", "scale", "components",
                        "children", "template", "overrides"},
                    file, loc);
        ObjectDesc d;
        // The template is copied into d before other keys are applied, so they win over its values
        // and change this instance alone. Keys that are absent keep what the template says; its
        // components and children stay, and new ones are added after them.
        if (j.contains("template")) {
            if (!j["template"].is_string()) fail(file, loc + "/template", "expected a template name");
            const std::string tn = j["template"].get<std::string>();
            try {
                d = template_desc(tn);
            } catch (const std::out_of_range&) {
                fail(file, loc + "/template", "unknown template '" + tn + "'");
            }
        } else if (!is_template_root && !j.contains("name")) {
            fail(file, loc, "expected a \"name\"");
        }
        if (j.contains("name")) {
            // A slash separates the names in a path, so an object with one in its name could not
            // be reached by a path.
            if (!j["name"].is_string() || j["name"].get<std::string>().empty() ||
                j["name"].get<std::string>().find('/') != std::string::npos)
                fail(file, loc + "/name", "expected a name without '/'");
            d.name = j["name"].get<std::string>();
        }
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) fail(file, loc + "/tag", "expected a tag string");
            d.tag = j["tag"].get<std::string>();
        }
        if (j.contains("layer")) d.layer = layer_of(j["layer"], file, loc + "/layer");
        for (const char* flag : {"active", "static"}) {
            if (!j.contains(flag)) continue;
            if (!j[flag].is_boolean()) fail(file, loc + "/" + flag, "expected true or false");
            (std::string(flag) == "active" ? d.active : d.is_static) = j[flag].get<bool>();
        }
        if (j.contains("position")) d.position = vec3_of(j["position"], file, loc + "/position");
        if (j.contains("rotation")) d.rotation = quat_from_euler(vec3_of(j["rotation"], file, loc + "/rotation"));
        if (j.contains("scale")) d.scale = vec3_of(j["scale"], file, loc + "/scale");

        const bool is_instance = j.contains("template");
        if (is_instance) d.template_root = true;
        // An instance's root is already on the build stack when its components and children are
        // made, so things added here must look one root further out. For an instance placed
        // directly in a scene they get level 1: the stack then holds 1 root, which is not more
        // than 1, so resolve_path goes to the scene roots.
        const int my_level = is_instance ? level + 1 : level;
        if (j.contains("components")) {
            if (!j["components"].is_array()) fail(file, loc + "/components", "expected an array of components");
            for (size_t i = 0; i < j["components"].size(); ++i)
                d.components.push_back(
                    parse_component(j["components"][i], file, join(loc + "/components", i), refs, my_level));
        }
        if (j.contains("children")) {
            if (!j["children"].is_array()) fail(file, loc + "/children", "expected an array of objects");
            for (size_t i = 0; i < j["children"].size(); ++i)
                d.children.push_back(parse_object(j["children"][i], file, join(loc + "/children", i), refs, my_level, false));
        }
        // Comes last, so that overrides can also reach the components and children added just
        // above.
        if (j.contains("overrides")) {
            if (!is_instance) fail(file, loc + "/overrides", "overrides belong to a template instance");
            apply_overrides(d, j["overrides"], file, loc + "/overrides", refs, my_level);
        }
        return d;
    }

    ComponentDesc parse_component(const json& j, const std::string& file, const std::string& loc,
                                  std::vector<PendingRef>& refs, int levels_out) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
            fail(file, loc, "expected a component: {\"type\": ..., fields...}");
        const std::string type_name = j["type"].get<std::string>();
        ComponentDesc c;
        c.type = Registry::get().find(type_name);
        if (!c.type) fail(file, loc + "/type", "unknown component type '" + type_name + "'");
        // A type may be registered and still have no create function, and new_component would then
        // have nothing to call.
        if (!c.type->create) fail(file, loc + "/type", "component type '" + type_name + "' cannot be placed in a scene");
        for (auto& [key, value] : j.items()) {
            const std::string at = join(loc, key);
            if (key == "type") continue;
            if (key == "enabled") {
                if (!value.is_boolean()) fail(file, at, "expected true or false");
                c.enabled = value.get<bool>();
            } else if (key == "on_click" && c.type->is_a(typeid(Button))) {
                parse_bindings(c, value, file, at, refs, levels_out);
            } else if (key == "fields") {
                // Fields whose names are reserved here ("type", "enabled", "fields") go in an object.
                if (!value.is_object()) fail(file, at, "expected an object of field values");
                for (auto& [fk, fv] : value.items())
                    c.fields.push_back(parse_field(*c.type, fk, fv, file, join(at, fk), refs, levels_out));
            } else {
                c.fields.push_back(parse_field(*c.type, key, value, file, at, refs, levels_out));
            }
        }
        return c;
    }

    // Checks the value but keeps it as JSON. write_value converts it each time an object is built
    // and relies on the checks made here. levels_out travels along, so that paths in the value
    // start from the context they were written in.
    FieldDesc parse_field(const TypeInfo& type, const std::string& key, const json& value, const std::string& file,
                          const std::string& at, std::vector<PendingRef>& refs, int levels_out) {
        const FieldInfo* f = type.find_field(key);
        if (!f) fail(file, at, "component type '" + type.name + "' has no field '" + key + "'");
        if (f->kind == FieldKind::List) {
            if (!value.is_array()) fail(file, at, std::string("expected a list of ") + field_kind_name(f->element));
            // Items are checked one by one with their index in the location, so a bad third item
            // of "points" is reported at ".../points/2". An empty list passes.
            for (size_t i = 0; i < value.size(); ++i) check_value(*f, f->element, value[i], file, join(at, i), refs);
        } else {
            check_value(*f, f->kind, value, file, at, refs);
        }
        FieldDesc fd;
        fd.field = f;
        fd.value = value;
        fd.levels_out = levels_out;
        fd.location = file + ":" + at;
        return fd;
    }

    void parse_bindings(ComponentDesc& c, const json& v, const std::string& file, const std::string& loc,
                        std::vector<PendingRef>& refs, int levels_out) {
        if (!v.is_array()) fail(file, loc, "expected a list of {\"target\": path, \"call\": \"Type.Operation\"}");
        for (size_t i = 0; i < v.size(); ++i) {
            const json& b = v[i];
            const std::string at = join(loc, i);
            if (!b.is_object() || !b.contains("call") || !b["call"].is_string())
                fail(file, at, "expected {\"target\": path, \"call\": \"Type.Operation\", \"arg\": ...}");
            expect_keys(b, {"target", "call", "arg"}, file, at);
            BindingDesc bd;
            bd.levels_out = levels_out;
            const std::string call = b["call"].get<std::string>();
            // "Door.Open" splits at the first dot into the type "Door" and the operation "Open",
            // and both must be registered.
            const auto dot = call.find('.');
            if (dot == std::string::npos) fail(file, at + "/call", "expected \"Type.Operation\"");
            bd.type = Registry::get().find(call.substr(0, dot));
            if (!bd.type) fail(file, at + "/call", "unknown component type '" + call.substr(0, dot) + "'");
            bd.op = bd.type->find_op(call.substr(dot + 1));
            if (!bd.op) fail(file, at + "/call", "'" + bd.type->name + "' has no operation '" + call.substr(dot + 1) + "'");
            // A missing "arg" is passed on as null, which parse_arg accepts only for operations
            // that take nothing or an object.
            bd.arg = parse_arg(*bd.op, b.contains("arg") ? b["arg"] : json(), file, at + "/arg");
            if (b.contains("target")) {
                if (!b["target"].is_string()) fail(file, at + "/target", "expected an object path");
                bd.target = b["target"].get<std::string>();
            }
            // An empty target stands for the button's own object and is not queued. For a written
            // one, the type passed along makes check_ref demand a component that can perform the
            // operation.
            if (!bd.target.empty()) refs.push_back(PendingRef{bd.target, FieldKind::ComponentRef, bd.type->cpp, file, at + "/target"});
            c.on_click.push_back(std::move(bd));
        }
    }

public:
    // The argument of a bound or called operation, checked against its kind.
    static OpArg parse_arg(const OpInfo& op, const json& a, const std::string& file, const std::string& at) {
        OpArg arg;
        // The kind tells which of i, f and s holds the value; for an operation without an argument
        // none of them is set.
        arg.kind = op.arg;
        switch (op.arg) {
            case ArgKind::None:
                if (!a.is_null()) fail(file, at, "'" + op.name + "' takes no argument");
                break;
            case ArgKind::Int:
                if (!a.is_number_integer()) fail(file, at, "'" + op.name + "' takes an int");
                arg.i = a.get<int>();
                break;
            case ArgKind::Float:
                if (!a.is_number()) fail(file, at, "'" + op.name + "' takes a number");
                arg.f = a.get<float>();
                break;
            case ArgKind::String:
                if (!a.is_string()) fail(file, at, "'" + op.name + "' takes a string");
                arg.s = a.get<std::string>();
                break;
            case ArgKind::Object:
                // An object argument is not looked up here but stays a path in text form, and null
                // becomes an empty path.
                if (!a.is_string() && !a.is_null()) fail(file, at, "'" + op.name + "' takes an object path");
                arg.s = a.is_string() ? a.get<std::string>() : "";
                break;
        }
        return arg;
    }

private:
    // Accepts the forms that write_value later reads without checks of its own, so a change to one
    // kind here needs the matching change there. It returns nothing: a value is good if no error
    // was thrown.
    void check_value(const FieldInfo& f, FieldKind kind, const json& v, const std::string& file, const std::string& at,
                     std::vector<PendingRef>& refs) {
        auto expect = [&](bool ok, const char* what) {
            if (!ok) fail(file, at, std::string("expected ") + what + " for field '" + f.name + "'");
        };
        auto numbers = [&](size_t n) {
            return v.is_array() && v.size() == n && std::all_of(v.begin(), v.end(), [](auto& x) { return x.is_number(); });
        };
        // Null and an empty name both pass and mean that nothing is assigned. The existence test
        // is handed in as a function, because each kind looks in its own map and templates may
        // first have to be loaded.
        auto named = [&](auto exists, const char* what) {
            if (v.is_null()) return;
            expect(v.is_string(), what);
            if (v.get<std::string>().empty()) return;
            if (!exists(v.get<std::string>())) fail(file, at, std::string("unknown ") + what + " '" + v.get<std::string>() + "'");
        };
        switch (kind) {
            case FieldKind::Int: expect(v.is_number_integer(), "an integer"); break;
            case FieldKind::Float: expect(v.is_number(), "a number"); break;
            case FieldKind::Bool: expect(v.is_boolean(), "true or false"); break;
            case FieldKind::String: expect(v.is_string(), "a string"); break;
            case FieldKind::Vec2: expect(numbers(2), "[x, y]"); break;
            case FieldKind::Vec3: expect(numbers(3), "[x, y, z]"); break;
            case FieldKind::Vec4: expect(numbers(4), "[x, y, z, w]"); break;
            // Rotations are written as three angles rather than four quaternion parts; write_value
            // converts them with quat_from_euler.
            case FieldKind::Quat: expect(numbers(3), "Euler angles [x, y, z] in degrees"); break;
            // Called only for the error it throws on a bad colour; the result is dropped.
            case FieldKind::Color: color_of(v, file, at); break;
            case FieldKind::Enum:
                if (v.is_string()) {
                    const auto& names = f.enum_names;
                    if (std::find(names.begin(), names.end(), v.get<std::string>()) == names.end())
                        fail(file, at, "unknown value '" + v.get<std::string>() + "' for field '" + f.name + "'");
                } else {
                    expect(v.is_number_integer(), "a value name or number");
                }
                break;
            case FieldKind::ObjectRef:
            case FieldKind::TransformRef:
            case FieldKind::ComponentRef:
                // Null clears the reference and needs no further check. A path is only queued,
                // since the object it names may not be parsed yet.
                if (v.is_null()) break;
                expect(v.is_string(), "an object path or null");
                refs.push_back(PendingRef{v.get<std::string>(), kind, f.ref_cpp, file, at});
                break;
            case FieldKind::Template:
                // Unlike an asset, a template may still be waiting to be read, so it is loaded
                // here on first mention. A field that leads back to a template still being read is
                // therefore refused just like a nested instance.
                named([&](const std::string& n) {
                    if (c_.find_template(n)) return true;
                    if (!template_files_.count(n)) return false;
                    template_desc(n);
                    return true;
                }, "template");
                break;
            case FieldKind::AudioClip: named([&](const std::string& n) { return c_.clip(n) != nullptr; }, "audio clip"); break;
            case FieldKind::Material: named([&](const std::string& n) { return c_.material(n) != nullptr; }, "material"); break;
            case FieldKind::Texture: named([&](const std::string& n) { return c_.texture(n) != nullptr; }, "texture"); break;
            case FieldKind::Sprite: named([&](const std::string& n) { return c_.sprite(n) != nullptr; }, "sprite"); break;
            case FieldKind::Mesh: named([&](const std::string& n) { return c_.mesh(n) != nullptr; }, "mesh"); break;
            case FieldKind::AnimatorController: named([&](const std::string& n) { return c_.animator(n) != nullptr; }, "animator controller"); break;
            case FieldKind::Avatar: named([&](const std::string& n) { return c_.avatar(n) != nullptr; }, "avatar"); break;
            case FieldKind::List: fail(file, at, "lists of lists are not supported");
        }
    }

    // "Child/Path:Type.field": value, on the instance itself or an object inside it.
    void apply_overrides(ObjectDesc& d, const json& o, const std::string& file, const std::string& loc,
                         std::vector<PendingRef>& refs, int my_level) {
        if (!o.is_object()) fail(file, loc, "expected an object of \"path:Type.field\": value");
        for (auto& [key, value] : o.items()) {
            const std::string at = join(loc, key);
            // The key "Arm/Gun:Weapon.damage" splits at the last colon into the path "Arm/Gun" and
            // the rest, and the rest at its first dot into "Weapon" and "damage". Without a colon
            // the path is empty and the instance root is meant.
            const auto colon = key.rfind(':');
            const std::string path = colon == std::string::npos ? "" : key.substr(0, colon);
            const std::string rest = colon == std::string::npos ? key : key.substr(colon + 1);
            const auto dot = rest.find('.');
            if (dot == std::string::npos) fail(file, at, "expected \"path:Type.field\" or \"Type.field\"");
            const std::string type = rest.substr(0, dot), field = rest.substr(dot + 1);
            int levels = my_level;  // the instance root itself is one template level
            // The search raises levels for each template root it enters. When a scene overrides an
            // object inside a template nested in this instance, levels goes from 1 to 2. The build
            // stack holds two roots at that object, so a path in the value still starts from the
            // scene.
            ObjectDesc* target = path.empty() ? &d : find_desc_child(d, path, &levels);
            if (!target) fail(file, at, "no object at '" + path + "' in the template");
            // Takes the first component with exactly this type name, so a second one of the same
            // type on the object cannot be reached by an override.
            auto comp = std::find_if(target->components.begin(), target->components.end(),
                                     [&](auto& c) { return c.type->name == type; });
            if (comp == target->components.end()) fail(file, at, "no component '" + type + "' at '" + path + "'");
            // The enabled flag belongs to the component description and not to its list of fields,
            // so it is set directly.
            if (field == "enabled") {
                if (!value.is_boolean()) fail(file, at, "expected true or false");
                comp->enabled = value.get<bool>();
                continue;
            }
            FieldDesc fd = parse_field(*comp->type, field, value, file, at, refs, levels);
            // Replaces an earlier value for the same field, so the override wins. The whole
            // FieldDesc is swapped, levels_out included, because a path in the new value is
            // relative to the overriding file and not to the template.
            auto existing = std::find_if(comp->fields.begin(), comp->fields.end(), [&](auto& x) { return x.field == fd.field; });
            if (existing != comp->fields.end()) *existing = std::move(fd);
            else comp->fields.push_back(std::move(fd));
        }
    }

    // Descends by names; counts the template roots passed on the way (for override levels).
    static ObjectDesc* find_desc_child(ObjectDesc& d, std::string_view path, int* levels) {
        const auto slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        // Siblings may share a name, so when the rest of a path is not found under one, the next
        // is tried. The level count goes up on entering a template root and down again on leaving
        // it without success; otherwise the next attempt would start one too high. Callers that
        // need only the object pass null for levels.
        for (auto& c : d.children) {
            if (c.name != head) continue;
            if (levels && c.template_root) ++*levels;
            if (slash == std::string_view::npos) return &c;
            if (auto* f = find_desc_child(c, path.substr(slash + 1), levels)) return f;
            if (levels && c.template_root) --*levels;
        }
        return nullptr;
    }

    // Checks a path written in a scene (roots) or a template (root).
    void check_ref(const PendingRef& r, const std::vector<ObjectDesc>* scene_roots, ObjectDesc* template_root) {
        if (r.path.empty() && r.kind != FieldKind::ComponentRef && !template_root)
            return;  // "" in a scene is no reference
        std::string path = r.path;
        std::string type;
        if (auto colon = path.rfind(':'); colon != std::string::npos) {
            type = path.substr(colon + 1);
            path = path.substr(0, colon);
        }
        const ObjectDesc* target = nullptr;
        if (template_root) {
            target = path.empty() ? template_root : find_desc_child(*template_root, path, nullptr);
        } else if (scene_roots) {
            const auto slash = path.find('/');
            // The const_cast is there only because find_desc_child returns pointers that
            // apply_overrides can write through; nothing is changed here. As in resolve_path, a
            // root of the right name without the rest of the path does not end the search.
            for (auto& root : *const_cast<std::vector<ObjectDesc>*>(scene_roots)) {
                if (root.name != path.substr(0, slash)) continue;
                target = slash == std::string::npos ? &root : find_desc_child(root, path.substr(slash + 1), nullptr);
                if (target) break;
            }
        }
        if (!target) {
            if (r.path.empty()) return;  // a binding without target calls the button's own object
            fail(r.file, r.location, "no object at path '" + path + "'");
        }
        // For an object or transform reference it is enough that the object exists. A component
        // reference goes on and needs one component that meets both the type name in the path, if
        // given, and the type the field or binding wants.
        if (r.kind != FieldKind::ComponentRef) return;
        for (auto& c : target->components)
            if ((type.empty() || c.type->name == type) && (!r.want || c.type->is_a(*r.want))) return;
        fail(r.file, r.location, "the object at '" + path + "' has no component of the expected type");
    }

    // Unlike settings.json this file has to exist, since parse_json fails if it cannot be read.
    // Scenes are loaded in the order listed, which also settles their numbers.
    void load_build() {
        const fs::path p = root_ / "build.json";
        const json j = parse_json(p);
        const std::string file = p.string();
        if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty())
            fail(file, "", "expected {\"scenes\": [scene names in build order]}");
        for (size_t i = 0; i < j["scenes"].size(); ++i) {
            const json& n = j["scenes"][i];
            if (!n.is_string()) fail(file, join("/scenes", i), "expected a scene name");
            const std::string name = n.get<std::string>();
            // Tested before the name is added, so a hit can only come from an earlier entry.
            if (c_.index_of(name) >= 0) fail(file, join("/scenes", i), "scene '" + name + "' is listed twice");
            const fs::path scene_path = root_ / "scenes" / (name + ".json");
            if (!fs::exists(scene_path)) fail(file, join("/scenes", i), "no scene file " + scene_path.string());
            // Name and scene are appended one after the other so that the same index finds both.
            c_.build_.push_back(name);
            c_.scenes_.push_back(load_scene(name, scene_path));
        }
    }

    // Parses all objects before checking any reference, so an object may refer to one listed later
    // or under another root. Objects start at level 0, because no template surrounds them yet.
    SceneDesc load_scene(const std::string& name, const fs::path& p) {
        const json j = parse_json(p);
        const std::string file = p.string();
        if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
            fail(file, "", "expected {\"objects\": [...]}");
        expect_keys(j, {"objects"}, file, "");
        SceneDesc s;
        s.name = name;
        s.file = file;
        std::vector<PendingRef> refs;
        for (size_t i = 0; i < j["objects"].size(); ++i)
            s.roots.push_back(parse_object(j["objects"][i], file, join("/objects", i), refs, 0, false));
        for (auto& r : refs) check_ref(r, &s.roots, nullptr);
        return s;
    }
};

// The Content is handed out only when the whole run has succeeded. If anything throws, the partly
// filled one is released with its shared pointer, and the caller gets only the error.
std::shared_ptr<Content> Content::load(const std::string& root) {
    auto c = std::make_shared<Content>();
    // Set before the loader is made, because the loader's constructor copies it.
    c->root_ = root;
    if (!fs::is_directory(root)) throw ContentError(root, "", "no content folder here");
    ContentLoader(*c).run();
    return c;
}

// ContentLoader is defined in this source file alone, so this function gives callers elsewhere the
// same argument check that button bindings go through.
OpArg parse_op_arg(const OpInfo& op, const json& a, const std::string& file, const std::string& at) {
    return ContentLoader::parse_arg(op, a, file, at);
}

}  // namespace engine
