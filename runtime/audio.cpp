#include "engine/audio.h"

#include "engine/time.h"
#include "runtime/runtime.h"
#include "runtime/trace.h"

namespace engine {
namespace {
void trace_sound(const std::string& path, const std::shared_ptr<AudioClip>& clip) {
    Runtime* rt = Runtime::current_or_null();
    if (rt && rt->trace()) rt->trace()->emit("sound", {{"path", path}, {"clip", clip ? clip->name : ""}});
}
}  // namespace

void AudioSource::play() {
    if (!is_active_and_enabled()) return;
    playing_ = true;
    started_at_ = Runtime::current().real_time();
    trace_sound(game_object().path(), clip);
}

void AudioSource::stop() { playing_ = false; }

void AudioSource::play_one_shot(const std::shared_ptr<AudioClip>& c, float) {
    if (!is_active_and_enabled() || !c) return;
    trace_sound(game_object().path(), c);
}

bool AudioSource::is_playing() const {
    if (!playing_ || !clip) return false;
    if (loop) return true;
    return Runtime::current().real_time() - started_at_ < clip->length;
}

void AudioSource::on_enable() {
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
void play_clip_at_point(const std::shared_ptr<AudioClip>& clip, const glm::vec3&, float) {
    if (clip) trace_sound("", clip);
}
}  // namespace audio

}  // namespace engine
