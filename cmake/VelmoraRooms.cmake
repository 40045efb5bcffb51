# Each library exposes only its own headers. velmora_room_headers(TARGET ROOM)
# makes build/include/TARGET/ROOM a link to the source folder ROOM and puts
# build/include/TARGET on TARGET's include path (PUBLIC, or the scope given
# third), so that #include "ROOM/header.h" resolves only in targets that
# link TARGET. The repository root is on no include path. The rooms and the
# arrows allowed between them are listed in cmake/layers.txt, which the
# layering test (tests/layering) checks every #include against.
function(velmora_room_headers target room)
    set(scope PUBLIC)
    if(ARGC GREATER 2)
        set(scope ${ARGV2})
    endif()
    set(folder ${PROJECT_BINARY_DIR}/include/${target})
    get_filename_component(parent ${folder}/${room} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${room} ${folder}/${room} SYMBOLIC)
    target_include_directories(${target} ${scope} ${folder})
endfunction()
