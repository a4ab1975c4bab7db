# The compiler settings every target may take: the project's warning set, and
# floating point evaluated exactly as written.

# frimble_warnings(target): the project's warning set, kept clean.
function(frimble_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# Linked by the code whose results must be the same bytes on every machine and
# with every compiler: no fused multiply-adds, which round once where the
# source rounds twice.
add_library(frimble_exact_float INTERFACE)
target_compile_options(frimble_exact_float INTERFACE $<$<CXX_COMPILER_ID:GNU,Clang,AppleClang>:-ffp-contract=off>)
