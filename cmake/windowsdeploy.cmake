# The program folder as shop staff get it (cmake --install): norvik_shop.exe and the two plugin
# libraries, and "data" with the app module and all it loads: Qt's libraries, the platform, TLS and
# image-format plugins, the QML modules, libcrypto and the compiler's runtime. The host and its plugins
# carry their runtime inside, so nothing but these three files sits beside the program.
get_filename_component(_qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
install(TARGETS norvik_shop pelvoran_file_dialogs pelvoran_secure_storage RUNTIME DESTINATION .)
install(TARGETS app RUNTIME DESTINATION data LIBRARY DESTINATION data)

file(GLOB _qt_libraries "${_qt_prefix}/bin/Qt6*.dll")
list(FILTER _qt_libraries EXCLUDE REGEX "Test\\.dll$")
install(FILES ${_qt_libraries} DESTINATION data)
install(DIRECTORY "${_qt_prefix}/plugins/platforms" DESTINATION data/plugins FILES_MATCHING PATTERN "qwindows.dll")
install(DIRECTORY "${_qt_prefix}/plugins/tls" "${_qt_prefix}/plugins/imageformats" DESTINATION data/plugins
  FILES_MATCHING PATTERN "*.dll")
install(DIRECTORY "${_qt_prefix}/qml/" DESTINATION data/qml
  PATTERN "QtTest" EXCLUDE PATTERN "Qt/test" EXCLUDE)

get_filename_component(_crypto_folder "${OPENSSL_CRYPTO_LIBRARY}" DIRECTORY)
file(GLOB _crypto "${_crypto_folder}/../bin/libcrypto-*.dll")
install(FILES ${_crypto} DESTINATION data)

foreach(_runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_runtime}
    OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS "${_path}")
    message(FATAL_ERROR "${_runtime} not found beside ${CMAKE_CXX_COMPILER}")
  endif()
  install(FILES "${_path}" DESTINATION data)
endforeach()
