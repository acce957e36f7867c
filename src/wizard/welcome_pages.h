// What the welcome and directory pages know of the information page.
#pragma once

constexpr int WelcomePage = 0;
constexpr int InformationPage = 1;
constexpr int DirectoryPage = 2;
constexpr int ReadyPage = 3;

// Whether the information page has no first text (string (1,1)): the wizard
// then passes over it, forward from the welcome page and back from the
// directory page.
bool InformationPageSkipped();
