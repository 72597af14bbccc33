#pragma once
// Reading hexadecimal digits (percent escapes in paths, \u escapes in JSON).

namespace tamsel {

// The value of one hexadecimal digit of either case, or -1.
constexpr int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace tamsel
