#pragma once
// The language identifier the file viewer colours a text file by.

#include <string>
#include <string_view>

namespace orv::repo {

// `extension` is already lower-cased and compared exactly; anything unknown, and "", gives
// "plaintext".
std::string view_language_for_extension(std::string_view extension);

} // namespace orv::repo
