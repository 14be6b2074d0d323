# The floating-point contract of every target the project builds, and of the
# code of a consumer that links its libraries: each double operation is
# rounded on its own, with no fused multiply-add (which GNU's default
# -ffp-contract=fast and Clang's -ffp-contract=on allow wherever the target
# machine has FMA, at -march=native for one) and none of fast-math's
# licences. The random stream, the decoding, the archives, the indicators and
# the assessment's tables are then the same bit for bit whatever the compiler,
# its optimisation level and the machine it builds for (docs/reliability.md).
# -ffp-contract=off comes last: after a -ffast-math in the flags, Clang's
# -fno-fast-math turns the contraction back to its default, not off.
set(microag_floating_point_options
    "$<$<CXX_COMPILER_ID:GNU,Clang,AppleClang>:-fno-fast-math;-ffp-contract=off>")

# Every target of the project, from this directory down: the libraries, the
# programs, the Python module's extension, the tests, benchmarks and fuzz
# targets.
add_compile_options("${microag_floating_point_options}")

# The same contract as a usage requirement, for the consumers: the exported
# libraries at the bottom of the package, microag_engine and
# microag_indicators, link it publicly, so that every target of the package
# (microag::microag among them) passes it on, installed or through
# add_subdirectory. A consumer's problem code runs inside the engine's run,
# and its own use of the indicators should give the project's values.
add_library(microag_floating_point INTERFACE)
add_library(microag::floating_point ALIAS microag_floating_point)
set_target_properties(microag_floating_point PROPERTIES EXPORT_NAME floating_point)
target_compile_options(microag_floating_point INTERFACE "${microag_floating_point_options}")
