#pragma once
#include <cstddef>

namespace pelvoran {

// Fills out with size bytes from the operating system's secure random source (getrandom on Linux,
// BCryptGenRandom on Windows), which needs no library started first; false when it gave none.
[[nodiscard]] bool systemRandomBytes(unsigned char* out, std::size_t size);

}  // namespace pelvoran
