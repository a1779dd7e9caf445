/*
 * Shows a randomly drawn game and, when rotation is on, keeps replacing it. on_gui draws and sets
 * up the first game, then starts two independent timers: one leads to ManageswitchController,
 * which loads the next icon into the child, the other to switchicontransitionmanager, which asks
 * for the slide. isNicon and isTransicon join the two, so the slide begins when both the picture
 * and the switch time have arrived, in either order. on_gui also moves the slide, and its end
 * calls rearrangethings, which starts the next round.
 */
#include "promo/MiniADdIcon_script.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "promo/KorvaneAds.h"
#include "promo/fetch.h"
#include "promo/icon_cache.h"
#include "promo/icon_image.h"
#include "promo/package_name.h"

using BriskoAdSdk::KorvaneAds;

const std::vector<std::string>& MiniADdIcon_script::listed() {
    return engine::app::is_android() ? KorvaneAds::arlist : KorvaneAds::arrpackages;
}

// Other platforms have no source of games (the package array is never filled), so the icon hides.
bool MiniADdIcon_script::nothing_listed() { return !engine::app::is_android() || KorvaneAds::arlist.empty(); }

// Falls back to the whole entry when no package name is found, so the result can still serve as a
// cache key and for comparing games.
std::string MiniADdIcon_script::GetProductName(const std::string& getstringname) const {
    return promo::package_name_in(getstringname, promo::NoExtension::Keep).value_or(getstringname);
}

void MiniADdIcon_script::start() {
    checktransition = false;
    recursivecalls = 0;
    if (transform().child_count() > 0) {
        child = &transform().child(0)->game_object();
        startMarker = transform().local_position();
        const auto* rect = game_object().get_component<engine::UiRect>();
        // The end x is minus the width, whatever the start x is: a 120 wide icon starting at (0,
        // 40) slides to (-120, 40). Without a UiRect the width counts as 0.
        endMarker = {-(rect ? rect->size.x : 0.0f), startMarker.y, startMarker.z};
    } else {
        switchadicon = false;
    }
    checkurl = false;
    checkshowadd = true;
    url = miniicon_url = tempaddpackage = switchtempaddpackage = "";
    auto* image = game_object().get_component<engine::Image>();
    auto* sprite_renderer = game_object().get_component<engine::SpriteRenderer>();
    // Both stay hidden until show has a picture to give them.
    if (image) image->set_enabled(false);
    if (sprite_renderer) sprite_renderer->set_enabled(false);
    if (!image && !sprite_renderer && !game_object().get_component<engine::MeshFilter>()) checkshowadd = false;
    if (nothing_listed()) game_object().set_active(false);
}

void MiniADdIcon_script::on_enable() {
    if (nothing_listed()) {
        game_object().set_active(false);
        return;
    }
    // Nothing has been set up yet, so on_gui will make the first draw itself.
    if (!checkurl) return;
    // With the next icon already in the child, a re-enabled object slides to it at once. Otherwise
    // the choice is dropped and on_gui draws afresh.
    if (isNicon) {
        switchicontransitionmanager();
    } else {
        if (auto* image = game_object().get_component<engine::Image>()) image->set_enabled(false);
        checkurl = false;
        // Must be cleared along with checkurl: a leftover entry would make on_gui set up the same
        // game again instead of drawing a new one.
        tempurl = "";
    }
}

// The first game takes two passes: one draws an entry into tempurl, the next turns it into the
// package name, store link and picture. checkurl then stops further draws until on_enable clears
// it.
void MiniADdIcon_script::on_gui() {
    if (!checkurl) {
        if (!tempurl.empty()) {
            url = tempurl;
            tempaddpackage = GetProductName(tempurl);
            checkurl = true;
            miniicon_url = promo::store_link(tempaddpackage);
            if (checkshowadd) engine::start_task(*this, GetAddPackage());
            else game_object().set_active(false);
        } else if (engine::app::is_android()) {
            const auto& list = KorvaneAds::arlist;
            engine::log::info("Count-" + std::to_string(list.size()));
            if (!list.empty()) {
                tempurl = list[static_cast<size_t>(engine::random::range(0, static_cast<int>(list.size())))];
                if (switchadicon) {
                    // The next icon starts loading after 2 s and the switch falls due at 4 s. A
                    // load that needs more than those 2 s delays the slide but does not cancel it,
                    // because isTransicon remembers the request.
                    engine::start_task(*this, CallManageRoutine(2.0f));
                    engine::start_task(*this, CallswitchRoutine(4.0f));
                }
            }
        }
    }
    if (checktransition) do_transition();
}

