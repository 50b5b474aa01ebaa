// A second process on the store's file: waits for the named event, then writes count keys
// "<prefix>.<i>" and exits with the number of writes that failed.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "windowssecurestore.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) {
        return 255;
    }
    const std::wstring file = argv[1];
    const std::string prefix(argv[2], argv[2] + wcslen(argv[2]));
    const int count = _wtoi(argv[3]);
    HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, argv[4]);
    if (!go || WaitForSingleObject(go, 60000) != WAIT_OBJECT_0) {
        return 254;
    }
    pelvoran::host::WindowsSecureStore store(file);
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        try {
            store.write(prefix + "." + std::to_string(i), "value " + std::to_string(i));
        } catch (...) {
            ++failed;
        }
    }
    return failed;
}
