// settings.json: layer names, the layer pairs that never collide, and named build settings.
#include "runtime/content/reading.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace engine {

void Content::read_settings(const fs::path& p) {
    const Where at(p.string());
    // A folder of that name would read as an empty text and be reported as bad JSON.
    if (!fs::is_regular_file(p)) at.fail("cannot read the file");
    const json j = file_json(p);
    if (!j.is_object()) at.fail("expected an object");
    has_settings_ = true;
    // Names first: the other settings may name layers, wherever they stand in the file.
    if (auto layers = j.find("layers"); layers != j.end()) {
        if (!layers->is_object()) at["layers"].fail("expected an object of layer number to name");
        for (auto& [num, name] : layers->items()) {
            int n = -1;
            try {
                n = std::stoi(num);
            } catch (...) {
            }
            if (n < 0 || n > 31 || !name.is_string()) at["layers"][num].fail("expected a layer 0..31 with a name");
            layers_[static_cast<size_t>(n)] = name.get<std::string>();
        }
    }
    for (auto& [k, v] : j.items()) {
        if (k == "layers") {
            continue;
        } else if (k == "ignored_layer_collisions") {
            const Where list = at[k];
            if (!v.is_array()) list.fail("expected an array of layer-name pairs");
            for (size_t i = 0; i < v.size(); ++i) {
                const json& pair = v[i];
                if (!pair.is_array() || pair.size() != 2) list[i].fail("expected two layer names");
                ignored_pairs_.emplace_back(reading::layer_of(layers_, pair[0], list[i][0]),
                                            reading::layer_of(layers_, pair[1], list[i][1]));
            }
        } else if (v.is_string()) {
            settings_[k] = v.get<std::string>();
        } else if (v.is_number() || v.is_boolean()) {
            settings_[k] = v.dump();
        } else {
            at[k].fail("expected a string, number or boolean setting");
        }
    }
}

}  // namespace engine
