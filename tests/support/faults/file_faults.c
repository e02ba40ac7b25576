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

static int armed = -1;  // -1: not decided yet; 0: not this program; 1: counting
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

static int Armed(void) {
  int state = __atomic_load_n(&armed, __ATOMIC_ACQUIRE);
  if (state >= 0) return state;
  state = ThisProgram();
  if (state) {
    const char* at = getenv("ORVA_FAULT_CALL");
    failAt = at != NULL ? strtoul(at, NULL, 10) : 0;
    const char* keep = getenv("ORVA_FAULT_PERSIST");
    persist = keep != NULL && strcmp(keep, "1") == 0;
    const char* end = getenv("ORVA_FAULT_PATH");
    pathEnd = end != NULL && *end != 0 ? end : NULL;
  }
  __atomic_store_n(&armed, state, __ATOMIC_RELEASE);
  return state;
}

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
OPEN(open)
OPEN(open64)
OPEN_AT(openat)
OPEN_AT(openat64)

int creat(const char* path, mode_t mode) {
  if (FailsAt("creat", path)) return -1;
  int (*real)(const char*, mode_t) = Real("creat");
  return real(path, mode);
}
int creat64(const char* path, mode_t mode) {
  if (FailsAt("creat64", path)) return -1;
  int (*real)(const char*, mode_t) = Real("creat64");
  return real(path, mode);
}

#define FOPEN(name)                                                             \
  FILE* name(const char* path, const char* mode) {                              \
    if (strpbrk(mode, "wa+") != NULL && FailsAt(#name, path)) return NULL;      \
    FILE* (*real)(const char*, const char*) = Real(#name);                      \
    return real(path, mode);                                                    \
  }
FOPEN(fopen)
FOPEN(fopen64)

ssize_t write(int fd, const void* data, size_t size) {
  if (FailsOnFd("write", fd)) return -1;
  ssize_t (*real)(int, const void*, size_t) = Real("write");
  return real(fd, data, size);
}
ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  if (FailsOnFd("pwrite", fd)) return -1;
  ssize_t (*real)(int, const void*, size_t, off_t) = Real("pwrite");
  return real(fd, data, size, offset);
}
ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
  if (FailsOnFd("pwrite64", fd)) return -1;
  ssize_t (*real)(int, const void*, size_t, off64_t) = Real("pwrite64");
  return real(fd, data, size, offset);
}
ssize_t writev(int fd, const struct iovec* parts, int count) {
  if (FailsOnFd("writev", fd)) return -1;
  ssize_t (*real)(int, const struct iovec*, int) = Real("writev");
  return real(fd, parts, count);
}
ssize_t pwritev(int fd, const struct iovec* parts, int count, off_t offset) {
  if (FailsOnFd("pwritev", fd)) return -1;
  ssize_t (*real)(int, const struct iovec*, int, off_t) = Real("pwritev");
  return real(fd, parts, count, offset);
}
ssize_t sendfile(int out, int in, off_t* offset, size_t count) {
  if (FailsOnFd("sendfile", out)) return -1;
  ssize_t (*real)(int, int, off_t*, size_t) = Real("sendfile");
  return real(out, in, offset, count);
}
ssize_t sendfile64(int out, int in, off64_t* offset, size_t count) {
  if (FailsOnFd("sendfile64", out)) return -1;
  ssize_t (*real)(int, int, off64_t*, size_t) = Real("sendfile64");
  return real(out, in, offset, count);
}
ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t count, unsigned flags) {
  if (FailsOnFd("copy_file_range", out)) return -1;
  ssize_t (*real)(int, off64_t*, int, off64_t*, size_t, unsigned) = Real("copy_file_range");
  return real(in, inOffset, out, outOffset, count, flags);
}

#define FD_CALL(name)                                                           \
  int name(int fd) {                                                            \
    if (FailsOnFd(#name, fd)) return -1;                                        \
    int (*real)(int) = Real(#name);                                             \
    return real(fd);                                                            \
  }
FD_CALL(fsync)
FD_CALL(fdatasync)

int ftruncate(int fd, off_t length) {
  if (FailsOnFd("ftruncate", fd)) return -1;
  int (*real)(int, off_t) = Real("ftruncate");
  return real(fd, length);
}
int ftruncate64(int fd, off64_t length) {
  if (FailsOnFd("ftruncate64", fd)) return -1;
  int (*real)(int, off64_t) = Real("ftruncate64");
  return real(fd, length);
}
int truncate(const char* path, off_t length) {
  if (FailsAt("truncate", path)) return -1;
  int (*real)(const char*, off_t) = Real("truncate");
  return real(path, length);
}
int fallocate(int fd, int mode, off_t offset, off_t length) {
  if (FailsOnFd("fallocate", fd)) return -1;
  int (*real)(int, int, off_t, off_t) = Real("fallocate");
  return real(fd, mode, offset, length);
}
int posix_fallocate(int fd, off_t offset, off_t length) {
  // Answers its error instead of setting errno.
  if (FailsOnFd("posix_fallocate", fd)) return EIO;
  int (*real)(int, off_t, off_t) = Real("posix_fallocate");
  return real(fd, offset, length);
}

#define PATH_CALL(name)                                                         \
  int name(const char* path) {                                                  \
    if (FailsAt(#name, path)) return -1;                                        \
    int (*real)(const char*) = Real(#name);                                     \
    return real(path);                                                          \
  }
PATH_CALL(unlink)
PATH_CALL(rmdir)
PATH_CALL(remove)

int unlinkat(int dir, const char* path, int flags) {
  if (FailsAt("unlinkat", path)) return -1;
  int (*real)(int, const char*, int) = Real("unlinkat");
  return real(dir, path, flags);
}
int mkdir(const char* path, mode_t mode) {
  if (FailsAt("mkdir", path)) return -1;
  int (*real)(const char*, mode_t) = Real("mkdir");
  return real(path, mode);
}
int mkdirat(int dir, const char* path, mode_t mode) {
  if (FailsAt("mkdirat", path)) return -1;
  int (*real)(int, const char*, mode_t) = Real("mkdirat");
  return real(dir, path, mode);
}
int rename(const char* from, const char* to) {
  if (FailsAt("rename", to)) return -1;
  int (*real)(const char*, const char*) = Real("rename");
  return real(from, to);
}
int renameat(int fromDir, const char* from, int toDir, const char* to) {
  if (FailsAt("renameat", to)) return -1;
  int (*real)(int, const char*, int, const char*) = Real("renameat");
  return real(fromDir, from, toDir, to);
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  if (FailsAt("renameat2", to)) return -1;
  int (*real)(int, const char*, int, const char*, unsigned) = Real("renameat2");
  return real(fromDir, from, toDir, to, flags);
}
int link(const char* from, const char* to) {
  if (FailsAt("link", to)) return -1;
  int (*real)(const char*, const char*) = Real("link");
  return real(from, to);
}
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  if (FailsAt("linkat", to)) return -1;
  int (*real)(int, const char*, int, const char*, int) = Real("linkat");
  return real(fromDir, from, toDir, to, flags);
}
int symlink(const char* target, const char* path) {
  if (FailsAt("symlink", path)) return -1;
  int (*real)(const char*, const char*) = Real("symlink");
  return real(target, path);
}
int symlinkat(const char* target, int dir, const char* path) {
  if (FailsAt("symlinkat", path)) return -1;
  int (*real)(const char*, int, const char*) = Real("symlinkat");
  return real(target, dir, path);
}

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
