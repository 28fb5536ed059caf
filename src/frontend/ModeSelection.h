// The mode selection: a pick stores "SceneNumber" at once; Play goes on to the character store.
// CONTRACTS and CUSTOM open lists of the missions outside the campaign (frontend/MissionCatalog.h).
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

    static void reflect(TypeBuilder<ModeSelection>& t);

  private:
    void show_contracts();
    void show_custom();
    static void show_rows(const std::vector<Ref<SceneObject>>& rows,
                          const std::vector<MissionEntry>& entries);
};

}  // namespace ls
