# Tests find the source tree and the program folder through ZK_TEST_SOURCE_DIR and ZK_TEST_DIST_DIR, compiled
# in: gtest_discover_tests splits a multi-variable ENVIRONMENT value, so the environment cannot carry them.
function(zk_test_dirs name)
    target_compile_definitions(${name} PRIVATE
        ZK_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ZK_TEST_DIST_DIR="${ZK_DIST_DIR}")
endfunction()

# zk_gtest(NAME SOURCES... LIBS ...): a GoogleTest executable registered with CTest, no display needed.
function(zk_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE zk_options GTest::gtest GTest::gtest_main ${ARG_LIBS})
    zk_test_dirs(${name})
    gtest_discover_tests(${name}
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${ARG_LABELS}"
        DISCOVERY_TIMEOUT 60)
endfunction()

# zk_qtest(NAME SOURCES... LIBS ... [XVFB]): a Qt Test executable for window code. Runs offscreen unless XVFB
# is given, in which case CTest starts it under xvfb-run (clipboard, tray, real X11).
function(zk_qtest name)
    cmake_parse_arguments(ARG "XVFB" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE zk_options Qt6::Test ${ARG_LIBS})
    zk_test_dirs(${name})
    if(ARG_XVFB)
        add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 1640x1000x24" $<TARGET_FILE:${name}>)
        set(env "ZK_SOURCE_DIR=${PROJECT_SOURCE_DIR};ZK_DIST_DIR=${ZK_DIST_DIR}")
        list(APPEND ARG_LABELS xvfb)
    else()
        add_test(NAME ${name} COMMAND ${name})
        set(env "QT_QPA_PLATFORM=offscreen;ZK_SOURCE_DIR=${PROJECT_SOURCE_DIR};ZK_DIST_DIR=${ZK_DIST_DIR}")
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" LABELS "${ARG_LABELS}" TIMEOUT 300)
endfunction()

# zk_program(TARGET [NAME file-name] [SUBDIR dir]): places a program in the program folder under its final name.
function(zk_program target)
    cmake_parse_arguments(ARG "" "NAME;SUBDIR" "" ${ARGN})
    if(NOT ARG_NAME)
        set(ARG_NAME ${target})
    endif()
    set_target_properties(${target} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${ZK_DIST_DIR}/${ARG_SUBDIR}
        OUTPUT_NAME ${ARG_NAME}
        SUFFIX "")
endfunction()

# The libraries a target links, directly and through every library it links, as they are spelled in the
# link lists (aliases resolved), and for each the library that brought it in. Generator expressions other
# than $<LINK_ONLY:...> are left out: none of ours picks Qt Widgets by configuration.
function(_zk_link_closure target out_linked out_via)
    set(linked "")
    set(via "")
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue current)
        if(NOT TARGET ${current})
            continue()
        endif()
        get_target_property(type ${current} TYPE)
        set(direct "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(own ${current} LINK_LIBRARIES)
            if(own)
                list(APPEND direct ${own})
            endif()
        endif()
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        if(interface)
            list(APPEND direct ${interface})
        endif()
        foreach(item IN LISTS direct)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" item "${item}")
            if(item MATCHES "^\\$<" OR item MATCHES "^::@")
                continue()
            endif()
            if(TARGET ${item})
                get_target_property(aliased ${item} ALIASED_TARGET)
                if(aliased)
                    set(item ${aliased})
                endif()
            endif()
            if(NOT item STREQUAL target AND NOT item IN_LIST linked)
                list(APPEND linked ${item})
                list(APPEND via ${current})
                list(APPEND queue ${item})
            endif()
        endforeach()
    endwhile()
    set(${out_linked} ${linked} PARENT_SCOPE)
    set(${out_via} ${via} PARENT_SCOPE)
endfunction()

# zk_forbid_widgets(TARGET...): stops the configuration when one of the targets links Qt Widgets, or
# PrintSupport which brings it, however indirectly. The model layers and the command-line tool must run
# without a display; a stray link would otherwise go unnoticed until someone runs them on a server. Call it
# once every target is defined.
function(zk_forbid_widgets)
    foreach(target IN LISTS ARGN)
        if(NOT TARGET ${target})
            message(FATAL_ERROR "zk_forbid_widgets: there is no target ${target}.")
        endif()
        _zk_link_closure(${target} linked via)
        foreach(forbidden Qt6::Widgets Qt6::PrintSupport Qt::Widgets Qt::PrintSupport)
            list(FIND linked ${forbidden} index)
            if(index LESS 0)
                continue()
            endif()
            set(chain ${forbidden})
            while(index GREATER_EQUAL 0)
                list(GET via ${index} parent)
                list(PREPEND chain ${parent})
                list(FIND linked ${parent} index)
            endwhile()
            list(JOIN chain " -> " chain)
            message(FATAL_ERROR "${target} must stay free of Qt Widgets, but links it: ${chain}")
        endforeach()
    endforeach()
endfunction()
