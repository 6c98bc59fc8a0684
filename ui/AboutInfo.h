// Who the About page credits and where reports go. Change them here; the
// page and the mail link take them from nowhere else.
#pragma once

#include <array>

namespace AboutInfo {

inline constexpr char Programmer[] = "Robin Ashdown";
inline constexpr char Designer[] = "Mara Ellison";

// Three lines under "Please cite the program as:": the authors, the year,
// the program with its version, the place and the publishing institution.
inline constexpr char Citation[] =
    "Ashdown, R. & Ellison, M. (2010). Quorvel (Version 1.0) [Computer\n"
    "Software]. Leeds: Quorvel Project, Centre for Corpus Tools. Available\n"
    "from the project's download page.";

// The address the contact label shows, and the addresses a click on it
// puts into a new mail message.
inline constexpr char ContactAddress[] = "quorvel@example.org";
inline constexpr std::array<const char*, 2> MailAddresses = {"quorvel@example.org",
                                                             "bugs@example.org"};

} // namespace AboutInfo
