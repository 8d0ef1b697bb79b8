#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One HTTP exchange at a time with one server. The HTTP library (and the TLS library it brings) is
// a module of its own, "libsixfold-http.so", loaded by the first openHttpTransport(): a game that
// never talks to a server never maps them.
class HttpTransport {
public:
    struct Answer {
        // The HTTP status; 0 when no answer came, `error` then says why.
        int status = 0;
        std::string body;
        std::string error;
    };
    using Headers = std::vector<std::pair<std::string, std::string>>;

    virtual ~HttpTransport() = default;
    // `method` is "GET", "PUT" or "POST"; a body goes with PUT and POST as "application/json".
    virtual Answer send(const std::string& method, const std::string& path, const Headers& headers,
                        const std::string& body) = 0;
};

// A transport to `base` ("http://host:port") with the timeouts given, keeping its connection alive;
// nullptr when the HTTP module cannot be loaded (logged once).
std::unique_ptr<HttpTransport> openHttpTransport(const std::string& base, std::chrono::milliseconds timeout);

// What the module exports: a transport made with new, or nullptr.
extern "C" {
using SixfoldOpenHttpTransport = HttpTransport* (*)(const char* base, long long timeoutMilliseconds);
}
