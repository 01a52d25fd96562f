# Warnings for the project's own sources. JUCE's module sources are compiled into the same
# library, so the flags go on our files rather than on the targets.
set(QUENMARK_WARNING_FLAGS
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wcast-align -Wunused -Wdouble-promotion -Wformat=2
    -Wno-missing-field-initializers)

function(quenmark_enable_warnings)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${QUENMARK_WARNING_FLAGS}")
endfunction()
