/* The one interface between a host program and the app module: plain C, so a host (or a test
 * engine standing in for the app module) can be built with another compiler and runtime. Texts are
 * UTF-8 and NUL-terminated unless a length is given; every pointer a call receives is borrowed for
 * the call only. */
#ifndef PELVORAN_HOSTINTERFACE_H
#define PELVORAN_HOSTINTERFACE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define PELVORAN_EXPORT __declspec(dllexport)
#else
#define PELVORAN_EXPORT __attribute__((visibility("default")))
#endif

/* What the host tells the engine about the app it runs. */
typedef struct PelvoranProject {
    const char* assetFolder;
    const char* appLibrary;
    int argumentCount;
    const char* const* arguments; /* without the program name */
} PelvoranProject;

typedef struct PelvoranViewController PelvoranViewController;
typedef struct PelvoranEngine PelvoranEngine;
typedef struct PelvoranView PelvoranView;

/* Handed to a native plugin's registration function. The plugin gives the registrar its table:
 * a PelvoranSecureStorage for "secure_storage", a PelvoranFileDialogs for "file_dialogs". From then
 * on the app owns the table's context and calls its release once. */
typedef struct PelvoranPluginRegistrar PelvoranPluginRegistrar;
struct PelvoranPluginRegistrar {
    const char* name;
    void* engineData;
    void (*registerPlugin)(PelvoranPluginRegistrar* self, const void* table);
    /* The view's native window (HWND on Windows, the X11 window on Linux): the owner of dialogs. */
    uintptr_t (*viewWindow)(PelvoranPluginRegistrar* self);
};

/* Gets one text (and its length in bytes) from a plugin call. */
typedef void (*PelvoranTextSink)(void* user, const char* text, size_t length);
/* Gets one key and its value from a plugin call. */
typedef void (*PelvoranEntrySink)(void* user, const char* key, size_t keyLength, const char* value,
                                  size_t valueLength);

/* Protected key-value storage. Each call gives 0 on success, PELVORAN_STORAGE_MISSING when the
 * system has no protected storage at all, PELVORAN_STORAGE_UNREADABLE when what it holds can no longer
 * be read (the user's key to it is gone), and another non-zero value on any other failure. A plugin
 * may find out on its first call that there is none, so that registering it costs nothing. The app
 * makes the calls from a worker thread of its own (not the GUI thread), one at a time. */
#define PELVORAN_STORAGE_MISSING 2
#define PELVORAN_STORAGE_UNREADABLE 3
typedef struct PelvoranSecureStorage {
    void* context;
    /* Calls found with the value, or not at all when there is none. */
    int (*read)(void* context, const char* key, PelvoranTextSink found, void* user);
    int (*write)(void* context, const char* key, const char* value, size_t valueLength);
    int (*remove)(void* context, const char* key);
    int (*readAll)(void* context, PelvoranEntrySink each, void* user);
    void (*release)(void* context);
    /* Only after PELVORAN_STORAGE_UNREADABLE: keeps the unreadable data aside under a new name (given
     * to kept) and starts empty. When the data has become readable by then, or is gone, nothing is
     * moved and kept is not called. May be null: nothing is ever unreadable. */
    int (*startAfresh)(void* context, PelvoranTextSink kept, void* user);
} PelvoranSecureStorage;

/* Ends a dialog: status 0 with the chosen paths (none on cancel), non-zero when the dialog failed.
 * Called exactly once, during the call that opened the dialog or later on the same thread. */
typedef void (*PelvoranDialogDone)(void* user, int status, const char* const* paths, size_t count);

/* The platform's file dialogs. */
typedef struct PelvoranFileDialogs {
    void* context;
    /* An open dialog for existing files, several allowed, with one filter (its name and patterns
     * such as "*.xlsx"). */
    void (*openFiles)(void* context, const char* title, const char* filterName, const char* const* patterns,
                      size_t patternCount, PelvoranDialogDone done, void* user);
    /* A save dialog with the proposed name filled in; it asks before replacing a file. */
    void (*saveFile)(void* context, const char* title, const char* proposedName, const char* filterName,
                     PelvoranDialogDone done, void* user);
    void (*release)(void* context);
} PelvoranFileDialogs;

