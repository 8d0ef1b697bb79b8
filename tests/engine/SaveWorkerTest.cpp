/*
 * Checks that saves handed to a worker reach the disk whole, with the newest copy last, and that
 * their outcomes are reported. A save first waits for the commit that the worker asks of its frame
 * scheduler; here a plain queue takes that part and runs when a test says so. After the commit the
 * write may still be under way, so tests call flush() before they read the file or the outcomes.
 */
#include "engine/platform/SaveWorker.h"

#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/TempDir.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::SaveWorker;
using testsupport::TempDir;

// Stands in for the frame loop: what the worker asks to run at the next frame waits here.
struct Frames {
    std::vector<std::function<void()>> next;
    // Counts requests over the whole test; run() does not set it back.
    int scheduled = 0;

    SaveWorker::FrameScheduler scheduler() {
        // The returned function holds `this`, so the queue has to outlive the worker that uses it.
        // In the tests it is a fixture member and the worker a local, which gives that order.
        return [this](std::function<void()> call) {
            ++scheduled;
            next.push_back(std::move(call));
        };
    }
    void run() {
        std::vector<std::function<void()>> now;
        // Taken out before running, because a call may ask for another frame and so push into
        // `next`, which would upset a loop over it. Such a request waits for the following run(),
        // as it would for the next frame.
        now.swap(next);
        for (auto& call : now) {
            call();
        }
    }
};

std::optional<std::string> onDisk(const std::filesystem::path& file) {
    return engine::readWholeFile(file);
}

std::vector<std::string> namesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    // The iterator gives no particular order, so a comparison with more than one name would need
    // sorting first.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

class SaveWorkerTest : public ::testing::Test {
protected:
    // The fault holds for the whole process; clearing it here keeps it from later tests even when
    // a test ends early.
    void TearDown() override { engine::setAtomicWriteFaultForTesting(std::nullopt); }

    TempDir dir;
    std::filesystem::path progress = dir / "progress.dt";
    std::filesystem::path settings = dir / "settings.json";
    Frames frames;
};

TEST_F(SaveWorkerTest, SavesOfOneFrameAreCommittedOnceAtTheNextFrameNewestCopyOnly) {
    SaveWorker worker(frames.scheduler());
    std::vector<std::string> outcomes;
    const auto note = [&outcomes](std::string name) {
        return [&outcomes, name](bool written) {
            outcomes.push_back(name + (written ? " written" : " failed"));
        };
    };
    worker.save(progress, "first", note("first"));
    worker.save(settings, "settings", note("settings"));
    // Takes the place of "first" in the queue instead of joining its end, which is why "second
    // written" comes before "settings written" below. The outcome of "first" is not reported at
    // all.
    worker.save(progress, "second", note("second"));

    EXPECT_EQ(frames.scheduled, 1) << "one commit a frame";
    EXPECT_FALSE(onDisk(progress)) << "nothing is written before the frame's commit";
    frames.run();
    worker.flush();
    EXPECT_EQ(onDisk(progress), "second");
    EXPECT_EQ(onDisk(settings), "settings");
    EXPECT_EQ(outcomes, (std::vector<std::string>{"second written", "settings written"}))
        << "the replaced copy is never written; the others report in the order committed";
}

TEST_F(SaveWorkerTest, CopiesOfOneFileReachItOldestFirstAndTheLastOneStays) {
    SaveWorker worker(frames.scheduler());
    std::vector<int> reported;
    for (int copy = 1; copy <= 200; ++copy) {
        worker.save(progress, std::to_string(copy), [&reported, copy](bool written) {
            EXPECT_TRUE(written);
            reported.push_back(copy);
        });
        // A frame for each save, so that copies are committed one by one and may meet a write that
        // is still under way.
        frames.run();
    }
    worker.flush();
    EXPECT_EQ(onDisk(progress), "200");
    ASSERT_FALSE(reported.empty());
    // The checks allow gaps, since a waiting copy may be replaced by a newer one: 1, 4, 200 would
    // pass. Only the last copy has to be there.
    EXPECT_EQ(reported.back(), 200);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    // is_sorted() accepts equal neighbours; with this check the numbers have to rise strictly.
    EXPECT_EQ(std::adjacent_find(reported.begin(), reported.end()), reported.end()) << "each copy once";
}

