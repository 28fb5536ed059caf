/*
 * Finds the enemies and civilians to mark in the scope, and draws the marks that fall inside the
 * eyepiece. Candidates are gathered by a walk over the world only when `stale` says so. Each
 * `collect` then filters them afresh by active state and by marked parents, so showing or hiding
 * an object needs no new walk. `draw_target_marks` projects the resulting list to the screen,
 * while `aim_on_civilian` works apart from it, with a physics ray.
 */
#include "client/target_marks.h"

#include <algorithm>

#include "actors/RayCast.h"
#include "actors/actor_tags.h"
#include "kits/enemy_ai.h"
#include "kits/shooter_hooks.h"
#include "mission/Levels.h"
#include "platform/physics/physics.h"
#include "platform/registry.h"
#include "platform/render/renderer.h"
#include "platform/world.h"

namespace ls {

namespace {

/// The level set-up of `w`'s mission, when it has one.
Levels* levels_of(World& w) {
    // The instance is shared by the whole program, so one belonging to another world counts as
    // none here, as does a disabled one.
    Levels* levels = Levels::Instance.get();
    return levels && &levels->object().world() == &w && levels->is_active_and_enabled() ? levels
                                                                                        : nullptr;
}

void objects_of(const std::vector<Ref<SceneObject>>& refs, std::vector<SceneObject*>& out) {
    out.clear();
    for (const Ref<SceneObject>& r : refs)
        if (SceneObject* o = r.get()) out.push_back(o);
}

// Skips dead references just as `objects_of` does, so {A, dead, B} equals a stored {A, B}. If the
// two differed here, the lists would look changed on every frame. The stored pointers are compared
// but not dereferenced.
bool same_objects(const std::vector<Ref<SceneObject>>& refs, const std::vector<SceneObject*>& v) {
    size_t n = 0;
    for (const Ref<SceneObject>& r : refs)
        if (SceneObject* o = r.get()) {
            if (n >= v.size() || v[n] != o) return false;
            ++n;
        }
    return n == v.size();
}

/// A point just above the object's models (without any: above a drone or a person's height).
glm::vec3 head_of(const SceneObject& o) {
    glm::vec3 at = o.transform().position();
    // Stays at this value only when no renderer is found, which the test against -1e8 below
    // detects.
    float top = -1e9f;
    for (Renderer* r : o.get_components_in_children<Renderer>()) {
        const Transform& t = r->transform();
        glm::vec3 centre = t.transform_point(r->offset);
        // Half the scaled height above the centre: a centre at 1.0 with size 1.8 and scale 1 gives
        // 1.9, and the mark floats at 2.2.
        top = std::max(top, centre.y + 0.5f * r->size.y * t.lossy_scale().y);
    }
    float fallback = at.y + (o.compare_tag("Drone") ? 0.3f : 1.8f);  // a drone is small
    return {at.x, (top > -1e8f ? top : fallback) + 0.3f, at.z};
}

}  // namespace

std::vector<TargetMark> collect_targets(World& w) {
    TargetMarks marks;
    return marks.collect(w);
}

// The level's lists are compared by content because they can be reassigned without the world's
// generation moving. With no level set-up, the gathered lists must be empty too.
bool TargetMarks::stale(World& w) const {
    if (world_ != &w || generation_ != w.structure_generation()) return true;
    Levels* levels = levels_of(w);
    if (!levels) return !level_enemies_.empty() || !level_civilians_.empty();
    return !same_objects(levels->EnemyArray, level_enemies_) ||
           !same_objects(levels->CharactersArray, level_civilians_);
}

// Candidates in the order they are marked: the level's civilians and walking civilians, then the
// level's enemies, the kit's enemies, drones and anything else that can be shot.
void TargetMarks::gather(World& w) {
    world_ = &w;
    generation_ = w.structure_generation();
    level_enemies_.clear();
    level_civilians_.clear();
    if (Levels* levels = levels_of(w)) {
        objects_of(levels->EnemyArray, level_enemies_);
        objects_of(levels->CharactersArray, level_civilians_);
    }
    // Copies, so that the level's own lists stay as gathered for `stale` to compare.
    civilians_ = level_civilians_;
    enemies_ = level_enemies_;
    std::vector<SceneObject*> drones, shootable;
    w.for_each_object([&](SceneObject& o) {
        if (o.get_component<EnemyAI>()) enemies_.push_back(&o);
        if (o.compare_tag("Drone")) drones.push_back(&o);
        if (o.compare_tag("AiCharater")) civilians_.push_back(&o);
        if (o.layer() == kShootableLayer) shootable.push_back(&o);
    });
    // Appended last because `collect` skips only parts whose parent is already marked: a whole
    // enemy has to come before its shootable parts.
    enemies_.insert(enemies_.end(), drones.begin(), drones.end());
    enemies_.insert(enemies_.end(), shootable.begin(), shootable.end());
    index_.clear();
    // A repeated object keeps its first slot: civilians {A, B} and enemies {B, C} give A 0, B 1, C
    // 2, and three flags.
    for (auto* list : {&civilians_, &enemies_})
        for (SceneObject* o : *list) index_.emplace(o, index_.size());
    seen_.assign(index_.size(), 0);
}

const std::vector<TargetMark>& TargetMarks::collect(World& w) {
    if (stale(w)) gather(w);
    std::fill(seen_.begin(), seen_.end(), 0);
    marks_.clear();
    auto seen = [&](const SceneObject* o) {
        auto it = index_.find(o);
        return it != index_.end() && seen_[it->second];
    };
    // Once per shootable thing: not its parts (the bones of a rig, the tyre of a car) when the
    // thing itself is marked.
    auto inside_marked = [&](const SceneObject& o) {
        // Starts at the parent, so an object's own flag does not count; unmarked ancestors are
        // climbed past.
        for (const SceneObject* p = o.parent(); p; p = p->parent())
            if (seen(p)) return true;
        return false;
    };
    auto add = [&](const std::vector<SceneObject*>& list, TargetKind kind) {
        for (SceneObject* o : list) {
            // `at` finds every object, since `gather` indexes both lists whole.
            char& flag = seen_[index_.at(o)];
            if (!o->active_in_hierarchy() || flag || inside_marked(*o)) continue;
            flag = 1;
            marks_.push_back({kind, head_of(*o)});
        }
    };
    add(civilians_, TargetKind::Civilian);  // a civilian listed among enemies stays a civilian
    add(enemies_, TargetKind::Enemy);
    return marks_;
}

bool aim_on_civilian(World& w) {
    RayCast* ray = nullptr;
    for (RayCast* r : w.registry<RayCast>().items())
        if (r->is_active_and_enabled()) {
            ray = r;
            break;
        }
    PhysicsSystem* phys = physics_of(w);
    if (!ray || !phys || !ray->debug_ray().shown) return false;
    const RayCast::DebugRay& d = ray->debug_ray();
    // `span` holds both direction and reach. Testing the range first keeps a zero span from being
    // divided by zero.
    float range = glm::length(d.span);
    RayHit hit;
    if (range <= 0 || !phys->raycast(d.origin, d.span / range, &hit, range)) return false;
    // The collider hit may belong to a limb while the tag sits higher up, so the ancestors are
    // tried as well.
    for (const SceneObject* o = hit.object(); o; o = o->parent())
        if (o->compare_tag(tags::AiCharater)) return true;
    return false;
}

void draw_target_marks(ImDrawList* l, const std::vector<TargetMark>& marks, const glm::mat4& vp,
                       ImVec2 screen, ImVec2 centre, float radius, float caption) {
    // As tall as a caption's capitals at least, growing with a larger eyepiece.
    const float s = std::max(caption * 0.36f, radius * 0.028f);
    for (const TargetMark& m : marks) {
        glm::vec4 clip = vp * glm::vec4(m.head, 1);
        // A point behind the eye would be mirrored onto the screen by the division by w.
        if (clip.w <= 0.1f) continue;
        glm::vec2 ndc = glm::vec2(clip) / clip.w;
        // Screen y grows downwards, hence the flip: ndc (0.5, 0.5) on 1920x1080 lands at (1440,
        // 270), then rises by 1.5 s so the mark clears the head.
        ImVec2 p{(ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y - s * 1.5f};
        float dx = p.x - centre.x, dy = p.y - centre.y;
        // The factor applies to the squared radius, so marks stop at about 0.96 of it: 95.9 units
        // for a radius of 100.
        if (dx * dx + dy * dy > radius * radius * 0.92f) continue;
        const ImU32 outline = IM_COL32(0, 0, 0, 200);
        if (m.kind == TargetKind::Enemy) {
            ImVec2 a{p.x - s, p.y - s * 0.8f}, b{p.x + s, p.y - s * 0.8f}, c{p.x, p.y + s * 0.8f};
            l->AddTriangleFilled(a, b, c, IM_COL32(255, 80, 40, 235));
            l->AddTriangle(a, b, c, outline, 2);
        } else {
            // The wider dark stroke goes first, leaving a rim of one unit on each side of the
            // coloured one.
            l->AddCircle(p, s, outline, 0, 5);
            l->AddCircle(p, s, IM_COL32(90, 220, 255, 240), 0, 3);
            // Offsets of 0.7 s put the ends 0.99 s from the centre, so the bar just reaches the
            // ring.
            ImVec2 a{p.x - s * 0.7f, p.y - s * 0.7f}, b{p.x + s * 0.7f, p.y + s * 0.7f};
            l->AddLine(a, b, outline, 5);
            l->AddLine(a, b, IM_COL32(90, 220, 255, 240), 3);
        }
    }
}

}  // namespace ls
