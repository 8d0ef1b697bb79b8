#pragma once

#include "engine/core/MainThreadQueue.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "tests/data/GameTestEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Fresh managers, a director whose main-thread queue the test drains by hand, and a record of the
// notifications posted.
class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() {
        director.notifications().setPostHook(
            [this](const std::string& name) { notifications.push_back(name); });
    }

    // Sets what the online services would send (see LocalServiceConfig).
    void writeOnlineConfig(const std::string& json) const {
        testsupport::writeFile(env.writablePath("online_config.json"), json);
    }
    // Runs the calls posted to the main thread, and those they post in turn, up to `rounds` frames.
    size_t runFrames(int rounds = 1) {
        size_t ran = 0;
        for (int i = 0; i < rounds; ++i) {
            ran += director.mainThreadQueue().drain();
        }
        return ran;
    }

    testsupport::GameTestEnvironment env;
    engine::Director director;
    std::vector<std::string> notifications;
};
