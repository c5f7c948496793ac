/*
 * Makes record UUIDs, either random or derived from a run's identity, and checks the form of UUID
 * text. Both makers fill 16 bytes and pass them to Format, which sets the version and variant bits
 * and writes lowercase hex.
 */
#include "records/record_uuid.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <random>

namespace station::records {

namespace {

// The version replaces the high half of byte 6: 0xAB with version 4 becomes 0x4B. Dashes before
// bytes 4, 6, 8 and 10 give the 8-4-4-4-12 layout.
std::string Format(std::array<std::uint8_t, 16> bytes, int version) {
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | (version << 4));
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
    text += hex;
  }
  return text;
}

// 64-bit FNV-1a, seeded, over the bytes.
std::uint64_t Fnv(const std::string& bytes, std::uint64_t seed) {
  std::uint64_t hash = seed;
  for (const char ch : bytes) {
    // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which would
    // change the hash.
    hash ^= static_cast<std::uint8_t>(ch);
    hash *= 0x100000001B3ull;
  }
  return hash;
}

}  // namespace

std::string NewUuid() {
  static std::mutex mutex;
  static std::mt19937_64 engine = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  std::array<std::uint8_t, 16> bytes{};
  {
    // All threads share one engine, and drawing from it changes its state.
    std::lock_guard lock(mutex);
    const std::uint64_t high = engine();
    const std::uint64_t low = engine();
    for (int i = 0; i < 8; ++i) {
      bytes[i] = static_cast<std::uint8_t>(high >> (8 * i));
      bytes[8 + i] = static_cast<std::uint8_t>(low >> (8 * i));
    }
  }
  return Format(bytes, 4);
}

std::string DerivedUuid(const RunIdentity& who) {
  std::string key;
  for (const std::string* part : {&who.started, &who.ended, &who.host, &who.program}) {
    // Length prefixes keep field borders distinct: "ab", "c" gives 2:ab;1:c; but "a", "bc" gives
    // 1:a;2:bc;. Changing the fields, their order or the seeds changes the UUID derived for the
    // same run.
    key += std::to_string(part->size()) + ':' + *part + ';';
  }
  const std::uint64_t high = Fnv(key, 0xCBF29CE484222325ull);
  const std::uint64_t low = Fnv(key, 0x84222325CBF29CE4ull);
  std::array<std::uint8_t, 16> bytes{};
  for (int i = 0; i < 8; ++i) {
    bytes[i] = static_cast<std::uint8_t>(high >> (8 * i));
    bytes[8 + i] = static_cast<std::uint8_t>(low >> (8 * i));
  }
  return Format(bytes, 8);
}

// Checks form only: either letter case and any version or variant pass.
bool IsUuid(const std::string& text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (ch != '-') return false;
    } else if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') ||
                 (ch >= 'A' && ch <= 'F'))) {
      return false;
    }
  }
  return true;
}

}  // namespace station::records
