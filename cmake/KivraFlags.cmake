# Project-wide compile settings, linked by every target of ours.
add_library(kivra_flags INTERFACE)
target_compile_features(kivra_flags INTERFACE cxx_std_20)
target_compile_definitions(kivra_flags INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CONTEXTLESS_CONNECT
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_FOREACH)
target_compile_options(kivra_flags INTERFACE -Wall -Wextra)

# CI builds with warnings as errors, so a new warning fails the build. Qt's headers are system
# headers and warn nothing; only our own targets link kivra_flags.
option(KIVRA_WERROR "Treat compiler warnings in Kivra's own code as errors" OFF)
if(KIVRA_WERROR)
    target_compile_options(kivra_flags INTERFACE -Werror)
endif()

# A build with the address and undefined-behaviour sanitizers, for the tests that need no display
# (scripts/sanitize.sh). Any finding stops the test that met it.
option(KIVRA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(KIVRA_SANITIZE)
    target_compile_options(kivra_flags INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(kivra_flags INTERFACE -fsanitize=address,undefined)
endif()
