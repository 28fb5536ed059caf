#include "client/target_marks.h"

#include <algorithm>
#include <set>

#include "actors/RayCast.h"
#include "actors/actor_tags.h"
#include "kits/enemy_ai.h"
#include "kits/shooter_hooks.h"
#include "platform/codecs.h"
#include "platform/physics/physics.h"
#include "platform/reflection.h"
#include "platform/render/renderer.h"
#include "platform/world.h"

namespace ls {

namespace {

/// The objects named by an array-of-objects field of a component, through the type registry.
void objects_of_field(World& w, Component* c, const char* field, std::vector<SceneObject*>& out) {
    const FieldInfo* f = c ? c->type().field(field) : nullptr;
    if (!f) return;
    Json paths = f->save(c);
    if (!paths.is_array()) return;
    for (const Json& p : paths)
        if (p.is_string())
            if (SceneObject* o = w.find(p.get<std::string>())) out.push_back(o);
}

/// A point just above the object's models (without any: above a drone or a person's height).
glm::vec3 head_of(const SceneObject& o) {
    glm::vec3 at = o.transform().position();
    float top = -1e9f;
    for (Renderer* r : o.get_components_in_children<Renderer>()) {
        const Transform& t = r->transform();
        glm::vec3 centre = t.transform_point(r->offset);
        top = std::max(top, centre.y + 0.5f * r->size.y * t.lossy_scale().y);
    }
    float fallback = at.y + (o.compare_tag("Drone") ? 0.3f : 1.8f);  // a drone is small
    return {at.x, (top > -1e8f ? top : fallback) + 0.3f, at.z};
}

}  // namespace

std::vector<TargetMark> collect_targets(World& w) {
    std::vector<SceneObject*> enemies, civilians;
    Component* levels = w.find_component_by_name("Levels");
    objects_of_field(w, levels, "EnemyArray", enemies);
    objects_of_field(w, levels, "CharactersArray", civilians);
    for (EnemyAI* e : w.find_components<EnemyAI>()) enemies.push_back(&e->object());
    for (SceneObject* d : w.find_all_with_tag("Drone")) enemies.push_back(d);
    for (SceneObject* c : w.find_all_with_tag("AiCharater")) civilians.push_back(c);
    // Anything else that can be shot, once per shootable thing: not its parts (the bones of a
    // rig, the tyre of a car) when the thing itself is marked.
    w.for_each_object([&](SceneObject& o) {
        if (o.layer() == kShootableLayer) enemies.push_back(&o);
    });

    std::vector<TargetMark> out;
    std::set<const SceneObject*> seen;
    auto inside_marked = [&](const SceneObject& o) {
        for (const SceneObject* p = o.parent(); p; p = p->parent())
            if (seen.count(p)) return true;
        return false;
    };
    auto add = [&](const std::vector<SceneObject*>& list, TargetKind kind) {
        for (SceneObject* o : list)
            if (o->active_in_hierarchy() && !inside_marked(*o) && seen.insert(o).second)
                out.push_back({kind, head_of(*o)});
    };
    add(civilians, TargetKind::Civilian);  // a civilian listed among enemies stays a civilian
    add(enemies, TargetKind::Enemy);
    return out;
}

bool aim_on_civilian(World& w) {
    RayCast* ray = w.find_component<RayCast>();
    PhysicsSystem* phys = physics_of(w);
    if (!ray || !phys || !ray->debug_ray().shown) return false;
    const RayCast::DebugRay& d = ray->debug_ray();
    float range = glm::length(d.span);
    RayHit hit;
    if (range <= 0 || !phys->raycast(d.origin, d.span / range, &hit, range)) return false;
    for (const SceneObject* o = hit.object(); o; o = o->parent())
        if (o->compare_tag(tags::AiCharater)) return true;
    return false;
}

void draw_target_marks(ImDrawList* l, const std::vector<TargetMark>& marks, const glm::mat4& vp,
                       ImVec2 screen, ImVec2 centre, float radius) {
    const float s = std::max(7.0f, radius * 0.028f);
    for (const TargetMark& m : marks) {
        glm::vec4 clip = vp * glm::vec4(m.head, 1);
        if (clip.w <= 0.1f) continue;
        glm::vec2 ndc = glm::vec2(clip) / clip.w;
        ImVec2 p{(ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y - s * 1.5f};
        float dx = p.x - centre.x, dy = p.y - centre.y;
        if (dx * dx + dy * dy > radius * radius * 0.92f) continue;
        const ImU32 outline = IM_COL32(0, 0, 0, 200);
        if (m.kind == TargetKind::Enemy) {
            ImVec2 a{p.x - s, p.y - s * 0.8f}, b{p.x + s, p.y - s * 0.8f}, c{p.x, p.y + s * 0.8f};
            l->AddTriangleFilled(a, b, c, IM_COL32(255, 80, 40, 235));
            l->AddTriangle(a, b, c, outline, 2);
        } else {
            l->AddCircle(p, s, outline, 0, 5);
            l->AddCircle(p, s, IM_COL32(90, 220, 255, 240), 0, 3);
            ImVec2 a{p.x - s * 0.7f, p.y - s * 0.7f}, b{p.x + s * 0.7f, p.y + s * 0.7f};
            l->AddLine(a, b, outline, 5);
            l->AddLine(a, b, IM_COL32(90, 220, 255, 240), 3);
        }
    }
}

}  // namespace ls
