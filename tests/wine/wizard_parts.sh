# What every setup needs besides its files (sourced, not run), for the
# scripts whose setups a probe reads rather than the wizard shows: the
# building tool refuses a setup without the wizard's templates and texts.
#   wizard_templates SOURCE_DIR FILE
#                          compiles the default dialog templates of the
#                          repository at SOURCE_DIR into FILE
#   wizard_texts           prints the texts the wizard shows, all but
#                          [Strings6], which each script writes with its own
#                          title and messages
#   wizard_messages        prints the lines of [Strings6] with the messages
#                          that a setup of files can show, all but the
#                          title and the prompt for the next disk (28),
#                          which a script writes after its [Strings6] header
wizard_templates() {
    i686-w64-mingw32-windres -O res -I "$1/src/wizard/resources" \
        "$1/src/wizard/resources/default_dialogs.rc" "$2"
}

wizard_texts() {
    printf '[Strings0]\n1=Welcome\n[Strings2]\n1=Folder\n[Strings3]\n1=Ready\n'
    printf '[Strings4]\n1=Installing\n[Strings5]\n1=Done\n4=Failed: %%s\n'
    printf '[Strings7]\n0=Back\n1=Next\n2=Cancel\n'
}

wizard_messages() {
    printf '5=Cannot create the folder\n6=Create the folder?\n7=Replace read-only files?\n'
    printf '8=Cannot install here\n9=%%s cannot be written\n11=Too little space. Go on?\n'
    printf '13=Stop the installation?\n14=Cancel the setup?\n15=Cancelled\n'
    printf '16=Cannot open %%s\n17=Cannot create %%s\n21=%%s is damaged\n22=%%s is in use\n'
}
