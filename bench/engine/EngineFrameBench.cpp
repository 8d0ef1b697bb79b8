/*
 * Times a single Director::step on a scene that is built once, before the timed loop. All
 * iterations advance the same scene, so positions, action progress and timer phases carry over
 * from one to the next. The actions are wrapped in RepeatForever, so none runs out and the load
 * stays level however many iterations the library chooses.
 */
#include "engine/actions/CompositeActions.h"
#include "engine/actions/Easing.h"
#include "engine/actions/Tweens.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace engine;

// One frame of update for a busy screen: 500 nodes (50 groups of 9 children), 200 running actions
// of the kinds the screens use, 50 timers (half every frame, half every 0.5 s).
void BM_EngineFrameUpdate(benchmark::State& state) {
    Director director;
    auto scene = Scene::create();
    director.runWithScene(scene);

    // The timer callbacks hold a reference to this counter, so it has to outlive the stepping
    // loop.
    long timerCalls = 0;
    int nodes = 0;
    int actions = 0;
    int timers = 0;
    for (int group = 0; group < 50; ++group) {
        auto parent = Node::create();
        parent->setPosition(static_cast<float>(group * 12), 100.0f);
        Node* parentRaw = parent.get();
        scene->addChild(parent);
        ++nodes;
        for (int index = 0; index < 9; ++index) {
            auto child = Node::create();
            child->setContentSize({40, 40});
            Node* node = child.get();
            parentRaw->addChild(child, index % 3);
            ++nodes;
            // The first 200 children get an action: groups 0 to 21 in full (198) and two of group
            // 22. The remainder by 4 gives 50 of each kind.
            if (actions < 200) {
                switch (actions % 4) {
                case 0:
                    // Out by 30 and back by 30, so the node does not drift away over a long run.
                    node->runAction(RepeatForever::create(Sequence::create(
                        MoveBy::create(0.3, {30.0f, 0.0f}), MoveBy::create(0.3, {-30.0f, 0.0f}))));
                    break;
                case 1:
                    node->runAction(RepeatForever::create(RotateBy::create(1.0, 360.0f)));
                    break;
                case 2:
                    node->runAction(RepeatForever::create(
                        Sequence::create(FadeTo::create(0.5, 80), FadeTo::create(0.5, 255))));
                    break;
                default:
                    node->runAction(RepeatForever::create(
                        Sequence::create(EaseElasticOut::create(ScaleTo::create(0.4, 1.2f), 0.3f),
                                         EaseIn::create(ScaleTo::create(0.4, 1.0f), 2.0f))));
                    break;
                }
                ++actions;
            }
            if (timers < 50 && index == 0) {
                // Even timers run on each step; odd ones come due about once in 30 steps of 1/60
                // s.
                const float interval = timers % 2 == 0 ? 0.0f : 0.5f;
                node->schedule([&timerCalls](float) { ++timerCalls; }, interval,
                               "timer" + std::to_string(timers));
                ++timers;
            }
        }
    }

    for (auto _ : state) {
        // A fixed step, not the elapsed time, so the simulated time per iteration does not depend
        // on the machine's speed.
        director.step(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(timerCalls);
    state.counters["nodes"] = nodes;
    state.counters["actions"] = actions;
    state.counters["timers"] = timers;
}
BENCHMARK(BM_EngineFrameUpdate)->Unit(benchmark::kNanosecond);

} // namespace
