/*
 * Handles the mode pick and two mission lists, with a briefing laid over a list. Everything about
 * contracts and player-made levels comes from MissionCatalog, which is looked up at each use and
 * may be absent. on_frame offers the back key to the briefing first, then to an open list, then to
 * the step back a scene; without a back key it refills an open list. BriefContract and BriefCustom
 * record the chosen mission in briefed_contract_ and briefed_, PlayBriefed uses it up and
 * CloseBriefing drops it.
 */
#include "frontend/ModeSelection.h"

#include <string>
#include <utility>

#include "frontend/MissionCatalog.h"
#include "game_core/cue.h"
#include "game_core/objects.h"
#include "game_core/progress_keys.h"
#include "game_core/scene_flow.h"
#include "platform/reflection.h"
#include "platform/translation.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "platform/world.h"

namespace ls {

namespace {

// Null when no catalogue is installed; each caller here tests for that.
MissionCatalog* catalog() {
    return world().system<MissionCatalog>();
}

// Does nothing for a missing object or one without a Text, so a scene may leave out a caption or a
// row's child.
void set_text(SceneObject* o, const std::string& text) {
    if (!o) return;
    if (auto* t = o->get_component<Text>()) t->text = text;
}

void set_pressable(SceneObject* o, bool on) {
    if (!o) return;
    if (auto* b = o->get_component<Button>()) b->set_interactable(on);
}

// A panel that is not set counts as closed.
bool open(const Ref<SceneObject>& panel) {
    return panel && panel->active_self();
}

}  // namespace

void ModeSelection::on_start() {
    MissionCatalog* c = catalog();
    // Without a catalogue the button is switched off with the same caption as for an empty levels
    // folder.
    const bool custom = c && c->has_custom_levels();
    if (CustomBtn) {
        set_pressable(CustomBtn.get(), custom);
        set_text(CustomBtn->find_child("Caption"),
                 custom ? N_("Your own levels") : N_("No levels in the levels folder"));
    }
    if (!c) return;
    // take_return_panel() clears what it returns, so it is called once; a second call would not
    // give the same answer.
    switch (c->take_return_panel()) {
        case MissionCatalog::Panel::Contracts:
            OpenContracts();
            break;
        case MissionCatalog::Panel::Custom:
            OpenCustom();
            break;
        case MissionCatalog::Panel::None:
            break;
    }
}

void ModeSelection::on_frame() {
    // The press that closed the briefing stays spent until the key is let go. Otherwise the next
    // frame would find the key held and close the list underneath too.
    if (!input().back_held()) back_taken_ = false;
    if (back_taken_) return;
    if (briefing_open()) {
        // Needs a fresh press, unlike the held test below, so a key already down when the briefing
        // opens does not close it at once.
        if (input().back_pressed()) {
            CloseBriefing();
            back_taken_ = true;
        }
        // The list under the briefing is not refilled while the briefing is open.
        return;
    }
    if (input().back_held()) {
        if (open(ContractsPanel) || open(CustomPanel))
            ClosePanel();
        else
            OnBackBtn();
        return;
    }
    // Proofs and checks finish between frames: the rows follow as they do.
    if (open(ContractsPanel)) show_contracts();
    if (open(CustomPanel)) show_custom();
}

void ModeSelection::SelectMode(int SelectNum) {
    // The number is stored before any range check; one outside ModeBtns is kept and leaves no
    // marker lit.
    prefs().set_int(progress_keys::SceneNumber, SelectNum);
    // All markers go off first, so at most one is lit after a pick and no earlier choice has to be
    // remembered.
    for (auto& mode : ModeBtns)
        if (mode && mode->child(0)) mode->child(0)->set_active(false);
    if (SelectNum >= 0 && SelectNum < static_cast<int>(ModeBtns.size())) {
        const Ref<SceneObject>& picked = ModeBtns[SelectNum];
        if (picked && picked->child(0)) picked->child(0)->set_active(true);
    }
    if (PlayBtn) {
        if (auto* button = PlayBtn->get_component<Button>()) button->set_interactable(true);
        set_animator_enabled(*PlayBtn, true);
    }
    play_cue(SoundsLocation::ButtonSound);
}

void ModeSelection::OnBackBtn() {
    play_cue(SoundsLocation::ButtonSound);
    scene_flow::load_relative(-1);
}

void ModeSelection::OnPlayBtn() {
    play_cue(SoundsLocation::PlayBtnSoun);
    scene_flow::load_relative(+1);
}

void ModeSelection::OnBtnClick() {
    play_cue(SoundsLocation::ButtonSound);
}

void ModeSelection::OpenContracts() {
    // The other list closes first, so only one is open at a time.
    set_active(CustomPanel, false);
    set_active(ContractsPanel, true);
    // The contracts are not made within this call. The rows filled next show how far they are, and
    // on_frame brings them up to date later.
    if (MissionCatalog* c = catalog()) c->prepare_contracts();
    show_contracts();
}

void ModeSelection::OpenCustom() {
    set_active(ContractsPanel, false);
    set_active(CustomPanel, true);
    show_custom();
}

void ModeSelection::ClosePanel() {
    play_cue(SoundsLocation::ButtonSound);
    // Closes both lists, so the caller need not know which one is open.
    set_active(ContractsPanel, false);
    set_active(CustomPanel, false);
}

void ModeSelection::PlayContract(int which) {
    play_cue(SoundsLocation::PlayBtnSoun);
    if (MissionCatalog* c = catalog()) c->play_contract(which);
}

void ModeSelection::PlayCustom(int index) {
    play_cue(SoundsLocation::PlayBtnSoun);
    if (MissionCatalog* c = catalog()) c->play_custom(index);
}

void ModeSelection::BriefContract(int which) {
    MissionCatalog* c = catalog();
    if (!c) return;
    if (!Briefing) return PlayContract(which);
    play_cue(SoundsLocation::ButtonSound);
    briefed_contract_ = true;
    // A refused briefing leaves -1, which makes PlayBriefed do nothing even if the panel is open.
    briefed_ = c->brief_contract(which) ? which : -1;
}

void ModeSelection::BriefCustom(int index) {
    MissionCatalog* c = catalog();
    if (!c) return;
    if (!Briefing) return PlayCustom(index);
    play_cue(SoundsLocation::ButtonSound);
    // The index alone is ambiguous: 1 is the daily contract or the second level, and this flag
    // tells PlayBriefed which.
    briefed_contract_ = false;
    briefed_ = c->brief_custom(index) ? index : -1;
}

void ModeSelection::PlayBriefed() {
    if (!briefing_open() || briefed_ < 0) return;
    // Takes the mission and clears it before the start, so a second call finds -1 and returns.
    const int which = std::exchange(briefed_, -1);
    set_active(Briefing, false);
    if (briefed_contract_)
        PlayContract(which);
    else
        PlayCustom(which);
}

void ModeSelection::CloseBriefing() {
    play_cue(SoundsLocation::ButtonSound);
    briefed_ = -1;
    set_active(Briefing, false);
}

bool ModeSelection::briefing_open() const {
    return open(Briefing);
}

void ModeSelection::show_custom() {
    MissionCatalog* c = catalog();
    std::vector<MissionEntry> levels = c ? c->custom_levels() : std::vector<MissionEntry>{};
    show_rows(CustomRows, levels);
    // This text stands for an empty list, which is also what a missing catalogue gives.
    std::string status = N_("No levels in the levels folder");
    // With 12 levels and 8 rows the first 8 are shown and the status speaks of 4 more. This case
    // goes before the note on faulty levels.
    if (levels.size() > CustomRows.size()) {
        status = N_("{} more levels are listed in the log");
        // std::string::replace throws when the position is npos, so the text above must keep its
        // "{}".
        status.replace(status.find("{}"), 2, std::to_string(levels.size() - CustomRows.size()));
    } else if (!levels.empty()) {
        status = N_("Faulty levels are listed and never loaded");
    }
    set_text(CustomStatus.get(), status);
}

void ModeSelection::show_contracts() {
    MissionCatalog* c = catalog();
    show_rows(ContractRows, c ? c->contracts() : std::vector<MissionEntry>{});
    set_text(ContractsStatus.get(),
             c ? c->contracts_status() : std::string(N_("Contracts are not available")));
}

void ModeSelection::show_rows(const std::vector<Ref<SceneObject>>& rows,
                              const std::vector<MissionEntry>& entries) {
    for (size_t i = 0; i < rows.size(); ++i) {
        SceneObject* row = rows[i].get();
        // Rows and entries pair by index: a missing row leaves its entry unshown rather than
        // moving it to the next row.
        if (!row) continue;
        // With 3 rows and 2 entries, the row at index 2 is switched off and left unfilled. Entries
        // beyond the last row are dropped here.
        row->set_active(i < entries.size());
        if (i >= entries.size()) continue;
        const MissionEntry& e = entries[i];
        set_text(row->find_child("Heading"), e.heading);
        set_text(row->find_child("Detail"), e.detail);
        set_text(row->find_child("Place"), e.place);
        if (SceneObject* play = row->find_child("Play")) {
            // Written both ways on every refill, because an entry that was not playable can become
            // so while the list is open.
            play->set_active(e.playable);
            set_pressable(play, e.playable);
        }
    }
}

void ModeSelection::reflect(TypeBuilder<ModeSelection>& t) {
    t.field("ModeBtns", &ModeSelection::ModeBtns)
        .field("PlayBtn", &ModeSelection::PlayBtn)
        .field("CustomBtn", &ModeSelection::CustomBtn)
        .field("ContractsPanel", &ModeSelection::ContractsPanel)
        .field("ContractRows", &ModeSelection::ContractRows)
        .field("ContractsStatus", &ModeSelection::ContractsStatus)
        .field("CustomPanel", &ModeSelection::CustomPanel)
        .field("CustomRows", &ModeSelection::CustomRows)
        .field("CustomStatus", &ModeSelection::CustomStatus)
        .field("Briefing", &ModeSelection::Briefing)
        .handler("SelectMode", &ModeSelection::SelectMode)
        .handler("OnBackBtn", &ModeSelection::OnBackBtn)
        .handler("OnPlayBtn", &ModeSelection::OnPlayBtn)
        .handler("OnBtnClick", &ModeSelection::OnBtnClick)
        .handler("OpenContracts", &ModeSelection::OpenContracts)
        .handler("OpenCustom", &ModeSelection::OpenCustom)
        .handler("ClosePanel", &ModeSelection::ClosePanel)
        .handler("PlayContract", &ModeSelection::PlayContract)
        .handler("PlayCustom", &ModeSelection::PlayCustom)
        .handler("BriefContract", &ModeSelection::BriefContract)
        .handler("BriefCustom", &ModeSelection::BriefCustom)
        .handler("PlayBriefed", &ModeSelection::PlayBriefed)
        .handler("CloseBriefing", &ModeSelection::CloseBriefing);
}

}  // namespace ls
