// SPDX-License-Identifier: GPL-3.0-or-later
// A fault shim for tests, loaded with LD_PRELOAD into a process that saves
// files: it makes the system calls of a save fail on demand, the way a
// failing disk or a network file system does, which permission bits cannot.
//
// Each variable names a fault; its value is an errno number or name ("EIO",
// "ENOSPC", "5"), or "kill" to end the process with SIGKILL at that call,
// as a power cut or kill -9 in the middle of a save would:
//
//   GODNIK_FAULT_FSYNC_FILE  fsync/fdatasync of a regular file
//   GODNIK_FAULT_FSYNC_DIR   fsync/fdatasync of a folder
//   GODNIK_FAULT_RENAME      rename/renameat/renameat2 (checked on the new name)
//   GODNIK_FAULT_CLOSE       close of a regular file open for writing; the
//                            descriptor is closed all the same, as Linux does
//                            when close reports an error
//
// GODNIK_FAULT_PATH, when set, limits every fault to paths that contain it
// (the descriptor's path for fsync and close), so that the rest of the
// process (Qt's own files, the test's logs) runs normally.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* The next definition of a library function, as dlsym finds it.  Copied
   byte for byte: ISO C has no cast between object and function pointers. */
static void RealFunction(void* target, size_t size, const char* name)
{
    void* found = dlsym(RTLD_NEXT, name);
    memcpy(target, &found, size);
}

static int ErrorOf(const char* name)
{
    static const struct {
        const char* name;
        int error;
    } known[] = {{"EIO", EIO}, {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT}, {"EACCES", EACCES},
                 {"EPERM", EPERM}, {"EROFS", EROFS}, {"EXDEV", EXDEV}, {"EBUSY", EBUSY},
                 {"EINVAL", EINVAL}, {"EFBIG", EFBIG}};
    for (size_t i = 0; i < sizeof known / sizeof known[0]; ++i)
        if (strcmp(name, known[i].name) == 0)
            return known[i].error;
    const int n = atoi(name);
    return n > 0 ? n : EIO;
}

static int PathMatches(const char* path)
{
    const char* filter = getenv("GODNIK_FAULT_PATH");
    return !filter || !*filter || (path && strstr(path, filter));
}

static int FdPathMatches(int fd)
{
    const char* filter = getenv("GODNIK_FAULT_PATH");
    if (!filter || !*filter)
        return 1;
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n < 0)
        return 0;
    path[n] = '\0';
    return strstr(path, filter) != NULL;
}

// The error the variable asks for, 0 for none; "kill" does not return.
static int Injected(const char* variable)
{
    const char* value = getenv(variable);
    if (!value || !*value)
        return 0;
    if (strcmp(value, "kill") == 0) {
        raise(SIGKILL);
        _exit(137);
    }
    return ErrorOf(value);
}

static int Fail(int error)
{
    errno = error;
    return -1;
}

static int SyncFault(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !FdPathMatches(fd))
        return 0;
    if (S_ISDIR(st.st_mode))
        return Injected("GODNIK_FAULT_FSYNC_DIR");
    if (S_ISREG(st.st_mode))
        return Injected("GODNIK_FAULT_FSYNC_FILE");
    return 0;
}

int fsync(int fd)
{
    static int (*real)(int);
    if (!real)
        RealFunction(&real, sizeof real, "fsync");
    const int error = SyncFault(fd);
    return error ? Fail(error) : real(fd);
}

int fdatasync(int fd)
{
    static int (*real)(int);
    if (!real)
        RealFunction(&real, sizeof real, "fdatasync");
    const int error = SyncFault(fd);
    return error ? Fail(error) : real(fd);
}

static int RenameFault(const char* newpath)
{
    return PathMatches(newpath) ? Injected("GODNIK_FAULT_RENAME") : 0;
}

int rename(const char* oldpath, const char* newpath)
{
    static int (*real)(const char*, const char*);
    if (!real)
        RealFunction(&real, sizeof real, "rename");
    const int error = RenameFault(newpath);
    return error ? Fail(error) : real(oldpath, newpath);
}

int renameat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath)
{
    static int (*real)(int, const char*, int, const char*);
    if (!real)
        RealFunction(&real, sizeof real, "renameat");
    const int error = RenameFault(newpath);
    return error ? Fail(error) : real(olddirfd, oldpath, newdirfd, newpath);
}

int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned flags)
{
    static int (*real)(int, const char*, int, const char*, unsigned);
    if (!real)
        RealFunction(&real, sizeof real, "renameat2");
    const int error = RenameFault(newpath);
    return error ? Fail(error) : real(olddirfd, oldpath, newdirfd, newpath, flags);
}

int close(int fd)
{
    static int (*real)(int);
    if (!real)
        RealFunction(&real, sizeof real, "close");
    struct stat st;
    int error = 0;
    if (getenv("GODNIK_FAULT_CLOSE") && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && FdPathMatches(fd))
            error = Injected("GODNIK_FAULT_CLOSE");
    }
    const int result = real(fd);
    return error ? Fail(error) : result;
}
