set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Wold-style-cast
                    -Woverloaded-virtual)

# Assertion texts and debug information name a file by its place in the tree, never by the folder it was built in.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)

# Prices and dates must come out the same on every processor, so a*b+c is never fused.
add_compile_options(-ffp-contract=off)

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 sees an overlapping copy in "literal" + std::string (GCC bug 105651).
    add_compile_options(-Wno-restrict)
endif()

if(ORTIVEL_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()
