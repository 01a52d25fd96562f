# Completes the LV2 description that JUCE 7.0.5 writes into a plug-in's bundle (dsp.ttl, ui.ttl) with
# what hosts need and JUCE leaves out or gets wrong. Run in script mode after juce_lv2_helper:
#
#   cmake -D BUNDLE=<bundle folder> -D SIDECHAIN_INPUT_BUS=<1-based input bus number>
#         [-D UNITS=<id>:<unit>,...] [-D INTEGERS=<id>,...] -P CompleteLv2Description.cmake
#
# INTEGERS names the parameters, other than choices, that take whole numbers only.
#
# - The sidechain bus's ports get lv2:isSideChain and its port group pg:sideChainOf the main input, so
#   that hosts offer the bus as a sidechain instead of as two more main inputs.
# - The sidechain's audio ports are named after the bus and their channel ("Sidechain L", "Sidechain R"),
#   as hosts list them for routing; JUCE numbers them on from the main input ("Audio In 3").
# - Every parameter gets its ID as lv2:symbol and the units:unit given in UNITS.
# - Parameters are LV2 properties, not ports: hosts (jalv, Ardour, JUCE's) read whether a property takes
#   whole numbers from its rdfs:range, and lv2:portProperty belongs to ports. The IDs in INTEGERS and
#   every choice take whole numbers (atom:Int; the plug-in reads whole and fractional values alike).
#   The choices keep JUCE's lv2:portProperty lv2:enumeration: JUCE's LV2 hosting names a property's
#   values only with it.
# - The scale points of choices get the values the plug-in takes: JUCE writes each choice's
#   normalised value (0, 1/3, 2/3, 1) although hosts send and receive plain values (0, 1, 2, 3).
# - A resizable window no longer lists ui:noUserResize among its extension data, which tells hosts
#   (JUCE's own among them) that the user must not resize it.
# - An empty maintainer e-mail address (written as <>, the description file itself) is left out.
#
# Each step fails the build when it does not find the text it expects, so that a JUCE update that
# changes the generated description cannot ship a bundle without these properties.

cmake_minimum_required(VERSION 3.22)

foreach(required BUNDLE SIDECHAIN_INPUT_BUS)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "CompleteLv2Description.cmake needs -D ${required}=...")
    endif()
endforeach()

function(fail what)
    message(FATAL_ERROR "Cannot complete the LV2 description in ${BUNDLE}: ${what}. Either the arguments "
                        "name something the plug-in does not have, or JUCE's generated description has "
                        "changed and ${CMAKE_CURRENT_LIST_FILE} must follow it.")
endfunction()

# Inserts addition after every occurrence of anchor (literal texts); a second run changes nothing.
function(insert_after text_var anchor addition)
    string(FIND "${${text_var}}" "${anchor}${addition}" done)
    if(NOT done EQUAL -1)
        return()
    endif()

    string(FIND "${${text_var}}" "${anchor}" found)
    if(found EQUAL -1)
        string(REPLACE "\n" "\\n" shown "${anchor}")
        string(REPLACE "\t" "\\t" shown "${shown}")
        fail("\"${shown}\" not found")
    endif()

    string(REPLACE "${anchor}" "${anchor}${addition}" result "${${text_var}}")
    set(${text_var} "${result}" PARENT_SCOPE)
endfunction()

# The text of one subject: from its name to the blank line that ends it.
function(subject_block text name out_var)
    string(FIND "${text}" "\n${name}\n" start)
    if(start EQUAL -1)
        fail("no description of ${name}")
    endif()

    string(SUBSTRING "${text}" ${start} -1 rest)
    string(FIND "${rest}" "\n\n" length)
    if(length EQUAL -1)
        fail("the description of ${name} does not end")
    endif()

    string(SUBSTRING "${rest}" 0 ${length} block)
    set(${out_var} "${block}" PARENT_SCOPE)
endfunction()

# Rewrites the rdf:value of every scale point of an enumeration (written in choice order) as the
# choice's plain value: minimum, minimum + 1, ... up to the maximum.
function(plain_scale_point_values block_var id)
    set(block "${${block_var}}")
    string(REGEX MATCH "lv2:minimum (-?[0-9]+)[ \t]*[;.]" minimum_match "${block}")
    set(minimum "${CMAKE_MATCH_1}")
    string(REGEX MATCH "lv2:maximum (-?[0-9]+)[ \t]*[;.]" maximum_match "${block}")
    set(maximum "${CMAKE_MATCH_1}")
    string(REGEX MATCHALL "rdf:value [^ \n]+ " values "${block}")
    list(LENGTH values count)

    if(minimum STREQUAL "" OR maximum STREQUAL "" OR count EQUAL 0)
        fail("the enumeration ${id} has no whole-number range or no scale points")
    endif()

    math(EXPR span "${maximum} - ${minimum}")
    math(EXPR steps "${count} - 1")
    if(NOT span EQUAL steps)
        fail("the enumeration ${id} has ${count} scale points on a range of ${span}")
    endif()

    set(rewritten "")
    set(rest "${block}")
    set(value ${minimum})

    foreach(point RANGE 1 ${count})
        string(FIND "${rest}" "rdf:value " at)
        string(SUBSTRING "${rest}" 0 ${at} before)
        string(SUBSTRING "${rest}" ${at} -1 rest)
        string(FIND "${rest}" " ;" value_end)
        string(SUBSTRING "${rest}" ${value_end} -1 rest)
        string(APPEND rewritten "${before}rdf:value ${value}")
        math(EXPR value "${value} + 1")
    endforeach()

    set(${block_var} "${rewritten}${rest}" PARENT_SCOPE)
