// The fail rules: every frame, the mission is lost when a civilian was shot, when the weapon is
// empty with enemies left and no kill pending, or when a target escaped. The world's hit, body
// removal and route-end handling set the flags judged here.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class EnemyAI;

class LevelFail : public Component {
  public:
    /// The live fail rules.
    static ls::Instance<LevelFail> Instance;

    /// The enemy slowed by the last-bullet rule.
    Ref<EnemyAI> AIComponent;

    /// A win is no longer possible.
    bool _levelFail = false;
    /// The weapon is empty while no kill is pending.
    bool IsLastBullet = false;
    /// A shot hit the shootable layer and no body removal has cleared it since.
    bool IsEnemyKilled = false;
    /// A target has escaped (end of a patrol or of a vehicle's path).
    bool IsLastWayPoint = false;
    /// A civilian character has been shot.
    bool Character = false;
    /// Dead bodies still lying until their removal; only the last removal clears IsEnemyKilled.
    int BodiesAwaitingRemoval = 0;

    void on_start() override;
    void on_frame() override {
        checkBullets();
        checkScenerio();
    }

    /// The bullet rule.
    void checkBullets();
    /// The civilian, empty-weapon and escape rules.
    void checkScenerio();
    /// Deactivates the five shooting controls.
    void disablebutton();

    static void reflect(TypeBuilder<LevelFail>& t);
};

}  // namespace ls
