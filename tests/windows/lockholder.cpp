// Another process on the instance lock: takes it on the file given, says so through the named event and
// holds it until it is ended; exits 2 at once when another holder has it, 3 when no lock can be made.
#include <windows.h>

#include "core/shell/instancelockfile.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        return 255;
    }
    pelvoran::InstanceLockFile lock{std::filesystem::path(argv[1])};
    const auto taken = lock.take(std::to_string(GetCurrentProcessId()) + "\nnorvik_shop\nholder\n");
    if (taken == pelvoran::InstanceLockFile::Result::Busy) {
        return 2;
    }
    if (taken != pelvoran::InstanceLockFile::Result::Held) {
        return 3;
    }
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
    if (!ready || !SetEvent(ready)) {
        return 254;
    }
    Sleep(INFINITE);
    return 0;
}
