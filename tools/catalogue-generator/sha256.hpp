// SHA-256 of a byte string, as lower-case hex. The generated sources carry
// the checksum of the catalogue they were made from.
#pragma once

#include <string>
#include <string_view>

namespace catalogue_generator {

std::string sha256_hex(std::string_view data);

}  // namespace catalogue_generator
