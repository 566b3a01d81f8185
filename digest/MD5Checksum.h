// CMD5Checksum: the MD5 message digest of RFC 1321 over a file, as 32 lower-case hex digits.
#pragma once

#include <QString>
#include <cstdint>

class CFile;

class CMD5Checksum
{
public:
    // The digest text of the whole file at `path`. Throws CFileException when
    // the file cannot be opened or read; the file is closed on every way out.
    static QString DigestFile(const QString& path);
    // The digest text of `file` from its current position to its end. Does
    // not close the file; a CFileException from a read passes through.
    static QString DigestStream(CFile& file);

    CMD5Checksum();            // MD5Init
    virtual ~CMD5Checksum();

    // MD5Update: takes `nInputLen` more bytes of input.
    void Update(const unsigned char* input, uint32_t nInputLen);
    // MD5Final, then DigestToHex. Call once; the object is done afterwards.
    QString Final();
    // MD5Final into the 16 digest bytes. Call once, instead of Final.
    void FinalBytes(unsigned char digest[16]);

    // The text form of a 16-byte digest.
    static QString DigestToHex(const unsigned char digest[16]);

protected:
    // MD5Transform: one 64-byte block into m_state.
    void Transform(const unsigned char block[64]);
    // Decode: byte 4k of `input` is the least significant byte of output[k].
    static void Decode(uint32_t* output, const unsigned char* input, uint32_t nLength);

private:
    unsigned char m_buffer[64];  // bytes of the current block not yet transformed
    uint32_t m_count[2];         // bits taken so far mod 2^64, low word first
    uint32_t m_state[4];         // chaining words A, B, C, D
};
