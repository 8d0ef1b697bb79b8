#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace servertest {

// A port on 127.0.0.1 that nothing listens on at the moment of the call.
int freeLoopbackPort();

// A program the test starts and stops itself: its output goes to a log file, and it is killed at
// the latest when the object goes away.
class ServiceProcess {
public:
    ServiceProcess() = default;
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    void start(const std::vector<std::string>& argv, const std::filesystem::path& log);
    // Waits for the process to end by itself; its exit status (-1 when it was killed).
    int wait();
    // Sends `signal` and waits for the process to end.
    void stop(int signal);
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // True (and the process forgotten) when it has ended by itself.
    bool exited();

private:
    pid_t pid_ = -1;
};

// A Redis of the test's own: a free loopback port, its files in `dir`, an append-only file synced at
// every write, no snapshots.
class RedisProcess {
public:
    explicit RedisProcess(std::filesystem::path dir);
    // Starts it on its port; the first start moves to another free port when that one was taken
    // meanwhile, a restart keeps it.
    void start();
    // Killed at once (SIGKILL): what it acknowledged must be in its append-only file.
    void kill() { process_.stop(9); }
    int port() const { return port_; }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

private:
    std::filesystem::path dir_;
    int port_;
    bool started_ = false;
    ServiceProcess process_;
};

// build/bin/sixfold-server on a free loopback port, started with `storeFlags`.
class ServerProcess {
public:
    ServerProcess(std::filesystem::path dir, std::vector<std::string> flags);
    // As RedisProcess::start.
    void start();
    void kill() { process_.stop(9); }
    int port() const { return port_; }
    pid_t pid() const { return process_.pid(); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::filesystem::path log() const { return dir_ / ("server-" + std::to_string(port_) + ".log"); }

private:
    std::filesystem::path dir_;
    std::vector<std::string> flags_;
    int port_;
    bool started_ = false;
    ServiceProcess process_;
};

} // namespace servertest
