/*
 * Parses the pin's key = value lines and holds the catalogue to the three figures they give.
 * Parsing records the line of each key next to its value, and the comparison throws its errors at
 * those lines, so check_release_pin should be given a pin that came from read_release_pin. Both
 * stop at the first problem they meet.
 */
#include "release_pin.hpp"

#include <algorithm>
#include <charconv>

#include "catalogue_reader.hpp"

namespace catalogue_generator {
namespace {

// Strips spaces and tabs only. A carriage return stays part of the content, so a key's line that
// ends in CRLF is refused when its value is checked.
std::string_view trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

std::size_t count_of(std::size_t line, std::string_view key, std::string_view value) {
  std::size_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // from_chars accepts neither a sign nor a leading blank for an unsigned number, and the test on
  // end refuses trailing text such as "12x". Nine characters is the limit, leading zeros included.
  if (value.empty() || error != std::errc() || end != value.data() + value.size() || value.size() > 9) {
    throw InputError(line, std::string(key) + " is not a count: " + quoted(value));
  }
  return number;
}

}  // namespace

ReleasePin read_release_pin(std::string_view text) {
  ReleasePin pin;
  std::size_t line = 0;
  for (std::size_t start = 0; start < text.size();) {
    // A last line without a newline finds npos, which min turns into the end of the text. A final
    // newline does not start a further line.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view content = trimmed(text.substr(start, end - start));
    start = end + 1;
    ++line;
    // A comment must have a line to itself: in "icons = 5 # note" the note becomes part of the
    // value, and the count is refused.
    if (content.empty() || content.front() == '#') continue;
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) throw InputError(line, "expected key = value, got " + quoted(content));
    const std::string_view key = trimmed(content.substr(0, equals));
    const std::string_view value = trimmed(content.substr(equals + 1));
    // Points at the line field of the key just read. Lines count from 1, so 0 can mean "not given
    // yet", both for the duplicate test and for the missing keys at the end.
    std::size_t* seen = nullptr;
    if (key == "release") {
      // The length test stops a lone quote from serving as both the opening and the closing one.
      if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
        throw InputError(line, "release is not a quoted version: " + quoted(value));
      }
      pin.release = std::string(value.substr(1, value.size() - 2));
      seen = &pin.release_line;
    } else if (key == "icons") {
      pin.icons = count_of(line, key, value);
      seen = &pin.icons_line;
    } else if (key == "deprecated") {
      pin.deprecated = count_of(line, key, value);
      seen = &pin.deprecated_line;
    } else {
      throw InputError(line, "unknown key " + quoted(key) + "; the keys are release, icons and deprecated");
    }
    if (*seen != 0) throw InputError(line, quoted(key) + " given twice, first on line " + std::to_string(*seen));
    *seen = line;
  }
  for (const auto& [key, seen] : {std::pair<const char*, std::size_t>{"release", pin.release_line},
                                  {"icons", pin.icons_line},
                                  {"deprecated", pin.deprecated_line}}) {
    // By now line is the number of the last line read, or 0 if the text is empty.
    if (seen == 0) throw InputError(line, std::string("no ") + key + " given");
  }
  return pin;
}

void check_release_pin(const ReleasePin& pin, const Catalogue& catalogue, std::string_view icons_name) {
  const std::string in = " in " + std::string(icons_name);
  if (catalogue.icons.size() != pin.icons) {
    throw InputError(pin.icons_line, "icons = " + std::to_string(pin.icons) + ", but there are " +
                                         std::to_string(catalogue.icons.size()) + in);
  }
  if (catalogue.deprecated_count != pin.deprecated) {
    throw InputError(pin.deprecated_line, "deprecated = " + std::to_string(pin.deprecated) + ", but there are " +
                                              std::to_string(catalogue.deprecated_count) + in);
  }
  std::string newest;
  // Versions are compared as text, byte by byte. That ranks them rightly while each part keeps its
  // width, as in D.D.DD; as text, "10.0.00" would come before "9.0.00".
  for (const SourceIcon& icon : catalogue.icons) newest = std::max(newest, icon.version);
  if (newest != pin.release) {
    throw InputError(pin.release_line,
                     "release = " + quoted(pin.release) + ", but the newest version" + in + " is " + quoted(newest));
  }
}

}  // namespace catalogue_generator
