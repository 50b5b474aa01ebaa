#pragma once
// The launcher's top-level window on X11, over a connection of its own: created hidden, it keeps one
// child window (the app's view) filling it and holding the focus, and is shown when the view has drawn.
#include <xcb/xcb.h>

#include <cstdint>
#include <string>

namespace pelvoran::host {

class X11Window {
public:
    X11Window() = default;
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;
    ~X11Window();

    // Hidden, at origin with size (both in pixels), named title. False without an X server.
    bool create(const std::string& title, int x, int y, int width, int height);
    // The child becomes this window's only content: moved into it, over all of it.
    void setContent(uint32_t child);
    void show();
    // The connection's descriptor: readable when dispatch has something to do.
    [[nodiscard]] int descriptor() const;
    // Handles what the X server has sent; false once the window has been closed (or the server gone).
    bool dispatch();

private:
    void fitContent();
    void focusContent();
    void tellContentWhereItIs();
    [[nodiscard]] xcb_atom_t atom(const char* name) const;

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_window = 0;
    xcb_window_t m_child = 0;
    xcb_atom_t m_protocols = 0;
    xcb_atom_t m_deleteWindow = 0;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    bool m_mapped = false;
};

}  // namespace pelvoran::host
