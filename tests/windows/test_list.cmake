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
# outside; run by tests/wine/wizard_run.sh: the driver itself, the pages,
# the whole program through its faults, and whole runs from the first page
# to the end.
set(SETUP_WIZARD_TESTS
  setup_driver_tests
  wizard_pages_tests
  progress_page_tests
  finish_pages_tests
  end_to_end_faults_tests
  end_to_end_install_tests)

# In this process: the finish and closing pages, the opening of documents,
# and the directory browser (the system's common dialog).
list(APPEND SETUP_WINDOWS_TESTS finish_page_tests open_document_tests browse_dialog_tests)
