# Compile options every target of the tree links, as two INTERFACE targets:
#
#   velmora_fp_flags   the solver computes in x87 extended precision and reads
#                      the hardware exception flags, so the compiler must keep
#                      the arithmetic as written: no fast-math, no
#                      contraction, rounding and trapping semantics respected.
#   velmora_warnings   -Wall -Wextra, and -Werror with VELMORA_WERROR. GCC 12
#                      reports -Wrestrict falsely for "text" + std::string
#                      (GCC bug 105329); there it stays a warning.
#
# velmora_version adds build/generated to the include path for
# "velmora/version.h" (VELMORA_VERSION from project(VERSION), VELMORA_APP_ID).

add_library(velmora_fp_flags INTERFACE)
target_compile_options(velmora_fp_flags INTERFACE
    -ffp-contract=off -frounding-math -ftrapping-math -fno-fast-math)

add_library(velmora_warnings INTERFACE)
target_compile_options(velmora_warnings INTERFACE -Wall -Wextra
    $<$<BOOL:${VELMORA_WERROR}>:-Werror>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(velmora_warnings INTERFACE -Wno-error=restrict)
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
    ${PROJECT_BINARY_DIR}/generated/velmora/version.h @ONLY)
add_library(velmora_version INTERFACE)
target_include_directories(velmora_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

# Whether the compile options of `flag` reach `target`: it links `flag`
# itself, or links a library whose interface passes it on.
function(_velmora_gets_flag target flag result)
    get_target_property(pending ${target} LINK_LIBRARIES)
    set(seen "")
    while(pending)
        list(POP_FRONT pending item)
        if(item STREQUAL flag)
            set(${result} TRUE PARENT_SCOPE)
            return()
        endif()
        if(item IN_LIST seen OR NOT TARGET ${item})
            continue()
        endif()
        list(APPEND seen ${item})
        get_target_property(passed ${item} INTERFACE_LINK_LIBRARIES)
        if(passed)
            list(APPEND pending ${passed})
        endif()
    endwhile()
    set(${result} FALSE PARENT_SCOPE)
endfunction()

# Every compiled target must get both flag targets. Called once at the end
# of the top-level CMakeLists; a target without them is named (an error with
# VELMORA_WERROR, a warning otherwise).
function(velmora_check_flag_targets)
    set(pending ${PROJECT_SOURCE_DIR})
    set(missing "")
    while(pending)
        list(POP_FRONT pending dir)
        get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        list(APPEND pending ${subdirs})
        get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
                continue()
            endif()
            _velmora_gets_flag(${target} velmora_fp_flags fp)
            _velmora_gets_flag(${target} velmora_warnings warnings)
            if(NOT fp OR NOT warnings)
                list(APPEND missing ${target})
            endif()
        endforeach()
    endwhile()
    if(missing)
        set(text "These targets do not link velmora_fp_flags and velmora_warnings: ${missing}")
        if(VELMORA_WERROR)
            message(FATAL_ERROR "${text}")
        else()
            message(WARNING "${text}")
        endif()
    endif()
endfunction()
