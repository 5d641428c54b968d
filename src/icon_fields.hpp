// The Icon class as Python code sees it: its name, its documentation and its
// five attributes in the record's declared order. The module's type object
// and the generated type stub are both made from these, so they always
// agree.
#pragma once

#include <array>

namespace tessivar::icon_fields {

inline constexpr const char* kClassName = "Icon";

// "Generic" is capitalised on purpose: this is the class documentation that
// users already read in help() and in their editors, word for word.
inline constexpr const char* kClassDoc = "A Generic structure to describe a single icon.";

struct Field {
  const char* name;
  const char* python_type;  // as the type stub spells it
  const char* doc;
};

// Positions in kFields.
enum Position { kSvg, kSlug, kVersion, kDeprecated, kAuthor, kFieldCount };

inline constexpr std::array<Field, kFieldCount> kFields = {{
    {"svg", "str", "The SVG data."},
    {"slug", "str", "The slug to identify the icon."},
    {"version", "str", "The version of the icon."},
    {"deprecated", "bool", "A flag to indicate deprecation of the icon."},
    {"author", "str", "The author of the icon."},
}};

}  // namespace tessivar::icon_fields
