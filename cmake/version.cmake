# project() holds the version; programs read it from this one generated header.
configure_file(${CMAKE_CURRENT_LIST_DIR}/drillpath_version.h.in
               ${PROJECT_BINARY_DIR}/generated/drillpath_version.h @ONLY)
add_library(drillpath_version INTERFACE)
add_library(drillpath::version ALIAS drillpath_version)
target_include_directories(drillpath_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
