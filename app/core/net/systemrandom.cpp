/*
 * Fills the buffer from the operating system's random source: BCryptGenRandom in one call on
 * Windows, getrandom in a loop elsewhere.
 */
#include "core/net/systemrandom.h"

#ifdef _WIN32
#include <windows.h>

#include <bcrypt.h>
#else
#include <sys/random.h>

#include <cerrno>
#endif

namespace pelvoran {

bool systemRandomBytes(unsigned char* out, std::size_t size) {
#ifdef _WIN32
    return BCryptGenRandom(nullptr, out, static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
#else
    std::size_t filled = 0;
    while (filled < size) {
        // getrandom may return fewer bytes than asked, so the loop continues from filled. An
        // interrupted call is retried, and any other error gives false.
        const ssize_t got = getrandom(out + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
#endif
}

}  // namespace pelvoran
