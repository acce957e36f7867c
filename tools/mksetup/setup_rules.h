// What a setup needs to run on the user's PC as its script means it to:
// each rule refuses a script that would build but fail only there (blank
// pages, a wizard that ends at once, a product installed into whatever
// folder is current, an uninstaller without its entry, a directive shown on
// a page). The messages name the script, the line and the key.
#pragma once

#include <string>
#include <vector>

#include "mksetup/res_reader.h"
#include "mksetup/setup_script.h"

// String index of group, or null when the script does not give it.
const std::string* GroupString(const SetupScript& script, int group, int index);
// Whether the script gives that string, not empty.
bool HasText(const SetupScript& script, int group, int index);
// The string's name for messages: "[Strings6] 5".
std::string KeyName(int group, int index);

// The pages that the wizard of this script shows, in their order: every
// page (the information page only with its text), or the start page alone.
std::vector<int> ShownPages(const SetupScript& script);

// The rules that the script alone decides: it has sections; the texts the
// wizard shows are given; each text that the program fills in holds the
// directive it fills; the default directory is given when the directory
// page shows it or a file goes into it, and is a full path once its folder
// macro is replaced; an uninstall entry comes with an uninstaller and the
// other way round. Throws BuildError.
void CheckScriptRules(const SetupScript& script);

// The dialog templates of the wizard that this script runs: the frame of
// its mode, the template of each page that it shows and the directory
// browser when the directory may be browsed. Throws BuildError.
void CheckShownTemplates(const SetupScript& script, const DialogTemplates& templates);
