/*
 * Runs the once-per-process fetch of the promotion configuration as a small state machine. awake
 * names the local file and sets the shared stage to Local, start deciphers and parses that file,
 * and update then watches the stage and the endpoints in KorvaneAds, sending one request per
 * remote stage. Answers return through the two NetworkCall methods into KorvaneAds::init, and
 * update learns the outcome only from isadIDS_loadcounter. The static flags outlive the component,
 * so one created after the flow has ended reads no file and sends no request.
 */
#include "promo/Korvanelocal.h"

#include <exception>
#include <memory>

#include "engine/app.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "promo/AGameUtils.h"
#include "promo/KorvaneAds.h"
#include "promo/LoadAdIcon.h"
#include "promo/NetworkHandler.h"
#include "promo/cipher/string_cipher.h"

using BriskoAdSdk::KorvaneAds;

// xmltype is a reference to promo::config_stage, so this also resets the stage that NetworkHandler
// reads.
[[maybe_unused]] static const bool reset_loader = (engine::Registry::get().add_static_reset([] {
    Korvanelocal::xmltype = XML::Local;
    Korvanelocal::Korvanelocal_ins = nullptr;
    Korvanelocal::onetimecall = true;
    Korvanelocal::onetimetimer = true;
}), true);

void Korvanelocal::awake() {
    Korvanelocal_ins = this;
    if (!onetimecall) return;
    // The start-up scene stores the build's GameId under this key; until it has, the setting is
    // what it will store.
    const std::string game_id = engine::prefs::get_string("GameId", engine::app::setting("GameId"));
    file_name_ = game_id + "UserDetails.xml";
    filePath = engine::files::assets_path() + "/" + file_name_;
    xmltype = XML::Local;
}

void Korvanelocal::start() {
    engine::time::set_time_scale(1.0f);
    time = 0.0f;
    if (!onetimecall) return;
    if (engine::app::is_android()) {
        engine::start_task(*this, read_local_file());
    } else {
        try {
            const auto text = engine::files::read_asset(file_name_);
            if (!text) throw std::runtime_error(filePath + ": no such file");
            result = EncryptStringSample::StringCipher::Decrypt(*text, AGameUtils::Cipher_Passwords());
            KorvaneAds::temp_parsingxml(result);
        } catch (const std::exception& e) {
            engine::log::error("Ads Not Initialized");
            engine::log::warning(e.what());
        }
    }
    firstcheck = secondcheck = thirdcheck = true;
}

// On Android the assets are read through a web request, which completes in a later frame.
engine::Task Korvanelocal::read_local_file() {
    co_await engine::next_frame();
    const auto text = engine::files::read_asset(file_name_);
    if (!text) {
        engine::log::info("filenotfound");
        co_return;
    }
    try {
        KorvaneAds::temp_parsingxml(EncryptStringSample::StringCipher::Decrypt(*text, AGameUtils::Cipher_Passwords()));
    } catch (const std::exception& e) {
        engine::log::warning(filePath + ": " + e.what());
    }
}

void Korvanelocal::update() {
    if (!onetimetimer) return;
    // The window is tested before the frame's time is added, and closing it clears onetimecall
    // too, so both stage branches below are skipped in that same frame. With scenetime 10 and a
    // setnextscentimer(5), it closes in the first update that finds time above 15.
    if (time > scenetime) {
        onetimetimer = false;
        onetimecall = false;
    } else {
        time += engine::time::delta();
    }
    if (onetimecall && xmltype == XML::Global) {
        if (!KorvaneAds::UR.empty() && thirdcheck) {
            thirdcheck = false;
            request_stage();
        }
        // Without connectivity setConfig sets the counter to 1 inside request_stage, so the flow
        // can start and finish in one update. A failure leads to the prefetch just as a success
        // does.
        if ((KorvaneAds::isadIDS_loadcounter == 1 || KorvaneAds::isadIDS_loadcounter == 2) && secondcheck) {
            onetimecall = false;
            secondcheck = false;
            engine::GameObject* holder = engine::find("LoadAdIcon");
            LoadAdIcon* prefetcher = holder ? holder->get_component<LoadAdIcon>() : nullptr;
            if (prefetcher) prefetcher->loadAddsicon();
            else engine::log::warn_once("Korvanelocal: no LoadAdIcon object to prefetch the icons");
        }
    } else if (onetimecall && xmltype == XML::AGlobal && !KorvaneAds::AUR.empty()) {
        if (firstcheck) {
            firstcheck = false;
            // Only a failure ends the flow in this stage, and without a prefetch; a counter of 2
            // leaves it running for the Global branch.
            request_stage();
        } else if (KorvaneAds::isadIDS_loadcounter == 1 && secondcheck) {
            onetimecall = false;
            secondcheck = false;
        }
    }
}

void Korvanelocal::request_stage() {
    engine::app::keep_screen_awake(true);
    // It must be owned by a shared_ptr: the handler's waiting task takes shared_from_this, which
    // keeps it alive once this local is gone.
    auto handler = std::make_shared<BriskoAdSdk::NetworkHandler>(*this);
    KorvaneAds::setConfig(false, AGameUtils::PACKAGE_NAME(), AGameUtils::PRODUCT_NAME, "1", *handler,
                          KorvaneAds::ScreenOrientation_Landscape);
}

void Korvanelocal::NetworkCallSuccess(std::string data) {
    engine::log::error("NetworkCallSuccess");
    try {
        // init throws when the parse fails; catching it here keeps the exception out of the
        // handler's waiting task, which makes this call.
        KorvaneAds::init(data);
    } catch (const std::exception& e) {
        engine::log::error("Ads Not Initialized");
        engine::log::warning(e.what());
    }
}

void Korvanelocal::NetworkCallFailure(std::string /*errorMsg*/) { KorvaneAds::init(std::nullopt); }

void Korvanelocal::setnextscentimer(float s) { scenetime += s; }

BRAWL_COMPONENT(Korvanelocal)
