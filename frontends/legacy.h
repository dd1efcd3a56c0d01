#pragma once
// The legacy front end.

// Judges "rk.val" in the current directory against the jury file "rk.sis", writes the report and
// ends the process with exit code 0.
[[noreturn]] void runChecker();
