/* The settings built into every program of the AddressSanitizer + UBSan
 * build, so a test and each program it starts (whatever environment it is
 * given) stop at their first report and write it, with its stack, to a file
 * of the build's report folder (report.<program>.<pid>), which the suite's
 * last test reads. ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS still
 * override them. */

#define ORVA_REPORT_PATH "log_path=" ORVA_SANITIZER_REPORTS "/report"

__attribute__((visibility("default"), used)) const char* __asan_default_options(void) {
  return ORVA_REPORT_PATH ":log_exe_name=1:halt_on_error=1:detect_leaks=1";
}

__attribute__((visibility("default"), used)) const char* __ubsan_default_options(void) {
  return ORVA_REPORT_PATH ":log_exe_name=1:halt_on_error=1:print_stacktrace=1";
}

/* Without the table of suppressions used, a clean program writes no file. */
__attribute__((visibility("default"), used)) const char* __lsan_default_options(void) {
  return "suppressions=" ORVA_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
