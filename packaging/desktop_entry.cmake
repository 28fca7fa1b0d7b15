# Run at install time: the desktop entry, its Exec line naming the launcher by its full path under the
# prefix of the installation. A prefix with spaces, quotes, a newline or other reserved characters is
# quoted and escaped as desktop entries require, so that the menu still starts the game.
# In: DURNAK_LAUNCHER_PATH, DURNAK_ENTRY_IN, DURNAK_ENTRY_OUT.
set(exec "${DURNAK_LAUNCHER_PATH}")
# A % is written %% in an Exec line, which some desktops take literally when they look for the program:
# the entry would be dropped from their menus.
if(exec MATCHES "%")
  message(FATAL_ERROR "The installation prefix ${CMAKE_INSTALL_PREFIX} holds a '%', which a desktop entry "
    "cannot name so that every desktop starts it: please choose a prefix without one.")
endif()
# The characters that make an argument need quoting; inside the quotes ", `, $ and \ take a backslash.
if(exec MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
# Then the escapes of every string value: a backslash is doubled again.
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\n" "\\n" exec "${exec}")
string(REPLACE "\t" "\\t" exec "${exec}")
string(REPLACE "\r" "\\r" exec "${exec}")
set(DURNAK_LAUNCHER "${exec}")
configure_file("${DURNAK_ENTRY_IN}" "${DURNAK_ENTRY_OUT}" @ONLY)
