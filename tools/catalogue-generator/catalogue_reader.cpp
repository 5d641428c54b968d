/*
 * Turns the text of a tab-separated icon release into a list of checked icons, or throws
 * InputError with the line at fault. read_rows first cuts the whole text into fields, then
 * read_catalogue puts each row through the slug, version, deprecated, author and path rules in
 * that order. The check functions return a description of the problem or nullopt, and require
 * turns a description into an exception, so the checks need no line numbers. Rows hold views into
 * the input text, while the finished icons own their strings.
 */
#include "catalogue_reader.hpp"

#include <algorithm>
#include <map>
#include <optional>

namespace catalogue_generator {
namespace {

constexpr std::size_t kShortestSlug = 2;
constexpr std::size_t kLongestSlug = 42;
constexpr std::size_t kShortestAuthor = 4;
constexpr std::size_t kLongestAuthor = 25;
// Neither 'e' nor '+' is listed, so a number such as 1e-5 or +3 is refused.
constexpr std::string_view kPathAlphabet = " ,-.0123456789ACHLMQSTVZachlmsvz";

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::optional<std::string> check_version(std::string_view version) {
  // One, one and two digits: "4.0.96".
  const bool shaped = version.size() == 6 && is_digit(version[0]) && version[1] == '.' && is_digit(version[2]) &&
                      version[3] == '.' && is_digit(version[4]) && is_digit(version[5]);
  if (!shaped) return "version " + quoted(version) + " is not of the form D.D.DD";
  return std::nullopt;
}

// Length of the UTF-8 sequence starting at text[at], or 0 if it is not a
// valid one (overlong forms, surrogates and code points past U+10FFFF are
// invalid).
std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // The caller must pass a position inside the text; the bytes after it are read only once the
  // length test below has passed.
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The narrowed ranges catch what the lead byte alone cannot: E0 80 would be overlong, ED A0
    // would start the surrogate U+D800, and F4 90 would start U+110000.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid, and must be caught before its second
  // byte is read.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

std::optional<std::string> check_author(std::string_view author) {
  // The limits count bytes, not characters, so a letter outside ASCII uses up two or more of the
  // 25.
  if (author.size() < kShortestAuthor || author.size() > kLongestAuthor) {
    return "author " + quoted(author) + " is " + std::to_string(author.size()) + " bytes long, not " +
           std::to_string(kShortestAuthor) + " to " + std::to_string(kLongestAuthor);
  }
  for (std::size_t at = 0; at < author.size();) {
    const std::size_t length = utf8_sequence_length(author, at);
    if (length == 0) return "author is not valid UTF-8 at byte " + std::to_string(at + 1);
    const unsigned char first = static_cast<unsigned char>(author[at]);
    if (length == 1 && (first < 0x20 || first == 0x7F)) {
      return "author holds a control character at byte " + std::to_string(at + 1);
    }
    // Stepping by whole sequences keeps continuation bytes from being taken for lead bytes.
    at += length;
  }
  return std::nullopt;
}

std::optional<std::string> check_path(std::string_view path) {
  if (path.empty()) return std::string("path data is empty");
  const std::size_t bad = path.find_first_not_of(kPathAlphabet);
  if (bad != std::string_view::npos) {
    return "path data holds the character " + quoted(path.substr(bad, 1)) + " at byte " + std::to_string(bad + 1) +
           ", which is no path command, digit, sign, period, comma or space";
  }
  // The empty path was refused above, so front() is valid. A leading space fails here although the
  // alphabet allows it.
  if (path.front() != 'M' && path.front() != 'm') return std::string("path data does not begin with a moveto");
  return std::nullopt;
}

}  // namespace

void require(std::size_t line, const std::optional<std::string>& problem) {
  if (problem) throw InputError(line, *problem);
}

std::string constant_name(std::string_view slug) {
  std::string name(slug);
  // Each character maps to exactly one, as in "arrow-2" to "ARROW_2". binding_part in emit.cpp
  // depends on this when it cuts a partition's joined names apart by slug length.
  for (char& c : name) {
    if (is_lower(c)) c = static_cast<char>(c - 'a' + 'A');
    else if (c == '-') c = '_';
  }
  return name;
}

// Input text for an error message, between apostrophes. Bytes that are not
// printable ASCII are shown as \xHH, so a message is always plain text
// whatever the input held.
std::string quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(1, '\'');
  for (char c : text) {
    // Where char is signed, a byte such as 0xE9 would be negative and index outside kHex; as
    // unsigned it gives 'e' and '9'.
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, so an input that spells out \x41 cannot be mistaken for an
    // escaped byte.
    if (byte < 0x20 || byte >= 0x7F || c == '\\') {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  out += '\'';
  return out;
}

std::optional<std::string> check_slug(std::string_view slug) {
  // Refusing short slugs first also guarantees that front() and back() below have a character to
  // read.
  if (slug.size() < kShortestSlug || slug.size() > kLongestSlug) {
    return "slug " + quoted(slug) + " is " + std::to_string(slug.size()) + " characters long, not " +
           std::to_string(kShortestSlug) + " to " + std::to_string(kLongestSlug);
  }
  for (char c : slug) {
    if (!is_lower(c) && !is_digit(c) && c != '-') {
      return "slug " + quoted(slug) + " holds a character other than a-z, 0-9 and '-'";
    }
  }
  if (!is_lower(slug.front())) return "slug " + quoted(slug) + " does not begin with a letter";
  if (slug.back() == '-') return "slug " + quoted(slug) + " ends with a hyphen";
  if (slug.find("--") != std::string_view::npos) {
    return "slug " + quoted(slug) + " holds two hyphens in a row";
  }
  return std::nullopt;
}

// The text must outlive the returned rows.
std::vector<TsvRow> read_rows(std::string_view text, std::string_view header, std::string_view header_words) {
  if (text.empty()) throw InputError(1, "the file is empty; expected the header line");
  if (text.back() != '\n') {
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    throw InputError(lines, "the last line does not end with a line feed");
  }
  const std::size_t columns = static_cast<std::size_t>(std::count(header.begin(), header.end(), '\t')) + 1;

  std::vector<TsvRow> rows;
  std::size_t line_number = 0;
  for (std::size_t start = 0; start < text.size();) {
    // The check for a final line feed means this search succeeds for every line.
    const std::size_t end = text.find('\n', start);
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;

    // Tested before the header comparison, so a file with CRLF line ends gets this message and not
    // one about a wrong header.
    if (line.find('\r') != std::string_view::npos) {
      throw InputError(line_number, "carriage return in line; lines must end with a single line feed");
    }
    if (line_number == 1) {
      if (line != header) throw InputError(line_number, "header is not " + std::string(header_words));
      continue;
    }
    if (line.empty()) throw InputError(line_number, "empty line");

    TsvRow& row = rows.emplace_back();
    row.line = line_number;
    std::size_t field_start = 0;
    // Empty fields are kept: "a\t\tb" gives "a" and "" here, and "b" from the push after the loop.
    for (std::size_t tab; (tab = line.find('\t', field_start)) != std::string_view::npos; field_start = tab + 1) {
      row.fields.push_back(line.substr(field_start, tab - field_start));
    }
    row.fields.push_back(line.substr(field_start));
    if (row.fields.size() != columns) {
      throw InputError(line_number, "expected " + std::to_string(columns) + " tab-separated columns, found " +
                                        std::to_string(row.fields.size()));
    }
  }
  return rows;
}

std::vector<SourceIcon> read_catalogue(std::string_view text) {
  std::vector<SourceIcon> icons;
  std::map<std::string, std::size_t, std::less<>> slug_lines;
  // All rows are split before the first is checked, so a wrong column count on a late line is
  // reported ahead of a bad slug on an earlier one. The four tabs in kHeader guarantee the five
  // fields indexed below.
  for (const TsvRow& row : read_rows(text, kHeader,
                                     "the five column names slug, version, deprecated, author and "
                                     "path separated by tabs")) {
    const std::size_t line_number = row.line;
    const std::vector<std::string_view>& fields = row.fields;
    SourceIcon icon;
    icon.line = line_number;
    icon.slug = fields[0];
    icon.version = fields[1];
    icon.author = fields[3];
    icon.path = fields[4];
    require(line_number, check_slug(icon.slug));
    require(line_number, check_version(icon.version));
    if (fields[2] != "0" && fields[2] != "1") {
      throw InputError(line_number, "deprecated is " + quoted(fields[2]) + ", not 0 or 1");
    }
    icon.deprecated = fields[2] == "1";
    require(line_number, check_author(icon.author));
    require(line_number, check_path(icon.path));

    // The slug's shape makes its constant name an identifier that begins
    // with a letter and, being upper case, no keyword; and since the name
    // follows from the slug one to one, unique slugs give unique names.
    if (auto [it, added] = slug_lines.emplace(icon.slug, line_number); !added) {
      throw InputError(line_number,
                       "duplicate slug " + quoted(icon.slug) + ", first on line " + std::to_string(it->second));
    }
    icons.push_back(std::move(icon));
  }
  // A text with only the header passes read_rows and is refused here.
  if (icons.empty()) throw InputError(1, "no icons after the header");
  return icons;
}

}  // namespace catalogue_generator