engine::Task MiniADdIcon_script::GetAddPackage() {
    const auto texture = promo::new_icon_texture();
    if (const auto cached = promo::icon_cache::read(tempaddpackage)) {
        texture->load_image(*cached);
    } else {
        const auto request = promo::fetch_icon(url);
        if (request) co_await engine::wait_for(*request);
        // Undecodable bytes count as a failed download, so they never reach the cache write below.
        // Hiding the object is not final: when it is enabled again, on_enable clears checkurl and
        // another game is drawn.
        if (!request || request->failed() || !texture->load_image(request->bytes())) {
            if (request) promo::icon_failed(url, *request);
            engine::log::info("this run");
            game_object().set_active(false);
            co_return;
        }
        promo::icon_cache::write(tempaddpackage, request->bytes());
    }
    show(texture);
}

// Exactly one kind of component receives the picture, tried in the order mesh filter, UI image,
// sprite renderer. A mesh takes it as its material's main texture, the other two as a sprite.
void MiniADdIcon_script::show(const std::shared_ptr<engine::Texture>& texture) {
    engine::GameObject& self = game_object();
    if (auto* filter = self.get_component<engine::MeshFilter>()) {
        filter->mesh = quadmesh;
        if (auto* renderer = self.get_component<engine::Renderer>()) {
            // A copy: the material asset is shared with every other holder.
            const auto base = renderer->material();
            auto material = base ? std::make_shared<engine::Material>(*base) : std::make_shared<engine::Material>();
            material->set_main_texture(texture);
            material->shader = promo::icon_shader;
            renderer->set_material(material);
        }
    } else if (auto* image = self.get_component<engine::Image>()) {
        image->set_enabled(true);
        tempaddsprite = promo::icon_sprite(texture);
        image->sprite = tempaddsprite;
    } else if (auto* sprite_renderer = self.get_component<engine::SpriteRenderer>()) {
        sprite_renderer->set_enabled(true);
        tempaddsprite = promo::icon_sprite(texture);
        sprite_renderer->sprite = tempaddsprite;
        const auto base = sprite_renderer->material();
        auto material = base ? std::make_shared<engine::Material>(*base) : std::make_shared<engine::Material>();
        material->shader = promo::icon_shader;
        sprite_renderer->set_material(material);
    }
}

// Draws until the game differs from the shown one, then starts its load. With a single game
// listed, 12 draws are rejected and the 13th raises recursivecalls to 13, which passes the limit
// and ends the loop. The counter restarts at 0 for the next search.
void MiniADdIcon_script::ManageswitchController() {
    while (!isNicon && switchadicon) {
        const auto& list = listed();
        // An empty list yields an empty entry instead of an index into nothing.
        const std::string entry =
            list.empty() ? std::string() : list[static_cast<size_t>(engine::random::range(0, static_cast<int>(list.size())))];
        switchurl = entry;
        ++recursivecalls;
        const std::string package = GetProductName(entry);
        // The 13th draw is taken even when it names the shown game again.
        if (package != tempaddpackage || recursivecalls > 12) {
            recursivecalls = 0;
            switchtempaddpackage = package;
            engine::start_task(*this, temporaryload_icon());
            return;
        }
    }
}

// A failed load goes back to ManageswitchController for another draw, with no limit on attempts.
// switchurl and switchtempaddpackage are read again after the wait, so they have to stay unchanged
// while the download runs.
engine::Task MiniADdIcon_script::temporaryload_icon() {
    const auto texture = promo::new_icon_texture();
    if (const auto cached = promo::icon_cache::read(switchtempaddpackage)) {
        texture->load_image(*cached);
    } else {
        const auto request = promo::fetch_icon(switchurl);
        // A given-up icon still waits its frame, as a failed request does, before the next draw.
        if (request) co_await engine::wait_for(*request);
        else co_await engine::next_frame();
        if (!request || request->failed() || !texture->load_image(request->bytes())) {
            if (request) promo::icon_failed(switchurl, *request);
            ManageswitchController();
            co_return;
        }
        promo::icon_cache::write(switchtempaddpackage, request->bytes());
    }
    next_icon_ready(texture);
}

