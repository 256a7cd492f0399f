# Warnings are errors for every target of the project, with g++ and clang.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Werror)
