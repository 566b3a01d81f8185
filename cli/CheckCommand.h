// velmora --check: checks files against checksum lists as md5sum -c, sha256sum -c ... and cksum -c do.
#pragma once

#include "OrderedRun.h"
#include "Signatures.h"

#include <QByteArray>

#include <vector>

struct CheckOptions {
    bool quiet = false;           // no line for a file that verifies
    bool status = false;          // nothing on standard output; the status tells
    bool strict = false;          // an improperly formatted line fails the list
    bool warn = false;            // a message for each improperly formatted line
    bool ignoreMissing = false;   // a listed file that does not exist is passed over
    bool newFiles = false;        // after the check, "NAME: NEW" for each file under the list's folder it does not name
    bool requireSignature = false; // check only lists whose OpenPGP signature is good
    unsigned threads = 0;         // digest workers; 0: the default, one per CPU
    COrderedRun::Engine engine;   // the workers' engine; empty: RunDigestFeed (tests force a path)
    ISignatureService* signatures = nullptr;   // checks signatures; null: the system's (GPGME)
};

// Checks each list in turn (standard input for "-" or when there is none)
// and prints what coreutils' checker prints for it: the checker of the one
// algorithm its lines use (md5sum -c for MD5 lines ...), or cksum -c for a
// list that mixes algorithms. Names are looked up from the current folder.
// With `newFiles`, each list's check lines are followed by "NAME: NEW" for
// every file under the list's folder (its name as the list would give it,
// from the current folder) that the list does not name, in byte order.
// Returns the exit status: 0 when every list verified (and, with
// `newFiles`, no new file was found), else 1.
// With requireSignature, every list's signature is checked first (a
// detached LIST.gpg, LIST.asc or LIST.sig beside it, or the list
// clear-signed): unless each is good, each other one is named on standard
// error ("velmora: LIST: BAD signature", "...: no signature", ...), no file
// is read and the status is 1. A good list is then checked from the very
// bytes that were verified: a clear-signed one from its signed text alone.
int RunCheck(const std::vector<QByteArray>& lists, const CheckOptions& options);
