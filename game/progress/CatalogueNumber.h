#pragma once

#include <string_view>

// A number cell of a catalogue read the way the C function atoi reads it: optional blanks, an
// optional sign, then decimal digits; 0 when there are none. Unlike atoi, a value beyond the range
// of int is held at its end instead of being undefined.
int catalogueNumber(std::string_view cell);
