// The reliability tests' own main: `--long` turns the kill and monkey tests into their soak runs
// (`--kills N` and `--monkey-events N` set their size) and prints one line of counts at the end.
#include "tests/reliability/GameProcess.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

class SoakReport : public ::testing::Environment {
public:
    void TearDown() override {
        const reliability::SoakCounts& counts = reliability::soakCounts();
        std::printf("soak: kills %d, losses %d, damaged copies %d, stale temporaries %d, monkey events %lld, "
                    "crashes %d, stuck screens %d, log faults %d\n",
                    counts.kills, counts.losses, counts.damagedCopies, counts.staleTemporaries,
                    counts.monkeyEvents, counts.crashes, counts.stuckScreens, counts.logFaults);
    }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    reliability::SoakPlan& plan = reliability::soakPlan();
    for (int at = 1; at < argc; ++at) {
        const bool hasValue = at + 1 < argc;
        if (std::strcmp(argv[at], "--long") == 0) {
            plan.longMode = true;
            plan.kills = 1000;
            plan.monkeyEvents = 1000000;
            plan.lanes = 4;
        } else if (std::strcmp(argv[at], "--kills") == 0 && hasValue) {
            plan.kills = std::atoi(argv[++at]);
        } else if (std::strcmp(argv[at], "--monkey-events") == 0 && hasValue) {
            plan.monkeyEvents = std::atoll(argv[++at]);
        }
    }
    if (plan.longMode) {
        ::testing::AddGlobalTestEnvironment(new SoakReport);
    }
    return RUN_ALL_TESTS();
}
