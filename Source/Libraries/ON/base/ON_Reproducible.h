// Reproducible files: when SOURCE_DATE_EPOCH is set (the convention of
// reproducible builds), files record that time instead of the clock's and new
// ids come from a sequence seeded by it, so that writing the same model twice
// gives the same bytes.
#pragma once

#include <cstdint>

// The seconds since 1970 that SOURCE_DATE_EPOCH holds; false when it is unset or
// not a whole number of seconds.
bool ON_ReproducibleTime(std::int64_t& seconds);

// The next 16 bytes of the id sequence of this process; false when files are
// not to be reproducible.
bool ON_ReproducibleIdBytes(unsigned char bytes[16]);
