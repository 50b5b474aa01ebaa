// Linux launcher: loads the app module from "data" beside this program and runs it, the way the
// Windows host does.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "linuxsecretstore.h"

namespace {

std::string programFolder() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) {
        return ".";
    }
    std::string path(buffer, static_cast<size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string module = programFolder() + "/data/libapp.so";
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "norvik_shop: %s\n", dlerror());
        return 1;
    }
    // Plugins first: the app reads its protected storage as soon as it starts.
    using Register = void (*)(const char*, void*);
    if (auto registerPlugin = reinterpret_cast<Register>(dlsym(handle, "pelvoran_register_plugin"))) {
        registerPlugin("secure_storage", new pelvoran::host::LinuxSecretStore());  // the app owns it now
    }
    using EntryPoint = int (*)(int, char**);
    auto entry = reinterpret_cast<EntryPoint>(dlsym(handle, "pelvoran_app_main"));
    if (!entry) {
        std::fprintf(stderr, "norvik_shop: no entry point in %s\n", module.c_str());
        return 1;
    }
    // The app receives the arguments without the program name.
    return entry(argc - 1, argv + 1);
}
