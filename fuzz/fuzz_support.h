// What the fuzzing harnesses share: Allegro without a display (data files
// and memory bitmaps work, as in the headless unit tests) and an in-memory
// file through which the code under test opens each input by path, exactly
// as the game opens skarn25.hsc, a saved game or a data file.
#pragma once

#include <cstddef>
#include <cstdint>

// Starts Allegro with no system driver and 8-bit colour, once.
void fuzz_start_allegro();

// Puts the input into an in-memory file and returns a path that opens it
// (/proc/self/fd/N); the path stays the same for the whole run, and each call
// replaces the file's contents.
const char *fuzz_file(const uint8_t *data, size_t size);

// A broken promise of the code under test: prints it and aborts, which the
// fuzzer reports as a crash and keeps the input.
[[noreturn]] void fuzz_fail(const char *what);
