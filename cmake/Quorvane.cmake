# quorvane_library(NAME FOLDER <folder> [USES <library>...] [SOURCES <file>...]
#                  [HEADERS <header>...])
# A static library of the system's code, from the .cpp files of its folder (or the SOURCES
# given). It sees the platform and the libraries it USES, nothing else: each library shows
# its headers as "<folder>/<Name>.h" through a folder of its own in the build tree (only the
# HEADERS given, when they are), so an include across a wall fails to compile.
function(quorvane_library name)
	cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "USES;SOURCES;HEADERS")
	set(folder ${PROJECT_SOURCE_DIR}/${arg_FOLDER})
	set(sources ${arg_SOURCES})
	if(NOT sources)
		file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
	endif()

	_quorvane_wall(${name} ${arg_FOLDER} "${arg_HEADERS}")

	add_library(${name} STATIC ${sources})
	target_include_directories(${name} PUBLIC ${PROJECT_BINARY_DIR}/walls/${name})
	target_link_libraries(${name} PUBLIC quorvane_platform PRIVATE ${arg_USES})
endfunction()

# quorvane_headers(NAME FOLDER <folder> HEADERS <header>...)
# A library of headers alone, for those that need nothing else of their folder: behind a wall
# of its own, it shows only the HEADERS given, as "<folder>/<Name>.h".
function(quorvane_headers name)
	cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "HEADERS")
	_quorvane_wall(${name} ${arg_FOLDER} "${arg_HEADERS}")
	add_library(${name} INTERFACE)
	target_include_directories(${name} INTERFACE ${PROJECT_BINARY_DIR}/walls/${name})
	target_link_libraries(${name} INTERFACE quorvane_platform)
endfunction()

# The folder of links that a library shows its headers through: the HEADERS given, or the
# whole folder.
function(_quorvane_wall name folder headers)
	set(wall ${PROJECT_BINARY_DIR}/walls/${name})
	file(REMOVE_RECURSE ${wall})
	if(headers)
		file(MAKE_DIRECTORY ${wall}/${folder})
		foreach(header ${headers})
			file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder}/${header} ${wall}/${folder}/${header}
				SYMBOLIC)
		endforeach()
	else()
		file(MAKE_DIRECTORY ${wall})
		file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${wall}/${folder} SYMBOLIC)
	endif()
endfunction()
