# Shared build helpers.

# Warnings for our own code (never for third-party headers).
add_library(trazelle_warnings INTERFACE)
target_compile_options(trazelle_warnings INTERFACE -Wall -Wextra)
# GCC 12 reports -Wrestrict on inlined std::string concatenation at -O2 (a known false
# positive of that compiler's string headers, not of our code).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(trazelle_warnings INTERFACE -Wno-restrict)
endif()

# trazelle_folder_library(<target> [RECURSE] [SHARED] [DEPS ...] [EXCLUDE file.cpp ...])
# A static library made of every .cpp in the calling folder (and its subfolders when
# RECURSE is given) except the EXCLUDE'd ones, which another target of the folder builds.
# SHARED makes a shared library instead: the platform stand-ins hold process-wide state
# (windows, the message queue, the message-box script) that the host and the modules it
# loads must see as one, as they see the one system library on Windows.
# New source files are picked up at the next build.
function(trazelle_folder_library target)
  cmake_parse_arguments(ARG "RECURSE;SHARED" "" "DEPS;EXCLUDE" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  foreach(x ${ARG_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${x})
  endforeach()
  if(NOT srcs)
    # A folder with headers only so far.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  if(ARG_SHARED)
    add_library(${target} SHARED ${srcs})
  else()
    add_library(${target} STATIC ${srcs})
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE trazelle_warnings)
endfunction()

# trazelle_test(<name> DEPS ...)
# One GoogleTest executable made of every .cpp in the calling folder, registered with CTest.
function(trazelle_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  find_package(GTest REQUIRED)
  include(GoogleTest)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main
                        trazelle_warnings)
  # Listing at test time keeps the build fast and lets ctest run the cases in parallel.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "TRAZELLE_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data")
endfunction()

# trazelle_listed_library(<target> SOURCES ... [DEPS ...])
# A static library of the listed files of the calling folder: the lower layer of a folder
# whose other files sit above another library in the link order.
function(trazelle_listed_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE trazelle_warnings)
endfunction()

# The folder of the deliverables: the host, the module and the platform libraries sit side by
# side there, as they do when installed.
set(TRAZELLE_MODULE_DIR "${CMAKE_BINARY_DIR}/module" CACHE PATH
    "Folder of the built module; its data files (the stroke fonts) are written beside it")
# Build run paths relative to the binary ($ORIGIN/...), so that no absolute build folder is
# written into any binary.
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

# trazelle_origin_rpath(<target>)
# A deliverable finds the platform libraries only in its own folder, also when the folder is
# copied elsewhere: its one run path is "$ORIGIN", in the build as when installed. It is
# written as DT_RPATH, which the loader searches before LD_LIBRARY_PATH (where an empty entry
# means the current folder), not as DT_RUNPATH, which it searches after.
function(trazelle_origin_rpath target)
  set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN")
  target_link_options(${target} PRIVATE "LINKER:--disable-new-dtags")
endfunction()
