/*
 * Reduces an English word to a stem, so that related forms such as "hoping" and "hope" come out
 * alike. english_stem looks the word up among fixed exceptions, marks consonant y as 'Y', and
 * computes two offsets, p1 and p2, that limit how far endings may be cut. Numbered steps then
 * strip or replace suffixes, each working on what the one before left, so their order matters. The
 * tables hold lower-case text and nothing here changes case, so the input is expected in lower
 * case.
 */
#include "english_stem.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace catalogue_generator {
namespace {

using Rule = std::pair<std::string_view, std::string_view>;

// 'Y' marks a y that acts as a consonant.
bool is_vowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y'; }

bool ends_with(const std::string& word, std::string_view suffix) {
  // The size comparison must come first, since the subtraction would wrap for a word shorter than
  // the suffix.
  return word.size() >= suffix.size() && std::string_view(word).substr(word.size() - suffix.size()) == suffix;
}

bool has_vowel(std::string_view part) { return std::any_of(part.begin(), part.end(), is_vowel); }

// Where the region after the first non-vowel that follows a vowel starts, from `from` on.
std::size_t region_after(const std::string& word, std::size_t from) {
  // In "beautiful" the search from 0 stops at the t and gives 5; from 5 it stops at the f and
  // gives 7. If nothing is found the region is empty and starts at the word's end.
  for (std::size_t at = from + 1; at < word.size(); ++at) {
    if (!is_vowel(word[at]) && is_vowel(word[at - 1])) return at + 1;
  }
  return word.size();
}

// Whether the word ends in a short syllable.
bool short_syllable(const std::string& word) {
  const std::size_t n = word.size();
  // Lets "pasted" become "paste": step 1b adds the e back and step 5 then keeps it.
  if (ends_with(word, "past")) return true;
  const auto wxy = [](char c) { return is_vowel(c) || c == 'w' || c == 'x' || c == 'Y'; };
  // Consonant, vowel, consonant, as in "hop". A final w, x or Y does not count, so "boxing" gives
  // "box" and not "boxe".
  if (n >= 3 && !wxy(word[n - 1]) && is_vowel(word[n - 2]) && !is_vowel(word[n - 3])) return true;
  // A two-letter word of vowel and consonant, such as the "us" left from "using", which becomes
  // "use".
  return n == 2 && !is_vowel(word[1]) && is_vowel(word[0]);
}

// The longest of `suffixes` that the word ends with, or nullptr.
template <std::size_t N>
const Rule* longest(const std::string& word, const std::array<Rule, N>& rules) {
  const Rule* best = nullptr;
  for (const Rule& rule : rules) {
    // Choosing by length makes the order of the tables irrelevant. Callers test their conditions
    // on this one rule only and do not fall back to a shorter match.
    if (ends_with(word, rule.first) && (best == nullptr || rule.first.size() > best->first.size())) best = &rule;
  }
  return best;
}

// Matched against the whole word before any step runs. Pairs with equal halves protect a word:
// "news" would otherwise lose its s.
constexpr std::array<Rule, 15> kExceptions = {{
    {"skis", "ski"},
    {"skies", "sky"},
    {"idly", "idl"},
    {"gently", "gentl"},
    {"ugly", "ugli"},
    {"early", "earli"},
    {"only", "onli"},
    {"singly", "singl"},
    {"andes", "andes"},
    {"atlas", "atlas"},
    {"bias", "bias"},
    {"cosmos", "cosmos"},
    {"howe", "howe"},
    {"news", "news"},
    {"sky", "sky"},
}};
// For words with these beginnings p1 is the prefix length. "general" gets 5 instead of 3, which
// moves p2 to 7 and stops step 4 from cutting it to "gener". No entry begins another, so their
// order does not matter.
constexpr std::array<std::string_view, 9> kR1Prefixes = {"arsen", "commun", "emerg", "gener",  "inter",
                                                         "later", "organ",  "past",  "univers"};
// The second halves are empty and unused here and in the next two tables; the pairs only let
// longest() search them.
constexpr std::array<Rule, 6> kStep1b = {
    {{"eedly", ""}, {"ingly", ""}, {"edly", ""}, {"eed", ""}, {"ing", ""}, {"ed", ""}}};
constexpr std::array<Rule, 7> kIngKept = {
    {{"even", ""}, {"cann", ""}, {"inn", ""}, {"earr", ""}, {"herr", ""}, {"out", ""}, {"y", ""}}};
constexpr std::array<Rule, 12> kAfterEnding = {{{"at", ""},
                                                {"bl", ""},
                                                {"iz", ""},
                                                {"bb", ""},
                                                {"dd", ""},
                                                {"ff", ""},
                                                {"gg", ""},
                                                {"mm", ""},
                                                {"nn", ""},
                                                {"pp", ""},
                                                {"rr", ""},
                                                {"tt", ""}}};
// Many entries end in i because step 1c has already turned a final y into i: "ably" arrives as
// "abli".
constexpr std::array<Rule, 25> kStep2 = {{
    {"ational", "ate"}, {"tional", "tion"}, {"enci", "ence"},   {"anci", "ance"},   {"abli", "able"},
    {"entli", "ent"},   {"ization", "ize"}, {"izer", "ize"},    {"ation", "ate"},   {"ator", "ate"},
    {"alism", "al"},    {"aliti", "al"},    {"alli", "al"},     {"fulness", "ful"}, {"fulli", "ful"},
    {"ousli", "ous"},   {"ousness", "ous"}, {"iveness", "ive"}, {"iviti", "ive"},   {"biliti", "ble"},
    {"bli", "ble"},     {"ogist", "og"},    {"ogi", "og"},      {"lessli", "less"}, {"li", ""},
}};
constexpr std::array<Rule, 9> kStep3 = {{
    {"ational", "ate"},
    {"tional", "tion"},
    {"alize", "al"},
    {"icate", "ic"},
    {"iciti", "ic"},
    {"ical", "ic"},
    {"ative", ""},
    {"ful", ""},
    {"ness", ""},
}};
constexpr std::array<Rule, 18> kStep4 = {{
    {"ement", ""},
    {"ment", ""},
    {"ance", ""},
    {"ence", ""},
    {"able", ""},
    {"ible", ""},
    {"ant", ""},
    {"ent", ""},
    {"ism", ""},
    {"ate", ""},
    {"iti", ""},
    {"ous", ""},
    {"ive", ""},
    {"ize", ""},
    {"ion", ""},
    {"al", ""},
    {"er", ""},
    {"ic", ""},
}};

}  // namespace

