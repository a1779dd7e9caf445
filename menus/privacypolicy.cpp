/*
 * Both button handlers go through one helper, which shows the text and its close button exactly
 * when it hides the opening button.
 */
#include "menus/privacypolicy.h"

#include "flow/scene_refs.h"

void privacypolicy::OnPrivacyButtonClicked() { show_text(true); }

void privacypolicy::OnExitButtonClicked() { show_text(false); }

void privacypolicy::show_text(bool on) {
    flow::set_shown(scrollview, on, *this, "scrollview");
    flow::set_shown(crossbt, on, *this, "crossbt");
    flow::set_shown(privacyButton, !on, *this, "privacyButton");
}

BRAWL_COMPONENT(privacypolicy)