TEST_F(SaveWorkerTest, OutcomesRunOnTheMainThreadAtALaterFrame) {
    SaveWorker worker(frames.scheduler());
    std::optional<std::thread::id> ranOn;
    worker.save(progress, "bytes", [&ranOn](bool) { ranOn = std::this_thread::get_id(); });
    frames.run();
    // The worker keeps asking for frames until the write has ended and its outcome has run.
    for (int frame = 0; !ranOn && frame < 100000 && !frames.next.empty(); ++frame) {
        // Gives the write time to end. flush() is not used here, because the outcome has to arrive
        // through the frames alone; the bound on the loop keeps a lost outcome from hanging the
        // test.
        std::this_thread::yield();
        frames.run();
    }
    ASSERT_TRUE(ranOn);
    EXPECT_EQ(*ranOn, std::this_thread::get_id());
    EXPECT_TRUE(frames.next.empty()) << "no more frames asked for once nothing is under way";
}

TEST_F(SaveWorkerTest, NothingSavedIsLostWhenTheWorkerEndsBeforeTheFrameCommits) {
    {
        // The inner scope ends the worker while its commit still waits in the queue, so its
        // destructor has to write both files.
        SaveWorker worker(frames.scheduler());
        worker.save(progress, "kept at the end");
        worker.save(settings, "settings too");
    }
    EXPECT_EQ(onDisk(progress), "kept at the end");
    EXPECT_EQ(onDisk(settings), "settings too");
    frames.run(); // the commit asked for by a worker that is gone does nothing
    EXPECT_EQ(onDisk(progress), "kept at the end");
}

TEST_F(SaveWorkerTest, AFailedWriteIsReportedAndLeavesTheOlderCopyWhole) {
    SaveWorker worker(frames.scheduler());
    worker.save(progress, "older copy");
    worker.flush();
    std::vector<bool> outcomes;
    // Set only after the older copy has been flushed, and cleared only after the second flush, so
    // that exactly the newer write meets the fault.
    engine::setAtomicWriteFaultForTesting(4);
    worker.save(progress, "a newer copy that does not fit",
                [&outcomes](bool written) { outcomes.push_back(written); });
    worker.flush();
    engine::setAtomicWriteFaultForTesting(std::nullopt);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(onDisk(progress), "older copy");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"progress.dt"}) << "no temporary file left";
}

// A reader that looks at any moment sees one whole copy, never a mix or a cut one.
TEST_F(SaveWorkerTest, TheFileOnDiskIsAlwaysOneWholeCopy) {
    // The length gives away which copy it is: copy(2) has 100 + 2 * 37 = 174 bytes of 'c'. The
    // reader turns 174 back into 2, builds that copy again and compares, so a cut or mixed file
    // does not match.
    const auto copy = [](int n) {
        return std::string(static_cast<size_t>(100 + n * 37), static_cast<char>('a' + n % 26));
    };
    SaveWorker worker(frames.scheduler());
    worker.save(progress, copy(0));
    // The first copy has to be on disk before the reader starts, since a missing file counts as
    // broken.
    worker.flush();
    std::atomic<bool> done{false};
    std::atomic<int> broken{0};
    std::thread reader([&] {
        while (!done) {
            const std::optional<std::string> seen = onDisk(progress);
            const bool whole = seen && !seen->empty() && (seen->size() - 100) % 37 == 0 &&
                               *seen == copy(static_cast<int>((seen->size() - 100) / 37));
            broken += whole ? 0 : 1;
        }
    });
    for (int n = 1; n <= 60; ++n) {
        worker.save(progress, copy(n));
        frames.run();
    }
    worker.flush();
    // Set after the flush, so that the reader goes on looking until the last write has ended.
    done = true;
    reader.join();
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(onDisk(progress), copy(60));
}

TEST_F(SaveWorkerTest, WithoutAFrameSchedulerEverySaveIsCommittedAtOnce) {
    SaveWorker worker;
    worker.save(progress, "at once");
    // No frame is run here: without a scheduler the save does not wait for one, and flush() only
    // waits for the write.
    worker.flush();
    EXPECT_EQ(onDisk(progress), "at once");
}

TEST_F(SaveWorkerTest, SaveFileGoesThroughTheInstalledWorkerElseWritesAtOnce) {
    std::vector<bool> outcomes;
    const auto note = [&outcomes](bool written) {
        outcomes.push_back(written);
    };
    engine::saveFile(progress, "no worker", note);
    EXPECT_EQ(onDisk(progress), "no worker");
    // Without a worker the outcome has been reported by the time saveFile() returns.
    EXPECT_EQ(outcomes, std::vector<bool>{true});

    SaveWorker worker(frames.scheduler());
    engine::installSaveWorker(&worker);
    engine::saveFile(progress, "through the worker", note);
    // The new copy still waits for a frame that this test does not run; flushSaves() commits it
    // without one.
    EXPECT_EQ(onDisk(progress), "no worker");
    engine::flushSaves();
    // The installed pointer does not own the worker, so it is taken back before the local worker
    // goes out of scope.
    engine::installSaveWorker(nullptr);
    EXPECT_EQ(onDisk(progress), "through the worker");
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));
}

} // namespace
