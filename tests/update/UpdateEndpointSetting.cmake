# Checks the endpoint setting's rule on a table of addresses, then that configuring the project with a
# plain http endpoint fails. Run by CTest in script mode:
#   cmake -DSOURCE_DIR=<project> -DWORK_DIR=<scratch folder> -P UpdateEndpointSetting.cmake
include("${SOURCE_DIR}/cmake/UpdateEndpoint.cmake")

set(accepted
    "https://www.vantorel.com/api/plugins/quenmark-probe/version"
    "https://updates.example.com:8443/api/plugins/quenmark-probe/version"
    "https://example.com/version?channel=stable")
set(refused
    "http://www.vantorel.com/api/plugins/quenmark-probe/version"
    "http://127.0.0.1:8080/api/plugins/quenmark-probe/version"
    "www.vantorel.com/api/plugins/quenmark-probe/version"
    "ftp://www.vantorel.com/api/plugins/quenmark-probe/version"
    "file:///etc/passwd"
    "https://"
    "https:///api/plugins/quenmark-probe/version"
    "https://www.vantorel.com"
    "https://www.vantorel.com/api/\"quoted\""
    "https://www.vantorel.com/a b"
    "https://www.vantorel.com/a\\b"
    "https://www.vantorel.com/$(touch pwned)"
    "")

set(failures "")
foreach(address IN LISTS accepted)
    quenmark_update_endpoint_problem("${address}" problem)
    if(problem)
        string(APPEND failures "\n  refused but valid: ${address} (${problem})")
    endif()
endforeach()
foreach(address IN LISTS refused)
    quenmark_update_endpoint_problem("${address}" problem)
    if(NOT problem)
        string(APPEND failures "\n  accepted but invalid: '${address}'")
    endif()
endforeach()

# The project itself refuses a bad value when it is configured, before anything is built.
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}"
            "-DQUENMARK_UPDATE_ENDPOINT=http://www.vantorel.com/api/plugins/quenmark-probe/version"
    RESULT_VARIABLE configure_result
    OUTPUT_QUIET
    ERROR_VARIABLE configure_errors)
file(REMOVE_RECURSE "${WORK_DIR}")
string(REGEX REPLACE "[ \n]+" " " configure_errors "${configure_errors}") # CMake wraps its messages
if(configure_result EQUAL 0)
    string(APPEND failures "\n  the project configured with a plain http endpoint")
elseif(NOT configure_errors MATCHES "QUENMARK_UPDATE_ENDPOINT \"http://www.vantorel.com/[^\"]*\" is refused")
    string(APPEND failures "\n  configuring failed for another reason:\n${configure_errors}")
endif()

if(failures)
    message(FATAL_ERROR "The endpoint setting is checked wrongly:${failures}")
endif()
