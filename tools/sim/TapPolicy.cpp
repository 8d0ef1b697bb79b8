#include "tools/sim/TapPolicy.h"

namespace {

int chooseRandomTap(const BoardModel& model, Pcg32& policyRandom) {
    const BoardCellSet live = model.cellSetAllowingSynthesis();
    if (live.empty()) {
        return -1;
    }
    return live.pick(policyRandom.next());
}

// Plays each tap on a copy of the board up to its elimination; nothing before the end of the turn
// draws a random number, so the copy needs no real generator.
int chooseGreedyTap(const BoardModel& model, Pcg32& policyRandom) {
    int best = -1;
    int bestGain = 0;
    BoardModel probe(policyRandom);
    for (int n : model.cellSetAllowingSynthesis()) {
        probe.copyBoardOf(model);
        probe.touchLayoutCallBack(n);
        probe.eliminateBlock();
        int gain = probe.state().score - model.state().score;
        if (gain > bestGain) {
            best = n;
            bestGain = gain;
        }
    }
    return best;
}

} // namespace

int chooseTap(const BoardModel& model, TapPolicy policy, Pcg32& policyRandom) {
    return policy == TapPolicy::Greedy ? chooseGreedyTap(model, policyRandom)
                                       : chooseRandomTap(model, policyRandom);
}
