#pragma once
// What the page is shown of the scene graph: objects as the protocol's OBJECT, the camera that
// shows the scene, and the small helpers the snapshot and the per-frame update share (the values
// themselves are rounded as runtime/shown.h rounds them).
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/object.h"
#include "runtime/animation/backend/controller.h"
#include "runtime/shown.h"

namespace engine {
class Camera;
class Runtime;
}  // namespace engine

namespace engine::live {

using json = nlohmann::ordered_json;

// An animator parameter's value as its type shows it: int, float (4 decimals) or bool.
json param_json(backend::anim::ParamType type, double value);

// The protocol's OBJECT, with only the keys the object has.
json object_json(GameObject& obj);
// Slot `slot` of a renderer's materials: colour, main texture, its offset and tiling, image.
json material_json(const GameObject& obj, const Material* m, size_t slot);

// The camera that shows the scene: of the active and enabled ones, see Camera::shows_over.
Camera* active_camera(const Runtime& rt);
// The camera's id, world pose and lens; null when no camera shows the scene.
json camera_json(const Runtime& rt);
json camera_json(const Camera* c);

// The full `snapshot` message.
json snapshot_json(Runtime& rt);

// The texture behind an image address's slot: a material index, "sprite" (a sprite renderer's
// sprite) or "image" (a UI image's sprite); null when that slot has no pixels to show.
std::shared_ptr<Texture> slot_texture(const GameObject& obj, const std::string& slot);
// A texture that holds pixels to show (a downloaded icon); content textures are sizes only.
bool has_pixels(const std::shared_ptr<Texture>& tex);
// "/img/ID/SLOT" when the slot's texture has pixels (a downloaded icon), else JSON null.
json image_address(const GameObject& obj, const std::string& slot);

}  // namespace engine::live
