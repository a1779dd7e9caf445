#include "flow/Start1.h"

#include "engine/log.h"
#include "engine/transform.h"

void Start1::awake() {
    if (!Envirement.valid()) {
        engine::log::warning_once("Start1.template." + game_object().path(), "Start1 on " + game_object().path() + ": no Envirement template set");
        return;
    }
    engine::instantiate(Envirement, transform().position(), transform().rotation());
}

BRAWL_COMPONENT(Start1)
