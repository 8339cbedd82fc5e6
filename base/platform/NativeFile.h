// POSIX descriptor primitives for the file layer: every call retries on
// EINTR and loops over short transfers, so callers see either the whole
// transfer or an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// open(2) with O_CLOEXEC added; -1 on failure (errno set).
int NativeOpen(const std::string& path, int flags, int mode = 0666);

// Reads until count bytes arrived or the end of the file; returns the bytes
// read, or -1 when the first read already failed. A failure after some
// bytes returns those bytes and sets *failed.
int64_t NativeRead(int fd, void* buffer, int64_t count, bool* failed = nullptr);

// Writes everything; false on the first failed write (*written tells how far it got).
bool NativeWrite(int fd, const void* buffer, size_t count, size_t* written = nullptr);

// close(2). On Linux the descriptor is gone even after EINTR, so EINTR is
// not retried; any other error (such as a delayed write failure) is false.
bool NativeClose(int fd);

// The text of errno for log lines.
std::string NativeErrorText(int error);
