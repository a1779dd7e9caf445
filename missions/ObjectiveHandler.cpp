/*
 * Takes a mission through its objectives, with Progress as the index of the current one.
 * InitObjeiveMech, called when the intro ends, shows objective 0; later reports arrive through
 * EnemyKilled or Progressed and meet in advance, which either starts a fade or wins through
 * GameManager. The fade runs in update and calls switch_objective once the screen is black, so the
 * objects change later than Progress does. The event answers here and CheckPoint reach the tracker
 * through the static instance, which awake sets.
 */
#include "missions/ObjectiveHandler.h"

#include "engine/log.h"
#include "engine/time.h"
#include "flow/GameManager.h"
#include "flow/GlobalScripts.h"
#include "flow/game_events.h"

engine::Ref<ObjectiveHandler> ObjectiveHandler::instance;

[[maybe_unused]] static const bool reset_instance =
    (engine::Registry::get().add_static_reset([] { ObjectiveHandler::instance = nullptr; }), true);

// Kills and the end of the opening shot, from the characters and the level intro below.
[[maybe_unused]] static const bool counts_kills = flow::game_events::enemy_killed.answer_with([] {
    if (!ObjectiveHandler::instance) return false;
    ObjectiveHandler::instance->EnemyKilled();
    return true;
});
[[maybe_unused]] static const bool starts_after_intro = flow::game_events::intro_ended.answer_with([] {
    if (!ObjectiveHandler::instance) return false;
    ObjectiveHandler::instance->InitObjeiveMech();
    return true;
});

void ObjectiveHandler::awake() { instance = this; }

void ObjectiveHandler::start() {
    // InitObjeiveMech has to run after this: clearing Started keeps update idle until then. A
    // currentLevel set in the scene is overwritten as well.
    Started = false;
    currentLevel = GlobalScripts::CurrLevelIndex;
}

Level* ObjectiveHandler::level() const {
    if (currentLevel < 0 || currentLevel >= static_cast<int>(AllObjectives.size())) {
        engine::log::warn_once("ObjectiveHandler: no objectives for mission index " + std::to_string(currentLevel));
        return nullptr;
    }
    return AllObjectives[currentLevel].get();  // none: the scene gives this mission no objectives
}

Objective* ObjectiveHandler::objective(int index) const {
    const Level* l = level();
    if (!l || index < 0 || index >= static_cast<int>(l->All.size())) return nullptr;
    return l->All[index].get();
}

static void show_number(const engine::Ref<engine::Text>& text, int value) {
    if (text) text->set_text(std::to_string(value));
}

static void set_objects_active(const Objective& o, bool on, bool only_disable_on_next) {
    for (const auto& a : o.AsociatedObjects) {
        if (!a || !a->AObject) continue;
        if (only_disable_on_next && !a->DisableOnNext) continue;
        a->AObject->set_active(on);
    }
}

void ObjectiveHandler::InitObjeiveMech() {
    Started = true;
    Progress = 0;
    if (const Level* l = level(); l && !l->Statement.empty() && missionstatement) missionstatement->set_text(l->Statement);
    Objective* first = objective(0);
    if (!first) return;
    if (first->type == ObjectiveTypes::Kill) {
        // Counts entries, empty ones included: a list of three needs three kills even if one entry
        // has no object.
        Enemies = static_cast<int>(first->AsociatedObjects.size());
        show_number(enemytext, Enemies);
    }
    set_objects_active(*first, true, false);
}

void ObjectiveHandler::EnemyKilled() {
    Objective* current = objective(Progress);
    if (!current || current->type != ObjectiveTypes::Kill) return;
    Enemies -= 1;
    show_number(enemytext, Enemies);
    if (Enemies <= 0) advance();
}

void ObjectiveHandler::Progressed() { advance(); }

// With three objectives, the reports take Progress to 1 and 2, which each fade to the next
// objective, then to 3, which wins. Without a level the count is 0, so the first report wins.
void ObjectiveHandler::advance() {
    Progress += 1;
    const Level* l = level();
    const int count = l ? static_cast<int>(l->All.size()) : 0;
    if (l && Progress < static_cast<int>(l->Hints.size()) && !l->Hints[Progress].empty()) settextontext(l->Hints[Progress]);
    // LastHint overwrites any hint text set just above, before the panel appears.
    if (l && Progress == count - 1 && !l->LastHint.empty()) {
        if (lastcheckpointtext) lastcheckpointtext->set_text(l->LastHint);
        invoke("on_highlightedtext", 2.0f);
        invoke("off_highlightedtext", 6.0f);
    }
    if (Progress < count) {
        // toFade has to be set, since update reaches switch_objective only by way of this fade.
        if (toFade) toFade->game_object().set_active(true);
        fading = true;
        fadeIn = true;
        fadeOut = false;
    } else if (GameManager::instance) {
        GameManager::instance->OnSuccessAfter();
    }
}

void ObjectiveHandler::update() {
    if (!Started || !fading || !toFade) return;
    auto& alpha = toFade->color.a;
    if (fadeIn) {
        // Alpha changes by 1 per second, so each direction takes about a second. The switch waits
        // for the update after alpha has reached 1.
        if (alpha >= 1.0f) {
            fadeIn = false;
            fadeOut = true;
            switch_objective();
        } else {
            alpha += engine::time::delta();
        }
    } else if (fadeOut) {
        if (alpha > 0.0f) {
            alpha -= engine::time::delta();
        } else {
            fading = fadeIn = fadeOut = false;
            toFade->game_object().set_active(false);
        }
    }
}

void ObjectiveHandler::switch_objective() {
    // advance has already raised Progress, so the finished objective is one behind. Hiding first
    // keeps an object that both objectives list visible.
    if (Objective* previous = objective(Progress - 1)) set_objects_active(*previous, false, true);
    Objective* next = objective(Progress);
    if (!next) return;
    set_objects_active(*next, true, false);
    if (next->type == ObjectiveTypes::Kill) Enemies = static_cast<int>(next->AsociatedObjects.size());
}

void ObjectiveHandler::settextontext(const std::string& text) {
    if (lastcheckpointtext) lastcheckpointtext->set_text(text);
    invoke("on_highlightedtext", 0.1f);
    invoke("off_highlightedtext", 5.0f);
}

static void set_hint_panel(const engine::Ref<engine::Text>& text, bool on) {
    if (!text) return;
    if (engine::GameObject* panel = text->game_object().parent()) panel->set_active(on);
}

void ObjectiveHandler::on_highlightedtext() { set_hint_panel(lastcheckpointtext, true); }
void ObjectiveHandler::off_highlightedtext() { set_hint_panel(lastcheckpointtext, false); }

// Level, Objective and AssociatedObject are plain data, registered here beside the tracker that
// reads them.
BRAWL_COMPONENT(ObjectiveHandler)
BRAWL_COMPONENT(Level)
BRAWL_COMPONENT(Objective)
BRAWL_COMPONENT(AssociatedObject)
