#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace engine {

// Remembers the names already reported to the log, so that each is reported once. It keeps at most
// `capacity` names: past that, one line says so and no further name is reported, so that a stream
// of new names (from a damaged or hostile file) cannot grow it without end.
class LogOnce {
public:
    static constexpr size_t kDefaultCapacity = 256;

    // `what` names the reports in the line written when the set is full ("missing frames").
    explicit LogOnce(std::string what, size_t capacity = kDefaultCapacity);

    // True the first time `name` is asked while there is room: the caller logs it then.
    bool first(std::string_view name);
    size_t size() const { return names_.size(); }

private:
    std::string what_;
    size_t capacity_;
    std::set<std::string, std::less<>> names_;
    bool full_ = false;
};

} // namespace engine
