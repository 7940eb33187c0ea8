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
