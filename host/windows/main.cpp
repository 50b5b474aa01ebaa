// norvik_shop: the program shop staff start. It prepares the process, points the app module's
// engine at "data" beside it and runs the window's message loop.
#include <objbase.h>
#include <windows.h>

#include "enginelibrary.h"
#include "hostutils.h"
#include "hostwindow.h"

using namespace pelvoran::host;

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    // Started from a console, output goes there; otherwise only a debugger gets one.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) {
        openDebugConsole();
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    EngineProject project = EngineProject::inFolder(programDataFolder());
    project.arguments = commandLineArguments();

    HostWindow window(project);
    if (!window.create(L"Pelvoran", {10, 10}, {1280, 720})) {
        return EXIT_FAILURE;
    }
    window.setExitOnClose(true);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    CoUninitialize();
    return EXIT_SUCCESS;
}
