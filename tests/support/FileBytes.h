// File bytes spelled out field by field, for the files our writers would never write: cut
// short, with counts that lie, with bytes left over. Header-only and standard C++, so the fuzz
// seed writer uses it too.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Appends the n low bytes of v, least significant first.
inline void PutLE(Bytes& b, std::uint64_t v, int n)
{
    for (int k = 0; k < n; ++k)
        b.push_back(std::uint8_t(v >> (8 * k)));
}

inline void PutFloat(Bytes& b, float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutLE(b, bits, 4);
}

inline void PutDouble(Bytes& b, double d)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    PutLE(b, bits, 8);
}

// A document text below 255 bytes with its one-byte length prefix.
inline Bytes ShortText(const std::string& s)
{
    Bytes b{std::uint8_t(s.size())};
    b.insert(b.end(), s.begin(), s.end());
    return b;
}

// A document file: the four texts as given (prefixes included), the four integers, the samples.
inline Bytes DocumentFileBytes(const std::vector<Bytes>& texts, std::int32_t unit, std::int32_t n, std::int32_t t,
                               std::int32_t flag, const std::vector<double>& samples)
{
    Bytes b;
    for (const Bytes& s : texts)
        b.insert(b.end(), s.begin(), s.end());
    for (const std::int32_t v : {unit, n, t, flag})
        PutLE(b, std::uint32_t(v), 4);
    for (const double d : samples)
        PutDouble(b, d);
    return b;
}
