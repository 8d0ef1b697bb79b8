#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace engine {
namespace {

std::optional<size_t>& writeFault() {
    static std::optional<size_t> fault;
    return fault;
}

bool writeAll(int fd, std::string_view data) {
    size_t limit = data.size();
    const bool faulty = writeFault().has_value() && *writeFault() < data.size();
    if (faulty) {
        limit = *writeFault();
    }
    size_t written = 0;
    while (written < limit) {
        const ssize_t count = ::write(fd, data.data() + written, limit - written);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<size_t>(count);
    }
    return !faulty;
}

std::filesystem::path temporaryBeside(const std::filesystem::path& target) {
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

void setAtomicWriteFaultForTesting(std::optional<size_t> failAfterBytes) { writeFault() = failAfterBytes; }

} // namespace engine
