# Qt for Windows for the windows preset, found before project() sets up the languages (a toolchain
# file that stops leaves CMake to report a missing compiler and generator after it). Given as
# PELVORAN_WINDOWS_QT (cache or environment), else found by scripts/windows-qt: the archive that
# PELVORAN_WINDOWS_QT_ARCHIVE names or shared/windows-qt/ beside the checkout holds, unpacked into
# build/windows-qt, or what it unpacked there before. Without one the configuration stops after the
# script's line saying how to give one.
if(NOT PELVORAN_WINDOWS_QT AND DEFINED ENV{PELVORAN_WINDOWS_QT})
  set(PELVORAN_WINDOWS_QT "$ENV{PELVORAN_WINDOWS_QT}")
endif()
if(NOT PELVORAN_WINDOWS_QT AND NOT CMAKE_HOST_WIN32)
  execute_process(COMMAND "${CMAKE_CURRENT_LIST_DIR}/../scripts/windows-qt" OUTPUT_VARIABLE PELVORAN_WINDOWS_QT
    RESULT_VARIABLE _found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT _found EQUAL 0)
    message(FATAL_ERROR "no Qt for Windows (see the line above)")
  endif()
endif()
if(NOT EXISTS "${PELVORAN_WINDOWS_QT}/lib/cmake/Qt6")
  message(FATAL_ERROR "no Qt for Windows at \"${PELVORAN_WINDOWS_QT}\": set PELVORAN_WINDOWS_QT to a MinGW-w64 "
    "Qt prefix or PELVORAN_WINDOWS_QT_ARCHIVE to windows-qt-*-mingw-w64.tar.xz")
endif()
set(PELVORAN_WINDOWS_QT "${PELVORAN_WINDOWS_QT}" CACHE PATH "Qt for Windows (MinGW-w64)" FORCE)
