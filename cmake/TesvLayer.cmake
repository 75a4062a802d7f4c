# The build folder lays the program's files out as the install does below its prefix (build/app
# stands for bin): the program finds them relative to itself by one rule (core/base/paths.h),
# and no build path is compiled in.
include(GNUInstallDirs)
file(RELATIVE_PATH TESV_INSTALL_LIBDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH TESV_INSTALL_LIBEXECDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_LIBEXECDIR})
set(TESV_MODULE_OUTPUT_DIR ${CMAKE_BINARY_DIR}/${TESV_INSTALL_LIBDIR}/tesvoffice)
set(TESV_HELPER_OUTPUT_DIR ${CMAKE_BINARY_DIR}/${TESV_INSTALL_LIBEXECDIR}/tesvoffice)

# tesv_path_in_build(<var> <target> [<folder>]): where <target>'s file lies relative to <folder>
# (the build folder when none is given), for a test or benchmark that runs it. The same in every
# checkout, unlike the file's absolute path, so the object that holds it stays shareable through
# the compiler cache; the test joins it to testsupport::BinaryPath.
function(tesv_path_in_build var target)
  set(folder ${CMAKE_BINARY_DIR})
  if(ARGC GREATER 2)
    set(folder ${ARGV2})
  endif()
  set(${var} "$<PATH:RELATIVE_PATH,$<TARGET_FILE:${target}>,${folder}>" PARENT_SCOPE)
endfunction()

# tesv_layer(<name> [LIBS <libs>...])
# One static library per layer, made of every .cpp/.h below the calling folder.
# Includes are written from the source root: #include "core/base/log.h".
function(tesv_layer name)
  cmake_parse_arguments(A "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(ex IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  tesv_qt_pch(${name})
endfunction()

# Precompiled Qt headers: the largest part of every translation unit's compile time. One header
# is built for the libraries and one for the tests, and every other target reuses them: GCC
# takes a header built with the same options and a subset of the target's Qt definitions, and
# each Qt consumer gets the same -fPIC, so one build serves libraries and programs alike.
set(TESV_PCH_HEADERS
    <QString> <QByteArray> <QList> <QHash> <QMap> <QObject> <QDateTime> <QFile> <QDir>
    <string> <vector> <memory> <mutex> <functional>)
set(TESV_PCH_ANCHOR ${CMAKE_BINARY_DIR}/generated/pch_anchor.cpp)
file(CONFIGURE OUTPUT ${TESV_PCH_ANCHOR} CONTENT "// The precompiled headers' own translation unit.\n")

add_library(tesv_pch STATIC ${TESV_PCH_ANCHOR})
target_link_libraries(tesv_pch PRIVATE Qt6::Core)
target_precompile_headers(tesv_pch PRIVATE ${TESV_PCH_HEADERS})

function(tesv_qt_pch target)
  target_precompile_headers(${target} REUSE_FROM tesv_pch)
endfunction()

# The tests' header adds GoogleTest; tests/CMakeLists.txt calls this once GTest is found.
function(tesv_test_pch)
  add_library(tesv_test_pch STATIC ${TESV_PCH_ANCHOR})
  target_link_libraries(tesv_test_pch PRIVATE Qt6::Core GTest::gtest)
  target_compile_options(tesv_test_pch PRIVATE ${TESV_TEST_FLAGS})
  target_precompile_headers(tesv_test_pch PRIVATE ${TESV_PCH_HEADERS} <gtest/gtest.h>)
endfunction()

# tesv_test(<layer> LIBS <libs>... [WIDGETS] [NO_CORE])
# One GoogleTest binary per layer from tests/<layer>/*.cpp; every test becomes a CTest test.
function(tesv_test layer)
  cmake_parse_arguments(A "WIDGETS;NO_CORE" "" "LIBS;LABELS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(bin ${layer}_tests)
  add_executable(${bin} ${srcs} ${CMAKE_SOURCE_DIR}/tests/common/testmain.cpp
    ${CMAKE_SOURCE_DIR}/tests/common/tsanclone.cpp)
  target_link_libraries(${bin} PRIVATE tesv_testsupport ${A_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(${bin} PRIVATE $<$<BOOL:${A_WIDGETS}>:TESV_TEST_WIDGETS>)
  # A program that links no core has no workers for its main to end.
  target_compile_definitions(${bin} PRIVATE $<$<BOOL:${A_NO_CORE}>:TESV_TEST_NO_CORE>)
  # Test tables name only the fields a case sets (designated initialisers); the rest keep
  # their defaults on purpose, which this warning would flag on every row.
  target_compile_options(${bin} PRIVATE -Wno-missing-field-initializers)
  target_compile_options(${bin} PRIVATE ${TESV_TEST_FLAGS})
  set_target_properties(${bin} PROPERTIES AUTOMOC ON AUTORCC ON)
  target_precompile_headers(${bin} REUSE_FROM tesv_test_pch)
  # A DISABLED_ case is the body of the case beside it, which runs it as a child under Xvfb or
  # at large fonts; listed on its own, ctest would only ever report it as not run.
  gtest_discover_tests(${bin}
    TEST_FILTER "-*DISABLED_*"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${layer};${A_LABELS}" TIMEOUT 300)
endfunction()
