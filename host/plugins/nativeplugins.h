#pragma once
// The registration functions of the native plugins, the same on every platform. Each makes its
// plugin and gives it to the registrar, or registers nothing when the plugin cannot be made.
#include "hostinterface.h"

#if defined(_WIN32) && defined(PELVORAN_PLUGIN_BUILD)
#define PELVORAN_PLUGIN_API __declspec(dllexport)
#elif defined(_WIN32)
#define PELVORAN_PLUGIN_API __declspec(dllimport)
#else
#define PELVORAN_PLUGIN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

PELVORAN_PLUGIN_API void pelvoran_file_dialogs_register_with_registrar(PelvoranPluginRegistrar* registrar);
PELVORAN_PLUGIN_API void pelvoran_secure_storage_register_with_registrar(PelvoranPluginRegistrar* registrar);

#ifdef __cplusplus
}
#endif
