#pragma once
// Audio sources and one-shot clips. Headless: nothing is heard, every play is traced.
#include <memory>

#include "engine/assets.h"
#include "engine/registry.h"

namespace engine {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool play_on_awake = false;
    float volume = 1.0f;

    void play();
    void stop();
    // Plays the clip over whatever plays, at volume x scale; does not change `clip`.
    void play_one_shot(const std::shared_ptr<AudioClip>& c, float volume_scale = 1.0f);
    // True while the clip plays (real time, clip length), always while a looping clip plays.
    bool is_playing() const;

    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<AudioSource>& t);

private:
    bool playing_ = false;
    double started_at_ = 0.0;
};

namespace audio {
// Plays a clip at a world position on a temporary source.
void play_clip_at_point(const std::shared_ptr<AudioClip>& clip, const glm::vec3& position, float volume = 1.0f);
}  // namespace audio

}  // namespace engine
