/*
 * Control ids of the default dialog templates (default_dialogs.rc).
 *
 * The setup program finds every control by these numbers, so a setup
 * author's own templates must keep them. The header is plain C
 * preprocessor text: windres includes it, and so can C or C++ code.
 */
#ifndef QUENLAT_DIALOG_IDS_H
#define QUENLAT_DIALOG_IDS_H

/* Template numbers (resource names of the nine dialogs). */
#define TEMPLATE_FRAME_WINDOWED 0
#define TEMPLATE_FRAME_FULLSCREEN 1
#define TEMPLATE_DIRECTORY_PAGE 2
#define TEMPLATE_INFORMATION_PAGE 3
#define TEMPLATE_PROGRESS_PAGE 4
#define TEMPLATE_WELCOME_READY_PAGE 5
#define TEMPLATE_FINISH_PAGE 6
#define TEMPLATE_DIRECTORY_BROWSER 7
#define TEMPLATE_CLOSING_PAGE 8

/* Any control that the program never addresses. */
#define IDC_UNUSED (-1)

/* Frame (templates 0 and 1). */
#define IDC_FRAME_NEXT 1         /* IDOK: Next, caption (7,1) */
#define IDC_FRAME_CANCEL 2       /* IDCANCEL: Cancel, caption (7,2) */
#define IDC_FRAME_PAGE_AREA 1006 /* hidden; pages go to its top-left corner */
#define IDC_FRAME_BACK 1007      /* Back, caption (7,0) */
#define IDC_FRAME_PICTURE 1011   /* hidden; the frame picture is centred in it */
#define IDC_FRAME_PANEL 1012     /* hidden; painted as a sunken panel */

/* Every page: texts (n,1) to (n,4) of page n's string group. */
#define IDC_PAGE_TEXT1 1000
#define IDC_PAGE_TEXT2 1001
#define IDC_PAGE_TEXT3 1002
#define IDC_PAGE_TEXT4 1003

/* Directory page (template 2). */
#define IDC_DIR_EDIT 1004           /* installation directory */
#define IDC_DIR_BROWSE 1005         /* opens the directory browser */
#define IDC_DIR_REQUIRED_VALUE 1016 /* required MB, through format (2,7) */
#define IDC_DIR_REQUIRED_LABEL 1017 /* (2,5) */
#define IDC_DIR_FREE_LABEL 1018     /* (2,6) */
#define IDC_DIR_FREE_VALUE 1019     /* free MB, through format (2,7) */

/* Progress page (template 4). */
#define IDC_PROGRESS_FILE 1008    /* path of the file being installed */
#define IDC_PROGRESS_BAR 1009     /* hidden; the bar is drawn over its area */
#define IDC_PROGRESS_PERCENT 1010 /* "NN%" */

/* Finish page (template 6). */
#define IDC_FINISH_DOCUMENT 1014 /* open-document button, caption (5,5) */
#define IDC_FINISH_RUN 1015      /* run-program check box, caption (5,6) */

/* Closing page (template 8). */
#define IDC_CLOSING_CAPTION 1005 /* hidden; its text becomes the caption */
#define IDC_CLOSING_WEB 1006     /* opens the maker's web page */

/* Directory browser (template 7): the setup program's own controls. */
#define IDC_BROWSE_DIRECTORY 101  /* directory text, set and read by the hook */
#define IDC_BROWSE_DIR_LABEL 1009 /* label, (6,2) */
#define IDC_BROWSE_OK 1           /* IDOK, caption (7,4) */
#define IDC_BROWSE_CANCEL 2       /* IDCANCEL, caption (7,5) */

/*
 * Directory browser: the controls of the system's old-style file dialog
 * (the values of lst1, stc1 and so on). The common dialog fills and reads
 * them itself; the template keeps all of them so that the dialog works as
 * usual, and hides those a directory browser does not need.
 */
#define IDC_CD_HELP 0x040E        /* pshHelp: Help button (hidden) */
#define IDC_CD_READONLY 0x0410    /* chx1: read-only check box (hidden) */
#define IDC_CD_DIR_PATH 0x0440    /* stc1: current directory text (hidden) */
#define IDC_CD_TYPE_LABEL 0x0441  /* stc2: file-type label (hidden) */
#define IDC_CD_NAME_LABEL 0x0442  /* stc3: file-name label (hidden) */
#define IDC_CD_DRIVE_LABEL 0x0443 /* stc4: drive label, (6,3); = 1091 */
#define IDC_CD_FILES 0x0460       /* lst1: file list (hidden) */
#define IDC_CD_DIRS 0x0461        /* lst2: directory list */
#define IDC_CD_TYPES 0x0470       /* cmb1: file-type list (hidden) */
#define IDC_CD_DRIVES 0x0471      /* cmb2: drive list */
#define IDC_CD_NAME 0x0480        /* edt1: file-name edit (hidden) */

#define IDC_BROWSE_DRIVE_LABEL IDC_CD_DRIVE_LABEL /* 1091 */

#endif
