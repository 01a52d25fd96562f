# The typefaces come from pinned npm packages (package-lock.json) and are embedded as binary data.
set(QUENMARK_NODE_MODULES "${PROJECT_SOURCE_DIR}/node_modules/@expo-google-fonts")

if(NOT EXISTS "${QUENMARK_NODE_MODULES}/inter/400Regular/Inter_400Regular.ttf")
    find_program(NPM_PROGRAM npm REQUIRED)
    message(STATUS "Installing the pinned font packages with npm ci")
    execute_process(COMMAND "${NPM_PROGRAM}" ci --no-audit --no-fund
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    RESULT_VARIABLE npm_result)
    if(NOT npm_result EQUAL 0)
        message(FATAL_ERROR "npm ci failed; the font packages are needed to build")
    endif()
endif()

set(QUENMARK_FONT_FILES
    inter/400Regular/Inter_400Regular.ttf
    inter/500Medium/Inter_500Medium.ttf
    inter/600SemiBold/Inter_600SemiBold.ttf
    inter/700Bold/Inter_700Bold.ttf
    nunito/400Regular/Nunito_400Regular.ttf
    nunito/500Medium/Nunito_500Medium.ttf
    nunito/600SemiBold/Nunito_600SemiBold.ttf
    nunito/700Bold/Nunito_700Bold.ttf
    space-mono/400Regular/SpaceMono_400Regular.ttf
    space-mono/700Bold/SpaceMono_700Bold.ttf)
list(TRANSFORM QUENMARK_FONT_FILES PREPEND "${QUENMARK_NODE_MODULES}/")

# SVG icons and logo layers live in the source tree.
file(GLOB QUENMARK_SVG_FILES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/resources/*.svg")

juce_add_binary_data(QuenmarkProbeResources
    HEADER_NAME QuenmarkBinaryData.h
    NAMESPACE QuenmarkBinaryData
    SOURCES ${QUENMARK_FONT_FILES} ${QUENMARK_SVG_FILES})
set_target_properties(QuenmarkProbeResources PROPERTIES POSITION_INDEPENDENT_CODE ON)
