# The program's layers. Each is a library (or the program itself) of its own
# files, linking the layers it uses and, through them, theirs. A layer can
# only use layers declared before it, so the order of the declarations is the
# order of the layers and no two can use each other.
#
# Every layer goes into the layer manifest (qv_write_layer_manifest), which
# the include check of the test suite reads: a file may include files of its
# own layer and of the layers its layer uses, directly or through others, and
# no other file of the project. A layer declared here is checked as soon as
# it is declared.
#
# qv_layer(<name> [PROGRAM] [FOLDERS <dir>...] [FILES <name>...] [EXCLUDE <name>...] [USES <layer>...])
#   PROGRAM  an executable rather than a static library
#   FOLDERS  every .cpp, .h and .inc file below each folder
#   FILES    single files by name without extension: its .h, .cpp and .inc,
#            whichever exist
#   EXCLUDE  files by name without extension left out of the folders
#            (another layer lists them)
#   USES     the layers beneath it that it links and may include
# Folders and names are relative to the calling CMakeLists.txt's folder.
# Only the .cpp files are compiled, in batches (qv_unity_build); libraries
# outside the project are linked with target_link_libraries as usual.
function(qv_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "PROGRAM" "" "FOLDERS;FILES;EXCLUDE;USES")
  if(LAYER_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qv_layer(${name}): unknown arguments ${LAYER_UNPARSED_ARGUMENTS}")
  endif()
  get_property(declared GLOBAL PROPERTY QV_LAYERS)
  foreach(used IN LISTS LAYER_USES)
    if(NOT used IN_LIST declared)
      message(FATAL_ERROR "qv_layer(${name}): ${used} is not a layer declared before it")
    endif()
  endforeach()

  set(files)
  foreach(dir IN LISTS LAYER_FOLDERS)
    cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE base)
    string(REGEX REPLACE "/$" "" base "${base}")
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${base}/*.cpp ${base}/*.h ${base}/*.inc)
    list(APPEND files ${found})
  endforeach()
  foreach(stem IN LISTS LAYER_EXCLUDE)
    cmake_path(ABSOLUTE_PATH stem BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE base)
    list(REMOVE_ITEM files ${base}.cpp ${base}.h ${base}.inc)
  endforeach()
  foreach(stem IN LISTS LAYER_FILES)
    cmake_path(ABSOLUTE_PATH stem BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE base)
    set(any OFF)
    foreach(ext cpp h inc)
      if(EXISTS ${base}.${ext})
        list(APPEND files ${base}.${ext})
        set(any ON)
      endif()
    endforeach()
    if(NOT any)
      message(FATAL_ERROR "qv_layer(${name}): no file ${stem}.cpp, ${stem}.h or ${stem}.inc")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES files)
  list(SORT files)

  set(sources)
  set(relative)
  foreach(path IN LISTS files)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE rel)
    get_property(owner GLOBAL PROPERTY QV_LAYER_OF:${rel})
    if(owner)
      message(FATAL_ERROR "qv_layer(${name}): ${rel} is in ${owner} already")
    endif()
    set_property(GLOBAL PROPERTY QV_LAYER_OF:${rel} ${name})
    list(APPEND relative ${rel})
    if(path MATCHES "\\.cpp$")
      list(APPEND sources ${path})
    endif()
  endforeach()

  if(LAYER_PROGRAM)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${LAYER_USES})
  else()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${LAYER_USES})
  endif()
  qv_unity_build(${name})

  set_property(GLOBAL APPEND PROPERTY QV_LAYERS ${name})
  set_property(GLOBAL PROPERTY QV_LAYER_USES:${name} ${LAYER_USES})
  set_property(GLOBAL PROPERTY QV_LAYER_FILES:${name} ${relative})
endfunction()

# Writes the manifest of every layer declared so far: a "root" line with the
# source folder, then per layer a "layer <name> <used layer>..." line followed
# by one "file <path>" line for each of its files, paths from the root.
function(qv_write_layer_manifest output)
  set(text "root ${PROJECT_SOURCE_DIR}\n")
  get_property(layers GLOBAL PROPERTY QV_LAYERS)
  foreach(layer IN LISTS layers)
    get_property(uses GLOBAL PROPERTY QV_LAYER_USES:${layer})
    get_property(files GLOBAL PROPERTY QV_LAYER_FILES:${layer})
    list(JOIN uses " " usesText)
    string(APPEND text "layer ${layer} ${usesText}\n")
    foreach(file IN LISTS files)
      string(APPEND text "file ${file}\n")
    endforeach()
  endforeach()
  file(GENERATE OUTPUT ${output} CONTENT "${text}")
endfunction()
