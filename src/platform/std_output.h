// Standard output that is lost (a full disk, a closed descriptor, a reader that has gone) is a failure
// to report, never a success: each program's main ends through std_output_status.
#pragma once

// Where the program was started with standard input, output or error closed (2>&-), a descriptor of
// /dev/null open only for reading takes its place: no file opened later (a recording, a slot) can be
// given descriptor 0, 1 or 2 and receive the game's diagnostics or what was meant for standard output;
// writes there fail as on a closed descriptor, so the loss of standard output is still found at the
// end, and standard input reads nothing.
void std_output_reserve();

// The status to leave with: `status` when all that was written to standard output has arrived;
// otherwise 1, after a line on standard error: "PROGRAM: cannot write standard output: REASON".
int std_output_status(const char *program, int status);
