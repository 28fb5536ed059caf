// Why the mission was lost, said on the fail panel when it opens: a civilian hit, a target that
// escaped, the clock run out or the bullets spent, each with a short tip. The texts are data.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class Text;

class FailReason : public Component {
  public:
    /// The reasons in the order the rules judge them.
    enum Reason { CivilianHit, TargetEscaped, TimeOut, OutOfBullets, Count };

    Ref<Text> reasonText;
    Ref<Text> tipText;
    /// One line per reason, in Reason order; and its tip.
    std::vector<std::string> reasons;
    std::vector<std::string> tips;

    void on_enable() override;

    /// The reason the rules have set now (out of bullets when no other flag is set).
    static Reason current();

    static void reflect(TypeBuilder<FailReason>& t);
};

}  // namespace ls
