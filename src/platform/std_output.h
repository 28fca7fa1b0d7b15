// Standard output that is lost (a full disk, a closed descriptor, a reader that has gone) is a failure
// to report, never a success: each program's main ends through std_output_status.
#pragma once

// Where the program was started with standard output closed, a descriptor that refuses every write
// takes its place: no file opened later can be given descriptor 1 and receive what was meant for
// standard output, and the loss is still found at the end.
void std_output_reserve();

// The status to leave with: `status` when all that was written to standard output has arrived;
// otherwise 1, after a line on standard error: "PROGRAM: cannot write standard output: REASON".
int std_output_status(const char *program, int status);
