/*
 * Runs checkpoints on a separate connection and thread. The commit count and the stop flag are
 * shared under the mutex: committed() raises the count and wakes the thread once enough have
 * gathered, and run() resets it before copying.
 */
#include "game/services/WalCheckpointer.h"

#include <sqlite3.h>

std::unique_ptr<WalCheckpointer> WalCheckpointer::start(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
        SQLITE_OK) {
        // SQLite may hand back a handle even when opening fails, and it still has to be closed.
        sqlite3_close(db);
        return nullptr;
    }
    // A connection finds the log at its first read; until then a checkpoint has no log to copy.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<WalCheckpointer>(new WalCheckpointer(db));
}

// The thread member is declared last, so the mutex, condition and counters exist before run() uses
// them.
WalCheckpointer::WalCheckpointer(sqlite3* db) : db_(db), thread_([this] { run(); }) {}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // Joined before closing, since a checkpoint may still be using the connection.
    thread_.join();
    sqlite3_close(db_);
}

void WalCheckpointer::committed() {
    bool due = false;
    {
        std::lock_guard lock(mutex_);
        due = ++pendingCommits_ >= kCommitsPerCheckpoint;
    }
    if (due) {
        wake_.notify_one();
    }
}

void WalCheckpointer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || pendingCommits_ >= kCommitsPerCheckpoint; });
        if (stopping_) {
            return;
        }
        pendingCommits_ = 0;
        // Released during the copy so that committed() need not wait for the disk; commits made
        // meanwhile count towards the next checkpoint.
        lock.unlock();
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
}
