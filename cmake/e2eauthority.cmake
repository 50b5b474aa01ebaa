# The end-to-end tests' certificate authority and their server's certificate for 127.0.0.1 and for
# localhost (the product's run under wine reaches it by name), made once per build tree; the app of
# this tree trusts only this authority for its built-in server.
set(PELVORAN_E2E_AUTHORITY_DIR ${CMAKE_BINARY_DIR}/e2e/authority)
set(_dir ${PELVORAN_E2E_AUTHORITY_DIR})
set(_extensions "basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\n"
  "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n")
string(CONCAT _extensions ${_extensions})
set(_made "")
if(EXISTS ${_dir}/server.ext)
  file(READ ${_dir}/server.ext _made)
endif()
if(NOT EXISTS ${_dir}/server.pem OR NOT _made STREQUAL _extensions)
  find_program(PELVORAN_OPENSSL openssl REQUIRED)
  file(REMOVE_RECURSE ${_dir})
  file(MAKE_DIRECTORY ${_dir})
  file(WRITE ${_dir}/server.ext "${_extensions}")
  set(_key -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
  execute_process(COMMAND ${PELVORAN_OPENSSL} req -x509 ${_key} -keyout ca.key -out ca.pem -days 3650
      -subj "/CN=Pelvoran end-to-end CA" -addext "basicConstraints=critical,CA:TRUE"
      -addext "keyUsage=critical,keyCertSign,cRLSign"
    WORKING_DIRECTORY ${_dir} OUTPUT_QUIET ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${PELVORAN_OPENSSL} req ${_key} -keyout server.key -out server.csr
      -subj "/CN=127.0.0.1"
    WORKING_DIRECTORY ${_dir} OUTPUT_QUIET ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${PELVORAN_OPENSSL} x509 -req -in server.csr -CA ca.pem -CAkey ca.key
      -set_serial 2 -days 3650 -extfile server.ext -out server.pem
    WORKING_DIRECTORY ${_dir} OUTPUT_QUIET ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
endif()
file(READ ${_dir}/ca.pem PELVORAN_SERVER_AUTHORITIES)
