// The mode selection: a pick stores "SceneNumber" at once; Play goes on to the character store.
// CONTRACTS and CUSTOM open lists of the missions outside the campaign (frontend/MissionCatalog.h);
// a row's PLAY opens that mission's briefing over its list, whose PLAY starts it.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
struct MissionEntry;

class ModeSelection : public Component {
  public:
    /// One button per mode, in mode order; child 0 of each is its selection marker.
    std::vector<Ref<SceneObject>> ModeBtns;
    /// Carries a button and an animator, both switched on by a pick.
    Ref<SceneObject> PlayBtn;
    /// The CUSTOM button; its "Caption" child says when the levels folder holds none.
    Ref<SceneObject> CustomBtn;
    /// The two lists; each row has "Heading", "Detail" and "Place" texts and a "Play" button.
    Ref<SceneObject> ContractsPanel;
    std::vector<Ref<SceneObject>> ContractRows;
    Ref<SceneObject> ContractsStatus;
    Ref<SceneObject> CustomPanel;
    std::vector<Ref<SceneObject>> CustomRows;
    Ref<SceneObject> CustomStatus;
    /// The briefing panel a row's PLAY opens; the back key closes it first.
    Ref<SceneObject> Briefing;

    void on_start() override;
    void on_frame() override;

    void SelectMode(int SelectNum);
    void OnBackBtn();
    void OnPlayBtn();
    void OnBtnClick();
    void OpenContracts();
    void OpenCustom();
    void ClosePanel();
    void PlayContract(int which);
    void PlayCustom(int index);
    /// Opens the briefing of contract `which` or ready level `index` (started at once where the
    /// screen has no briefing); PlayBriefed starts it, CloseBriefing goes back to its list.
    void BriefContract(int which);
    void BriefCustom(int index);
    void PlayBriefed();
    void CloseBriefing();

    static void reflect(TypeBuilder<ModeSelection>& t);

  private:
    bool briefing_open() const;
    void show_contracts();
    void show_custom();
    static void show_rows(const std::vector<Ref<SceneObject>>& rows,
                          const std::vector<MissionEntry>& entries);

    /// The mission the open briefing is of: a contract (0, 1) or a level (its index).
    bool briefed_contract_ = false;
    int briefed_ = -1;
    /// The back press that closed the briefing, until it is let go.
    bool back_taken_ = false;
};

}  // namespace ls
