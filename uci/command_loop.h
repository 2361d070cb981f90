// The command loop: one line at a time, recognised by case-sensitive prefix.
#pragma once
#include <cstdint>
#include <string>

void dispatch_command(const std::string& line);
// The size in a "... Hash value N" line, low 16 bits; 0 when there is none.
uint16_t parse_hash_value(const std::string& line);
