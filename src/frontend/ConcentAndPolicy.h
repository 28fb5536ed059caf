// The ad-consent question: asked once; the answer is saved and the ad service started with it.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class ConcentAndPolicy : public Component {
  public:
    Ref<SceneObject> consentPanel;
    Ref<SceneObject> privacyPanel;

    void on_start() override;
    void Accept();
    void Decline();
    void ShowPrivacy();
    void PrivacyOkay();

    static void reflect(TypeBuilder<ConcentAndPolicy>& t);

  private:
    void answer(int consent);
};

}  // namespace ls
