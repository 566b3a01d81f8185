// Standard output and standard error for the command-line modes, as coreutils writes them.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <initializer_list>

// Standard output is buffered here and written with write(2); standard
// error is written at once, after what is buffered for standard output (as
// coreutils' error() flushes stdout first), so a terminal shows both in the
// order they were made. SIGPIPE keeps its default action: a reader that
// closes the pipe ends the program as it ends coreutils. A write that fails
// otherwise (a full disk, or a closed pipe with SIGPIPE ignored) is reported
// as coreutils 9.1 reports it: the run goes on to its end with its output
// dropped, then says "velmora: write error" and exits with status 1.
//
// One thread only (the main one).
namespace terminal {

inline constexpr char kProgram[] = "velmora";

// Appends to standard output; writes when enough has gathered.
void Out(QByteArrayView bytes);
void Out(char c);
// Writes what is gathered for standard output.
void Flush();
// Ends the output: writes what is gathered, and turns `status` into 1 with
// "velmora: write error" when standard output failed at any point.
int Finish(int status);
// "velmora: " + message + "\n" on standard error.
void Error(QByteArrayView message);
// The same with the message in parts, which are not joined first.
void Error(std::initializer_list<QByteArrayView> parts);
// `line` + "\n" on standard error as it is, without the program's name.
void ErrorLine(QByteArrayView line);
// Writes what is meant for standard output to `out` and for standard error
// to `err` from now on (a fuzz target keeps what a run prints).
void UseDescriptors(int out, int err);

} // namespace terminal
