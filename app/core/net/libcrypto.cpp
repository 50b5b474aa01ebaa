#include "core/net/libcrypto.h"

#include <openssl/opensslv.h>
#include <QLibrary>

#include <optional>

#include "core/net/errors.h"

namespace pelvoran {
namespace {

std::optional<LibCrypto> openLibrary() {
    LibCrypto functions;
#ifdef Q_OS_WIN
    // Linked with the module, where the loader finds it beside the module.
#define PELVORAN_LIBCRYPTO_LINKED(name) functions.name = &::name;
    PELVORAN_LIBCRYPTO_FUNCTIONS(PELVORAN_LIBCRYPTO_LINKED)
#undef PELVORAN_LIBCRYPTO_LINKED
#else
    // Never unloaded: the functions stay valid for the process's life.
    QLibrary library(QStringLiteral("crypto"), OPENSSL_VERSION_MAJOR);
    if (!library.load()) {
        return std::nullopt;
    }
    bool complete = true;
#define PELVORAN_LIBCRYPTO_RESOLVED(name)                                                \
    functions.name = reinterpret_cast<decltype(functions.name)>(library.resolve(#name)); \
    complete = complete && functions.name;
    PELVORAN_LIBCRYPTO_FUNCTIONS(PELVORAN_LIBCRYPTO_RESOLVED)
#undef PELVORAN_LIBCRYPTO_RESOLVED
    if (!complete) {
        return std::nullopt;
    }
#endif
    return functions;
}

}  // namespace

const LibCrypto& libCrypto() {
    static const std::optional<LibCrypto> functions = openLibrary();
    if (!functions) {
        throw StateError(QStringLiteral("Şifreleme kitaplığı açılamadı."));
    }
    return *functions;
}

}  // namespace pelvoran
