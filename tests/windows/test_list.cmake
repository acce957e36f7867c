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

# Windows tests that build setup files and drive the setup program from
# outside; run by tests/wine/wizard_run.sh.
set(SETUP_WIZARD_TESTS
  setup_driver_tests
  wizard_pages_tests
  progress_page_tests
  finish_pages_tests)

# The finish and closing pages, and the opening of documents, in this
# process.
list(APPEND SETUP_WINDOWS_TESTS finish_page_tests open_document_tests)

# The directory browser, the system's common dialog shown in this process.
list(APPEND SETUP_WINDOWS_TESTS browse_dialog_tests)

# The whole setup program through its faults, driven from outside.
list(APPEND SETUP_WIZARD_TESTS end_to_end_faults_tests)

# Whole runs of the setup program, from its first page to its end.
list(APPEND SETUP_WIZARD_TESTS end_to_end_install_tests)
