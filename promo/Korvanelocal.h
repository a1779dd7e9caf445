#pragma once
// The promotion loader of the start-up scene: while its window is open, once per process, it
// reads the local promotion configuration, then the AGlobal and Global endpoints it names, and
// hands over to the icon prefetcher. The only listener of NetworkHandler.
#include <string>

#include "engine/ref.h"
#include "engine/registry.h"
#include "engine/tasks.h"
#include "promo/BriskoNetworkHandlerDelegate.h"
#include "promo/config_stage.h"

class Korvanelocal : public BriskoAdSdk::BriskoNetworkHandlerDelegate {
public:
    inline static XML& xmltype = promo::config_stage;  // the configuration stage, under the loader's name
    inline static engine::Ref<Korvanelocal> Korvanelocal_ins;
    // The flow may still act; cleared for good when it ends or the window closes.
    inline static bool onetimecall = true;
    // The loader window is open.
    inline static bool onetimetimer = true;

    std::string filePath;
    std::string result;        // the deciphered local file, on platforms that read it directly
    bool firstcheck = false;   // the AGlobal request is still to send
    bool secondcheck = false;  // the final step is still to take
    bool thirdcheck = false;   // the Global request is still to send
    float time = 0.0f;
    float scenetime = 0.0f;    // length of the window, game seconds

    void awake() override;
    void start() override;
    void update() override;
    void NetworkCallFailure(std::string errorMsg) override;
    void NetworkCallSuccess(std::string data) override;
    void setnextscentimer(float s);

    static void reflect(engine::TypeBuilder<Korvanelocal>& t) {
        t.base<BriskoAdSdk::BriskoNetworkHandlerDelegate>()
            .field("scenetime", &Korvanelocal::scenetime)
            .op("setnextscentimer", &Korvanelocal::setnextscentimer);
    }

private:
    std::string file_name_;  // filePath within the assets folder
    engine::Task read_local_file();
    void request_stage();
};
