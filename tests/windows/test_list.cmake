# The Windows test executables; the native tree runs each under Wine.
set(SETUP_WINDOWS_TESTS
  harness_tests
  loader_tests
  package_tests)
