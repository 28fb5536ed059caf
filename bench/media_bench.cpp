// Engine media services: animator updates with the IK pass, tween steps, particle simulation,
// and the synthesis of the shipped sound clips.
#include <benchmark/benchmark.h>

#include "game_setup.h"
#include "options.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/clip_recipes.h"
#include "platform/reflection.h"
#include "platform/render/particle_effect.h"
#include "platform/tween/tween.h"
#include "platform/world.h"

namespace {

using namespace ls;

struct IkTaker : Component, AnimatorIkReceiver {
    void on_animator_ik(int) override {
        Animator* a = get_component<Animator>();
        a->set_ik_position(IkGoal::RightHand, {0.3f, 1.2f, 0.4f});
        a->set_ik_position_weight(IkGoal::RightHand, 1);
    }
};

std::unique_ptr<World> make_media_world() {
    register_game_types();
    TypeRegistry::global().add<IkTaker>("BenchIkTaker");
    Options o;
    o.prefs_path = ":memory:";
    return make_world(o);
}

// One frame of 1,000 walking characters: a state graph with a bobbing state, a transition check
// on a float, an IK receiver pulling one hand bone. Per-item time is per animator update.
void BM_AnimatorUpdate1000(benchmark::State& state) {
    auto w = make_media_world();
    std::string objects;
    for (int i = 0; i < 1000; ++i)
        objects += std::string(i ? "," : "") + R"({ "name": "C)" + std::to_string(i) +
                   R"(", "components": [ { "type": "BenchIkTaker" }, { "type": "Animator",
                   "fields": { "controller": "Walker", "rightHand": "Hand" } } ],
                   "children": [ { "name": "Hand", "position": [0.3, 1, 0.2] } ] })";
    w->load_scene_json_now(R"({ "assets": [ { "type": "AnimatorController", "name": "Walker",
        "fields": { "parameters": [ { "name": "Speed", "type": "Float", "value": 1 } ],
        "states": [ { "name": "Walk", "motion": "Bob", "amplitude": 0.05, "frequency": 2,
                      "transitions": [ { "to": "Idle", "when": ["Speed < 0.1"] } ] },
                    { "name": "Idle", "motion": "Sway", "amplitude": 2 } ] } } ],
        "objects": [ )" + objects +
                           "] }");
    w->step(1 / 60.0f);
    for (auto _ : state) w->step(1 / 60.0f);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_AnimatorUpdate1000);

// 5,000 looping rotation tweens with back-out easing; per-item time is per tween step.
void BM_TweenStep5000(benchmark::State& state) {
    auto w = make_media_world();
    std::vector<SceneObject*> objs;
    for (int i = 0; i < 5000; ++i) {
        SceneObject& o = w->create_object("t" + std::to_string(i));
        tweens().rotate_local(o, {0, 90, 10}, 2).ease(Ease::OutBack).loops(-1);
    }
    w->step(1 / 60.0f);
    for (auto _ : state) w->step(1 / 60.0f);
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_TweenStep5000);

// 20 explosions alive at once (about 1,500 particles); per-item time is per particle step.
void BM_ParticleExplosions20(benchmark::State& state) {
    auto w = make_media_world();
    std::vector<ParticleEffect*> fx;
    for (int i = 0; i < 20; ++i) {
        auto* e = w->create_object("fx" + std::to_string(i)).add_component<ParticleEffect>();
        e->preset = ParticlePreset::Explosion;
        e->loop = true;
        e->play();
        fx.push_back(e);
    }
    w->step_frames(60);
    size_t particles = 0;
    for (auto _ : state) {
        w->step(1 / 60.0f);
        particles = 0;
        for (auto* e : fx) particles += e->particles().size();
    }
    state.counters["particles"] = static_cast<double>(particles);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(particles));
}
BENCHMARK(BM_ParticleExplosions20);

// Every shipped clip of one family synthesised once, as a run that plays them all would; the
// counter "audio_s_per_wall_s" is seconds of sound made per second of work. Arg 1: the layered
// kinds (shots, impacts, beds...), arg 0: the older tones and melodies.
void BM_SynthesiseShippedClips(benchmark::State& state) {
    register_game_types();
    Options o;
    o.data_dir = default_data_dir(nullptr);
    o.prefs_path = ":memory:";
    o.headless = true;
    auto w = make_world(o);
    bool layered = state.range(0) == 1;
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (auto& [name, clip] : w->assets().all_of<AudioClip>())
        if (is_layered(clip->kind) == layered) clips.push_back(clip);
    double seconds = 0;
    for (auto _ : state) {
        for (auto& clip : clips) {
            AudioClip copy = *clip;
            copy.synthesise();
            seconds += copy.length();
            benchmark::DoNotOptimize(copy.samples.data());
        }
    }
    state.counters["clips"] = static_cast<double>(clips.size());
    state.counters["audio_s_per_wall_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SynthesiseShippedClips)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
