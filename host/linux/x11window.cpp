#include "x11window.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace pelvoran::host {
namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

}  // namespace

X11Window::~X11Window() {
    if (!m_connection) {
        return;
    }
    if (m_window) {
        xcb_destroy_window(m_connection, m_window);
        xcb_flush(m_connection);
    }
    xcb_disconnect(m_connection);
}

xcb_atom_t X11Window::atom(const char* name) const {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

bool X11Window::create(const std::string& title, int x, int y, int width, int height) {
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_root = screen->root;
    m_width = static_cast<uint16_t>(width);
    m_height = static_cast<uint16_t>(height);
    m_window = xcb_generate_id(m_connection);
    // No background of its own: the view draws all of it.
    const std::array<uint32_t, 2> values{XCB_BACK_PIXMAP_NONE, XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                                                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                                                   XCB_EVENT_MASK_FOCUS_CHANGE};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), m_width, m_height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values.data());
    auto text = [&](xcb_atom_t property, xcb_atom_t type, const std::string& value) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, property, type, 8,
                            static_cast<uint32_t>(value.size()), value.data());
    };
    text(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, title);
    text(atom("_NET_WM_NAME"), atom("UTF8_STRING"), title);
    text(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, std::string("norvik_shop\0norvik_shop\0", 24));
    // Closing asks this program instead of ending its connection.
    m_protocols = atom("WM_PROTOCOLS");
    m_deleteWindow = atom("WM_DELETE_WINDOW");
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, m_protocols, XCB_ATOM_ATOM, 32, 1,
                        &m_deleteWindow);
    xcb_flush(m_connection);
    return true;
}

void X11Window::setContent(uint32_t child) {
    m_child = child;
    xcb_reparent_window(m_connection, m_child, m_window, 0, 0);
    fitContent();
    focusContent();
    // Done on the X server before the app is told: its own look at the view's parent goes over
    // another connection, which nothing else orders after this one.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void X11Window::show() {
    xcb_map_window(m_connection, m_window);
    xcb_flush(m_connection);
}

int X11Window::descriptor() const {
    return m_connection ? xcb_get_file_descriptor(m_connection) : -1;
}

void X11Window::fitContent() {
    if (!m_child) {
        return;
    }
    const std::array<uint32_t, 4> values{0, 0, m_width, m_height};
    xcb_configure_window(
        m_connection, m_child,
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
        values.data());
}

void X11Window::focusContent() {
    // Only a window on screen can take the focus: the child once this window is mapped.
    if (m_child && m_mapped) {
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, m_child, XCB_CURRENT_TIME);
    }
}

// A toolkit reads a top-level window's place on the screen from a configure notice sent to it, as a
// window manager sends one to the window it frames; the child's own notices give its place in this
// window only.
void X11Window::tellContentWhereItIs() {
    if (!m_child) {
        return;
    }
    const Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, m_child, m_root, 0, 0), nullptr));
    if (!at) {
        return;
    }
    xcb_configure_notify_event_t notice{};
    notice.response_type = XCB_CONFIGURE_NOTIFY;
    notice.event = m_child;
    notice.window = m_child;
    notice.above_sibling = XCB_NONE;
    notice.x = at->dst_x;
    notice.y = at->dst_y;
    notice.width = m_width;
    notice.height = m_height;
    std::array<char, 32> event{};  // every event on the wire is 32 bytes
    std::memcpy(event.data(), &notice, sizeof notice);
    xcb_send_event(m_connection, 0, m_child, XCB_EVENT_MASK_STRUCTURE_NOTIFY, event.data());
}

bool X11Window::dispatch() {
    if (!m_connection || xcb_connection_has_error(m_connection)) {
        return false;
    }
    bool open = true;
    while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)}) {
        switch (event->response_type & 0x7f) {
            case XCB_CONFIGURE_NOTIFY: {
                const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event.get());
                if (configure->window != m_window) {
                    break;
                }
                if (configure->width != m_width || configure->height != m_height) {
                    m_width = configure->width;
                    m_height = configure->height;
                    fitContent();
                }
                tellContentWhereItIs();
                break;
            }
            case XCB_MAP_NOTIFY: {
                const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
                if (map->window == m_window) {
                    m_mapped = true;
                    tellContentWhereItIs();  // the view may have placed itself at the origin meanwhile
                }
                if (map->window == m_window || map->window == m_child) {
                    focusContent();
                }
                break;
            }
            case XCB_UNMAP_NOTIFY:
                if (reinterpret_cast<const xcb_unmap_notify_event_t*>(event.get())->window == m_window) {
                    m_mapped = false;
                }
                break;
            case XCB_FOCUS_IN: {
                const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event.get());
                if (focus->event == m_window && focus->detail != XCB_NOTIFY_DETAIL_INFERIOR &&
                    focus->detail != XCB_NOTIFY_DETAIL_POINTER) {
                    focusContent();
                }
                break;
            }
            case XCB_CLIENT_MESSAGE: {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
                if (message->type == m_protocols && message->data.data32[0] == m_deleteWindow) {
                    open = false;
                }
                break;
            }
            default:
                break;  // errors of a request to a window that is gone, and what this window does not use
        }
    }
    xcb_flush(m_connection);
    return open && !xcb_connection_has_error(m_connection);
}

}  // namespace pelvoran::host
