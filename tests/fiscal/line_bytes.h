// The bytes of the printers' and cash registers' line protocols: the control
// bytes the simulators send and expect, and a frame written byte by byte.
#pragma once
#include <initializer_list>
#include <string>

inline constexpr char STX = 0x02, ETX = 0x03, EOT = 0x04, ENQ = 0x05, ACK = 0x06, BEL = 0x07, TAB = 0x09,
                      NAK = 0x15, CAN = 0x18, ESC = 0x1B;

inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}
