// pelvoran_trust_root.exe AUTHORITY.pem: trusts an authority in a wine prefix by hand, as the
// sign-in test does (wine's certutil does nothing).
#include <cstdio>

#include "trustroot.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pelvoran_trust_root.exe AUTHORITY.pem\n");
        return 2;
    }
    if (!trustAuthority(argv[1])) {
        std::fprintf(stderr, "the authority could not be added to the trusted roots\n");
        return 1;
    }
    std::printf("trusted\n");
    return 0;
}
