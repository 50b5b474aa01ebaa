#pragma once
// A stand-in for the app module behind the host interface: it records every call, one line each,
// and lets a test decide what it answers. Like the app module's, its view is a hidden top-level
// window until the host embeds it.
#include <stdint.h>

#ifdef PELVORAN_TESTENGINE_BUILD
#define TESTENGINE_API __declspec(dllexport)
#else
#define TESTENGINE_API __declspec(dllimport)
#endif

extern "C" {

struct TestEngineOptions {
    int noEngine;
    int noView;
    uint32_t handledMessage;  // a top-level message the engine answers, 0 for none
    intptr_t handledResult;
};

TESTENGINE_API void testengine_configure(const TestEngineOptions* options);
// Every call since the last clear, one line each.
TESTENGINE_API const char* testengine_log(void);
TESTENGINE_API void testengine_clear_log(void);
// Runs the pending next-frame callback: 1 when there was one.
TESTENGINE_API int testengine_fire_next_frame(void);
// How the view sits in its top-level window: "view child=1 children=1 visible=1 caption=0 …".
TESTENGINE_API const char* testengine_view_state(void);
}
