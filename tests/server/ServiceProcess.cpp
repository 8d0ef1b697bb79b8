/*
 * Runs Redis and the leaderboard server as child processes that tests can kill and start again.
 * RedisProcess and ServerProcess each supply a launch and a readiness probe to startService, which
 * spawns, polls and, before the first success, retries on a new port. ServiceProcess holds the
 * child's pid, with -1 for none. A child that ended still counts as running until wait(), exited()
 * or stop() has collected it, so those calls are what keep running() truthful.
 */
#include "tests/server/ServiceProcess.h"

#include "server/store/RedisServerStore.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves the declaration to the program. It is handed to posix_spawn so that the child
// inherits this process's environment.
extern char** environ;

namespace servertest {

namespace {

// Starts a service with `launch` until `ready`; when it ends by itself at its first start (its port
// was taken between choosing and binding it), again on another free port.
template <typename Launch, typename Ready>
void startService(ServiceProcess& process, int& port, bool& started, Launch launch, Ready ready,
                  const char* what) {
    // port and started refer to the owner's members, and the callables read the same port member,
    // so a port changed here is used by the next launch and probe.
    for (int attempt = 0; attempt < 5; ++attempt) {
        launch();
        // Each attempt gets its own ten seconds. Running out of them throws at once instead of
        // trying another port, as the process is alive but not answering.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!ready()) {
            if (process.exited()) {
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                throw std::runtime_error(std::string(what) + " did not start");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The loop above ends either ready or with the child gone. exited() has cleared the pid in
        // the second case, so this tells the two apart.
        if (process.running()) {
            started = true;
            return;
        }
        // After one successful start the port is fixed, since other processes and clients already
        // hold the address; a restart that ends early is therefore an error.
        if (started) {
            break;
        }
        port = freeLoopbackPort();
    }
    throw std::runtime_error(std::string(what) + " did not start");
}

} // namespace

// Binds to port 0, reads back the port the system chose and releases it. Another program can take
// it before the service binds it, which is why startService retries.
int freeLoopbackPort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("no free loopback port");
    }
    ::close(socket);
    return ntohs(address.sin_port);
}

ServiceProcess::~ServiceProcess() {
    if (running()) {
        stop(SIGKILL);
    }
}

void ServiceProcess::start(const std::vector<std::string>& argv, const std::filesystem::path& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Appending keeps the output from before a restart. Descriptor 1 must be opened before the
    // next action copies it to 2, so that both streams reach the log.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        // posix_spawn wants non-const pointers. They point into argv's strings, which outlive the
        // call.
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    // args[0] must be a path, as PATH is not searched. The error comes back as the return value,
    // not through errno.
    const int failed = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        // The pid is unspecified after a failed spawn, and a stray positive value would make
        // running() true.
        pid_ = -1;
        throw std::runtime_error("cannot start " + argv[0]);
    }
}

int ServiceProcess::wait() {
    int status = 0;
    // Blocks with no time limit. With no child to wait for, the result is -1, the same as for a
    // child ended by a signal.
    if (!running() || waitpid(pid_, &status, 0) != pid_) {
        return -1;
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ServiceProcess::exited() {
    int status = 0;
    // WNOHANG gives 0 while the child is alive, so this never blocks. The exit status is dropped
    // here, and a later wait() returns -1.
    if (running() && waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return true;
    }
    return false;
}

void ServiceProcess::stop(int signal) {
    if (!running()) {
        return;
    }
    ::kill(pid_, signal);
    int status = 0;
    // Waiting collects the child, so on return it is really gone and its port can be bound by a
    // restart. A signal the child ignores would block here; SIGKILL cannot be ignored.
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

RedisProcess::RedisProcess(std::filesystem::path dir) : dir_(std::move(dir)), port_(freeLoopbackPort()) {}

void RedisProcess::start() {
    startService(
        process_, port_, started_,
        [this] {
            // Without daemonizing, Redis stays the spawned child itself, so the stored pid is the
            // one that a kill must hit.
            process_.start({SIXFOLD_REDIS_SERVER, "--port", std::to_string(port_), "--bind", "127.0.0.1",
                            "--dir", dir_.string(), "--appendonly", "yes", "--appendfsync", "always",
                            "--save", "", "--daemonize", "no", "--logfile", ""},
                           dir_ / "redis.log");
        },
        [this] { return RedisServerStore("127.0.0.1", port_, std::chrono::milliseconds(200)).healthy(); },
        "redis-server");
}

ServerProcess::ServerProcess(std::filesystem::path dir, std::vector<std::string> flags)
    : dir_(std::move(dir)), flags_(std::move(flags)), port_(freeLoopbackPort()) {}

void ServerProcess::start() {
    startService(
        process_, port_, started_,
        [this] {
            // Built anew for each launch, because port_ may have changed since the last one. The
            // log name contains the port too, so each port tried has its own file.
            std::vector<std::string> argv{SIXFOLD_SERVER_BINARY, "--listen",
                                          "127.0.0.1:" + std::to_string(port_)};
            argv.insert(argv.end(), flags_.begin(), flags_.end());
            process_.start(argv, log());
        },
        [this] {
            httplib::Client probe("127.0.0.1", port_);
            probe.set_connection_timeout(std::chrono::milliseconds(200));
            const auto answer = probe.Get("/health");
            return answer && answer->status == 200;
        },
        "sixfold-server");
}

} // namespace servertest