typedef void (*PelvoranFrameCallback)(void* user);

/* Starts the engine with the app module for a view of width x height physical pixels; the view
 * stays hidden. Null when nothing could be started. */
PELVORAN_EXPORT PelvoranViewController* pelvoran_view_controller_create(int width, int height,
                                                                        const PelvoranProject* project);
/* Shuts the engine and its view down. */
PELVORAN_EXPORT void pelvoran_view_controller_destroy(PelvoranViewController* controller);
PELVORAN_EXPORT PelvoranEngine* pelvoran_view_controller_get_engine(PelvoranViewController* controller);
PELVORAN_EXPORT PelvoranView* pelvoran_view_controller_get_view(PelvoranViewController* controller);
/* A message of the top-level window: non-zero, with *result set, when the engine handled it. */
PELVORAN_EXPORT int pelvoran_view_controller_handle_top_level_message(PelvoranViewController* controller,
                                                                      uintptr_t window, uint32_t message,
                                                                      uintptr_t wparam, intptr_t lparam,
                                                                      intptr_t* result);
PELVORAN_EXPORT void pelvoran_view_controller_force_redraw(PelvoranViewController* controller);
PELVORAN_EXPORT void pelvoran_engine_reload_system_fonts(PelvoranEngine* engine);
/* callback runs once, when the next frame is ready to show (also while the view is hidden). */
PELVORAN_EXPORT void pelvoran_engine_set_next_frame_callback(PelvoranEngine* engine,
                                                             PelvoranFrameCallback callback, void* user);
/* Valid for the engine's lifetime. */
PELVORAN_EXPORT PelvoranPluginRegistrar* pelvoran_engine_get_plugin_registrar(PelvoranEngine* engine,
                                                                              const char* pluginName);
PELVORAN_EXPORT uintptr_t pelvoran_view_get_native_window(PelvoranView* view);
/* What the native window is: a host embeds only a window of its own window system. */
#define PELVORAN_WINDOW_NONE 0 /* Qt's offscreen platform: no window of the system */
#define PELVORAN_WINDOW_WIN32 1
#define PELVORAN_WINDOW_X11 2
PELVORAN_EXPORT int pelvoran_view_get_window_system(PelvoranView* view);
/* The DPI of a monitor (an HMONITOR on Windows); 96 when it cannot be read. */
PELVORAN_EXPORT unsigned pelvoran_get_dpi_for_monitor(uintptr_t monitor);

/* The user's text scale: how many times the normal size the user has asked text to be (the
 * platform's text-size setting; 1 for none). Values below 1 count as 1. The host gives it once the
 * engine is made and again whenever the setting changes. */
PELVORAN_EXPORT void pelvoran_engine_set_text_scale(PelvoranEngine* engine, double scale);

/* Reopens the engine's own standard streams after the host made a console. */
PELVORAN_EXPORT void pelvoran_resync_output_streams(void);

/* For a host that cannot embed the view (no window system its windows share with the view's, as
 * under Qt's offscreen platform): the view is then the top-level window itself. */
PELVORAN_EXPORT void pelvoran_view_show(PelvoranView* view);
/* For a host without a message loop of its own (the Linux launcher): runs the engine's event loop
 * until its last window is closed or pelvoran_engine_quit; gives the loop's exit code. */
PELVORAN_EXPORT int pelvoran_engine_run(PelvoranEngine* engine);
PELVORAN_EXPORT void pelvoran_engine_quit(PelvoranEngine* engine, int code);
/* While pelvoran_engine_run runs, callback runs on its thread whenever descriptor (the host's own
 * connection to its window system) has something to read. One descriptor per engine. */
typedef void (*PelvoranReadableCallback)(void* user);
PELVORAN_EXPORT void pelvoran_engine_watch_descriptor(PelvoranEngine* engine, int descriptor,
                                                      PelvoranReadableCallback callback, void* user);

#ifdef __cplusplus
}
#endif

#endif
