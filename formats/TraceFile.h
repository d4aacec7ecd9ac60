// The packed record format of raw trace files and compensation files.
//
// A file is: one lead byte, then records, then TYPE_END. A record is a type byte, n samples
// (IEEE 754 single precision, least significant byte first) and a separator byte. TYPE_BLOCK
// carries BLOCK_SAMPLES samples; any other type byte but TYPE_END carries (type >> 2) samples,
// bits 0 and 1 being ignored. The reader never examines the lead and separator bytes.
#pragma once

#include "formats/FileStatus.h"

#include <cstdio>
#include <string>

constexpr unsigned char LEAD_BYTE = 0x4B;   // 'K', written first by our writer
constexpr unsigned char TYPE_BLOCK = 0x81;  // a record of BLOCK_SAMPLES samples
constexpr unsigned char TYPE_END = 0x82;    // no record: the samples end here
constexpr int BLOCK_SAMPLES = 32;

// Reads one trace into dest, which has room for MAX_POINTS doubles: stores its n samples in
// dest[0, n) and n in count (0 for a well-formed file without samples). Fails with CannotOpen
// (not a regular file, or not readable), EndsEarly (no TYPE_END byte) or TooManySamples; count
// is then 0. dest is written only on success; entries from n on are never touched.
FileStatus ReadTraceFile(const std::string& path, double* dest, int& count);

// ReadTraceFile on a stream already open for reading at its first byte (a file or bytes in
// memory); name stands for the file in the messages. f stays open.
FileStatus ReadTraceStream(std::FILE* f, const std::string& name, double* dest, int& count);

// Writes values[0, n), each multiplied by scale and rounded to single precision, as a packed
// record file: full TYPE_BLOCK records, the last record in the count form, then TYPE_END.
// Fails with CannotWrite when n < 1 or not every byte reached the file (see
// WriteFileAtomically); an existing file at path is then left as it was and no partial file
// remains.
FileStatus WriteTraceFile(const std::string& path, const double* values, int n, int scale);
