#pragma once

#include <string>
#include <vector>

namespace engine {

class Director;

// Remembers, in order, every custom event dispatched and every notification posted through a
// director, for tests to assert on.
class EventRecorder {
public:
    // Starts recording; the recorder must outlive its use by the director or be detached.
    void attach(Director& director);
    void detach();

    const std::vector<std::string>& customEvents() const { return customEvents_; }
    const std::vector<std::string>& notifications() const { return notifications_; }
    void clear();

private:
    Director* director_ = nullptr;
    std::vector<std::string> customEvents_;
    std::vector<std::string> notifications_;
};

} // namespace engine
