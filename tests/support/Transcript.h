#pragma once

#include <string>
#include <string_view>
#include <vector>

// The texts of a vornal session, written out here independently of the
// program so that the tests catch a changed byte. The tests, the fuzz targets
// and the console benchmark's reference program all take them from here.
namespace vornal::transcript {

// What the index writes each time it grows a new root, before the new level
// number.
inline constexpr std::string_view kLevelIncreased = "Level is increased to ";

// The welcome text, the three root-growth texts of the seeding and the
// announcement, which together form the first line of every session.
inline constexpr std::string_view kHeader =
    "\nWelcome to Hevrik's Vornal (Tessaline): \"A new dimension in database systems\""
    "Level is increased to 1Level is increased to 2Level is increased to 3"
    "Added records for Hevrik, Hulpa, Millenium, Avrel, Metallica, Microsoft, Dunmarsh, "
    "TBMM, IBM, and Istanbul.";
inline constexpr std::string_view kPrompt = "\nEnter any keyword to query database:(quit quits)\n";
// The farewell text and the integers of Hulpa, Hevrik, Avrel, Millenium, TBMM,
// IBM, Istanbul and Metallica, run together.
inline constexpr std::string_view kFarewell =
    "Thank you for using Hevriks Vornal: \n\"A new dimension in database systems\"\n"
    "19721979197520001920191114531980";

// The whole standard output of a session whose words got `answers`, in order,
// and which then ended (by "quit" or by the end of input).
std::string Session(const std::vector<std::string>& answers);

}  // namespace vornal::transcript
