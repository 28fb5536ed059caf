// The first-run help pages of the demo mission, stepped through one by one.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class Demo : public Component {
  public:
    /// The help pages, in order.
    std::vector<Ref<SceneObject>> DemoList;
    /// Index of the next page to show.
    int DemoNum = 0;
    /// The panel holding the pages.
    Ref<SceneObject> DemoObj;

    void on_start() override;

    /// Shows the next page; the call after the last page closes the panel and marks the demo done.
    void OnDemo();

    static void reflect(TypeBuilder<Demo>& t);
};

}  // namespace ls
