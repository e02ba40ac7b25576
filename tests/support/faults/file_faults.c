// Fails a program's calls that change or sync a file, for the fault sweeps:
// loaded with LD_PRELOAD, it counts those calls in the program named by
// ORVA_FAULT_PROGRAM (other programs that inherit the variable, the
// tests' launcher among them, are left alone) and makes the Nth fail with
// EIO (ORVA_FAULT_CALL=N; 0 or unset counts only), or every one from the Nth
// on when ORVA_FAULT_PERSIST=1, as a full or failing disk does.
//
// Counted: opens for writing or creating, writes to regular files (never to
// descriptors 0-2, whatever they are), renames, links, removals, folder
// creation, truncation, allocation and syncs; with ORVA_FAULT_PATH set, only
// the calls that name a path ending with it (so no call on a descriptor),
// for a test that fails one file's opens. At a normal exit the count, and
// the first call that was failed, go to ORVA_FAULT_REPORT as
// "calls N\nfailed NAME PATH\n".
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static int armed;  // set at load: whether this is the program to count
static unsigned long failAt;
static int persist;
static const char* pathEnd;  // null: every path
static unsigned long calls;
static char failed[512];

static void* Real(const char* name) { return dlsym(RTLD_NEXT, name); }

static int ThisProgram(void) {
  const char* wanted = getenv("ORVA_FAULT_PROGRAM");
  if (wanted == NULL || *wanted == 0) return 0;
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return 0;
  self[length] = 0;
  const char* base = strrchr(self, '/');
  return strcmp(base != NULL ? base + 1 : self, wanted) == 0;
}

// Decided once the shim is loaded, before the program's own code runs;
// what the loader and the runtime do before that is not counted.
__attribute__((constructor)) static void Arm(void) {
  if (!ThisProgram()) return;
  const char* at = getenv("ORVA_FAULT_CALL");
  failAt = at != NULL ? strtoul(at, NULL, 10) : 0;
  const char* keep = getenv("ORVA_FAULT_PERSIST");
  persist = keep != NULL && strcmp(keep, "1") == 0;
  const char* end = getenv("ORVA_FAULT_PATH");
  pathEnd = end != NULL && *end != 0 ? end : NULL;
  __atomic_store_n(&armed, 1, __ATOMIC_RELEASE);
}

static int Armed(void) { return __atomic_load_n(&armed, __ATOMIC_ACQUIRE); }

static void Describe(const char* name, const char* path) {
  if (failed[0] != 0) return;
  snprintf(failed, sizeof failed, "%s %s", name, path != NULL ? path : "?");
}

static void DescribeFd(const char* name, int fd) {
  char link[64];
  char path[448] = "?";
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length > 0) path[length] = 0;
  Describe(name, path);
}

static int Named(const char* path) {
  if (pathEnd == NULL) return 1;
  if (path == NULL) return 0;
  const size_t length = strlen(path);
  const size_t endLength = strlen(pathEnd);
  return length >= endLength && strcmp(path + length - endLength, pathEnd) == 0;
}

// Counts one call on path (null: a descriptor); true when it must fail
// (errno is then set).
static int Fails(const char* path) {
  if (!Armed() || !Named(path)) return 0;
  const unsigned long number = __atomic_add_fetch(&calls, 1, __ATOMIC_RELAXED);
  if (failAt == 0 || number < failAt || (number > failAt && !persist)) return 0;
  errno = EIO;
  return 1;
}

static int FailsAt(const char* name, const char* path) {
  if (!Fails(path)) return 0;
  Describe(name, path);
  errno = EIO;
  return 1;
}

