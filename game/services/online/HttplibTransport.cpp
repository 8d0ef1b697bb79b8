// The HTTP module: cpp-httplib behind HttpTransport, built as "libsixfold-http.so" and loaded by
// the game when it first talks to a server.
#include "game/services/online/HttpTransport.h"

#include <httplib.h>

namespace {

class HttplibTransport final : public HttpTransport {
public:
    HttplibTransport(const std::string& base, std::chrono::milliseconds timeout) : client_(base) {
        client_.set_connection_timeout(timeout);
        client_.set_read_timeout(timeout);
        client_.set_write_timeout(timeout);
        client_.set_keep_alive(true);
        // Headers and body leave in separate writes: without this the body waits for the delayed ack.
        client_.set_tcp_nodelay(true);
    }

    Answer send(const std::string& method, const std::string& path, const Headers& headers,
                const std::string& body) override {
        httplib::Headers sent(headers.begin(), headers.end());
        httplib::Result answer = method == "GET" ? client_.Get(path.c_str(), sent)
                                 : method == "PUT"
                                     ? client_.Put(path.c_str(), sent, body, "application/json")
                                     : client_.Post(path.c_str(), sent, body, "application/json");
        Answer result;
        if (!answer) {
            result.error = httplib::to_string(answer.error());
            return result;
        }
        result.status = answer->status;
        result.body = answer->body;
        return result;
    }

private:
    httplib::Client client_;
};

} // namespace

extern "C" __attribute__((visibility("default"))) HttpTransport*
sixfoldOpenHttpTransport(const char* base, long long timeoutMilliseconds) {
    try {
        return new HttplibTransport(base, std::chrono::milliseconds(timeoutMilliseconds));
    } catch (const std::exception&) {
        return nullptr;
    }
}
