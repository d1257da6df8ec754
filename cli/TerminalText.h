#pragma once
// Text from the server (or from a file) on its way to a terminal. FTP clients choose account
// names, file names and the commands that end up in log lines, so such text may carry escape
// sequences that set the title, clear the screen or recolour what follows. On a terminal every
// control character is shown as a visible escape instead; into a pipe or a file the bytes pass
// unchanged, as scripts expect.

#include <string>
#include <string_view>

// The text with C0 controls, DEL, C1 controls (U+0080 to U+009F) and the bidirectional
// controls (U+202A to U+202E, U+2066 to U+2069) as \n, \r, \t, \xHH or \uHHHH, and bytes that are not UTF-8
// as \xHH. Backslashes stay as they are: Windows paths read as the server wrote them.
std::string VisibleControls(std::string_view text);

// Whether stdout, and stderr, go to a terminal (decided once).
bool StdoutIsTerminal();
bool StderrIsTerminal();

// The text for stdout or stderr: VisibleControls on a terminal, unchanged elsewhere.
std::string ForStdout(std::string_view text);
std::string ForStderr(std::string_view text);

// Whether to colour stdout: asked for (no --no-color), a terminal, NO_COLOR unset or empty, and
// TERM not "dumb".
bool ColourWanted(bool asked);

// Whether stdout is a terminal that can be redrawn in place (cursor home, clear): TERM is set
// and not "dumb".
bool TerminalCanRedraw();
