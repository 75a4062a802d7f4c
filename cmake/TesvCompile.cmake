# Compiler and linker settings every target shares; cmake/README.md says why each is here.
add_compile_options(-Wall -Wextra)
# A switch over an enum that leaves a value out is an error in every build, not only in CI's
# (TESV_WERROR): the request families rely on it to name an answer a new request still lacks.
add_compile_options(-Werror=switch)

# Objects name source files relative to the checkout (debug information, __FILE__, assertion
# texts): a build holds no build path, two folders build the same bytes, and a second checkout
# finds the first one's objects in the compiler cache (cmake/README.md). The build folder is
# mapped last, so it wins where it lies inside the checkout.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
# Unless told one, GCC draws a new random seed for each compilation (from the system's random
# source, else the clock), which names it makes up carry into the debug information and so into
# the build-id. Package builds give each object its own fixed seed, its path in the build folder,
# which is the same in every folder and on every day. Off elsewhere, so the everyday builds keep
# finding their objects in the shared compiler cache.
option(TESV_FIXED_RANDOM_SEED "Seed GCC's random numbers with each object's path (package builds)" OFF)
if(TESV_FIXED_RANDOM_SEED)
  foreach(lang C CXX)
    string(APPEND CMAKE_${lang}_COMPILE_OBJECT " -frandom-seed=<OBJECT>")
  endforeach()
endif()
option(TESV_WERROR "Fail the build on any compiler warning (CI's build)" OFF)
if(TESV_WERROR)
  add_compile_options(-Werror)
endif()

if(TESV_SANITIZE STREQUAL "asan")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(TESV_SANITIZE STREQUAL "tsan")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Unity build: each target's sources are compiled in batches, so the Qt and GoogleTest headers
# are read once per batch instead of once per file: about a quarter of the CPU time of one unit
# per file. cmake/README.md says how a file stays fit to share a batch. The targets' batches are
# written by cmake/TesvUnity.cmake, which includes the sources by a path relative to the checkout.
option(TESV_UNITY "Compile each target's sources in batches" ON)
set(TESV_UNITY_BATCH 16 CACHE STRING "Sources per batch; 0 puts all of a target's sources in one")
if(TESV_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${TESV_UNITY_BATCH})
  # A batch includes its .cpp files, and GCC treats an included file as a header: a type from
  # one file's anonymous namespace used by another file's class (a test fixture meeting the
  # TEST_F classes of the files after it) then draws -Wsubobject-linkage. In a unity build that
  # warning is a false alarm; each file is still correct compiled on its own.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endif()

# Tests keep line tables (enough for backtraces and sanitizer reports) but not full debug
# information, which is most of their object size and link time.
set(TESV_TEST_FLAGS "")
if(CMAKE_BUILD_TYPE MATCHES "RelWithDebInfo|Debug")
  list(APPEND TESV_TEST_FLAGS -g1)
endif()
# The code under test lives in the layer libraries and keeps their optimisation; the tests' own
# code (fixtures, tables, GoogleTest's macros) gains nothing worth its compile time from the
# optimiser, which is most of a test batch's compile time even at -O1.
list(APPEND TESV_TEST_FLAGS -O0)

# CI reads only file and line from its build (backtraces, sanitizer reports) and never opens it in
# a debugger; full debug information costs the libraries about a tenth of their compile time and
# much of their memory. The shipped and the everyday build keep it.
option(TESV_LINE_TABLES_ONLY "Line tables as the only debug information (CI's build)" OFF)
if(TESV_LINE_TABLES_ONLY AND CMAKE_BUILD_TYPE MATCHES "RelWithDebInfo|Debug")
  add_compile_options(-g1)
endif()

# lld links the test programs several times faster than the default linker.
find_program(TESV_LLD NAMES ld.lld)
if(TESV_LLD)
  add_link_options(-fuse-ld=lld)
endif()
