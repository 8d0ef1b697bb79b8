#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

// Copies a database's write-ahead log back into the database file on a thread and a connection of
// its own, so that the disk syncs of that copy never hold up the thread that writes. The writer
// turns its own automatic checkpoints off and calls committed() after each commit; every
// kCommitsPerCheckpoint commits, one passive checkpoint runs here (it never blocks the writer).
class WalCheckpointer {
public:
    static constexpr int kCommitsPerCheckpoint = 256;

    // nullptr when the second connection cannot be opened (the writer then checkpoints by itself).
    static std::unique_ptr<WalCheckpointer> start(const std::filesystem::path& file);
    // Stops the thread and closes its connection.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    void committed();

private:
    explicit WalCheckpointer(sqlite3* db);
    void run();

    sqlite3* db_;
    std::mutex mutex_;
    std::condition_variable wake_;
    int pendingCommits_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};
