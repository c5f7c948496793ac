// A record's identity wherever it goes: a random UUID (version 4) made when the run ends, and for
// records that never had one (exports of an older station) a UUID made from who ran them when, so
// that importing such a file twice still keeps each record once.
#pragma once

#include <string>

#include "records/run_record.h"

namespace station::records {

// A fresh random UUID, lower-case hexadecimal: 8-4-4-4-12.
std::string NewUuid();

// The same UUID for the same start, end, host and program (version 8, from a 128-bit hash).
std::string DerivedUuid(const RunIdentity& who);

// True for 8-4-4-4-12 hexadecimal digits.
bool IsUuid(const std::string& text);

}  // namespace station::records
