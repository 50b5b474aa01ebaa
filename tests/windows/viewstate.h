#pragma once
// How a view sits in its top-level window, as one line the Windows tests compare:
// "child=1 children=1 visible=1 caption=0 frame=0 fills=1" (a child window, the only one, shown,
// without caption or frame of its own, covering the client area exactly).
#include <windows.h>

#include <string>

inline std::string viewPlacement(HWND top, HWND view) {
    const LONG_PTR style = GetWindowLongPtrW(view, GWL_STYLE);
    RECT client{};
    GetClientRect(top, &client);
    RECT own{};
    GetWindowRect(view, &own);
    MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&own), 2);
    RECT ownClient{};
    GetClientRect(view, &ownClient);
    const bool fills = EqualRect(&own, &client) && EqualRect(&ownClient, &client);
    int children = 0;
    for (HWND c = GetWindow(top, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        ++children;
    }
    auto flag = [](bool on) {
        return on ? "1" : "0";
    };
    return std::string("child=") + flag(top != view && (style & WS_CHILD) != 0) +
           " children=" + std::to_string(children) + " visible=" + flag(IsWindowVisible(view) != 0) +
           " caption=" + flag((style & WS_CAPTION) == WS_CAPTION) +
           " frame=" + flag((style & WS_THICKFRAME) != 0) + " fills=" + flag(fills);
}
