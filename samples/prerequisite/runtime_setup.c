/* The prerequisite installer of the sample installation files. Accepts
 * "/quiet", "/norestart", "/log FILE" (writes what it did there) and
 * "/exit CODE" (ends with that code, so a run can be made to fail).
 * Anything else is an error: exit code 87, as Windows setups answer a bad
 * parameter. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  const char* log = NULL;
  int code = 0;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "/quiet") == 0 || strcmp(argv[i], "/norestart") == 0) continue;
    if (strcmp(argv[i], "/log") == 0 && i + 1 < argc) {
      log = argv[++i];
    } else if (strcmp(argv[i], "/exit") == 0 && i + 1 < argc) {
      code = atoi(argv[++i]);
    } else {
      fprintf(stderr, "unknown parameter: %s\n", argv[i]);
      return 87;
    }
  }
  if (log != NULL) {
    FILE* out = fopen(log, "w");
    if (out == NULL) return 1;
    fprintf(out, "Orva Runtime Components %s: %s\n", ORVA_VERSION, code == 0 ? "installed" : "failed");
    fclose(out);
  }
  return code;
}