void MiniADdIcon_script::next_icon_ready(const std::shared_ptr<engine::Texture>& texture) {
    if (game_object().get_component<engine::Image>()) {
        switchtempaddsprite = promo::icon_sprite(texture);
        engine::GameObject* next = child.get();
        if (auto* next_image = next ? next->get_component<engine::Image>() : nullptr) next_image->sprite = switchtempaddsprite;
        else engine::log::warn_once(game_object().path() + ": the icon's first child has no Image for the next icon");
    }
    // Set even when there was no Image to fill, so the rotation carries on. If the switch timer
    // fired during the load, the slide it asked for starts now.
    isNicon = true;
    if (isTransicon) switchicontransitionmanager();
}

// Reached from the timer, from a finished load and from on_enable. It starts the slide if the next
// icon is ready, and otherwise only records that one is due.
void MiniADdIcon_script::switchicontransitionmanager() {
    if (!switchadicon) return;
    if (isNicon) {
        checktransition = true;
        startTime = static_cast<float>(engine::time::real_time());
        isTransicon = false;
        journeyLength = glm::distance(startMarker, endMarker);
    } else {
        isTransicon = true;
    }
}

void MiniADdIcon_script::do_transition() {
    const float elapsed = static_cast<float>(engine::time::real_time()) - startTime;
    // An icon without width has nowhere to slide: it switches at once.
    const float f = journeyLength > 0.0f ? elapsed * speed / journeyLength : std::numeric_limits<float>::infinity();
    transform().set_local_position(glm::mix(startMarker, endMarker, std::clamp(f, 0.0f, 1.0f)));
    if (f > 1.0f) {
        checktransition = false;
        // The snap back and the picture change happen in the same call, so the old icon does not
        // reappear at the start position.
        transform().set_local_position(startMarker);
        engine::GameObject* next = child.get();
        auto* next_image = next ? next->get_component<engine::Image>() : nullptr;
        if (auto* image = game_object().get_component<engine::Image>(); image && next_image) image->sprite = next_image->sprite;
        rearrangethings();
    }
}

void MiniADdIcon_script::rearrangethings() {
    // The names move over before the new draw: ManageswitchController compares against
    // tempaddpackage, and its loop does not run while isNicon is still set.
    tempaddpackage = switchtempaddpackage;
    miniicon_url = promo::store_link(tempaddpackage);
    isNicon = false;
    const auto& list = listed();
    const auto c = std::count_if(list.begin(), list.end(),
                                 [&](const std::string& entry) { return entry.find(switchtempaddpackage) != std::string::npos; });
    // A game stays 2 s for each list entry that contains its name, so one listed 3 times is due to
    // switch after 6 s. This timer runs alongside the load started on the next line.
    engine::start_task(*this, CallswitchRoutine(2.0f * static_cast<float>(c)));
    ManageswitchController();
}

engine::Task MiniADdIcon_script::CallManageRoutine(float sec) {
    co_await engine::wait_real_seconds(sec);
    ManageswitchController();
}

engine::Task MiniADdIcon_script::CallswitchRoutine(float sec) {
    co_await engine::wait_real_seconds(sec);
    switchicontransitionmanager();
}

// The link follows the shown game: on_gui sets it for the first one and rearrangethings after each
// slide.
void MiniADdIcon_script::OnMiniaddicon() { engine::app::open_url(miniicon_url); }

void MiniADdIcon_script::OnCrossbtn() {
    // A second press while hidden must not schedule another return.
    if (!game_object().active_in_hierarchy()) return;
    game_object().set_active(false);
    // The name has to match the operation registered in reflect. Becoming active again brings
    // on_enable into play, which resumes or restarts the rotation.
    invoke("OnthisObject", 11.0f);
}

void MiniADdIcon_script::OnthisObject() { game_object().set_active(true); }

BRAWL_COMPONENT(MiniADdIcon_script)
