/*
 * Tracks whether a source counts as playing and reports each sound to the trace and the live
 * events; no audio is produced here. play() notes the runtime's real time, and is_playing()
 * compares the time passed since then with the clip's length, so no per-frame update is needed.
 * One-shots and sounds at a point are only reported and leave that state alone.
 */
#include "engine/audio.h"

#include "engine/time.h"
#include "runtime/runtime.h"
#include "runtime/trace.h"

namespace engine {
namespace {
// The trace and the page hear the same plays.
void report_sound(GameObject* source, const std::shared_ptr<AudioClip>& clip, const glm::vec3& position, float volume,
                  bool loop) {
    Runtime* rt = Runtime::current_or_null();
    if (!rt) return;
    const std::string name = clip ? clip->name : "";
    if (Trace* t = rt->trace("sound")) t->emit("sound", {{"path", source ? source->path() : ""}, {"clip", name}});
    if (rt->live_events()) rt->live_events()->sound(source, name, position, volume, loop);
}
}  // namespace

void AudioSource::play() {
    if (!is_active_and_enabled()) return;
    // Playing again restarts the clock. A source without a clip also gets this far and is reported
    // with an empty name.
    playing_ = true;
    started_at_ = Runtime::current().real_time();
    report_sound(&game_object(), clip, transform().position(), volume, loop);
}

void AudioSource::stop() { playing_ = false; }

void AudioSource::play_one_shot(const std::shared_ptr<AudioClip>& c, float volume_scale) {
    if (!is_active_and_enabled() || !c) return;
    report_sound(&game_object(), c, transform().position(), volume * volume_scale, false);
}

bool AudioSource::is_playing() const {
    if (!playing_ || !clip) return false;
    if (loop) return true;
    // playing_ stays true after a clip runs out; the clock decides. A 2-second clip started at 10
    // is playing at 11.9 and finished at 12.
    return Runtime::current().real_time() - started_at_ < clip->length;
}

void AudioSource::on_enable() {
    // Runs on every enable, so re-enabling the source starts the sound from the beginning.
    if (play_on_awake) play();
}

void AudioSource::on_disable() { playing_ = false; }

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("play_on_awake", &AudioSource::play_on_awake)
        .field("volume", &AudioSource::volume);
}
BRAWL_COMPONENT(AudioSource)

namespace audio {
void play_clip_at_point(const std::shared_ptr<AudioClip>& clip, const glm::vec3& position, float volume) {
    if (clip) report_sound(nullptr, clip, position, volume, false);
}
}  // namespace audio

}  // namespace engine
