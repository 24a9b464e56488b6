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

	set(wall ${PROJECT_BINARY_DIR}/walls/${name})
	file(REMOVE_RECURSE ${wall})
	if(arg_HEADERS)
		file(MAKE_DIRECTORY ${wall}/${arg_FOLDER})
		foreach(header ${arg_HEADERS})
			file(CREATE_LINK ${folder}/${header} ${wall}/${arg_FOLDER}/${header} SYMBOLIC)
		endforeach()
	else()
		file(MAKE_DIRECTORY ${wall})
		file(CREATE_LINK ${folder} ${wall}/${arg_FOLDER} SYMBOLIC)
	endif()

	add_library(${name} STATIC ${sources})
	target_include_directories(${name} PUBLIC ${wall})
	target_link_libraries(${name} PUBLIC quorvane_platform PRIVATE ${arg_USES})
endfunction()
