// Linked into every program of the sanitizer build (SKARN_SANITIZE=ON): the
// sanitizers' default settings and the leak reports they may ignore, so that
// the tests, the game and the fuzzers behave the same whether they are run by
// CTest, by test.sh or by hand. Settings given in ASAN_OPTIONS, LSAN_OPTIONS
// or UBSAN_OPTIONS still win.

// Full stack unwinding on every allocation: Allegro loads its sound driver
// as a module without frame pointers and unloads it at exit, and only a full
// unwind shows the library call that made a block.
extern "C" const char *__asan_default_options() {
  return "fast_unwind_on_malloc=0:detect_leaks=1:check_initialization_order=1:"
         "detect_stack_use_after_return=1:strict_string_checks=1";
}

extern "C" const char *__ubsan_default_options() { return "print_stacktrace=1"; }

// Blocks that the libraries keep, which the game neither made nor can free:
// Allegro's ALSA driver attaches an ALSA output it never closes, and keeps
// a small table, both made inside install_sound.
extern "C" const char *__lsan_default_suppressions() {
  return "leak:install_sound\n";
}
