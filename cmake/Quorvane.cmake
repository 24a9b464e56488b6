# The libraries made so far, lowest first.
set_property(GLOBAL PROPERTY QUORVANE_LIBRARIES "")

# quorvane_library(NAME SOURCES...): a static library for one subsystem folder that links
# every library made before it. Does nothing while the folder holds no source.
function(quorvane_library name)
	if(NOT ARGN)
		return()
	endif()
	get_property(below GLOBAL PROPERTY QUORVANE_LIBRARIES)
	add_library(${name} STATIC ${ARGN})
	target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
	if(below)
		target_link_libraries(${name} PUBLIC ${below})
	endif()
	set_property(GLOBAL PROPERTY QUORVANE_LIBRARIES ${name} ${below})
endfunction()

# quorvane_folder_library(NAME): the library of the calling folder, from its own sources.
function(quorvane_folder_library name)
	file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
	quorvane_library(${name} ${sources})
endfunction()
