// velmora --digest: prints files' digests as md5sum, sha256sum ... (or their --tag forms) print them.
#pragma once

#include "Digest.h"
#include "OrderedRun.h"

#include <QByteArray>

#include <vector>

struct DigestOptions {
    Algorithm algorithm = Algorithm::MD5;
    bool tag = false;       // "MD5 (name) = <hex>" lines instead of "<hex>  name"
    unsigned threads = 0;   // digest workers; 0: the default, one per CPU
    COrderedRun::Engine engine;   // the workers' engine; empty: RunDigestFeed (tests force a path)
};

// Digests each file ("-", or no file at all, is standard input) on the
// worker pool and prints one line each, in argument order. A file that
// cannot be read gets coreutils' message and makes the status 1.
int RunDigest(const std::vector<QByteArray>& files, const DigestOptions& options);
