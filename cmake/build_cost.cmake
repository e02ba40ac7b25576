# What keeps a fresh clone's build cheap: CI builds the whole tree from a new
# clone within its time, perhaps on two cores.

# No debug information unless asked (-DCMAKE_BUILD_TYPE=RelWithDebInfo or
# Debug): it is most of the link time and of the build's disk.
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
# CMake's -O3 compiles slower for nothing the tests or the program need.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# The compiler cache, shared by every clone on the machine: ccache rewrites
# the paths below the checkout to relative ones and leaves the working folder
# out of the hash, and the prefix maps keep the checkout's absolute path out
# of what the compiler writes (error locations, debug information). The cache
# stays in ccache's own folder under the home folder, outside the clone.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(_launcher env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
# The same for the relative paths ccache hands the compiler from build/.
file(RELATIVE_PATH _source_from_build ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
string(REGEX REPLACE "/$" "" _source_from_build "${_source_from_build}")
if(_source_from_build)
  add_compile_options(-ffile-prefix-map=${_source_from_build}/=)
endif()

# lld links the large test programs several times faster than ld.bfd.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ORVA_HAVE_LLD)
if(ORVA_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Sources compile in batches: the heavy headers (the standard library,
# GoogleTest) are read once a batch instead of once a file.
set(CMAKE_UNITY_BUILD ON)
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)

# Sources that define helpers under the same names as a neighbour in their
# batch compile alone (cmake/unity_alone.txt), until the helpers are one.
# Called once at the end of the top level, for every folder of the build.
function(orva_compile_alone_listed)
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/unity_alone.txt _listed REGEX "^[^#]")
  list(TRANSFORM _listed PREPEND ${PROJECT_SOURCE_DIR}/)
  set(_folders ${PROJECT_SOURCE_DIR})
  set(_pending ${PROJECT_SOURCE_DIR})
  while(_pending)
    list(POP_FRONT _pending _folder)
    get_property(_below DIRECTORY ${_folder} PROPERTY SUBDIRECTORIES)
    list(APPEND _folders ${_below})
    list(APPEND _pending ${_below})
  endwhile()
  set_source_files_properties(${_listed} DIRECTORY ${_folders} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
