# The Windows test executables; the native tree runs each under Wine.
set(SETUP_WINDOWS_TESTS
  default_directory_tests
  destination_tests
  finish_installation_tests
  font_registration_tests
  harness_tests
  install_file_tests
  loader_tests
  package_tests
  reboot_replace_tests
  shortcuts_tests
  space_check_tests
  wizard_look_tests
  background_tests
  page_framework_tests)