std::string english_stem(std::string_view text) {
  for (const Rule& exception : kExceptions) {
    if (text == exception.first) return std::string(exception.second);
  }
  std::string word(text);
  // Also covers the empty word, so word[0] below is valid.
  if (word.size() < 3) return word;
  bool y_found = false;
  if (word[0] == 'y') {
    word[0] = 'Y';
    y_found = true;
  }
  for (std::size_t at = 1; at < word.size(); ++at) {
    // With the y of "play" marked as a consonant, is_vowel no longer accepts it, and the "y" entry
    // of kIngKept does not match "playing".
    if (word[at] == 'y' && is_vowel(word[at - 1])) {
      word[at] = 'Y';
      y_found = true;
    }
  }
  std::size_t p1 = 0;
  const auto prefix = std::find_if(kR1Prefixes.begin(), kR1Prefixes.end(),
                                   [&](std::string_view start) { return word.starts_with(start); });
  p1 = prefix != kR1Prefixes.end() ? prefix->size() : region_after(word, 0);
  // Both offsets are taken from the full word and stay fixed while it shrinks, so they may later
  // lie past its end.
  const std::size_t p2 = region_after(word, p1);

  // Step 1a.
  if (ends_with(word, "sses")) {
    word.resize(word.size() - 2);
  } else if (ends_with(word, "ied") || ends_with(word, "ies")) {
    // "cries" becomes "cri", but the four-letter "ties" becomes "tie".
    word = word.substr(0, word.size() - 3) + (word.size() > 4 ? "i" : "ie");
  } else if (ends_with(word, "us") || ends_with(word, "ss")) {
    // kept
  } else if (ends_with(word, "s") && word.size() >= 3 && has_vowel(std::string_view(word).substr(0, word.size() - 2))) {
    // The vowel may not stand directly before the s: "gaps" loses its s, "gas" keeps it.
    word.pop_back();
  }
  // Step 1b.
  if (const Rule* ending = longest(word, kStep1b); ending != nullptr) {
    const std::string before = word.substr(0, word.size() - ending->first.size());
    if (ending->first == "eed" || ending->first == "eedly") {
      // "agreed" becomes "agree". "feed" fails the p1 test and stays whole, as "ed" is not tried
      // in its place.
      if (before.size() >= p1 && before != "succ" && before != "proc" && before != "exc") word = before + "ee";
    } else {
      bool general = true;
      if (ending->first == "ing") {
        const Rule* special = longest(before, kIngKept);
        if (special != nullptr && special->first == "y") {
          // "dying" becomes "die"; "flying" has three letters before the ending and takes the
          // general path.
          if (before.size() == 2 && !is_vowel(before[0])) {
            word = before.substr(0, 1) + "ie";
            general = false;
          }
        } else if (special != nullptr && special->first == before) {
          // Only a full match protects the word: "outing" stays, while "shouting" becomes "shout".
          general = false;
        }
      }
      // Without a vowel before it the ending belongs to the word, as in "sing" or "red".
      if (general && has_vowel(before)) {
        word = before;
        const Rule* end = longest(word, kAfterEnding);
        // An e comes back after at, bl and iz, and after a short syllable that ends the word.
        const bool e_restored = end != nullptr ? end->first == "at" || end->first == "bl" || end->first == "iz"
                                               : word.size() == p1 && short_syllable(word);
        if (e_restored) {
          word += 'e';
        } else if (end != nullptr && !(word.size() == 3 && (word[0] == 'a' || word[0] == 'e' || word[0] == 'o'))) {
          // Undoubles "hopp" to "hop". The condition spares three-letter words such as "add" and
          // "egg".
          word.pop_back();
        }
      }
    }
  }
  // Step 1c.
  if (word.size() >= 3 && (word.back() == 'y' || word.back() == 'Y') && !is_vowel(word[word.size() - 2])) {
    word.back() = 'i';
  }
  // Step 2.
  if (const Rule* rule = longest(word, kStep2); rule != nullptr && word.size() - rule->first.size() >= p1) {
    const std::string before = word.substr(0, word.size() - rule->first.size());
    if (rule->first == "li") {
      // The letter before decides: "quickli" becomes "quick", because k is in the list.
      if (!before.empty() && std::string_view("cdeghkmnrt").find(before.back()) != std::string_view::npos)
        word = before;
    } else if (rule->first == "ogi") {
      if (ends_with(before, "l")) word = before + "og";
    } else {
      // "relational" becomes "relate" here, and step 5 later cuts it to "relat".
      word = before + std::string(rule->second);
    }
  }
  // Step 3.
  if (const Rule* rule = longest(word, kStep3); rule != nullptr && word.size() - rule->first.size() >= p1 &&
                                                (rule->first != "ative" || word.size() - rule->first.size() >= p2)) {
    word = word.substr(0, word.size() - rule->first.size()) + std::string(rule->second);
  }
  // Step 4.
  if (const Rule* rule = longest(word, kStep4); rule != nullptr && word.size() - rule->first.size() >= p2) {
    const std::string before = word.substr(0, word.size() - rule->first.size());
    // "adoption" becomes "adopt", but "opinion" keeps its ending because an n stands before it.
    if (rule->first != "ion" || ends_with(before, "s") || ends_with(before, "t")) word = before;
  }
  // Step 5.
  if (ends_with(word, "e")) {
    const std::string before = word.substr(0, word.size() - 1);
    // Between p1 and p2 the e stays after a short syllable, which preserves the one that step 1b
    // restored in "hope".
    if (before.size() >= p2 || (before.size() >= p1 && !short_syllable(before))) word = before;
  } else if (ends_with(word, "ll") && word.size() - 1 >= p2) {
    // "controlling" reaches this point as "controll", since step 1b does not undouble l, and ends
    // as "control". "fall" is too short for its p2 and keeps both.
    word.pop_back();
  }
  // The marker is internal and must not appear in the returned stem.
  if (y_found) std::replace(word.begin(), word.end(), 'Y', 'y');
  return word;
}

}  // namespace catalogue_generator
