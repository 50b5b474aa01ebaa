// The app started the way the launcher starts it: the module loaded with dlopen, its entry point called.
#include <dlfcn.h>

#include <cstdio>

#include "firstframe.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_startup_app <path of the app module>\n");
        return 2;
    }
    reportFirstFrame();
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "bench_startup_app: %s\n", dlerror());
        return 1;
    }
    using EntryPoint = int (*)(int, char**);
    auto entry = reinterpret_cast<EntryPoint>(dlsym(module, "pelvoran_app_main"));
    if (!entry) {
        std::fprintf(stderr, "bench_startup_app: no entry point\n");
        return 1;
    }
    return entry(argc - 2, argv + 2);
}
