/*
 * The three references form one two-state switch: the text and its close button share a state, and
 * the button that opens them has the opposite one.
 */
#pragma once
// Opens and closes the scrolling privacy text.
#include "engine/object.h"
#include "engine/registry.h"

class privacypolicy : public engine::Component {
public:
    engine::ObjectRef scrollview;
    engine::ObjectRef crossbt;
    engine::ObjectRef privacyButton;

    void OnPrivacyButtonClicked();
    void OnExitButtonClicked();

    static void reflect(engine::TypeBuilder<privacypolicy>& t) {
        t.field("scrollview", &privacypolicy::scrollview)
            .field("crossbt", &privacypolicy::crossbt)
            .field("privacyButton", &privacypolicy::privacyButton)
            .op("OnPrivacyButtonClicked", &privacypolicy::OnPrivacyButtonClicked)
            .op("OnExitButtonClicked", &privacypolicy::OnExitButtonClicked);
    }

private:
    // True shows scrollview and crossbt and hides privacyButton; false does the reverse.
    void show_text(bool on);
};
