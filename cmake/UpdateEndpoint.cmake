# The update check's endpoint is compiled in as a string. It must be a whole https address (scheme, host
# and path): the check sends nothing but this request, and nothing on the way may read or alter it.
# Its characters are limited to those a URL needs, so it cannot break out of the string it becomes.

# Sets <result_var> to the reason `address` is refused as the endpoint, or to an empty string.
function(quenmark_update_endpoint_problem address result_var)
    set(host "[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?")
    set(path_characters "A-Za-z0-9._~%/?=&+:@!,;-")
    if(NOT address MATCHES "^https://")
        set(problem "it must start with https:// (a local http address is for the tests only)")
    elseif(NOT address MATCHES "^https://${host}(:[0-9]+)?/[${path_characters}]*$")
        set(problem "it must be a whole address, https://host/path, made of the characters of a URL")
    else()
        set(problem "")
    endif()
    set(${result_var} "${problem}" PARENT_SCOPE)
endfunction()

function(quenmark_check_update_endpoint address)
    quenmark_update_endpoint_problem("${address}" problem)
    if(problem)
        message(FATAL_ERROR "QUENMARK_UPDATE_ENDPOINT \"${address}\" is refused: ${problem}.")
    endif()
endfunction()
