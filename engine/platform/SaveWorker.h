#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// Writes the player's files on a thread of its own, so that a save never waits for the disk on the
// main thread. A save hands over the file's whole new contents, which are held until the next
// commit; a later save of the same file replaces a copy not yet written. With a frame scheduler the
// commit runs once at the next frame, so that each file is written at most once a frame, and only
// its newest copy.
//
// Each copy is written as writeFileAtomically writes (temporary file, fsync, rename, fsync of the
// folder), one after another in the order committed: the file on disk is always a whole older or
// newer copy, and copies of one file reach it oldest first.
//
// Everything but the writing runs on the main thread: save, commit, flush, and the outcomes, which
// run at a commit or flush after their write ended (the worker re-schedules its commit every frame
// while writes are under way). A copy replaced before it was written never runs its outcome: the
// newer copy's stands for it.
class SaveWorker {
public:
    // Told whether the copy reached the disk.
    using Outcome = std::function<void(bool written)>;
    // Runs a call on the main thread at the start of the next frame.
    using FrameScheduler = std::function<void(std::function<void()>)>;

    // Without a scheduler every save is committed at once.
    explicit SaveWorker(FrameScheduler nextFrame = {});
    // Flushes, then ends the thread.
    ~SaveWorker();
    SaveWorker(const SaveWorker&) = delete;
    SaveWorker& operator=(const SaveWorker&) = delete;

    void save(std::filesystem::path file, std::string bytes, Outcome outcome = {});
    // Hands the held copies to the writer, and runs the outcomes of the writes that ended.
    void commit();
    // Commits, waits until every copy handed over has been written or has failed, and runs their
    // outcomes. Nothing saved before it is left unwritten.
    void flush();

private:
    struct Copy {
        std::filesystem::path file;
        std::string bytes;
        Outcome outcome;
    };
    struct Ended {
        Outcome outcome;
        bool written = false;
    };

    // The copy of `file` in `copies`, or null.
    static Copy* findCopy(std::deque<Copy>& copies, const std::filesystem::path& file);
    static void runOutcomes(std::vector<Ended>& ended);
    void scheduleCommit();
    // Moves the held copies to the writer's queue; the outcomes of ended writes. Under no lock.
    std::vector<Ended> handOver(bool& writesUnderWay);
    void writeLoop();

    FrameScheduler nextFrame_;
    // Read by the scheduled commits: they do nothing once the worker is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool commitScheduled_ = false;
    std::deque<Copy> held_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Copy> queued_;
    bool writing_ = false;
    bool stopping_ = false;
    std::vector<Ended> ended_;
    std::thread thread_;
};

// The worker the app installed; null when there is none, and saves are then written at once.
SaveWorker* installedSaveWorker();
void installSaveWorker(SaveWorker* worker);

// Saves through the installed worker, or writes the file at once when none is installed (`outcome`
// then runs before this returns).
void saveFile(const std::filesystem::path& file, std::string bytes, SaveWorker::Outcome outcome = {});
// Flushes the installed worker, if any.
void flushSaves();

} // namespace engine
