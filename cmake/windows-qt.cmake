# The windows preset's toolchain: Qt for Windows built with MinGW-w64 (GCC; the code's checked
# arithmetic needs GCC or Clang). PELVORAN_WINDOWS_QT, a cache or environment variable, names the Qt
# prefix; the project finds one before its languages are set up when none is given
# (cmake/windowsqtprefix.cmake).
# - On Linux the build cross-compiles: Qt's own toolchain file in the prefix loads the mingw-w64 one
#   beside it (x86_64-w64-mingw32, POSIX threads), and Debian's Qt serves as the host tools.
# - On Windows with a MinGW-based Qt (its MinGW's bin on PATH) the prefix is all it takes.
if(NOT PELVORAN_WINDOWS_QT AND DEFINED ENV{PELVORAN_WINDOWS_QT})
  set(PELVORAN_WINDOWS_QT "$ENV{PELVORAN_WINDOWS_QT}")
endif()
if(NOT EXISTS "${PELVORAN_WINDOWS_QT}/lib/cmake/Qt6")
  message(FATAL_ERROR "no Qt for Windows at \"${PELVORAN_WINDOWS_QT}\"")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PELVORAN_WINDOWS_QT)
list(APPEND CMAKE_PREFIX_PATH "${PELVORAN_WINDOWS_QT}")
set(OPENSSL_ROOT_DIR "${PELVORAN_WINDOWS_QT}" CACHE PATH "OpenSSL for Windows")
if(NOT CMAKE_HOST_WIN32)
  set(QT_HOST_PATH /usr CACHE PATH "Qt of the build machine, for its tools")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "CMake packages of QT_HOST_PATH")
  include("${PELVORAN_WINDOWS_QT}/lib/cmake/Qt6/qt.toolchain.cmake")
endif()
