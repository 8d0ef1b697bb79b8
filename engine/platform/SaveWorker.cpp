/*
 * Passes file contents from the main thread to one writer thread and brings the results back. A
 * copy waits in `held_`, which only the main thread touches, moves to `queued_` at a commit, and
 * leaves its outcome in `ended_` once written. The queue, the ended list and the two state flags
 * are shared and are used under the mutex, while disk writes and outcomes run outside it. The free
 * functions at the end fall back to a direct write when no worker is installed.
 */
#include "engine/platform/SaveWorker.h"

#include "engine/platform/AtomicFile.h"

#include <csignal>
#include <pthread.h>

namespace engine {
namespace {

SaveWorker*& installed() {
    static SaveWorker* worker = nullptr;
    return worker;
}

// A thread that never takes the quit signals: they stay with the main thread, which ends the run.
std::thread startWithoutQuitSignals(std::function<void()> body) {
    sigset_t quitSignals;
    sigemptyset(&quitSignals);
    sigaddset(&quitSignals, SIGTERM);
    sigaddset(&quitSignals, SIGINT);
    sigset_t previous;
    // A new thread inherits its creator's mask, so the signals are blocked before it starts and
    // the old mask is restored afterwards; blocking them inside the body would leave a gap.
    pthread_sigmask(SIG_BLOCK, &quitSignals, &previous);
    std::thread thread(std::move(body));
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return thread;
}

} // namespace

// The thread uses the mutex and the queue as soon as it starts, so `thread_` must stay the last
// member declared: members are initialised in that order.
SaveWorker::SaveWorker(FrameScheduler nextFrame)
    : nextFrame_(std::move(nextFrame)), thread_(startWithoutQuitSignals([this] { writeLoop(); })) {}

SaveWorker::~SaveWorker() {
    // Flushing comes first, while outcomes can still run and save again; only then are scheduled
    // commits disarmed and the thread told to stop.
    flush();
    *alive_ = false;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

SaveWorker::Copy* SaveWorker::findCopy(std::deque<Copy>& copies, const std::filesystem::path& file) {
    for (Copy& copy : copies) {
        if (copy.file == file) {
            return &copy;
        }
    }
    return nullptr;
}

void SaveWorker::save(std::filesystem::path file, std::string bytes, Outcome outcome) {
    if (Copy* older = findCopy(held_, file)) {
        older->bytes = std::move(bytes);
        older->outcome = std::move(outcome);
    } else {
        held_.push_back({std::move(file), std::move(bytes), std::move(outcome)});
    }
    if (nextFrame_) {
        scheduleCommit();
    } else {
        commit();
    }
}

void SaveWorker::scheduleCommit() {
    if (commitScheduled_) {
        return;
    }
    commitScheduled_ = true;
    // The scheduler may run this after the worker is destroyed, so the weak pointer is checked
    // before any member is touched.
    nextFrame_([this, alive = std::weak_ptr<bool>(alive_)] {
        const std::shared_ptr<bool> stillAlive = alive.lock();
        if (stillAlive && *stillAlive) {
            commitScheduled_ = false;
            commit();
        }
    });
}

std::vector<SaveWorker::Ended> SaveWorker::handOver(bool& writesUnderWay) {
    std::vector<Ended> ended;
    {
        std::lock_guard lock(mutex_);
        for (Copy& copy : held_) {
            // The newer copy takes over the older one's place in the queue. A copy already being
            // written has left the queue, so the newer one is then appended and written after it.
            if (Copy* older = findCopy(queued_, copy.file)) {
                *older = std::move(copy);
            } else {
                queued_.push_back(std::move(copy));
            }
        }
        ended.swap(ended_);
        writesUnderWay = writing_ || !queued_.empty();
    }
    held_.clear();
    wake_.notify_one();
    return ended;
}

void SaveWorker::runOutcomes(std::vector<Ended>& ended) {
    // No lock is held here, so an outcome may call save or commit itself.
    for (Ended& each : ended) {
        if (each.outcome) {
            each.outcome(each.written);
        }
    }
}

void SaveWorker::commit() {
    bool writesUnderWay = false;
    std::vector<Ended> ended = handOver(writesUnderWay);
    if (writesUnderWay && nextFrame_) {
        scheduleCommit(); // to hear how they end
    }
    runOutcomes(ended);
}

void SaveWorker::flush() {
    // An outcome may save again: that copy is written too.
    do {
        bool writesUnderWay = false;
        std::vector<Ended> ended = handOver(writesUnderWay);
        {
            std::unique_lock lock(mutex_);
            // An empty queue is not enough: the last copy may have been taken out and still be on
            // its way to the disk.
            idle_.wait(lock, [this] { return !writing_ && queued_.empty(); });
            for (Ended& each : ended_) {
                ended.push_back(std::move(each));
            }
            ended_.clear();
        }
        runOutcomes(ended);
    } while (!held_.empty());
}

void SaveWorker::writeLoop() {
    for (;;) {
        Copy copy;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
            if (queued_.empty()) {
                return; // stopping, with nothing left to write
            }
            copy = std::move(queued_.front());
            queued_.pop_front();
            // Set under the same lock as the removal, so that flush never sees an empty queue and
            // an idle writer while a copy is in hand.
            writing_ = true;
        }
        const bool written = writeFileAtomically(copy.file, copy.bytes);
        {
            std::lock_guard lock(mutex_);
            writing_ = false;
            // Recorded together with clearing `writing_`, so a flush that wakes finds this outcome
            // in the list.
            ended_.push_back({std::move(copy.outcome), written});
        }
        idle_.notify_all();
    }
}

SaveWorker* installedSaveWorker() {
    return installed();
}

void installSaveWorker(SaveWorker* worker) {
    installed() = worker;
}

void saveFile(const std::filesystem::path& file, std::string bytes, SaveWorker::Outcome outcome) {
    if (SaveWorker* worker = installed()) {
        worker->save(file, std::move(bytes), std::move(outcome));
        return;
    }
    const bool written = writeFileAtomically(file, bytes);
    if (outcome) {
        outcome(written);
    }
}

void flushSaves() {
    if (SaveWorker* worker = installed()) {
        worker->flush();
    }
}

} // namespace engine
