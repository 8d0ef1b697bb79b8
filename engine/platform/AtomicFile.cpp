/*
 * Replaces a file by writing its bytes to a uniquely named sibling, flushing that, and only then
 * renaming it over the target. The writer's process id is part of the sibling's name, so a later
 * run can tell leftovers of ended processes from files still in use and delete them. An atomic
 * fault limit, read at each write, can cut the write short to exercise the failure path.
 */
#include "engine/platform/AtomicFile.h"

#include "engine/core/Log.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace {

constexpr long long kNoFault = -1;

// Set by tests on the main thread, read by whichever thread writes.
std::atomic<long long>& writeFault() {
    static std::atomic<long long> failAfterBytes{kNoFault};
    return failAfterBytes;
}

// With a fault of 10 and 100 bytes of data, 10 bytes are written and the result is false; a fault
// of 100 or more changes nothing, since all the data fits below it.
bool writeAll(int fd, std::string_view data) {
    size_t limit = data.size();
    const long long fault = writeFault().load();
    const bool faulty = fault != kNoFault && static_cast<size_t>(fault) < data.size();
    if (faulty) {
        limit = static_cast<size_t>(fault);
    }
    size_t written = 0;
    while (written < limit) {
        const ssize_t count = ::write(fd, data.data() + written, limit - written);
        if (count < 0) {
            // A signal came before any byte was written, so the same range is tried again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<size_t>(count);
    }
    return !faulty;
}

constexpr std::string_view kTemporaryMark = ".tmp.";

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process id in a name "<file>.tmp.<pid>.<n>", or 0 when the name is not one of ours.
pid_t writerOfTemporary(std::string_view name) {
    // For "a.json.tmp.4321.7" the rest is "4321.7" and the result 4321. The last mark counts,
    // because the target's own name may contain one too.
    const size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark == 0) {
        return 0;
    }
    const std::string_view rest = name.substr(mark + kTemporaryMark.size());
    const size_t dot = rest.find('.');
    if (dot == std::string_view::npos || !allDigits(rest.substr(0, dot)) ||
        !allDigits(rest.substr(dot + 1))) {
        return 0;
    }
    pid_t pid = 0;
    const auto parsed = std::from_chars(rest.data(), rest.data() + dot, pid);
    // Digits too large for pid_t also give 0.
    return parsed.ec == std::errc() ? pid : 0;
}

bool processRuns(pid_t pid) {
    // Signal 0 is never delivered, it only checks the target; EPERM means that the process exists
    // but may not be signalled.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

std::filesystem::path temporaryBeside(const std::filesystem::path& target) {
    // The counter keeps names apart within the process, also between threads, and the process id
    // keeps them apart between processes.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary = target;
    temporary += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    return temporary;
}

} // namespace

bool writeFileAtomically(const std::filesystem::path& target, std::string_view data) {
    const std::filesystem::path temporary = temporaryBeside(target);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    // The flush must precede the rename, or a crash could leave the new name on disk without its
    // bytes.
    const bool written = writeAll(fd, data) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable.
    const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

int removeStaleTemporaries(const std::filesystem::path& directory) {
    int removed = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        const pid_t writer = writerOfTemporary(entry.path().filename().native());
        if (writer <= 0 || writer == ::getpid() || processRuns(writer) || !entry.is_regular_file(error)) {
            continue;
        }
        if (std::filesystem::remove(entry.path(), error)) {
            ++removed;
        }
    }
    if (removed > 0) {
        infoLog("files: removed %d unfinished temporary file(s) of earlier runs from %s", removed,
                directory.c_str());
    }
    return removed;
}

void setAtomicWriteFaultForTesting(std::optional<size_t> failAfterBytes) {
    writeFault() = failAfterBytes ? static_cast<long long>(*failAfterBytes) : kNoFault;
}

} // namespace engine