endfunction()

file(READ "${BUNDLE}/dsp.ttl" dsp)
file(READ "${BUNDLE}/ui.ttl" ui)
set(original_dsp "${dsp}")
set(original_ui "${ui}")

# The sidechain.
string(REGEX MATCH "pg:mainInput plug:([A-Za-z0-9_]+)" main_input "${dsp}")
set(main_input_group "${CMAKE_MATCH_1}")
if(main_input_group STREQUAL "")
    fail("no main input group")
endif()

set(sidechain_group "input_group_${SIDECHAIN_INPUT_BUS}")
insert_after(dsp "\nplug:${sidechain_group}\n\ta pg:InputGroup ;\n" "\tpg:sideChainOf plug:${main_input_group} ;\n")
insert_after(dsp "\t\tpg:group plug:${sidechain_group} ;\n" "\t\tlv2:portProperty lv2:isSideChain ;\n")

subject_block("${dsp}" "plug:${sidechain_group}" sidechain_block)
string(REGEX MATCH "lv2:name \"([^\"]+)\"" sidechain_name_match "${sidechain_block}")
set(sidechain_name "${CMAKE_MATCH_1}")
if(sidechain_name STREQUAL "")
    fail("the sidechain group has no name")
endif()

foreach(channel left right)
    string(SUBSTRING "${channel}" 0 1 letter)
    string(TOUPPER "${letter}" letter)
    set(port_pattern "lv2:name \"[^\"]+\" ;\n\t\tpg:group plug:${sidechain_group} ;\n\t\tlv2:portProperty lv2:isSideChain ;\n\t\tlv2:designation <http://lv2plug.in/ns/ext/port-groups#${channel}>")
    string(REGEX MATCH "${port_pattern}" port "${dsp}")
    if(port STREQUAL "")
        string(FIND "${dsp}" "lv2:name \"${sidechain_name} ${letter}\" ;\n\t\tpg:group plug:${sidechain_group}" named)
        if(named EQUAL -1)
            fail("no ${channel} sidechain port")
        endif()
    else()
        string(REGEX REPLACE "^lv2:name \"[^\"]+\"" "lv2:name \"${sidechain_name} ${letter}\"" named_port "${port}")
        string(REPLACE "${port}" "${named_port}" dsp "${dsp}")
    endif()
endforeach()

# The parameters.
string(REGEX MATCHALL "\nplug:[A-Za-z0-9_]+\n\ta lv2:Parameter " parameter_heads "${dsp}")
set(parameter_ids "")
foreach(head IN LISTS parameter_heads)
    string(REGEX REPLACE "^\nplug:([A-Za-z0-9_]+)\n.*$" "\\1" id "${head}")
    list(APPEND parameter_ids "${id}")
endforeach()

if(parameter_ids STREQUAL "")
    fail("no parameters")
endif()

string(REPLACE "," ";" unit_entries "${UNITS}")
string(REPLACE "," ";" integer_ids "${INTEGERS}")
foreach(entry IN LISTS unit_entries integer_ids)
    string(REGEX REPLACE ":.*$" "" id "${entry}")
    if(NOT id IN_LIST parameter_ids)
        fail("${id} is not one of the parameters (${parameter_ids})")
    endif()
endforeach()

foreach(id IN LISTS parameter_ids)
    if(NOT id MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        fail("the parameter ID ${id} is not a valid LV2 symbol")
    endif()

    set(addition "\tlv2:symbol \"${id}\" ;\n")
    foreach(entry IN LISTS unit_entries)
        if(entry MATCHES "^${id}:(.+)$")
            string(APPEND addition "\tunits:unit units:${CMAKE_MATCH_1} ;\n")
        endif()
    endforeach()
    insert_after(dsp "\nplug:${id}\n\ta lv2:Parameter ;\n" "${addition}")

    subject_block("${dsp}" "plug:${id}" block)
    set(fixed "${block}")
    if(fixed MATCHES "\tlv2:portProperty lv2:enumeration ;\n")
        plain_scale_point_values(fixed "${id}")
        set(whole_numbers TRUE)
    elseif(id IN_LIST integer_ids)
        set(whole_numbers TRUE)
    else()
        set(whole_numbers FALSE)
    endif()
    if(whole_numbers)
        if(NOT fixed MATCHES "\trdfs:range atom:(Float|Int) ;\n")
            fail("the parameter ${id} has no numeric range")
        endif()
        string(REPLACE "\trdfs:range atom:Float ;\n" "\trdfs:range atom:Int ;\n" fixed "${fixed}")
    endif()
    string(REPLACE "${block}" "${fixed}" dsp "${dsp}")
endforeach()

string(REPLACE "\t\tfoaf:mbox <> ;\n" "" dsp "${dsp}")

# The window.
string(FIND "${ui}" "lv2:optionalFeature\n\t\tui:resize ," resizable)
if(NOT resizable EQUAL -1)
    string(REPLACE "\t\tui:noUserResize ,\n" "" ui "${ui}")
endif()

if(NOT dsp STREQUAL original_dsp)
    file(WRITE "${BUNDLE}/dsp.ttl" "${dsp}")
endif()
if(NOT ui STREQUAL original_ui)
    file(WRITE "${BUNDLE}/ui.ttl" "${ui}")
endif()
