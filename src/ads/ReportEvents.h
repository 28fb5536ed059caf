// Button-bindable analytics reports, valued with the level number it holds.
#pragma once

#include "platform/component.h"

namespace ls {

template <class T>
struct TypeBuilder;

class ReportEvents : public Component {
  public:
    /// The level number sent as the value of every report but PlayClicked.
    int levelNo = 0;

    void PlayClicked();
    void LevelClicked(int levelNoSelected);
    void PauseClicked();
    void ResumeClicked();
    void Levelfailed();
    void LevelCleared();
    void GameplayStarted();
    void GameQuited();

    static void reflect(TypeBuilder<ReportEvents>& t);
};

}  // namespace ls
