#pragma once

#include <string>

namespace engine {

// Implemented by everything that shows a text (labels, text widgets), so a test can read what the
// player would read without knowing which kind of node shows it.
class TextSource {
public:
    virtual ~TextSource() = default;
    virtual std::string text() const = 0;
};

} // namespace engine