static int IsRegular(int fd) {
  struct stat status;
  return fd > 2 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

static int FailsOnFd(const char* name, int fd) {
  if (!IsRegular(fd) || !Fails(NULL)) return 0;
  DescribeFd(name, fd);
  errno = EIO;
  return 1;
}

static int Changes(int flags) { return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0; }

static mode_t ModeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

// One interposed call: fails as check says, else calls the next definition.
#define INTERPOSE(type, name, parameters, arguments, check, failure) \
  type name parameters {                                             \
    if (check) return failure;                                       \
    type(*real) parameters = Real(#name);                            \
    return real arguments;                                           \
  }

#define OPEN(name)                                                              \
  int name(const char* path, int flags, ...) {                                  \
    va_list arguments;                                                          \
    va_start(arguments, flags);                                                 \
    const mode_t mode = ModeOf(flags, arguments);                               \
    va_end(arguments);                                                          \
    if (Changes(flags) && FailsAt(#name, path)) return -1;                      \
    int (*real)(const char*, int, ...) = Real(#name);                           \
    return real(path, flags, mode);                                             \
  }
#define OPEN_AT(name)                                                           \
  int name(int dir, const char* path, int flags, ...) {                         \
    va_list arguments;                                                          \
    va_start(arguments, flags);                                                 \
    const mode_t mode = ModeOf(flags, arguments);                               \
    va_end(arguments);                                                          \
    if (Changes(flags) && FailsAt(#name, path)) return -1;                      \
    int (*real)(int, const char*, int, ...) = Real(#name);                      \
    return real(dir, path, flags, mode);                                        \
  }
OPEN(open)
OPEN(open64)
OPEN_AT(openat)
OPEN_AT(openat64)
INTERPOSE(int, creat, (const char* path, mode_t mode), (path, mode), FailsAt("creat", path), -1)
INTERPOSE(int, creat64, (const char* path, mode_t mode), (path, mode), FailsAt("creat64", path), -1)
INTERPOSE(FILE*, fopen, (const char* path, const char* mode), (path, mode),
          strpbrk(mode, "wa+") != NULL && FailsAt("fopen", path), NULL)
INTERPOSE(FILE*, fopen64, (const char* path, const char* mode), (path, mode),
          strpbrk(mode, "wa+") != NULL && FailsAt("fopen64", path), NULL)

INTERPOSE(ssize_t, write, (int fd, const void* data, size_t size), (fd, data, size), FailsOnFd("write", fd), -1)
INTERPOSE(ssize_t, pwrite, (int fd, const void* data, size_t size, off_t at), (fd, data, size, at),
          FailsOnFd("pwrite", fd), -1)
INTERPOSE(ssize_t, pwrite64, (int fd, const void* data, size_t size, off64_t at), (fd, data, size, at),
          FailsOnFd("pwrite64", fd), -1)
INTERPOSE(ssize_t, writev, (int fd, const struct iovec* parts, int count), (fd, parts, count),
          FailsOnFd("writev", fd), -1)
INTERPOSE(ssize_t, pwritev, (int fd, const struct iovec* parts, int count, off_t at), (fd, parts, count, at),
          FailsOnFd("pwritev", fd), -1)
INTERPOSE(ssize_t, sendfile, (int out, int in, off_t* at, size_t count), (out, in, at, count),
          FailsOnFd("sendfile", out), -1)
INTERPOSE(ssize_t, sendfile64, (int out, int in, off64_t* at, size_t count), (out, in, at, count),
          FailsOnFd("sendfile64", out), -1)
INTERPOSE(ssize_t, copy_file_range, (int in, off64_t* inAt, int out, off64_t* outAt, size_t count, unsigned flags),
          (in, inAt, out, outAt, count, flags), FailsOnFd("copy_file_range", out), -1)

INTERPOSE(int, fsync, (int fd), (fd), FailsOnFd("fsync", fd), -1)
INTERPOSE(int, fdatasync, (int fd), (fd), FailsOnFd("fdatasync", fd), -1)
INTERPOSE(int, ftruncate, (int fd, off_t length), (fd, length), FailsOnFd("ftruncate", fd), -1)
INTERPOSE(int, ftruncate64, (int fd, off64_t length), (fd, length), FailsOnFd("ftruncate64", fd), -1)
INTERPOSE(int, truncate, (const char* path, off_t length), (path, length), FailsAt("truncate", path), -1)
INTERPOSE(int, fallocate, (int fd, int mode, off_t at, off_t length), (fd, mode, at, length),
          FailsOnFd("fallocate", fd), -1)
// Answers its error instead of setting errno.
INTERPOSE(int, posix_fallocate, (int fd, off_t at, off_t length), (fd, at, length),
          FailsOnFd("posix_fallocate", fd), EIO)

INTERPOSE(int, unlink, (const char* path), (path), FailsAt("unlink", path), -1)
INTERPOSE(int, rmdir, (const char* path), (path), FailsAt("rmdir", path), -1)
INTERPOSE(int, remove, (const char* path), (path), FailsAt("remove", path), -1)
INTERPOSE(int, unlinkat, (int dir, const char* path, int flags), (dir, path, flags), FailsAt("unlinkat", path), -1)
INTERPOSE(int, mkdir, (const char* path, mode_t mode), (path, mode), FailsAt("mkdir", path), -1)
INTERPOSE(int, mkdirat, (int dir, const char* path, mode_t mode), (dir, path, mode), FailsAt("mkdirat", path), -1)
INTERPOSE(int, rename, (const char* from, const char* to), (from, to), FailsAt("rename", to), -1)
INTERPOSE(int, renameat, (int fromDir, const char* from, int toDir, const char* to), (fromDir, from, toDir, to),
          FailsAt("renameat", to), -1)
INTERPOSE(int, renameat2, (int fromDir, const char* from, int toDir, const char* to, unsigned flags),
          (fromDir, from, toDir, to, flags), FailsAt("renameat2", to), -1)
INTERPOSE(int, link, (const char* from, const char* to), (from, to), FailsAt("link", to), -1)
INTERPOSE(int, linkat, (int fromDir, const char* from, int toDir, const char* to, int flags),
          (fromDir, from, toDir, to, flags), FailsAt("linkat", to), -1)
INTERPOSE(int, symlink, (const char* target, const char* path), (target, path), FailsAt("symlink", path), -1)
INTERPOSE(int, symlinkat, (const char* target, int dir, const char* path), (target, dir, path),
          FailsAt("symlinkat", path), -1)

__attribute__((destructor)) static void Report(void) {
  const char* path = getenv("ORVA_FAULT_REPORT");
  if (armed != 1 || path == NULL || *path == 0) return;
  int (*realOpen)(const char*, int, ...) = Real("open");
  ssize_t (*realWrite)(int, const void*, size_t) = Real("write");
  const int fd = realOpen(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  char text[640];
  const int length = snprintf(text, sizeof text, "calls %lu\nfailed %s\n", calls, failed);
  if (length > 0) realWrite(fd, text, (size_t)length < sizeof text ? (size_t)length : sizeof text - 1);
  close(fd);
}
