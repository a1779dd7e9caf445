#pragma once
// What the screen shows of the scene graph, rounded as the page gets it: the page's view and the
// trace of what the screen shows both describe objects with these.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/object.h"

namespace engine {

class Animator;
class Button;
class Camera;
class Image;
class ParticleSystem;
class Renderer;
class Text;
class UiRect;

// `v` to `1 / scale`, with no "-0" and 0 for what is not finite.
double round_to(double v, double scale);
// Floats as the page gets them: 3 decimals for positions, sizes and colours, 4 for rotations.
double round3(double v);
nlohmann::ordered_json vec_json(const glm::vec2& v);
nlohmann::ordered_json vec_json(const glm::vec3& v);
nlohmann::ordered_json rot_json(const glm::quat& q);
nlohmann::ordered_json color_json(const Color& c);

// Every object of the scene graph under `roots`, parents first (roots in their order, then depth
// first).
std::vector<GameObject*> objects_parents_first(const std::vector<GameObject*>& roots);

// The components of an object that the screen shows, the first of each kind, found in one pass
// over its components (the page's snapshot and every update ask for them).
struct Parts {
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    Animator* animator = nullptr;
    ParticleSystem* particles = nullptr;
    UiRect* rect = nullptr;
    Text* text = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
};
Parts parts_of(const GameObject& obj);

// What a material shows of its tables: the main texture, its offset and its tiling, read in place
// (the tables hold a property or two, and this runs for every material slot in every frame).
struct MainTexture {
    const std::shared_ptr<Texture>* texture = nullptr;  // null when the material has none
    glm::vec2 offset{0.0f}, tiling{1.0f};
};
MainTexture main_texture_of(const Material& m);

// A material slot: name, colour, main texture, its offset and tiling; `img`, when given, goes
// after the texture (the page's address of the slot's pixels).
nlohmann::ordered_json shown_material(const Material* m, const nlohmann::ordered_json* img = nullptr);

}  // namespace engine
