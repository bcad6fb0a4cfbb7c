# Project-wide compile settings, linked by every target of ours.
add_library(kivra_flags INTERFACE)
target_compile_features(kivra_flags INTERFACE cxx_std_20)
target_compile_definitions(kivra_flags INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CONTEXTLESS_CONNECT
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_FOREACH)
target_compile_options(kivra_flags INTERFACE -Wall -Wextra)
