#pragma once
// The two pair transforms between EUC-JP and Shift_JIS two-byte characters: pure arithmetic
// modulo 256, no table. For the JIS X 0208 characters they give the bytes of the published code
// tables, and SjisPairToEuc undoes EucPairToSjis for every pair of bytes 0xA1-0xFE.
#include <cstdint>

namespace wrenna::convert {

// `EucPairToSjis`: turns the EUC-JP pair (lead, trail) into its Shift_JIS pair, in place.
constexpr void EucPairToSjis(uint8_t& lead, uint8_t& trail) {
  const uint8_t e1 = lead, e2 = trail;
  uint8_t s2 = 0;
  if (e1 & 1) {
    s2 = static_cast<uint8_t>(e2 - 0x61);
    if (s2 > 0x7E) s2 = static_cast<uint8_t>(s2 + 1);  // 0x7F is no trail byte: step over it
  } else {
    s2 = static_cast<uint8_t>(e2 - 0x02);
  }
  const uint8_t half = static_cast<uint8_t>(static_cast<uint8_t>(e1 + 1) / 2);
  lead = static_cast<uint8_t>(half + (e1 < 0xDF ? 0x30 : 0x70));
  trail = s2;
}

// `SjisPairToEuc`: turns the Shift_JIS pair (lead, trail) into its EUC-JP pair, in place.
constexpr void SjisPairToEuc(uint8_t& lead, uint8_t& trail) {
  const uint8_t s1 = lead;
  uint8_t s2 = trail;
  const bool lowLead = s1 < 0xA0;
  if (s2 < 0x9F) {  // the odd row of the lead byte's two rows
    lead = static_cast<uint8_t>(lowLead ? 2 * (s1 - 0x81) + 0xA1 : 2 * (s1 - 0xE0) + 0xDF);
    if (s2 > 0x7F) s2 = static_cast<uint8_t>(s2 - 1);
    trail = static_cast<uint8_t>(s2 + 0x61);
  } else {  // the even row
    lead = static_cast<uint8_t>(lowLead ? 2 * (s1 - 0x81) + 0xA2 : 2 * (s1 - 0xE0) + 0xE0);
    trail = static_cast<uint8_t>(s2 + 0x02);
  }
}

}  // namespace wrenna::convert
